"""Imports into an open project, as a user meets them.

RUD data whose records hold the currents they were measured with (20 mA), a record of
an absent electrode (255) among them: the measurement-set window ("Сет измерений")
opens with "Задать ток, mА" unticked; its close box imports nothing (the caption
still names the project, nothing is said); its "Ok" gives every row the U/I of its
record's own U and current, as the project saved afterwards holds them (U/I = U mV /
I mA, by hand). The import is a change of the survey: File -> Exit asks whether to
save it, and so does File -> Open; "Отмена" keeps the window and the survey. The
project saved and opened again is left without a question.

What the program tells: a relief file none of whose points lies at an electrode's x
says that no elevation was changed; a Res2dInv file of a survey some of whose rows
have no U/I asks first, counting those rows and naming the first ("Нет" writes
nothing, "Да" a file of the measured rows); RUD switch records that name an electrode
the table's cable lacks stop the download with a box that names the record, the
electrode and the table's electrodes, in place of a line fault."""
import os
import re
import unittest

import realprog

# The open dialog's filters of the RUD modes: the RUD data file is the second; the
# save dialog's Res2dInv file the fifth.
RUD_DATA_STEPS, RUD_DATA_TYPE = 1, r"^VERIZADAZIZ(?! (протокол|protocol))"
RES2DINV_STEPS, RES2DINV_TYPE = 4, "Res2dInv$"
# The settings of a user who chose the first serial port (of the setting page's list).
PORT_1 = {"params": {"common4": "0"}}
CANCEL = ("Отмена", "Cancel")
CHANGED = ("Протокол изменён.", "The protocol has changed.")

# Columns of a project file's measurement row.
CURRENT, U, RHO, UI, CURRENT_READ = 5, 9, 10, 23, 39


def survey_quads():
    """The A B M N of the harness survey's rows as its switch numbers them (255 for an
    absent electrode): its electrodes are numbered as they are indexed."""
    quads = []
    for line in realprog.survey().decode("cp1251").splitlines():
        w = line.split()
        if len(w) > 69 and w[0] == "*":
            quads.append(tuple(255 if int(float(v)) < 0 else int(float(v)) for v in w[1:5]))
    return quads


def rud_data(quads, current="20.0"):
    """An RUD data file as the download writes it: a record of method 3 for each quad,
    U = 100 mV for the first and then other voltages; (text, [U in mV])."""
    voltages = [100.0 + 7.5 * k for k in range(len(quads))]
    lines = ["ERA-VER-2.10 rud", "", "10.12.2026 14:05:33",
             "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N", " "]
    for k, (q, u) in enumerate(zip(quads, voltages)):
        lines.append("1 1 %d %.2f %s Method 3 4.88 %d %d %d %d" % ((k + 1, u, current) + q))
    return ("\r\n".join(lines) + "\r\n").encode("ascii"), voltages


def project_rows(path):
    """The measurement rows of a project file, as lists of words."""
    with open(path, "rb") as f:
        return [w for w in (line.split() for line in f.read().decode("cp1251").splitlines())
                if len(w) > 69 and w[0] == "*"]


def close_by_its_frame(display, window):
    """The window manager's close button, at the right end of the window's title bar."""
    x, y, width, _ = window.frame()
    display.xdotool("mousemove", x + width - 10, y + 10, "click", 1)


def open_rud_data(p, w, path, steps=RUD_DATA_STEPS):
    """File -> Open with the RUD data filter (`steps` below the one the dialog shows),
    `path`; the measurement-set window."""
    p.click_control(w, realprog.FILE_MENU_NAMES)
    p.click_control(w, realprog.OPEN_NAMES, idle=False)
    p.file_dialog(realprog.OPEN_CAPTION, path, steps, RUD_DATA_TYPE)
    chooser = p.window(r"^(Файл измерений|Data file) - %s$" % re.escape(os.path.basename(path)))
    chooser.wait_active()
    p.wait_idle()
    return chooser


def box_texts(p):
    """The texts of the message boxes shown now."""
    return [p.texts(b) for b in p.boxes()]


class RudDataIntoAProject(unittest.TestCase):
    def run_in(self, language, size):
        quads = survey_quads()
        data_text, voltages = rud_data(quads)
        self.assertIn(255, quads[-1], "a record of an absent electrode")
        with realprog.Display(size, accessible=True) as d, \
                realprog.program_on(d, "line.qkp", realprog.survey(), language=language) as (p, w):
            data = os.path.join(p.work, "data.txt")
            with open(data, "wb") as f:
                f.write(data_text)
            project_caption = w.title

            with self.subTest(what="the close box imports nothing"):
                chooser = open_rud_data(p, w, data)
                close_by_its_frame(d, chooser)
                p.wait_gone(re.escape(chooser.title))
                p.wait_idle()
                self.assertEqual(box_texts(p), [], "said after the close box")
                w.refresh()
                self.assertEqual(w.title, project_caption, "the caption after the close box")

            # The dialog shows the filter chosen last.
            chooser = open_rud_data(p, w, data, 0)
            with self.subTest(what="the set current starts unticked"):
                boxes = [c for c in p.controls("check box", window=chooser.title) if c.width > 0]
                self.assertEqual(len(boxes), 1, "the window's one check box shown: %r" % boxes)
                self.assertNotIn("checked", boxes[0].states, "\"Задать ток\" ticked over measured currents")
            p.click_control(chooser, ("Ok",), "push button", idle=False)
            p.wait_gone(re.escape(chooser.title))
            p.opened(data)
            self.assertEqual(box_texts(p), [], "every record took its row")

            # The import changed the survey: the exit and the open ask; Cancel keeps both.
            realprog.exit_through_menu(p, w)
            realprog.wait_until(lambda: p.boxes() or p.proc.poll() is not None, 20, "a question or the end")
            self.assertIsNone(p.proc.poll(), "the program ended without asking whether to save the import")
            text, box = p.message()
            self.assertTrue(text.startswith(CHANGED), text)
            p.click_control(box, CANCEL, "push button", idle=False)
            p.wait_gone(r"^TarvProtocol$")
            p.wait_idle()
            self.assertIsNone(p.proc.poll(), "Cancel keeps the program")

            other = os.path.join(p.work, "other.qkp")
            with open(other, "wb") as f:
                f.write(realprog.survey())
            p.click_control(w, realprog.FILE_MENU_NAMES)
            p.click_control(w, realprog.OPEN_NAMES, idle=False)
            p.file_dialog(realprog.OPEN_CAPTION, other)
            text, box = p.message()
            self.assertTrue(text.startswith(CHANGED), "the open asked %r" % text)
            p.click_control(box, CANCEL, "push button", idle=False)
            p.wait_gone(r"^TarvProtocol$")
            p.wait_idle()
            p.window(r"data\.txt")

            # Each row's U/I from its own record: U mV over the 20 mA measured.
            saved = os.path.join(p.work, "saved.qkp")
            realprog.save_through_menu(p, w, saved)
            rows = project_rows(saved)
            self.assertEqual(len(rows), len(quads))
            by_quad = dict(zip(quads, voltages))
            for k, row in enumerate(rows):
                quad = tuple(255 if int(float(v)) < 0 else int(float(v)) for v in row[1:5])
                with self.subTest(row=k + 1):
                    self.assertAlmostEqual(float(row[U]), by_quad[quad], delta=1e-9)
                    self.assertAlmostEqual(float(row[UI]), by_quad[quad] / 20.0, delta=1e-9 * by_quad[quad])
            first = next(r for r in rows if abs(float(r[U]) - 100.0) < 1e-9)
            self.assertAlmostEqual(float(first[UI]), 5.0, delta=1e-12, msg="100 mV / 20 mA")

            # A project opened as it was saved is no change.
            realprog.open_through_menu(p, w, saved)
            realprog.exit_asks_nothing(p, w)

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


def without_ui(source, rows):
    """The project text `source` whose measurement rows `rows` (0-based) have no U/I
    (nor the apparent resistivity it gives)."""
    def blank(w, i):
        if i not in rows:
            return False
        w[UI] = w[RHO] = "*"

    return realprog.change_rows(source, blank)


class ToldWhatHappened(unittest.TestCase):
    NO_UI = (1, 4, 6)  # 0-based rows
    TEXTS = {
        "ru": {
            "relief": ("Файл relief.txt: ни одна из его точек рельефа (12) не стоит в x электрода (x электродов "
                       "от 0 до 27.5), и высоты не изменены: точка задаёт высоту только электроду с тем же x."),
            "question": ("Файл программы Res2dInv: в него записываются только измеренные строки (с U/I); у 3 из "
                         "31 строки U/I нет; первая - строка протокола 2. Записать файл без этих строк (в него "
                         "вошло бы 28 из 31 строки)? (Нет: файл не записывается)"),
            "download_hint": "ВЫГРУЗИТЬ измерения из прибора",
            "download": ("Ошибка чтения: в записи 2 из 3 электрод N = 20, а в кабеле таблицы его нет (в нём "
                         "электроды от 0 до 11): измерения сняты с другим кабелем. Задайте таблице их кабель "
                         "или загрузите их в пустую таблицу.\n"
                         "Прочитано измерений: 1 из 3; они не сохранены. Измерения остались в коммутаторе: "
                         "загрузите их снова."),
            "relief_item": "Импорт рельефа", "no": "Нет", "yes": "Да",
        },
        "en": {
            "relief": ("File relief.txt: none of its relief points (12) lies at an electrode's x (the electrodes "
                       "lie at x from 0 to 27.5), and no elevation was changed: a point sets the elevation only "
                       "of the electrode at its very x."),
            "question": ("The Res2dInv file: it holds measured rows only (with a U/I); 3 of the 31 rows have none; "
                         "the first is protocol row 2. Write the file without those rows (it would hold 28 of "
                         "the 31 rows)? (No: nothing is written)"),
            "download_hint": "Load data from receiver",
            "download": ("Error read: record 2 of 3 names N = 20, an electrode the table's cable lacks (its "
                         "electrodes are 0 to 11): the measurements were taken with another cable. Give the "
                         "table their cable, or download them into an empty table.\n"
                         "Measurements read: 1 of 3; they were not kept. The switch keeps its records: "
                         "download again."),
            "relief_item": "Import topography", "no": "No", "yes": "Yes",
        },
    }

    def said(self, p, what, timeout=20):
        """The text of the one box shown now, closed with its OK (AssertionError when
        none comes)."""
        realprog.wait_until(lambda: p.boxes(), timeout, "a box that says " + what)
        text, box = p.message()
        p.click_control(box, ("OK",), "push button", idle=False)
        p.wait_gone(r"^TarvProtocol$")
        p.wait_idle()
        return text

    def run_in(self, language, size):
        t = self.TEXTS[language]
        serial = realprog.serial_line_possible()
        options = dict(serial_line=True, settings=PORT_1) if serial else {}
        with realprog.Display(size, accessible=True) as d, \
                realprog.program_on(d, "line.qkp", without_ui(realprog.survey(), self.NO_UI), language=language,
                                    **options) as (p, w):
            with self.subTest(what="relief off the electrodes"):
                relief = os.path.join(p.work, "relief.txt")
                with open(relief, "wb") as f:
                    f.write("".join("%g %g\r\n" % (2.5 * k + 1.25, 120 + k) for k in range(12)).encode("ascii"))
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, (t["relief_item"],), idle=False)
                p.file_dialog(realprog.OPEN_CAPTION, relief)
                p.wait_gone(realprog.OPEN_CAPTION)
                p.wait_idle()
                self.assertEqual(self.said(p, "no elevation was set", 5), t["relief"])

            with self.subTest(what="Res2dInv rows without U/I"):
                target = os.path.join(p.work, "line.dat")
                for answer in (t["no"], t["yes"]):
                    p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, target, RES2DINV_STEPS,
                                          RES2DINV_TYPE)
                    p.wait_gone(realprog.SAVE_CAPTION)
                    realprog.wait_until(lambda: p.boxes() or os.path.exists(target), 20, "a box or the file")
                    p.wait_idle()
                    self.assertFalse(os.path.exists(target), "written without a word")
                    text, box = p.message()
                    self.assertEqual(text, t["question"])
                    p.click_control(box, (answer,), "push button", idle=False)
                    p.wait_gone(r"^TarvProtocol$")
                    p.wait_idle()
                    self.assertEqual(p.boxes(), [])
                    self.assertEqual(os.path.exists(target), answer == t["yes"], "written only on Yes")
                with open(target, "rb") as f:
                    self.assertEqual(f.read().decode("ascii").splitlines()[6], "28", "the rows written")

            if not serial:
                self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
            # Records of a line whose N is electrode 20, past the table's cable of 0..11.
            records = [realprog.rud_record(k + 1, *q) for k, q in enumerate([(0, 1, 2, 3), (1, 2, 3, 20),
                                                                            (2, 3, 4, 5)])]
            switch = realprog.RudSwitch(p.serial_line, records, ident=b"ERA-VER-2 EMU001")
            try:
                download = p.control("push button", description=t["download_hint"])
                w.click(*download.centre(w))
                text = self.said(p, "the download's end", 30)
                self.assertEqual(switch.requests, 1, "the download asked for; the program said %r" % text)
                self.assertEqual(text, t["download"])
                self.assertEqual([f for f in os.listdir(p.folder) if re.match(r"^\d+(_\d+){5}\.txt$", f)], [],
                                 "a data file written")
            finally:
                switch.stop()

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
