"""Smaller window faults as a user meets them: the exit question names the file its
"Yes" writes and lets the program end at once; the error distribution lets the open
dialog come over it and goes with its survey."""
import os
import shutil
import subprocess
import tempfile
import unittest

import realprog

# The main window at 1024 x 700 (window-relative): the File and Options menus and
# their items, the cable grid's "внш" tick of electrode 2.
FILE_MENU, OPEN_ITEM, EXIT_ITEM = (26, 8), (61, 29), (54, 297)
OPTIONS_MENU, DISPERSION_ITEM = (197, 8), (302, 161)
EXTERNAL_TICK = (206, 398)
# A question's buttons sit at its bottom right (Да, Нет, Отмена): offsets from the
# box's right and bottom edges.
YES_BUTTON, NO_BUTTON, BUTTON_FROM_BOTTOM = 235, 130, 24
SURVEY = realprog.SURVEY


def stacking(display):
    """The window manager's stacking order, bottom first, as X window ids."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=display.env,
                         capture_output=True, text=True, timeout=10).stdout
    return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []


class ExitQuestion(unittest.TestCase):
    def changed_survey_at_exit(self, d, path):
        """The project on the command line, one edit (an electrode made remote, which
        its message confirms), then File → Выход: the question."""
        p = realprog.Program(d, args=[path])
        w = p.main_window()
        p.wait_idle()
        w.click(*EXTERNAL_TICK)
        p.window(r"^TarvProtocol$").key("Return")
        p.wait_gone(r"^TarvProtocol$")
        p.wait_idle()
        w.click(*FILE_MENU)
        p.wait_idle()
        w.click(*EXIT_ITEM)
        return p, p.window(r"^TarvProtocol$")

    def test_the_question_names_the_file_yes_writes_and_no_ends_at_once(self):
        with realprog.Display((1024, 700)) as d, tempfile.TemporaryDirectory() as tmp:
            # A folder name long enough that the box must widen to show the path.
            folder = os.path.join(tmp, "survey_of_the_northern_slope_line_seven_2026_december")
            os.makedirs(folder)
            path = os.path.join(folder, "line7.qkp")
            shutil.copy(SURVEY, path)
            with open(path, "rb") as f:
                before = f.read()
            # "Нет": the program ends at once, as without a question: its main thread
            # goes on from the answer to its end without going back to wait for input
            # (for a timer, a late event) for half a second.
            p, box = self.changed_survey_at_exit(d, path)
            with p:
                # Wider than the question alone (345 px): it shows the project's path.
                self.assertGreater(box.width, 420, "the question shows the project's path")
                p.wait_idle()
                step = realprog.measure(p.pid, lambda: box.click(box.width - NO_BUTTON, box.height - BUTTON_FROM_BOTTOM),
                                        gap=0.5, timeout=30)
                self.assertEqual(p.wait_exit(10), 0)
                self.assertTrue(step.ended, "the program ended in the answer's step: %r, stretches %r" %
                                (step, step.stretches))
            with open(path, "rb") as f:
                self.assertEqual(f.read(), before, "No writes nothing")
            # "Да": the file the question named is written.
            p, box = self.changed_survey_at_exit(d, path)
            with p:
                p.wait_idle()
                box.click(box.width - YES_BUTTON, box.height - BUTTON_FROM_BOTTOM)
                self.assertEqual(p.wait_exit(10), 0)
            with open(path, "rb") as f:
                self.assertNotEqual(f.read(), before)


class ErrorDistribution(unittest.TestCase):
    def test_the_open_dialog_comes_over_it_and_it_goes_with_its_survey(self):
        with realprog.Display((1024, 700)) as d, tempfile.TemporaryDirectory() as tmp:
            first, second = os.path.join(tmp, "first.qkp"), os.path.join(tmp, "second.qkp")
            shutil.copy(SURVEY, first)
            shutil.copy(SURVEY, second)
            with realprog.Program(d, args=[first]) as p:
                w = p.main_window()
                p.wait_idle()
                w.click(*OPTIONS_MENU)
                p.wait_idle()
                w.click(*DISPERSION_ITEM)
                errors = p.window(r"^Распределение ошибок$")
                p.wait_idle()
                w.click(*FILE_MENU)
                p.wait_idle()
                w.click(*OPEN_ITEM)
                dialog = p.window(r"^Открыть$")
                p.wait_idle()
                order = stacking(d)
                errors_id, dialog_id = int(errors.id), int(dialog.id)
                self.assertIn(errors_id, order)
                self.assertIn(dialog_id, order)
                self.assertGreater(order.index(dialog_id), order.index(errors_id),
                                   "the open dialog lies above the error distribution")
                # The file name typed into the dialog's name field, which has the focus.
                dialog.type(second)
                dialog.key("Return")
                p.window(r"second\.qkp")
                p.wait_idle()
                p.wait_gone(r"^Распределение ошибок$")


class DeletedCount(unittest.TestCase):
    # The Протокол tab (1024 x 700 window): the "изм" ticks of the first rows, the
    # status line, and Опции → Удалить выделенные измерения.
    PROTOCOL_TAB, TICK_X, FIRST_ROW, ROW_HEIGHT = (185, 71), 337, 157, 21
    DELETE_ITEM = (304, 271)
    STATUS = (0, 681, 420, 16)
    TICKS = (322, 147, 32, 3 * 21)
    ELSEWHERE = (80, 157 + 9 * 21)  # a cell of row 10: the current cell away from the ticks

    def test_removed_n_comes_over_the_rows_left_and_their_count(self):
        # On a larger screen the window keeps its size and shows its status line whole.
        with realprog.Display((1600, 1000)) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "ticked.qkp")
            shutil.copy(SURVEY, path)
            with realprog.Program(d, args=[path]) as p:
                w = p.main_window()
                p.wait_idle()
                w.click(*self.PROTOCOL_TAB)
                p.wait_idle()
                for row in range(3):
                    w.click(self.TICK_X, self.FIRST_ROW + row * self.ROW_HEIGHT)
                    p.wait_idle()
                w.click(*self.ELSEWHERE)
                p.wait_idle()
                w.click(*OPTIONS_MENU)
                p.wait_idle()
                w.click(*self.DELETE_ITEM)
                box = p.window(r"^TarvProtocol$")
                p.wait_idle()
                behind = w.screenshot(*self.STATUS), w.screenshot(*self.TICKS)
                box.key("Return")
                p.wait_gone(r"^TarvProtocol$")
                p.wait_idle()
                after = w.screenshot(*self.STATUS), w.screenshot(*self.TICKS)
                self.assertEqual(behind[0].data, after[0].data, "the status line behind the message")
                self.assertEqual(behind[1].data, after[1].data, "the ticks behind the message")


if __name__ == "__main__":
    unittest.main()
