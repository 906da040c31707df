"""A press on the main tool bar's Save whose release the button never gets: a box the
program shows between the press and the release takes the release, and the button
must not stay drawn pressed; Save and Open open their dialogs afterwards. And the
user's start: Save pressed the moment the window shows, on a loaded core."""
import os
import re
import subprocess
import sys
import time
import unittest

import realprog

SAVE, OPEN = realprog.SAVE_BUTTON, realprog.OPEN_BUTTON
# The Save button's face, around its middle.
FACE = 11
# Far from the tool bar and every control: the pointer rests there.
AWAY = (600, 400)


def face(window):
    return window.screenshot(SAVE[0] - FACE, SAVE[1] - FACE, 2 * FACE, 2 * FACE)


def differing(a, b):
    return sum(1 for y in range(a.height) for x in range(a.width) if a.pixel(x, y) != b.pixel(x, y))


def rest(p, w, at):
    """The pointer at `at`, the program idle: what is drawn then is its look there."""
    w.move(*at)
    p.wait_idle()
    # Past the tool bar's hover animation.
    time.sleep(0.3)
    p.wait_idle()


def dialogs_open(test, p, w):
    """Save, then Open, each opens its file dialog, closed again by Esc."""
    for button, caption in ((SAVE, realprog.SAVE_CAPTION), (OPEN, realprog.OPEN_CAPTION)):
        w.click(*button)
        dialog = p.window(caption)
        dialog.wait_active()
        dialog.key("Escape")
        p.wait_gone(caption)
        p.wait_idle()


class BoxBetweenPressAndRelease(unittest.TestCase):
    def test_save_is_drawn_up_after_a_box_took_its_release_and_save_and_open_open_their_dialogs(self):
        for language in ("ru", "en"):
            with self.subTest(language=language), realprog.Display((1024, 700)) as d, \
                    realprog.Program(d, language=language) as p:
                w = p.main_window()
                w.wait_active()
                p.wait_idle()
                rest(p, w, AWAY)
                up = face(w)
                rest(p, w, SAVE)
                hover = face(w)
                d.mousedown(1)
                p.wait_idle()
                # The press landed: Save is drawn pressed, not only under the pointer.
                self.assertGreater(differing(face(w), hover), 20, "Save drawn pressed while held")
                # Ctrl+D (remove the selected measurements) says there is none: its box
                # comes before the release, which it takes.
                w.key("ctrl+d")
                box = p.box()
                p.wait_idle()
                d.mouseup(1)
                p.wait_idle()
                box.key("Escape")
                p.wait_no_box()
                rest(p, w, AWAY)
                self.assertEqual(differing(face(w), up), 0, "Save drawn as before the press, not pressed")
                self.assertFalse([x for x in p.windows() if re.search(realprog.SAVE_CAPTION, x.title)],
                                 "no dialog opened by the press without its release")
                dialogs_open(self, p, w)
                rest(p, w, AWAY)
                self.assertEqual(differing(face(w), up), 0, "Save drawn up after its dialog")


def busy_loops(core, count):
    loops = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]
    for loop in loops:
        os.sched_setaffinity(loop.pid, {core})
    return loops


class SaveAtOnceOnALoadedCore(unittest.TestCase):
    """The program on a core that two busy loops share with it; Save pressed (and
    released) the moment the main window shows, while the start still runs."""

    def test_the_first_press_opens_save_as_and_save_and_open_open_their_dialogs_after(self):
        core = max(os.sched_getaffinity(0))
        loops = busy_loops(core, 2)
        try:
            for language in ("ru", "en"):
                with self.subTest(language=language), realprog.Display((1024, 700)) as d, \
                        realprog.Program(d, language=language, cpus={core}) as p:
                    w = p.main_window(timeout=60)
                    w.click(*SAVE)
                    # The press landed: its dialog comes.
                    dialog = p.window(realprog.SAVE_CAPTION, timeout=60)
                    dialog.wait_active(timeout=30)
                    dialog.key("Escape")
                    p.wait_gone(realprog.SAVE_CAPTION, timeout=30)
                    p.wait_idle(timeout=60)
                    dialogs_open(self, p, w)
        finally:
            for loop in loops:
                loop.kill()
                loop.wait()


if __name__ == "__main__":
    unittest.main()
