"""Small faults of what the program says, each in either language.

The serial link: the RUD switch on the system's serial line, the program started on
no survey with "5a" in its spacing box. A switch that answers the handshake wrongly,
a harmonic number "x" typed for a harmonic switch, and a download whose records the
spacing box cannot place are each told in a box with the error icon, in the
program's own words in the window's language; the download's count of what it read
stays a note. The harmonic box said "'x' is not a valid integer value" in the
Russian window and the spacing "'5a' is not a valid floating point value", each
with the information icon.

The files: a survey whose electrodes two numbers name twice asks before its RUD
protocol is written and names the two electrodes (it read "row 2 (A B M N: 0 1 3 2)
would read back ... as 0 1 3 2"); "Два сета данных" with QF shown says that the
second data set loaded gives no value of it, and which parameters it gives (it said
no second set was loaded); remote electrodes apart in y alone are named by x and y
in the question before a Res2dInv file (it read "x = -25, -25, 60"); a remote
electrode of a pole-dipole file gets a whole number (-42, was -41.857); a file
opened through a link and directly has one entry in the recent files, and a bare
entry an older run kept is taken off the list when its open is refused.

The settings store near its size limit: the colour bar, which it cannot take, is
said of at the first Exit and not at the next (it was said at every Exit).
"""
import os
import re
import shutil
import tempfile
import unittest

import realprog

LANGUAGES = ("ru", "en")
# The settings of a user who chose the first serial port, with a spacing box that
# holds no number.
LINK_SETTINGS = {"params": {"common4": "0", "common37": "5a"}}
DATA_FILE = r"^\d+_\d+_\d+_\d+_\d+_\d+\.txt$"


class SerialLinkBoxes(unittest.TestCase):
    TEXTS = {
        "ru": {"hint": "ВЫГРУЗИТЬ измерения из прибора", "harmonic": r"^Введите номер гармоники 1 - 4:$",
               "handshake": "Не удается установить соединение",
               "refused": "Номер гармоники должен быть целым числом от 1 до 4, а введено «x».",
               "downloaded": "Успешно выгружено 3 измерения",
               "spacing": "Ничего не импортировано из файла %s: номера электродов коммутатора размещаются по шагу "
                          "электродов, а в поле «Расстояние между электродами, м» не число: «5a»."},
        "en": {"hint": "Load data from receiver", "harmonic": r"^Enter the harmonic number 1 - 4:$",
               "handshake": "Cannot establish the connection",
               "refused": "The harmonic number must be a whole number from 1 to 4, and \"x\" was typed.",
               "downloaded": "3 measurements downloaded successfully",
               "spacing": "Nothing was imported from the file %s: the switch's electrode numbers are placed by the "
                          "electrode spacing, and the box \"Spacing, m\" holds no number: \"5a\"."},
    }

    def told(self, p, text, icon, what):
        """The box shown now says `text` with the `icon`; closed with Enter."""
        said, box = p.message(timeout=30)
        with self.subTest(what=what):
            self.assertEqual(said, text)
            self.assertEqual(p.icon(box), icon, "the icon of %r" % said)
        box.key("Return")
        realprog.wait_until(lambda: box.id not in [x.id for x in p.windows()], 10, "the box closed")

    def run_in(self, language):
        if not realprog.serial_line_possible():
            self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
        t = self.TEXTS[language]
        records = [realprog.rud_record(k + 1, 1, 2, 3 + k, 4 + k) for k in range(3)]
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.Program(d, language=language, serial_line=True, settings=LINK_SETTINGS) as p:
            w = p.main_window()
            w.wait_active()
            p.wait_idle()
            download = p.control("push button", description=t["hint"])

            # A switch whose answer to the handshake is another's.
            switch = realprog.RudSwitch(p.serial_line, records, fault="handshake")
            try:
                w.click(*download.centre(w))
                realprog.wait_until(lambda: switch.hellos == 1, 20, "the download's 07h on the line")
                self.told(p, t["handshake"], "error", "a wrong handshake")
            finally:
                switch.stop()

            # A harmonic switch, and "x" typed for the harmonic's number.
            switch = realprog.RudSwitch(p.serial_line, records, ident=b"ERA-VER-M2 rud  ")
            try:
                w.click(*download.centre(w))
                asked = p.window(t["harmonic"], 30)
                asked.wait_active()
                p.wait_idle()
                asked.type("x")
                asked.key("Return")
                self.told(p, t["refused"], "error", "a harmonic number that is none")
                self.assertEqual(switch.requests, 0, "records asked for after the refusal")
            finally:
                switch.stop()

            # Records the spacing box cannot place.
            switch = realprog.RudSwitch(p.serial_line, records)
            try:
                w.click(*download.centre(w))
                self.told(p, t["downloaded"], "note", "the count read")
                self.assertEqual(switch.requests, 1)
                written = [f for f in os.listdir(p.folder) if re.match(DATA_FILE, f)]
                self.assertEqual(len(written), 1, "the download's file among %r" % os.listdir(p.folder))
                sets = p.window(r" - %s$" % re.escape(written[0]), 30)
                p.wait_idle()
                p.click_control(sets, ("Ok", "OK"), "push button", idle=False)
                self.told(p, t["spacing"] % written[0], "error", "a spacing box that holds no number")
                self.assertEqual(realprog.measurements_shown(p), 0, "nothing imported")
            finally:
                switch.stop()

    def test_in_russian(self):
        self.run_in("ru")

    def test_in_english(self):
        self.run_in("en")


# The open dialog's project filter and data filter ("Tarv,Res2dInv,Omega,Syscal,ABEM",
# the RUD modes' fifth); the save dialog's types below the project.
PROJECT_TYPE, DATA_STEPS, DATA_TYPE = "^(Файл проекта|Project file)", 4, "^Tarv,Res2dInv,"
BRELVANE_STEPS, BRELVANE_TYPE = 3, "Brelvane$"
RES2DINV_STEPS, RES2DINV_TYPE = 4, "Res2dInv$"
CHANGED = ("Протокол изменён.", "The protocol has changed.", "Данные изменены.", "The survey has changed.")
RECENT = ("Последние..", "Recent files...")
SHOW, PARAMETER, QF = ("Показать", "Show"), ("Параметр", "Parameter"), ("Параметр QF", "QF parameter")
TWO_SETS, SECOND_SET = ("Два сета данных", "Two data sets"), ("Второй сет", "Second set")


def alike_project():
    """A RUD MN project whose line of six electrodes, 0 to 25 m, is numbered 0 to 5,
    beside three electrodes a survey added at 12.5, 17.5 and 22.5 m with its own
    numbers 1, 2, 3; its two measured rows (0 1 2 3 and 0 1 3 2, the last of them on
    the electrode at 17.5 m) ticked for measuring."""
    lines = realprog.survey().decode("cp1251").splitlines()
    template = next(line for line in lines if line.startswith("* ")).split()
    places = [(5.0 * k, k) for k in range(6)] + [(12.5 + 5.0 * k, k + 1) for k in range(3)]
    out = [lines[0], "0 3 0  n", str(len(places))]
    for x, number in places:
        out.append(" " + "  ".join("%.14E" % v for v in (x, 0, 0, 0, number, 0)) + " 0  " +
                   "  ".join("%.14E" % 0 for _ in range(7)) + " #")
    out += ["1", " " + "  ".join("%.14E" % v for v in (0, 0, 0, 0, 25)), " ".join(str(i) for i in range(len(places)))]
    rows = [(0, 1, 2, 3), (0, 1, 3, 7)]
    out.append(str(len(rows)))
    for r in rows:
        w = list(template)
        w[1:5] = [str(e) for e in r]
        w[18] = "1"  # to be measured
        out.append(" ".join(w))
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


# Two pole-pole rows whose remote electrode C2 stands at -25 m, at y 0 and y 10.
APART_IN_Y = (b"c1 c2 p1 p2 c2y res c1remote c2remote p1remote p2remote\r\n"
              b"0 -25 1 60 0 1.5 0 1 0 1\r\n2 -25 3 60 10 1.6 0 1 0 1\r\n")


def pole_dipole():
    """A Res2dInv pole-dipole file (x-location of the first electrode) over a line
    3.5 m apart, its remote C2 placed at -143 m: 41.857 steps before the first
    receiver at 3.5 m."""
    lines = ["A pole survey", "1.0", "6", "Remote electrodes included", "C2 remote electrode X, Y and Z location",
             "-143,0,0", "Exact Geometric factor used", "11", "0", "0"]
    lines += ["%g 3.5 1 %d" % (3.5 * k, 50 + k) for k in range(11)]
    lines += ["0", "0", "0", "0"]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def electrodes_of(path):
    """[(x, number, remote)] of a project file's electrodes."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1251").splitlines()
    if lines[0].startswith("tconf"):
        lines = lines[1:]
    count = int(lines[1])
    out = []
    for line in lines[2:2 + count]:
        w = line.split()
        out.append((float(w[0]), float(w[4]), w[6] == "1"))
    return out


class WhatTheFilesAreCalled(unittest.TestCase):
    TEXTS = {
        "ru": {"read back": "Строка протокола 2 (A B M N: 0 1 3 2) прочиталась бы из файла протокола Brelvane как "
                            "0 1 2 3: два электрода имеют номер 2 (x = 17.5, 10), а файл различает электроды только "
                            "по номерам. Записать файл? (Нет: файл не записывается)",
               "no QF": "Второй сет данных не даёт значений параметра «дисперсии».",
               "remote": "Файл программы Res2dInv: в нём нельзя отметить удалённые электроды, которые стоят вне "
                         "линии (x, y = (-25, 0), (-25, 10), (60, 0)); они есть у 2 из 2 записываемых строк",
               "bare": "Файл «line.qkp» записан в список последних файлов без папки, и где он лежит, неизвестно; "
                       "он убран из списка.",
               "no": "Нет"},
        "en": {"read back": "Protocol row 2 (A B M N: 0 1 3 2) would read back from the Brelvane protocol file as "
                            "0 1 2 3: two electrodes have the number 2 (x = 17.5, 10), and the file tells electrodes "
                            "apart by their numbers alone. Write the file? (No: nothing is written)",
               "no QF": "The second data set gives no values of the parameter \"QF\".",
               "remote": "The Res2dInv file: it cannot mark the remote electrodes that stand off the line (x, y = "
                         "(-25, 0), (-25, 10), (60, 0)); 2 of the 2 rows to be written have them",
               "bare": "The file \"line.qkp\" was kept in the recent files without its folder, so where it lies is "
                       "not known; it is taken off the list.",
               "no": "No"},
    }

    def open_file(self, p, w, path, steps=0, type_name=None):
        """File -> Open under the type `steps` below the one shown (`type_name`), the
        path typed, Enter; a question whether to save the survey's changes first is
        answered No; once the caption names the file."""
        p.click_control(w, realprog.FILE_MENU_NAMES)
        p.click_control(w, realprog.OPEN_NAMES, idle=False)
        p.file_dialog(realprog.OPEN_CAPTION, path, steps, type_name)
        p.wait_gone(realprog.OPEN_CAPTION)
        name = os.path.basename(path)
        realprog.wait_until(lambda: p.boxes() or p.main_window().title.endswith(name), 20, "a box or the caption")
        p.wait_idle()
        if p.boxes():
            text, _ = p.message()
            self.assertTrue(text.startswith(CHANGED), "the open of %s asked %r" % (name, text))
            p.answer(realprog.QUESTION_NO)
        return p.opened(path)

    def question(self, p, target):
        """The question the save of `target` asks, answered No; nothing written."""
        realprog.wait_until(lambda: p.boxes() or os.path.exists(target), 20, "a box or the file")
        p.wait_idle()
        self.assertFalse(os.path.exists(target), "%s written without a question" % os.path.basename(target))
        text, box = p.message()
        p.answer(realprog.QUESTION_NO)
        self.assertFalse(os.path.exists(target), "written after No")
        return text

    def recent_entries(self, p, w):
        """The items of File -> Последние.., the menu closed again."""
        p.click_control(w, realprog.FILE_MENU_NAMES)
        p.click_control(w, RECENT)
        items = [c.name for c in p.controls("menu item") if c.name.startswith("/") or c.name.endswith(".qkp")]
        # The submenu, the menu, then the menu bar's keyboard focus.
        for _ in range(3):
            w.key("Escape")
            p.wait_idle()
        return items

    def run_in(self, language, size):
        t = self.TEXTS[language]
        folder = tempfile.mkdtemp(prefix="tarv-run-")
        try:
            data = os.path.join(folder, "data")
            os.makedirs(data)
            files = {"alike.qkp": alike_project(), "apart.q2d": APART_IN_Y, "pd.dat": pole_dipole(),
                     "real.qkp": realprog.survey()}
            for name, text in files.items():
                with open(os.path.join(data, name), "wb") as f:
                    f.write(text)
            alike, apart, pd, real = (os.path.join(data, n) for n in files)
            link = os.path.join(folder, "link.qkp")
            os.symlink(real, link)
            # An entry an older run kept by its bare name.
            store = os.path.join(folder, "config", "TarvProtocol", "TarvProtocol.conf")
            os.makedirs(os.path.dirname(store))
            with open(store, "w", encoding="utf-8") as f:
                f.write("[Software]\nTarvProtocol\\Files\\FileOpen1=line.qkp\n")
            with realprog.Display(size, accessible=True) as d, \
                    realprog.Program(d, folder=folder, language=language, args=[alike]) as p:
                w = p.window(r"alike\.qkp")
                w.wait_active()
                p.wait_idle()

                with self.subTest("two electrodes numbered alike before a RUD protocol"):
                    target = os.path.join(p.work, "alike-out.txt")
                    p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, target, BRELVANE_STEPS,
                                          BRELVANE_TYPE)
                    p.wait_gone(realprog.SAVE_CAPTION)
                    self.assertEqual(self.question(p, target), t["read back"])

                with self.subTest("the second data set shown by a parameter it gives no value of"):
                    p.click_control(w, realprog.FILE_MENU_NAMES)
                    p.click_control(w, SECOND_SET, idle=False)
                    p.file_dialog(realprog.OPEN_CAPTION, alike)
                    p.wait_gone(realprog.OPEN_CAPTION)
                    p.wait_idle()
                    self.assertFalse(p.boxes(), "a box after the second set")
                    for item in (SHOW, PARAMETER, QF, SHOW):
                        p.click_control(w, item)
                    p.click_control(w, TWO_SETS, idle=False)
                    text, box = p.message()
                    p.click_control(box, ("OK",), "push button", idle=False)
                    p.wait_no_box()
                    p.wait_idle()
                    self.assertTrue(text.startswith(t["no QF"]), "said: %r" % text)

                with self.subTest("a bare entry of the recent files"):
                    self.assertIn("line.qkp", self.recent_entries(p, w), "the older run's entry")
                    p.click_control(w, realprog.FILE_MENU_NAMES)
                    p.click_control(w, RECENT)
                    p.click_control(w, "line.qkp", idle=False)
                    text, box = p.message()
                    p.click_control(box, ("OK",), "push button", idle=False)
                    p.wait_no_box()
                    p.wait_idle()
                    self.assertTrue(text.startswith(t["bare"]), "said: %r" % text)
                    self.assertNotIn("line.qkp", self.recent_entries(p, w), "the entry refused stays listed")

                with self.subTest("a project opened through a link and directly"):
                    self.open_file(p, w, link)
                    self.open_file(p, w, real)
                    entries = self.recent_entries(p, w)
                    ours = [e for e in entries if e.endswith(("real.qkp", "link.qkp"))]
                    self.assertEqual(ours, [os.path.realpath(real)], "the recent files: %r" % entries)

                with self.subTest("remote electrodes apart in y alone"):
                    self.open_file(p, w, apart, DATA_STEPS, DATA_TYPE)
                    target = os.path.join(p.work, "apart.dat")
                    p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, target, RES2DINV_STEPS,
                                          RES2DINV_TYPE)
                    p.wait_gone(realprog.SAVE_CAPTION)
                    text = self.question(p, target)
                    self.assertTrue(text.startswith(t["remote"]), "asked: %r" % text)

                with self.subTest("the number of a pole-dipole file's remote electrode"):
                    self.open_file(p, w, pd, 0, DATA_TYPE)
                    project = os.path.join(p.work, "pd.qkp")
                    p.save_through_dialog(project)
                    electrodes = electrodes_of(project)
                    self.assertEqual([(x, number, remote) for x, number, remote in electrodes if x < 0],
                                     [(-143.0, -42.0, True)], "C2 of the file")
                    self.assertEqual([n for _, n, _ in electrodes if n != round(n)], [], "numbers not whole")
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


class ColourBarNearTheStoreLimit(unittest.TestCase):
    """The program's settings store 64 bytes short of the 256 KB it opens at most:
    the colour bar, which it does not hold yet, cannot go in. The first File -> Exit
    says so, and that it does not say it again while the cause stays; the next one
    ends the program without a word. The store is left as it was."""
    SAID = {"ru": ("Не удалось сохранить настройки цветовой шкалы: Не удалось записать файл %s: хранилище "
                   "настроек стало бы больше 256 КБ", "Пока причина та же, при выходе это больше не сообщается."),
            "en": ("The colour bar settings could not be saved: Cannot write file %s: the settings store would "
                   "grow past 256 KB", "While the cause stays the same, the close does not say this again.")}
    LIMIT = 256 * 1024

    def run_in(self, language):
        folder = tempfile.mkdtemp(prefix="tarv-run-")
        try:
            store = os.path.join(folder, "config", "TarvProtocol", "TarvProtocol.conf")
            os.makedirs(os.path.dirname(store))
            text, k = "[General]\n", 0
            while len(text) + 16 < self.LIMIT - 64:
                text += "k%d=0\n" % k
                k += 1
            with open(store, "w", encoding="ascii") as f:
                f.write(text)
            start, note = self.SAID[language]
            with realprog.Display((1024, 700), accessible=True) as d:
                with realprog.Program(d, folder=folder, language=language) as p:
                    w = p.main_window()
                    w.wait_active()
                    p.wait_idle()
                    realprog.exit_through_menu(p, w)
                    said, box = p.message()
                    self.assertTrue(said.startswith(start % store), "the first exit said %r" % said)
                    box.key("Return")
                    self.assertEqual(p.wait_exit(15), 0)
                    with self.subTest("the first exit says it is said once"):
                        self.assertTrue(said.endswith(note), "the first exit said %r" % said)
                with realprog.Program(d, folder=folder, language=language) as p:
                    w = p.main_window()
                    w.wait_active()
                    p.wait_idle()
                    self.assertEqual(realprog.exit_asks_nothing(p, w), 0)
            with open(store, encoding="ascii") as f:
                self.assertEqual(f.read(), text, "the store written")
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_in_russian(self):
        self.run_in("ru")

    def test_in_english(self):
        self.run_in("en")


if __name__ == "__main__":
    unittest.main()
