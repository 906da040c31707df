"""Smaller window faults as a user meets them: the exit question names the file its
"Yes" writes and lets the program end at once; a new survey type or generator
frequency, which the project file keeps, is asked about at Exit and at Open like any
other change; the error distribution lets the open dialog come over it and goes with
its survey."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import realprog

# The main window's menus and items used, and the cable grid's "внш" column.
FILE, OPEN, OPTIONS, DISPERSION = "Файл", "Открыть", "Опции", "Средняя дисперсия по электродам"
EXTERNAL = "внш"
# The exit question's buttons.
YES, NO = "Да", "Нет"
SURVEY = realprog.SURVEY


def stacking(display):
    """The window manager's stacking order, bottom first, as X window ids."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=display.env,
                         capture_output=True, text=True, timeout=10).stdout
    return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []


class ExitQuestion(unittest.TestCase):
    @staticmethod
    def button(p, box, name):
        """The middle of the question's button `name` (window-relative)."""
        box.refresh()
        return p.control("push button", name, where=lambda c: box.x <= c.x < box.x + box.width and
                         box.y <= c.y < box.y + box.height).centre(box)

    def changed_survey_at_exit(self, d, path):
        """The project on the command line, one edit (an electrode made remote, which
        its message confirms), then File → Выход: the question."""
        p = realprog.Program(d, args=[path])
        w = p.main_window()
        p.wait_idle()
        with realprog.GridReader(p) as reader:
            grid = reader.grid(EXTERNAL)
            w.click(*grid.cell(2, grid.column(EXTERNAL)).point(w, view=grid.view()))
        p.box().key("Return")
        p.wait_no_box()
        p.wait_idle()
        realprog.exit_through_menu(p, w)
        return p, p.box()

    def test_the_question_names_the_file_yes_writes_and_no_ends_at_once(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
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
                no = self.button(p, box, NO)
                step = realprog.measure(p.pid, lambda: box.click(*no), gap=0.5, timeout=30)
                self.assertEqual(p.wait_exit(10), 0)
                self.assertTrue(step.ended, "the program ended in the answer's step: %r, stretches %r" %
                                (step, step.stretches))
            with open(path, "rb") as f:
                self.assertEqual(f.read(), before, "No writes nothing")
            # "Да": the file the question named is written.
            p, box = self.changed_survey_at_exit(d, path)
            with p:
                p.wait_idle()
                box.click(*self.button(p, box, YES))
                self.assertEqual(p.wait_exit(10), 0)
            with open(path, "rb") as f:
                self.assertNotEqual(f.read(), before)


class ExitQuestionOfTheLists(unittest.TestCase):
    """The lists whose choice the project file keeps: the survey type ("Тип работ"
    on the Коса tab) and the generator frequency (the Настройки tab). They are the
    survey's, not its protocol's: the question says the survey changed."""
    CABLE, SETTINGS = ("Коса", "Cable set"), ("Настройки", "Settings")
    CHANGED = ("Данные изменены.", "The survey has changed.")

    def choose(self, p, w, shown, steps, wanted=None):
        """The list showing `shown` clicked open, `steps` items down, Enter: it must
        show `wanted` (with None: another item than `shown`, read where the list
        was). -> the item shown."""
        where = p.control("combo box", shown)
        p.click_control(w, shown, "combo box")
        w.key(*(["Down"] * steps + ["Return"]))
        p.wait_idle()
        if wanted is not None:
            p.control("combo box", wanted, timeout=5)
            return wanted
        now = realprog.wait_until(lambda: [c.name for c in p.controls("combo box")
                                           if (c.x, c.y) == (where.x, where.y) and c.name != shown], 5,
                                  "the list at %d,%d showing another item than %r" % (where.x, where.y, shown))
        return now[0]

    @staticmethod
    def y_width(reader):
        """The width the cable grid shows its Y column in (0: hidden)."""
        grid = reader.grid(EXTERNAL)
        return grid.cell(1, grid.column("Y")).width

    def asked(self, p, what):
        """The question after `what`: (its text, the box); the case fails when none
        comes."""
        try:
            text, box = p.message(10)
        except AssertionError:
            code = p.proc.poll()
            self.fail("%s asked nothing (%s)" % (
                what, "the program ended, code %r" % code if code is not None else "the program went on"))
        self.assertTrue(text.startswith(self.CHANGED), "%s asks whether to save the change: %r" % (what, text))
        return text, box

    def test_a_new_survey_type_is_asked_about_at_exit_and_yes_saves_it(self):
        """In Russian on the smallest screen: "Наземная 2D" -> "Наземная 3D" (the Y
        column appears), File -> Выход asks; "Да" writes the type into the opened
        project and the program ends."""
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "line.qkp")
            shutil.copy(SURVEY, path)
            with realprog.Program(d, args=[path]) as p, realprog.GridReader(p) as reader:
                w = p.window(r"line\.qkp")
                w.wait_active()
                p.wait_idle()
                p.click_control(w, self.CABLE, "page tab")
                self.assertEqual(self.y_width(reader), 0, "surface 2-D: no Y column")
                self.choose(p, w, "Наземная 2D", 1, "Наземная 3D")
                self.assertGreater(self.y_width(reader), 0, "surface 3-D: the Y column")
                realprog.exit_through_menu(p, w)
                text, box = self.asked(p, "File -> Выход after the survey type changed")
                self.assertIn(path, text, "the question names the project its Да writes")
                p.click_control(box, YES, "push button", idle=False)
                self.assertEqual(p.wait_exit(10), 0)
            with open(path, "rb") as f:
                header = f.read().decode("cp1251").splitlines()[1].split()
            self.assertEqual(header[:3], ["0", "3", "1"], "Да saved the survey type, the rest as opened")

    def test_a_new_type_or_frequency_is_asked_about_at_open(self):
        """In English on a larger screen: "Surface 2D" -> "Cross-hole 2D", File ->
        Open asks, "No" opens the other project with its own type; then another
        frequency on the Settings tab, and File -> Open asks again."""
        with realprog.Display((1600, 1000), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            first, other = os.path.join(tmp, "line.qkp"), os.path.join(tmp, "other.qkp")
            shutil.copy(SURVEY, first)
            shutil.copy(SURVEY, other)
            with realprog.Program(d, language="en", args=[first]) as p:
                w = p.window(r"line\.qkp")
                w.wait_active()
                p.wait_idle()
                p.click_control(w, self.CABLE, "page tab")
                self.choose(p, w, "Surface 2D", 2, "Cross-hole 2D")
                for path, what in ((other, "the survey type"), (first, "the frequency")):
                    if what == "the frequency":
                        p.click_control(w, self.SETTINGS, "page tab")
                        label = p.control("label", "Frequency, Hz")
                        frequency = min(p.controls("combo box"),
                                        key=lambda c: abs(c.y + c.height / 2 - label.y - label.height / 2))
                        self.choose(p, w, frequency.name, 1)
                    realprog.choose(p, w, realprog.FILE_MENU_NAMES)
                    realprog.choose(p, w, realprog.OPEN_NAMES)
                    p.file_dialog(realprog.OPEN_CAPTION, path)
                    self.asked(p, "File -> Open after %s changed" % what)
                    p.answer(realprog.QUESTION_NO)
                    w = p.opened(path)
                    p.wait_idle()
                    if what == "the survey type":
                        p.click_control(w, self.CABLE, "page tab")
                        p.control("combo box", "Surface 2D", timeout=5)  # the opened file's type


class ErrorDistribution(unittest.TestCase):
    def test_the_open_dialog_comes_over_it_and_it_goes_with_its_survey(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            first, second = os.path.join(tmp, "first.qkp"), os.path.join(tmp, "second.qkp")
            shutil.copy(SURVEY, first)
            shutil.copy(SURVEY, second)
            with realprog.Program(d, args=[first]) as p:
                w = p.main_window()
                p.wait_idle()
                p.click_control(w, OPTIONS)
                p.click_control(w, DISPERSION, idle=False)
                errors = p.window(r"^Распределение ошибок$")
                p.wait_idle()
                p.click_control(w, FILE)
                p.click_control(w, OPEN, idle=False)
                dialog = p.window(r"^Открыть$")
                p.wait_idle()
                order = stacking(d)
                errors_id, dialog_id = int(errors.id), int(dialog.id)
                self.assertIn(errors_id, order)
                self.assertIn(dialog_id, order)
                self.assertGreater(order.index(dialog_id), order.index(errors_id),
                                   "the open dialog lies above the error distribution")
                p.file_dialog(realprog.OPEN_CAPTION, second)
                p.opened(second)
                p.wait_gone(r"^Распределение ошибок$")


class DeletedCount(unittest.TestCase):
    OPTIONS, DELETE = ("Опции", "Options"), ("Удалить выделенные измерения", "Remove selected measurements")
    PROTOCOL, SELECTED = ("Протокол", "Protocol"), ("изм", "ID")
    TICKED = 3

    @staticmethod
    def count(p):
        """The status line's "измерения : selected/all", as (selected, all)."""
        for c in p.controls("label"):
            m = re.search(r"измерения : (\d+)/(\d+)", c.name)
            if m:
                return int(m.group(1)), int(m.group(2))
        raise AssertionError("the measurement count not found in the status line")

    def test_removed_n_comes_over_the_rows_left_and_their_count(self):
        # On a larger screen the window keeps its size and shows its status line whole.
        with realprog.Display((1600, 1000), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "ticked.qkp")
            shutil.copy(SURVEY, path)
            with realprog.Program(d, args=[path]) as p, realprog.GridReader(p) as reader:
                w = p.main_window()
                p.wait_idle()
                realprog.choose(p, w, self.PROTOCOL, "page tab")
                grid = reader.grid(self.SELECTED)
                tick, rows, view = grid.column(self.SELECTED), grid.rows, grid.view()
                counted = self.count(p)
                self.assertEqual(counted, (0, rows - 1), "no row ticked at the start")
                ticks = [grid.cell(r, tick) for r in range(1, self.TICKED + 1)]
                kept = [grid.texts(r)[1:] for r in range(self.TICKED + 1, self.TICKED + 4)]
                for cell in ticks:
                    w.click(*cell.point(w, view=view))
                    p.wait_idle()
                # Ticked: the count says so.
                self.assertEqual(self.count(p), (self.TICKED, rows - 1), "the rows ticked")
                # The current cell away from the ticks: a cell of row 10.
                w.click(*grid.cell(10, 1).point(w, view=view))
                p.wait_idle()
                # The status line's count and the ticks, as shown.
                status = next((c.x - w.x, c.y - w.y, c.width, c.height) for c in p.controls("label")
                              if "измерения" in c.name)
                top = ticks[0]
                ticked = (top.x - w.x, top.y - w.y, top.width, self.TICKED * top.height)
                box_behind = lambda: (w.screenshot(*status), w.screenshot(*ticked))
                realprog.choose(p, w, self.OPTIONS)
                realprog.choose(p, w, self.DELETE, wait=False)
                box = p.box()
                p.wait_idle()
                behind = box_behind()
                # Deleted: the grid holds the rows that followed them, the count the rows left.
                now = reader.grid(self.SELECTED)
                self.assertEqual(now.rows, rows - self.TICKED, "the rows left")
                self.assertEqual([now.texts(r)[1:] for r in range(1, 4)], kept, "the first rows left")
                box.key("Return")
                p.wait_no_box()
                p.wait_idle()
                self.assertEqual(self.count(p), (0, rows - 1 - self.TICKED), "the count after")
                after = box_behind()
                self.assertEqual(behind[0].data, after[0].data, "the status line behind the message")
                self.assertEqual(behind[1].data, after[1].data, "the ticks behind the message")


if __name__ == "__main__":
    unittest.main()
