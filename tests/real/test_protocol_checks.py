"""The protocol grid's check boxes ("изм"), kept by the grid without an object per row:
a click on a box and Space on its cell turn it over and the box shows it; a second
click turns it back."""
import unittest

import realprog

# The protocol grid's column of check boxes, as its header row names it.
TICKS = "изм"


class ProtocolCheckBoxes(unittest.TestCase):
    def test_click_and_space_turn_a_box_over_and_it_shows(self):
        survey = realprog.survey()
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "checks.qkp", realprog.project_with_rows(survey, 3)) as (p, w), \
                realprog.GridReader(p) as reader:
            p.click_control(w, "Протокол", "page tab")
            grid = reader.grid(TICKS)
            view = grid.view()
            cells = {row: grid.cell(row, grid.column(TICKS)) for row in range(2, 6)}

            def box_middle(row):
                return cells[row].point(w, view=view)

            def shot(row):
                c = cells[row]
                return w.screenshot(c.x - w.x, c.y - w.y, c.width, c.height)

            # The box's frame: the dark square in a cell of a row not current.
            img = shot(2)
            frame = [(x, y) for y in range(img.height) for x in range(img.width) if sum(img.pixel(x, y)) < 300]
            self.assertTrue(frame, "the box drawn in row 2's cell")
            x0, x1 = min(x for x, _ in frame) + 1, max(x for x, _ in frame)
            y0, y1 = min(y for _, y in frame) + 1, max(y for _, y in frame)

            def boxes():
                # Each box as checked or not: the dark pixels of a tick inside its
                # frame (the cell's background follows the current cell, the box's
                # stays).
                return [shot(row).count(lambda c: sum(c) < 300, (x0, y0, x1, y1)) > 4 for row in range(2, 6)]

            before = boxes()
            self.assertEqual(before, [False] * 4, "the survey's rows start unchecked")
            w.click(*box_middle(3))
            p.wait_idle()
            self.assertTrue(grid.cell(3, grid.column(TICKS)).current, "the click on row 3's box did not land")
            clicked = boxes()
            self.assertNotEqual(clicked[1], before[1], "the clicked box shows its new state")
            self.assertEqual([clicked[0], clicked[2], clicked[3]], [before[0], before[2], before[3]],
                             "the other boxes stay")
            w.key("Down")
            p.wait_idle()
            self.assertTrue(grid.cell(4, grid.column(TICKS)).current, "Down did not make row 4's box current")
            reader.mark()
            w.key("space")
            p.wait_idle()
            reader.arrived(["space"])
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
