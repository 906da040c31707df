"""Files other programs read: a ZUDe64 protocol (.swi) saved from a cable numbered
from 0 is written only as the switch reads it back, after the question whether to
number the cable 1..n; "Нет" writes nothing. Opened in the ZUDe64 mode, the file
gives the same rows without a message. A RUD protocol saved in the ZUDe64 mode, which
holds M and N only, is written only after a question that says so.

The project file: saved under a name typed without ".qkp", it is the file the exit's
question names and its "Да" saves into, and the program ends; opened while the open
dialog shows the data filter, after a data file whose import the open asks about
first, it opens as a project.

A file that cannot hold the survey says so: a 3-D survey saved as a Res2dInv file, or
a cross-hole one as a Res2dInv or 2-D IP file, is written only after a question that
says how many rows would read back with other electrodes, naming each row it names
once, and "Нет" writes nothing. A
file that would carry nothing is not written, and the box says why: a plan without a
measured row as a Res2dInv file, a survey without a row ticked for measuring as a
Brelvane protocol; a file already there under that name stays as it was. A file
larger than the memory the program can get, opened under the data filter, is
refused with a box that says it is too large; the survey open and the caption stay.
A wrong file opened so is refused at once: a sparse 3 GB file of zero bytes as one of
no text but zero bytes, an empty file or one of blank lines as empty; the window
answers and the survey stays.

Numbers a file reads or cannot write are said: a comma-separated line whose far
electrodes stand at 9999 m or more opens with a box that says how many positions it
read as remote electrodes and the line of the first, and the survey opens with every
row; a survey whose chargeability is too large for the mV/V a Res2dInv file holds is
not saved as one: the box names the number and its row, and no file is written; a
2-D IP window over a U/I so small that the file cannot give it back is refused with
the window and what its reader would give, in digits that tell them apart.

No file gets a number the survey lacks: an IP survey whose ticked rows lost their ηк
("Удалить выделенные ВП") saved as a Res2dInv file asks first, counting those rows and
naming the first; "Нет" writes nothing, "Да" a file without them whose rows read back
with the survey's places, U/I and ηк. The 1-D IP export window's "Сохранить" on
pole-dipole readings none of which has its reverse partner says that no sounding gets
a value, and no file is asked for or written.

Data downloaded from the RUD switch into an empty table keep the switch's electrode
numbers: the protocol shows them, and the Brelvane protocol saved from it writes
them as the switch wrote them, for a line from electrode 1 and one from electrode 5.

A Res2dInv pole-pole file that places its remote electrodes opens with every row's K
that of its four electrodes where the file places them, and U/I the file's apparent
resistivity over it, as the project and the Res2dInv file saved from it hold them."""
import math
import os
import re
import shutil
import tempfile
import unittest

import realprog

# The toolbar's open and save buttons, known by their hints.
OPEN_BUTTON, SAVE_BUTTON = realprog.OPEN_HINTS, realprog.SAVE_HINTS
# The save filter's items below the first (Файл проекта): Tarv, then COM64, then
# Brelvane; the ZUDe64 mode's open filter: its protocol second; the RUD modes' open
# filter: "Tarv,Res2dInv,Omega,Syscal,ABEM" fifth.
COM64_STEPS, BRELVANE_STEPS, ZUDE64_PROTOCOL_STEPS, RUD_DATA_FILTER_STEPS = 2, 3, 1, 4
# Their names in the type box (either language), which a choice must show.
COM64_TYPE, BRELVANE_TYPE, RUD_DATA_TYPE, RES2DINV_TYPE = "COM64", "Brelvane", "^Tarv,Res2dInv,", "Res2dInv$"


def read_swi(path):
    """(electrode numbers -> x, rows [(A, B, M, N)]) as the switch's loader reads them."""
    xs, rows, section = {}, [], 0
    with open(path, "rb") as f:
        for line in f.read().decode("ascii").splitlines():
            if line.startswith("#"):
                section += 1
                continue
            w = line.split()
            if section == 1 and len(w) >= 2:
                xs[int(w[0])] = float(w[1])
            elif section == 2 and len(w) >= 5:
                rows.append(tuple(int(float(v)) for v in w[1:5]))
    return xs, rows


class Zude64File(unittest.TestCase):
    def save_swi(self, d, project, target, answer):
        """The project opened in a RUD mode, Save → "Файл протокола COM64" → target,
        the numbering question answered at `answer` (realprog.QUESTION_YES or _NO)."""
        with realprog.Program(d, args=[project]) as p:
            w = p.window(r"plan\.qkp")
            w.wait_active()
            p.wait_idle()
            p.through_file_dialog(SAVE_BUTTON, r"^Сохранить как$", target, COM64_STEPS, COM64_TYPE)
            p.box()
            p.wait_idle()
            self.assertFalse(os.path.exists(target), "nothing is written before the answer")
            p.answer(answer)

    def test_the_file_reads_back_as_the_survey_or_is_not_written(self):
        # Mode 0 (RUD), the cable numbered 0..11 in its order.
        text = realprog.project_with_rows(realprog.survey(), 0, voltage=False)
        planned = [tuple(int(v) for v in line.split()[1:5])
                   for line in text.decode("cp1251").splitlines() if line.startswith("* ")]
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            project = os.path.join(tmp, "plan.qkp")
            with open(project, "wb") as f:
                f.write(text)
            target = os.path.join(tmp, "x.swi")
            self.save_swi(d, project, target, realprog.QUESTION_NO)
            self.assertFalse(os.path.exists(target), "Нет writes no file")

            self.save_swi(d, project, target, realprog.QUESTION_YES)
            xs, rows = read_swi(target)
            self.assertEqual(sorted(xs), list(range(1, len(xs) + 1)), "the switch numbers its cable 1..n")
            self.assertEqual(len(rows), len(planned))
            spacing = xs[2] - xs[1]
            for i, (row, plan) in enumerate(zip(rows, planned)):
                for k, (number, electrode) in enumerate(zip(row, plan)):
                    with self.subTest(row=i + 1, column="ABMN"[k]):
                        if k == 0 and electrode == -1:
                            self.assertEqual(number, 0, "an absent A")
                            continue
                        self.assertIn(number, xs, "an electrode the list holds")
                        self.assertEqual(xs[number], electrode * spacing, "the same electrode")

            # Read back in the ZUDe64 mode, then kept as a project: the same rows.
            zude = os.path.join(tmp, "zude.qkp")
            with open(zude, "wb") as f:
                f.write(realprog.project_with_rows(text, 2, voltage=False))
            back = os.path.join(tmp, "back.qkp")
            with realprog.Program(d, args=[zude]) as p:
                p.window(r"zude\.qkp").wait_active()
                p.wait_idle()
                p.through_file_dialog(OPEN_BUTTON, r"^Открыть$", target, ZUDE64_PROTOCOL_STEPS)
                p.window(r"x\.swi")
                p.wait_idle()
                self.assertEqual(p.boxes(), [], "no message")
                p.save_through_dialog(back)
            with open(back, "rb") as f:
                read = [tuple(int(v) for v in line.split()[1:5])
                        for line in f.read().decode("cp1251").splitlines() if line.startswith("* ")]
            self.assertEqual(read, planned)


def rows_of(path):
    """The measurement rows of a project file, as its words."""
    with open(path, "rb") as f:
        return [line.split() for line in f.read().decode("cp1251").splitlines() if line.startswith("* ")]


def rows_shown(p):
    """The status line's count of measurements ("измерения : 0/31" gives 31)."""
    for c in p.controls("label"):
        if "измерения :" in c.name:
            return int(c.name.rsplit("/", 1)[1])
    raise AssertionError("the status line's count of measurements not found")


def planned(mode):
    """The survey's project in switch mode `mode`, every row to be measured."""
    def tick(w, _):
        w[18] = "1"

    return realprog.change_rows(realprog.project_with_rows(realprog.survey(), mode, voltage=False), tick)


class ProjectSavedUnderATypedName(unittest.TestCase):
    def test_the_exit_saves_the_changes_into_the_project_written_and_ends(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d) as p:
            plan = os.path.join(p.work, "plan.qkp")
            shutil.copy(realprog.SURVEY, plan)
            rows = len(rows_of(plan))
            w = p.open_through_dialog(plan)
            typed = os.path.join(p.work, "dd48")
            project = typed + ".qkp"
            p.save_through_dialog(typed, written=project)
            w.refresh()
            self.assertEqual(w.title, "Brelvane-TARV - dd48.qkp")
            # The protocol changes: its first row deleted.
            p.click_control(w, ("Протокол",))
            p.click_control(w, ("Удалить измерение из протокола",))
            self.assertEqual(rows_shown(p), rows - 1, "the row is deleted")
            realprog.exit_through_menu(p, w)
            question, box = p.message()
            p.click_control(box, ("Да",), "push button", idle=False)
            try:
                code = p.wait_exit(10)
            except AssertionError:
                code = None
            if code is None:
                if box.id in [x.id for x in p.windows()]:
                    self.fail("the click on Да did not land: the question %r still shows" % question)
                self.fail("Да on %r did not save and end the program; it shows %r" % (question, p.message()[0]))
            self.assertEqual(code, 0)
            self.assertEqual(question, "Протокол изменён. Сохранить изменения в этот файл?\n" + project)
            self.assertEqual(len(rows_of(project)), rows - 1, "the change is in the project written")
            self.assertEqual(sorted(os.listdir(p.work)), ["dd48.qkp", "plan.qkp"], "nothing under the name typed")


class RudProtocolOfAnotherMode(unittest.TestCase):
    def test_a_file_of_m_and_n_only_is_written_after_a_question_that_says_so(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d) as p:
            project = os.path.join(p.work, "zude.qkp")
            with open(project, "wb") as f:
                f.write(planned(2))
            rows = [r[3:5] for r in rows_of(project)]
            p.open_through_dialog(project)
            target = os.path.join(p.work, "plan.txt")
            for answer in ("Нет", "Да"):
                with self.subTest(answer=answer):
                    p.through_file_dialog(SAVE_BUTTON, r"^Сохранить как$", target, BRELVANE_STEPS,
                                          BRELVANE_TYPE)
                    p.wait_gone(r"^Сохранить как$")
                    p.wait_idle()
                    self.assertFalse(os.path.exists(target), "written without a word")
                    text, box = p.message()
                    self.assertIn('В режиме коммутации "ZUDe64" в файл протокола Brelvane записываются только '
                                  'электроды M и N: файл не прочитается как этот протокол. Записать файл?', text)
                    p.click_control(box, (answer,), "push button")
                    p.wait_no_box()
                    p.wait_idle()
                    self.assertEqual(os.path.exists(target), answer == "Да")
            with open(target, "rb") as f:
                lines = [line.split() for line in f.read().decode("ascii").splitlines()]
            self.assertEqual(len(lines), len(rows))
            self.assertTrue(all(len(line) == 2 for line in lines), "M and N only, as the switch takes them")


class ProjectUnderTheDataFilter(unittest.TestCase):
    def test_a_project_opens_while_the_open_dialog_shows_the_data_filter(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d) as p:
            data = os.path.join(p.work, "line0.csv")
            shutil.copy(os.path.join(realprog.DATA, "files", "survey.csv"), data)
            project = os.path.join(p.work, "line1.qkp")
            shutil.copy(realprog.SURVEY, project)
            w = p.main_window()
            w.wait_active()
            p.wait_idle()
            p.through_file_dialog(OPEN_BUTTON, r"^Открыть$", data, RUD_DATA_FILTER_STEPS, RUD_DATA_TYPE)
            # The comma-separated file is read in the universal mode, which it says.
            text, box = p.message()
            self.assertIn("Универсальная", text)
            p.click_control(box, ("OK",), "push button")
            p.window(r"line0\.csv")
            p.wait_idle()

            p.click_control(w, role="push button", description=OPEN_BUTTON, idle=False)
            dialog = p.window(r"^Открыть$")
            dialog.wait_active()
            p.wait_idle()
            dialog.refresh()
            types = [c.name for c in p.controls("combo box")
                     if dialog.x <= c.x < dialog.x + dialog.width and dialog.y <= c.y < dialog.y + dialog.height]
            self.assertTrue(any(n.startswith("Tarv,Res2dInv,Omega,Syscal,ABEM") for n in types),
                            "the dialog keeps the data filter: %r" % types)
            dialog.type(project)
            dialog.key("Return")
            p.wait_gone(r"^Открыть$")
            # The data file opened is an import: the open asks first whether to save it.
            text, _ = p.message()
            self.assertTrue(text.startswith("Протокол изменён."), "the open asked %r" % text)
            p.answer(realprog.QUESTION_NO)
            p.wait_idle()
            if p.boxes():
                self.fail("a message in place of the project: %r" % p.message()[0])
            # The caption names the file before the status line counts its rows.
            p.opened(project)
            self.assertEqual(rows_shown(p), len(rows_of(project)))


# The main window's menu "Опции".
MAIN_OPTIONS = ("Опции", "Options")
# The save filter's Res2dInv item, five down from the project file.
RES2DINV_STEPS = 4
QUESTION_ANSWERS = {"ru": ("Нет", "Да"), "en": ("No", "Yes")}


def grid_q3d():
    """A 6 x 4 electrode grid 5 m apart as a 3-D column text: dipole-dipole rows
    along x on every line and along y on every column; (text, rows, rows along y)."""
    at = lambda i, j: (5.0 * i, 5.0 * j)
    quads = [[at(i + k, j) for k in range(4)] for j in range(4) for i in range(3)]
    along_y = [[at(i, k) for k in range(4)] for i in range(6)]
    lines = ["c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z ro_a"]
    for n, q in enumerate(quads + along_y):
        lines.append(" ".join(["%g" % e[0] for e in q] + ["%g" % e[1] for e in q] + ["0"] * 4 +
                              ["%g" % (50 + 3 * n)]))
    return ("\r\n".join(lines) + "\r\n").encode("ascii"), len(quads) + len(along_y), len(along_y)


def crosshole_cht():
    """Two boreholes 10 m apart, six electrodes each from 1 m deep, as a cross-hole
    column text: a current pair in one hole, the receiver pair in the other (at one
    place each in a file of the line), and two pole-pole readings from hole to hole;
    (text, rows, pole-pole rows)."""
    lines = ["c1x c2x p1x p2x c1z c2z p1z p2z ro_a"]
    for k in range(5):
        for h in (0, 10):
            o = 10 - h
            lines.append("%d %d %d %d %d %d %d %d %g" % (h, h, o, o, k + 1, k + 2, k + 1, k + 2, 80 + k))
    for k in (1, 3):
        lines.append("* 0 * 10 * %d * %d %g" % (k, k + 1, 90 + k))
    return ("\r\n".join(lines) + "\r\n").encode("ascii"), 12, 2


def repeated_clause(text):
    """The first clause (a piece between full stops, semicolons, question marks and
    line ends) that `text` says twice, or None."""
    seen = set()
    for clause in (c.strip() for c in re.split(r"[.;?\n]", text)):
        if clause and clause in seen:
            return clause
        seen.add(clause)
    return None


def no_message(test, p):
    """Fails when a message box is shown."""
    if any(x.title == "TarvProtocol" for x in p.windows()):
        test.fail("a message: %r" % p.message()[0])


def open_under_the_data_filter(test, p, path):
    """File -> Open with the data filter chosen, `path` opened without a message; the
    main window."""
    w = p.main_window()
    w.wait_active()
    p.wait_idle()
    p.click_control(w, realprog.FILE_MENU_NAMES)
    p.click_control(w, realprog.OPEN_NAMES, idle=False)
    p.file_dialog(realprog.OPEN_CAPTION, path, RUD_DATA_FILTER_STEPS, RUD_DATA_TYPE)
    p.opened(path)
    no_message(test, p)
    return w


class SurveyTheFileCannotHold(unittest.TestCase):
    def ask_and_answer(self, p, action, target, expected, answers):
        """`action` (the save dialog, or the export's) aimed at `target`, which must
        not be written before the question; the question's text holds `expected`;
        each of `answers` in turn, the file written only on the last (Yes)."""
        for answer in answers:
            with self.subTest(answer=answer):
                action()
                p.wait_gone(realprog.SAVE_CAPTION)
                p.wait_idle()
                self.assertFalse(os.path.exists(target), "written without a word")
                text, box = p.message()
                for part in expected:
                    self.assertIn(part, text)
                self.assertIsNone(repeated_clause(text), "a clause said twice in %r" % text)
                p.click_control(box, (answer,), "push button")
                p.wait_gone(r"^TarvProtocol$")
                p.wait_idle()
                no_message(self, p)
                self.assertEqual(os.path.exists(target), answer in ("Да", "Yes"), "written only on Yes")

    def open_grid_q3d(self, p, open_caption):
        """The 3-D grid opened through the open dialog (captioned `open_caption`):
        its row count, the rows along y and the Res2dInv file to write it to."""
        text, rows, along_y = grid_q3d()
        grid = os.path.join(p.work, "grid.q3d")
        with open(grid, "wb") as f:
            f.write(text)
        p.main_window().wait_active()
        p.wait_idle()
        p.through_file_dialog(OPEN_BUTTON, open_caption, grid, RUD_DATA_FILTER_STEPS, RUD_DATA_TYPE)
        p.opened(grid)
        no_message(self, p)
        return rows, along_y, os.path.join(p.work, "grid.dat")

    def test_a_3d_survey_as_a_res2dinv_file_in_russian(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d) as p:
            rows, along_y, target = self.open_grid_q3d(p, r"^Открыть$")
            # The rows along y have their four electrodes at one x in the file: left out.
            self.ask_and_answer(
                p, lambda: p.through_file_dialog(SAVE_BUTTON, r"^Сохранить как$", target, RES2DINV_STEPS,
                                                 RES2DINV_TYPE), target,
                ("Файл программы Res2dInv: положения электродов хранятся в нём только вдоль одной линии на "
                 "поверхности (x); у %d из %d записываемых строк электроды не на одной линии (у них разные y)"
                 % (along_y, rows),
                 "%d строк не записываются: при положениях их электродов в файле K бесконечен или не определён"
                 % along_y,
                 "первая - строка протокола 2.",
                 "первая из них - та же строка протокола.",
                 "В файл вошло бы %d из %d строк. Записать файл? (Нет: файл не записывается)"
                 % (rows - along_y, rows)),
                QUESTION_ANSWERS["ru"])
            with open(target, "rb") as f:
                written = f.read().decode("ascii").splitlines()
            self.assertEqual(written[0], "Imported from TarvProtocol")
            self.assertEqual(int(written[6]), rows - along_y, "every row an inversion can use, as the user chose")

    def test_a_3d_survey_as_a_res2dinv_file_in_english(self):
        # The rows along y are the first that move and the first left out: the
        # question names that row once ("the first is protocol row 2" stood twice).
        # The open sorts the rows: the first along y is protocol row 2.
        first = 2
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, language="en") as p:
            rows, along_y, target = self.open_grid_q3d(p, r"^Open$")
            self.ask_and_answer(
                p, lambda: p.through_file_dialog(SAVE_BUTTON, r"^Save As$", target, RES2DINV_STEPS, RES2DINV_TYPE),
                target,
                ("The Res2dInv file: it keeps the electrodes' places only along one line on the surface (x); %d of "
                 "the %d rows to be written have electrodes off one line (their y differ); the first is protocol "
                 "row %d. %d rows are left out: at the places of their electrodes in the file K is infinite or "
                 "undefined, and no inversion can use them; the first of them is that same protocol row. The file "
                 "would hold %d of the %d rows. Write the file? (No: nothing is written)"
                 % (along_y, rows, first, along_y, rows - along_y, rows),),
                QUESTION_ANSWERS["en"][:1])

    def test_a_crosshole_survey_as_res2dinv_and_2d_ip_files_in_english(self):
        text, rows, across = crosshole_cht()
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, language="en") as p:
            holes = os.path.join(p.work, "holes.cht")
            with open(holes, "wb") as f:
                f.write(text)
            w = p.main_window()
            w.wait_active()
            p.wait_idle()
            p.through_file_dialog(OPEN_BUTTON, r"^Open$", holes, RUD_DATA_FILTER_STEPS, RUD_DATA_TYPE)
            p.opened(holes)
            no_message(self, p)
            # The pairs in one hole are at one place in a file of the line: left out.
            below = (": it keeps the electrodes' places only along one line on the surface (x); %d of the %d rows "
                     "to be written have electrodes below the surface (a depth other than 0)" % (rows, rows),
                     " %d rows read back from the file with another geometric factor K" % across,
                     " %d rows are left out: at the places of their electrodes in the file K is infinite or "
                     "undefined" % (rows - across),
                     "The file would hold %d of the %d rows. Write the file? (No: nothing is written)" % (across, rows))
            target = os.path.join(p.work, "holes.dat")
            self.ask_and_answer(
                p, lambda: p.through_file_dialog(SAVE_BUTTON, r"^Save As$", target, RES2DINV_STEPS, RES2DINV_TYPE),
                target,
                ("The Res2dInv file" + below[0],) + below[1:], QUESTION_ANSWERS["en"][:1])

            def export():
                p.click_control(w, ("Options",))
                p.click_control(w, ("Export to TarvIP2d",), idle=False)
                p.file_dialog(realprog.SAVE_CAPTION, ip2)

            ip2 = os.path.join(p.work, "holes.ip2")
            self.ask_and_answer(p, export, ip2, ("The 2-D IP file (.ip2)" + below[0],) + below[1:],
                                QUESTION_ANSWERS["en"])
            with open(ip2, "rb") as f:
                data = [x for x in f.read().decode("ascii").splitlines()[2:] if x and not x.startswith("topo")]
            self.assertEqual(len(data), across, "the rows an inversion can use: %r" % data)


def without_values(text):
    """The project `text` with no measured value in any row: a plan, every row ticked
    for measuring."""
    def plan(w, _):
        for c in [9, 10, 23, 25] + list(range(40, 70)):
            w[c] = "*"
        w[18] = "1"

    return realprog.change_rows(text, plan)


def huge_file(path):
    """A sparse file larger than the machine's memory (64 GiB at least): no room on
    the disk, and no reader can hold it. Its first lines, a header of names that
    every reader's look passes on and blank lines, are more than a reader looks at
    before it reads a file whole (zeros there would be refused as no line of any
    file)."""
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("SwapTotal:"):
                memory += int(line.split()[1]) * 1024
    with open(path, "wb") as f:
        f.write(b"Spa.1 Spa.2 Spa.3 Spa.4 Vp In M c1 c2 p1 p2\r\n" + b"\r\n" * (1 << 18))
        f.truncate(max(64 << 30, memory + (1 << 30)))


def measurements_shown(p):
    """The status line's count of measurements, in either language."""
    for c in p.controls("label"):
        if "измерения :" in c.name or "measurements :" in c.name:
            return int(c.name.rsplit("/", 1)[1])
    raise AssertionError("the status line's count of measurements not found")


class EmptyHandOff(unittest.TestCase):
    def refused(self, p, save, target, expected):
        """`save` aims at `target`, a file already there; the box says `expected` and
        the file stays as it was."""
        before = b"the file that was there\r\n"
        with open(target, "wb") as f:
            f.write(before)
        save()
        p.wait_gone(realprog.SAVE_CAPTION)
        p.wait_idle()
        with open(target, "rb") as f:
            self.assertEqual(f.read(), before, "written without a word")
        text, box = p.message()
        self.assertEqual(text, expected)
        p.click_control(box, ("OK",), "push button")
        p.wait_gone(r"^TarvProtocol$")
        p.wait_idle()
        with open(target, "rb") as f:
            self.assertEqual(f.read(), before)

    def run_in(self, language, texts):
        plan = without_values(realprog.survey())
        measured = realprog.survey()
        # The survey as it was measured: no row is left ticked for measuring.
        self.assertEqual({r[18] for r in (line.split() for line in measured.decode("cp1251").splitlines())
                          if len(r) > 69 and r[0] == "*"}, {"0"})
        caption = r"^Сохранить как$" if language == "ru" else r"^Save As$"
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "plan.qkp", plan, language=language) as (p, w):
            plan_dat = os.path.join(p.work, "plan.dat")
            with self.subTest("a plan as a Res2dInv file"):
                self.refused(p, lambda: p.through_file_dialog(SAVE_BUTTON, caption, plan_dat, RES2DINV_STEPS,
                                                                RES2DINV_TYPE),
                             plan_dat, texts[0])
            survey = os.path.join(p.work, "survey.qkp")
            with open(survey, "wb") as f:
                f.write(measured)
            p.through_file_dialog(OPEN_BUTTON, realprog.OPEN_CAPTION, survey)
            p.opened(survey)
            survey_txt = os.path.join(p.work, "survey.txt")
            with self.subTest("no row ticked, as a Brelvane protocol"):
                self.refused(p, lambda: p.through_file_dialog(SAVE_BUTTON, caption, survey_txt, BRELVANE_STEPS,
                                                                BRELVANE_TYPE),
                             survey_txt, texts[1])
            with self.subTest("a file larger than the memory, opened under the data filter"):
                huge = os.path.join(p.work, texts[2][0])
                huge_file(huge)
                rows = measurements_shown(p)
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, realprog.OPEN_NAMES, idle=False)
                p.file_dialog(realprog.OPEN_CAPTION, huge, RUD_DATA_FILTER_STEPS, RUD_DATA_TYPE)
                p.wait_gone(realprog.OPEN_CAPTION)
                text, box = p.message()
                self.assertEqual(text, texts[2][1])
                p.click_control(box, ("OK",), "push button")
                p.wait_gone(r"^TarvProtocol$")
                p.wait_idle()
                no_message(self, p)
                p.window(r" - survey\.qkp$")
                self.assertEqual([x.title for x in p.windows() if "huge" in x.title], [])
                self.assertEqual(measurements_shown(p), rows)

    def test_in_russian(self):
        self.run_in("ru", (
            "Файл plan.dat не записан: ни в одной строке нет измеренных значений (U/I), а в этот файл записываются "
            "только измерения.",
            "Файл survey.txt не записан: нет строк, отмеченных для измерения, а в файл протокола Brelvane "
            "записываются только они.",
            ("huge.q2d", "Не удалось прочитать файл huge.q2d: файл слишком велик: для его загрузки не хватает памяти")))

    def test_in_english(self):
        self.run_in("en", (
            "The file plan.dat was not written: no row holds a measured value (U/I), and this file holds "
            "measurements only.",
            "The file survey.txt was not written: no row is selected for measuring, and the Brelvane protocol "
            "file holds those rows only.",
            ("huge.txt", "Cannot read file huge.txt: the file is too large: there is not enough memory to load it")))


class WrongFilesAreRefusedAtOnce(unittest.TestCase):
    """File -> Open under the data filter: a sparse 3 GB file of zero bytes is refused
    as one of no text but zero bytes, without being read whole; an empty file and one
    of blank lines are said to be empty. Each time the box says why at once: the
    ruler's wait from Enter in the dialog until the box is up stays within AT_ONCE_MS
    (a read of the whole file held the window 29 s); once the box is closed the
    window answers and the survey open stays, its caption and rows as they were."""
    AT_ONCE_MS = 2000
    TEXTS = {
        "ru": ("Не удалось прочитать файл zeros.dat: в файле нет текста, только нулевые байты (их больше 262144)",
               "Не удалось прочитать файл %s: файл пуст"),
        "en": ("Cannot read file zeros.dat: the file holds no text, only zero bytes (more than 262144 of them)",
               "Cannot read file %s: the file is empty"),
    }

    def run_in(self, language):
        zeros_said, empty_said = self.TEXTS[language]
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "survey.qkp", realprog.survey(), language=language) as (p, w):
            rows = measurements_shown(p)
            self.assertGreater(rows, 0)
            zeros = os.path.join(p.work, "zeros.dat")
            with open(zeros, "wb") as f:
                f.truncate(3 << 30)
            empty = os.path.join(p.work, "empty.q2d")
            open(empty, "wb").close()
            blank = os.path.join(p.work, "blank.dat")
            with open(blank, "wb") as f:
                f.write(b"\r\n  \r\n\t\n\r\n")
            cases = [(zeros, zeros_said), (empty, empty_said % "empty.q2d"), (blank, empty_said % "blank.dat")]
            for k, (path, said) in enumerate(cases):
                with self.subTest(os.path.basename(path)):
                    p.click_control(w, realprog.FILE_MENU_NAMES)
                    p.click_control(w, realprog.OPEN_NAMES, idle=False)
                    # The dialog keeps the filter chosen first.
                    if k == 0:
                        dialog = p.file_dialog(realprog.OPEN_CAPTION, path, RUD_DATA_FILTER_STEPS, RUD_DATA_TYPE,
                                               enter=False)
                    else:
                        dialog = p.file_dialog(realprog.OPEN_CAPTION, path, enter=False)
                    # The box comes while the file is still far from read: the step
                    # Enter starts (its stretches less than half a second apart) ends
                    # with the box up, within the bound.
                    step = realprog.measure(p.pid, lambda: dialog.key("Return"), settle=0.75, gap=0.5, timeout=60)
                    realprog.wait_within(step, self.AT_ONCE_MS, "the open of %s until its box" %
                                         os.path.basename(path))
                    p.wait_gone(realprog.OPEN_CAPTION)
                    text, box = p.message(timeout=10)
                    p.click_control(box, ("OK",), "push button")
                    p.wait_gone(r"^TarvProtocol$")
                    p.wait_idle(timeout=10)
                    self.assertEqual(text, said)
                    no_message(self, p)
                    p.window(r" - survey\.qkp$")
                    self.assertEqual([x.title for x in p.windows() if os.path.basename(path) in x.title], [])
                    self.assertEqual(measurements_shown(p), rows)

    def test_in_russian(self):
        self.run_in("ru")

    def test_in_english(self):
        self.run_in("en")


def far_line_csv():
    """A dipole-dipole line 5 m apart from x = 9950, as comma-separated text: its last
    five rows reach 9999 m and beyond; (bytes, rows, positions of 9999 m or more,
    the file line of the first)."""
    lines = ["a,b,m,n,i,u,q,t"]
    for k in range(12):
        x = 9950 + 5 * k
        lines.append("%d,%d,%d,%d,1,2,0,t" % (x, x + 5, x + 10, x + 15))
    far = sum(1 for line in lines[1:] for v in line.split(",")[:4] if int(v) >= 9999)
    first = next(i + 1 for i, line in enumerate(lines) if i and any(int(v) >= 9999 for v in line.split(",")[:4]))
    return ("\r\n".join(lines) + "\r\n").encode("ascii"), 12, far, first


class NumbersOfFilesAreSaid(unittest.TestCase):
    TEXTS = {
        "ru": ("Файл far.csv: положения электродов, по модулю не меньше 9999, прочитаны как "
               "отсутствующие (удалённые) электроды: %d, первое из них - в строке %d",
               "Режим коммутации сменён",
               "Не удалось записать файл eta.dat: поляризуемость (строка протокола 1) = 1e+308 — такое значение "
               "файл не может хранить: файл хранит его умноженным на 10, а это больше наибольшего числа",
               "Не удалось записать файл tiny.ip2: значение окна ВП 1 (строка протокола 1) = 4 — такое значение "
               "файл не может хранить: программа чтения файла прочла бы его как 3.9999999998"),
        "en": ("File far.csv: %d electrode positions of 9999 or more in size read as absent (remote) electrodes, "
               "the first in line %d",
               "The switch mode is changed",
               "Cannot write file eta.dat: the chargeability of protocol row 1 = 1e+308, a value the file cannot "
               "hold: the file holds it times 10, beyond the largest number",
               "Cannot write file tiny.ip2: the value of IP window 1 of protocol row 1 = 4, a value the file cannot "
               "hold: the file's reader would read it back as 3.9999999998"),
    }

    def run_in(self, language):
        told, mode_changed, refused, window_refused = self.TEXTS[language]
        csv, rows, far, first = far_line_csv()
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, language=language) as p:
            line = os.path.join(p.work, "far.csv")
            with open(line, "wb") as f:
                f.write(csv)
            eta = os.path.join(p.work, "eta.q2d")
            with open(eta, "wb") as f:
                f.write(b"c1 c2 p1 p2 res eta_a\r\n0 5 10 15 100 1e308\r\n5 10 15 20 100 5\r\n")
            w = p.main_window()
            w.wait_active()
            p.wait_idle()
            with self.subTest("far electrodes read as remote"):
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, realprog.OPEN_NAMES, idle=False)
                p.file_dialog(realprog.OPEN_CAPTION, line, RUD_DATA_FILTER_STEPS, RUD_DATA_TYPE)
                p.wait_gone(realprog.OPEN_CAPTION)
                # The file is read in the universal mode, which the open says last.
                texts = p.said()
                p.opened(line)
                self.assertEqual(measurements_shown(p), rows, "every row opened")
                self.assertEqual(len(texts), 2, texts)
                self.assertEqual(texts[0], told % (far, first))
                self.assertTrue(texts[1].startswith(mode_changed), texts[1])

            with self.subTest("a chargeability too large for a Res2dInv file"):
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, realprog.OPEN_NAMES, idle=False)
                p.file_dialog(realprog.OPEN_CAPTION, eta)
                p.answer(realprog.QUESTION_NO)  # the file opened before is an import: drop it
                p.opened(eta)
                no_message(self, p)
                self.assertEqual(measurements_shown(p), 2)
                target = os.path.join(p.work, "eta.dat")
                p.through_file_dialog(SAVE_BUTTON, realprog.SAVE_CAPTION, target, RES2DINV_STEPS, RES2DINV_TYPE)
                p.wait_gone(realprog.SAVE_CAPTION)
                realprog.wait_until(lambda: p.boxes() or os.path.exists(target), 20, "a box or the file")
                p.wait_idle()
                self.assertFalse(os.path.exists(target), "written with a number it cannot hold")
                self.assertEqual(p.said(), [refused])
                self.assertFalse(os.path.exists(target))
                p.window(r"eta\.q2d")
                self.assertEqual(measurements_shown(p), 2, "the survey stays open")

            # A U/I so small that the window times it loses digits: the box names the
            # window and what the file's reader would give, in digits that differ.
            with self.subTest("a window the 2-D IP file reads back otherwise"):
                tiny = os.path.join(p.work, "tiny.q2d")
                with open(tiny, "wb") as f:
                    f.write(b"c1 c2 p1 p2 ro_a eta_a ipi1\r\n0 5 10 15 1e-310 4 4\r\n")
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, realprog.OPEN_NAMES, idle=False)
                p.file_dialog(realprog.OPEN_CAPTION, tiny)
                p.answer(realprog.QUESTION_NO)
                p.opened(tiny)
                no_message(self, p)
                target = os.path.join(p.work, "tiny.ip2")
                p.click_control(w, MAIN_OPTIONS)
                p.click_control(w, ("Экспорт в TarvIP2d", "Export to TarvIP2d"), idle=False)
                p.file_dialog(realprog.SAVE_CAPTION, target)
                p.wait_gone(realprog.SAVE_CAPTION)
                realprog.wait_until(lambda: p.boxes() or os.path.exists(target), 20, "a box or the file")
                p.wait_idle()
                self.assertEqual(p.said(), [window_refused])
                self.assertFalse(os.path.exists(target))

    def test_in_russian(self):
        self.run_in("ru")

    def test_in_english(self):
        self.run_in("en")


def survey_rows():
    """The rows of the harness's survey as its project holds them: [(x, elevation) of
    A, B, M, N (None for an absent one), U/I, ηк]."""
    lines = realprog.survey().decode("cp1251").splitlines()
    count = int(lines[2])
    places = [(float(w[0]), float(w[7])) for w in (line.split() for line in lines[3:3 + count])]
    value = lambda t: None if t == "*" else float(t)
    rows = []
    for w in (line.split() for line in lines):
        if len(w) > 69 and w[0] == "*":
            rows.append(([None if int(float(w[c])) < 0 else places[int(float(w[c]))] for c in (1, 2, 3, 4)],
                         value(w[23]), value(w[25])))
    return rows


def res2dinv_rows(path):
    """(header lines, data rows) of a Res2dInv general-array file as its reader takes
    them: each row [(x, elevation) of each electrode written], resistance, and the
    chargeability in mV/V or None where the line ends after the resistance."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1251").splitlines()
    ip = lines[8] == "1"
    first = 12 if ip else 9
    rows = []
    for line in lines[first:first + int(lines[6])]:
        v = [float(x) for x in line.split()]
        n = int(v[0])
        places = [(v[1 + 2 * k], v[2 + 2 * k]) for k in range(n)]
        rest = v[1 + 2 * n:]
        rows.append((places, rest[0], rest[1] if len(rest) > 1 else None))
    return lines[:first], rows


class ChargeabilityNotMeasured(unittest.TestCase):
    """An IP survey whose ticked rows lost their ηк through "Удалить выделенные ВП",
    saved as a Res2dInv file: the question counts the rows without a chargeability
    and names the first; "Нет" writes nothing, "Да" a file without those rows whose
    every row holds the survey's places, U/I and ηк."""
    PROTOCOL, TICK, ETA = ("Протокол", "Protocol"), ("изм", "ID"), ("ηκ.%", "ηa, %")
    OPTIONS, REMOVE_IP = ("Опции", "Options"), ("Удалить выделенные ВП", "Remove selected IP")
    # Grid rows ticked; the grid shows the protocol in its order.
    TICKED = (2, 5)
    QUESTION = {
        "ru": ("Файл программы Res2dInv: в каждой его строке записывается поляризуемость (ηк), и инверсия "
               "принимает её за измеренную; у %d из %d %s поляризуемости нет; первая - строка "
               "протокола %d. Записать файл без этих строк (в него вошло бы %d из %d %s)? "
               "(Нет: файл не записывается)"),
        "en": ("The Res2dInv file: each of its lines holds a chargeability (eta), which an inversion takes as "
               "measured; %d of the %d %s to be written have none; the first is protocol row %d. Write the "
               "file without those rows (it would hold %d of the %d %s)? (No: nothing is written)"),
    }
    # The forms of "rows" after "of n" (n = 1, 2..4, 5.. in Russian).
    ROWS_OF = {"ru": (("записываемой строки", "записываемых строк"), ("строки", "строк")),
               "en": (("row", "rows"), ("row", "rows"))}

    @staticmethod
    def form(language, n, forms):
        if language == "ru":
            return forms[0] if n % 10 == 1 and n % 100 != 11 else forms[1]
        return forms[0] if n == 1 else forms[1]

    def run_in(self, language, size):
        survey = [row for row in survey_rows() if row[1] is not None]
        no, yes = QUESTION_ANSWERS[language]
        with realprog.Display(size, accessible=True) as d, \
                realprog.program_on(d, "ip.qkp", realprog.survey(), language=language) as (p, w), \
                realprog.GridReader(p) as reader:
            realprog.choose(p, w, self.PROTOCOL, "page tab")
            grid = reader.grid(self.TICK)
            tick, eta, view = grid.column(self.TICK), grid.column(self.ETA), grid.view()
            self.assertEqual(grid.rows - grid.first_row, len(survey))
            numbers = [int(grid.cell(r, 0).text) for r in self.TICKED]
            before = grid.table_texts(range(grid.first_row, grid.rows), [eta])
            self.assertNotIn("*", [t[0].strip() for t in before], "every row shows its ηк at the start")
            for r in self.TICKED:
                w.click(*grid.cell(r, tick).point(w, view=view))
                p.wait_idle()
            realprog.choose(p, w, self.OPTIONS)
            realprog.choose(p, w, self.REMOVE_IP)
            no_message(self, p)
            # The ticked rows lost their ηк, the others kept theirs.
            after = grid.table_texts(range(grid.first_row, grid.rows), [eta])
            lost = [r for r in range(grid.first_row, grid.rows)
                    if after[r - grid.first_row] != before[r - grid.first_row]]
            self.assertEqual(lost, list(self.TICKED), "the rows whose ηк went")
            self.assertEqual([after[r - grid.first_row][0].strip() for r in self.TICKED], ["*", "*"])

            target = os.path.join(p.work, "ip.dat")
            kept = len(survey) - len(self.TICKED)
            n, (written_rows, rows) = len(survey), self.ROWS_OF[language]
            expected = self.QUESTION[language] % (len(self.TICKED), n, self.form(language, n, written_rows),
                                                  numbers[0], kept, n, self.form(language, n, rows))
            for answer in (no, yes):
                with self.subTest(answer=answer):
                    p.through_file_dialog(SAVE_BUTTON, realprog.SAVE_CAPTION, target, RES2DINV_STEPS,
                                          RES2DINV_TYPE)
                    p.wait_gone(realprog.SAVE_CAPTION)
                    realprog.wait_until(lambda: p.boxes() or os.path.exists(target), 20, "a box or the file")
                    p.wait_idle()
                    self.assertFalse(os.path.exists(target), "written without a word")
                    text, box = p.message()
                    self.assertEqual(text, expected)
                    p.click_control(box, (answer,), "push button")
                    p.wait_gone(r"^TarvProtocol$")
                    p.wait_idle()
                    no_message(self, p)
                    self.assertEqual(os.path.exists(target), answer == yes, "written only on Yes")

            # The file read back: the rows that kept their ηк, each with the survey's
            # places, U/I (signed by K) and ηк in mV/V, in the protocol's order; the
            # survey open is unchanged.
            header, written = res2dinv_rows(target)
            self.assertEqual(header[6:12], [str(kept), "1", "1", "Chargeability", "mV/V", "0.0,1.0"])
            dropped = {n - 1 for n in numbers}
            want = [row for i, row in enumerate(survey) if i not in dropped]
            self.assertEqual(len(written), len(want))
            for k, (places, resistance, mv) in enumerate(written):
                row = want[k]
                with self.subTest(row=k):
                    # A current pair with one receiver is written receiver first.
                    self.assertEqual(sorted(places), sorted(e for e in row[0] if e is not None))
                    self.assertAlmostEqual(abs(resistance), abs(row[1]), delta=1e-6 * abs(row[1]))
                    self.assertIsNotNone(mv, "the line ends without its chargeability")
                    self.assertAlmostEqual(mv / 10, row[2], delta=1e-9)
            self.assertEqual(grid.table_texts(range(grid.first_row, grid.rows), [eta]), after)

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


class OneDFileOfNoValue(unittest.TestCase):
    """Pole-dipole readings none of which has its reverse partner: "Сохранить" of the
    1-D IP export window ("Пересчитывать в четырехэлектродную" ticked, as it opens)
    says that no sounding gets a value, before any file is asked for, and writes
    nothing; the window stays open."""
    TEXTS = {
        "ru": ("Экспорт в TarvIP1d", "Сохранить",
               "Ни одно зондирование установки «Поль-диполь» не получило значения ρк (при отметке «Пересчитывать в "
               "четырехэлектродную» точка получает значение только из прямого и обратного измерений вместе): файл "
               "TarvIP1d не записывается."),
        "en": ("Export to TarvIP1d", "Save",
               "No sounding of the array \"Pole-dipole\" gets an apparent resistivity (with \"Transform to "
               "symmetric\" ticked a point gets one only from a forward and a reverse reading together): no "
               "TarvIP1d file is written."),
    }

    def run_in(self, language):
        caption, save, expected = self.TEXTS[language]
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, language=language) as p:
            line = os.path.join(p.work, "forward.q2d")
            with open(line, "wb") as f:
                f.write(b"c1 c2 p1 p2 res\r\n* 0 5 10 10\r\n* 0 10 15 11\r\n* 0 15 20 12\r\n")
            w = open_under_the_data_filter(self, p, line)
            p.click_control(w, MAIN_OPTIONS)
            p.click_control(w, (caption,), idle=False)
            export = p.window("^%s$" % re.escape(caption))
            p.wait_idle()
            p.click_control(export, (save,), "push button", idle=False)
            realprog.wait_until(lambda: p.boxes() or any(re.search(realprog.SAVE_CAPTION, x.title)
                                                         for x in p.windows()),
                                20, "a box or the save dialog")
            self.assertEqual([x.title for x in p.windows() if re.search(realprog.SAVE_CAPTION, x.title)], [],
                             "a file is asked for")
            text, box = p.message()
            self.assertEqual(text, expected)
            p.click_control(box, ("OK",), "push button")
            p.wait_gone(r"^TarvProtocol$")
            p.wait_idle()
            no_message(self, p)
            p.window("^%s$" % re.escape(caption))
            self.assertEqual([f for f in os.listdir(p.work) if f.endswith(".qlf")], [])

    def test_in_russian(self):
        self.run_in("ru")

    def test_in_english(self):
        self.run_in("en")


# The settings of a user who chose the first serial port (of the setting page's list).
PORT_1 = {"params": {"common4": "0"}}


class DownloadedDataKeepTheSwitchsNumbers(unittest.TestCase):
    """The RUD switch on the system's serial line holds a line of electrodes 1-23
    (dipole-dipole records 1 2 3 4 ... 20 21 22 23 and a Wenner record 1 4 2 3), or
    one of electrodes 5-23 (a line rolled along). The program, in its start-up mode
    "RUD MN", downloads them into its empty table: the protocol shows the switch's
    numbers in A, B, M and N, and, its rows ticked, saved as a Brelvane protocol, it
    writes them back as the switch wrote them."""

    @staticmethod
    def line(first):
        """The records of the line from electrode `first` to 23."""
        return [(k, k + 1, k + 2, k + 3) for k in range(first, 21)] + [(first, first + 3, first + 1, first + 2)]
    TEXTS = {
        "ru": {"hint": "ВЫГРУЗИТЬ измерения из прибора", "downloaded": r"^Успешно выгружено %d измерени",
               "set": r"^Файл измерений - ", "tab": "Протокол", "tick": "изм", "save": r"^Сохранить как$",
               "status": " измерения : "},
        "en": {"hint": "Load data from receiver", "downloaded": r"^%d measurements downloaded successfully$",
               "set": r"^Data file - ", "tab": "Protocol", "tick": "ID", "save": r"^Save As$",
               "status": " measurements : "},
    }

    def selected(self, p, t):
        """(rows ticked, rows) as the status line counts them."""
        for c in p.controls("label"):
            if t["status"] in c.name:
                return tuple(int(v) for v in c.name.split(t["status"])[1].split("/")[:2])
        raise AssertionError("the status line's count of measurements not found")

    def test_the_grid_and_the_protocol_saved_hold_the_switchs_numbers(self):
        if not realprog.serial_line_possible():
            self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
        for language, first in (("ru", 1), ("en", 1), ("ru", 5), ("en", 5)):
            t = self.TEXTS[language]
            line = self.line(first)
            records = [realprog.rud_record(k + 1, *r, mantissa=1000 + k) for k, r in enumerate(line)]
            switch_lines = sorted("%d %d %d %d" % r for r in line)
            with self.subTest(language=language, first=first), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language, serial_line=True, settings=PORT_1) as p, \
                    realprog.GridReader(p) as reader:
                switch = realprog.RudSwitch(p.serial_line, records, ident=b"ERA-VER-2 EMU001")
                try:
                    w = p.main_window()
                    w.wait_active()
                    p.wait_idle()
                    download = p.control("push button", description=t["hint"])
                    w.click(*download.centre(w))
                    text, box = p.message(timeout=30)
                    self.assertEqual(switch.requests, 1, "the download asked for; the program said %r" % text)
                    self.assertRegex(text, t["downloaded"] % len(line))
                    box.key("Return")
                    # The measurement-set window of the import: its one set taken.
                    chooser = p.window(t["set"])
                    p.wait_idle()
                    p.click_control(chooser, ("Ok",), "push button", idle=False)
                    p.wait_gone(t["set"])
                    p.wait_idle()
                    # The switch's own file: its records as it numbered them.
                    written = [f for f in os.listdir(p.folder) if re.match(r"^\d+_\d+_\d+_\d+_\d+_\d+\.txt$", f)]
                    self.assertEqual(len(written), 1, "the download's file among %r" % os.listdir(p.folder))
                    with open(os.path.join(p.folder, written[0]), "rb") as f:
                        in_file = sorted(" ".join(x.split()[-4:]) for x in f.read().decode("cp1251").splitlines()
                                         if " Method 3 " in x)
                    self.assertEqual(in_file, switch_lines, "the records in the download's file")

                    p.click_control(w, (t["tab"],), "page tab")
                    grid = reader.grid("A")
                    columns = [grid.column(e) for e in "ABMN"]
                    shown = grid.table_texts(range(1, grid.rows), columns)
                    with self.subTest(what="grid"):
                        self.assertEqual(sorted(" ".join(r) for r in shown), switch_lines,
                                         "A B M N of the protocol's rows")

                    # Every row ticked through the tick column's header.
                    self.assertEqual(self.selected(p, t), (0, len(line)), "before the click")
                    hx, hy, hw, hh = grid.column_headers[grid.column(t["tick"])]
                    w.refresh()
                    w.click(hx + hw // 2 - w.x, hy + hh // 2 - w.y)
                    p.wait_idle()
                    self.assertEqual(self.selected(p, t), (len(line),) * 2,
                                     "the click on the header %r did not tick the rows" % t["tick"])
                    target = os.path.join(p.work, "line.txt")
                    p.through_file_dialog(SAVE_BUTTON, t["save"], target, BRELVANE_STEPS, BRELVANE_TYPE)
                    p.saved(target)
                    self.assertEqual(p.boxes(), [], "no message")
                    with open(target, "rb") as f:
                        saved = f.read().decode("ascii")
                    with self.subTest(what="protocol saved"):
                        self.assertEqual(sorted(x.strip() for x in saved.splitlines()), switch_lines)
                    self.assertEqual(reader.grid("A").table_texts(range(1, grid.rows), columns), shown,
                                     "the protocol after the save")
                finally:
                    switch.stop()


def pole_pole_dat():
    """A pole-pole file that places its remote electrodes, as a peer writes one: C2 at
    (-25, 10, 0) and P2 at (60, 0, 0), apparent resistivities by the exact factor, the
    x-location the array midpoint; (text, [(C1, P1, rho)])."""
    data = [(0.5, 1.0, 10.13), (1.5, 1.0, 10.18), (3.5, 7.0, 10.40)]
    lines = ["Blocks Model", "1.00", "2", "Remote electrodes included",
             "C2 remote electrode X, Y and Z location", "-25.000,10.000,0.0",
             "P2 remote electrode X, Y and Z location", "60.000,0.000,0.0",
             "Exact Geometric factor used", str(len(data)), "1", "0"]
    lines += ["%.2f %.2f %.2f" % d for d in data] + ["0", "0", "0", "0"]
    return ("\r\n".join(lines) + "\r\n").encode("ascii"), [(x - a / 2, x + a / 2, rho) for x, a, rho in data]


def stated_factor(c1, p1):
    """K of C1 and P1 on the line with the remote electrodes of pole_pole_dat(), by hand:
    2 pi / (1/C1P1 - 1/C1P2 - 1/C2P1 + 1/C2P2)."""
    c2, p2 = (-25.0, 10.0), (60.0, 0.0)
    d = lambda a, b: math.hypot(a[0] - b[0], a[1] - b[1])
    c1, p1 = (c1, 0.0), (p1, 0.0)
    return 2 * math.pi / (1 / d(c1, p1) - 1 / d(c1, p2) - 1 / d(c2, p1) + 1 / d(c2, p2))


class StatedRemoteElectrodes(unittest.TestCase):
    """A Res2dInv pole-pole file that places its remote electrodes, opened through
    File -> Open: every row's K is that of the four electrodes where the file places
    them and its U/I the file's apparent resistivity over it (row 1: 10.13 / 6.5510 =
    1.5463, not 10.13 / 2 pi = 1.6122), as the project saved and the Res2dInv file
    written from it hold them; the row keeps its pole-pole placement and apparent
    resistivity. The Res2dInv file saved from it is written without a question: a
    pole-pole file whose block places C2 and P2 where the file placed them, each line
    the midpoint of C1 and P1 (x-location 1), P1 - C1 and the apparent resistivity."""

    def run_in(self, language):
        text, points = pole_pole_dat()
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, language=language) as p:
            dat = os.path.join(p.work, "pp.dat")
            with open(dat, "wb") as f:
                f.write(text)
            w = open_under_the_data_filter(self, p, dat)
            self.assertEqual(measurements_shown(p), len(points), "the file opened")

            project = os.path.join(p.work, "pp.qkp")
            p.save_through_dialog(project)
            rows = rows_of(project)
            self.assertEqual(len(rows), len(points))
            for c1, p1, rho in points:
                with self.subTest(c1=c1, p1=p1):
                    row = next(r for r in rows if abs(float(r[10]) - rho) < 1e-9)
                    k = stated_factor(c1, p1)
                    self.assertAlmostEqual(abs(float(row[6])), k, delta=1e-4)
                    self.assertAlmostEqual(float(row[23]), rho / k, delta=1e-4,
                                           msg="U/I of rho %g, K %g: %s" % (rho, k, row[23]))
                    # The pole-pole placement: the midpoint of C1 and P1, half their distance deep.
                    self.assertAlmostEqual(float(row[14]), (c1 + p1) / 2, delta=1e-9)
                    self.assertAlmostEqual(float(row[17]), (p1 - c1) / 2, delta=1e-9)
            first = next(r for r in rows if abs(float(r[10]) - 10.13) < 1e-9)
            self.assertEqual(first[23], "1.5463")

            target = os.path.join(p.work, "pp-out.dat")
            p.through_file_dialog(SAVE_BUTTON, realprog.SAVE_CAPTION, target, RES2DINV_STEPS, RES2DINV_TYPE)
            p.wait_gone(realprog.SAVE_CAPTION)
            p.saved(target)
            no_message(self, p)
            with open(target, "rb") as f:
                written = f.read().decode("ascii").splitlines()
            self.assertEqual(written[2:9], ["2", "Remote electrodes included", "C2 remote electrode X, Y and Z location",
                                            "-25,10,0", "P2 remote electrode X, Y and Z location", "60,0,0",
                                            "Exact Geometric factor used"])
            self.assertEqual(written[10], "1", "the x-location: the midpoint")
            data = [[float(v) for v in line.split()] for line in written[12:12 + int(written[9])]]
            got = sorted((x - a / 2, x + a / 2, rho) for x, a, rho in data)
            self.assertEqual(len(got), len(points))
            for (c1, p1, rho), want in zip(got, sorted(points)):
                self.assertEqual((c1, p1), want[:2])
                self.assertAlmostEqual(rho, want[2], delta=1e-9)

    def test_in_russian(self):
        self.run_in("ru")

    def test_in_english(self):
        self.run_in("en")


if __name__ == "__main__":
    unittest.main()
