"""The cable chart beside the protocol marks the electrodes of the protocol's current
row as the survey holds it after each change of the rows: after the row is deleted
("Удалить измерение из протокола"), after an electrode typed into it is undone and
after a new protocol (its question whether to save the changes answered "Нет":
the file stays as it was), the chart marks the current row's A and B (red) and M and N
(blue), never those of the row that went or was changed. A right click on the current
column's cell that the grid shows whole to the eye opens the current menu where the
grid stands: the grid does not scroll a column sideways. One program start per
language."""
import time
import unittest

import realprog

PROTOCOL, ARRAYS = ("Протокол", "Protocol"), ("Установки", "Arrays")
CURRENT = ("Ток, mА", "I, mA")
COMMENT = ("Комментарий", "Comment")
# The toolbar buttons by their hints, the question's No and the current menu's first
# item, in either language.
CHART_HINT = ("Показать косу в виде таблицы/графика", "Show cable as table/graphic")
DELETE_HINT = ("Удалить измерение из протокола", "Remove measurement from protocol")
NEW_PROTOCOL_HINT = ("Задать новый протокол", "Create new protocol")
UNDO_HINT = ("Отменить последнее изменение", "Undo the last change")
NO = ("Нет", "No")
SET_CURRENT = ("Установить ток для AB", "Set current to AB")
# The undo timer takes its snapshot of a change within 2 s.
UNDO_TIMER = 2.5
# The chart's colours: the marks of A and B, of M and N, the electrodes' number boxes.
RED, BLUE, NUMBER_BOX = (255, 0, 0), (0, 0, 255), (255, 255, 220)


def components(img, colour):
    """The 4-connected areas of exactly `colour`: (x, y, width, height, pixels)."""
    return img.components(colour)


class ChartMarkSteps:
    LANGUAGE, SIZE = "ru", (1024, 700)
    # The survey's electrodes are numbered 0 to 11 along the cable.
    ELECTRODES = 12

    def test_the_marks_follow_the_current_row_and_a_right_click_keeps_the_grid(self):
        survey = realprog.project_with_rows(realprog.survey(), 0)
        with realprog.Display(self.SIZE, accessible=True) as d, \
                realprog.program_on(d, "measured.qkp", survey, language=self.LANGUAGE) as (p, w), \
                realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            realprog.choose(p, w, PROTOCOL, "page tab")
            with self.subTest(step="a right click on the current column"):
                self.right_click_keeps_the_grid()
            # The chart takes the place of the electrode list beside the protocol.
            self.chart = reader.grid(COMMENT).place
            p.click_control(w, role="push button", description=CHART_HINT)
            # Row 3 clicked: the row change marks its electrodes (the chart is read right).
            self.click(3, "M")
            self.assertEqual(self.current_row(), 3, "the click on row 3")
            self.assertEqual(self.marks(), self.of_row(3), "row 3's electrodes marked")
            with self.subTest(step="the row deleted"):
                self.deleted()
            with self.subTest(step="an electrode typed and undone"):
                self.undone()
            with self.subTest(step="a new protocol"):
                self.new_protocol()

    # The steps ---------------------------------------------------------------------

    def right_click_keeps_the_grid(self):
        p, w = self.p, self.w
        grid = self.reader.grid(CURRENT)
        column, view = grid.column(CURRENT), grid.view()
        cell = grid.cell(2, column)
        # Whole to the eye: at most its right grid line under the scroll bar.
        self.assertTrue(view[0] <= cell.x and cell.x + cell.width - 1 <= view[2],
                        "row 2's current cell whole: %r in %r" % (cell, view))
        places = [c.x for c in grid.row(2)]
        listener = p.listener()
        x, y = cell.point(w, view=view)
        pressed = time.monotonic()
        w.right_click(x, y)
        menu = p.popup()
        items = p.wait_for(lambda: listener.ask({"popup": True}), 20, "the items of the current menu")
        self.assertIn(SET_CURRENT[self.language()], [i[0].strip() for i in items],
                      "the right click opened the current menu")
        menu.refresh()
        w.refresh()
        self.assertLessEqual(max(abs(menu.x - w.x - x), abs(menu.y - w.y - y)), 3,
                             "the menu at the right click on row 2's cell: %r" % menu)
        # The view's delayed scroll after a press is due.
        time.sleep(max(0.0, pressed + realprog.VIEW_SCROLL_DELAY + 0.15 - time.monotonic()))
        p.wait_idle()
        try:
            self.assertEqual([c.x for c in grid.row(2)], places, "the grid's columns, the menu open")
        finally:
            w.key("Escape")
            p.wait_for(lambda: menu.id not in [x.id for x in p.windows()], 10, "the current menu closed by Esc")
            p.wait_idle()
        self.assertEqual([c.x for c in grid.row(2)], places, "the grid's columns, the menu closed")

    def deleted(self):
        grid = self.reader.grid("A")
        rows, next_row = grid.rows, grid.texts(4)
        self.p.click_control(self.w, role="push button", description=DELETE_HINT)
        grid = self.reader.grid("A")
        self.assertEqual(grid.rows, rows - 1, "a row deleted")
        self.assertEqual(grid.texts(3)[1:], next_row[1:], "row 3 shows the row that followed")
        self.assertEqual(self.marks(), self.of_row(self.current_row()), "the current row's electrodes marked")

    def undone(self):
        p, w = self.p, self.w
        time.sleep(UNDO_TIMER)  # the deletion is a step of the history
        p.wait_idle()
        old = self.reader.grid("A").texts(3)[self.reader.grid("A").column("B")]
        typed = "6" if old != "6" else "7"
        self.click(3, "B")
        w.type(typed)
        w.key("Return")
        p.answer(realprog.QUESTION_YES)  # the row's measured values go
        grid = self.reader.grid("A")
        self.assertEqual(grid.texts(3)[grid.column("B")], typed, "the typed B stored")
        self.assertEqual(self.marks(), self.of_row(3), "the edited row's electrodes marked")
        time.sleep(UNDO_TIMER)
        p.wait_idle()
        p.click_control(w, role="push button", description=UNDO_HINT)
        grid = self.reader.grid("A")
        self.assertEqual(grid.texts(3)[grid.column("B")], old, "the undo took B back")
        self.assertEqual(self.marks(), self.of_row(self.current_row()), "the current row's electrodes marked")

    def new_protocol(self):
        p = self.p
        project = p.proc.args[1]  # the file the program was started on
        with open(project, "rb") as f:
            saved = f.read()
        before = self.reader.grid("A").table_texts()
        realprog.choose(p, self.w, ARRAYS, "page tab")
        p.click_control(self.w, role="push button", description=NEW_PROTOCOL_HINT, idle=False)
        p.answer(NO)  # the changes are not saved
        with open(project, "rb") as f:
            if f.read() != saved:
                self.fail("the answer %r to whether to save the changes did not land: the project's file was "
                          "written, as %r writes it" % (NO[self.language()], realprog.QUESTION_YES[self.language()]))
        realprog.choose(p, self.w, PROTOCOL, "page tab")
        self.assertNotEqual(self.reader.grid("A").table_texts(), before, "a new protocol")
        self.assertEqual(self.marks(), self.of_row(self.current_row()), "the current row's electrodes marked")

    # What the program shows -----------------------------------------------------------

    def language(self):
        return 0 if self.LANGUAGE == "ru" else 1

    def click(self, row, header):
        grid = self.reader.grid("A")
        self.w.click(*grid.cell(row, grid.column(header)).point(self.w, view=grid.view()))
        self.p.wait_idle()

    def current_row(self):
        """The protocol grid's row that holds its current cell (None without one)."""
        grid = self.reader.grid("A")
        for r, cells in enumerate(grid.cells(range(1, grid.rows)), 1):
            if any(c.current for c in cells):
                return r
        return None

    def of_row(self, row):
        """The electrodes of grid row `row` as its cells name them: ({A, B}, {M, N})."""
        grid = self.reader.grid("A")
        texts = grid.texts(row)
        numbers = lambda names: {int(texts[grid.column(n)]) for n in names if texts[grid.column(n)] != "*"}
        return numbers("AB"), numbers("MN")

    def marks(self):
        """The electrodes the cable chart marks, read from its pixels: ({red}, {blue}),
        each filled square named by the number box standing nearest above it along
        the cable (the boxes, left to right, of electrodes 0 to 11)."""
        x, y, width, height = self.chart
        self.w.refresh()
        img = self.w.screenshot(x - self.w.x, y - self.w.y, width, height)
        boxes = sorted(bx + bw / 2 for bx, _, bw, bh, _ in components(img, NUMBER_BOX) if bw >= 12 and bh >= 10)
        self.assertEqual(len(boxes), self.ELECTRODES, "the electrodes' number boxes on the chart")

        def marked(colour):
            # A mark is a filled square; the title's letters are not.
            squares = [(sx + sw / 2) for sx, _, sw, sh, n in components(img, colour)
                       if sw >= 5 and sh >= 3 and n >= 0.7 * sw * sh]
            return {min(range(len(boxes)), key=lambda i: abs(boxes[i] - s)) for s in squares}

        return marked(RED), marked(BLUE)


class ChartMarksRussian(ChartMarkSteps, unittest.TestCase):
    """In Russian, at the window's first size."""


class ChartMarksEnglish(ChartMarkSteps, unittest.TestCase):
    """In English, on a larger screen."""
    LANGUAGE, SIZE = "en", (1600, 1000)


if __name__ == "__main__":
    unittest.main()
