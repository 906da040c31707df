"""A 2-D IP file (.ip2) whose rows the reader cannot take, opened as a user opens it.

A survey's .ip2 file (6 rows) opened through File -> Open under the data filter
("Tarv,Res2dInv,Omega,Syscal,ABEM"); then the same file with one row cut short (a
field less than its header names), and with a row after its "topo" section: each is
refused with a box that names the line and says why, and once it is closed the
survey open stays, its caption and its count of rows as they were."""
import os
import unittest

import realprog

# The open dialog's data filter: the RUD modes' fifth, four below the project.
DATA_STEPS, DATA_TYPE = 4, "^Tarv,Res2dInv,"
CHANGED = ("Протокол изменён.", "The protocol has changed.")
HEADER = "times 0.2 0.6 \r\nC1  C2  P1  P2  res weight eta_a wm1 wm2 \r\n"
TOPO = "topo^\r\n0 100\r\n35 103.5\r\n"


def rows(cut=None):
    """Dipole-dipole rows on x = 0..35, one to a line; row `cut` (0-based) without its
    last field."""
    lines = []
    for k in range(6):
        a = 5 * k
        fields = [a, a + 5, a + 10, a + 15, -(2 + k / 4), 1, 3 + k, -0.1, -0.06]
        line = " ".join("%g" % v for v in fields)
        if k == cut:
            line = line.rsplit(" ", 1)[0]
        lines.append(line + " \r\n")
    return "".join(lines)


FILES = {
    "line.ip2": HEADER + rows() + TOPO,
    # Line 5: the third row, 8 fields under the header's 9 words.
    "cut.ip2": HEADER + rows(cut=2) + TOPO,
    # Line 12: a row after the three lines of the section.
    "after.ip2": HEADER + rows() + TOPO + "5 10 15 20 -2 1 3 -0.1 -0.06 \r\n",
}

TEXTS = {
    "ru": {
        "cut.ip2": "Не удалось прочитать файл cut.ip2: строка 5: в строке 8 полей - меньше, чем 9 столбцов строки "
                   "заголовка: значения строки нельзя сопоставить столбцам",
        "after.ip2": "Не удалось прочитать файл after.ip2: строка 12: после раздела рельефа, строки которого - точки "
                     "из двух чисел (x и высота), в строке 9 полей: строки измерений стоят до раздела рельефа",
    },
    "en": {
        "cut.ip2": "Cannot read file cut.ip2: line 5: the line holds 8 fields, fewer than the 9 columns of the "
                   "header line: its values cannot be matched to the columns",
        "after.ip2": "Cannot read file after.ip2: line 12: the line holds 9 fields after the topography section, "
                     "whose lines are relief points of two numbers (x and elevation): the measurement rows stand "
                     "before that section",
    },
}


class WrongRowSteps:
    language = None
    size = None

    def test_a_row_the_reader_cannot_take_is_refused_naming_its_line(self):
        texts = TEXTS[self.language]
        with realprog.Display(self.size, accessible=True) as d, realprog.Program(d, language=self.language) as p:
            paths = {}
            for name, data in FILES.items():
                paths[name] = os.path.join(p.work, name)
                with open(paths[name], "wb") as f:
                    f.write(data.encode("ascii"))
            w = p.main_window()
            w.wait_active()
            p.wait_idle()

            p.click_control(w, realprog.FILE_MENU_NAMES)
            p.click_control(w, realprog.OPEN_NAMES, idle=False)
            p.file_dialog(realprog.OPEN_CAPTION, paths["line.ip2"], DATA_STEPS, DATA_TYPE)
            p.opened(paths["line.ip2"])
            p.wait_idle()
            self.assertFalse(p.boxes(), "a box at the open of line.ip2")
            self.assertEqual(realprog.measurements_shown(p), 6, "line.ip2 opened")
            caption = p.main_window().title

            for name in ("cut.ip2", "after.ip2"):
                with self.subTest(name):
                    p.click_control(w, realprog.FILE_MENU_NAMES)
                    p.click_control(w, realprog.OPEN_NAMES, idle=False)
                    p.file_dialog(realprog.OPEN_CAPTION, paths[name])
                    p.wait_gone(realprog.OPEN_CAPTION)
                    opened = lambda: p.main_window().title.endswith(name)
                    realprog.wait_until(lambda: p.boxes() or opened(), 20, "a box or the caption")
                    p.wait_idle()
                    if p.boxes() and p.message()[0].startswith(CHANGED):
                        p.answer(realprog.QUESTION_NO)
                        realprog.wait_until(lambda: p.boxes() or opened(), 20, "a box or the caption")
                        p.wait_idle()
                    self.assertFalse(opened(), "%s opened without a word (%d rows shown)"
                                     % (name, realprog.measurements_shown(p)))
                    self.assertEqual(p.said(), [texts[name]])
                    p.wait_idle()
                    self.assertEqual(p.main_window().title, caption, "the caption of the survey open")
                    self.assertEqual(realprog.measurements_shown(p), 6, "the rows of the survey open")


class WrongRowsRussian(WrongRowSteps, unittest.TestCase):
    language, size = "ru", (1024, 700)


class WrongRowsEnglish(WrongRowSteps, unittest.TestCase):
    language, size = "en", (1600, 1000)


if __name__ == "__main__":
    unittest.main()
