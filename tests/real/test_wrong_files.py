"""A long file of another kind, opened by a reader that tells its kind by its first
lines, is refused there: a file of a gigabyte of "12.5 101.3" lines under each open
filter that reads one (the project file; in a RUD mode "VERIZADAZIZ", its protocol
and its protocol with data; in the ZUDe64 mode its protocol and "МЭРИ-24 данные") and
as the relief of File -> "Импорт рельефа". Each time the box says why at once (what
was expected, what was found), the wait for it within a bound the ruler measures, and
once it is closed the survey open stays, its caption and rows as they were.

The named-colour file "attrib.ini" of a gigabyte of such lines in the folder the
program starts in: one box at the start says why it is no colour file, the file read
no further than its first lines, and the main window comes.

The protocol grid's column border dragged, then held still with the button down:
the program waits for the pointer, taking no core meanwhile.

The VIV-IRO variant: its mode chosen on the survey of the start, Кабель -> Создать
автоматически lays the cable out without a question, and File -> Выход asks nothing."""
import os
import re
import shutil
import tempfile
import time
import unittest

import realprog

# The user's wait from the Enter in the open dialog until the program waits for input
# again, the box shown: far below a gigabyte's read, with room for a loaded machine.
BOUND_MS = 2000
LINE = b"12.5 101.3\r\n"
GIGABYTE = 1 << 30
# The whole lines of the first 256 KB (and a byte) a reader looks at before it reads on.
HEAD_LINES = ((256 << 10) + 1) // len(LINE)
# What the program may read through the system from Enter until the refusal's box is
# closed: the file's head, the dialog's and the screen reader's traffic; far below
# the file.
MOST_READ = 16 << 20


def long_file(path, size=GIGABYTE):
    """`size` bytes of LINE lines at `path`, in a few large writes."""
    block = LINE * ((64 << 20) // len(LINE))
    with open(path, "wb") as f:
        written = 0
        while written < size:
            piece = block[:size - written]
            f.write(piece)
            written += len(piece)
    return path


def measurements_shown(p):
    """The status line's count of measurements, in either language."""
    for c in p.controls("label"):
        if "измерения :" in c.name or "measurements :" in c.name:
            return int(c.name.rsplit("/", 1)[1])
    raise AssertionError("the status line's count of measurements not found")


OK = ("OK", "ОК", "Ok")
# The open dialog's types of the RUD modes and of the ZUDe64 mode, in either language.
PROJECT_TYPE = r"^(Файл проекта|Project file)"
RUD_DATA_TYPE = r"^VERIZADAZIZ$"
RUD_PROTOCOL_TYPE = r"^VERIZADAZIZ (протокол|protocol)$"
RUD_PROTOCOL_DATA_TYPE = r"^VERIZADAZIZ (протокол с данными|protocol with data)$"
SWI_TYPE = r"^VIR 64"
ZIRE24_TYPE = r"^(МЭРИ-24 данные|Mary-24 data)$"
RELIEF_NAMES = ("Импорт рельефа", "Import topography")

Q = '"12.5 101.3"'
TEXTS = {
    "ru": {
        "project": "Не удалось прочитать файл wrong.qkp: строка 1: в строке заголовка должно быть три числа, "
                   "найдено " + Q,
        "rud data": "Не удалось прочитать файл wrong.txt: строка 1: ожидалась идентификация коммутатора, строка "
                    "со словом \"brelvane\" или \"era\", найдено " + Q,
        "rud protocol": "Не удалось прочитать файл wrong.txt: ожидались строки из четырёх номеров электродов "
                        "A B M N, в %d строках нет ни одной; первая: %s" % (HEAD_LINES, Q),
        "relief": "Не удалось прочитать файл wrong.txt: в первых 262144 байтах файла уже %d точек рельефа - "
                  "больше, чем электродов в съёмке (12), а файл продолжается: файл рельефа не бывает таким "
                  "длинным" % HEAD_LINES,
        "swi": "Не удалось прочитать файл wrong.swi: ожидалась строка \"# X Y Z\" перед списком электродов, в %d "
               "строках её нет; первая: %s" % (HEAD_LINES, Q),
        "zire-24": "Не удалось прочитать файл wrong.txt: строка 1: ожидался заголовок файла данных МЭРИ-24, "
                   "строка со словом \"МЭРИ\", найдено " + Q,
        "colours": "Файл цветов attrib.ini: ожидалась строка \"[Colors]\" перед именованными цветами, в первых "
                   "%d строках файла её нет; именованные цвета не используются, файлы уровней не "
                   "учитываются." % HEAD_LINES,
    },
    "en": {
        "project": "Cannot read file wrong.qkp: line 1: the header line needs three numbers, found " + Q,
        "rud data": "Cannot read file wrong.txt: line 1: expected the switch's identification, a line holding "
                    "\"brelvane\" or \"era\", found " + Q,
        "rud protocol": "Cannot read file wrong.txt: expected lines of four electrode numbers A B M N, found none "
                        "in %d lines; the first: %s" % (HEAD_LINES, Q),
        "relief": "Cannot read file wrong.txt: its first 262144 bytes hold %d relief points, more than the "
                  "survey's 12 electrodes, and the file goes on: no relief file is that long" % HEAD_LINES,
        "swi": "Cannot read file wrong.swi: expected the line \"# X Y Z\" ahead of the electrodes, found none in "
               "%d lines; the first: %s" % (HEAD_LINES, Q),
        "zire-24": "Cannot read file wrong.txt: line 1: expected the title of a Mary-24 data file, a line "
                   "holding \"МЭРИ\", found " + Q,
        "colours": "Colour file attrib.ini: expected a line \"[Colors]\" ahead of the named colours, found none "
                   "in its first %d lines; no named colours are used, and level files are ignored." % HEAD_LINES,
    },
}


class WrongFileSteps:
    """One start of LANGUAGE on a screen of SIZE: the survey (RUD mode 0) open, each
    way in of the mode, then a ZUDe64 project opened and that mode's."""
    LANGUAGE, SIZE = "ru", (1024, 700)

    def refused(self, p, w, open_dialog, path, steps, type_name, said, kept):
        """`open_dialog()` opens a file dialog; its type chosen `steps` items down,
        `path` typed and Enter timed: the box says `said`, and after OK the caption
        and the rows are as they were (`kept`: the caption's pattern)."""
        rows = measurements_shown(p)
        open_dialog()
        dialog = p.window(realprog.OPEN_CAPTION)
        dialog.wait_active()
        p.wait_idle()
        try:
            if steps or type_name is not None:
                p.choose_file_type(dialog, steps, type_name)
            p.file_name(dialog, path)
        except AssertionError:
            dialog.key("Escape")
            p.wait_gone(realprog.OPEN_CAPTION)
            raise
        before = realprog.read_bytes(p.pid)
        # The wait lasts until the box is on the screen (a program waiting in its
        # event loop meanwhile makes the user wait too).
        wait = realprog.measure(p.pid, lambda: dialog.key("Return"), timeout=60, answer=p.boxes)
        p.wait_gone(realprog.OPEN_CAPTION, timeout=60)
        text = None
        if p.boxes():
            text, box = p.message()
            p.click_control(box, OK, "push button")
            p.wait_gone(r"^TarvProtocol$")
        p.wait_idle(timeout=60)
        # Whatever the machine's speed: the file is not read past its head.
        read = realprog.read_bytes(p.pid) - before
        waited = "the wait %.0f ms (the main thread on the CPU %.0f ms), %d bytes read" % (wait.wait_ms, wait.cpu_ms,
                                                                                          read)
        self.assertEqual(text, said, "the box (None: none); " + waited)
        self.assertLess(wait.wait_ms, BOUND_MS, waited)
        self.assertLess(read, MOST_READ, "bytes read from Enter until the box was closed; " + waited)
        self.assertEqual(p.boxes(), [], "a second box")
        p.window(kept)
        self.assertEqual(measurements_shown(p), rows, "the survey's rows")

    def test_each_reader_refuses_a_long_file_of_another_kind_at_its_first_lines(self):
        texts = TEXTS[self.LANGUAGE]
        with realprog.Display(self.SIZE, accessible=True) as d, \
                realprog.program_on(d, "survey.qkp", realprog.survey(), language=self.LANGUAGE) as (p, w):
            wrong = long_file(os.path.join(p.work, "wrong.txt"))

            def named(name):
                path = os.path.join(p.work, name)
                for other in ("wrong.txt", "wrong.qkp", "wrong.swi"):
                    if os.path.exists(os.path.join(p.work, other)) and other != name:
                        os.rename(os.path.join(p.work, other), path)
                return path

            def file_open():
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, realprog.OPEN_NAMES, idle=False)

            def relief():
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, RELIEF_NAMES, idle=False)

            survey = r" - survey\.qkp$"
            # The dialog shows the filter chosen last; the project filter first.
            for key, name, steps, type_name in (("project", "wrong.qkp", 0, PROJECT_TYPE),
                                                ("rud data", "wrong.txt", 1, RUD_DATA_TYPE),
                                                ("rud protocol", "wrong.txt", 1, RUD_PROTOCOL_TYPE),
                                                ("rud data", "wrong.txt", 1, RUD_PROTOCOL_DATA_TYPE)):
                with self.subTest(way=type_name):
                    self.refused(p, w, file_open, named(name), steps, type_name, texts[key], survey)

            # The ZUDe64 mode, its project opened under the project filter.
            zude = os.path.join(p.work, "zude.qkp")
            with open(zude, "wb") as f:
                f.write(realprog.project_with_rows(realprog.survey(), 2))
            file_open()
            dialog = p.window(realprog.OPEN_CAPTION)
            dialog.wait_active()
            p.wait_idle()
            p.choose_file_type(dialog, -3, PROJECT_TYPE)
            p.file_name(dialog, zude)
            dialog.key("Return")
            p.opened(zude)
            self.assertEqual(p.boxes(), [], "a box opening the ZUDe64 project")
            for key, name, type_name in (("swi", "wrong.swi", SWI_TYPE), ("zire-24", "wrong.txt", ZIRE24_TYPE)):
                with self.subTest(way=type_name):
                    self.refused(p, w, file_open, named(name), 1, type_name, texts[key], r" - zude\.qkp$")
            # The relief of the File menu's own command, last: it has a dialog of its own.
            with self.subTest(way="relief"):
                self.refused(p, w, relief, named("wrong.txt"), 0, None, texts["relief"], r" - zude\.qkp$")
            self.assertTrue(os.path.exists(wrong) or os.path.exists(named("wrong.txt")))


class WrongFilesRussian(WrongFileSteps, unittest.TestCase):
    """Russian on the small screen."""


class WrongFilesEnglish(WrongFileSteps, unittest.TestCase):
    """English on the large one."""
    LANGUAGE, SIZE = "en", (1600, 1000)


class LongColourFile(unittest.TestCase):
    """attrib.ini of a gigabyte of "12.5 101.3" lines in the start folder: one box at
    the start says why, in either language, the program having read a small part of
    it, and within START_MS of the program's own time (the ruler's: the machine's
    load aside), and the main window comes; File -> Выход ends it."""
    # What the program reads at its start besides the file's first lines (its fonts,
    # translations and settings): far below the file.
    MOST_READ = 96 << 20
    # The start until its box is read on the screen, as StoresOfShortKeys bounds a
    # start.
    START_MS = 4000

    def test_the_start_refuses_it_at_its_first_lines(self):
        folder = tempfile.mkdtemp(prefix="tarv-colours-")
        self.addCleanup(shutil.rmtree, folder, True)
        os.makedirs(os.path.join(folder, "work"))
        long_file(os.path.join(folder, "work", "attrib.ini"))
        with realprog.Display((1024, 700), accessible=True) as d:
            for language in ("ru", "en"):
                with self.subTest(language=language), \
                        realprog.Program(d, language=language, folder=folder) as p:
                    started = time.monotonic()
                    text, box = p.message(timeout=120)
                    shown_after = time.monotonic() - started
                    # The start ends with its answer read on the screen: the box's text.
                    start = realprog.started(p.pid)
                    read = realprog.read_bytes(p.pid)
                    p.click_control(box, OK, "push button")
                    p.wait_for(lambda: all(b.id != box.id for b in p.boxes()), 10, "the box OK was pressed on")
                    w = p.main_window(timeout=60)
                    p.wait_idle()
                    self.assertEqual(text, TEXTS[language]["colours"])
                    self.assertLess(read, self.MOST_READ, "bytes read by the start (the box after %.1f s)" %
                                    shown_after)
                    realprog.wait_within(start, self.START_MS, "the start until its box")
                    self.assertEqual(p.boxes(), [], "another box")
                    realprog.exit_through_menu(p, w)
                    self.assertEqual(p.wait_exit(10), 0)


class HeldColumnBorder(unittest.TestCase):
    """The protocol grid's border right of "изм" dragged and held still, the button
    down: the program waits for the pointer (the ruler: its wait after the last move
    ends, taking little of a core), and the release widens the column. It took a
    whole core until the pointer moved again."""
    PROTOCOL, CURRENT, TICK = ("Протокол", "Protocol"), ("Ток, mА", "I, mA"), ("изм", "ID")
    DRAG = 30

    def test_a_border_held_still_takes_no_core(self):
        for language, size in (("ru", (1024, 700)), ("en", (1600, 1000))):
            with self.subTest(language=language), realprog.Display(size, accessible=True) as d, \
                    realprog.program_on(d, "survey.qkp", realprog.survey(), language=language) as (p, w), \
                    realprog.GridReader(p) as reader:
                realprog.choose(p, w, self.PROTOCOL, "page tab")
                grid = reader.grid(self.CURRENT)
                x0, y0, width, height = grid.column_headers[grid.column(self.TICK)]
                x, y = x0 + width + 1, y0 + height // 2
                d.xdotool("mousemove", x, y, "sleep", "0.1", "mousedown", 1, "sleep", "0.1",
                          "mousemove", x + self.DRAG // 2, y)
                try:
                    # The last move, then the pointer held still with the button down.
                    held = realprog.measure(p.pid, lambda: d.xdotool("mousemove", x + self.DRAG, y), timeout=5)
                finally:
                    d.mouseup(1)
                p.wait_idle()
                grid = reader.grid(self.CURRENT)
                self.assertEqual(grid.column_headers[grid.column(self.TICK)][2], width + self.DRAG,
                                 "the drag landed: the column widened")
                self.assertTrue(held.settled, "the program never waited for the pointer held still (%.0f ms on the "
                                              "CPU in %.0f ms)" % (held.cpu_ms, held.wait_ms))
                self.assertLess(held.cpu_ms, 500, "the main thread on the CPU while the border was held")


class VivIroCableOnTheStartSurvey(unittest.TestCase):
    """The VIV-IRO variant: its mode "VIV-IRO" chosen on the survey of the start,
    which has no electrode, then Кабель -> Создать автоматически: the cable is laid
    out (the status line counts its electrodes: the box's 24, or the 48 the
    instrument sets in the box once it answers, which may come first) without a
    question, and File -> Выход asks nothing, in either language: nothing but what
    clicks make again was made. Both asked to save the changes ("Данные изменены")."""
    STATUS = {"ru": re.compile(r"^электроды : (24|48)/\1 измерения : 0/0$"),
              "en": re.compile(r"^electrodes : (24|48)/\1 measurements : 0/0$")}
    FIRST_MODE = {"ru": "Коммутация MN RAZ", "en": "Switching MN RUD"}

    def test_exit_asks_nothing(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for language in ("ru", "en"):
                with self.subTest(language=language), realprog.Program(d, variant=True, language=language) as p:
                    w = p.main_window()
                    w.wait_active()
                    p.wait_idle()
                    status = self.STATUS[language]
                    self.assertFalse([c.name for c in p.controls("label") if status.match(c.name)])
                    # The switch mode list: its item "VIV-IRO" chosen where the screen reader shows it.
                    modes = p.control("combo box", (self.FIRST_MODE[language],))
                    w.click(*modes.centre(w))
                    item = p.control("list item", ("VIV-IRO",))
                    w.click(*item.centre(w))
                    p.wait_idle()
                    p.control("combo box", ("VIV-IRO",), timeout=10)  # the list shows the mode chosen
                    self.assertEqual(p.boxes(), [], "the mode asked something")
                    realprog.choose(p, w, ("Коса", "Cable set"))
                    realprog.choose(p, w, ("Создать автоматически", "Create automatic"), wait=False)
                    p.wait_idle()
                    if p.boxes():
                        question, box = p.message()
                        p.click_control(box, ("Нет", "No"), "push button")
                        self.fail("laying the cable out asked: %r" % question)
                    p.wait_for(lambda: any(status.match(c.name) for c in p.controls("label")), 20,
                               "the status line counting the cable laid out")
                    self.assertEqual(realprog.exit_asks_nothing(p, w), 0)


if __name__ == "__main__":
    unittest.main()
