"""Undo takes back only its own change: an electrode comment typed before a protocol
edit survives that edit's undo; undo right after a switch-mode change says that the
history started again there and keeps what was typed before the change."""
import os
import subprocess
import tempfile
import time
import unittest

import realprog

# The main window at 1024 x 700 (window-relative): the toolbar's undo button
# (abcToolbarButton5, the toolbar's last), the Протокол tab, the protocol grid's A
# column of row 2 and the electrode grid's comment of electrode 2.
UNDO_BUTTON = (694, 37)
PROTOCOL_TAB = (185, 71)
ROW2_A = (81, 179)
ELECTRODE2_COMMENT = (913, 380)
# The undo button's hint.
UNDO_HINT = "Отменить последнее изменение"
# The undo timer takes its snapshot of a change within 2 s.
UNDO_TIMER = 2.5


def undo_tick(program):
    """The undo timer's next tick, due within UNDO_TIMER, run to its end (on a loaded
    machine the program may come to it late)."""
    time.sleep(UNDO_TIMER)
    program.wait_idle()


def planned_survey(folder):
    text = realprog.project_with_rows(realprog.survey(), 0, voltage=False)
    path = os.path.join(folder, "plan.qkp")
    with open(path, "wb") as f:
        f.write(text)
    return path


def rows_of(path):
    with open(path, "rb") as f:
        return [line.split() for line in f.read().decode("cp1251").splitlines() if line.startswith("* ")]


def plan_window(program):
    """The main window with the planned survey, active and idle."""
    w = program.window(r"plan\.qkp")
    w.wait_active()
    program.wait_idle()
    return w


class UndoKeepsOtherChanges(unittest.TestCase):
    def test_a_comment_survives_the_undo_of_a_later_protocol_edit(self):
        with realprog.Display((1024, 700)) as d, tempfile.TemporaryDirectory() as tmp:
            path = planned_survey(tmp)
            old_a = rows_of(path)[1][1]
            with realprog.Program(d, args=[path]) as p:
                w = plan_window(p)
                w.click(*PROTOCOL_TAB)
                p.wait_idle()
                # The timer's first snapshot, of the survey as opened.
                undo_tick(p)
                w.click(*ELECTRODE2_COMMENT)
                p.wait_idle()
                w.type("wet clay")
                w.key("Return")
                p.wait_idle()
                undo_tick(p)
                w.click(*ROW2_A)
                p.wait_idle()
                w.type("2")
                w.key("Return")
                # The row holds measured values: the question whether to clear them.
                p.answer(realprog.QUESTION_YES)
                undo_tick(p)
                w.click(*UNDO_BUTTON)
                p.wait_idle()
                saved = p.save_through_dialog(os.path.join(tmp, "x.qkp"))
            with open(saved, "rb") as f:
                self.assertTrue(b"wet clay" in f.read(), "the comment typed before the undone edit")
            self.assertEqual(rows_of(saved)[1][1], old_a, "the undone A")

    def test_a_value_typed_before_going_to_another_window_is_kept_and_undone(self):
        # Coming back to the window (its activation, the focus given back) runs no
        # command for the undo timer: the value typed before is still there, and its
        # change is still a step of its own.
        with realprog.Display((1024, 700)) as d, tempfile.TemporaryDirectory() as tmp:
            path = planned_survey(tmp)
            with realprog.Program(d, args=[path]) as p:
                w = plan_window(p)
                w.click(*PROTOCOL_TAB)
                p.wait_idle()
                undo_tick(p)
                w.click(*ELECTRODE2_COMMENT)
                p.wait_idle()
                w.type("wet clay")
                p.wait_idle()
                other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another program"], env=d.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    realprog.wait_until(lambda: _active(d) not in ("", w.id), 10, "the other window active")
                    undo_tick(p)  # the program's ticks while it is behind
                    w.activate()
                    w.wait_active()
                    p.wait_idle()
                    undo_tick(p)
                finally:
                    other.kill()
                    other.wait()
                w.key("Return")
                p.wait_idle()
                undo_tick(p)
                typed = p.save_through_dialog(os.path.join(tmp, "typed.qkp"))
                w.click(*UNDO_BUTTON)
                p.wait_idle()
                undone = p.save_through_dialog(os.path.join(tmp, "undone.qkp"))
            with open(typed, "rb") as f:
                self.assertTrue(b"wet clay" in f.read(), "the value typed before the other window")
            with open(undone, "rb") as f:
                self.assertFalse(b"wet clay" in f.read(), "the value taken back by undo")

    def test_undo_after_a_mode_change_says_the_history_started_there(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = planned_survey(tmp)
            with realprog.Program(d, args=[path]) as p:
                w = plan_window(p)
                switching = lambda c: c.name.startswith("Коммутация")
                mode = p.control("combo box", where=switching)
                w.click(*mode.centre(w))
                p.wait_idle()
                w.key("Down", "Return")
                question = p.box()
                p.wait_idle()
                question.click(*p.control("push button", "Да", where=lambda c: inside(question, c)).centre(question))
                p.wait_no_box()
                p.wait_idle()
                # The mode changed: the box names another one.
                self.assertNotEqual(p.control("combo box", where=switching).name, mode.name, "the switch mode")
                w.click(*p.control("push button", description=UNDO_HINT).centre(w))
                # Before, the button did nothing without a word: now a box says that
                # there is nothing to undo since the history started again.
                text, box = p.message(timeout=10)
                self.assertRegex(text, r"(?i)отмен", "the box speaks of undo")
                self.assertRegex(text, r"(?i)истори", "the box speaks of the history")
                self.assertNotRegex(text, r"[A-Za-z]", "a Russian program's box")


def inside(window, c):
    window.refresh()
    return window.x <= c.x < window.x + window.width and window.y <= c.y < window.y + window.height


class UndoAfterAModeChange(unittest.TestCase):
    # The mode box's items of the two RUD modes: the same currents.
    RUD_MN, RUD_ABMN = "Коммутация MN RAZ", "Коммутация ABMN RAZ"
    RESTARTED = "Отменять нечего: история изменений начата заново при смене режима коммутации"

    def test_an_edit_before_a_mode_change_stays_and_the_undo_says_why(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = planned_survey(tmp)
            with realprog.Program(d, args=[path]) as p:
                w = plan_window(p)
                w.click(*PROTOCOL_TAB)
                p.wait_idle()
                time.sleep(UNDO_TIMER)
                w.click(*ELECTRODE2_COMMENT)
                p.wait_idle()
                w.type("wet clay")
                w.key("Return")
                p.wait_idle()
                time.sleep(UNDO_TIMER)  # the comment is a step of the history
                p.click_control(w, self.RUD_MN, "combo box")
                w.key("Down", "Return")
                question = p.box()
                p.wait_idle()
                p.click_control(question, "Да", "push button", idle=False)
                p.wait_no_box()
                p.wait_idle()
                p.control("combo box", self.RUD_ABMN)  # the mode changed
                w.click(*p.control("push button", description=UNDO_HINT).centre(w))
                with self.subTest("the undo's message"):  # the survey is saved all the same
                    text, box = p.copied_message(timeout=5)
                    box.key("Return")
                    p.wait_no_box()
                    p.wait_idle()
                    self.assertIn(self.RESTARTED, text, "the undo's message")
                saved = p.save_through_dialog(os.path.join(tmp, "x.qkp"))
            with open(saved, "rb") as f:
                text = f.read()
            self.assertTrue(b"wet clay" in text, "the comment typed before the mode change")
            self.assertEqual(mode_of(text), "1", "the switch mode saved")


def mode_of(project):
    """The switch mode a project text records (its first header line's first word)."""
    for line in project.decode("cp1251").splitlines():
        w = line.split()
        if 3 <= len(w) <= 5 and not line.startswith("tconf"):
            return w[0]
    return None


def _active(display):
    return subprocess.run(["xdotool", "getactivewindow"], env=display.env, capture_output=True,
                          text=True).stdout.strip()


if __name__ == "__main__":
    unittest.main()
