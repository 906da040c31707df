"""An edit ends one way, as a user meets it: a value leaves its editor only by Enter,
Tab, an arrow that leaves the cell or a click on another cell, and is then stored and
shown, or refused with the old text back in the editor open on its cell. A scroll (a
bar's arrow or trough, the wheel), or an arrow key that cannot leave the cell,
stores nothing, now or later, and Esc after it leaves the cell as it was."""
import re
import unittest

import realprog

PROTOCOL, CABLE = ("Протокол", "Protocol"), ("Коса", "Cable set")
CURRENT = ("Ток, mА", "I, mA")
COMMENT, ELEVATION = ("Комментарий", "Comment"), ("выс", "elv")
# The half of a scroll bar's width: its arrows and trough lie this far outside the
# part of the grid that shows cells.
BAR = realprog.SCROLL_BAR // 2


def row_status(program):
    """The status line's part about the current protocol row ("U= ..." or "R= ...")."""
    return next((c.name for c in program.controls("label") if re.match(r"^[UR]= ", c.name or "")), None)


class Steps:
    """What the cases share: the open editor read, a cell clicked and keys sent, each
    shown to have landed before the case judges what it did."""

    def editor_on(self, grid, row, column, what):
        """The text of the editor that has the keyboard, once it sits on the cell."""
        text, place = self.reader.editor()
        cell = grid.cell(row, column)
        self.assertLessEqual(max(abs(a - b) for a, b in zip(place[:2], (cell.x, cell.y))), 1,
                             "%s: the editor %r on its cell %r" % (what, place, cell))
        return text

    def click(self, grid, row, column, refused=False):
        """A click on the cell; it lands: the cell is current after it, or an
        editor is open on it; with `refused` (a click that ends an edit the program
        refuses), the keyboard left the editor for the grid (and came back)."""
        cell = grid.cell(row, column)
        self.reader.mark()
        self.w.click(*cell.point(self.w, view=grid.view()))
        self.p.wait_idle()
        if refused:
            self.left_the_editor("the click on %r" % cell)
            return

        def landed():
            editor = self.reader.focus().editor()
            return grid.cell(row, column).current or editor is not None and max(
                abs(a - b) for a, b in zip(editor[1][:2], (cell.x, cell.y))) <= 1

        realprog.wait_until(landed, 5, lambda: "the click on %r did not land: row %d reads %r, the keyboard is "
                            "with %r" % (cell, row, grid.row(row), self.reader.focus()))

    def left_the_editor(self, what):
        """Since the last step began, the keyboard left the editor for the grid (a
        click on another cell landed, whatever the program did with it)."""
        if not any(role in ("table", "table cell") for role, _ in self.reader.focus_heard()):
            self.fail("%s did not land: the keyboard never left the editor (heard %r)" % (what, self.reader.heard()))

    def keys(self, *names):
        """Keys sent to the program, each shown to have reached it."""
        self.reader.keys(self.w, *names)

    def arrived(self, key, what):
        """Since the last step began, the program received `key` (a key that must
        change nothing shows so that it came)."""
        try:
            self.reader.arrived([key])
        except AssertionError as e:
            raise self.failureException("%s: %s" % (what, e)) from None

    def type(self, text):
        """`text` typed key by key (a leading minus too)."""
        self.keys(*[{"-": "minus", ".": "period"}.get(ch, ch) for ch in text])


class ListAcrossScrolls(Steps, unittest.TestCase):
    """A current chosen in the list and left open across a scroll: by the vertical
    bar's arrow and trough, the wheel over the grid and the horizontal bar. The list
    stays open on its cell with its choice, the row keeps its values, Esc closes the
    list and nothing lands later: a click elsewhere stores nothing and Exit asks
    nothing. The universal switch mode, at the window's first size."""
    ROW = 5

    def test_a_scroll_stores_nothing(self):
        data = realprog.project_with_rows(realprog.survey(), 3, current=False)
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "universal.qkp", data) as (p, w), realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            realprog.choose(p, w, PROTOCOL, "page tab")
            for way in ("the vertical bar's arrow", "the vertical bar's trough", "the wheel",
                        "the horizontal bar's arrow", "the horizontal bar's trough"):
                with self.subTest(way=way):
                    self.across(way)
            realprog.exit_asks_nothing(p, w)

    def across(self, way):
        p, w = self.p, self.w
        grid = self.reader.grid(CURRENT)
        column = grid.column(CURRENT)
        # Back to the grid's start, its first cell current: a cell shown, then Ctrl+Home.
        self.keys("Escape")
        view = grid.view()
        shown = next((r, c) for r in range(1, grid.rows) for c in range(1, grid.columns)
                     if grid.shown(grid.cell(r, c), view) == "whole")
        self.click(grid, *shown)
        if self.reader.focus().editor() is not None:
            self.keys("Escape")  # the click opened the editor of the cell already current
        self.keys("ctrl+Home")
        realprog.wait_until(lambda: grid.shown(grid.cell(1, 1), grid.view()) == "whole", 5, "the grid at its start")
        before = grid.texts(self.ROW)
        view = grid.view()
        x, y = grid.cell(self.ROW, column).point(w, view=view)
        realprog.click_and_keys(p, w, x, y, 1.0, ["2"])
        chosen = self.editor_on(grid, self.ROW, column, way)
        self.assertTrue(chosen.startswith("2"), "the list shows %r" % chosen)
        start = grid.cell(self.ROW, column)

        # The scroll, away from the editor.
        if way == "the wheel":
            w.wheel(*grid.cell(self.ROW + 6, 2).point(w, view=view), clicks=-1)
        else:
            vertical = "vertical" in way
            trough = 3 * realprog.SCROLL_BAR if "trough" in way else BAR
            sx, sy = (view[2] + BAR, view[3] - trough) if vertical else (view[2] - trough, view[3] + BAR)
            w.click(sx - w.x, sy - w.y)
        p.wait_idle()
        moved = grid.cell(self.ROW, column)
        self.assertNotEqual((moved.x, moved.y), (start.x, start.y), "%s did not scroll the grid" % way)
        self.assertEqual(grid.texts(self.ROW), before, "%s stores nothing" % way)
        self.assertEqual(self.editor_on(grid, self.ROW, column, way + ", after it"), chosen,
                         "the list stays open on its cell with its choice")

        self.keys("Escape")
        self.reader.no_editor()
        self.assertEqual(grid.texts(self.ROW), before, "Esc after the scroll: the row as it was")
        view = grid.view()
        other = next((r, c) for r in range(self.ROW + 3, grid.rows) for c in range(1, grid.columns)
                     if grid.shown(grid.cell(r, c), view) == "whole")
        self.click(grid, *other)
        self.assertTrue(grid.cell(*other).current, "the click on another cell did not land: %r" % (grid.row(other[0]),))
        self.assertEqual(grid.texts(self.ROW), before, "nothing lands later")


class KeysInTheLastRow(Steps, unittest.TestCase):
    """An arrow that cannot leave the cell (Down in the last row, Up in the first)
    stores nothing: the editor stays open with its text, the cell keeps its value, and
    Esc leaves it as it was: in the electrodes beside the protocol (a comment) and in
    the cable grid (an elevation). In English, on a larger screen."""

    def test_an_arrow_that_stays_stores_nothing(self):
        with realprog.Display((1600, 1000), accessible=True) as d, \
                realprog.program_on(d, "electrodes.qkp", realprog.electrodes_project(24), language="en") as (p, w), \
                realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            realprog.choose(p, w, PROTOCOL, "page tab")
            grid = reader.grid(COMMENT)
            with self.subTest(grid="electrodes"):
                self.stays(grid, COMMENT, grid.rows - 1, "ab", "Down")
            realprog.choose(p, w, CABLE, "page tab")
            grid = reader.grid(ELEVATION)
            for row, typed, key in ((grid.rows - 1, "7.", "Down"), (1, "3", "Up")):
                with self.subTest(grid="cable", key=key):
                    self.stays(grid, ELEVATION, row, typed, key)
            realprog.exit_asks_nothing(p, w)

    def stays(self, grid, header, row, typed, key):
        column = grid.column(header)
        what = "%s in row %d of %r" % (key, row, header)
        # The row reached by the arrows from the grid's first row.
        self.keys("Escape")
        self.keys("ctrl+Home")
        self.click(grid, 1, column)
        if self.reader.focus().editor() is not None:
            self.keys("Escape")  # the click opened the editor of the cell already current
        if row > 1:
            self.p.display.xdotool("key", "--delay", "20", *["Down"] * (row - 1))
            self.p.wait_idle()
        self.assertTrue(grid.cell(row, column).current, "%s: the cell current" % what)
        before = grid.texts(row)
        self.type(typed)
        self.assertEqual(self.editor_on(grid, row, column, what), typed, "the typed text in the editor")
        self.keys(key)
        self.arrived(key, what)
        self.assertEqual(grid.texts(row), before, "%s stores nothing" % what)
        self.assertEqual(self.editor_on(grid, row, column, what + ", after it"), typed,
                         "the editor stays open with its text")
        self.keys("Escape")
        self.reader.no_editor()
        self.assertEqual(grid.texts(row), before, "Esc after %s: the row as it was" % what)


class RefusedValue(Steps, unittest.TestCase):
    """A value the program refuses, left by a click on another row or by Enter: the old
    text comes back in the editor open on its cell, the edited row stays current and
    the status line says why (of no other row), nothing is stored. Electrode numbers
    no electrode has in the protocol grid; a negative depth in the cable grid. A
    larger window."""
    ROW = 4
    last_reason = None

    def test_a_refused_value_keeps_the_edit_on_its_cell(self):
        with realprog.Display((1280, 800), accessible=True) as d, \
                realprog.program_on(d, "refused.qkp", realprog.survey()) as (p, w), \
                realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            realprog.choose(p, w, PROTOCOL, "page tab")
            grid = reader.grid(CURRENT)
            a = grid.column("A")
            for typed, ending in (("95", (8, a + 2)), ("-59", "Return"), ("95", "Tab")):
                with self.subTest(typed=typed, ending=ending):
                    self.refused(grid, self.ROW, a, typed, ending, status=True,
                                 reason="В профиле нет электрода с номером %s." % typed)
            realprog.choose(p, w, CABLE, "page tab")
            grid = reader.grid(ELEVATION)
            z = grid.column("Z")
            for ending in ("Return", (6, z)):
                with self.subTest(typed="-6", ending=ending):
                    self.refused(grid, 3, z, "-6", ending, reason="Глубина Z не может быть отрицательной.")
            realprog.exit_asks_nothing(p, w)

    def refused(self, grid, row, column, typed, ending, status=False, reason=None):
        what = "%r then %s" % (typed, "a click on another row" if isinstance(ending, tuple) else ending)
        self.keys("Escape")
        self.click(grid, row, column)
        if self.reader.focus().editor() is not None:
            self.keys("Escape")  # the click opened the editor of the cell already current
        before = grid.texts(row)
        said = row_status(self.p)
        if status:
            # The row's status, or the reason of the last refusal on it.
            shown = said or next((c.name for c in self.p.controls("label") if c.name == self.last_reason), None)
            self.assertIsNotNone(shown, "the row's status line")
        self.last_reason = reason
        self.type(typed)
        self.assertEqual(self.editor_on(grid, row, column, what), typed, "the typed text in the editor")
        self.reader.mark()
        if isinstance(ending, tuple):
            self.click(grid, *ending, refused=True)
        else:
            self.keys(ending)
        if isinstance(ending, tuple):
            self.left_the_editor(what)
        else:
            self.arrived(ending, what)
        self.assertEqual(self.editor_on(grid, row, column, what), before[column],
                         "%s: the old text back in the editor open on its cell" % what)
        self.assertTrue(grid.cell(row, column).current, "%s: the edited cell still current" % what)
        self.assertEqual(grid.texts(row), before, "%s: nothing stored" % what)
        if status:
            self.assertIn(row_status(self.p), (said, None), "%s: the status line speaks of no other row" % what)
        if reason is not None:
            names = [c.name for c in self.p.controls("label")]
            self.assertIn(reason, names, "%s: the reason on the status line" % what)
        self.keys("Escape")
        self.reader.no_editor()
        self.assertEqual(grid.texts(row), before, "Esc after the refusal: the row as it was")


if __name__ == "__main__":
    unittest.main()
