"""The Point page's "Круг" as the chart draws it: the protocol page's curves of U/I
mark their points with small circles, which must not come out as squares."""
import unittest

import realprog

# The main window at 1024 x 700 (window-relative): the U/I chart's plot beside the
# grid.
PLOT = (650, 140, 300, 165)
SURVEY = realprog.SURVEY


def point_marks(img, box):
    """(square, round): 4 x 4 outlines round a white 2 x 2 inside, with their
    corners inked (a square) or with at least two left white (a circle)."""
    x0, y0, w, h = box
    white = lambda x, y: min(img.pixel(x, y)) > 235
    square = round_ = 0
    for y in range(y0, y0 + h - 3):
        for x in range(x0, x0 + w - 3):
            if not all(white(x + a, y + b) for a in (1, 2) for b in (1, 2)):
                continue
            sides = [(x + 1, y), (x + 2, y), (x + 1, y + 3), (x + 2, y + 3),
                     (x, y + 1), (x, y + 2), (x + 3, y + 1), (x + 3, y + 2)]
            if any(white(*p) for p in sides):
                continue
            corners = [(x, y), (x + 3, y), (x, y + 3), (x + 3, y + 3)]
            ink = [img.pixel(*p) for p in corners if not white(*p)]
            colour = img.pixel(*sides[0])
            if len(ink) == 4 and all(c == colour for c in ink):
                square += 1
            elif len(ink) <= 2:
                round_ += 1
    return square, round_


class PointShapes(unittest.TestCase):
    def test_the_curves_circles_are_not_squares(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, args=[SURVEY]) as p:
            w = p.main_window()
            p.wait_idle()
            p.click_control(w, "Протокол", "page tab")
            p.click_control(w, "Показать")
            p.click_control(w, "Графики")
            square, round_ = point_marks(w.screenshot(), PLOT)
            self.assertEqual(square, 0, "circle points drawn as squares")
            self.assertGreater(round_, 5, "the curves show their points")


if __name__ == "__main__":
    unittest.main()
