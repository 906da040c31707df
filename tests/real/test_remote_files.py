"""Remote electrodes a file places keep their places through the files written from
the survey. A Res2dInv pole-pole file that places C2 and P2 (tests/data/files/
survey_pole_pole.dat: on the line's axis, at x -25 and 60), opened through File ->
Open and saved as a Res2dInv file and as a Tarv file without a question, opens again
from each with every row a pole-pole row (array code 9) placed where the first open
placed it (the midpoint of C1 and P1, half their distance deep), its K that of the four
electrodes where the file places them and its U/I the file's apparent resistivity over
it, as the project saved then holds them. A survey whose rows a Res2dInv file cannot
keep as pole rows (pole-pole rows with such remote electrodes beside four-electrode
rows) is written as one only after a question that says the remote electrodes would
read back as electrodes of the line; "Нет" writes nothing. The same pole-pole file
whose apparent resistivities were computed with the remote electrodes at infinity
("Approximate Geometric factor used") opens with a note that says how its numbers
were taken: U/I is each over 2 pi a (10.13 of its first point gives 1.6122), and the
apparent resistivity shown is U/I times K of the remote electrodes where the file
places them (10.5892 there), as the project saved then holds them."""
import math
import os
import unittest

import realprog

FIXTURE = os.path.join(realprog.DATA, "files", "survey_pole_pole.dat")
C2, P2 = -25.0, 60.0
# The open dialog's data filter ("Tarv,Res2dInv,Omega,Syscal,ABEM"): the RUD modes'
# fifth; the save dialog's Tarv file (one below the project) and Res2dInv file (four).
DATA_STEPS, DATA_TYPE = 4, "^Tarv,Res2dInv,"
TARV_STEPS, TARV_TYPE = 1, "^(Файл программы Tarv|Tarv file)$"
RES2DINV_STEPS, RES2DINV_TYPE = 4, "Res2dInv$"
START_QUESTION = "^(Введите координату начала профиля|Select start of line coordinate)$"
POLE_POLE = 9  # B at or before N: the placed C1 left of P1

TEXTS = {
    "ru": {
        "question": "Файл программы Res2dInv: в нём нельзя отметить удалённые электроды, которые стоят вне "
                    "линии (x = -25, 60); они есть у 4 из 8 записываемых строк, первая - строка протокола %d. "
                    "Из файла эти электроды прочитались бы как электроды линии, а строки - как другие "
                    "установки, в другом месте псевдоразреза. Записать файл? (Нет: файл не записывается)",
        "approximate": "Файл approx.dat: строка 9: кажущиеся сопротивления файла вычислены для удалённых "
                       "электродов в бесконечности (Approximate Geometric factor used): U/I взято как каждое "
                       "из них, делённое на коэффициент такой установки (из 10.13 первой точки данных "
                       "получено U/I = 1.6122), а показываемое ρк - это U/I, умноженное на K с удалёнными "
                       "электродами там, где их помещает файл, а не ρк файла",
        "no": "Нет",
    },
    "en": {
        "question": "The Res2dInv file: it cannot mark the remote electrodes that stand off the line "
                    "(x = -25, 60); 4 of the 8 rows to be written have them, the first is protocol row %d. "
                    "From the file these electrodes would read back as electrodes of the line, and the rows as "
                    "other arrays, placed elsewhere in the pseudosection. Write the file? (No: nothing is "
                    "written)",
        "approximate": "File approx.dat: line 9: the file's apparent resistivities were computed with the "
                       "remote electrodes at infinity (Approximate Geometric factor used): U/I is taken as "
                       "each of them over the factor of that array (10.13 of the first data point gives U/I "
                       "1.6122), and the apparent resistivity shown is U/I times K of the remote electrodes "
                       "where the file places them, not the file's",
        "no": "No",
    },
}


def fixture():
    """The pole-pole file's text and its points [(C1, P1, apparent resistivity)]."""
    with open(FIXTURE, "rb") as f:
        text = f.read()
    lines = text.decode("ascii").splitlines()
    count = int(lines[9])
    points = []
    for line in lines[12:12 + count]:
        x, a, rho = (float(v) for v in line.split())
        points.append((x - a / 2, x + a / 2, rho))
    return text, points


def stated_factor(c1, p1):
    """K of C1 and P1 with C2 and P2 where the file places them, by hand:
    2 pi / (1/C1P1 - 1/C1P2 - 1/C2P1 + 1/C2P2)."""
    return 2 * math.pi / (1 / abs(p1 - c1) - 1 / abs(P2 - c1) - 1 / abs(p1 - C2) + 1 / abs(P2 - C2))


def mixed_q2d():
    """A Tarv file of pole-pole rows with C2 and P2 marked remote beside Wenner rows."""
    lines = ["c1 c2 p1 p2 c1z c2z p1z p2z  res  weight c1remote c2remote p1remote p2remote"]
    for c1, p1, ui in ((0, 1, 1.5), (2, 3, 1.6), (4, 6, 1.7), (6, 9, 1.8)):
        lines.append("%g %g %g %g 0 0 0 0 %g 1 0 1 0 1" % (c1, C2, p1, P2, ui))
    for a in range(4):
        lines.append("%d %d %d %d 0 0 0 0 %g 1 0 0 0 0" % (a, a + 3, a + 1, a + 2, 0.5 + a / 10))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def rows_of(path):
    """The measurement rows of a project file, as its words (word k is column k)."""
    with open(path, "rb") as f:
        return [line.split() for line in f.read().decode("cp1251").splitlines() if line.startswith("* ")]


class RemoteElectrodesThroughFiles(unittest.TestCase):
    def open_file(self, p, w, path, steps=0):
        """File -> Open under the data filter (`steps` below the type shown), `path`."""
        p.click_control(w, realprog.FILE_MENU_NAMES)
        p.click_control(w, realprog.OPEN_NAMES, idle=False)
        p.file_dialog(realprog.OPEN_CAPTION, path, steps, DATA_TYPE)
        p.wait_gone(realprog.OPEN_CAPTION)

    def no_question(self, p, target):
        """Waits for `target` to be written; fails naming the box shown instead."""
        realprog.wait_until(lambda: p.boxes() or os.path.exists(target), 20, "a box or the file")
        p.wait_idle()
        if p.boxes():
            text = p.message()[0]
            self.fail("%s: a box instead of the file: %r" % (os.path.basename(target), text))
        p.saved(target)

    def check_pole_pole(self, rows, points, what):
        """Each point's row in the project: a pole-pole row placed at the midpoint of C1
        and P1, half their distance deep, K of its four electrodes, U/I rho / K."""
        self.assertEqual(len(rows), len(points), what)
        for c1, p1, rho in points:
            with self.subTest(what=what, c1=c1, p1=p1):
                row = next((r for r in rows if abs(float(r[10]) - rho) < 1e-6), None)
                self.assertIsNotNone(row, "no row of apparent resistivity %g" % rho)
                k = stated_factor(c1, p1)
                self.assertEqual(row[21], str(POLE_POLE), "array code")
                self.assertAlmostEqual(float(row[14]), (c1 + p1) / 2, delta=1e-9, msg="x in the section")
                self.assertAlmostEqual(float(row[17]), (p1 - c1) / 2, delta=1e-9, msg="depth in the section")
                self.assertAlmostEqual(abs(float(row[6])), k, delta=1e-4, msg="K")
                self.assertAlmostEqual(float(row[23]), rho / k, delta=6e-5, msg="U/I")

    def run_in(self, language, size):
        texts = TEXTS[language]
        text, points = fixture()
        with realprog.Display(size, accessible=True) as d, realprog.Program(d, language=language) as p:
            pp = os.path.join(p.work, "pp.dat")
            approx = os.path.join(p.work, "approx.dat")
            mixed = os.path.join(p.work, "mixed.q2d")
            for path, data in ((pp, text), (approx, text.replace(b"Exact", b"Approximate")), (mixed, mixed_q2d())):
                with open(path, "wb") as f:
                    f.write(data)
            w = p.main_window()
            w.wait_active()
            p.wait_idle()

            self.open_file(p, w, pp, DATA_STEPS)
            p.opened(pp)
            self.assertFalse(p.boxes(), "a box at the open")
            self.assertEqual(realprog.measurements_shown(p), len(points), "the file opened")

            # The survey saved as a Res2dInv file and as a Tarv file, no question asked.
            dat = os.path.join(p.work, "pp-out.dat")
            p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, dat, RES2DINV_STEPS, RES2DINV_TYPE)
            p.wait_gone(realprog.SAVE_CAPTION)
            self.no_question(p, dat)
            q2d = os.path.join(p.work, "pp-out.q2d")
            p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, q2d, TARV_STEPS, TARV_TYPE)
            start = p.window(START_QUESTION)
            p.click_control(start, ("OK",), "push button", idle=False)
            self.no_question(p, q2d)

            # Each opens again with the rows the survey had.
            for name, path in (("Res2dInv", dat), ("Tarv", q2d)):
                with self.subTest(file=name):
                    self.open_file(p, w, path)
                    p.opened(path)
                    self.assertFalse(p.boxes(), "a box at the open")
                    self.assertEqual(realprog.measurements_shown(p), len(points))
                    project = os.path.join(p.work, "from-%s.qkp" % name)
                    p.save_through_dialog(project)
                    self.check_pole_pole(rows_of(project), points, "%s file opened again" % name)

            # Rows a Res2dInv file cannot keep as pole rows: the question, and "Нет".
            with self.subTest("a survey of pole-pole and four-electrode rows"):
                self.open_file(p, w, mixed)
                p.opened(mixed)
                self.assertFalse(p.boxes(), "a box at the open")
                project = os.path.join(p.work, "mixed.qkp")
                p.save_through_dialog(project)
                rows = rows_of(project)
                codes = [r[21] for r in rows]
                self.assertEqual(codes.count(str(POLE_POLE)), 4, "pole-pole rows of the Tarv file: %r" % codes)
                first_pole = next(i for i, r in enumerate(rows) if r[21] == str(POLE_POLE)) + 1
                target = os.path.join(p.work, "mixed-out.dat")
                p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, target, RES2DINV_STEPS,
                                      RES2DINV_TYPE)
                p.wait_gone(realprog.SAVE_CAPTION)
                realprog.wait_until(lambda: p.boxes() or os.path.exists(target), 20, "a box or the file")
                p.wait_idle()
                self.assertFalse(os.path.exists(target), "written without a question")
                question, box = p.message()
                self.assertEqual(question, texts["question"] % first_pole)
                p.click_control(box, (texts["no"],), "push button")
                p.wait_idle()
                self.assertFalse(os.path.exists(target), "written after No")

            # Apparent resistivities of remote electrodes at infinity: the open says
            # how they were taken, and the project holds what the grid shows.
            with self.subTest("Approximate Geometric factor used"):
                self.open_file(p, w, approx)
                realprog.wait_until(lambda: p.boxes() or p.main_window().title.endswith("approx.dat"), 20,
                                    "a box or the caption")
                p.wait_idle()
                notes = p.said() if p.boxes() else []
                p.opened(approx)
                self.assertEqual(notes, [texts["approximate"]])
                project = os.path.join(p.work, "approx.qkp")
                p.save_through_dialog(project)
                rows = rows_of(project)
                c1, p1, rho = points[0]
                row = next(r for r in rows if abs(float(r[14]) - (c1 + p1) / 2) < 1e-9 and
                           abs(float(r[17]) - (p1 - c1) / 2) < 1e-9)
                self.assertAlmostEqual(float(row[23]), rho / (2 * math.pi * (p1 - c1)), delta=6e-5, msg="U/I")
                self.assertEqual(row[10], "10.5892")

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
