"""Saves that meet a file already there, and surveys that are no change.

A folder with a project, line.qkp, and the instrument's Syscal export, line.txt: the
program started on the project, Save, file type "Файл протокола Brelvane": the
name field does not become line.txt (the dialog would put the type's extension in
the project's name), and the listing calls line.txt Syscal data, not a Brelvane
protocol. line.txt typed, Enter asks first, saying the file is a Syscal export;
"Нет" keeps the dialog open, and line.txt stays byte for byte, nothing else
written; asked again, "Да" writes the protocol. A Syscal export named line.q2d
typed under "Файл программы Tarv" is asked about once: "Да", the start of line
coordinate's OK, and line.q2d holds the Tarv text, no question whether to add the
rows to it or replace it after the Yes. A pseudosection's node file typed
under "Файл программы Res2dInv" is asked about as a node file; "Нет" keeps it. The
upload to the RUD switch writes its protocol beside the program under the name of
the file opened: an export of that name there is asked about, and "Нет" keeps it and
sends nothing.

A folder with line.dat (a Res2dInv file) and line.qkp (another survey): File ->
Open line.dat, File -> Exit asks nothing and the program ends; line.qkp stays as it
was. RUD data imported into an open project are a change: the exit asks, and its
"Да" writes the project over its own file, with no dialog and no question more
(the survey stays the project's, not the data file's); the project then holds the
imported values."""
import itertools
import os
import re
import tempfile
import unittest

import realprog
import test_import_changes as imports

BRELVANE_STEPS, BRELVANE_TYPE = 3, "Brelvane$"
RES2DINV_STEPS, RES2DINV_TYPE = 4, "Res2dInv$"
DATA_FILTER_STEPS, DATA_FILTER_TYPE = 4, "^Tarv,Res2dInv,"
TARV_STEPS, TARV_TYPE = 1, "^(Файл программы Tarv|Tarv file)$"
START_QUESTION = "^(Введите координату начала профиля|Select start of line coordinate)$"
SYSCAL = os.path.join(realprog.DATA, "files", "survey_syscal.txt")
WENNER = os.path.join(realprog.DATA, "files", "survey_wenner.dat")
NODES = b"X -Y  Z\r\n 1.00000000000000E+0001 -2.50000000000000E+0000  1.20000000000000E+0000\r\n"
EXISTS = {"ru": "Этот файл уже есть. Это ", "en": "This file exists already. It is "}
SYSCAL_KIND = {"ru": "экспорт данных прибора Syscal.", "en": "a Syscal instrument export."}
NODES_KIND = {"ru": "файл узлов XYZ псевдоразреза.", "en": "an XYZ node file of a pseudosection."}
SYSCAL_LISTED = {"ru": "Данные Syscal", "en": "Syscal data"}
CHANGED = ("Протокол изменён.", "The protocol has changed.")
SELECTED = 18  # a project row's column: 1 to be measured, the rows a protocol holds
# The settings of a user who chose the first serial port; the upload's button.
PORT_1 = {"params": {"common4": "0"}}
UPLOAD = ("ЗАГРУЗИТЬ протокол в прибор", "Load protocol to receiver")


def ticked(w, _):
    w[SELECTED] = "1"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def folder_files(folder):
    return sorted(os.listdir(folder))


def save_dialog(p, w, steps, name):
    """File -> Save, the file type `steps` below the first chosen (it must match
    /name/); the dialog."""
    p.click_control(w, realprog.FILE_MENU_NAMES)
    p.click_control(w, realprog.SAVE_NAMES, idle=False)
    dialog = p.window(realprog.SAVE_CAPTION)
    dialog.wait_active()
    p.wait_idle()
    p.choose_file_type(dialog, steps, name)
    return dialog


def dialog_shown(p):
    return any(re.search(realprog.SAVE_CAPTION, x.title) for x in p.windows())


class SavesOverExistingFiles(unittest.TestCase):
    def asked_about(self, p, dialog, path, kind, language):
        """`path` typed, Enter: the question names the file and what it holds; "Нет"
        closes it and the dialog stays open."""
        p.file_name(dialog, path)
        dialog.key("Return")
        p.wait_for(lambda: p.boxes() or not dialog_shown(p), 20, "a question or the dialog closed")
        self.assertTrue(p.boxes(), "%s replaced unasked" % os.path.basename(path))
        text, _ = p.message()
        self.assertTrue(text.startswith(path + "\n" + EXISTS[language] + kind[language]), text)
        p.answer(realprog.QUESTION_NO)
        self.assertTrue(dialog_shown(p), "the dialog closed after No")

    def close_dialog(self, p):
        for x in p.windows():
            if re.search(realprog.SAVE_CAPTION, x.title):
                x.key("Escape")
        p.wait_gone(realprog.SAVE_CAPTION)
        p.wait_idle()

    def run_in(self, language, size):
        with realprog.Display(size, accessible=True) as d, tempfile.TemporaryDirectory() as folder:
            project, export = os.path.join(folder, "line.qkp"), os.path.join(folder, "line.txt")
            nodes = os.path.join(folder, "nodes.dat")
            survey = realprog.change_rows(realprog.survey(), ticked)
            for path, data in ((project, survey), (export, read(SYSCAL)), (nodes, NODES)):
                with open(path, "wb") as f:
                    f.write(data)
            listed = folder_files(folder)
            # The upload's step needs a serial line of the program's own.
            line = realprog.serial_line_possible()
            with realprog.Program(d, language=language, args=[project], serial_line=line,
                                  settings=PORT_1 if line else None) as p:
                w = p.window(r"line\.qkp")
                w.wait_active()
                p.wait_idle()
                switch = realprog.RudSwitch(p.serial_line, []) if line else None
                try:
                    self.steps(p, w, language, folder, listed, export, nodes, switch)
                finally:
                    if switch is not None:
                        switch.stop()

    def steps(self, p, w, language, folder, listed, export, nodes, switch):
        with self.subTest(language=language, what="the name and the listing under the protocol's type"):
            dialog = save_dialog(p, w, BRELVANE_STEPS, BRELVANE_TYPE)
            try:
                rows = {}

                def listed_export():
                    rows.update(p.file_listing(dialog)[0])
                    return "line.txt" in rows
                p.wait_for(listed_export, 20, "line.txt in the listing")
                self.assertEqual((p.name_field(dialog), rows["line.txt"][2].name),
                                 ("", SYSCAL_LISTED[language]), "the name the type put in, the type listed")
            finally:
                self.close_dialog(p)
        with self.subTest(language=language, what="the Syscal export typed under the protocol's type"):
            dialog = save_dialog(p, w, BRELVANE_STEPS, BRELVANE_TYPE)
            try:
                self.asked_about(p, dialog, export, SYSCAL_KIND, language)
            finally:
                if p.boxes():
                    p.answer(realprog.QUESTION_NO)
                self.close_dialog(p)
            self.assertEqual(read(export), read(SYSCAL), "the export after No")
            self.assertEqual(folder_files(folder), listed, "a file written")
        with self.subTest(language=language, what="the node file under the Res2dInv type"):
            dialog = save_dialog(p, w, RES2DINV_STEPS, RES2DINV_TYPE)
            try:
                self.asked_about(p, dialog, nodes, NODES_KIND, language)
            finally:
                if p.boxes():
                    p.answer(realprog.QUESTION_NO)
                self.close_dialog(p)
            self.assertEqual(read(nodes), NODES, "the node file after No")
            self.assertEqual(folder_files(folder), listed, "a file written")
        with self.subTest(language=language, what="Yes writes the protocol"):
            dialog = save_dialog(p, w, BRELVANE_STEPS, BRELVANE_TYPE)
            p.file_name(dialog, export)
            dialog.key("Return")
            text, _ = p.message()
            self.assertTrue(text.startswith(export + "\n"), text)
            p.answer(realprog.QUESTION_YES)
            realprog.wait_until(lambda: read(export) != read(SYSCAL), 20, "line.txt written")
            p.wait_gone(realprog.SAVE_CAPTION)
            p.wait_idle()
            lines = read(export).decode("cp1251").split("\r\n")
            self.assertTrue(lines[0] and all(len(x.split()) == 4 for x in lines if x.strip()), lines[:3])
        with self.subTest(language=language, what="Yes to replacing an export with a Tarv file"):
            q2d = os.path.join(folder, "line.q2d")
            with open(q2d, "wb") as f:
                f.write(read(SYSCAL))
            dialog = save_dialog(p, w, TARV_STEPS, TARV_TYPE)
            try:
                p.file_name(dialog, q2d)
                dialog.key("Return")
                p.wait_for(lambda: p.boxes() or not dialog_shown(p), 20, "a question or the dialog closed")
                self.assertTrue(p.boxes(), "line.q2d replaced unasked")
                text, _ = p.message()
                self.assertTrue(text.startswith(q2d + "\n" + EXISTS[language] + SYSCAL_KIND[language]), text)
                p.answer(realprog.QUESTION_YES)
                self.assertFalse(dialog_shown(p), "the dialog open after Yes")
                start = p.window(START_QUESTION)
                p.click_control(start, ("OK",), "push button", idle=False)
                realprog.wait_until(lambda: p.boxes() or read(q2d) != read(SYSCAL), 20, "a box or line.q2d written")
                p.wait_idle()
                self.assertFalse(p.boxes(), "asked again after Yes: %r" % (p.message()[0] if p.boxes() else None))
                lines = read(q2d).decode("cp1251").split("\r\n")
                self.assertTrue(lines[0].startswith("c1 c2 p1 p2 "), lines[:3])
                # The rows, up to the relief's section: each a value a column of the header.
                rows = list(itertools.takewhile(lambda x: x.strip() and not x.split()[0][0].isalpha(), lines[1:]))
                self.assertTrue(rows and all(len(x.split()) == len(lines[0].split()) for x in rows), lines[:3])
            finally:
                while p.boxes():
                    p.answer(realprog.QUESTION_NO)
                if dialog_shown(p):
                    self.close_dialog(p)
        # The upload writes its protocol beside the program, named after the
        # file opened: line.txt there, an instrument's export, is asked about.
        with self.subTest(language=language, what="the upload beside an export"):
            if switch is None:
                self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
            beside = os.path.join(p.folder, "line.txt")
            with open(beside, "wb") as f:
                f.write(read(SYSCAL))
            w.refresh()
            p.click_control(w, role="push button", description=UPLOAD, idle=False)
            p.wait_for(lambda: p.boxes() or switch.uploads, 30, "a question or the upload")
            self.assertTrue(p.boxes(), "the export replaced and sent unasked: %r %r" % (
                [u[0] for u in switch.uploads], sorted(os.listdir(p.folder))))
            text, _ = p.message()
            self.assertTrue(text.startswith(beside + "\n" + EXISTS[language] + SYSCAL_KIND[language]), text)
            p.answer(realprog.QUESTION_NO)
            self.assertEqual(read(beside), read(SYSCAL), "the export after No")
            self.assertEqual(switch.uploads, [], "sent to the switch after No")

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


class OpenedFilesAndImports(unittest.TestCase):
    def run_in(self, language, size):
        with realprog.Display(size, accessible=True) as d, tempfile.TemporaryDirectory() as folder:
            data, other = os.path.join(folder, "line.dat"), os.path.join(folder, "line.qkp")
            for path, bytes_ in ((data, read(WENNER)), (other, realprog.survey())):
                with open(path, "wb") as f:
                    f.write(bytes_)
            with self.subTest(language=language, what="a data file opened, then Exit"):
                with realprog.Program(d, language=language) as p:
                    w = p.main_window()
                    w.wait_active()
                    p.wait_idle()
                    p.click_control(w, realprog.FILE_MENU_NAMES)
                    p.click_control(w, realprog.OPEN_NAMES, idle=False)
                    p.file_dialog(realprog.OPEN_CAPTION, data, DATA_FILTER_STEPS, DATA_FILTER_TYPE)
                    w = p.opened(data)
                    self.assertEqual(realprog.measurements_shown(p), 8, "line.dat's readings shown")
                    realprog.exit_asks_nothing(p, w)
                self.assertEqual(read(other), realprog.survey(), "the other survey's project")

            quads = imports.survey_quads()
            text, voltages = imports.rud_data(quads)
            project = os.path.join(folder, "project.qkp")
            with open(project, "wb") as f:
                f.write(realprog.survey())
            rud = os.path.join(folder, "data.txt")
            with open(rud, "wb") as f:
                f.write(text)
            with self.subTest(language=language, what="RUD data into the project, then Exit, Yes"):
                with realprog.Program(d, language=language, args=[project]) as p:
                    w = p.window(r"project\.qkp")
                    w.wait_active()
                    p.wait_idle()
                    chooser = imports.open_rud_data(p, w, rud)
                    p.click_control(chooser, ("Ok",), "push button", idle=False)
                    p.wait_gone(re.escape(chooser.title))
                    w = p.opened(rud)
                    realprog.exit_through_menu(p, w)
                    question, box = p.message()
                    self.assertTrue(question.startswith(CHANGED), question)
                    p.click_control(box, realprog.QUESTION_YES, "push button", idle=False)
                    realprog.wait_until(lambda: p.ended() or box.id not in [x.id for x in p.windows()], 20,
                                        "the question answered")
                    realprog.wait_until(lambda: p.ended() or p.boxes() or dialog_shown(p), 20, "the end or a window")
                    self.assertFalse(dialog_shown(p), "a save dialog after Yes, offering %r" %
                                     (p.name_field(p.window(realprog.SAVE_CAPTION)) if dialog_shown(p) else None))
                    self.assertFalse(p.boxes(), "a question after Yes: %r" % (p.message()[0] if p.boxes() else None))
                    self.assertEqual(p.wait_exit(10), 0)
                    # The survey is still the project's: the question named its file.
                    self.assertTrue(question.endswith("\n" + project), question)
                # Each row's U as its record gave it, kept in the project.
                rows = imports.project_rows(project)
                by_quad = dict(zip(quads, voltages))
                kept = {tuple(255 if int(float(v)) < 0 else int(float(v)) for v in row[1:5]):
                        None if row[imports.U] == "*" else round(float(row[imports.U]), 6) for row in rows}
                self.assertEqual(kept, {q: round(u, 6) for q, u in by_quad.items()}, "the import in project.qkp")
                self.assertEqual(folder_files(folder), ["data.txt", "line.dat", "line.qkp", "project.qkp"],
                                 "the data file's project written beside it")

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
