"""One chargeability from the open on: an instrument's IP export (344 rows, 20
windows of 40 ms after a 120 ms delay, the instrument's total M beside M1..M20),
opened through the open dialog. The protocol grid's ηк is the chargeability of each
row's windows on the file's own times, as every edit of the windows gives it; "N" in
the decay window on a decay it has nothing to take from changes no number; the
Res2dInv file saved from the survey carries the same chargeability."""
import math
import os
import random
import re
import unittest

import realprog

WINDOWS = 20
DELAY_MS, WIDTH_MS = 120, 40
SPACING = 2.0
# The file's line whose decay "N" leaves as it is: its late level is below the
# correction's threshold.
STILL_LINE = 3

TEXTS = {
    "ru": {"mode": "Универсальная", "protocol": "Протокол", "eta": "ηκ.%", "decay": r"^Спад ВП, точка (\d+)$",
           "slope": "Крут.спада="},
    "en": {"mode": "Universal", "protocol": "Protocol", "eta": "ηa, %", "decay": r"^IP decay, record (\d+)$",
           "slope": "Decay slope="},
}
# The save dialog's Res2dInv item, four below the project file; the open dialog's
# filter that reads by extension in the RUD mode the program starts in.
RES2DINV_STEPS, GENERIC_FILTER_STEPS = 4, 4


def quadrupoles(rows):
    """Dipole-dipole on 72 electrodes: a = 1..4, n = 1..6; electrode indices from 0."""
    out = []
    for a in (1, 2, 3, 4):
        for n in range(1, 7):
            for s in range(72):
                if s + a * (n + 2) > 71:
                    break
                out.append((s, s + a, s + a * (n + 1), s + a * (n + 2)))
    return out[:rows]


def centres():
    return [(DELAY_MS + WIDTH_MS * (k + 0.5)) / 1000 for k in range(WINDOWS)]


def syscal_export(rows=344):
    """The instrument's export as it writes it: tab-separated, its usual header (a
    row number, the array's name, positions, Rho, Dev., M, Sp, Vp, In, the time, the
    delay Mdly, the widths TM1..TM20, the windows M1..M20). Each decay falls off as a
    power of time; M is the mean of the windows, as the instrument gives it (mV/V).
    -> (text, {electrode indices: the windows in %})."""
    rng = random.Random(7)
    head = ["#", "El-array", "Spa.1", "Spa.2", "Spa.3", "Spa.4", "Rho", "Dev.", "M", "Sp", "Vp", "In", "Time", "Mdly"]
    head += ["TM%d" % k for k in range(1, WINDOWS + 1)] + ["M%d" % k for k in range(1, WINDOWS + 1)]
    lines, windows = ["\t".join(head)], {}
    t = centres()
    for i, q in enumerate(quadrupoles(rows)):
        m0, p = rng.uniform(4, 30), rng.uniform(0.4, 0.9)
        mk = ["%.2f" % (m0 * (tk / t[0]) ** -p) for tk in t]
        windows[q] = [float(v) / 10 for v in mk]
        total = sum(float(v) for v in mk) / WINDOWS
        fields = [str(i + 1), "Dipole-Dipole"] + ["%.2f" % (SPACING * e) for e in q]
        fields += ["%.2f" % rng.uniform(50, 300), "%.1f" % rng.uniform(0, 3), "%.2f" % total,
                   "%.2f" % rng.uniform(-20, 20), "%.3f" % rng.uniform(20, 900), "%.3f" % rng.uniform(50, 500),
                   "10:%02d:%02d" % (i // 60 % 60, i % 60), str(DELAY_MS)]
        fields += [str(WIDTH_MS)] * WINDOWS + mk
        lines.append("\t".join(fields))
    return "\r\n".join(lines) + "\r\n", windows


def decay_chargeability(values):
    """The chargeability of windows (%) on the file's times: their values weighted by
    width over centre, per unit of log time."""
    w = WIDTH_MS / 1000
    sv = sum(v * w / c for v, c in zip(values, centres()))
    return sv / sum(math.log((c + w / 2) / (c - w / 2)) for c in centres())


def number(text):
    return float(text.replace(",", "."))


class OneChargeability(unittest.TestCase):
    def check_language(self, d, language):
        t = TEXTS[language]
        text, windows = syscal_export()
        expected = {q: decay_chargeability(v) for q, v in windows.items()}
        still = quadrupoles(STILL_LINE + 1)[STILL_LINE]
        with realprog.Program(d, language=language) as p:
            path = os.path.join(p.work, "ip.txt")
            with open(path, "w", newline="") as f:
                f.write(text)
            w = p.main_window()
            w.wait_active()
            p.wait_idle()
            p.through_file_dialog(realprog.OPEN_HINTS, realprog.OPEN_CAPTION, path, GENERIC_FILTER_STEPS)
            said, box = p.message()
            self.assertIn(t["mode"], said, "the file is read in the universal mode")
            p.click_control(box, "OK", "push button")
            w = p.opened(path)
            w.resize(1500, 900)
            p.wait_idle()
            p.click_control(w, t["protocol"], "page tab")
            with realprog.GridReader(p) as reader:
                grid = reader.grid("A")
                eta = grid.column(t["eta"])
                electrodes = [grid.column(e) for e in "ABMN"]
                texts = grid.table_texts(range(grid.first_row, grid.rows), electrodes + [eta])
                self.assertEqual(len(texts), len(windows))
                shown, row_of = {}, {}
                for r, cells in enumerate(texts, grid.first_row):
                    q = tuple(int(c) - 1 for c in cells[:4])
                    shown[q], row_of[q] = number(cells[4]), r
                with self.subTest(language=language, what="opened"):
                    wrong = [(q, shown[q], round(expected[q], 3)) for q in expected
                             if abs(shown[q] - expected[q]) > 0.0015]
                    self.assertEqual(wrong[:5], [], "%d of %d rows show another ηк than their windows give "
                                     "(electrodes from 0, shown, windows')" % (len(wrong), len(expected)))

                # The decay window of the row "N" leaves: opened from its ηк cell.
                row = row_of[still]
                cell = grid.cell(row, eta)
                w.double_click(*cell.point(w, view=grid.view()))
                decay = p.window(t["decay"])
                number_shown = int(re.match(t["decay"], decay.title).group(1))
                self.assertEqual(number_shown, int(grid.cell(row, 0).text), "the decay of the row clicked")
                p.wait_idle()
                status = lambda: next((c.name for c in p.controls("label") if t["slope"] in c.name), None)
                before = (status(), grid.cell(row, eta).text)
                self.assertIsNotNone(before[0], "the decay window's status line")
                # N on a decay it leaves shows nothing after: its press shows itself
                # while held, N pressed (a press the program took first would not).
                p.click_control(decay, "N", "push button", taken_first=False)
                after = (status(), grid.cell(row, eta).text)
                with self.subTest(language=language, what="N"):
                    self.assertEqual(after[0], before[0], "N changed the windows: the case needs a decay it leaves")
                    self.assertEqual(after[1], before[1], "ηк after N that changed no window")
                decay.key("Escape")
                p.wait_idle()

            # The survey saved as a Res2dInv file: the chargeability of every row, in mV/V.
            target = os.path.join(p.work, "ip.dat")
            p.save_through_dialog(target, RES2DINV_STEPS)
            with open(target, "rb") as f:
                lines = f.read().decode("cp1251").splitlines()
            self.assertEqual(lines[8:12], ["1", "Chargeability", "mV/V", "0.0,1.0"])
            written = {}
            for line in lines[12:12 + len(windows)]:
                v = [float(x) for x in line.split()]
                q = tuple(int(round(x / SPACING)) for x in v[1:9:2])
                written[q] = v[10] / 10
            with self.subTest(language=language, what="Res2dInv"):
                self.assertEqual(set(written), set(expected))
                wrong = [(q, written[q], round(expected[q], 6)) for q in expected
                         if abs(written[q] - expected[q]) > 1e-5 * abs(expected[q]) + 1e-6]
                self.assertEqual(wrong[:5], [], "%d of %d rows written with another chargeability" %
                                 (len(wrong), len(expected)))

    def test_the_open_the_decay_window_and_the_file_written_say_one_number(self):
        with realprog.Display((1600, 1000), accessible=True) as d:
            for language in ("ru", "en"):
                self.check_language(d, language)


if __name__ == "__main__":
    unittest.main()
