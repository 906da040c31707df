"""The protocol grid's check boxes ("изм"), kept by the grid without an object per row:
a click on a box and Space on its cell turn it over and the box shows it; a second
click turns it back."""
import unittest

import realprog

# The main window at 1024 x 700 (window-relative): the Протокол tab, the middle of
# the "изм" column's boxes, the protocol grid's rows (21 px from the first row's
# top at 148).
PROTOCOL_TAB = (185, 71)
BOX_X = 336
ROW_TOP, ROW_HEIGHT = 148, 21


def box_middle(row):
    return BOX_X, ROW_TOP + (row - 1) * ROW_HEIGHT + ROW_HEIGHT // 2


class ProtocolCheckBoxes(unittest.TestCase):
    def test_click_and_space_turn_a_box_over_and_it_shows(self):
        survey = realprog.survey()
        with realprog.Display((1024, 700)) as d, \
                realprog.program_on(d, "checks.qkp", realprog.project_with_rows(survey, 3)) as (p, w):
            w.click(*PROTOCOL_TAB)
            p.wait_idle()

            def boxes():
                # Each box as checked or not: the dark pixels of a tick inside it
                # (the cell's background follows the current cell).
                states = []
                for row in range(2, 6):
                    x, y = box_middle(row)
                    inside = w.screenshot(x - 4, y - 4, 8, 8)
                    states.append(inside.count(lambda c: sum(c) < 300) > 4)
                return states

            before = boxes()
            self.assertEqual(before, [False] * 4, "the survey's rows start unchecked")
            w.click(*box_middle(3))
            p.wait_idle()
            clicked = boxes()
            self.assertNotEqual(clicked[1], before[1], "the clicked box shows its new state")
            self.assertEqual([clicked[0], clicked[2], clicked[3]], [before[0], before[2], before[3]],
                             "the other boxes stay")
            w.key("Down")
            p.wait_idle()
            w.key("space")
            p.wait_idle()
            spaced = boxes()
            self.assertEqual(spaced[2], clicked[1], "Space turns the box of the current cell over")
            self.assertEqual(spaced[1], clicked[1])
            w.click(*box_middle(3))
            p.wait_idle()
            back = boxes()
            self.assertEqual(back[1], before[1], "a second click turns it back")
            self.assertEqual(back[2], spaced[2])


if __name__ == "__main__":
    unittest.main()
