"""Hints of cut texts: a cut ρк cell of the protocol grid shows its hint while the
VIV-IRO run window beside the main window is the active one."""
import subprocess
import time
import unittest

import realprog

# The protocol grid's ρк column, as its header row names it.
RHO = "ρκ"
# Qt shows a hint about 0.7 s after the pointer rests: the bound of a failing case.
HINT_WAIT = 10


def universal():
    """The survey in switch mode 3 (the VIV-IRO program's), its voltages not measured."""
    return realprog.project_with_rows(realprog.survey(), 3, voltage=False)


def active(display):
    return subprocess.run(["xdotool", "getactivewindow"], env=display.env, capture_output=True,
                          text=True).stdout.strip()


class HintBesideTheRunWindow(unittest.TestCase):
    def rho_column(self, p, grid):
        """The ρк header cell and the column's cells, top down, as a screen reader
        reads the protocol grid (its header row's cells have no height)."""
        cells = [c for c in p.controls("table cell") if grid.x <= c.x < grid.x + grid.width]
        head = [c for c in cells if c.name == RHO and c.height == 0]
        if not head:
            return None, []
        return head[0], sorted((c for c in cells if c.x == head[0].x and c.height > 0), key=lambda c: c.y)

    def test_a_cut_rho_shows_its_hint_while_the_run_window_is_active(self):
        with realprog.Display((1600, 1000), accessible=True) as d, \
                realprog.program_on(d, "universal.qkp", universal(), variant=True) as (p, w):
            p.click_control(w, "Протокол", "page tab")
            grid = min(p.controls("table"), key=lambda c: c.x)
            # Pages to the right along the grid's scroll bar (its track near the
            # grid's bottom right) until the ρк column is whole in sight.
            for _ in range(6):
                head, column = self.rho_column(p, grid)
                if head and head.x + head.width <= grid.x + grid.width - 20:
                    break
                w.click(grid.x + grid.width - 40 - w.x, grid.y + grid.height - 9 - w.y)
                p.wait_idle()
            else:
                raise AssertionError("the ρк column not found in sight: %r" % (head,))
            # The column's values fit it; the longest is cut once a user drags the
            # column's right edge (in the header row) to half its width.
            cell = max(column[:10], key=lambda c: len(c.name))
            whole = head.width
            x, y = head.x + head.width - 1, head.y - 10
            d.xdotool("mousemove", x, y, "mousedown", 1, "mousemove", x - 5, y, "sleep", 0.05,
                      "mousemove", x - whole // 2, y, "sleep", 0.05, "mouseup", 1)
            p.wait_idle()
            head, column = self.rho_column(p, grid)
            self.assertIsNotNone(head, "the ρк column after the drag")
            self.assertLess(head.width, whole * 3 // 4, "the ρк column narrowed by the drag")
            cell = next(c for c in column if c.y == cell.y)
            # The run window (the upload button in switch mode 3) aside, off the
            # cell, and active, as after a measurement.
            w.click(*p.control("push button", description="Начать измерения").centre(w))
            run = p.window(r"^Измерение")
            p.wait_idle()
            d.xdotool("windowmove", "--sync", run.id, cell.x + cell.width + 60, 0)
            p.wait_idle()
            run.refresh()
            run.click(run.width // 2, 5)
            run.wait_active()
            p.wait_idle()
            shown = {x.id for x in p.windows()}
            # The pointer comes to rest on the cut value.
            cx, cy = cell.x + cell.width // 2, cell.y + cell.height // 2
            d.xdotool("mousemove", cx - 8, cy)
            time.sleep(0.2)
            d.xdotool("mousemove", cx, cy)
            hint = realprog.wait_until(lambda: [x for x in p.windows() if x.id not in shown], HINT_WAIT,
                                       "a hint over the cut ρк %r" % cell.name)
            self.assertEqual(len(hint), 1, "new windows: %r" % hint)
            self.assertEqual(active(d), run.id, "the run window still the active one")
            # It lies over the cell and holds the whole value: wider than the cut cell.
            hint = hint[0]
            self.assertLessEqual(abs(hint.x - cell.x) + abs(hint.y - cell.y), 30, "the hint %r at the cell" % hint)
            self.assertGreater(hint.width, cell.width + 15, "the hint %r holds %r whole" % (hint, cell.name))


if __name__ == "__main__":
    unittest.main()
