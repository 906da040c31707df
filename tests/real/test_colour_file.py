"""The named-colour file "attrib.ini" of the folder the program starts in, with lines
it cannot read: one box at the start, in the language chosen, naming the file by its
name and saying what it skipped; the program goes on with the lines it read."""
import os
import shutil
import tempfile
import time
import unittest

import realprog

OK = ("OK", "ОК", "Ok")
# Two lines of three numbers 0..255 missing, one good line between them.
ATTRIB = b"[Colors]\r\nRed=255 0\r\nBlack=0 0 0\r\nB=2\r\n"
TEXTS = {
    "ru": 'Файл цветов attrib.ini, строка 2: ожидалось имя=красный зелёный синий, три целых числа 0..255, '
          'найдено "Red=255 0"; пропущены она и ещё 1 такая строка.',
    "en": 'Colour file attrib.ini, line 2: expected name=red green blue with three whole numbers 0..255, '
          'found "Red=255 0"; it and 1 more such line are skipped.',
}


class ColourFileSteps:
    """One start of LANGUAGE on a screen of SIZE in a folder holding the file."""
    LANGUAGE, SIZE = "ru", (1024, 700)

    def test_a_colour_file_with_bad_lines_is_told_once(self):
        folder = tempfile.mkdtemp(prefix="tarv-colours-")
        self.addCleanup(shutil.rmtree, folder, True)
        os.makedirs(os.path.join(folder, "work"))
        with open(os.path.join(folder, "work", "attrib.ini"), "wb") as f:
            f.write(ATTRIB)
        with realprog.Display(self.SIZE, accessible=True) as d, \
                realprog.Program(d, language=self.LANGUAGE, folder=folder) as p:
            text, box = p.message()
            with self.subTest(step="the box's text"):
                self.assertEqual(text, TEXTS[self.LANGUAGE])
            p.click_control(box, OK, "push button")
            # The press landed: that box is closed; and no other box follows it.
            p.wait_for(lambda: all(b.id != box.id for b in p.boxes()), 10, "the box OK was pressed on to close")
            # The main window comes, not another box.
            def next_shown():
                if p.boxes():
                    return "box"
                return "main" if any(x.width >= 600 and x.height >= 400 for x in p.windows()) else None

            if p.wait_for(next_shown, 20, "the main window or another box") == "box":
                self.fail("the colour file was told again: %r" % (p.message()[0],))
            w = p.main_window()
            p.wait_idle()
            quiet_until = time.monotonic() + 3
            while time.monotonic() < quiet_until:
                self.assertEqual(p.boxes(), [], "the colour file was told again")
                time.sleep(0.25)
            realprog.exit_through_menu(p, w)
            self.assertEqual(p.wait_exit(10), 0)


class ColourFileRussian(ColourFileSteps, unittest.TestCase):
    """Russian on the small screen."""


class ColourFileEnglish(ColourFileSteps, unittest.TestCase):
    """English on the large one."""
    LANGUAGE, SIZE = "en", (1600, 1000)


if __name__ == "__main__":
    unittest.main()
