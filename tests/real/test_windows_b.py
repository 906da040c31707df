"""Keys in an open cell editor of a freshly started program: Tab stores the edit and
moves to the next cell. The legend editor's custom place follows the legend; the IP
decay window's log time axis labels its range, past its last power of ten too."""
import os
import shutil
import tempfile
import unittest

import realprog

# Tabs and a question's Yes, in either language.
PROTOCOL, CABLE, YES = ("Протокол", "Protocol"), ("Коса", "Cable set"), ("Да", "Yes")


class TabInACellEditor(unittest.TestCase):
    """In each editing grid: a typed value and Tab stores it and makes the next cell
    current, where the next key opens that cell's editor; Shift+Tab stores and goes
    back; Esc in an editor stores nothing."""
    ROW = 3

    def test_tab_stores_the_typed_electrode_and_moves_on(self):
        survey = realprog.survey()
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "field.qkp", realprog.project_with_rows(survey, 0)) as (p, w), \
                realprog.GridReader(p) as reader:
            self.w, self.p, self.reader = w, p, reader
            realprog.choose(p, w, PROTOCOL, "page tab")
            row = self.ROW
            # The protocol grid: M, Tab, N, Shift+Tab, M; a measured row's first
            # new electrode is stored after a question (and drops the measurement).
            grid = reader.grid("M")
            m, n = (row, grid.column("M")), (row, grid.column("N"))
            with self.subTest(grid="protocol"):
                self.edit(grid, m, "8", "Tab", asks=True)
                self.current(grid, n)
                self.edit(grid, n, "7", "shift+Tab", click=False)
                self.assertEqual(grid.cell(*m).text, "8")
                self.current(grid, m)
                self.edit(grid, m, "9", "Escape", click=False)
            # The electrodes beside it: their comments, the last column; Tab
            # goes on to the next row's first column, Shift+Tab back to the one
            # left of the comment (neither takes an edit).
            grid = reader.grid(("Комментарий", "Comment"))
            comment = grid.column(("Комментарий", "Comment"))
            with self.subTest(grid="electrodes"):
                self.edit(grid, (row, comment), "ab", "Tab")
                self.current(grid, (row + 1, 1))
                self.edit(grid, (row + 1, comment), "c", "shift+Tab")
                self.current(grid, (row + 1, comment - 1))
                self.edit(grid, (row, comment), "d", "Escape")
            # The cable grid: X, Tab, Z beyond the hidden Y, Shift+Tab, X.
            realprog.choose(p, w, CABLE, "page tab")
            grid = reader.grid(("внш", "rem"))
            x, z = (row, grid.column("X")), (row, grid.column("Z"))
            with self.subTest(grid="cable"):
                self.edit(grid, x, "11", "Tab")
                self.current(grid, z)
                self.edit(grid, z, "2", "shift+Tab", click=False)
                self.current(grid, x)
                self.edit(grid, x, "5", "Escape", click=False)

    def current(self, grid, at):
        """The cell `at` (row, column) is the grid's current one, as read."""
        realprog.wait_until(lambda: grid.cell(*at).current, 5,
                            lambda: "%r current; the row: %r" % (grid.cell(*at), grid.row(at[0])))

    def edit(self, grid, at, text, key, asks=False, click=True):
        """The cell `at` (row, column) clicked (unless it is current already), `text`
        typed: its editor opens on the cell and shows it; then `key`: the editor
        closes (after the question the stored edit `asks`), the cell holds `text`
        (its text before after Esc)."""
        cell = grid.cell(*at)
        if click:
            self.w.click(*cell.point(self.w, view=grid.view()))
            self.p.wait_idle()
        self.w.type(text)
        self.p.wait_idle()
        shown, place = self.reader.editor()
        self.assertEqual(shown, text, "the editor of %r" % cell)
        self.assertLessEqual(max(abs(a - b) for a, b in zip(place[:2], (cell.x, cell.y))), 1,
                             "the editor on %r: %r" % (cell, place))
        self.reader.mark()
        self.w.key(key)
        self.p.wait_idle()
        self.reader.arrived([key])
        if asks:
            box = realprog.wait_until(lambda: next((x for x in self.p.windows() if x.id != self.w.id), None), 10,
                                      "the question the stored edit asks")
            self.p.wait_idle()
            realprog.choose(self.p, box, YES, "push button")
            self.p.wait_no_box()
            self.p.wait_idle()
        self.reader.no_editor()
        self.assertEqual(grid.cell(*at).text, cell.text if key == "Escape" else text,
                         "%s after %r typed in %r" % (key, text, cell))


def dark(px):
    return max(px) < 110


class LegendCustomPlace(unittest.TestCase):
    # The main window at 1024 x 700 (window-relative): the graph view's chart beside
    # the protocol, an item of its legend on the right, and the chart's left edge.
    LEGEND_ITEM, CHART_LEFT = (985, 157), 646
    CHART_AREA = (647, 140, 1012, 340)
    # The legend editor ("Параметры легенды"): its Положение tab, Снизу, the "Свой:"
    # tick and the Left edit beside it.
    POSITION_TAB, BOTTOM, CUSTOM, LEFT = "Положение", "Снизу", "Свой:", "Слева:"

    def legend_left(self, w):
        """The left end of the legend's top border: the first row of the chart with a
        dark run as long as the legend is wide (the plot's frame is longer)."""
        x0, y0, x1, y1 = self.CHART_AREA
        img = w.screenshot(x0, y0, x1 - x0, y1 - y0)
        for y in range(img.height):
            run = 0
            for x in range(img.width + 1):
                if x < img.width and dark(img.pixel(x, y)):
                    run += 1
                    continue
                if 120 <= run <= 240:
                    return x0 + x - run
                run = 0
        return None

    def test_custom_follows_the_side_and_left_moves_the_legend(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "survey.qkp")
            shutil.copy(os.path.join(realprog.DATA, "files", "survey.qkp"), path)
            with realprog.Program(d, args=[path]) as p:
                w = p.window(r"survey\.qkp")
                p.wait_idle()
                realprog.show_graphs(p, w)
                # The legend's menu, its Параметры.
                editor = realprog.editor_from_chart(p, w, self.LEGEND_ITEM, r"^Параметры легенды$")
                inside = lambda c: editor.x <= c.x < editor.x + editor.width and editor.y <= c.y < editor.y + editor.height
                p.click_control(editor, self.POSITION_TAB, "page tab")
                p.click_control(editor, self.BOTTOM, "radio button")
                # Below the chart places the legend itself: no custom place, Left greyed.
                custom = p.control("check box", self.CUSTOM, where=inside)
                self.assertNotIn("checked", custom.states, "\"Свой:\" unticked")
                self.assertNotIn("enabled", p.control("spin button", self.LEFT, where=inside).states, "Left greyed")
                p.click_control(editor, self.CUSTOM, "check box")
                left = p.control("spin button", self.LEFT, where=inside)
                editor.click(*left.centre(editor))
                editor.key("ctrl+a")
                editor.type("100")
                editor.key("Tab")
                p.wait_idle()
                # The value landed in the edit.
                self.assertEqual(p.control("text", where=lambda c: inside(c) and c.x >= left.x and c.y >= left.y and
                                           c.x < left.x + left.width and c.y < left.y + left.height).value, "100",
                                 "100 typed into %r: the edit shows" % left)
                left = self.legend_left(w)
                self.assertIsNotNone(left, "the legend below the plot")
                self.assertLessEqual(abs(left - (self.CHART_LEFT + 100)), 3, "the legend at Left 100")


class LogAxes(unittest.TestCase):
    # The protocol grid's ηк column, as its header row names it.
    ETA = "ηκ.%"

    @staticmethod
    def project_with_windows(src, tconf):
        """The survey whose IP windows are `tconf` (the project's texts, two numbers a
        window) and a decay in every row: 10 k^-0.3 in window k."""
        count = len(tconf) // 2
        out = []
        for line in src.decode("cp1251").split("\r\n"):
            if line.startswith("tconf"):
                line = "tconf " + " ".join(tconf) + " "
            elif line.startswith("* ") and len(line.split(" ")) > 60:
                fields = line.split(" ")
                fields[40:40 + count] = ["%.4f" % (10 * k ** -0.3) for k in range(1, count + 1)]
                line = " ".join(fields)
            out.append(line)
        return "\r\n".join(out).encode("cp1251")

    @classmethod
    def project_with_decays(cls, src):
        """The survey with ten IP windows from 3 ms to 1.5 s (each twice as late as
        the one before) and a decay in every row."""
        windows, start = [], 0.002
        for _ in range(10):
            windows += [repr(start), repr(start * 1.5)]
            start *= 2
        return cls.project_with_windows(src, windows)

    @staticmethod
    def label_groups(img, gap=6):
        """The labels under the bottom axis (the lowest row dark across half the
        window) as runs of dark columns."""
        w, h = img.width - 3, img.height - 3
        axis = max(y for y in range(3, h) if sum(1 for x in range(3, w) if dark(img.pixel(x, y))) > w // 2)
        groups = []
        for x in range(3, w):
            if any(dark(img.pixel(x, y)) for y in range(axis + 3, min(h, axis + 25))):
                if groups and x - groups[-1][1] < gap:
                    groups[-1][1] = x
                else:
                    groups.append([x, x])
        return groups

    def row_3_decay(self, name, project):
        """The decay window of row 3 as shown, the program started on `project`
        (written as `name`): a double click on the row's ηк."""
        with realprog.Display((1024, 700), accessible=True) as d, realprog.program_on(d, name, project) as (p, w), \
                realprog.GridReader(p) as reader:
            p.click_control(w, "Протокол", "page tab")
            _, cell = realprog.column_in_sight(p, w, reader, self.ETA, 3)
            w.double_click(*cell.point(w))
            decay = p.window(r"^Спад ВП, точка 3$")
            p.wait_idle()
            return decay.screenshot()

    def test_the_decay_window_labels_its_times_across_the_range(self):
        img = self.row_3_decay("decays.qkp", self.project_with_decays(realprog.survey()))
        # 0.01, 0.1 and 1 alone left the points past 0.1 s and past 1 s far from any
        # label.
        groups = self.label_groups(img)
        self.assertGreaterEqual(len(groups), 6, "labels under the time axis: %s" % groups)

    @classmethod
    def project_with_even_windows(cls, src):
        """The survey with sixteen IP windows 0.12 s wide, centred from 0.04 to 1.84 s
        (seven of them past 1 s), and a decay in every row."""
        windows = []
        for k in range(16):
            windows += ["0.12", "%.2f" % (0.04 + 0.12 * k)]
        return cls.project_with_windows(src, windows)

    def test_the_decay_window_labels_the_times_past_the_last_power(self):
        img = self.row_3_decay("even.qkp", self.project_with_even_windows(realprog.survey()))
        groups = self.label_groups(img)
        self.assertGreaterEqual(len(groups), 3, "labels under the time axis: %s" % groups)
        # From the last label to the axis' end (the last window's time) no wider than
        # half the labels' spacing: 0.5 and 1 alone left 1 .. 1.84 s (the last seven
        # points) without a label.
        w_, h = img.width - 3, img.height - 3
        axis = max(y for y in range(3, h) if sum(1 for x in range(3, w_) if dark(img.pixel(x, y))) > w_ // 2)
        end = max(x for x in range(3, w_) if dark(img.pixel(x, axis)))
        centres = [(a + b) / 2 for a, b in groups]
        spacing = (centres[-1] - centres[0]) / (len(centres) - 1)
        self.assertLessEqual(end - centres[-1], spacing / 2,
                             "the axis ends at %d, its labels at %s" % (end, centres))

    # Опции → Средняя ошибка по измерениям (main window), and in the error window its
    # left axis (Shift+right on the axis line), the menu's Параметры, and in the axis
    # editor "Логарифмическая"; the left axis' labels lie right of LABELS.
    OPTIONS, MEAN_ERROR, LOGARITHMIC = "Опции", "Средняя ошибка по измерениям", "Логарифмическая"
    LEFT_AXIS = (49, 185)
    LABELS = (3, 40)  # left, top (window-relative)

    @staticmethod
    def project_with_reciprocals(src):
        """The survey and the reciprocal of each row (M N A B), its values off by 2..14 %."""
        lines = src.decode("cp1251").split("\r\n")
        rows = [i for i, line in enumerate(lines) if line.startswith("* ") and len(line.split(" ")) > 50]
        copies = []
        for n, i in enumerate(rows):
            fields = lines[i].split(" ")
            fields[1:5] = fields[3:5] + fields[1:3]
            for c in (10, 23):  # ρк, U/I
                fields[c] = "%.6g" % (float(fields[c]) * (1 + 0.02 * (n % 7 + 1)))
            copies.append(" ".join(fields))
        lines[rows[0] - 1] = str(2 * len(rows))
        lines[rows[-1] + 1:rows[-1] + 1] = copies
        return "\r\n".join(lines).encode("cp1251")

    def test_a_value_axis_switched_to_log_labels_no_zero(self):
        survey = realprog.survey()
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "reciprocals.qkp", self.project_with_reciprocals(survey)) as (p, w):
            p.click_control(w, self.OPTIONS)
            p.click_control(w, self.MEAN_ERROR, idle=False)
            errors = p.window(r"^Распределение ошибок$")
            p.wait_idle()
            editor = realprog.editor_from_chart(p, errors, self.LEFT_AXIS, r"^Правка левой оси$")
            p.click_control(editor, self.LOGARITHMIC, "check box")
            # The labels as rows of dark pixels: each a power of ten with its
            # exponent, none as narrow as a lone "0".
            img = errors.screenshot()
            left, top = self.LABELS
            # Up to the axis line: the first column dark over most of the plot.
            right = next(x for x in range(left, img.width)
                         if sum(1 for y in range(top, img.height - 3) if dark(img.pixel(x, y))) > img.height // 2) - 1
            labels = []
            for y in range(top, img.height - 3):
                if any(dark(img.pixel(x, y)) for x in range(left, right)):
                    if labels and y - labels[-1][1] <= 2:
                        labels[-1][1] = y
                    else:
                        labels.append([y, y])
            widths = []
            for y0, y1 in labels:
                cols = [x for x in range(left, right) if any(dark(img.pixel(x, y)) for y in range(y0, y1 + 1))]
                widths.append(cols[-1] - cols[0] + 1)
            self.assertGreaterEqual(len(widths), 3, "labels on the log axis")
            self.assertGreater(min(widths), 10, "label widths (a lone \"0\" is 6 px): %s" % widths)

if __name__ == "__main__":
    unittest.main()
