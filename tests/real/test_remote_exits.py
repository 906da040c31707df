"""Remote electrodes that a Res2dInv file placed off the line keep their part through
the program's exits.

A dipole-dipole project in the mode "RUD MN" takes a pole-dipole project whose C2
stands at x = -25 ("Добавить в проект" / "Add to project", shift 0): its rows keep
their pole-dipole placement and code, and C2 stays a remote electrode off the line.
Its rows ticked and uploaded to the RUD switch on the system's serial line, the switch
receives the dipole-dipole rows as they are and the pole-dipole ones as its own pole
arrays: C2 is the absent electrode 255. A pole-pole project whose C2 and P2 stand at
x = -25 and 60 is added next: its rows keep their pole-pole placement (x the midpoint
of C1 and P1, half their distance deep, code 9), as the project saved shows them.
Its receiver electrode P2 is no electrode the switch can switch: the upload is
refused with the row and the electrode named, and the switch gets nothing; a
"Protocol Brelvane" saved is refused so too, and no file is written."""
import os
import tempfile
import unittest

import realprog

# The project's setting of port 1 (the system's serial line in the case).
PORT_1 = {"params": {"common4": "0"}}
# The save filter's item Brelvane, three below the project file.
BRELVANE_STEPS, BRELVANE_TYPE = 3, "Brelvane"
TEXTS = {
    "ru": {"shift": "Ведите горизонтальное смещение сета данных", "upload": "ЗАГРУЗИТЬ протокол в прибор",
           "refused": "строка протокола %d: её электрод N (номер 61) — выносной электрод вне косы (x = 60): "
                      "коммутатор не может его переключить"},
    "en": {"shift": "Select horizontal shift of data set", "upload": "Load protocol to receiver",
           "refused": "protocol row %d: its electrode N (number 61) is a remote electrode off the cable (x = 60), "
                      "which the switch cannot switch"},
}
OK = ("OK", "ОК", "Ok")

# The Res2dInv files (electrodes 1 m apart from x = 0): dipole-dipole rows x, x + 1,
# x + 2, x + 3; pole-dipole rows C1 at x, M and N at x + n, x + n + 1, C2 at -25;
# pole-pole rows C1 at x, P1 at x + a, C2 at -25 and P2 at 60.
DD = [(x, 1) for x in range(10)]
PD = [(x, n) for n in (1, 2) for x in range(4)]
PP = [(x, a) for a in (1, 2) for x in range(3)]
C2, P2 = "C2 remote electrode X, Y and Z location\n-25.000,0.000,0.0\n", \
    "P2 remote electrode X, Y and Z location\n60.000,0.000,0.0\n"


def dat(title, kind, block, lines):
    return "%s\n1.00\n%d\n%s%d\n0\n0\n%s\n0\n0\n0\n0\n" % (title, kind, block, len(lines), "\n".join(lines))


def projects(folder):
    """The three projects as bytes (dd, pd, pp), made by the converter from their
    Res2dInv files, in the mode RUD MN with every row ticked."""
    files = {
        "dd": dat("dd", 3, "", ["%d 1 %d %d" % (x, n, 50 + x) for x, n in DD]),
        "pd": dat("pd", 6, "Remote electrodes included\n" + C2 + "Exact Geometric factor used\n",
                  ["%d 1 %d %d" % (x, n, 80 + x) for x, n in PD]),
        "pp": dat("pp", 2, "Remote electrodes included\n" + C2 + P2 + "Exact Geometric factor used\n",
                  ["%d %d %d" % (x, a, 100 + x) for x, a in PP]),
    }
    out = []
    for name, text in files.items():
        source, target = os.path.join(folder, name + ".dat"), os.path.join(folder, name + ".qkp")
        with open(source, "w") as f:
            f.write(text)
        out.append(realprog.rud_mn_project(source, target))
    return out


def project_parts(path):
    """(electrodes [(x, remote)], profile electrode lists, rows as words) of a project."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1251").split("\r\n")
    i = 2 if lines[0].startswith("tconf") else 1
    n = int(lines[i])
    electrodes = [(float(l.split()[0]), int(l.split()[6])) for l in lines[i + 1:i + 1 + n]]
    i += 1 + n
    count = int(lines[i])
    profiles = [[int(v) for v in lines[i + 2 + 2 * k].split()] for k in range(count)]
    i += 1 + 2 * count
    rows = [l.split() for l in lines[i + 1:i + 1 + int(lines[i])]]
    return electrodes, profiles, rows


class RemoteElectrodesThroughTheExits(unittest.TestCase):
    """Russian at 1024 x 700, English at 1600 x 1000, one program start each."""

    def upload(self, p, w, t):
        w.refresh()
        p.click_control(w, role="push button", description=t["upload"], idle=False)

    def run_in(self, language, size):
        t = TEXTS[language]
        if not realprog.serial_line_possible():
            self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
        with tempfile.TemporaryDirectory(prefix="tarv-remote-") as folder:
            dd, pd, pp = projects(folder)
            with realprog.Display(size, accessible=True) as d, \
                    realprog.program_on(d, "dd.qkp", dd, language=language, serial_line=True,
                                        settings=PORT_1) as (p, w):
                switch = realprog.RudSwitch(p.serial_line, [])
                try:
                    self.steps(p, w, t, switch, pd, pp)
                finally:
                    switch.stop()

    def steps(self, p, w, t, switch, pd, pp):
        self.assertEqual(realprog.measurements_shown(p), len(DD))
        pd_path, pp_path = os.path.join(p.work, "pd.qkp"), os.path.join(p.work, "pp.qkp")
        for path, data in ((pd_path, pd), (pp_path, pp)):
            with open(path, "wb") as f:
                f.write(data)

        # The pole-dipole project added: every row ticked goes to the switch.
        realprog.add_to_project(p, w, t["shift"], pd_path)
        self.assertEqual(realprog.measurements_shown(p), len(DD) + len(PD), "the pole-dipole rows added")
        self.upload(p, w, t)
        p.wait_for(lambda: switch.uploads and switch.ends, 30, "the protocol uploaded and the exchange ended")
        p.wait_idle()
        self.assertEqual(p.boxes(), [], "no message after the upload")
        name, sent = switch.uploads[0]
        # The switch's numbers: x + 1 on the line; a pole array's far current electrode absent.
        expected = [(x + 1, x + 2, x + 3, x + 4) for x, _ in DD] + \
                   [(255, x + 1, x + n + 1, x + n + 2) for x, n in PD]
        with self.subTest(step="the rows the switch received"):
            self.assertEqual(sorted(sent), sorted(expected))

        # The pole-pole project added; its rows keep their pole-pole placement.
        realprog.add_to_project(p, w, t["shift"], pp_path)
        self.assertEqual(realprog.measurements_shown(p), len(DD) + len(PD) + len(PP), "the pole-pole rows added")
        merged = os.path.join(p.work, "merged.qkp")
        p.save_through_dialog(merged)
        electrodes, profiles, rows = project_parts(merged)
        in_profiles = {e for lst in profiles for e in lst}
        far = {k for k, (x, remote) in enumerate(electrodes) if x in (-25.0, 60.0)}
        with self.subTest(step="the remote electrodes of the merged survey"):
            self.assertEqual(sorted(electrodes[k] for k in far), [(-25.0, 1), (60.0, 1)])
            self.assertEqual(far & in_profiles, set(), "remote electrodes in a profile's list")
        placed = []
        for r in rows[len(DD):]:
            on_line = sorted(electrodes[int(v)][0] for v in r[1:5] if int(v) not in far)
            placed.append((r[21], float(r[14]), float(r[17]), on_line))
        # By hand: pole-dipole code 1 at the receivers' middle, (BM + BN) / 2 deep;
        # pole-pole code 9 at the middle of C1 and P1, half their distance deep.
        by_hand = [("1", x + n + 0.5, n + 0.5, [x, x + n, x + n + 1]) for x, n in PD] + \
                  [("9", x + a / 2, a / 2, [x, x + a]) for x, a in PP]
        with self.subTest(step="the added rows' code, place and depth"):
            self.assertEqual(sorted(placed), sorted(by_hand))

        # Its receiver P2 cannot go to the switch: refused, nothing sent.
        received = switch.received
        first = len(DD) + len(PD) + 1
        self.upload(p, w, t)
        text, box = p.message(30)
        with self.subTest(step="the upload refused"):
            self.assertIn(t["refused"] % first, text)
        p.click_control(box, OK, "push button")
        p.wait_no_box()
        p.wait_idle()
        self.assertEqual((len(switch.uploads), switch.received), (1, received), "sent to the switch")
        target = os.path.join(p.work, "brelvane.txt")
        p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, target, BRELVANE_STEPS, BRELVANE_TYPE)
        p.wait_gone(realprog.SAVE_CAPTION)
        text, box = p.message(30)
        with self.subTest(step="the Brelvane protocol refused"):
            self.assertIn(t["refused"] % first, text)
        p.click_control(box, OK, "push button")
        p.wait_no_box()
        self.assertFalse(os.path.exists(target), "the refused protocol written")

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
