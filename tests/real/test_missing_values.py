"""Values a row lacks stay lacking, as a user meets them.

A row without a measured current: RUD data (the "RUD MN" mode, an empty protocol)
whose record `1 1 3 30.00 0.0 Method 3 4.88 3 4 5 6` gives 0.0 mA, the switch's mark
of a current it does not know, and whose record 4 gives none ("*"). The import says
which rows got no U/I and names no "* mA" as a current; the row shows no U/I and no
apparent resistivity in the grid, and the status line shows what was measured (U 30
mV, the current absent). So it stays when the survey is saved as a project and opened
again, after a tab switch ("Коса" and back), after "Добавить в проект" of that
project, and in the Tarv file written then: no resistance of 30 mV over the list's
first current (0.5 mA: 60, K -94.25 by hand giving 5654.9) anywhere.

An undefined K: the harness's pole-pole file (tests/data/files/survey_pole_pole.dat)
with its remote electrodes placed where electrodes of the line stand (C2 at x = 12,
P2 at x = 24). Each of the 14 rows two of whose electrodes stand at one place shows K
undefined and no apparent resistivity (before: 3 of them K of 1e20 and 11 the file's
apparent resistivity beside an undefined K); a project round trip gives the same K
column. The Res2dInv save asks before it leaves them out, counting them as the Tarv
file does ("14 rows are left out ... The file would hold 36 of the 50 rows"); "Нет"
writes nothing. The same file with C2 at "nan,0,0" is refused with its line, not read
as x = 0. One program start for each part and language."""
import os
import re
import unittest

import realprog
from test_edit_endings import Steps, row_status
from test_import_changes import open_rud_data, project_rows

PROTOCOL, CABLE = ("Протокол", "Protocol"), ("Коса", "Cable set")
CURRENT, RHO, K = ("Ток, mА", "I, mA"), ("ρκ", "ρa"), ("K",)
OK = ("OK", "ОК", "Ok")
NO = ("Нет", "No")
# The save dialog's Tarv file (one below the project) and Res2dInv file (four); the
# open dialog's data filter ("Tarv,Res2dInv,...") four below the one a fresh start shows.
TARV_STEPS, TARV_TYPE = 1, "^(Файл программы Tarv|Tarv file)$"
RES2DINV_STEPS, RES2DINV_TYPE = 4, "Res2dInv$"
DATA_STEPS, DATA_TYPE = 4, "^Tarv,Res2dInv,"
START_QUESTION = "^(Введите координату начала профиля|Select start of line coordinate)$"
# Columns of a project's measurement row.
U, RHO_COLUMN, UI = 9, 10, 23
ABSENT = ("", "*")

RUD_DATA = ("ERA-VER-2.10 rud\r\n\r\n10.12.2026 14:05:33\r\n"
            "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N\r\n \r\n"
            "1 1 1 123.40 20.0 Method 3 4.88 1 2 3 4\r\n"
            "1 1 2 56.70 20.0 Method 3 4.88 2 3 4 5\r\n"
            "1 1 3 30.00 0.0 Method 3 4.88 3 4 5 6\r\n"
            "1 1 4 12.30 * Method 3 4.88 4 5 6 7\r\n").encode("ascii")

TEXTS = {
    "ru": {
        "currents": "Для 2 измерений (строка протокола %d и др.) файл не даёт тока («*» или 0 мА — так коммутатор "
                    "отмечает неизвестный ток): U/I и кажущееся сопротивление не вычислены, напряжение сохранено.",
        "status": "U= 30 мВ I= * мА W= 1",
        "shift": "Ведите горизонтальное смещение сета данных",
        "left out": "Файл программы Res2dInv: 14 строк не записываются: при положениях их электродов в файле K "
                    "бесконечен или не определён, и инверсия не может их использовать; первая - строка протокола "
                    "10. В файл вошло бы 36 из 50 строк. Записать файл? (Нет: файл не записывается)",
        "nan": "Не удалось прочитать файл nan.dat: строка 6: место электрода - не конечное число, электрод там "
               "стоять не может: \"nan\"",
    },
    "en": {
        "currents": "For 2 measurements (protocol row %d and others) the file gives no current (\"*\" or 0 mA, the "
                    "switch's mark of a current it does not know): they have no U/I and no apparent resistivity; "
                    "the voltage is kept.",
        "status": "U= 30 mV I= * mA W= 1",
        "shift": "Select horizontal shift of data set",
        "left out": "The Res2dInv file: 14 rows are left out: at the places of their electrodes in the file K is "
                    "infinite or undefined, and no inversion can use them; the first is protocol row 10. The file "
                    "would hold 36 of the 50 rows. Write the file? (No: nothing is written)",
        "nan": "Cannot read file nan.dat: line 6: an electrode's place is not a finite number, no electrode can "
               "stand there: \"nan\"",
    },
}


def protocol_rows(reader, columns):
    """The protocol grid's data rows: for each, the texts of A B M N and `columns`."""
    grid = reader.grid(CURRENT)
    wanted = [grid.column(n) for n in ("A", "B", "M", "N")] + [grid.column(c) for c in columns]
    rows = grid.table_texts(range(1, grid.rows), wanted)  # row 0 holds the headers
    return grid, [[t.strip() for t in r] for r in rows]


class RowWithoutACurrent(Steps, unittest.TestCase):
    """RUD data of a 0.0 mA record and one without a current, imported, saved, opened,
    the tabs switched, added to the project and written as a Tarv file."""

    def the_row(self, what):
        """The grid row of the 0.0 mA record (A B M N 3 4 5 6): no U/I shown, no
        apparent resistivity; clicked, the status line shows U 30 mV and no current."""
        grid, rows = protocol_rows(self.reader, (RHO, CURRENT))
        found = [k for k, r in enumerate(rows) if r[:4] == ["3", "4", "5", "6"]]
        self.assertTrue(found, "%s: no row 3 4 5 6 among %r" % (what, rows))
        with self.subTest(what=what, shown="grid"):
            for k in found:
                self.assertIn(rows[k][4], ABSENT, "%s: the apparent resistivity of row %d" % (what, k + 1))
                self.assertIn(rows[k][5], ABSENT, "%s: the current of row %d" % (what, k + 1))
        with self.subTest(what=what, shown="status line"):
            self.click(grid, found[0] + 1, grid.column("A"))
            realprog.wait_until(lambda: row_status(self.p) is not None, 5, "the row's status line")
            self.assertEqual(row_status(self.p), self.t["status"], what)
        return found

    def run_in(self, language, size):
        self.t = t = TEXTS[language]
        empty = realprog.electrodes_project(24, rows=[], mode=0)
        with realprog.Display(size, accessible=True) as d, \
                realprog.program_on(d, "empty.qkp", empty, language=language) as (p, w), \
                realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            data = os.path.join(p.work, "data.txt")
            with open(data, "wb") as f:
                f.write(RUD_DATA)

            chooser = open_rud_data(p, w, data)
            p.click_control(chooser, ("Ok",), "push button", idle=False)
            p.wait_gone(re.escape(chooser.title))
            realprog.wait_until(lambda: p.boxes() or p.main_window().title.endswith("data.txt"), 20,
                                "a box or the caption")
            p.wait_idle()
            said = p.said() if p.boxes() else []
            p.opened(data)
            realprog.choose(p, w, PROTOCOL, "page tab")
            rows = self.the_row("imported")
            with self.subTest(what="the currents message"):
                self.assertEqual(said, [t["currents"] % (rows[0] + 1)])

            project = os.path.join(p.work, "line.qkp")
            realprog.save_through_menu(p, w, project)
            realprog.open_through_menu(p, w, project)
            realprog.choose(p, w, PROTOCOL, "page tab")
            self.the_row("saved and opened")
            realprog.choose(p, w, CABLE, "page tab")
            realprog.choose(p, w, PROTOCOL, "page tab")
            self.the_row("the tabs switched")

            realprog.add_to_project(p, w, t["shift"], project)
            self.assertEqual(realprog.measurements_shown(p), 8, "the project added to itself")
            self.assertEqual(len(self.the_row("added to the project")), 2)

            q2d = os.path.join(p.work, "line.q2d")
            p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, q2d, TARV_STEPS, TARV_TYPE)
            start = p.window(START_QUESTION)
            p.click_control(start, OK, "push button", idle=False)
            p.saved(q2d)
            with open(q2d, "rb") as f:
                lines = f.read().decode("cp1251").splitlines()
            res = lines[0].split().index("res")
            values = [float(l.split()[res]) for l in lines[1:] if l.strip()]
            with self.subTest(what="the Tarv file"):
                self.assertEqual(len(values), 8)
                # 123.4 / 20 and 56.7 / 20 of the records with a current; the others none.
                made = [v for v in values if abs(v) != 123456789.0]
                self.assertEqual(sorted(round(abs(v), 6) for v in made), [2.835, 2.835, 6.17, 6.17], values)

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


def pole_pole_on_the_line(c2, p2):
    """The harness's pole-pole file with its remote electrodes at (c2, 0, 0) and (p2, 0, 0)."""
    with open(os.path.join(realprog.DATA, "files", "survey_pole_pole.dat"), "rb") as f:
        text = f.read()
    return text.replace(b"-25.000,0.000,0.0", c2.encode() + b",0,0").replace(b"60.000,0.000,0.0",
                                                                              p2.encode() + b",0,0")


class UndefinedFactor(unittest.TestCase):
    """The pole-pole file with C2 and P2 where electrodes of the line stand, opened,
    saved as a project and opened again, saved as a Res2dInv file; then one whose C2
    is no finite number."""

    def open_file(self, p, w, path, steps=DATA_STEPS):
        p.click_control(w, realprog.FILE_MENU_NAMES)
        p.click_control(w, realprog.OPEN_NAMES, idle=False)
        p.file_dialog(realprog.OPEN_CAPTION, path, steps, DATA_TYPE)
        p.wait_gone(realprog.OPEN_CAPTION)

    def factors(self, reader, what):
        """The K and apparent resistivity column: K undefined exactly where the
        resistivity is absent, 14 rows, and no K of an array larger than 1e6."""
        _, rows = protocol_rows(reader, (K, RHO))
        self.assertEqual(len(rows), 50, what)
        with self.subTest(what=what):
            huge = [(k + 1, r[4]) for k, r in enumerate(rows) if r[4] not in ABSENT and abs(float(r[4])) > 1e6]
            self.assertEqual(huge, [], "%s: K of 1e20 shown" % what)
            undefined = [k + 1 for k, r in enumerate(rows) if r[4] in ABSENT]
            no_rho = [k + 1 for k, r in enumerate(rows) if r[5] in ABSENT]
            self.assertEqual(no_rho, undefined, "%s: rows without an apparent resistivity" % what)
            self.assertEqual(len(undefined), 14, "%s: rows of K undefined" % what)
        return [r[4] for r in rows]

    def run_in(self, language, size):
        t = TEXTS[language]
        with realprog.Display(size, accessible=True) as d, realprog.Program(d, language=language) as p, \
                realprog.GridReader(p) as reader:
            on_line = os.path.join(p.work, "online.dat")
            with open(on_line, "wb") as f:
                f.write(pole_pole_on_the_line("12", "24"))
            nan = os.path.join(p.work, "nan.dat")
            with open(nan, "wb") as f:
                f.write(pole_pole_on_the_line("nan", "24"))
            w = p.main_window()
            w.wait_active()
            p.wait_idle()

            self.open_file(p, w, on_line)
            p.opened(on_line)
            self.assertFalse(p.boxes(), "a box at the open")
            realprog.choose(p, w, PROTOCOL, "page tab")
            opened = self.factors(reader, "opened")

            project = os.path.join(p.work, "online.qkp")
            p.save_through_dialog(project)
            realprog.open_through_menu(p, w, project)
            realprog.choose(p, w, PROTOCOL, "page tab")
            with self.subTest(what="the project opened again"):
                self.assertEqual(self.factors(reader, "the project opened again"), opened)

            target = os.path.join(p.work, "online-out.dat")
            p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, target, RES2DINV_STEPS, RES2DINV_TYPE)
            p.wait_gone(realprog.SAVE_CAPTION)
            realprog.wait_until(lambda: p.boxes() or os.path.exists(target), 20, "a box or the file")
            p.wait_idle()
            with self.subTest(what="the Res2dInv question"):
                self.assertFalse(os.path.exists(target), "written without a question")
                question, box = p.message()
                self.assertEqual(question, t["left out"])
                p.click_control(box, NO, "push button")
                p.wait_idle()
                self.assertFalse(os.path.exists(target), "written after No")

            with self.subTest(what="a place that is no finite number"):
                self.open_file(p, w, nan, 0)
                realprog.wait_until(lambda: p.boxes() or p.main_window().title.endswith("nan.dat"), 20,
                                    "a box or the caption")
                p.wait_idle()
                w.refresh()
                self.assertFalse(w.title.endswith("nan.dat"), "the file opened: %r" % w.title)
                self.assertEqual(p.said(), [t["nan"]])

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
