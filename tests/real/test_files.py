"""Files other programs read: a ZUDe64 protocol (.swi) saved from a cable numbered
from 0 is written only as the switch reads it back, after the question whether to
number the cable 1..n; "Нет" writes nothing. Opened in the ZUDe64 mode, the file
gives the same rows without a message. A RUD protocol saved in the ZUDe64 mode, which
holds M and N only, is written only after a question that says so.

The project file: saved under a name typed without ".qkp", it is the file the exit's
question names and its "Да" saves into, and the program ends; opened while the open
dialog shows the data filter, it opens as a project."""
import os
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
            p.through_file_dialog(SAVE_BUTTON, r"^Сохранить как$", target, COM64_STEPS)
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
    out = []
    for line in realprog.project_with_rows(realprog.survey(), mode, voltage=False).decode("cp1251").splitlines():
        w = line.split()
        if len(w) > 69 and w[0] == "*":
            w[18] = "1"
            line = " ".join(w) + " "
        out.append(line)
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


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
                    p.through_file_dialog(SAVE_BUTTON, r"^Сохранить как$", target, BRELVANE_STEPS)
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
            p.through_file_dialog(OPEN_BUTTON, r"^Открыть$", data, RUD_DATA_FILTER_STEPS)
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
            p.wait_idle()
            if p.boxes():
                self.fail("a message in place of the project: %r" % p.message()[0])
            # The caption names the file before the status line counts its rows.
            p.opened(project)
            self.assertEqual(rows_shown(p), len(rows_of(project)))


if __name__ == "__main__":
    unittest.main()
