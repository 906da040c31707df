"""Rows saved as a Tarv file that is there already, as a user saves them.

A survey with chargeabilities and relief (13 rows) is saved as b.q2d, then a second
one (7 rows, half on the first one's electrodes, its own relief) saved as b.q2d too:
"Файл существует ! Добавить данные или заменить файл?", Yes. File -> Open of b.q2d
shows both surveys' rows (20 in the status line), every row with its chargeability,
and the first survey's electrodes with its own relief, as the project saved then
holds them.

A Tarv file whose rows were added under another header (a row with a chargeability
under the remote electrodes' marks, one field more than the header names) is refused
at File -> Open, naming the line; the survey open stays (its caption and its count
of rows).

The pole-pole file whose remote electrodes stand off the line (tests/data/files/
survey_pole_pole.dat) saved as a.q2d (its header marks them), then the first survey
with chargeabilities saved as a.q2d: a.q2d has no column for them, so the question
says so and offers to replace the file; "Нет" leaves a.q2d byte for byte."""
import os
import unittest

import realprog

POLE_POLE = os.path.join(realprog.DATA, "files", "survey_pole_pole.dat")
# The open dialog's data filter ("Tarv,Res2dInv,Omega,Syscal,ABEM"): the RUD modes'
# fifth; the save dialog's Tarv file, one below the project.
DATA_STEPS, DATA_TYPE = 4, "^Tarv,Res2dInv,"
TARV_STEPS, TARV_TYPE = 1, "^(Файл программы Tarv|Tarv file)$"
START_QUESTION = "^(Введите координату начала профиля|Select start of line coordinate)$"
CHANGED = ("Протокол изменён.", "The protocol has changed.")
ETA = 25  # a project row's column of the chargeability

TEXTS = {
    "ru": {
        "exists": "Файл существует ! Добавить данные или заменить файл?",
        "refused": "Уже есть файл a.q2d, но записываемые строки нельзя добавить к нему в его же столбцах: у "
                   "записываемых строк есть поляризуемость (ηк), а столбца для неё (eta_a) в нём нет. Заменить "
                   "файл? (Нет: файл не записывается)",
        "unread": "Не удалось прочитать файл old.q2d: строка 3: в строке 15 полей - больше, чем 14 слов в строке "
                  "заголовка: значения строки нельзя сопоставить столбцам",
    },
    "en": {
        "exists": "File exist! Add data to file of replace?",
        "refused": "The file a.q2d is there already, but the rows to be written cannot be added to it in its own "
                   "columns: the rows to be written have chargeabilities (eta), and it has no column for them "
                   "(eta_a). Replace the file? (No: nothing is written)",
        "unread": "Cannot read file old.q2d: line 3: the line holds 15 fields, more than the 14 words of the header "
                  "line: its values cannot be matched to the columns",
    },
}


# Rows added under another file's header, as the program added them before it read
# the header: a chargeability where the marks begin.
OLD_APPEND = (b"c1 c2 p1 p2 c1z c2z p1z p2z  res  weight c1remote c2remote p1remote p2remote\r\n"
              b"0 -25 1 60 0 0 0 0 1.5 1 0 1 0 1\r\n"
              b"0 5 10 15 0 0 0 0 2.5 1 3.25 0 0 0 0\r\n")


def survey(first):
    """A dipole-dipole survey with chargeabilities as a column text: the first on the
    electrodes x = 0..9 (relief 100 + x / 2), the second on x = 5..14 (relief
    80 - x); (text, [chargeabilities])."""
    rows, etas = [], []
    spans = ((0, 10, (1, 2)),) if first else ((5, 15, (1,)),)
    for start, end, separations in spans:
        for n in separations:
            for k in range(start, end - n - 2):
                eta = (1.5 + 0.125 * len(etas)) if first else (6 + 0.25 * len(etas))
                rows.append("%d %d %d %d %g %g" % (k, k + 1, k + 1 + n, k + 2 + n, 0.5 + 0.0625 * len(etas), eta))
                etas.append(eta)
    relief = "topo\n0 100\n9 104.5\n" if first else "topo\n5 75\n14 66\n"
    return ("c1 c2 p1 p2 res eta_a\n" + "\n".join(rows) + "\n" + relief).encode("ascii"), etas


def elevation(x):
    """The relief each electrode must keep: the first survey's where its rows have it."""
    return 100 + x / 2 if x <= 9 else 80 - x


def project(path):
    """The electrodes [(x, elevation)] and measurement rows (lists of words) of a
    project file."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1251").splitlines()
    # The count of electrodes stands after the header line (and the IP windows' line
    # "tconf ..." before it, where the survey has windows).
    at = 2 if lines[0].startswith("tconf") else 1
    count = int(lines[at])
    electrodes = [(float(w[0]), float(w[7])) for w in (line.split() for line in lines[at + 1:at + 1 + count])]
    rows = [w for w in (line.split() for line in lines) if len(w) > 69 and w[0] == "*"]
    return electrodes, rows


class AppendsToATarvFile(unittest.TestCase):
    def open_file(self, p, w, path, steps=0):
        """File -> Open under the data filter (`steps` below the type shown), `path`;
        a question whether to keep the changes of the survey open first is answered
        No. The main window once its caption names the file."""
        p.click_control(w, realprog.FILE_MENU_NAMES)
        p.click_control(w, realprog.OPEN_NAMES, idle=False)
        p.file_dialog(realprog.OPEN_CAPTION, path, steps, DATA_TYPE if steps else None)
        p.wait_gone(realprog.OPEN_CAPTION)
        name = os.path.basename(path)
        realprog.wait_until(lambda: p.boxes() or p.main_window().title.endswith(name), 20, "a box or the caption")
        p.wait_idle()
        if p.boxes():
            text, _ = p.message()
            self.assertTrue(text.startswith(CHANGED), "the open asked %r" % text)
            p.answer(realprog.QUESTION_NO)
        p.opened(path)
        self.assertFalse(p.boxes(), "a box at the open")

    def save_tarv(self, p, path):
        """The save button, the Tarv file type, `path`, Enter; the start of line
        coordinate's box answered OK."""
        p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, path, TARV_STEPS, TARV_TYPE)
        start = p.window(START_QUESTION)
        p.click_control(start, ("OK",), "push button", idle=False)

    def written_anew(self, p, path):
        """Waits for `path` to be written; fails naming the box shown instead."""
        realprog.wait_until(lambda: p.boxes() or os.path.exists(path), 20, "a box or the file")
        p.wait_idle()
        if p.boxes():
            self.fail("%s: a box instead of the file: %r" % (os.path.basename(path), p.message()[0]))
        p.saved(path)

    def run_in(self, language, size):
        texts = TEXTS[language]
        (first, first_etas), (second, second_etas) = survey(True), survey(False)
        with realprog.Display(size, accessible=True) as d, realprog.Program(d, language=language) as p:
            paths = {}
            for name, data in (("first.q2d", first), ("second.q2d", second)):
                paths[name] = os.path.join(p.work, name)
                with open(paths[name], "wb") as f:
                    f.write(data)
            w = p.main_window()
            w.wait_active()
            p.wait_idle()

            with self.subTest("a survey added to a Tarv file of the same columns"):
                b = os.path.join(p.work, "b.q2d")
                self.open_file(p, w, paths["first.q2d"], DATA_STEPS)
                self.assertEqual(realprog.measurements_shown(p), len(first_etas), "the first survey opened")
                self.save_tarv(p, b)
                self.written_anew(p, b)
                self.open_file(p, w, paths["second.q2d"])
                self.assertEqual(realprog.measurements_shown(p), len(second_etas), "the second survey opened")
                size_before = os.path.getsize(b)
                self.save_tarv(p, b)
                question, _ = p.message()
                self.assertEqual(question, texts["exists"])
                p.answer(realprog.QUESTION_YES)
                realprog.wait_until(lambda: os.path.getsize(b) > size_before, 20, "the rows added to b.q2d")
                p.wait_idle()
                self.assertFalse(p.boxes(), "a box after the rows were added")

                self.open_file(p, w, b)
                self.assertEqual(realprog.measurements_shown(p), len(first_etas) + len(second_etas),
                                 "the rows of both surveys")
                saved = os.path.join(p.work, "b.qkp")
                p.save_through_dialog(saved)
                electrodes, rows = project(saved)
                self.assertEqual(sorted(float(r[ETA]) for r in rows), sorted(first_etas + second_etas),
                                 "every row's chargeability")
                self.assertEqual([x for x, _ in electrodes], [float(x) for x in range(15)])
                for x, z in electrodes:
                    self.assertAlmostEqual(z, elevation(x), delta=1e-4, msg="the elevation at x %g" % x)

            with self.subTest("a Tarv file whose rows do not match its header"):
                old = os.path.join(p.work, "old.q2d")
                with open(old, "wb") as f:
                    f.write(OLD_APPEND)
                shown = realprog.measurements_shown(p)
                caption = p.main_window().title
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, realprog.OPEN_NAMES, idle=False)
                p.file_dialog(realprog.OPEN_CAPTION, old)
                p.wait_gone(realprog.OPEN_CAPTION)
                opened = lambda: p.main_window().title.endswith("old.q2d")
                realprog.wait_until(lambda: p.boxes() or opened(), 20, "a box or the caption")
                p.wait_idle()
                if p.boxes() and p.message()[0].startswith(CHANGED):
                    p.answer(realprog.QUESTION_NO)
                    realprog.wait_until(lambda: p.boxes() or opened(), 20, "a box or the caption")
                    p.wait_idle()
                self.assertFalse(opened(), "old.q2d opened without a word")
                self.assertEqual(p.said(), [texts["unread"]])
                self.assertEqual(p.main_window().title, caption)
                self.assertEqual(realprog.measurements_shown(p), shown)

            with self.subTest("a survey the Tarv file's columns cannot take"):
                a = os.path.join(p.work, "a.q2d")
                self.open_file(p, w, POLE_POLE)
                self.save_tarv(p, a)
                self.written_anew(p, a)
                with open(a, "rb") as f:
                    kept = f.read()
                self.assertTrue(kept.split(b"\r\n", 1)[0].endswith(b"c1remote c2remote p1remote p2remote"),
                                kept[:200])
                self.open_file(p, w, paths["first.q2d"])
                self.save_tarv(p, a)
                question, _ = p.message()
                self.assertEqual(question, texts["refused"])
                p.answer(realprog.QUESTION_NO)
                p.wait_idle()
                self.assertFalse(p.boxes(), "a box after No")
                with open(a, "rb") as f:
                    self.assertEqual(f.read(), kept, "a.q2d after No")

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
