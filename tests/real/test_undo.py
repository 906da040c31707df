"""Undo takes back only its own change: an electrode comment typed before a protocol
edit survives that edit's undo; undo right after a switch-mode change says that the
history started again there and keeps what was typed before the change."""
import os
import re
import subprocess
import tempfile
import time
import unittest

import realprog

# The undo button's hint, the Протокол tab, the protocol grid's A column and the
# electrode grid's comment column.
UNDO_HINT = "Отменить последнее изменение"
COMMENT = "Комментарий"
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


def protocol_page(program, window, reader):
    """The Протокол tab: the protocol grid and the electrodes' grid beside it, as
    read; -> (the cell of row 2's A, electrode 2's comment cell), each a function
    that clicks it (window-relative)."""
    program.click_control(window, "Протокол", "page tab")
    protocol, electrodes = reader.grid("A"), reader.grid(COMMENT)

    def clicker(grid, row, column):
        def click():
            window.click(*grid.cell(row, grid.column(column)).point(window, view=grid.view()))
            program.wait_idle()
        return click

    return clicker(protocol, 2, "A"), clicker(electrodes, 2, COMMENT)


def undo(program, window):
    program.click_control(window, role="push button", description=UNDO_HINT)


class UndoKeepsOtherChanges(unittest.TestCase):
    def test_a_comment_survives_the_undo_of_a_later_protocol_edit(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = planned_survey(tmp)
            old_a = rows_of(path)[1][1]
            with realprog.Program(d, args=[path]) as p, realprog.GridReader(p) as reader:
                w = plan_window(p)
                row2_a, electrode2_comment = protocol_page(p, w, reader)
                # The timer's first snapshot, of the survey as opened.
                undo_tick(p)
                electrode2_comment()
                w.type("wet clay")
                w.key("Return")
                p.wait_idle()
                undo_tick(p)
                row2_a()
                w.type("2")
                w.key("Return")
                # The row holds measured values: the question whether to clear them.
                p.answer(realprog.QUESTION_YES)
                protocol = reader.grid("A")
                if protocol.texts(2)[protocol.column("A")] != "2":
                    self.fail("the answer Да did not land: row 2's A is not the 2 typed, as after Нет (%r)" %
                              (protocol.texts(2),))
                undo_tick(p)
                undo(p, w)
                saved = p.save_through_dialog(os.path.join(tmp, "x.qkp"))
            with open(saved, "rb") as f:
                self.assertTrue(b"wet clay" in f.read(), "the comment typed before the undone edit")
            self.assertEqual(rows_of(saved)[1][1], old_a, "the undone A")

    def test_a_value_typed_before_going_to_another_window_is_kept_and_undone(self):
        # Coming back to the window (its activation, the focus given back) runs no
        # command for the undo timer: the value typed before is still there, and its
        # change is still a step of its own.
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = planned_survey(tmp)
            with realprog.Program(d, args=[path]) as p, realprog.GridReader(p) as reader:
                w = plan_window(p)
                _, electrode2_comment = protocol_page(p, w, reader)
                undo_tick(p)
                electrode2_comment()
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
                undo(p, w)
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
                p.click_control(w, role="push button", description=UNDO_HINT, idle=False)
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
            with realprog.Program(d, args=[path]) as p, realprog.GridReader(p) as reader:
                w = plan_window(p)
                _, electrode2_comment = protocol_page(p, w, reader)
                time.sleep(UNDO_TIMER)
                electrode2_comment()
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
                p.click_control(w, role="push button", description=UNDO_HINT, idle=False)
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


class UndoShowsTheCountAgain(unittest.TestCase):
    """A 72-electrode line with relief and a protocol: electrode 10 deleted on the
    Коса tab (the protocol let go), then undone. The cable's boxes, grid and chart,
    the status line and the protocol follow the undo."""
    CABLE, COUNT, REMOTE, DELETE = "Коса", "Количество электродов", "Количество выносных электродов/2", \
        "Удалить электрод"

    def boxes(self, p):
        """The values of the electrode-count boxes, each the spin box on its label's line."""
        spins = p.controls("spin button")

        def beside(name):
            label = p.control("label", name)
            spin = min(spins, key=lambda c: abs((c.y + c.height / 2) - (label.y + label.height / 2)))
            return spin.value
        return beside(self.COUNT), beside(self.REMOTE)

    def status(self, p):
        return next(c.name for c in p.controls("label") if c.name.startswith("электроды :"))

    def test_the_count_boxes_show_the_cable_undone(self):
        with realprog.Display((1600, 1000), accessible=True) as d, \
                realprog.program_on(d, "line.qkp", realprog.electrodes_project(72)) as (p, w), \
                realprog.GridReader(p) as reader:
            p.click_control(w, self.CABLE, "page tab")
            cable = reader.grid("внш")
            opened = (self.boxes(p), cable.rows, self.status(p))
            rows = int(re.search(r"измерения : 0/(\d+)$", opened[2]).group(1))
            self.assertEqual(opened[:2], (("72", "0"), 73))
            self.assertGreater(rows, 10)
            undo_tick(p)
            # Electrode 10 current, deleted; the protocol goes with a Yes.
            x = cable.column("X")
            self.assertEqual(cable.texts(10)[x], "22.50", "electrode 10's X")
            w.click(*cable.cell(10, x).point(w, view=cable.view()))
            p.wait_idle()
            # The click landed on electrode 10, by its place: its cell the current one.
            realprog.wait_until(lambda: cable.cell(10, x).current, 5,
                                lambda: "the click on electrode 10's X did not land: its cell is not the current "
                                "one (row 10 %r)" % (cable.texts(10),))
            p.click_control(w, role="push button", description=self.DELETE, idle=False)
            p.answer(realprog.QUESTION_YES)
            cable = reader.grid("внш")
            self.assertEqual(float(cable.texts(10)[x]), 25.0, "electrode 10 deleted: row 10 shows electrode 11's X")
            self.assertEqual((self.boxes(p), cable.rows, self.status(p)),
                             (("71", "0"), 72, "электроды : 71/71 измерения : 0/0"), "electrode 10 deleted")
            undo_tick(p)
            undo(p, w)
            cable = reader.grid("внш")
            undone = (self.boxes(p), cable.rows, self.status(p))
            self.assertEqual(cable.texts(10)[1:3], ["22.50", "0"], "electrode 10 back (the undo button pressed)")
            self.assertEqual(undone, opened, "the boxes, the cable grid's rows and the status line after the undo")
            p.click_control(w, "Протокол", "page tab")
            self.assertEqual(reader.grid("A").rows, rows + 1, "the protocol back")


class AnEditRightBeforeAProcessingCommand(unittest.TestCase):
    """A project with three pairs of repeated rows (8 rows on 8 electrodes). A row
    ticked to be measured on the Протокол tab and at once, before the undo timer has
    seen the tick, "Опции" -> "Осреднить повторы" ("Options" -> "Average repeated
    measurements"), which leaves 5 rows; undo takes back the averaging alone: the 8
    rows come back and the tick stays, as the project saved then holds them. The
    timer is let sleep first (no input for two of its ticks), so that the click on
    the row starts its 2 s again and the command comes within them. One program start
    in each language."""
    ROWS = [(0, 1, 2, 3), (0, 1, 2, 3), (1, 2, 3, 4), (2, 3, 4, 5), (2, 3, 4, 5), (3, 4, 5, 6), (4, 5, 6, 7),
            (4, 5, 6, 7)]
    TICKED = 3  # the grid row of (1, 2, 3, 4), which no other row repeats
    TEXTS = {
        "ru": {"protocol": "Протокол", "tick": "изм", "options": "Опции", "average": "Осреднить повторы",
               "said": r"^Средняя ошибка,% ", "undo": UNDO_HINT, "status": " измерения : "},
        "en": {"protocol": "Protocol", "tick": "ID", "options": "Options",
               "average": "Average repeated measurements", "said": r"^Average error,% ",
               "undo": "Undo the last change", "status": " measurements : "},
    }
    # No input for two ticks of the timer: the first compares, the second finds
    # nothing to compare and the timer sleeps until the next press.
    TIMER_ASLEEP = 2 * UNDO_TIMER

    def project(self, folder):
        """The rows as a Res2dInv general array of resistances made a project by the
        converter."""
        lines = ["repeats", "1", "11", "15", "Type of measurement (0=app. resistivity,1=resistance)", "1",
                 str(len(self.ROWS)), "1", "0"]
        for k, row in enumerate(self.ROWS):
            lines.append("4 %s %.2f" % (" ".join("%d 0" % x for x in row), 1 + k / 10))
        source, target = os.path.join(folder, "repeats.dat"), os.path.join(folder, "repeats.qkp")
        with open(source, "w") as f:
            f.write("\r\n".join(lines + ["0"] * 5) + "\r\n")
        r = subprocess.run([os.path.join(realprog.BUILD, "tools", "survey-convert"), source, target],
                           capture_output=True, timeout=60)
        if r.returncode != 0:
            raise AssertionError("survey-convert %s: %s" % (source, r.stderr.decode("utf-8", "replace")))
        with open(target, "rb") as f:
            return f.read()

    def ticked(self, p, t):
        """(rows ticked, rows) as the status line counts them."""
        for c in p.controls("label"):
            if t["status"] in c.name:
                return tuple(int(v) for v in c.name.split(t["status"])[1].split("/")[:2])
        raise AssertionError("the status line's count of measurements not found")

    def run_in(self, language, size):
        t = self.TEXTS[language]
        with tempfile.TemporaryDirectory(prefix="tarv-undo-") as folder, \
                realprog.Display(size, accessible=True) as d, \
                realprog.program_on(d, "repeats.qkp", self.project(folder), language=language) as (p, w), \
                realprog.GridReader(p) as reader:
            self.assertEqual(self.ticked(p, t), (0, 8), "the project opened")
            p.click_control(w, t["protocol"], "page tab")
            protocol = reader.grid("A")
            self.assertEqual(protocol.texts(self.TICKED)[1:5], ["2", "3", "4", "5"], "the row to tick")
            tick = protocol.cell(self.TICKED, protocol.column(t["tick"])).point(w, view=protocol.view())
            # Where the menu's title and its item are: the menu opened once and closed.
            title = p.control("menu item", t["options"]).centre(w)
            p.click_control(w, t["options"])
            item = p.control("menu item", t["average"]).centre(w)
            w.key("Escape")
            p.wait_idle()
            time.sleep(self.TIMER_ASLEEP)
            # The tick and the command in one run of the sending tool: the command
            # comes within a second of the click that woke the timer.
            p.display.xdotool("mousemove", w.x + tick[0], w.y + tick[1], "click", 1,
                              "mousemove", w.x + title[0], w.y + title[1], "click", 1, "sleep", "0.4",
                              "mousemove", w.x + item[0], w.y + item[1], "click", 1)
            text, box = p.message(20)
            self.assertRegex(text, t["said"], "the averaging's message (the menu's item clicked)")
            box.key("Return")
            p.wait_no_box()
            p.wait_idle()
            self.assertEqual(self.ticked(p, t), (1, 5), "the row ticked, the repeats averaged")
            p.click_control(w, role="push button", description=t["undo"])
            self.assertEqual(p.boxes(), [], "a message after the undo")
            ticked, rows = self.ticked(p, t)
            self.assertEqual(rows, 8, "the averaging undone")
            self.assertEqual(ticked, 1, "the row ticked before the averaging, after its undo")
            rows = rows_of(p.save_through_dialog(os.path.join(p.work, "undone.qkp")))
            self.assertEqual([r[18] for r in rows], ["1" if k == self.TICKED - 1 else "0" for k in range(8)],
                             "the ticks in the project saved")

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
