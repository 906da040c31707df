"""Measured rows in the VIV-IRO variant: a double click on a row's chargeability
looks at its IP decay and measures nothing; a measured row is measured again only
after a question whose default is No, and then all its values are replaced; a
double click names its row whether it is ticked for measuring or not; "Начать
измерения" offers a cable numbered from 0 its numbers 1..n and goes on; the grounding
test shows its progress."""
import os
import re
import time
import unittest

import realprog

# Table row 4 of the survey, "1 2 3 4": electrodes the simulated instrument has.
ROW = 4
ELECTRODES = {"A": "1", "B": "2", "M": "3", "N": "4"}
# The protocol grid's columns of what a measurement gives.
VALUES = ("Ток, mА", "Uн мВ", "ρκ", "ηκ.%", "Вес")
VOLTAGE, ETA, WEIGHT = "Uн мВ", "ηκ.%", "Вес"
# The status line's count of the rows to measure, in either language.
TO_MEASURE = re.compile(r"(?:измерения|measurements) : (\d+)/31")


def ip_project():
    """The survey in switch mode 3 at the instrument's frequency 7 (4.88 Hz), its
    rows measured: 100 mV, chargeability and three IP windows each."""
    text = realprog.project_with_rows(realprog.survey(), 3).decode("cp1251")
    # The header's second number is the generator frequency's index.
    text = re.sub(r"(?m)^3 \d+ ", "3 7 ", text, count=1)
    return text.encode("cp1251")


def protocol_row(reader, row):
    """Row `row` of the protocol grid (its row 0 holds the headers) as read now:
    {header: Cell}, and the screen box where the grid shows cells."""
    grid = reader.grid("A")
    return dict(zip(grid.headers, grid.row(row))), grid.view()


def texts(cells, names):
    return {n: cells[n].text if n in cells else "(column not found)" for n in names}


def status_count(p):
    for c in p.controls("label"):
        m = TO_MEASURE.search(c.name)
        if m:
            return int(m.group(1))
    return None


def box_ticked(image):
    """Whether a tick cell's image shows its box ticked: the box the grid draws
    there (its two sides the columns most of whose height is ink, its top and
    bottom the first two rows all ink between them) holds a mark. The image's edge
    columns (a focus frame's dots) are left out."""
    ink = lambda x, y: sum(image.pixel(x, y)) < 600
    w, h = image.width, image.height
    sides = [x for x in range(2, w - 2) if sum(ink(x, y) for y in range(h)) >= h // 2]
    if len(sides) < 2:
        return False
    left, right = sides[0], sides[-1]
    edges = [y for y in range(h) if all(ink(x, y) for x in range(left, right + 1))]
    if len(edges) < 2:
        return False
    top, bottom = edges[0], edges[1]
    return sum(ink(x, y) for x in range(left + 1, right) for y in range(top + 1, bottom)) >= 3


def ticked(d, reader, header, rows):
    """The rows of `rows` (protocol grid rows, shown) whose tick box in the column
    `header` shows its mark, as drawn: one screenshot of the column."""
    grid = reader.grid("A")
    cells = [r[0] for r in grid.cells(rows, [grid.column(header)])]
    x0, y0 = min(c.x for c in cells), min(c.y for c in cells)
    shot = realprog.screenshot(d, x0, y0, max(c.x + c.width for c in cells) - x0,
                               max(c.y + c.height for c in cells) - y0)
    return [r for r, c in zip(rows, cells) if box_ticked(shot.crop(c.x - x0, c.y - y0, c.width, c.height))]


def tick(p, w, reader, header, row, shown=range(1, 9)):
    """A click on protocol row `row`'s tick box (its column `header`), no row of
    `shown` ticked before: it lands when that row's own box shows the mark after,
    and no other's; the status line then counts one row to measure."""
    before = ticked(p.display, reader, header, shown), status_count(p)
    if before != ([], 0):
        raise AssertionError("before the click on row %d's tick the rows ticked are %r, the status line counts %r"
                             % ((row,) + before))
    cells, view = protocol_row(reader, row)
    w.click(*cells[header].point(w, view=view))
    p.wait_idle()
    now = ticked(p.display, reader, header, shown)
    if now != [row]:
        raise AssertionError("the click on row %d's tick did not land: the rows ticked are %r" % (row, now))
    counted = status_count(p)
    if counted != 1:
        raise AssertionError("row %d ticked, the status line counts %r rows to measure" % (row, counted))


def cable_from_zero(count, rows):
    """A survey in switch mode 3 with `count` electrodes numbered 0..count-1 (as an
    RUD cable is), and `rows`: (A, B, M, N) electrode indices, each ticked for
    measuring at the lowest current, nothing measured."""
    template = [line for line in realprog.survey().decode("cp1251").splitlines() if line.startswith("* ")][0]
    made = []
    for a, b, m, n in rows:
        w = template.split()
        w[1:6] = [str(a), str(b), str(m), str(n), "0"]
        for c in [9, 10, 23, 25, 39] + list(range(40, 70)):
            w[c] = "*"
        w[18] = "1"
        made.append(" ".join(w) + " ")
    lines = realprog.electrodes_project(count, rows=made, mode=3).decode("cp1251").splitlines()
    for i in range(count):
        w = lines[3 + i].split()
        w[4] = "%.14E" % i
        lines[3 + i] = " " + "  ".join(w)
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


# A 64-electrode cable numbered from 0 with a row on electrodes 0..3 and one above
# the instrument's 48, both to be measured: "Start measurements" offers it its
# numbers 1..64, and says the row it still cannot take.
CABLE64_ROWS = [(0, 1, 2, 3), (50, 51, 52, 53)]
NUMBER_QUESTION = ("The cable's electrodes are numbered from 0, while the VIV-IRO instrument numbers its "
                   "electrodes from 1: rows with electrode 0 cannot be measured. Number the cable 1…64?")
ABOVE_48 = ("Rows marked for measuring that cannot be measured (1 of 2): row 2 (A 51, B 52, M 53, N 54): "
            "the instrument has no electrode 51 (its electrodes are 1…48)")

# The status line's second panel while the live grounding test runs.
GROUNDING_PROGRESS = re.compile(r"^Тест электродов - (\d+)%$")


class MeasuredRowLookAndQuestion(unittest.TestCase):
    """The survey in mode 3 with measured rows, in Russian: a look at a row's decay and
    its new measurement; the live grounding test's progress and result."""

    def test_a_look_at_the_decay_measures_nothing_and_a_new_measurement_replaces_all(self):
        with realprog.Display((1600, 1000), accessible=True) as d, \
                realprog.program_on(d, "ip.qkp", ip_project(), variant=True) as (p, w), \
                realprog.GridReader(p) as reader:
            # Wide enough for the protocol grid to show every column.
            w.resize(1500, 900)
            p.wait_idle()
            p.click_control(w, "VIV-IRO", "page tab")
            p.click_control(w, "Подключение", "push button")
            p.control("push button", "Отключение")  # the instrument connected
            p.click_control(w, "Протокол", "page tab")
            row, view = protocol_row(reader, ROW)
            self.assertEqual(texts(row, ELECTRODES), ELECTRODES, "row %d" % ROW)
            before = texts(row, VALUES)
            self.assertNotIn("*", before.values(), "row %d measured in the file" % ROW)

            # Ticked for measuring: its box shows the mark, the status line counts it.
            tick(p, w, reader, "изм", ROW)

            # The look: the decay window opens, the row keeps its measurement.
            w.double_click(*row[ETA].point(w, view=view))
            p.window(r"^Спад ВП, точка %d$" % ROW)
            p.wait_idle(1.0, timeout=60)
            shown = [x.title for x in p.windows()]
            self.assertEqual(texts(protocol_row(reader, ROW)[0], VALUES), before,
                             "row %d after a double click on its chargeability (windows %r)" % (ROW, shown))
            self.assertFalse([t for t in shown if t.startswith("Измерение")], "windows %r" % shown)

            # Another cell (one that takes no editor: a double click on the current
            # electrode cell edits it) asks first; Enter answers the default, No.
            # The grid has not moved: the row's cells are where they were.
            w.double_click(*row[VOLTAGE].point(w, view=view))
            # The box's text once its copy is on the clipboard.
            text, question = p.copied_message()
            self.assertEqual(text.split("\n", 1)[1],
                             "Строка 4 уже измерена. Измерить её заново и заменить все измеренные значения "
                             "(U, I, ρк, ηк, окна ВП)?")
            question.key("Return")
            p.wait_no_box()
            p.wait_idle(1.0, timeout=60)
            self.assertEqual(texts(protocol_row(reader, ROW)[0], VALUES), before, "row %d after No" % ROW)

            # Yes: a new measurement, all of it: no chargeability of the old one.
            w.double_click(*row[VOLTAGE].point(w, view=view))
            question = p.box()
            p.wait_idle()
            p.click_control(question, "Да", "push button", idle=False)
            p.window(r"^Измерение - %d 1/1$" % ROW)
            realprog.wait_until(lambda: status_count(p) == 0, 60, "row %d measured" % ROW)
            p.wait_idle()
            after = texts(protocol_row(reader, ROW)[0], VALUES)
            self.assertNotEqual(after[VOLTAGE], before[VOLTAGE], "the new voltage")
            self.assertEqual(after[ETA], "*", "the old chargeability is gone")
            self.assertNotEqual(after[WEIGHT], before[WEIGHT], "the new quality")

    @staticmethod
    def grounding_progress(p):
        """(N, the panel) of the status line's "Тест электродов - N%", or (None, None)."""
        for c in p.controls("label"):
            m = GROUNDING_PROGRESS.match(c.name)
            if m:
                return int(m.group(1)), c
        return None, None

    @staticmethod
    def grounding_bars(image):
        """The black bars of the result window's chart, [(left, right)] on the middle
        one of the rows that cross the dark runs most rows cross (the bars and the
        plot's two side lines), and the top row of each (from that row up while
        black)."""
        black = lambda x, y: sum(image.pixel(x, y)) < 60

        def runs(y):
            out, start = [], None
            for x in range(image.width + 1):
                dark = x < image.width and black(x, y)
                if dark and start is None:
                    start = x
                elif not dark and start is not None:
                    out.append((start, x - 1))
                    start = None
            return out

        counts = [len(runs(y)) for y in range(image.height)]
        most = max(set(counts), key=counts.count)
        block = [y for y, c in enumerate(counts) if c == most]
        row = block[len(block) // 2]
        found = runs(row)[1:-1]
        tops = []
        for left, right in found:
            x, y = (left + right) // 2, row
            while y > 0 and black(x, y - 1):
                y -= 1
            tops.append(y)
        return found, tops

    def test_the_grounding_test_shows_its_progress_and_equal_lines(self):
        """The live grounding test ("Сопротивления заземлений", the instrument
        connected: 47 pairs of neighbouring electrodes, over a minute) says
        "Тест электродов - N%" in the status line's second panel from its start, N the
        share of the pairs done, painted as it grows; the last pair done shows 100 %,
        which stays on the panel after the test, the rest of the status line as it was;
        the bars give each of the 48 electrodes the same value (the line through it:
        two groundings of 1000 Ω in series), black (below 5000 Ω)."""
        with realprog.Display((1600, 1000), accessible=True) as d, \
                realprog.program_on(d, "ip.qkp", ip_project(), variant=True) as (p, w):
            p.click_control(w, "VIV-IRO", "page tab")
            p.click_control(w, "Подключение", "push button")
            p.control("push button", "Отключение")  # the instrument connected
            before = [c.name for c in p.controls("label") if c.name and c.y > w.y + w.height - 40]
            p.click_control(w, role="push button", description="Сопротивления заземлений", idle=False)
            seen, pictures = [], {}
            deadline = time.monotonic() + 240
            result = None
            while time.monotonic() < deadline:
                n, panel = self.grounding_progress(p)
                if n is not None and (not seen or seen[-1] != n):
                    seen.append(n)
                    if len(pictures) < 3:
                        pictures[n] = realprog.screenshot(d, panel.x, panel.y, max(panel.width, 150),
                                                          max(panel.height, 10)).data
                result = next((x for x in p.windows() if x.title == "Сопротивления электродов"), None)
                if result is not None:
                    break
            self.assertIsNotNone(result, "no result window; the progress seen: %r" % seen)
            self.assertTrue(seen, "the grounding test said nothing while it ran")
            self.assertEqual(seen[0], 0, "the first word, as the test starts: %r" % seen)
            self.assertEqual(seen, sorted(set(seen)), "the share only grows")
            self.assertGreaterEqual(len(seen), 10, "the share as the pairs are measured: %r" % seen)
            self.assertGreaterEqual(seen[-1], 90, "the share near the end: %r" % seen)
            shots = list(pictures.values())
            self.assertEqual(len(set(shots)), len(shots), "the panel painted anew for %r" % sorted(pictures))
            p.wait_idle()
            self.assertEqual(self.grounding_progress(p)[0], 100, "the panel after the test: %r" % seen)
            after = [c.name for c in p.controls("label") if c.name and c.y > w.y + w.height - 40]
            self.assertEqual([n for n in after if not GROUNDING_PROGRESS.match(n)], before,
                             "the rest of the status line after the test")
            # The bars: one per electrode between the plot's two side lines, black,
            # their tops on one row: the same value for each electrode.
            image = result.screenshot()
            bars, tops = self.grounding_bars(image)
            self.assertEqual(len(bars), 48, "bars in the result window: %r" % bars)
            self.assertEqual(len(set(tops)), 1, "the bars' tops: %r" % tops)


def plan_project():
    """The survey in switch mode 3 at the instrument's frequency, its rows a plan: no
    value measured, none ticked for measuring."""
    def plan(w, _):
        for c in [9, 10, 23, 25, 39] + list(range(40, 70)):
            w[c] = "*"
        w[18] = "0"

    return realprog.change_rows(ip_project(), plan)


class DoubleClickOnARowNotTicked(unittest.TestCase):
    """A double click names the row it measures, ticked for measuring or not. Row 4
    (1 2 3 4), ticked, is measured; double-clicked again (measured, its tick gone) it
    asks once: No keeps it, Yes measures it again. Row 5, neither ticked nor
    measured, is measured at once; row 1 (A 0, an electrode the instrument lacks)
    says why it cannot be. Each run writes its raw file ("В файл"): a run that
    measures nothing writes none. Each step is a subtest: a step that fails lets the
    next one show what it does. "Start measurements" offers a cable numbered from 0 its
    numbers 1..n and goes on after the answer."""
    ROW, FRESH, BAD = 4, 5, 1
    TEXTS = {
        "ru": {"tabs": ("VIV-IRO", "Протокол"), "connect": "Подключение", "disconnect": "Отключение",
               "to_file": "В файл", "yes": "Да", "rho": "ρκ", "tick": "изм", "run": "Измерение",
               "question": "Строка 4 уже измерена. Измерить её заново и заменить все измеренные значения "
                           "(U, I, ρк, ηк, окна ВП)?",
               "cannot": r"^Строку 1 \(A 0, B 1, M 2, N 3\) нельзя измерить: у прибора нет электрода 0 "
                         r"\(его электроды 1…\d+\)\.$"},
        "en": {"tabs": ("VIV-IRO", "Protocol"), "connect": "Connection", "disconnect": "Disconnect",
               "to_file": "In file", "yes": "Yes", "rho": "ρa", "tick": "ID", "run": "Measurement",
               "question": "Row 4 is measured. Measure it again and replace all its measured values "
                           "(U, I, rho, eta, IP windows)?",
               "cannot": r"^Row 1 \(A 0, B 1, M 2, N 3\) cannot be measured: the instrument has no electrode 0 "
                         r"\(its electrodes are 1…\d+\)\.$"},
    }

    @staticmethod
    def raw_files(p):
        return sorted(f for f in os.listdir(p.folder) if f.endswith(".bin"))

    def rho(self, reader, t, row):
        return protocol_row(reader, row)[0][t["rho"]].text

    def close_boxes(self, p):
        """A box a failed step left open goes, so that the next step starts clean."""
        for box in p.boxes():
            box.key("Escape")
        p.wait_no_box()
        p.wait_idle(1.0, timeout=60)

    def test_a_measured_row_asks_once_and_a_row_that_cannot_be_says_why(self):
        for language in ("ru", "en"):
            t = self.TEXTS[language]
            with self.subTest(language=language), realprog.Display((1600, 1000), accessible=True) as d, \
                    realprog.program_on(d, "plan.qkp", plan_project(), variant=True, language=language) as (p, w), \
                    realprog.GridReader(p) as reader:
                w.resize(1500, 900)
                p.wait_idle()
                p.click_control(w, t["tabs"][0], "page tab")
                p.click_control(w, t["connect"], "push button")
                p.control("push button", t["disconnect"])  # the instrument connected
                p.click_control(w, t["to_file"], "check box")
                p.click_control(w, t["tabs"][1], "page tab")
                row, view = protocol_row(reader, self.ROW)
                self.assertEqual(texts(row, ELECTRODES), ELECTRODES, "row %d" % self.ROW)
                planned = row[t["rho"]].text
                self.assertEqual(self.raw_files(p), [])

                # Ticked, then measured by a double click. The tick shows before the
                # double click: row 4's own box shows the mark, the status line
                # counts the row.
                tick(p, w, reader, t["tick"], self.ROW)
                w.double_click(*row[t["rho"]].point(w, view=view))
                p.window(r"^%s - %d 1/1$" % (t["run"], self.ROW))
                realprog.wait_until(lambda: self.rho(reader, t, self.ROW) != planned, 60,
                                    "row %d measured (its %s was %r)" % (self.ROW, t["rho"], planned))
                p.wait_idle(1.0, timeout=60)
                measured = self.rho(reader, t, self.ROW)
                self.assertEqual(len(self.raw_files(p)), 1, "the run's raw file: %r" % self.raw_files(p))

                with self.subTest(step="measured, its tick gone: one question, Enter answers No"):
                    w.double_click(*row[t["rho"]].point(w, view=view))
                    try:
                        text, question = p.copied_message(timeout=10)
                    except AssertionError as e:
                        self.fail("a double click on the measured row %d asked nothing (%s)" % (self.ROW, e))
                    self.assertEqual(text.split("\n", 1)[1].strip(), t["question"])
                    question.key("Return")
                    p.wait_no_box()
                    p.wait_idle(1.0, timeout=60)
                    self.assertEqual(p.boxes(), [], "asked once")
                    self.assertEqual(self.rho(reader, t, self.ROW), measured, "row %d after No" % self.ROW)
                    self.assertEqual(len(self.raw_files(p)), 1, "no run after No: %r" % self.raw_files(p))
                self.close_boxes(p)

                with self.subTest(step="Yes: measured again"):
                    w.double_click(*row[t["rho"]].point(w, view=view))
                    try:
                        question = p.box(timeout=10)
                    except AssertionError as e:
                        self.fail("a double click on the measured row %d asked nothing (%s)" % (self.ROW, e))
                    p.wait_idle()
                    runs = len(self.raw_files(p))
                    p.click_control(question, t["yes"], "push button")
                    realprog.wait_until(lambda: len(self.raw_files(p)) == runs + 1, 60,
                                        "row %d measured again: raw files %r" % (self.ROW, self.raw_files(p)))
                    p.wait_idle(1.0, timeout=60)
                    self.assertEqual(p.boxes(), [], "asked once")
                    last = os.path.join(p.folder, self.raw_files(p)[-1])
                    self.assertGreater(os.path.getsize(last), 0, "the run's record")
                self.close_boxes(p)

                with self.subTest(step="neither ticked nor measured: measured at once"):
                    fresh = self.rho(reader, t, self.FRESH)
                    self.assertEqual(fresh, planned)
                    w.double_click(*protocol_row(reader, self.FRESH)[0][t["rho"]].point(w, view=view))
                    realprog.wait_until(lambda: self.rho(reader, t, self.FRESH) != fresh or p.boxes(), 60,
                                        "row %d measured" % self.FRESH)
                    self.assertEqual(p.boxes(), [], "no question for a row without values")
                self.close_boxes(p)

                with self.subTest(step="a row the instrument cannot take says why"):
                    runs = self.raw_files(p)
                    before = self.rho(reader, t, self.BAD)
                    bad = protocol_row(reader, self.BAD)[0][t["rho"]]
                    w.double_click(*bad.point(w, view=view))
                    try:
                        text, box = p.message(timeout=10)
                    except AssertionError as e:
                        # The double click landed where row 1's cell is the current one.
                        current = protocol_row(reader, self.BAD)[0][t["rho"]].current
                        self.fail("a double click on row %d, which cannot be measured, said nothing (%s)%s"
                                  % (self.BAD, e, "" if current else "; the double click did not land: the "
                                     "row's cell is not the current one"))
                    self.assertRegex(text, t["cannot"])
                    box.key("Return")
                    p.wait_no_box()
                    p.wait_idle()
                    self.assertEqual(self.rho(reader, t, self.BAD), before)
                    self.assertEqual(self.raw_files(p), runs, "no run for row %d" % self.BAD)
                self.close_boxes(p)

    def test_start_measurements_numbers_a_cable_from_zero_and_goes_on_in_the_same_press(self):
        """"Start measurements" on a 64-electrode cable numbered from 0, the
        instrument (48 electrodes) connected: the cable is offered its numbers
        1..64, and after Yes the same press goes on: the row above 48 is said, and
        the run window opens on the renumbered rows. In English at 1024 x 700."""
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "cable64.qkp", cable_from_zero(64, CABLE64_ROWS), variant=True,
                                    language="en") as (p, w), \
                realprog.GridReader(p) as reader:
            p.click_control(w, "VIV-IRO", "page tab")
            p.click_control(w, "Connection", "push button")
            p.control("push button", "Disconnect")  # the instrument connected
            p.click_control(w, "Protocol", "page tab")
            self.assertEqual(protocol_row(reader, 1)[0]["A"].text, "0", "row 1's A before")
            p.click_control(w, role="push button", description="Start measurements", idle=False)
            try:
                text, _ = p.message(timeout=10)
            except AssertionError as e:
                self.fail("\"Start measurements\" showed nothing (%s)" % e)
            self.assertEqual(" ".join(text.split()), NUMBER_QUESTION, "the press's first box")
            p.answer(realprog.QUESTION_YES)
            # The same press goes on: the row the instrument still cannot take is said.
            try:
                text, box = p.message(timeout=10)
            except AssertionError as e:
                self.fail("after Yes the command said nothing (windows %r; %s)"
                          % ([x.title for x in p.windows()], e))
            self.assertEqual(" ".join(text.split()), ABOVE_48)
            box.key("Return")
            p.wait_no_box()
            try:
                p.window(r"^Measurement - 1 1/2$", timeout=10)
            except AssertionError as e:
                self.fail("after Yes the same press opened no run window (windows %r; %s)"
                          % ([x.title for x in p.windows()], e))
            p.wait_idle()
            self.assertEqual(p.boxes(), [], "asked once")
            row = protocol_row(reader, 1)[0]
            self.assertEqual(texts(row, ELECTRODES), ELECTRODES, "row 1 on the renumbered cable")


if __name__ == "__main__":
    unittest.main()
