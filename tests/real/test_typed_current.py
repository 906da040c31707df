"""The first current typed in a freshly started program: nothing is stored before the
edit ends, Esc leaves the row as it was, and Enter stores it, after which the exit
asks about the change; also when the digit follows at once a click that brings the
cell into view."""
import os
import tempfile
import time
import unittest

import realprog

# The current column's header and the protocol tab, in either language.
CURRENT_HEADER, PROTOCOL = ("Ток, mА", "I, mA"), ("Протокол", "Protocol")
VOLTAGE_HEADER = ("Uт мВ", "Us mV")


def store_typed_current(case, p, w, reader, grid, row, column, before, what):
    """The current cell (`column` of table row `row`, its row's texts `before`) is
    the grid's current one: "1" typed opens its list editor, Enter stores the item it
    shows; the row shows it, and the voltage follows the new current."""
    w.type("1")
    p.wait_idle()
    typed, _ = reader.editor()
    case.assertTrue(typed.startswith("1"), what + "the editor shows %r" % typed)
    w.key("Return")
    p.wait_idle()
    reader.no_editor()
    after = grid.texts(row)
    case.assertEqual(after[column], typed, what + "Enter stores the current shown: the row %r" % after)
    voltage = grid.column(VOLTAGE_HEADER)
    case.assertNotEqual(after[voltage], before[voltage], what + "the voltage follows the current stored")


def exit_declining_the_save(case, p, w):
    """File -> Exit asks whether to save the change; Нет ends the program and writes
    nothing: the file it was started on stays as it was (Да would write it)."""
    with open(p.proc.args[1], "rb") as f:
        written = f.read()
    realprog.exit_through_menu(p, w)
    text, box = p.message()
    case.assertTrue(text.startswith(("Протокол изменён.", "The protocol has changed.")), "the exit asks: %r" % text)
    p.click_control(box, ("Нет", "No"), "push button", idle=False)
    case.assertEqual(p.wait_exit(10), 0)
    with open(p.proc.args[1], "rb") as f:
        if f.read() != written:
            case.fail("the answer Нет at the exit did not land: the file %s was written, as Да writes it" %
                      p.proc.args[1])


class FirstTypedCurrent(unittest.TestCase):
    variant = False
    ROW = 3

    def test_typing_stores_nothing_until_the_edit_ends(self):
        survey = realprog.survey()
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            for mode in range(4):
                # The cell clicked, or its row reached by Down from the row above.
                by_keys = (mode % 2 == 1) != self.variant
                with self.subTest(mode=mode, by_keys=by_keys):
                    path = os.path.join(tmp, "field%d.qkp" % mode)
                    with open(path, "wb") as f:
                        f.write(realprog.project_with_rows(survey, mode, current=False))
                    self.first_typed_current(d, path, by_keys)

    def first_typed_current(self, display, path, by_keys):
        with realprog.Program(display, variant=self.variant, args=[path]) as p, realprog.GridReader(p) as reader:
            w = p.window(r"field\d\.qkp")
            p.wait_idle()
            realprog.choose(p, w, PROTOCOL, "page tab")
            grid = reader.grid(CURRENT_HEADER)
            current, voltage = grid.column(CURRENT_HEADER), grid.column(VOLTAGE_HEADER)
            # The grid scrolled by one column first, so that the current column is
            # whole and an editor opening in it moves nothing: the cell left of the
            # current one in the row above, then Right.
            w.click(*grid.cell(self.ROW - 1, current - 1).point(w, view=grid.view()))
            p.wait_idle()
            w.key("Right")
            p.wait_idle()
            view = grid.view()
            self.assertEqual(grid.shown(grid.cell(self.ROW, current), view), "whole", "the current column in view")
            if by_keys:
                w.key("Down")
            else:
                w.click(*grid.cell(self.ROW, current).point(w, view=view))
            p.wait_idle()
            before = grid.texts(self.ROW)

            w.type("1")
            p.wait_idle(0.4)
            # The key landed: the list's item it picks is in the row's current cell's editor.
            typed, place = reader.editor()
            cell = grid.cell(self.ROW, current)
            self.assertTrue(typed.startswith("1"), "the editor shows %r" % typed)
            self.assertLessEqual(max(abs(a - b) for a, b in zip(place[:2], (cell.x, cell.y))), 1,
                                 "the editor on the cell: %r, %r" % (place, cell))
            self.assertEqual(grid.texts(self.ROW)[voltage], before[voltage],
                             "a typed current changes no voltage before the edit ends")
            w.key("Escape")
            p.wait_idle(0.4)
            reader.no_editor()
            self.assertEqual(grid.texts(self.ROW), before, "Esc leaves the row as it was")
            # The edit again, ended by Enter: stored, and the exit asks about it.
            store_typed_current(self, p, w, reader, grid, self.ROW, current, before, "")
            exit_declining_the_save(self, p, w)


class FirstTypedCurrentVivIro(FirstTypedCurrent):
    variant = True


class HurriedCurrent(unittest.TestCase):
    """A digit typed 12 ms after a click on the partly shown current cell (one
    xdotool call), in every switch mode, at the window's first size: the digit is in
    the cell's editor, nothing is stored while the view brings the cell into view,
    Esc leaves the row as it was, and the digit typed again and Enter store it."""
    variant, language, screen = False, None, (1024, 700)
    ROW = 3

    def test_a_digit_right_after_the_click_stores_nothing(self):
        survey = realprog.survey()
        with realprog.Display(self.screen, accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            paths = []
            for mode in range(4):
                paths.append(os.path.join(tmp, "field%d.qkp" % mode))
                with open(paths[-1], "wb") as f:
                    f.write(realprog.project_with_rows(survey, mode, current=False))
            # One start for every mode, each file opened in turn.
            with realprog.Program(d, variant=self.variant, language=self.language, args=[paths[0]]) as p, \
                    realprog.GridReader(p) as reader:
                w = p.window(r"field0\.qkp")
                p.wait_idle()
                realprog.choose(p, w, PROTOCOL, "page tab")
                for mode, path in enumerate(paths):
                    if mode:
                        # The change of the mode before is not saved.
                        w = realprog.open_through_menu(p, w, path, answer=("Нет", "No"))
                        # The grid keeps its place: Home takes it back to its first column.
                        w.key("Home")
                        p.wait_idle()
                    # A mode that fails ends the case: its change stays unsaved.
                    self.hurried_digit(d, p, w, reader, "mode %d: " % mode)
                exit_declining_the_save(self, p, w)

    def hurried_digit(self, display, p, w, reader, mode):
        grid = reader.grid(CURRENT_HEADER)
        column, view = grid.column(CURRENT_HEADER), grid.view()
        cell = grid.cell(self.ROW, column)
        self.assertEqual(grid.shown(cell, view), "part", mode + "the current cell cut by the grid's edge: %r in %r" %
                         (cell, view))
        before = grid.texts(self.ROW)
        x, y = cell.point(w, view=view)
        display.xdotool("mousemove", w.x + x, w.y + y, "click", 1, "sleep", "0.012", "key", "1")
        pressed = time.monotonic() - 0.012
        # The digit landed: the list's item it picks is in the cell's editor.
        typed, _ = reader.editor()
        self.assertTrue(typed.startswith("1"), mode + "the editor shows %r" % typed)
        # The view's delayed scroll after the press has run.
        time.sleep(max(0.0, pressed + realprog.VIEW_SCROLL_DELAY + 0.15 - time.monotonic()))
        p.wait_idle()
        self.assertEqual(grid.texts(self.ROW), before, mode + "nothing is stored before the edit ends")
        typed, place = reader.editor()
        cell = grid.cell(self.ROW, column)
        self.assertEqual(grid.shown(cell, grid.view()), "whole", mode + "the clicked cell in view")
        self.assertLessEqual(max(abs(a - b) for a, b in zip(place[:2], (cell.x, cell.y))), 1,
                             mode + "the editor on the cell: %r, %r" % (place, cell))
        w.key("Escape")
        p.wait_idle()
        reader.no_editor()
        self.assertEqual(grid.texts(self.ROW), before, mode + "Esc leaves the row as it was")
        # The edit again, ended by Enter: stored.
        store_typed_current(self, p, w, reader, grid, self.ROW, column, before, mode)


# The VIV-IRO program in English, on a larger screen.
class HurriedCurrentVivIro(HurriedCurrent):
    variant, language, screen = True, "en", (1600, 1000)


if __name__ == "__main__":
    unittest.main()
