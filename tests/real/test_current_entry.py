"""Опции -> Установить ток on a pair with measured and planned rows: the measured rows
keep the current they were measured with, the planned rows take the one chosen, a
message says how many measured rows were left, and the dialog shows every pair's
current with two decimals."""
import os
import tempfile
import unittest

import realprog

# The main window at 1024 x 700 (window-relative): the File menu, the Протокол tab,
# the save button. In the Опции menu (menu-relative) its Установить ток item. In the
# dialog: the current column's cells (x range, the first row's middle, the row
# step), the pair 0-1's row and the Ok button.
FILE_MENU, PROTOCOL_TAB = (20, 8), (186, 71)
SET_CURRENT_ITEM = (76, 318)
CELLS_X, FIRST_ROW_Y, ROW_STEP, PAIR_ROW = (92, 226), 43, 30, 7
OK_BUTTON = (368, 338)
# The RUD current list (mA): 1.5 is item 2, 10 is item 5.
AT_1_5, AT_10 = 2, 5


def project():
    """The harness's survey with every row planned at 1.5 mA but the first two of the
    pair 0-1, which are measured at 1.5 mA (a voltage and the current read)."""
    out = []
    for line in realprog.survey().decode("cp1251").splitlines():
        w = line.split()
        if len(w) > 69 and w[0] == "*":
            w[5] = str(AT_1_5)
            for c in [9, 10, 23, 25] + list(range(39, 70)):
                w[c] = "*"
            if (w[1], w[2]) == ("0", "1") and w[3] in ("2", "3"):
                w[9], w[39] = "100", "1.5"
            line = " ".join(w) + " "
        out.append(line)
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


def rows(path):
    with open(path, "rb") as f:
        return [line.split() for line in f.read().decode("cp1251").splitlines()
                if line.startswith("*") and len(line.split()) > 69]


def ink_width(img, y):
    """The width of the dark text in the current cell of the row whose middle is y."""
    xs = [x for x in range(*CELLS_X) for dy in range(-6, 7) if max(img.pixel(x, y + dy)) < 110]
    return max(xs) - min(xs) + 1 if xs else 0


class CurrentEntry(unittest.TestCase):
    def check(self, language, message):
        with realprog.Display((1024, 700)) as d, tempfile.TemporaryDirectory() as tmp:
            path, saved = os.path.join(tmp, "pair.qkp"), os.path.join(tmp, "saved.qkp")
            with open(path, "wb") as f:
                f.write(project())
            with realprog.Program(d, language=language, args=[path]) as p:
                w = p.window(r"pair\.qkp", timeout=60)
                p.wait_idle()
                w.click(*PROTOCOL_TAB)
                p.wait_idle()
                # Опции, two menus left of File (the last is Показать).
                w.click(*FILE_MENU)
                p.wait_idle()
                w.key("Left", "Left")
                p.wait_idle()
                menu = realprog.wait_until(
                    lambda: next((v for v in p.windows() if v.id != w.id and v.height > 300), None), 10,
                    "the Опции menu")
                menu.click(*SET_CURRENT_ITEM)
                dialog = p.window(r"^(Ввод тока|Current entry)$")
                p.wait_idle()
                shown = dialog.screenshot()
                widths = [ink_width(shown, FIRST_ROW_Y + ROW_STEP * r) for r in range(10)]
                # Every pair at 1.5 mA, measured or planned: "1.50" each.
                self.assertGreater(min(widths), 10, "the currents shown: %r" % widths)
                self.assertLessEqual(max(widths) - min(widths), 1, "one text for one current: %r" % widths)
                cell = (CELLS_X[0] + 20, FIRST_ROW_Y + ROW_STEP * PAIR_ROW)
                dialog.double_click(*cell)
                p.wait_idle()
                dialog.key("alt+Down")
                p.wait_idle()
                dialog.key(*(["Down"] * (AT_10 - AT_1_5) + ["Return"]))
                p.wait_idle()
                # The selection elsewhere, so that the cell's text is dark again.
                dialog.click(20, FIRST_ROW_Y)
                p.wait_idle()
                chosen = ink_width(dialog.screenshot(), cell[1])
                # "10.00" is one digit wider than "1.50".
                self.assertTrue(5 <= chosen - widths[PAIR_ROW] <= 10,
                                "10 mA shown with two decimals: %d against %d" % (chosen, widths[PAIR_ROW]))
                dialog.click(*OK_BUTTON)
                box = p.window(r"^TarvProtocol$")
                box.wait_active()
                box.key("ctrl+c")
                realprog.wait_until(lambda: message in realprog.clipboard_text(d), 10,
                                    lambda: "the message; copied: %r" % realprog.clipboard_text(d))
                box.key("Return")
                p.wait_gone(r"^(Ввод тока|Current entry)$")
                p.wait_idle()
                p.save_through_dialog(saved)
            table = rows(saved)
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
