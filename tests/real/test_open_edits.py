"""An edit left open while the user turns to something else, as a user meets it: the
save button, File -> Exit, a click in the grid beside or on the chart, another
application taking the keyboard. The edit ends first as Enter ends it: the value is
stored and shown (the saved file holds it, Exit asks about it), or refused visibly
(the old text back in the editor open on its cell) and the command does not go on.
A menu opened and closed, and a scroll bar's click, are no such turn: the editor
stays open, keeps its text and its caret, and the next key adds to what was
typed."""
import os
import subprocess
import unittest

import realprog
from test_edit_endings import CURRENT, COMMENT, PROTOCOL, Steps
from test_random_edits import CURRENT_LISTS, Survey, protocol_project

SAVE_BUTTON = ("Сохранить", "Save file")
# The questions the program asks: an electrode of a measured row, the changes at Exit.
MEASURED = ("уже измерена", "is measured")
CHANGED = ("Протокол изменён.", "The protocol has changed.")
YES = ("Да", "Yes")


def saved_current(survey, k):
    """The current (mA) table row k of a saved survey has from the list, None for none."""
    index = survey.rows[k][5]
    return None if index is None else CURRENT_LISTS[survey.mode][int(index.value)] * 1000


class OpenEdits:
    """The steps on one program start: the protocol of 62 measured rows in the
    universal mode, 40 electrodes beside it."""
    SIZE, LANGUAGE = (1024, 700), "ru"

    def test_an_open_edit_ends_before_anything_reads_the_survey(self):
        with realprog.Display(self.SIZE, accessible=True) as d, \
                realprog.program_on(d, "open.qkp", protocol_project((0, 14)), language=self.LANGUAGE) as (p, w), \
                realprog.GridReader(p) as reader:
            self.d, self.p, self.w, self.reader = d, p, w, reader
            self.saves = 0
            realprog.choose(p, w, PROTOCOL, "page tab")
            self.grid = reader.grid(CURRENT)
            self.electrodes = reader.grid(COMMENT)
            for step in (self.save_with_the_list_open, self.save_with_a_typed_electrode, self.save_with_a_comment,
                         self.refused_at_save, self.click_beside, self.caret_after_a_scroll, self.menu_opened_and_closed,
                         self.another_application):
                with self.subTest(step=step.__name__):
                    step()
            self.exit_with_an_edit_open()

    # ---- What the steps share

    def start_list(self, row, key="2"):
        """Row `row`'s current clicked, a second's pause, `key` typed: the list shows
        an item beginning with it. -> the item."""
        grid, column = self.grid, self.grid.column(CURRENT)
        self.home(grid)
        x, y = grid.cell(row, column).point(self.w, view=grid.view())
        realprog.click_and_keys(self.p, self.w, x, y, 1.0, [key])
        shown = self.editor_on(grid, row, column, "the list of row %d" % row)
        self.assertTrue(shown.startswith(key), "the list shows %r" % shown)
        return shown

    def start_typing(self, grid, row, column, typed):
        """`typed` into the editor of a cell brought whole into sight and clicked."""
        self.keys("Escape")
        view = grid.view()
        if grid.shown(grid.cell(row, column), view) != "whole":
            self.home(grid)
        self.click(grid, row, column)
        if self.reader.focus().editor() is not None:
            self.keys("Escape")  # the click opened the editor of the cell already current
        self.type(typed)
        self.assertEqual(self.editor_on(grid, row, column, "%r typed" % typed), typed, "the typed text in the editor")

    def home(self, grid):
        """The grid at its start, its first cell current."""
        self.keys("Escape")
        view = grid.view()
        shown = next((r, c) for r in range(grid.first_row + 1, grid.rows) for c in range(1, grid.columns)
                     if grid.shown(grid.cell(r, c), view) == "whole")
        self.click(grid, *shown)
        if self.reader.focus().editor() is not None:
            self.keys("Escape")
        self.keys("ctrl+Home")
        realprog.wait_until(lambda: grid.shown(grid.cell(1, 1), grid.view()) == "whole", 5, "the grid at its start")

    def xdotool(self, *args):
        """The tool's output; empty where it finds nothing."""
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.d.env, capture_output=True, timeout=10)
        return r.stdout.decode()

    def path(self):
        self.saves += 1
        return os.path.join(self.p.work, "saved%d.qkp" % self.saves)

    def survey(self, path):
        with open(path, "rb") as f:
            return Survey(f.read())

    def save_button(self):
        """The tool bar's save button clicked; -> "dialog" once the save dialog shows,
        or (text, box) of a message box shown first."""
        p = self.p
        p.click_control(self.w, role="push button", description=SAVE_BUTTON, idle=False)

        def shown():
            titles = [x.title for x in p.windows()]
            if any(t in ("Сохранить как", "Save As") for t in titles):
                return "dialog"
            return p.boxes() and "box"

        if p.wait_for(shown, 20, "the save dialog or a question") == "dialog":
            return "dialog"
        return p.message()

    def save_as(self, path):
        """The save dialog that shows: `path` typed, Enter; once it is written."""
        self.p.file_dialog(realprog.SAVE_CAPTION, path)
        self.p.saved(path)
        self.w = self.p.opened(path)

    def row_of(self, row):
        """The table row (0-based) that grid row `row` shows."""
        return int(self.grid.texts(row)[0]) - 1

    # ---- The steps

    def save_with_the_list_open(self):
        """Row 5's list shows "20" when the save button is clicked: the file holds it."""
        row, column = 5, self.grid.column(CURRENT)
        chosen = self.start_list(row)
        k = self.row_of(row)
        self.assertEqual(self.save_button(), "dialog", "the save button opens its dialog at once")
        path = self.path()
        self.save_as(path)
        self.assertEqual(saved_current(self.survey(path), k), float(chosen),
                         "the saved file's row %d holds the current the open list showed" % (k + 1))
        self.reader.no_editor()
        self.assertEqual(self.grid.texts(row)[column], chosen, "the row shows the current saved")

    def save_with_a_typed_electrode(self):
        """A of a measured row typed "7": the save asks first about the measured row
        (Yes), then the file holds electrode 7 in its row."""
        row, column = 3, self.grid.column("A")
        self.start_typing(self.grid, row, column, "7")
        k = self.row_of(row)
        first = self.save_button()
        if first == "dialog":
            self.p.window(realprog.SAVE_CAPTION).key("Escape")
            self.fail("the save went on with A typed '7' left open: no question about measured row %d" % (k + 1))
        text, box = first
        self.assertTrue(any(t in text for t in MEASURED), "the question about the measured row: %r" % text)
        self.p.click_control(box, YES, "push button", idle=False)
        self.p.wait_for(lambda: any(x.title in ("Сохранить как", "Save As") for x in self.p.windows()), 20,
                        "the save dialog after the question")
        path = self.path()
        self.save_as(path)
        saved = self.survey(path)
        a = saved.rows[k][1]
        self.assertIsNotNone(a, "the saved row %d has an electrode A" % (k + 1))
        self.assertEqual(saved.electrodes[int(a.value)]["label"].value, 7.0, "the saved row's A is electrode 7")
        self.reader.no_editor()
        self.assertEqual(self.grid.texts(row)[column], "7")

    def save_with_a_comment(self):
        """Electrode 4's comment typed "ab" in the grid beside: the file holds it."""
        grid, row = self.electrodes, 4
        grid, _ = realprog.column_in_sight(self.p, self.w, self.reader, COMMENT, row)
        self.start_typing(grid, row, grid.column(COMMENT), "ab")
        self.assertEqual(self.save_button(), "dialog", "the save button opens its dialog at once")
        path = self.path()
        self.save_as(path)
        self.assertEqual(self.survey(path).electrodes[row - 1]["comment"], "ab",
                         "the saved file's electrode %d has the comment typed" % row)
        self.reader.no_editor()
        self.assertEqual(grid.texts(row)[grid.column(COMMENT)], "ab")

    def refused_at_save(self):
        """A of row 4 typed "95", an electrode no profile has: the save button does
        not open its dialog; the editor stays open on its cell with the old text, and
        nothing changes."""
        row, column = 4, self.grid.column("A")
        self.home(self.grid)
        before = self.grid.texts(row)
        self.start_typing(self.grid, row, column, "95")
        self.p.click_control(self.w, role="push button", description=SAVE_BUTTON)
        titles = [x.title for x in self.p.windows()]
        if any(t in ("Сохранить как", "Save As") for t in titles):
            dialog = self.p.window(realprog.SAVE_CAPTION)
            dialog.key("Escape")
            self.p.wait_gone(realprog.SAVE_CAPTION)
            self.fail("the save dialog opened with the refused '95' open in the editor: %r" % titles)
        shown = self.editor_on(self.grid, row, column, "after the save button")
        if shown == "95":
            self.fail("the editor still shows the typed '95' after the save button: the click did not land, or the "
                      "program neither refused nor stored the value")
        self.assertEqual(shown, before[column], "the old text back in the editor open on its cell")
        self.assertEqual(self.grid.texts(row), before, "nothing stored")
        self.keys("Escape")
        self.reader.no_editor()
        self.assertEqual(self.grid.texts(row), before, "Esc: the row as it was")

    def click_beside(self):
        """Row 8's list shows "20"; a click on electrode 3's X in the grid beside
        stores it at once; Esc then changes nothing, and a click on row 12's B leaves
        row 8 as stored. Then row 9's list, and a click on the chart above the grid
        beside."""
        column = self.grid.column(CURRENT)
        for row, where in ((8, "electrode 3's X"), (9, "the chart")):
            chosen = self.start_list(row)
            before = self.grid.texts(row)
            if where == "the chart":
                # The middle of the chart above the electrodes, clear of its axes.
                x, y, width, height = self.electrodes.place
                spot = x + width // 2, y - 100
                chart = self.p.controls_at(*spot)[-1]
                self.w.click(spot[0] - self.w.x, spot[1] - self.w.y)
                self.p.wait_idle()
                # The chart shows nothing of a click. A press alone ends the list's
                # edit, and it went where the pointer rests: on the chart, no grid.
                if self.reader.focus().editor() is not None:
                    self.fail("the click on the chart did not land: row %d's list is still open" % row)
                pointer = self.d.pointer()
                under = self.p.controls_at(*pointer)[-1]
                if (under.role, under.x, under.y, under.width, under.height) != \
                        (chart.role, chart.x, chart.y, chart.width, chart.height):
                    self.fail("the click on the chart did not land: the press went to %r at %r, not to the chart "
                              "%r at %r" % (under, pointer, chart, spot))
            else:
                electrodes = self.reader.grid(COMMENT)
                view = electrodes.view()
                if electrodes.shown(electrodes.cell(3, 1), view) != "whole":
                    self.fail("electrode 3's X is not in sight: %r" % electrodes.cell(3, 1))
                self.w.click(*electrodes.cell(3, 1).point(self.w, view=view))
            self.p.wait_idle()
            if where != "the chart":
                self.assertTrue(self.reader.grid(COMMENT).cell(3, 1).current, "the click landed on %s" % where)
            shown = self.grid.texts(row)
            self.assertEqual(shown[column], chosen, "the click on %s stores row %d's current at once: the row %r, "
                             "was %r" % (where, row, shown, before))
            self.assertNotEqual(shown, before, "row %d changed" % row)
            self.keys("Escape")
            self.assertEqual(self.grid.texts(row), shown, "Esc after the click on %s changes nothing" % where)
            self.click(self.grid, 12, self.grid.column("B"))
            if self.reader.focus().editor() is not None:
                self.keys("Escape")
            self.assertEqual(self.grid.texts(row), shown, "a click on row 12 leaves row %d as stored" % row)

    def caret_after_a_scroll(self):
        """Electrode 15's comment typed "nan", the grid's own bar's down arrow, then
        "8": the editor reads "nan8" (the caret after what was typed)."""
        grid, row = self.electrodes, 15
        grid, _ = realprog.column_in_sight(self.p, self.w, self.reader, COMMENT, 1)
        column = grid.column(COMMENT)
        self.keys("Escape")
        view = grid.view()
        if grid.shown(grid.cell(row, column), view) != "whole":
            row = max(r for r in range(1, grid.rows) if grid.shown(grid.cell(r, column), view) == "whole")
        self.start_typing(grid, row, column, "nan")
        view = grid.view()
        place = grid.cell(row, column)
        # The vertical bar's down arrow, at the bottom of the bar beside the cells.
        self.w.click(view[2] + realprog.SCROLL_BAR // 2 - self.w.x, view[3] - realprog.SCROLL_BAR // 2 - 1 - self.w.y)
        self.p.wait_idle()
        moved = grid.cell(row, column)
        self.assertNotEqual((moved.x, moved.y), (place.x, place.y), "the bar's arrow scrolled the grid")
        self.assertEqual(self.editor_on(grid, row, column, "after the scroll"), "nan", "the editor keeps its text")
        self.keys("8")
        self.assertEqual(self.editor_on(grid, row, column, "'8' after the scroll"), "nan8",
                         "the key typed after the scroll adds to the text")
        self.keys("Escape")
        self.reader.no_editor()
        self.assertEqual(grid.texts(row)[column], "", "Esc: the comment as it was")

    def menu_opened_and_closed(self):
        """Row 11's list shows "20"; the File menu opened and closed again is no turn
        away: the list stays open with its item and nothing is stored; Esc then
        drops it."""
        row, column = 11, self.grid.column(CURRENT)
        chosen = self.start_list(row)
        before = self.grid.texts(row)
        realprog.choose(self.p, self.w, realprog.FILE_MENU_NAMES)
        self.p.control("menu item", realprog.EXIT_NAMES)  # the menu is open
        # A click on the menu's title closes it again.
        realprog.choose(self.p, self.w, realprog.FILE_MENU_NAMES)
        realprog.wait_until(lambda: not [c for c in self.p.controls("menu item") if c.name in realprog.EXIT_NAMES
                                         and c.width > 0], 10, "the menu closed")
        self.assertEqual(self.grid.texts(row), before, "the menu stores nothing")
        self.assertEqual(self.editor_on(self.grid, row, column, "after the menu"), chosen, "the list stays open")
        self.keys("Escape")
        self.reader.no_editor()
        self.assertEqual(self.grid.texts(row), before, "Esc: the row as it was")

    def another_application(self):
        """Row 14's list shows "20"; another application takes the keyboard (Alt+Tab):
        the current is stored at once, and the program comes back with no editor
        open."""
        row, column = 14, self.grid.column(CURRENT)
        other = subprocess.Popen(["xmessage", "-geometry", "+200+200", "another application"], env=self.d.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            shown = realprog.wait_until(
                lambda: self.xdotool("search", "--class", "xmessage").split(),
                10, "the other application's window")
            self.w.activate()
            self.w.wait_active()
            self.p.wait_idle()
            chosen = self.start_list(row)
            before = self.grid.texts(row)
            self.w.key("alt+Tab")
            realprog.wait_until(lambda: self.xdotool("getactivewindow").strip() in shown, 10,
                                "the other application active")
            self.p.wait_idle()
            now = self.grid.texts(row)
            self.assertEqual(now[column], chosen, "another application took the keyboard: row %d %r, was %r" %
                             (row, now, before))
            self.w.activate()
            self.w.wait_active()
            self.p.wait_idle()
            self.reader.no_editor()
            self.assertEqual(self.grid.texts(row), now, "back in the program: the row as stored")
        finally:
            other.kill()
            other.wait()

    def exit_with_an_edit_open(self):
        """Saved first; then row 15's list shows "20" and File -> Exit: the current is
        stored, Exit asks whether to save the change, Yes writes it and ends."""
        self.keys("Escape")
        path = self.path()
        self.assertEqual(self.save_button(), "dialog")
        self.save_as(path)
        row = 15
        chosen = self.start_list(row)
        k = self.row_of(row)
        realprog.exit_through_menu(self.p, self.w)
        try:
            text, box = self.p.message(10)
        except AssertionError:
            code = self.p.proc.poll()
            self.fail("Exit with row %d's list open asked nothing (%s)" % (
                row, "the program ended, code %r" % code if code is not None else "the program runs"))
        self.assertTrue(text.startswith(CHANGED), "Exit asks whether to save the change: %r" % text)
        self.p.click_control(box, YES, "push button", idle=False)
        self.assertEqual(self.p.wait_exit(20), 0)
        self.assertEqual(saved_current(self.survey(path), k), float(chosen),
                         "Yes wrote row %d's current the list showed" % (k + 1))


class OpenEditsRussian(OpenEdits, Steps, unittest.TestCase):
    """In Russian, at the window's first size on the smallest screen."""


class OpenEditsEnglish(OpenEdits, Steps, unittest.TestCase):
    """In English, on a larger screen."""
    SIZE, LANGUAGE = (1280, 800), "en"


if __name__ == "__main__":
    unittest.main()
