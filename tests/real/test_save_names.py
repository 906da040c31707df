"""The names a save offers and the files it replaces.

A Res2dInv file opened under the data filter, shown as a pseudosection: the
section's own menu (a double click beside the picture), "Сохранить файл XYZ", opens
its save dialog without the survey's file as the name; the survey's file typed
there is not written over unasked: a question says it is the file the survey was
read from, "Нет" keeps the dialog open and the file as it was. With "Логарифмическая
шкала данных" on, the node file written holds the nodes' values as the file gave
them, to the last digit, those that a contour level passes through included.

A project opened from the command line by its bare name is kept in the recent files
with its folder: started later from another folder holding a project of that name,
File -> Последние.. lists the first one's whole path and opens it, not the other
folder's; an entry an older run kept without its folder is not opened from the
folder the program happens to run in: a box says where it is is not known, and the
survey shown stays."""
import os
import re
import shutil
import tempfile
import unittest

import realprog

SHOW, SECTION, PROTOCOL = ("Показать", "Show"), ("Псевдоразрез", "PseudoSection"), ("Протокол", "Protocol")
PARAMETER, RESISTIVITY = ("Параметр", "Parameter"), ("Кажущиеся сопротивления", "Apparent resistivity")
SAVE_XYZ, LOG_SCALE = ("Сохранить файл XYZ", "Save XYZ file"), ("Логарифмическая шкала данных", "Log data scale")
XYZ_CAPTION = r"^(Сохранить файл XYZ|Save XYZ file)$"
NO = ("Нет", "No")
RECENT = ("Последние..", "Recent files...")
# The open dialog's data filter: the fifth of the RUD modes' list.
DATA_FILTER_STEPS, DATA_FILTER_TYPE = 4, "^Tarv,Res2dInv,"

# A Wenner-Schlumberger line of seven readings whose apparent resistivities a
# logarithmic scale of the section puts contour levels through (2.5, 4.5, 5.5).
RHO = (1.2, 2.5, 3.3, 4.5, 5.5, 7.1, 9.8)
READINGS = ((10, 1), (12.5, 1), (15, 1), (17.5, 1), (11.25, 2), (13.75, 2), (12.5, 3))


def target_dat():
    lines = ["Seven readings", "2.5", "7", str(len(RHO)), "1", "0"]
    lines += ["%s 2.5 %d %s" % (x, n, rho) for (x, n), rho in zip(READINGS, RHO)]
    lines += ["0", "0", "0", "0"]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def open_under_the_data_filter(p, path):
    w = p.main_window()
    w.wait_active()
    p.wait_idle()
    p.click_control(w, realprog.FILE_MENU_NAMES)
    p.click_control(w, realprog.OPEN_NAMES, idle=False)
    p.file_dialog(realprog.OPEN_CAPTION, path, DATA_FILTER_STEPS, DATA_FILTER_TYPE)
    return p.opened(path)


def section_chart(p):
    """The section's chart: of the panels shown, the one whose pixels are most often
    of the section's colours."""
    screen = realprog.screenshot(p.display, 0, 0, *p.display.size)

    def share(c):
        seen = [max(px) - min(px) > 80 for px in (screen.pixel(x, y) for y in range(c.y, c.y + c.height, 3)
                                                   for x in range(c.x, c.x + c.width, 3))]
        return sum(seen) / len(seen)

    panels = [c for c in p.controls("filler") if c.width >= 150 and c.height >= 100]
    if not panels:
        raise AssertionError("the section's chart not found")
    return max(panels, key=share)


def section_menu(p, w, item):
    """A double click beside the section's picture (left of its plot), and the item
    of the menu that opens."""
    chart = section_chart(p)
    w.refresh()
    realprog.popup_item(p, lambda: w.double_click(chart.x - w.x + 6, chart.y - w.y + chart.height // 2), item)


def name_offered(p, dialog):
    fields = [c for c in p.dialog_controls(dialog, "text") if c.role == "text" and "editable" in c.states]
    if not fields:
        raise AssertionError("the file name field of %r not found" % dialog)
    return fields[-1].value


def node_values(path):
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").splitlines()
    if lines[0] != "X -Y  Z":
        raise AssertionError("not a node file: %r" % lines[:2])
    return sorted(float(line.split()[2]) for line in lines[1:] if line.strip())


class XyzFileBesideTheSurveyFile(unittest.TestCase):
    QUESTION = {"ru": "Это файл, из которого прочитаны открытые данные.",
                "en": "This is the file the open survey was read from."}

    def survey_file_kept(self, p, w, target, language):
        """Save XYZ file from the section's menu: the name offered is not the survey's
        file; that file typed, Enter asks whether to replace it, saying it is the
        file the survey was read from; No keeps the dialog open and the file as it
        was."""
        section_menu(p, w, SAVE_XYZ)
        dialog = p.window(XYZ_CAPTION)
        dialog.wait_active()
        p.wait_idle()
        offered = name_offered(p, dialog)
        p.file_name(dialog, target)
        dialog.key("Return")
        p.wait_for(lambda: p.boxes() or not any(re.search(XYZ_CAPTION, x.title) for x in p.windows()), 20,
                   "a question or the dialog closed")
        p.wait_idle()
        with open(target, "rb") as f:
            self.assertEqual(f.read(), target_dat(), "the survey's file written over unasked (the name offered: %r)" %
                             offered)
        self.assertNotEqual(os.path.basename(offered), "target.dat", "the name offered")
        text, box = p.message()
        self.assertIn(target, text)
        self.assertIn(self.QUESTION[language], text)
        p.click_control(box, NO, "push button", idle=False)
        p.wait_no_box()
        dialog = p.window(XYZ_CAPTION)
        dialog.key("Escape")
        p.wait_gone(XYZ_CAPTION)
        p.wait_idle()
        with open(target, "rb") as f:
            self.assertEqual(f.read(), target_dat(), "the survey's file after No")

    def run_in(self, language, size):
        with realprog.Display(size, accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            target = os.path.join(tmp, "target.dat")
            with open(target, "wb") as f:
                f.write(target_dat())
            with realprog.Program(d, language=language) as p:
                w = open_under_the_data_filter(p, target)
                p.click_control(w, PROTOCOL, "page tab")
                p.click_control(w, SHOW)
                p.click_control(w, PARAMETER)
                p.click_control(w, RESISTIVITY)
                p.click_control(w, SHOW)
                p.click_control(w, SECTION)
                with self.subTest(language=language, what="the survey's file is neither offered nor replaced"):
                    try:
                        self.survey_file_kept(p, w, target, language)
                    finally:
                        # Whatever failed, the dialog goes before the next step.
                        if p.boxes():
                            p.click_control(p.box(), NO, "push button", idle=False)
                            p.wait_no_box()
                        for x in p.windows():
                            if re.search(XYZ_CAPTION, x.title):
                                x.key("Escape")
                                p.wait_gone(XYZ_CAPTION)
                        p.wait_idle()
                with self.subTest(language=language, what="the node values on a logarithmic scale"):
                    section_menu(p, w, LOG_SCALE)
                    p.wait_idle()
                    nodes = os.path.join(tmp, "nodes.dat")
                    section_menu(p, w, SAVE_XYZ)
                    p.file_dialog(XYZ_CAPTION, nodes)
                    p.saved(nodes)
                    self.assertEqual(node_values(nodes), sorted(RHO))

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


def counts_shown(p):
    """(electrodes, measurements) of the survey, as the status line counts them."""
    for c in p.controls("label"):
        m = re.match(r"^(?:электроды|electrodes) : \d+/(\d+) (?:измерения|measurements) : \d+/(\d+)$", c.name)
        if m:
            return int(m.group(1)), int(m.group(2))
    raise AssertionError("the status line's counts not found")


def nine_electrodes():
    """The harness's survey cut to nine electrodes and the twelve rows that use them."""
    rows = []
    for line in realprog.survey().decode("cp1251").splitlines():
        w = line.split()
        if len(w) > 60 and w[0] == "*" and all(0 <= int(v) < 9 for v in w[1:5]):
            rows.append(line)
    return realprog.electrodes_project(9, rows[:12])


class RecentFileOfAnotherFolder(unittest.TestCase):
    NOT_KNOWN = {"ru": "без папки", "en": "without its folder"}

    def run_in(self, language, size):
        with realprog.Display(size, accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            a, b = os.path.join(tmp, "a"), os.path.join(tmp, "b")
            for folder, data in ((a, realprog.survey()), (b, nine_electrodes())):
                os.makedirs(folder)
                with open(os.path.join(folder, "survey.qkp"), "wb") as f:
                    f.write(data)
            folder = None
            try:
                with realprog.Program(d, language=language, args=["survey.qkp"], cwd=a) as p:
                    folder = realprog.keep_folder(p)
                    w = p.window(r"survey\.qkp")
                    p.wait_idle()
                    self.assertEqual(counts_shown(p), (12, 31), "the first start shows a's survey")
                    realprog.exit_asks_nothing(p, w)
                # An entry as an older run kept it, by its bare name.
                store = os.path.join(folder, "config", "TarvProtocol", "TarvProtocol.conf")
                with open(store, encoding="utf-8") as f:
                    text = f.read()
                text = re.sub(r"^TarvProtocol\\Files\\FileOpen2=.*$", r"TarvProtocol\\Files\\FileOpen2=survey.qkp",
                              text, flags=re.M)
                with open(store, "w", encoding="utf-8") as f:
                    f.write(text)
                with realprog.Program(d, folder=folder, language=language, cwd=b) as p:
                    w = p.main_window()
                    w.wait_active()
                    p.wait_idle()
                    p.click_control(w, realprog.FILE_MENU_NAMES)
                    p.click_control(w, RECENT)
                    # The newest entry, the first start's project.
                    listed = [c.name for c in p.controls("menu item") if c.name.endswith("survey.qkp")]
                    p.click_control(w, listed[0])
                    p.window(r"survey\.qkp")
                    p.wait_idle()
                    self.assertEqual(counts_shown(p), (12, 31), "the recent file opened is a's")
                    self.assertEqual(listed[0], os.path.join(a, "survey.qkp"), "the entry names its folder")
                    p.click_control(w, realprog.FILE_MENU_NAMES)
                    p.click_control(w, RECENT)
                    p.click_control(w, "survey.qkp", idle=False)
                    text, box = p.message()
                    self.assertIn("survey.qkp", text)
                    self.assertIn(self.NOT_KNOWN[language], text)
                    p.click_control(box, ("OK",), "push button", idle=False)
                    p.wait_no_box()
                    p.wait_idle()
                    self.assertEqual(counts_shown(p), (12, 31), "the survey shown stays a's")
            finally:
                if folder:
                    shutil.rmtree(folder, ignore_errors=True)

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
