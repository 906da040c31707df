"""Small behaviours on the user's path, one program start per language.

A line on a hilltop terrace (electrodes 1-4 at x 0, 10, 20, 30, 70 m up) whose
far current electrode 9 stands off the line at x 120, down at 0 m, in the mode
"RUD MN", the RUD switch on the system's serial line:
- a download whose records name an electrode the table's cable lacks is refused,
  and one cancelled in its progress window ends; after each the switch is told the
  exchange ended ($GB), as after a whole download, so that it answers the next;
- "Добавить в проект" ("Add to project") of a line on the same terrace, electrodes
  4-7 at x 30-60 (shift 0): the cable chart draws every electrode at its x (the
  terrace is flat: its chainage is its x), the added ones too, and electrode 9 at
  120;
- "Создать косу автоматически" ("Create cable set automatic") after it, its
  questions answered "Нет" (save the survey first) and "Да" (the protocol goes):
  the observation scheme beside the protocol keeps no point of the rows that went.

The protocol grid scrolled to its last column (class LastColumnInSight): the last
column stands whole at the view's edge, the horizontal thumb at its bar's end; a
column in sight made wider or narrower by a drag of its border leaves the last column
whole at the edge, or cut with the thumb short of its end and the bar's right arrow
moving the view while any of it is hidden."""
import os
import re
import unittest

import realprog

OPEN_DIALOG = r"^(Открыть|Open)$"
ADD_ITEM = ("Добавить в проект", "Add to project")
CABLE_TAB, PROTOCOL_TAB = ("Коса", "Cable set"), ("Протокол", "Protocol")
CANCEL = ("Отменить", "Cancel")
# The settings of a user who chose the first serial port (of the setting page's list).
PORT_1 = {"params": {"common4": "0"}}
TEXTS = {
    "ru": {"shift": "Ведите горизонтальное смещение сета данных", "download": "ВЫГРУЗИТЬ измерения из прибора",
           "refused": "а в кабеле таблицы его нет", "progress": r"^Загрузка измерений$",
           "new cable": "Создать косу автоматически"},
    "en": {"shift": "Select horizontal shift of data set", "download": "Load data from receiver",
           "refused": "an electrode the table's cable lacks", "progress": r"^Data download$",
           "new cable": "Create cable set automatic"},
}
# The cable chart's electrode number boxes; the scheme's points of rows not ticked.
NUMBER_BOX = (255, 255, 220)
TERRACE = 70


def project(electrodes, profile, rows, mode=0):
    """A project text (bytes): `electrodes` [(x, elevation, label, remote)], one
    profile of the electrode indices `profile`, `rows` [(A, B, M, N)] as indices,
    each unticked and unmeasured, in switch mode `mode`."""
    lines = realprog.survey().decode("cp1251").splitlines()
    template = next(l for l in lines if l.startswith("* ")).split()
    header = [lines[0], str(mode) + lines[1][lines[1].index(" "):]]
    made = []
    for x, elevation, label, remote in electrodes:
        values = [x, 0, 0, 0, label, 0]
        made.append(" " + "  ".join("%.14E" % v for v in values) + " %d  " % remote +
                    "  ".join("%.14E" % v for v in [elevation] + [0] * 6) + " #")
    xs = [electrodes[i][0] for i in profile]
    shown = [" " + "  ".join("%.14E" % v for v in (0, 0, 0, 0, max(xs) - min(xs))),
             " ".join(str(i) for i in profile)]
    table = []
    for quad in rows:
        w = list(template)
        w[1:5] = [str(e) for e in quad]
        w[18] = "0"
        table.append(" ".join(w) + " ")
    out = header + [str(len(electrodes))] + made + ["1"] + shown + [str(len(table))] + table
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


def terrace():
    """The open survey: electrodes 1-4 on the terrace, 9 off the line below it; a
    dipole-dipole row and pole-dipole rows with 9 as their far electrode."""
    electrodes = [(0, TERRACE, 1, 0), (10, TERRACE, 2, 0), (20, TERRACE, 3, 0), (30, TERRACE, 4, 0),
                  (120, 0, 9, 1)]
    return project(electrodes, [0, 1, 2, 3], [(0, 1, 2, 3), (0, 4, 1, 2), (0, 4, 2, 3), (1, 4, 2, 3)])


def added():
    """The project added: electrodes 4-7 at x 30-60 on the same terrace."""
    electrodes = [(30 + 10 * k, TERRACE, 4 + k, 0) for k in range(4)]
    return project(electrodes, [0, 1, 2, 3], [(0, 1, 2, 3)])


# The chart's places of the electrodes, by x along the cable after the addition.
PLACES = [0, 10, 20, 30, 40, 50, 60, 120]


class SmallBehaviours(unittest.TestCase):
    """Russian at 1024 x 700, English at 1600 x 1000, one program start each."""

    def run_in(self, language, size):
        self.t = TEXTS[language]
        line = realprog.serial_line_possible()
        options = {"serial_line": True, "settings": PORT_1} if line else {}
        with realprog.Display(size, accessible=True) as d, \
                realprog.program_on(d, "terrace.qkp", terrace(), language=language, **options) as (p, w), \
                realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            for step, steps in (("refused", self.refused_download), ("cancelled", self.cancelled_download)):
                with self.subTest(step="the switch after a download %s" % step):
                    if not line:
                        self.skipTest("no namespace of the program's own, or no %s" % realprog.SERIAL_DEVICE)
                    steps()
            with self.subTest(step="the cable chart after Add to project"):
                self.added_electrodes_at_their_x()
            with self.subTest(step="the scheme after a new cable"):
                self.new_cable_empties_the_scheme()

    def download(self, switch):
        """The download button clicked; the switch asked for its records."""
        p, w = self.p, self.w
        w.click(*p.control("push button", description=self.t["download"]).centre(w))
        realprog.wait_until(lambda: switch.requests == 1, 30, "the switch asked for its records")

    def refused_download(self):
        p = self.p
        # Record 2 names electrode 30 (N), which the table's cable lacks.
        records = [realprog.rud_record(k + 1, 1, 2, 3, n) for k, n in enumerate((4, 30, 4))]
        switch = realprog.RudSwitch(p.serial_line, records)
        try:
            self.download(switch)
            text, box = p.message(30)
            self.assertIn(self.t["refused"], text, "the download refused")
            p.click_control(box, ("OK", "ОК"), "push button")
            p.wait_no_box()
            realprog.wait_until(lambda: switch.ends == 1, 10,
                                lambda: "the switch told the refused download ended (it was told %d times)" %
                                switch.ends)
        finally:
            switch.stop()

    def cancelled_download(self):
        p = self.p
        # Forty records, eight a second: the progress window's Cancel comes first.
        records = [realprog.rud_record(k + 1, 1, 2, 3, 4) for k in range(40)]
        switch = realprog.RudSwitch(p.serial_line, records, pace=8)
        try:
            self.download(switch)
            progress = p.window(self.t["progress"], 20)
            p.click_control(progress, CANCEL, "push button", idle=False)
            p.wait_gone(self.t["progress"], 20)
            p.wait_idle()
            self.assertEqual(p.boxes(), [], "a message after the cancel")
            self.assertEqual([f for f in os.listdir(p.folder) if re.match(r"^\d+_\d+_\d+_\d+_\d+_\d+\.txt$", f)], [],
                             "the cancelled download's file")
            realprog.wait_until(lambda: switch.ends == 1, 20,
                                lambda: "the switch told the cancelled download ended (it was told %d times)" %
                                switch.ends)
        finally:
            switch.stop()

    def chart_places(self):
        """The electrode number boxes of the cable chart (right of the cable grid):
        [(label, box centre x on the screen)] by x."""
        p, w = self.p, self.w
        grid = self.reader.grid("X")
        gx, gy, gw, gh = grid.place
        w.move(5, w.height - 5)  # no hint over the chart
        p.wait_idle()
        w.refresh()
        left = gx + gw - w.x
        img = w.screenshot(left, 0, w.width - left, w.height)
        boxes = [b for b in img.components(NUMBER_BOX) if 6 <= b[2] <= 60 and 6 <= b[3] <= 30]
        return sorted(w.x + left + b[0] + b[2] / 2 for b in boxes)

    def added_electrodes_at_their_x(self):
        p, w = self.p, self.w
        path = os.path.join(p.work, "added.qkp")
        with open(path, "wb") as f:
            f.write(added())
        p.click_control(w, CABLE_TAB, "page tab")
        self.assertEqual(len(self.chart_places()), 5, "the open survey's five electrodes on the chart")
        realprog.choose(p, w, realprog.FILE_MENU_NAMES)
        p.click_control(w, ADD_ITEM, idle=False)
        dialog = p.window(OPEN_DIALOG)
        dialog.wait_active()
        dialog.type(path)
        dialog.key("Return")
        p.wait_gone(OPEN_DIALOG)
        shift = p.window("^%s$" % self.t["shift"])
        shift.wait_active()
        p.click_control(shift, ("OK", "ОК", "Ok"), "push button", idle=False)
        p.wait_gone("^%s$" % self.t["shift"])
        p.wait_idle()
        self.assertEqual(realprog.measurements_shown(p), 5, "the added row with the open survey's four")
        centres = self.chart_places()
        self.assertEqual(len(centres), len(PLACES), "the electrodes on the chart after the addition")
        # Electrodes 1 and 4 (x 0 and 30) stand first on the list and at their x: the
        # chart's scale.
        scale = (centres[3] - centres[0]) / 30.0
        shown = [round((c - centres[0]) / scale, 1) for c in centres]
        for x, at in zip(PLACES, shown):
            self.assertAlmostEqual(at, x, delta=1.5, msg="the chart's places of the electrodes %s, by x %s" %
                                   (shown, PLACES))

    def scheme_points(self):
        """The red pixels of the observation scheme beside the protocol grid (the
        points of rows not ticked and the marks of the current row's A and B)."""
        p, w = self.p, self.w
        grid = self.reader.grid("A")
        gx, gy, gw, gh = grid.place
        below = self.reader.grid(("Комментарий", "Comment")).place[1]
        w.refresh()
        left = gx + gw - w.x
        img = w.screenshot(left, gy - w.y, w.width - left, below - gy)
        return img.count(lambda c: c[0] > 200 and c[1] < 60 and c[2] < 60)

    def new_cable_empties_the_scheme(self):
        p, w = self.p, self.w
        p.click_control(w, PROTOCOL_TAB, "page tab")
        self.assertGreater(self.scheme_points(), 0, "the scheme's points of the survey's rows")
        p.click_control(w, CABLE_TAB, "page tab")
        p.click_control(w, role="push button", description=self.t["new cable"], idle=False)
        p.answer(realprog.QUESTION_NO)  # the survey not saved first
        p.answer(realprog.QUESTION_YES)  # the protocol goes
        self.assertEqual(realprog.measurements_shown(p), 0, "the protocol emptied")
        p.click_control(w, PROTOCOL_TAB, "page tab")
        p.wait_idle()
        self.assertEqual(self.scheme_points(), 0, "the scheme's points of the rows that went")

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


A = realprog.SCROLL_BAR


class LastColumnInSight(unittest.TestCase):
    """The survey's protocol grid, at each of the suite's window sizes; a column in
    sight made wider and narrower by a drag of its right border."""
    DRAGS = (30, 45, -30)

    def bars(self, grid):
        """The screen box (x0, y0, x1, y1) of the horizontal scroll bar, None when
        it is not shown."""
        x, y, w, h = grid.place
        view = grid.view()
        return (x + 1, view[3], view[2], y + h - 1) if y + h - 1 - view[3] >= A else None

    def last(self, grid):
        """How far the last column's right edge stands right of the view's (cut:
        positive)."""
        cell = grid.cell(grid.first_row, grid.columns - 1)
        return cell.x + cell.width - grid.view()[2]

    def thumb_ends(self, grid):
        """The bar's colour beside its left arrow and beside its right one."""
        x0, y0, x1, y1 = self.bars(grid)
        y = (y0 + y1) // 2
        self.w.refresh()
        img = self.w.screenshot(x0 - self.w.x, y - self.w.y, x1 - x0, 1)
        return img.pixel(A + 3, 0), img.pixel(x1 - x0 - A - 4, 0)

    def right_arrow(self, grid):
        x0, y0, x1, y1 = self.bars(grid)
        self.w.click(x1 - A // 2 - 1 - self.w.x, (y0 + y1) // 2 - self.w.y)
        self.p.wait_idle()

    def to_the_end(self, grid, what):
        """The right arrow clicked until the view stops: each click while the last
        column is cut must move the view."""
        for _ in range(40):
            cut = self.last(grid)
            if cut <= 0:
                break
            first = grid.cell(grid.first_row, 1).box()
            self.right_arrow(grid)
            self.assertNotEqual(grid.cell(grid.first_row, 1).box(), first,
                                "%s: the right arrow moved nothing while the last column is cut %d px" % (what, cut))
        self.assertEqual(self.last(grid), 0, "%s: the last column whole at the view's edge" % what)

    def drag(self, grid, column, by):
        """The right border of `column` dragged `by` pixels; it lands: the column
        widens by as much, or narrows."""
        grid = self.reader.grid("A")
        # The header's row; the column where its cells stand now (the header's
        # sections are read where they stand unscrolled).
        _, y0, _, height = grid.column_headers[column]
        cell = grid.cell(grid.first_row, column)
        width = cell.width
        x, y = cell.x + width - 2, y0 + height // 2
        self.p.display.xdotool("mousemove", x, y, "sleep", "0.1", "mousedown", 1, "sleep", "0.1",
                               "mousemove", x + by // 2, y, "sleep", "0.1", "mousemove", x + by, y, "sleep", "0.1",
                               "mouseup", 1)
        self.p.wait_idle()
        grid = self.reader.grid("A")
        now = grid.cell(grid.first_row, column).width
        # A narrower column at the view's end draws the columns right under the
        # pointer: it may narrow by more.
        self.assertTrue(now == width + by if by > 0 else now < width,
                        "the drag of %d px landed: the column %d px wide, was %d" % (by, now, width))
        return grid

    def run_in(self, language, size):
        with realprog.Display(size, accessible=True) as d, \
                realprog.program_on(d, "survey.qkp", realprog.project_with_rows(realprog.survey(), 0),
                                    language=language) as (p, w), \
                realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            p.click_control(w, PROTOCOL_TAB, "page tab")
            grid = reader.grid("A")
            # Columns wide enough for the bar where the window shows them all.
            for _ in range(10):
                if self.bars(grid):
                    break
                grid = self.drag(grid, grid.column("K"), 60)
            self.assertTrue(self.bars(grid), "the horizontal scroll bar")
            # At the first column the thumb stands beside the left arrow.
            thumb, trough = self.thumb_ends(grid)
            self.assertNotEqual(thumb, trough, "the thumb told from the trough")
            self.to_the_end(grid, "scrolled along")
            self.assertEqual(self.thumb_ends(grid), (trough, thumb), "the thumb at the bar's right end")
            for by in self.DRAGS:
                what = "a column in sight %s by %d px" % ("widened" if by > 0 else "narrowed", abs(by))
                grid = self.drag(grid, grid.columns - 3, by)
                cut, at_end = self.last(grid), self.thumb_ends(grid)[1] == thumb
                self.to_the_end(grid, what)
                self.assertFalse(cut > 0 and at_end, "%s: the last column cut %d px, the thumb at the bar's end" %
                                 (what, cut))
                self.assertEqual(self.thumb_ends(grid), (trough, thumb), "%s: the thumb at the bar's end" % what)

    def test_in_russian(self):
        self.run_in("ru", (1024, 700))

    def test_in_english(self):
        self.run_in("en", (1600, 1000))


if __name__ == "__main__":
    unittest.main()
