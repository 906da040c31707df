"""A protocol that holds some electrode combinations more than once, measured by the
RUD switch and transformed to a symmetrical one.

The project (mode "RUD MN", 20 electrodes 1 m apart, every row ticked) holds pole-
dipole rows measured from both sides of their receiver dipole and some without a
mirror partner, dipole-dipole and gradient rows; a pole-dipole, a dipole-dipole and a
gradient row stand in it twice, as the protocol generators give such rows. Uploaded
to the RUD switch on the system's serial line, which measures every row it was sent,
and downloaded: every row takes its own record (the second of a pair the record
measured for it) and the download says nothing but that it downloaded them.
"Опции" -> "Преобразовать в симметричную" ("Options" -> "Transform to symmetrical")
then says how many rows remain and how many it removed (13 -> 9: 3 symmetrical rows
and 6 of other arrays remain; 2 pole rows without a mirror partner and 2 partners
taken in are removed), and "Отменить последнее изменение" ("Undo the last change")
brings back the 13 rows with their downloaded values, as the project saved then
holds them. One program start in each language."""
import os
import tempfile
import unittest

import realprog

# The project's setting of port 1 (the system's serial line in the case).
PORT_1 = {"params": {"common4": "0"}}
ROWS = [  # x of A, B, M, N (None: absent); electrodes at x = 0..19 are numbered x + 1
    (3, None, 10, 11), (18, None, 10, 11),  # mirror partners about the dipole 10-11
    (2, None, 5, 6), (9, None, 5, 6),  # and about 5-6
    (0, None, 12, 13), (19, None, 4, 5),  # none
    (3, None, 10, 11),  # the first again
    (0, 1, 2, 3), (14, 15, 16, 17), (16, 17, 18, 19), (0, 1, 2, 3),
    (0, 19, 7, 8), (0, 19, 7, 8),
]
REMAIN, COMBINED, OTHERS, UNPAIRED, PARTNERS = 9, 3, 6, 2, 2
TEXTS = {
    "ru": {"upload": "ЗАГРУЗИТЬ протокол в прибор", "download": "ВЫГРУЗИТЬ измерения из прибора",
           "downloaded": r"^Успешно выгружено 13 измерени", "set": r"^Файл измерений - ", "options": "Опции",
           "transform": "Преобразовать в симметричную", "undo": "Отменить последнее изменение",
           "status": " измерения : ",
           "said": "Преобразование в симметричную: осталось строк: %d из 13; симметричных: %d (каждая из полюсной "
                   "строки и её зеркальной пары: тот же приёмный диполь, другой полюс на столько же электродов от его "
                   "центра с другой стороны), других установок, без изменений: %d. Удалено полюсных строк без "
                   "зеркальной пары: %d; пар, вошедших в симметричные строки: %d. «Отменить последнее изменение» "
                   "возвращает строки."},
    "en": {"upload": "Load protocol to receiver", "download": "Load data from receiver",
           "downloaded": r"^13 measurements downloaded successfully$", "set": r"^Data file - ", "options": "Options",
           "transform": "Transform to symmetrical", "undo": "Undo the last change", "status": " measurements : ",
           "said": "Transform to symmetrical: %d of the 13 rows remain. Symmetrical: %d (each made of a pole row and "
                   "its mirror partner: the same receiver dipole, the other pole as many electrodes from its centre on "
                   "the other side); of other arrays, as they were: %d. Removed: pole rows without a mirror partner: "
                   "%d; partners taken into the symmetrical rows: %d. \"Undo the last change\" brings the rows back."},
}


def project(folder):
    """The project (bytes): the rows of a Res2dInv general array made a project by the
    converter, in the mode RUD MN with every row ticked."""
    lines = ["repeats", "1", "11", "15", "Type of measurement (0=app. resistivity,1=resistance)", "1",
             str(len(ROWS)), "1", "0"]
    for k, row in enumerate(ROWS):
        xs = [x for x in row if x is not None]
        lines.append("%d %s %.2f" % (len(xs), " ".join("%d 0" % x for x in xs), 1 + k / 10))
    source, target = os.path.join(folder, "repeats.dat"), os.path.join(folder, "repeats.qkp")
    with open(source, "w") as f:
        f.write("\r\n".join(lines + ["0"] * 5) + "\r\n")
    return realprog.rud_mn_project(source, target)


def measure(k, row):
    """The switch's record of the k-th row it was sent: U = 10 + k / 10 mV."""
    return realprog.rud_record(k + 1, *row, mantissa=100 + k, exponent=1)


def saved_rows(path):
    """[(switch numbers A B M N, U)] of a project's rows: the electrodes' numbers, 255
    for an absent one."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1251").split("\r\n")
    i = 2 if lines[0].startswith("tconf") else 1
    n = int(lines[i])
    labels = [int(float(l.split()[4])) for l in lines[i + 1:i + 1 + n]]
    rows = []
    for line in lines:
        w = line.split()
        if len(w) > 69 and w[0] == "*":
            e = [int(float(v)) for v in w[1:5]]
            rows.append((tuple(255 if v < 0 else labels[v] for v in e), None if w[9] == "*" else round(float(w[9]), 6)))
    return rows


def by_rule(rows, sent):
    """U of each row as the download's rule gives it: the records of an electrode
    combination (A and B either way round) fill its rows in table order."""
    key = lambda a, b, m, n: (min(a, b), max(a, b), m, n)
    records = {}
    for k, r in enumerate(sent):
        records.setdefault(key(*r), []).append(round((100 + k) / 10, 6))
    return [records[key(*e)].pop(0) if records.get(key(*e)) else None for e, _ in rows]


class RepeatedRowsAndTheSymmetricalTransform(unittest.TestCase):
    """Russian at 1024 x 700, English at 1600 x 1000, one program start each."""

    def ticked(self, p, t):
        """(rows ticked, rows) as the status line counts them."""
        for c in p.controls("label"):
            if t["status"] in c.name:
                return tuple(int(v) for v in c.name.split(t["status"])[1].split("/")[:2])
        raise AssertionError("the status line's count of measurements not found")

    def run_in(self, language, size):
        t = TEXTS[language]
        if not realprog.serial_line_possible():
            self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
        with tempfile.TemporaryDirectory(prefix="tarv-repeats-") as folder:
            data = project(folder)
            with realprog.Display(size, accessible=True) as d, \
                    realprog.program_on(d, "repeats.qkp", data, language=language, serial_line=True,
                                        settings=PORT_1) as (p, w):
                switch = realprog.RudSwitch(p.serial_line, [], measure=measure)
                try:
                    self.steps(p, w, t, switch)
                finally:
                    switch.stop()

    def steps(self, p, w, t, switch):
        self.assertEqual(self.ticked(p, t), (13, 13), "the project opened")
        # Uploaded: the switch has every row, repeats and all.
        p.click_control(w, role="push button", description=t["upload"], idle=False)
        p.wait_for(lambda: switch.uploads and switch.ends, 30, "the protocol uploaded and the exchange ended")
        p.wait_idle()
        self.assertEqual(p.boxes(), [], "no message after the upload")
        sent = switch.uploads[0][1]
        self.assertEqual(len(sent), 13, "the rows the switch received: %r" % (sent,))

        # Downloaded: each row takes its own record, and nothing is passed over.
        p.click_control(w, role="push button", description=t["download"], idle=False)
        text, box = p.message(30)
        self.assertEqual(switch.requests, 1, "the download asked for; the program said %r" % text)
        self.assertRegex(text, t["downloaded"])
        box.key("Return")
        chooser = p.window(t["set"])
        p.wait_idle()
        p.click_control(chooser, ("Ok",), "push button", idle=False)
        p.wait_gone(t["set"])
        p.wait_idle()
        with self.subTest(step="the download"):
            said = p.said() if p.boxes() else []
            self.assertEqual(said, [], "the import's word after the download")
            self.assertEqual(self.ticked(p, t), (0, 13), "rows the download left ticked (without values)")

        # The transform says what remains and what went.
        p.click_control(w, t["options"])
        p.click_control(w, t["transform"], idle=False)
        p.wait_idle()
        with self.subTest(step="the transform's message"):
            self.assertTrue(p.boxes(), "no word after the transform")
            text, box = p.message()
            self.assertEqual(text, t["said"] % (REMAIN, COMBINED, OTHERS, UNPAIRED, PARTNERS))
        while p.boxes():
            p.said()
        self.assertEqual(self.ticked(p, t)[1], REMAIN, "the rows after the transform")

        # Undo brings the rows back with their downloaded values.
        p.click_control(w, role="push button", description=t["undo"])
        self.assertEqual(p.boxes(), [], "a message after the undo")
        self.assertEqual(self.ticked(p, t), (0, 13), "the rows after the undo")
        saved = p.save_through_dialog(os.path.join(p.work, "undone.qkp"))
        rows = saved_rows(saved)
        with self.subTest(step="the values after the undo"):
            self.assertEqual([u for _, u in rows], by_rule(rows, sent))

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
