"""Hints of cut texts: a cut cell of the main window's grids shows its hint while the
VIV-IRO run window beside it is the active one."""
import os
import tempfile
import time
import unittest

import realprog

# The main window (window-relative): the Протокол tab, the tool bar's upload button
# (in switch mode 3 it opens the run window) and the electrode grid's comment of
# electrode 2.
PROTOCOL_TAB, UPLOAD_BUTTON = (185, 71), (94, 37)
ELECTRODE2_COMMENT = (913, 380)
COMMENT = "wet clay with gravel and boulders below the stream bank"
# Qt shows a hint about 0.7 s after the pointer rests.
HINT_WAIT = 3


class HintBesideTheRunWindow(unittest.TestCase):
    def test_a_cut_comment_shows_its_hint_while_the_run_window_is_active(self):
        with realprog.Display((1600, 1000)) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "universal.qkp")
            with open(path, "wb") as out:
                out.write(realprog.project_with_rows(realprog.survey(), 3, voltage=False))
            with realprog.Program(d, variant=True, args=[path]) as p:
                w = p.window(r"universal\.qkp")
                w.wait_active()
                p.wait_idle()
                w.click(*PROTOCOL_TAB)
                p.wait_idle()
                w.click(*ELECTRODE2_COMMENT)
                p.wait_idle()
                w.type(COMMENT)
                w.key("Return")
                p.wait_idle()
                w.click(*UPLOAD_BUTTON)
                run = p.window(r"^Измерение")
                p.wait_idle()
                # The run window aside, off the electrode grid, and active, as after a
                # measurement.
                d.xdotool("windowmove", "--sync", run.id, 0, 300)
                p.wait_idle()
                run.refresh()
                run.click(run.width // 2, 5)
                run.wait_active()
                p.wait_idle()
                shown = {x.id for x in p.windows()}
                # The pointer comes to rest on the cut comment.
                w.move(ELECTRODE2_COMMENT[0] - 20, ELECTRODE2_COMMENT[1])
                time.sleep(0.2)
                w.move(*ELECTRODE2_COMMENT)
                hint = realprog.wait_until(lambda: [x for x in p.windows() if x.id not in shown], HINT_WAIT,
                                           "a hint over the cut comment")
                self.assertEqual(len(hint), 1, "new windows: %r" % hint)
                # It holds the whole comment: wider than the cut cell.
                self.assertGreater(hint[0].width, 300, "the hint %r" % hint[0])


if __name__ == "__main__":
    unittest.main()
