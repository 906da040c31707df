"""Values no survey has are refused, and each refusal says its own reason, as a user
meets them in the main window's grids: an electrode number no electrode has or a text
that is no number in the protocol grid; a coordinate, depth or elevation beyond
10^8 m, a text without a digit before its exponent (a lone "."), a sign alone, an
empty cell or "nan" in the cable grid. Each refused value leaves the old text in the
editor open on its cell, stores nothing (the rows' K and apparent resistivity stay
as they were) and puts its own reason on the status line, where the screen reader
reads it; Esc taking the edit back takes the reason away, and so does the next value
stored in any grid (a depth "-0", a comment beside the protocol). The cable grid's
commands by the mouse (a right click's increment, a Shift+right click's mean
elevation, the renumbering by its header) meet a refused value left open as any
command does: nothing runs. Values just under the limit are stored and shown with
all their digits, and the cable chart still draws its electrodes and its axes'
numbers. One program start per language."""
import re
import unittest

import realprog
from test_edit_endings import Steps

PROTOCOL, CABLE = ("Протокол", "Protocol"), ("Коса", "Cable set")
CURRENT = ("Ток, mА", "I, mA")
COMMENT, ELEVATION = ("Комментарий", "Comment"), ("выс", "elv")
NUMBER = ("инд", "ind")
RHO = ("ρκ", "ρa")
NO = ("Нет", "No")
OK = ("OK", "ОК")
INCREMENT = ("Введите приращение для следующих строк", "Select increment for next rows")

# The reasons, Russian and English; %s is the text typed.
REASONS = {
    "no electrode": ("В профиле нет электрода с номером %s.", "The profile has no electrode numbered %s."),
    "not a number": ("«%s» — не число.", "\"%s\" is not a number."),
    "no digit": ("«%s» — не число: перед порядком нужна цифра, как в 1E5.",
                 "\"%s\" is not a number: a digit comes before the exponent, as in 1E5."),
    "empty": ("Ячейка пуста: введите число.", "The cell is empty: type a number."),
    "number limit": ("Номер электрода должен лежать в пределах ±100 000 000.",
                     "An electrode number must lie within ±100 000 000."),
    "X limit": ("Координата X должна лежать в пределах ±100 000 000 м.",
                "The coordinate X must lie within ±100 000 000 m."),
    "elevation limit": ("Высота должна лежать в пределах ±100 000 000 м.",
                        "The elevation must lie within ±100 000 000 m."),
    "depth limit": ("Глубина Z не может быть больше 100 000 000 м.", "The depth Z cannot exceed 100 000 000 m."),
    "negative depth": ("Глубина Z не может быть отрицательной.", "The depth Z cannot be negative."),
}

# Electrode number typed into A of a protocol row, and why it is refused.
PROTOCOL_REFUSALS = (("95", "no electrode"), ("0", "no electrode"), ("-59", "no electrode"), ("ab", "not a number"),
                     (".", "not a number"), ("1e99", "number limit"))
# Column, text and why it is refused ("" a value stored), in order, in the cable grid.
CABLE_STEPS = (("X", "1e99", "X limit"), ("X", "-1e300", "X limit"), (ELEVATION, "1e308", "elevation limit"),
               ("X", ".", "not a number"), ("X", "E5", "no digit"), ("X", "-", "not a number"),
               ("X", "1.2.", "not a number"), ("Z", "-6", "negative depth"), ("Z", "-0", ""),
               ("Z", "1e99", "depth limit"), ("Z", "abc", "not a number"), ("Z", "", "empty"),
               (ELEVATION, "nan", "not a number"))
# Values just under the limit: stored, and the chart still draws.
LARGE = (("X", "99999999"), (ELEVATION, "-99999999"))
KEYS = {"-": "minus", ".": "period", ",": "comma", "+": "plus", " ": "space"}


def dark(p):
    return sum(p) < 3 * 100


def blue(p):
    r, g, b = p
    return b > 150 and r < 100 and g < 100


def whole_text(cell):
    """Whether the text drawn in a cell's image shows whole: no "…" that a text cut by
    its column ends in, and clear of the cell's edges. The image's outer two pixels
    (the grid lines, a focus frame) are left out."""
    inner = cell.crop(2, 2, cell.width - 4, cell.height - 4)
    ink = [x for x in range(inner.width) if any(dark(inner.pixel(x, y)) for y in range(inner.height))]
    return bool(ink) and ink[0] > 0 and ink[-1] < inner.width - 1 and not realprog.shows_ellipsis(inner)


def longest_run(flags):
    best = run = 0
    for f in flags:
        run = run + 1 if f else 0
        best = max(best, run)
    return best


class CellValueSteps:
    """The steps; a class joins them with the editing helpers (Steps) in a language."""
    LANGUAGE, SIZE = "ru", (1024, 700)
    ROW = 4      # the protocol row edited
    CABLE_ROW = 5  # electrode 5, at x 10

    def test_values_no_survey_has(self):
        self.language = 0 if self.LANGUAGE == "ru" else 1
        data = realprog.electrodes_project(12, mode=3)
        with realprog.Display(self.SIZE, accessible=True) as d, \
                realprog.program_on(d, "values.qkp", data, language=self.LANGUAGE) as (p, w), \
                realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            realprog.choose(p, w, PROTOCOL, "page tab")
            rows = self.rows_k_and_rho()
            self.protocol_refusals()
            with self.subTest(step="a comment"):
                self.comment_takes_the_reason_away()
            electrodes = self.reader.grid(COMMENT).table_texts()
            realprog.choose(p, w, CABLE, "page tab")
            self.cable_steps()
            with self.subTest(step="an increment no cell would take"):
                self.increment_refused()
            realprog.choose(p, w, PROTOCOL, "page tab")
            with self.subTest(step="the rows and electrodes after the refusals"):
                self.assertEqual(self.rows_k_and_rho(), rows, "K and the apparent resistivity of every row as before")
                self.assertEqual(self.reader.grid(COMMENT).table_texts(), electrodes, "the electrodes as before")
            realprog.choose(p, w, CABLE, "page tab")
            self.large_values()
            self.commands_past_a_refused_value()
            with self.subTest(step="a command by the mouse after a value stored"):
                self.command_after_a_stored_value()
            with open(p.proc.args[1], "rb") as f:
                written = f.read()
            realprog.exit_through_menu(p, w)
            _, box = p.message()
            p.click_control(box, NO, "push button", idle=False)
            self.assertEqual(p.wait_exit(10), 0)
            with open(p.proc.args[1], "rb") as f:
                if f.read() != written:
                    self.fail("the answer Нет at the exit did not land: the project's file was written, as Да "
                              "writes it")

    # What the status line says, as the screen reader reads its labels.

    def reason(self, key, typed=""):
        text = REASONS[key][self.language]
        return text % typed if "%s" in text else text

    def labels(self):
        return [c.name for c in self.p.controls("label")]

    def says(self, reason, what):
        labels = self.labels()
        self.assertIn(reason, labels, "%s: the reason on the status line" % what)
        others = [t for t in labels for k in REASONS if re.fullmatch(self.pattern(k), t or "") and t != reason]
        self.assertEqual(others, [], "%s: no other reason beside it" % what)

    def says_no_reason(self, what):
        labels = self.labels()
        left = [t for t in labels for k in REASONS if re.fullmatch(self.pattern(k), t or "")]
        self.assertEqual(left, [], "%s: the reason is gone" % what)
        self.assertTrue(any(re.match(r"^[UR]= ", t or "") for t in labels),
                        "%s: the status line speaks of the row again: %r" % (what, labels))

    def pattern(self, key):
        return re.escape(REASONS[key][self.language]).replace("%s", ".*")

    # The steps.

    def type(self, text):
        """`text` typed key by key; an empty text: a key, then Backspace."""
        if text:
            self.keys(*[KEYS.get(ch, ch) for ch in text])
        else:
            self.keys("7", "BackSpace")

    def start(self, grid, row, column):
        """The cell clicked, no editor open on it; -> the row's texts."""
        self.keys("Escape")
        self.click(grid, row, column)
        if self.reader.focus().editor() is not None:
            self.keys("Escape")  # the click opened the editor of the cell already current
        return grid.texts(row)

    def refused(self, grid, row, column, typed, reason):
        what = "%r typed into %r of row %d" % (typed, grid.headers[column], row)
        before = self.start(grid, row, column)
        self.type(typed)
        self.assertEqual(self.editor_on(grid, row, column, what), typed, "the typed text in the editor")
        self.keys("Return")
        self.assertEqual(self.editor_on(grid, row, column, what + ", Enter"), before[column],
                         "%s: the old text back in the editor open on its cell" % what)
        self.assertEqual(grid.texts(row), before, "%s: nothing stored" % what)
        self.says(reason, what)
        self.keys("Escape")
        self.reader.no_editor()
        self.assertEqual(grid.texts(row), before, "Esc after the refusal of %s: the row as it was" % what)
        self.says_no_reason("Esc after the refusal of %s" % what)

    def stored(self, grid, row, column, typed, shown):
        what = "%r typed into %r of row %d" % (typed, grid.headers[column], row)
        self.start(grid, row, column)
        self.type(typed)
        self.assertEqual(self.editor_on(grid, row, column, what), typed, "the typed text in the editor")
        self.keys("Return")
        self.reader.no_editor()
        self.assertEqual(grid.cell(row, column).text, shown, "%s: stored" % what)
        return what

    def rows_k_and_rho(self):
        grid = self.reader.grid(CURRENT)
        columns = [grid.column("K"), grid.column(RHO)]
        return grid.table_texts(range(grid.first_row + 1, grid.rows), columns)

    def protocol_refusals(self):
        grid = self.reader.grid(CURRENT)
        a = grid.column("A")
        for typed, key in PROTOCOL_REFUSALS:
            with self.subTest(grid="protocol", typed=typed):
                self.refused(grid, self.ROW, a, typed, self.reason(key, typed))

    def comment_takes_the_reason_away(self):
        """A comment is a text: "1e99" is stored as typed, and no reason is left, though
        "1e99" typed into A of the protocol beside it was refused by Enter and left open
        with its reason."""
        protocol = self.reader.grid(CURRENT)
        a = protocol.column("A")
        self.start(protocol, self.ROW, a)
        self.type("1e99")
        self.assertEqual(self.editor_on(protocol, self.ROW, a, "'1e99' typed into A"), "1e99",
                         "the typed text in the editor")
        self.keys("Return")
        self.says(self.reason("number limit"), "'1e99' typed into A, Enter")
        grid = self.reader.grid(COMMENT)
        what = self.stored(grid, 3, grid.column(COMMENT), "1e99", "1e99")
        self.says_no_reason(what)

    def cable_steps(self):
        grid = self.reader.grid(ELEVATION)
        row = self.CABLE_ROW
        self.assertEqual(grid.cell(row, grid.column("X")).text, "10", "electrode 5 at x 10")
        for header, typed, key in CABLE_STEPS:
            column = grid.column(header)
            with self.subTest(grid="cable", column=header, typed=typed):
                if key:
                    self.refused(grid, row, column, typed, self.reason(key, typed))
                else:
                    self.says_no_reason(self.stored(grid, row, column, typed, "0"))

    def increment_refused(self):
        """A right click on X asks for the increment of the following electrodes; one
        past what a cell takes is refused with the cell's reason, and no electrode
        moves (not even those the run would reach before the limit)."""
        grid = self.reader.grid(ELEVATION)
        x = grid.column("X")
        before = grid.table_texts()
        self.keys("Escape")
        self.w.right_click(*grid.cell(self.CABLE_ROW, x).point(self.w, view=grid.view()))
        self.p.window("^%s$" % INCREMENT[self.language])
        self.p.wait_idle()
        self.keys("ctrl+a", *[KEYS.get(ch, ch) for ch in "6e7"])
        focus = self.reader.focus()
        self.assertEqual((focus.role, focus.text), ("text", "6e7"), "the increment typed into the box")
        self.keys("Return")
        self.p.wait_gone("^%s$" % INCREMENT[self.language])
        text, shown = self.p.message()
        self.assertIn(self.reason("X limit"), text, "the increment's refusal says why")
        self.p.click_control(shown, OK, "push button")
        self.p.wait_no_box()
        self.assertEqual(grid.table_texts(), before, "no electrode moved")

    def right_click(self, grid, row, column, hold=()):
        """A right click on a cell (on its column's header in row 0), with the keys
        `hold` held, while an edit is open; it lands there as such. The press
        takes the keyboard from the editor to the grid, with each key of `hold`
        pressed before and not released until then, as the program hears them (a
        key pressed and released alone before a bare press is not held); the
        right button is the one held down meanwhile, no other (a refused press
        does the same whatever its button, so the button is read off the display
        while it is held); the press went where the pointer rests, which must be
        that cell (that header): any press on the grid ends the edit alike."""
        if row == 0:
            x, y, width, height = grid.column_headers[column]
            self.assertGreater(width * height, 0, "the header of %r shown" % grid.headers[column])
            self.w.refresh()
            point = x + width // 2 - self.w.x, y + height // 2 - self.w.y
            aim = "the header %r" % grid.headers[column]
        else:
            cell = grid.cell(row, column)
            x, y, width, height = cell.x, cell.y, cell.width, cell.height
            point = cell.point(self.w, view=grid.view())
            aim = "row %d's %r" % (row, grid.headers[column])
        what = "the %sright click on %s" % ("".join(k.capitalize() + "+" for k in hold), aim)
        held = []

        def while_down():
            self.reader.held_until_focus(hold, ("table", "table cell"), what)
            held.append(self.p.display.held())

        self.reader.mark()
        self.w.right_click(*point, hold=hold, while_down=while_down)
        self.p.wait_idle()
        self.left_the_editor(what)
        buttons = [b for b, bit in sorted(realprog.BUTTONS.items()) if held[0] & bit]
        if buttons != [3]:
            self.fail("%s did not land as such: the press held down button %r, not the right one (3)" % (
                what, buttons))
        for key in hold:
            if not held[0] & realprog.MODIFIERS[key]:
                self.fail("%s did not land as such: %s was not held with the press" % (what, key))
        pointer = self.p.display.pointer()
        if not (x <= pointer[0] < x + width and y <= pointer[1] < y + height):
            self.fail("%s did not land: the press went to %s, where the pointer rests at %r" % (
                what, self.part_at(grid, *pointer), pointer))

    def part_at(self, grid, x, y):
        """The header or cell of `grid` at the screen point (x, y), in words."""
        for c, (hx, hy, width, height) in enumerate(grid.column_headers):
            if hx <= x < hx + width and hy <= y < hy + height:
                return "the header %r" % grid.headers[c]
        for r, cells in enumerate(grid.cells(range(grid.rows))):
            for c, cell in enumerate(cells):
                if cell.x <= x < cell.x + cell.width and cell.y <= y < cell.y + cell.height:
                    return "row %d's %r" % (r, grid.headers[c])
        return "%r" % self.p.controls_at(x, y)[-1:]

    def no_increment_box(self, what):
        """The increment's box did not open (one that did is closed again)."""
        caption = "^%s$" % re.escape(INCREMENT[self.language])
        if any(re.match(caption, t.title or "") for t in self.p.windows()):
            self.p.window(caption).key("Escape")
            self.p.wait_gone(caption)
            self.fail("%s opened the increment's box past the refused value" % what)

    def commands_past_a_refused_value(self):
        """X of electrode 4 typed "abc" and left open: a right click on electrode 8's
        X (the increment of the following electrodes), a Shift+right click on
        electrode 9's elevation (the mean of its neighbours) and a right click on the
        header of the electrodes' numbers (the renumbering) each end the edit as Enter
        does, and it is refused: the old text back in the editor open on its cell, the
        reason on the status line, no increment's box, every electrode as it was. Esc
        then takes the reason away. Electrode 10's elevation and 11's number are first
        made to differ from what the commands would give them. Each press is shown
        to be the one named (right_click()): the right button, the Shift of the
        Shift+right click held through the press, the press on the cell or header
        named."""
        grid = self.reader.grid(ELEVATION)
        x, elevation, number = grid.column("X"), grid.column(ELEVATION), grid.column(NUMBER)
        self.stored(grid, 10, elevation, "8", "8")
        self.stored(grid, 11, number, "50", "50")
        electrodes = grid.table_texts()
        reason = self.reason("not a number", "abc")
        for what, row, column, hold in (("a right click on electrode 8's X", 8, x, ()),
                                        ("a Shift+right click on electrode 9's elevation", 9, elevation, ("shift",)),
                                        ("a right click on the header %r" % grid.headers[number], 0, number, ())):
            with self.subTest(step=what):
                before = self.start(grid, 4, x)
                self.type("abc")
                self.assertEqual(self.editor_on(grid, 4, x, what), "abc", "the typed text in the editor")
                self.right_click(grid, row, column, hold)
                self.no_increment_box(what)
                self.assertEqual(self.editor_on(grid, 4, x, what), before[x],
                                 "%s: the old text back in the editor open on its cell" % what)
                self.says(reason, what)
                self.assertEqual(grid.table_texts(), electrodes, "%s: every electrode as it was" % what)
                self.keys("Escape")
                self.reader.no_editor()
                self.says_no_reason("Esc after %s" % what)
                self.assertEqual(grid.table_texts(), electrodes, "Esc after %s: every electrode as it was" % what)

    def command_after_a_stored_value(self):
        """Electrode 4's elevation typed "6.75" and left open, a Shift+right click on
        electrode 5's: 6.75 is stored first, and electrode 5 takes the mean of it and
        its other neighbour's elevation."""
        grid = self.reader.grid(ELEVATION)
        elevation = grid.column(ELEVATION)
        self.start(grid, 4, elevation)
        self.type("6.75")
        self.assertEqual(self.editor_on(grid, 4, elevation, "6.75 typed"), "6.75", "the typed text in the editor")
        after = float(grid.cell(6, elevation).text)
        self.right_click(grid, 5, elevation, ("shift",))
        self.reader.no_editor()
        self.assertEqual(grid.cell(4, elevation).text, "6.75", "the typed elevation stored")
        self.assertEqual(float(grid.cell(5, elevation).text), (6.75 + after) / 2,
                         "electrode 5's elevation the mean of 6.75 and %s" % after)

    def chart(self):
        """The cable chart as shown: (ink of the left axis's numbers, ink of the
        bottom axis's numbers, the electrodes' blue marker pixels). The chart is the
        innermost control right of the cable grid; its axes are the longest dark
        lines across it."""
        grid = self.reader.grid(ELEVATION)
        right = grid.place[0] + grid.place[2]
        fillers = [c for c in self.p.controls("filler") if c.x >= right and c.width > 200 and c.height > 200]
        self.assertTrue(fillers, "the cable chart beside the grid")
        c = max(fillers, key=lambda f: f.depth)
        self.w.refresh()
        img = self.w.screenshot(c.x - self.w.x, c.y - self.w.y, c.width, c.height)
        axis_x = max(range(img.width * 2 // 3), key=lambda x: longest_run(dark(img.pixel(x, y))
                                                                           for y in range(img.height)))
        axis_y = max(range(img.height // 3, img.height), key=lambda y: longest_run(dark(img.pixel(x, y))
                                                                                   for x in range(img.width)))
        left = img.count(dark, (0, 0, max(0, axis_x - 3), axis_y))
        bottom = img.count(dark, (axis_x, axis_y + 3, img.width, img.height))
        markers = img.count(blue, (axis_x + 1, 0, img.width, axis_y))
        return left, bottom, markers

    def large_values(self):
        grid = self.reader.grid(ELEVATION)
        start = self.chart()
        self.assertTrue(all(start), "the chart at first: numbers on both axes, electrodes drawn: %r" % (start,))
        for header, typed in LARGE:
            with self.subTest(column=header, typed=typed):
                self.stored(grid, self.CABLE_ROW, grid.column(header), typed, typed)
                cell = grid.cell(self.CABLE_ROW, grid.column(header))
                self.w.refresh()
                shot = self.w.screenshot(cell.x - self.w.x, cell.y - self.w.y, cell.width, cell.height)
                self.assertTrue(whole_text(shot), "%s %s: the cell shows all its digits" % (header, typed))
                left, bottom, markers = self.chart()
                self.assertGreater(left, start[0] // 3, "%s %s: the left axis keeps its numbers" % (header, typed))
                self.assertGreater(bottom, start[1] // 3, "%s %s: the bottom axis keeps its numbers" % (header, typed))
                self.assertGreater(markers, 0, "%s %s: the electrodes drawn" % (header, typed))


class CellValuesRussian(CellValueSteps, Steps, unittest.TestCase):
    """In Russian, at the window's first size."""


class CellValuesEnglish(CellValueSteps, Steps, unittest.TestCase):
    """In English, on a larger screen."""
    LANGUAGE, SIZE = "en", (1600, 1000)


if __name__ == "__main__":
    unittest.main()
