"""The first current typed in a freshly started program: nothing is stored before the
edit ends, and Esc leaves the row as it was."""
import os
import tempfile
import unittest

import realprog

# The main window at 1024 x 700 (window-relative): the Протокол tab, the protocol
# grid's rows (21 px from the first row's top at 168), its horizontal scroll bar's
# right arrow, its "Uт мВ" and "Ток, mA" columns once the grid is scrolled by one
# column (the current column is then whole, so that an editor opening in it moves
# nothing), the File menu and its last item.
PROTOCOL_TAB = (185, 71)
ROW_TOP, ROW_HEIGHT = 168, 21
SCROLL_RIGHT = (617, 632)
U_COLUMN = (371, 433)
CURRENT_COLUMN = (499, 561)
FILE_MENU, EXIT_ITEM = (26, 8), (54, 297)


def row_middle(row):
    return ROW_TOP + (row - 1) * ROW_HEIGHT + ROW_HEIGHT // 2


def cell_middle(column, row):
    return ((column[0] + column[1]) // 2, row_middle(row))


class FirstTypedCurrent(unittest.TestCase):
    variant = False

    def test_typing_stores_nothing_until_the_edit_ends(self):
        survey = realprog.survey()
        with realprog.Display((1024, 700)) as d, tempfile.TemporaryDirectory() as tmp:
            for mode in range(4):
                # The cell clicked, or its row reached by Down from the row above.
                by_keys = (mode % 2 == 1) != self.variant
                with self.subTest(mode=mode, by_keys=by_keys):
                    path = os.path.join(tmp, "field%d.qkp" % mode)
                    with open(path, "wb") as f:
                        f.write(realprog.project_with_rows(survey, mode, current=False))
                    self.first_typed_current(d, path, by_keys)

    def first_typed_current(self, display, path, by_keys):
        row = 3
        with realprog.Program(display, variant=self.variant, args=[path]) as p:
            w = p.window(r"field\d\.qkp")
            p.wait_idle()
            w.click(*PROTOCOL_TAB)
            p.wait_idle()
            w.click(*SCROLL_RIGHT)
            p.wait_idle()
            if by_keys:
                w.click(*cell_middle(CURRENT_COLUMN, row - 1))
                p.wait_idle()
                w.key("Down")
            else:
                w.click(*cell_middle(CURRENT_COLUMN, row))
            p.wait_idle()
            top = ROW_TOP + (row - 1) * ROW_HEIGHT + 1
            row_box = (U_COLUMN[0], top, CURRENT_COLUMN[1] - U_COLUMN[0], ROW_HEIGHT - 2)
            u_box = (U_COLUMN[0], top, U_COLUMN[1] - U_COLUMN[0], ROW_HEIGHT - 2)
            shown, u_shown = w.screenshot(*row_box), w.screenshot(*u_box)

            w.type("1")
            p.wait_idle(0.4)
            self.assertTrue(w.screenshot(*u_box).data == u_shown.data,
                            "a typed current changes no voltage before the edit ends")
            w.key("Escape")
            p.wait_idle(0.4)
            self.assertTrue(w.screenshot(*row_box).data == shown.data, "Esc leaves the row as it was")

            # Nothing changed: File -> Exit ends the program without a question.
            w.click(*FILE_MENU)
            p.wait_idle()
            w.click(*EXIT_ITEM)
            try:
                p.wait_exit(10)
            except AssertionError:
                self.fail("the exit asked: %r" % [x.title for x in p.windows()])


class FirstTypedCurrentVivIro(FirstTypedCurrent):
    variant = True


if __name__ == "__main__":
    unittest.main()
