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


if __name__ == "__main__":
    unittest.main()
