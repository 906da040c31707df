"""Keys in an open cell editor of a freshly started program: Tab stores the edit and
moves to the next cell."""
import os
import tempfile
import unittest

import realprog

# The main window at 1024 x 700 (window-relative): the Протокол tab, the protocol
# grid's rows and its "Ток, mA" column.
PROTOCOL_TAB = (185, 71)
ROW_TOP, ROW_HEIGHT = 168, 21
CURRENT_COLUMN = (563, 625)


class TabInACellEditor(unittest.TestCase):
    def test_tab_stores_the_typed_electrode_and_moves_on(self):
        with open(os.path.join(realprog.DATA, "files", "survey.qkp"), "rb") as f:
            survey = f.read()
        with realprog.Display((1024, 700)) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "field.qkp")
            with open(path, "wb") as f:
                f.write(realprog.project_with_rows(survey, 0))
            with realprog.Program(d, args=[path]) as p:
                w = p.window(r"field\.qkp")
                p.wait_idle()
                w.click(*PROTOCOL_TAB)
                p.wait_idle()
                # Row 3's current cell, then left along the row to M (column 3).
                w.click((CURRENT_COLUMN[0] + CURRENT_COLUMN[1]) // 2, ROW_TOP + 2 * ROW_HEIGHT + ROW_HEIGHT // 2)
                p.wait_idle()
                w.key("Escape")
                p.wait_idle()
                for _ in range(6):
                    w.key("Left")
                    p.wait_idle(0.1)
                w.type("8")
                p.wait_idle()
                w.key("Tab")
                p.wait_idle()
                # Stored: the measured row's electrode changes only after a question.
                others = lambda: [x for x in p.windows() if x.id != w.id]
                realprog.wait_until(lambda: others(), 10, "the question the stored edit asks")
                others()[0].key("Return")
                p.wait_idle()
                realprog.wait_until(lambda: not others(), 10, "the question answered")
                # Moved on: N of the same row is the current cell, where the next
                # typed electrode goes (the row's A..N cells show it).
                top = ROW_TOP + 2 * ROW_HEIGHT + 1
                row_box = (50, top, 255, ROW_HEIGHT - 2)
                shown = w.screenshot(*row_box)
                w.type("7")
                p.wait_idle()
                w.key("Return")
                p.wait_idle(0.4)
                if others():
                    others()[0].key("Return")
                    p.wait_idle(0.4)
                self.assertFalse(w.screenshot(*row_box).data == shown.data, "Tab moved to N: 7 typed there is stored")

if __name__ == "__main__":
    unittest.main()
