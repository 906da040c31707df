"""Small texts that say what is, in either language: the protocol's value column keeps
one quantity under its header when a row is measured beside rows read with U/I
only, and the status line shows the measured row's new values at once; a download
that stalls or is cut says what it read and dropped and that the switch keeps its
records; a download whose records the import does not take says so, why and
where they are kept; the lock has one name in its menu item, its hint and its message; the open
dialog lists the 2-D IP files it reads and names the program's file types itself;
the opposing sections of a large survey are told over their node limit in one box;
the file dialogs name other programs' data files by what they hold, whatever filter
lists them (a Syscal text is no Brelvane protocol for being listed under that
filter); the cable chart's numbers of a 3-D layout leave its title's place to the title."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import realprog

LANGUAGES = ("ru", "en")
CONVERTER = os.path.join(realprog.BUILD, "tools", "survey-convert")


def labels(p):
    return [c.name for c in p.controls("label")]


def number(text):
    return float(text.replace(",", "."))


class MeasuredRowBesideReadValues(unittest.TestCase):
    """The VIV-IRO variant on a survey read with U/I and no voltages: row 4 measured
    again by the simulated instrument (U/I 10 ohm, 20 mV at 2 mA)."""
    ROW = 4
    TEXTS = {
        "ru": {"tabs": ("VIV-IRO", "Протокол"), "connect": "Подключение", "disconnect": "Отключение", "yes": "Да",
               "header": "U/Iн", "rho": "ρκ", "run": "Измерение", "volts": " мВ ", "tick": "изм"},
        "en": {"tabs": ("VIV-IRO", "Protocol"), "connect": "Connection", "disconnect": "Disconnect", "yes": "Yes",
               "header": "U/Io", "rho": "ρa", "run": "Measurement", "volts": " mV ", "tick": "ID"},
    }

    @staticmethod
    def project():
        """The survey in the universal mode at the instrument's frequency 7 (4.88 Hz),
        its rows holding U/I but no voltage, as a file of another instrument gives."""
        text = realprog.project_with_rows(realprog.survey(), 3, voltage=False).decode("cp1251")
        return re.sub(r"(?m)^3 \d+ ", "3 7 ", text, count=1).encode("cp1251")

    @staticmethod
    def row_status(p):
        """The status line's text of the current row ("U= ..." or "R= ...")."""
        return next((t for t in labels(p) if t.startswith(("U= ", "R= "))), None)

    def test_the_value_column_keeps_its_quantity_and_the_status_line_the_new_values(self):
        for language in LANGUAGES:
            t = self.TEXTS[language]
            with self.subTest(language=language), realprog.Display((1600, 1000), accessible=True) as d, \
                    realprog.program_on(d, "read.qkp", self.project(), variant=True, language=language) as (p, w), \
                    realprog.GridReader(p) as reader:
                w.resize(1500, 900)
                p.wait_idle()
                tabs = {c.name: c for c in p.controls("page tab")}
                w.click(*tabs[t["tabs"][0]].centre(w))
                p.wait_idle()
                p.click_control(w, t["connect"], "push button")
                p.control("push button", t["disconnect"])
                w.click(*tabs[t["tabs"][1]].centre(w))
                p.wait_idle()
                grid = reader.grid("A")
                value = grid.headers.index(t["header"])
                rho, k = grid.headers.index(t["rho"]), grid.headers.index("K")
                view = grid.view()
                row = grid.row(self.ROW)
                self.assertEqual([row[grid.column(e)].text for e in "ABMN"], ["1", "2", "3", "4"])
                before = [grid.cell(r, value).text for r in (self.ROW - 1, self.ROW + 1)]
                # The row ticked for measuring: the status line shows its U/I and current.
                w.click(*row[grid.headers.index(t["tick"])].point(w, view=view))
                p.wait_idle()
                self.assertTrue(grid.cell(self.ROW, grid.headers.index(t["tick"])).current,
                                "the click on row %d's tick did not land" % self.ROW)
                status = self.row_status(p)
                self.assertTrue(status and status.startswith("R= "), "status line %r" % status)

                # A row with values is measured again after a Yes.
                w.double_click(*row[value].point(w, view=view))
                question = p.window(r"^TarvProtocol$")
                p.wait_idle()
                p.click_control(question, t["yes"], "push button")
                p.window(r"^%s - %d 1/1$" % (t["run"], self.ROW))
                realprog.wait_until(lambda: grid.cell(self.ROW, rho).text != row[rho].text, 60, "row %d measured" % self.ROW)
                p.wait_idle()
                grid = reader.grid("A")
                measured = grid.row(self.ROW)
                ui = number(measured[rho].text) / abs(number(measured[k].text))  # the row's new U/I
                with self.subTest(what="value column"):
                    self.assertEqual(grid.headers[value], t["header"])
                    shown = number(measured[value].text)
                    self.assertAlmostEqual(shown, ui, delta=0.02 * ui,
                                           msg="the value column shows %s under %s: the row's U/I is %.3f" %
                                           (measured[value].text, t["header"], ui))
                    self.assertEqual([grid.cell(r, value).text for r in (self.ROW - 1, self.ROW + 1)], before)
                with self.subTest(what="status line"):
                    # The row's new voltage and current, U = U/I * I: before, it had
                    # U/I only ("R= ...").
                    status = self.row_status(p) or ""
                    values = re.match(r"U= ([\d.]+)%sI= ([\d.]+)" % t["volts"], status)
                    self.assertTrue(values, "the status line after the measurement, no other row clicked: %r" % status)
                    u, i = number(values.group(1)), number(values.group(2))
                    self.assertAlmostEqual(u, ui * i, delta=0.02 * u + 0.5, msg=status)


# The settings of a user who chose the first serial port (of the setting page's list).
PORT_1 = {"params": {"common4": "0"}}


class DownloadCutShort(unittest.TestCase):
    """A download from the RUD switch on the system's one serial port: the switch falls
    silent, or the line is cut, after sending 12 of its 30 records. The silent switch
    is told the download ended, as after a whole one, so that it answers the next; a
    cut line takes nothing more."""
    TEXTS = {
        "ru": {"hint": "ВЫГРУЗИТЬ измерения из прибора", "stall": "Ошибка чтения: коммутатор не отвечает.",
               "cut": "Ошибка чтения: связь с коммутатором потеряна.", "read": r"Прочитано измерений: (\d+) из 30",
               "left": "Измерения остались в коммутаторе: загрузите их снова."},
        "en": {"hint": "Load data from receiver", "stall": "Error read: the switch does not answer.",
               "cut": "Error read: the connection to the switch was lost.", "read": r"Measurements read: (\d+) of 30",
               "left": "The switch keeps its records: download again."},
    }

    def test_the_message_says_what_was_read_and_that_the_switch_keeps_it(self):
        if not realprog.serial_line_possible():
            self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
        records = [realprog.rud_record(k + 1, 1, 2, 3 + k % 8, 4 + k % 8) for k in range(30)]
        for language in LANGUAGES:
            t = self.TEXTS[language]
            for fault in ("stall", "cut"):
                with self.subTest(language=language, fault=fault), \
                        realprog.Display((1024, 700), accessible=True) as d, \
                        realprog.Program(d, language=language, serial_line=True, settings=PORT_1) as p:
                    switch = realprog.RudSwitch(p.serial_line, records, fault=fault, after=12)
                    try:
                        w = p.main_window()
                        w.wait_active()
                        p.wait_idle()
                        download = p.control("push button", description=t["hint"])
                        w.click(*download.centre(w))
                        text, box = p.message(timeout=30)
                        self.assertEqual(switch.requests, 1, "the download asked for; the program said %r" % text)
                        self.assertIn(t[fault], text)
                        read = re.search(t["read"], text)
                        self.assertTrue(read, "what was read: %r" % text)
                        # The switch's silence leaves the 12 records read; a cut line
                        # loses what the program had not read yet.
                        if fault == "stall":
                            self.assertEqual(int(read.group(1)), 12, text)
                        else:
                            self.assertLessEqual(int(read.group(1)), 12, text)
                        self.assertIn(t["left"], text)
                        if fault == "stall":
                            realprog.wait_until(lambda: switch.ends == 1, 10, "the switch told the download ended")
                        else:
                            self.assertEqual(switch.ends, 0, "the end told over a cut line")
                    finally:
                        switch.stop()


class DownloadOfAnotherMethod(unittest.TestCase):
    """The RUD switch mode 1 (ABMN) on the survey's protocol: the switch on the
    system's serial line returns 54 records of method 1, which the import does not
    take. The download says it brought them; then the import says it took none, why,
    and where they are kept, and the protocol is as it was."""
    RECORDS = 54
    TEXTS = {
        "ru": {"hint": "ВЫГРУЗИТЬ измерения из прибора", "downloaded": "Успешно выгружено 54 измерения",
               "none": "Ничего не импортировано из файла %s: ни одна из его записей (54) не дала значений строкам "
                       "протокола:",
               "why": "54 — метода 1, его импорт не принимает (принимаются методы 3 и 4)",
               "kept": "Выгруженные записи сохранены в файле %s, и в коммутаторе они тоже остались."},
        "en": {"hint": "Load data from receiver", "downloaded": "54 measurements downloaded successfully",
               "none": "Nothing was imported from the file %s: none of its 54 records gave a protocol row its values:",
               "why": "54 of method 1, which the import does not take (it takes methods 3 and 4)",
               "kept": "The downloaded records are kept in the file %s, and the switch keeps them too."},
    }

    def test_the_import_says_it_took_none_why_and_where_they_are(self):
        if not realprog.serial_line_possible():
            self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
        # Method code 10: method 1; electrodes and the current (20 mA) of the survey.
        records = [realprog.rud_record(k + 1, 1, 2, 3 + k % 8, 4 + k % 8, method_code=10)
                   for k in range(self.RECORDS)]
        for language in LANGUAGES:
            t = self.TEXTS[language]
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.program_on(d, "abmn.qkp", realprog.project_with_rows(realprog.survey(), 1),
                                        language=language, serial_line=True, settings=PORT_1) as (p, w), \
                    realprog.GridReader(p) as reader:
                switch = realprog.RudSwitch(p.serial_line, records)
                try:
                    p.click_control(w, ("Протокол", "Protocol"), "page tab")
                    before = reader.grid("A").table_texts()
                    self.assertEqual(len(before), 32, "the header and the protocol's 31 rows")
                    download = p.control("push button", description=t["hint"])
                    w.click(*download.centre(w))
                    text, box = p.message(timeout=30)
                    self.assertEqual(switch.requests, 1, "the download asked for; the program said %r" % text)
                    self.assertEqual(text, t["downloaded"])
                    box.key("Return")
                    realprog.wait_until(lambda: box.id not in [x.id for x in p.windows()], 10, "the box closed")
                    realprog.wait_until(lambda: switch.ends == 1, 10, "the switch told the download ended")
                    # The file the download wrote keeps all 54 records.
                    written = [f for f in os.listdir(p.folder) if re.match(r"^\d+_\d+_\d+_\d+_\d+_\d+\.txt$", f)]
                    self.assertEqual(len(written), 1, "the download's file among %r" % os.listdir(p.folder))
                    path = os.path.join(p.folder, written[0])
                    with open(path, "rb") as f:
                        lines = [x for x in f.read().decode("cp1251").splitlines() if " Method 1 " in x]
                    self.assertEqual(len(lines), self.RECORDS, "the records in %s" % path)
                    # Then the import: not a word before the mend.
                    try:
                        said, box = p.message(timeout=10)
                    except AssertionError as e:
                        self.fail("no word after the download's success: the import took nothing silently (%s)" % e)
                    self.assertEqual(said.split("\n"), [t["none"] % written[0], t["why"], t["kept"] % path])
                    box.key("Return")
                    p.wait_no_box()
                    p.wait_idle()
                    self.assertEqual(reader.grid("A").table_texts(), before, "the protocol after the download")
                finally:
                    switch.stop()


class LockNamedOnce(unittest.TestCase):
    """The lock of the protocol: its item of the menu "Протокол" locks it, the status
    line's word on an edit it refuses quotes the item's name, and the toolbar button
    hinted with that name is the lock (it unlocks)."""
    TEXTS = {
        "ru": {"tab": "Протокол", "menu": "Протокол", "lock": "Закрепить протокол", "quote": "«(.+?)»",
               "add": "Добавить измерение в протокол"},
        "en": {"tab": "Protocol", "menu": "Protocol", "lock": "Fix protocol", "quote": "\"(.+?)\"",
               "add": "Add measurement to protocol"},
    }
    ROW = 2  # A 0, B 1, M 3, N 4

    def type_m(self, p, w, reader, text):
        """`text` typed into the M cell of the row (the click lands: the cell is
        current; the keys reach the program, which a locked protocol keeps from any
        editor), Enter; the cell's text after it."""
        grid = reader.grid("A")
        m = grid.column("M")
        w.click(*grid.cell(self.ROW, m).point(w, view=grid.view()))
        p.wait_idle()
        self.assertTrue(grid.cell(self.ROW, m).current, "the click on M of row %d did not land" % self.ROW)
        reader.keys(w, *text)
        reader.keys(w, "Return")
        return reader.grid("A").cell(self.ROW, m).text

    @staticmethod
    def adding_enabled(p, hint):
        """Whether the button that adds a measurement, which the lock disables, takes clicks."""
        button = p.control("push button", description=hint)
        return "enabled" in button.states or "sensitive" in button.states

    def test_the_menu_item_the_hint_and_the_message_say_one_name(self):
        for language in LANGUAGES:
            t = self.TEXTS[language]
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language, args=[realprog.SURVEY]) as p, \
                    realprog.GridReader(p) as reader:
                w = p.window(r"survey\.qkp")
                w.wait_active()
                p.wait_idle()
                p.click_control(w, (t["tab"],), "page tab")
                grid = reader.grid("A")
                before = grid.cell(self.ROW, grid.column("M")).text
                self.assertEqual(before, "3")
                self.assertTrue(self.adding_enabled(p, t["add"]), "before the lock")
                # The menu's item locks the protocol.
                p.click_control(w, (t["menu"],))
                p.click_control(w, (t["lock"],))
                self.assertFalse(self.adding_enabled(p, t["add"]), "the click on %r did not land: the button that "
                                 "adds a measurement, which the lock greys, takes clicks" % t["lock"])
                self.assertEqual(self.type_m(p, w, reader, "7"), before, "M of the locked protocol")
                notes = [x for x in labels(p) if re.search(t["quote"], x)]
                self.assertEqual(len(notes), 1, "the status line's word on the locked protocol: %r" % labels(p))
                w.key("Escape")  # the refused text goes
                p.wait_idle()
                with self.subTest(what="message"):
                    self.assertEqual(re.search(t["quote"], notes[0]).group(1), t["lock"], notes[0])
                with self.subTest(what="button hint"):
                    hints = [c.description for c in p.controls("push button")]
                    locks = [c for c in p.controls("push button") if c.description == t["lock"]]
                    self.assertEqual(len(locks), 1, "the button hinted %r among %r" % (t["lock"], hints))
                    w.click(*locks[0].centre(w))
                    p.wait_idle()
                    self.assertTrue(self.adding_enabled(p, t["add"]), "after the button hinted %r" % t["lock"])


def stale_mime_folder():
    """A program folder whose data folder holds a MIME cache made before the program
    registered its project type, as a desktop's is: the system then guesses a
    project's type from its contents."""
    folder = tempfile.mkdtemp(prefix="tarv-run-")
    mime = os.path.join(folder, "data", "mime")
    os.makedirs(os.path.join(mime, "packages"))
    subprocess.run(["update-mime-database", mime], check=True, capture_output=True, timeout=60)
    return folder


def dialog_listing(p, dialog):
    """{file name: type} of the open dialog's listing, as a screen reader reads it
    ({} while it shows no file list)."""
    controls = p.dialog_controls(dialog)
    tree = next((i for i, c in enumerate(controls) if c.role == "tree"), None)
    if tree is None:
        return {}
    cells = [c.name for c in controls[tree + 1:] if c.role == "table cell" and c.depth == controls[tree].depth + 1]
    return {cells[i]: cells[i + 2] for i in range(0, len(cells) - 3, 4)}


def folder_listing(p, w, hints, caption, steps, type_name=None):
    """The file dialog of the toolbar button hinted `hints`, captioned /caption/, its
    type box `steps` items down (a type `type_name` finds, when given), over the
    case's folder -> ({file name: type} as a screen reader reads its listing, the
    dialog). Each click must land: the button's dialog, the type chosen, the folder
    typed into the name field."""
    p.click_control(w, role="push button", description=hints, idle=False)
    dialog = p.window(caption)
    dialog.wait_active()
    p.wait_idle()
    if steps:
        p.choose_file_type(dialog, steps, type_name)
    p.file_name(dialog, p.work + "/")
    dialog.key("Return")
    p.wait_idle()
    shown = p.wait_for(lambda: dialog_listing(p, dialog), 20, "the dialog's listing of %s" % p.work)
    return shown, dialog


def close_dialog(p, dialog, caption):
    dialog.key("Escape")
    p.wait_idle()
    if any(x.id == dialog.id for x in p.windows()):
        dialog.key("Escape")  # the first one may close the type box's list
    p.wait_gone(caption)
    p.wait_idle()


class OpenDialogListing(unittest.TestCase):
    """The open dialog over a folder of the program's files, in the RUD mode: the
    project filter first, then the one that reads by extension (fifth)."""
    GENERIC_STEPS, GENERIC_TYPE = 4, "^Tarv,Res2dInv,"
    TYPES = {"ru": {"survey.qkp": "Проект TarvProtocol", "line.q2d": "Файл программы Tarv (2-D)",
                    "line.ip2": "Файл программы TarvIP2d"},
             "en": {"survey.qkp": "TarvProtocol project", "line.q2d": "Tarv file (2-D)", "line.ip2": "TarvIP2d file"}}

    def listing(self, p, w, steps):
        shown, dialog = folder_listing(p, w, realprog.OPEN_HINTS, realprog.OPEN_CAPTION, steps,
                                       self.GENERIC_TYPE if steps else None)
        if steps:
            self.assertRegex(p.file_type(dialog).name, self.GENERIC_TYPE, "the file type chosen did not land")
        return shown, dialog

    def close(self, p, dialog):
        close_dialog(p, dialog, realprog.OPEN_CAPTION)

    def test_the_reading_filter_lists_2d_ip_files_and_the_program_names_its_types(self):
        for language in LANGUAGES:
            types = self.TYPES[language]
            folder = stale_mime_folder()
            try:
                with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                        realprog.Program(d, language=language, folder=folder) as p:
                    shutil.copy(realprog.SURVEY, os.path.join(p.work, "survey.qkp"))
                    shutil.copy(realprog.SURVEY, os.path.join(p.work, "notes.txt"))
                    for name in ("line.q2d", "line.ip2"):
                        subprocess.run([CONVERTER, realprog.SURVEY, os.path.join(p.work, name)], check=True,
                                       capture_output=True, timeout=60)
                    w = p.main_window()
                    w.wait_active()
                    p.wait_idle()
                    projects, dialog = self.listing(p, w, 0)
                    self.close(p, dialog)
                    generic, dialog = self.listing(p, w, self.GENERIC_STEPS)
                    with self.subTest(what="2-D IP files listed"):
                        self.assertIn("line.q2d", generic)
                        self.assertIn("line.ip2", generic, "the filter that reads by extension lists %r" %
                                      sorted(generic))
                    with self.subTest(what="the program's types"):
                        shown = dict(projects, **generic)
                        self.assertEqual({n: shown.get(n) for n in types}, types)
                        # A text of a shared extension is named by what it holds: a project.
                        self.assertEqual(shown.get("notes.txt"), types["survey.qkp"])
                    if "line.ip2" in generic:
                        # And it opens.
                        p.file_name(dialog, os.path.join(p.work, "line.ip2"))
                        dialog.key("Return")
                        p.opened(os.path.join(p.work, "line.ip2"), timeout=30)
                    else:
                        self.close(p, dialog)
            finally:
                shutil.rmtree(folder, ignore_errors=True)


class FilesNamedByWhatTheyHold(unittest.TestCase):
    """The open dialog (RUD mode, the filter that reads by extension) and the save
    dialog (its Res2dInv and Brelvane items) over a folder holding a Res2dInv file and
    an instrument's text: each names those files by what they hold, whatever filter
    lists them, in the program's language, not as the system's text document: the
    Syscal text under the Brelvane protocol's item is Syscal data, no protocol."""
    GENERIC_STEPS, BRELVANE_STEPS, RES2DINV_STEPS = 4, 3, 4
    TYPES = {
        "ru": {"open": {"line.dat": "Файл программы Res2dInv", "ip.txt": "Данные Syscal"},
               "res2dinv": ("line.dat", "Файл программы Res2dInv"), "brelvane": ("ip.txt", "Данные Syscal")},
        "en": {"open": {"line.dat": "Res2dInv file", "ip.txt": "Syscal data"},
               "res2dinv": ("line.dat", "Res2dInv file"), "brelvane": ("ip.txt", "Syscal data")},
    }

    def listing(self, p, w, hints, caption, steps):
        shown, dialog = folder_listing(p, w, hints, caption, steps)
        close_dialog(p, dialog, caption)
        return shown

    def test_the_data_files_are_named_by_what_they_hold(self):
        for language in LANGUAGES:
            t = self.TYPES[language]
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language) as p:
                subprocess.run([CONVERTER, realprog.SURVEY, os.path.join(p.work, "line.dat")], check=True,
                               capture_output=True, timeout=60)
                shutil.copy(os.path.join(realprog.DATA, "files", "survey_syscal.txt"), os.path.join(p.work, "ip.txt"))
                w = p.main_window()
                w.wait_active()
                p.wait_idle()
                shown = self.listing(p, w, realprog.OPEN_HINTS, realprog.OPEN_CAPTION, self.GENERIC_STEPS)
                with self.subTest(what="open dialog"):
                    self.assertEqual({n: shown.get(n) for n in t["open"]}, t["open"])
                for item, steps in (("res2dinv", self.RES2DINV_STEPS), ("brelvane", self.BRELVANE_STEPS)):
                    name, kind = t[item]
                    shown = self.listing(p, w, realprog.SAVE_HINTS, realprog.SAVE_CAPTION, steps)
                    with self.subTest(what="save dialog, " + item):
                        self.assertEqual(shown.get(name), kind, "listed %r" % shown)


def chart_ink(img, x0):
    """The cable chart's title and its electrode numbers in a window's picture, right
    of x0: the plot's top edge (the first row that is black along most of the pane),
    the box of the title's blue text above it, and the pale fill of the numbers'
    boxes above the edge, where the title stands, and just below it -> (edge, title
    box, fill pixels above the edge, fill pixels below it)."""
    black = lambda p: max(p) < 40
    pale = lambda p: p == (255, 255, 220)
    blue = lambda p: p == (0, 0, 255)
    width = img.width - x0
    edge = next(y for y in range(img.height) if sum(1 for x in range(x0, img.width) if black(img.pixel(x, y))) > width // 2)
    title = [(x, y) for y in range(edge) for x in range(x0, img.width) if blue(img.pixel(x, y))]
    box = None
    if title:
        box = (min(x for x, _ in title), min(y for _, y in title), max(x for x, _ in title), max(y for _, y in title))
    above = sum(1 for y in range(edge) for x in range(x0, img.width) if pale(img.pixel(x, y)))
    below = sum(1 for y in range(edge, min(img.height, edge + 30)) for x in range(x0, img.width) if pale(img.pixel(x, y)))
    return edge, box, above, below


class CableNumbersBelowTheTitle(unittest.TestCase):
    """A 3-D survey (an 8 x 6 grid of electrodes 5 m apart) opened on the Коса tab:
    the electrode numbers above the first row's points stay inside the plot and leave
    the title's place above it to the title."""

    @staticmethod
    def grid_project(folder):
        at = lambda i, j: (5.0 * i, 5.0 * j)
        lines = ["c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z res"]
        for j in range(6):
            for i in range(5):
                q = [at(i + k, j) for k in range(4)]
                lines.append(" ".join("%g" % e[0] for e in q) + " " + " ".join("%g" % e[1] for e in q) +
                             " 0 0 0 0 %d" % (10 + i + j))
        source, project = os.path.join(folder, "grid.q3d"), os.path.join(folder, "grid.qkp")
        with open(source, "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        subprocess.run([CONVERTER, source, project], check=True, capture_output=True, timeout=60)
        return project

    def test_the_numbers_leave_the_title_whole(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            project = self.grid_project(tmp)
            with realprog.Program(d, args=[project]) as p:
                w = p.window(r"grid\.qkp")
                w.wait_active()
                p.wait_idle()
                p.click_control(w, "Коса", "page tab")
                self.assertEqual(p.control("combo box", "Наземная 3D").name, "Наземная 3D", "the 3-D layout")
                img = w.screenshot()
                edge, title, above, below = chart_ink(img, w.width * 2 // 5)
                self.assertIsNotNone(title, "the chart's title above the plot at %d" % edge)
                self.assertGreater(below, 100, "the numbers under the plot's top edge")
                if above:
                    keep = os.environ.get("TARV_SCREENSHOTS")
                    if keep:
                        os.makedirs(keep, exist_ok=True)
                        img.save_ppm(os.path.join(keep, "cable-numbers-over-the-title.ppm"))
                self.assertEqual(above, 0, "pixels of the numbers' boxes above the plot, where its title %r "
                                 "stands (top edge at %d)" % (title, edge))


class OpposingSectionsOverTheLimit(unittest.TestCase):
    """Show -> "Встречные диполь-дипольные" on a 100,000-row dipole-dipole survey, half
    of it reciprocal: both sections have more plot positions than they show."""
    TEXTS = {"ru": ("Показать", "Встречные диполь-дипольные", "Встречные псевдоразрезы", ("верхнем", "нижнем")),
             "en": ("Show", "FR dipole-dipole", "Forward&reverse pseudosections", ("upper", "lower"))}

    def test_one_box_names_both_sections(self):
        import test_large_survey
        with tempfile.TemporaryDirectory() as tmp:
            project = test_large_survey.field_survey(tmp)
            for language in LANGUAGES:
                show, item, caption, sides = self.TEXTS[language]
                with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                        realprog.Program(d, language=language, args=[project]) as p:
                    w = p.window(r"field\.qkp", timeout=60)
                    w.wait_active()
                    p.wait_idle(quiet=1.0, timeout=60)
                    p.click_control(w, (show,))
                    p.click_control(w, (item,), idle=False)
                    # Every box before the window, answered as it comes.
                    boxes = []
                    while True:
                        shown = p.wait_for(lambda: [x for x in p.windows() if x.title in ("TarvProtocol", caption)],
                                           120, "a box or the window %r" % caption)
                        if any(x.title == caption for x in shown):
                            break
                        text, box = p.message()
                        boxes.append(text)
                        box.key("Return")
                        # Gone; another box may follow it.
                        p.wait_for(lambda: all(x.id != box.id for x in p.windows()), 60, "the box answered")
                    p.wait_idle(timeout=60)
                    self.assertEqual(len(boxes), 1, "boxes before the window: %r" % boxes)
                    for side in sides:
                        self.assertIn(side, boxes[0])


if __name__ == "__main__":
    unittest.main()
