"""A 100,000-row field survey (400 electrodes at 2 m, dipole-dipole a = 1..8,
n = 1..25, half reciprocal): a spacing merge that is refused says why and leaves the
program's memory as it was."""
import os
import random
import subprocess
import tempfile
import time
import unittest

import realprog

# The main window's Опции and its item; the merge dialog's Ok, as Qt's translations
# name it.
OPTIONS, MERGE = "Опции", "Суммировать разнос со следующим"
OK = ("OK", "ОК", "Ok")
CONVERTER = os.path.join(realprog.BUILD, "tools", "survey-convert")


def field_survey(folder, pairs=50000):
    """The survey as a Syscal text, made a project by the converter."""
    rng = random.Random(7)
    quads = []
    for s in range(400):
        for a in range(1, 9):
            for n in range(1, 26):
                if len(quads) < pairs and s + a * (n + 2) < 400:
                    quads.append((s, s + a, s + a * (n + 1), s + a * (n + 2)))
    lines = ["Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp"]
    volts = [rng.uniform(10, 500) for _ in quads]
    for q, v in list(zip(quads, volts)) + [((q[2], q[3], q[0], q[1]), v * 1.01) for q, v in zip(quads, volts)]:
        lines.append(" ".join("%g" % (e * 2.0) for e in q) + " %.3f 100.000 5.000 5.000 5.000 5.000 0.500 -2.000" % v)
    text = os.path.join(folder, "field.txt")
    with open(text, "w") as f:
        f.write("\r\n".join(lines) + "\r\n")
    project = os.path.join(folder, "field.qkp")
    subprocess.run([CONVERTER, text, project], check=True, capture_output=True, timeout=120)
    return project


def rss_kb(pid):
    return realprog._memory(pid)[0]


class RefusedMerge(unittest.TestCase):
    def merge(self, d, p, w, spacing, refused):
        """Merges `spacing` through the dialog; returns the refusal's text (which the
        program must show when `refused`), or None."""
        p.click_control(w, OPTIONS)
        p.click_control(w, MERGE, idle=False)
        dialog = p.window(r"^Суммирование разносов$")
        dialog.wait_active()
        p.wait_idle()
        inside = lambda c: dialog.x <= c.x < dialog.x + dialog.width and dialog.y <= c.y < dialog.y + dialog.height
        spin = p.control("spin button", where=inside)
        dialog.click(*spin.centre(dialog))
        dialog.key("ctrl+a")
        dialog.type(str(spacing))
        dialog.key("Tab")
        p.wait_idle()
        self.assertEqual(p.control("spin button", where=inside).value, str(spacing), "the spacing typed")
        before = rss_kb(p.pid)
        p.click_control(dialog, OK, "push button", idle=False)
        p.wait_gone(r"^Суммирование разносов$", timeout=60)
        p.wait_idle(timeout=60)
        text = None
        if refused or p.boxes():
            text, box = p.copied_message(timeout=60)
            box.key("Return")
            p.wait_no_box(timeout=30)
        # The undo timer's tick and the memory it gives back.
        time.sleep(3)
        p.wait_idle()
        return text, rss_kb(p.pid) - before

    def test_a_refused_merge_says_why_and_keeps_memory_as_it_was(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            project = field_survey(tmp)
            with realprog.Program(d, args=[project]) as p:
                w = p.window(r"field\.qkp", timeout=60)
                p.wait_idle(quiet=1.0, timeout=60)
                text, _ = self.merge(d, p, w, 1, refused=False)
                self.assertIsNone(text, "spacing 1 merges with the next")
                # Spacing 2's receivers adjoin none of their source's any more.
                text, grown = self.merge(d, p, w, 2, refused=True)
                self.assertIn("Разнос 2 не суммирован", text or "")
                self.assertLess(grown, 3 * 1024, "memory after the refusal (kB more than before it)")


if __name__ == "__main__":
    unittest.main()
