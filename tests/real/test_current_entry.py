"""Опции -> Установить ток on a pair with measured and planned rows: the measured rows
keep the current they were measured with, the planned rows take the one chosen, a
message says how many measured rows were left, and the dialog shows every pair's
current with two decimals."""
import os
import tempfile
import unittest

import realprog

# The main window's Протокол tab and Опции -> Установить ток, in either language; the
# dialog's current column and its Ok.
PROTOCOL, OPTIONS, SET_CURRENT = ("Протокол", "Protocol"), ("Опции", "Options"), ("Установить ток", "Set current")
HEADER, OK = ("Установить ток, мА", "Set current, mA"), ("OK", "ОК", "Ok")
DIALOG = r"^(Ввод тока|Current entry)$"
# The RUD current list (mA): 1.5 is item 2, 10 is item 5.
AT_1_5, AT_10 = 2, 5
CURRENTS = (0.5, 1, 1.5, 2, 5, 10, 20, 50, 100, 200)


def project():
    """The harness's survey with every row planned at 1.5 mA but the first two of the
    pair 0-1, which are measured at 1.5 mA (a voltage and the current read)."""
    def row(w, _):
        w[5] = str(AT_1_5)
        for c in [9, 10, 23, 25] + list(range(39, 70)):
            w[c] = "*"
        if (w[1], w[2]) == ("0", "1") and w[3] in ("2", "3"):
            w[9], w[39] = "100", "1.5"

    return realprog.change_rows(realprog.survey(), row)


def shown_current(reader):
    """The current (mA) the cell editor with the keyboard shows, None when none does
    or its text is no number."""
    try:
        return float(reader.editor()[0])
    except (AssertionError, ValueError):
        return None


def rows_of(path):
    with open(path, "rb") as f:
        return [line.split() for line in f.read().decode("cp1251").splitlines()
                if line.startswith("*") and len(line.split()) > 69]


def ink_width(img, cell, window):
    """The width of the dark text drawn in `cell` (a Cell of the dialog's grid)."""
    x0, y0 = cell.x - window.x, cell.y - window.y
    xs = [x for x in range(x0 + 1, x0 + cell.width - 1) for y in range(y0 + 1, y0 + cell.height - 1)
          if max(img.pixel(x, y)) < 110]
    return max(xs) - min(xs) + 1 if xs else 0


class CurrentEntry(unittest.TestCase):
    def check(self, language, message):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path, saved = os.path.join(tmp, "pair.qkp"), os.path.join(tmp, "saved.qkp")
            with open(path, "wb") as f:
                f.write(project())
            with realprog.Program(d, language=language, args=[path]) as p, realprog.GridReader(p) as reader:
                w = p.window(r"pair\.qkp", timeout=60)
                p.wait_idle()
                p.click_control(w, PROTOCOL, "page tab")
                p.click_control(w, OPTIONS)
                p.click_control(w, SET_CURRENT, idle=False)
                dialog = p.window(DIALOG)
                dialog.wait_active()
                p.wait_idle()
                grid = reader.grid(HEADER)
                column = grid.column(HEADER)
                rows = [grid.row(r) for r in range(grid.first_row, grid.rows)]
                # Every pair at 1.5 mA, measured or planned: "1.50" each, drawn alike.
                self.assertEqual([r[column].text for r in rows], ["1.50"] * len(rows), "the currents shown")
                shown, view = dialog.screenshot(), grid.view()
                widths = [ink_width(shown, r[column], dialog) for r in rows
                          if realprog.Grid.shown(r[column], view) == "whole"]
                self.assertGreater(min(widths), 10, "the currents drawn: %r" % widths)
                self.assertLessEqual(max(widths) - min(widths), 1, "one text for one current: %r" % widths)
                pair = next(i for i, r in enumerate(rows) if [c.text for c in r[1:3]] == ["0", "1"])
                cell = rows[pair][column]
                dialog.double_click(*cell.centre(dialog))
                p.wait_idle()
                # The editor shown open, and its list shown up before its item is
                # clicked: a key typed before the list is up chose another current.
                self.assertEqual(shown_current(reader), 1.5, "the pair's editor open")
                dialog.key("alt+Down")
                popup = p.popup()
                popup.click(popup.width // 2, int((AT_10 + 0.5) * popup.height / len(CURRENTS)))
                p.wait_idle()
                # The selection elsewhere, so that the cell's text is dark again.
                dialog.click(*rows[0][0].centre(dialog))
                p.wait_idle()
                chosen = grid.cell(grid.first_row + pair, column)
                self.assertEqual(chosen.text, "10.00", "the pair 0-1's current chosen")
                # "10.00" is one digit wider than "1.50".
                drawn = ink_width(dialog.screenshot(), chosen, dialog)
                self.assertTrue(5 <= drawn - widths[pair] <= 10,
                                "10 mA drawn with two decimals: %d against %d" % (drawn, widths[pair]))
                p.click_control(dialog, OK, "push button", idle=False)
                text, box = p.copied_message()
                self.assertIn(message, text)
                box.key("Return")
                p.wait_gone(DIALOG)
                p.wait_idle()
                p.save_through_dialog(saved)
            table = rows_of(saved)
        pair = [r for r in table if (r[1], r[2]) == ("0", "1")]
        measured = [r for r in pair if r[9] != "*"]
        planned = [r for r in pair if r[9] == "*"]
        self.assertEqual((len(measured), len(planned)), (2, 1), "the pair's rows")
        for r in measured:
            self.assertEqual(r[5], str(AT_1_5), "a measured row keeps the current it was measured with")
            self.assertAlmostEqual(float(r[39]), 1.5)
        self.assertEqual(planned[0][5], str(AT_10), "the planned row takes 10 mA")
        others = [r for r in table if (r[1], r[2]) != ("0", "1")]
        self.assertTrue(others and all(r[5] == str(AT_1_5) for r in others), "the other pairs unchanged")

    def test_russian(self):
        self.check("ru", "Ток оставлен прежним в 2 измеренных строках:")

    def test_english(self):
        self.check("en", "The current was left as it was in 2 measured rows:")


if __name__ == "__main__":
    unittest.main()
