"""Users' variety in each editing grid, seeded: a click at a random place of a random
cell (whole, or cut by the grid's edge), a random pause of 0-600 ms, one to three
keys at a random pace, then Esc, Enter, Tab, Shift+Tab, an arrow key or a click
elsewhere; half of the steps at the window's first size, half in a larger window.
Nothing is stored while an editor is open; Esc leaves the row as it was, and after
steps that all end with Esc the survey saved again equals the one saved before them
and File -> Exit asks nothing; a key or click that ends an edit stores exactly what
the editor showed, or the program's refusal shows (the editor stays open on its
cell, or a message or question comes).

TARV_SEED=<number> repeats a run, TARV_SEED=random draws a new seed; each class has a
fixed seed otherwise. A failure names its seed and the steps that led to it."""
import os
import random
import tempfile
import unittest

import realprog

SCREEN = (1600, 1000)
# The larger window: its client area.
LARGE = (1500, 900)
ENDINGS = ("Escape", "Return", "Tab", "shift+Tab", "Up", "Down", "Left", "Right", "click")
KEYSYMS = {".": "period", "-": "minus"}
PROTOCOL, CABLE = ("Протокол", "Protocol"), ("Коса", "Cable set")
OPTIONS, SET_CURRENT = ("Опции", "Options"), ("Установить ток", "Set current")


def seed(fixed):
    value = os.environ.get("TARV_SEED", "")
    if value == "random":
        return int.from_bytes(os.urandom(4), "little")
    return int(value) if value else fixed


def same(kind, shown, stored):
    """The stored text is what the editor showed: texts exactly, numbers by value
    (the grid writes its own digits: 2.5 as "2.50")."""
    if kind == "text":
        return shown == stored
    try:
        a, b = float(shown), float(stored)
    except ValueError:
        return shown == stored
    return abs(a - b) <= 1e-9 * max(1.0, abs(a))


def electrodes_project(count):
    """The harness's survey with `count` electrodes 2.5 m apart in its one profile
    (its rows use the first twelve)."""
    lines = realprog.survey().decode("cp1251").splitlines()
    start = 2
    old = int(lines[start])
    pattern = lines[start + 1].split()
    made = []
    for i in range(count):
        w = list(pattern)
        w[0] = "%.14E" % (2.5 * i)
        w[4] = "%.14E" % i
        w[7] = "%.14E" % (100 + 0.25 * i)
        made.append(" " + "  ".join(w))
    rest = lines[start + 1 + old:]
    profile = rest[1].split()
    profile[-1] = "%.14E" % (2.5 * (count - 1))
    rest = [rest[0], " " + "  ".join(profile), " ".join(str(i) for i in range(count))] + rest[3:]
    out = lines[:start] + [str(count)] + made + rest
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


class Steps:
    """The random steps over one grid. A test class sets SEED, STEPS (steps with any
    ending, then steps ending with Esc), TAB and HEADER (a column text that finds the
    grid), COLUMNS {column texts: kind} (the columns clicked; kind "number" or
    "text": a text editor, "list": a drop-down list, "none": no editor), ALPHABET
    {kind: keys typed} and project(); and may override open_grid(), close_grid(),
    kind(), checks(), snapshot() and gone()."""
    CLICKS = 1  # 2: the grid's cells are double clicked (a list opens so)
    HOME = True  # before a step, now and then Home takes the grid back to its start

    def test_random_edits(self):
        value = seed(self.SEED)
        self.log = []
        try:
            self.run_steps(random.Random(value))
        except Exception as e:
            raise AssertionError("seed %d (TARV_SEED=%d repeats it), after the steps:\n  %s\n%s: %s" %
                                 (value, value, "\n  ".join(self.log[-6:]), type(e).__name__, e)) from e

    # ---- The run

    def run_steps(self, rng):
        self.rng = rng
        with realprog.Display(SCREEN, accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "varied.qkp")
            with open(path, "wb") as f:
                f.write(self.project())
            with realprog.Program(d, args=[path]) as p, realprog.GridReader(p) as reader:
                self.d, self.p, self.reader = d, p, reader
                self.main = p.window(r"varied\.qkp")
                p.wait_idle()
                first = (self.main.width, self.main.height)
                mixed, escapes = self.STEPS
                self.open_grid()
                for i in range(mixed):
                    if i == mixed // 2:
                        self.resize(LARGE)
                    self.step(rng.choice(ENDINGS))
                self.resize(first)
                self.close_grid()
                before = self.save(os.path.join(tmp, "before.qkp"))
                self.open_grid()
                for i in range(escapes):
                    if i == escapes // 2:
                        self.resize(LARGE)
                    self.step("Escape")
                self.close_grid()
                after = self.save(os.path.join(tmp, "after.qkp"))
                self.assertEqual(after, before, "the survey saved after the steps that ended with Esc")
                realprog.exit_asks_nothing(p, self.main)

    def save(self, path):
        self.main = realprog.save_through_menu(self.p, self.main, path)
        with open(path, "rb") as f:
            return f.read()

    def resize(self, size):
        self.main.resize(*size)
        self.p.wait_idle()
        self.log.append("window %dx%d" % size)
        self.grid = self.find()

    def open_grid(self):
        realprog.choose(self.p, self.main, self.TAB, "page tab")
        self.window = self.main
        self.grid = self.find()

    def close_grid(self):
        pass

    def find(self):
        return self.reader.grid(self.HEADER)

    def kind(self, column, texts):
        """The kind of the cell in `column` of the row whose texts are `texts`."""
        return self.kinds[column]

    def checks(self):
        """Texts that must not change while an editor is open, besides the row's."""
        return None

    # ---- One step

    def shown_cells(self, grid, view):
        """The columns clicked and the rows of data, each with how it is shown."""
        self.kinds = {}
        for names, kind in self.COLUMNS.items():
            self.kinds[grid.column(names)] = kind
        # A column across the view, its rows as shown; the columns as a row shown
        # whole shows them.
        first = grid.row(grid.first_row)
        across = [c for c in self.kinds if min(first[c].x + first[c].width, view[2]) - max(first[c].x, view[0]) >= 5]
        self.assertTrue(across, "none of the columns %r shown in %r" % (list(self.COLUMNS), view))
        cells = grid.cells(range(grid.first_row, grid.rows), [across[0]])
        rows = [(r, grid.shown(c[0], view)) for r, c in enumerate(cells, grid.first_row) if grid.shown(c[0], view)]
        top = next((r for r, how in rows if how == "whole"), rows[0][0])
        row = grid.row(top)
        columns = [(c, grid.shown(row[c], view)) for c in self.kinds if grid.shown(row[c], view)]
        return columns, rows

    def pick(self, shown, part):
        """One of `shown` [(index, how)]: a cut one with the chance `part` when any is."""
        cut = [i for i, how in shown if how == "part"]
        if cut and self.rng.random() < part:
            return self.rng.choice(cut)
        return self.rng.choice([i for i, _ in shown])

    def step(self, ending):
        rng, p, w = self.rng, self.p, self.window
        if self.HOME and rng.random() < 0.4:
            w.key("Home")
            p.wait_idle()
            self.log.append("Home")
        grid = self.grid
        view = grid.view()
        columns, rows = self.shown_cells(grid, view)
        column, row = self.pick(columns, 0.5), self.pick(rows, 0.3)
        cell = grid.cell(row, column)
        before, others = grid.texts(row), self.checks()
        kind = self.kind(column, before)
        keys = "".join(rng.choice(self.ALPHABET[kind if kind in self.ALPHABET else "number"])
                       for _ in range(rng.randint(1, 3)))
        pause = rng.uniform(0, 0.6)
        x, y = cell.point(w, rng.random(), rng.random(), view)
        gaps = [rng.uniform(0, 0.25) for _ in keys[1:]]
        self.log.append("%s %r (%s, %s) at %d,%d, %.0f ms, %r, then %s" % (
            "double click" if self.CLICKS == 2 else "click", cell.text, grid.headers[column], kind, x, y,
            pause * 1000, keys, ending))
        # The click, the pause and the keys in one run of the sending tool: the
        # program meets them at the pace drawn; any delayed step of the click (the
        # view bringing the cell into view) has run after it.
        realprog.click_and_keys(p, w, x, y, pause, [KEYSYMS.get(k, k) for k in keys], gaps, self.CLICKS)
        self.assertEqual(grid.texts(row), before, "nothing is stored while the editor is open")
        self.assertEqual(self.checks(), others, "nothing is stored while the editor is open")
        edited = self.editor(grid, row, column, kind, keys)
        self.end(grid, row, column, kind, edited, before, ending, self.snapshot())

    def editor(self, grid, row, column, kind, keys):
        """The open editor's text, after checking that the keys landed in it; None
        where the cell takes no edit."""
        if kind == "none":
            self.reader.no_editor()
            return None
        shown, place = self.reader.editor()
        cell = grid.cell(row, column)
        self.assertLessEqual(max(abs(a - b) for a, b in zip(place[:2], (cell.x, cell.y))), 1,
                             "the editor %r on the cell clicked: %r" % (place, cell))
        if kind == "list":
            self.assertTrue(shown, "the list's item in the editor")
        else:
            self.assertTrue(shown.endswith(keys), "the editor shows %r, typed %r" % (shown, keys))
        return shown

    def answer_boxes(self):
        """Answers the messages and questions that came (Enter, their default, or
        now and then Yes); their texts."""
        texts = []
        while True:
            # A message box or question (a hint or a list is smaller).
            boxes = [x for x in self.p.windows() if x.id not in (self.main.id, self.window.id) and
                     x.title == "TarvProtocol" and x.width >= 150 and x.height >= 60]
            if not boxes:
                return texts
            box = boxes[0]
            self.p.wait_idle()
            box.refresh()
            texts.append(" ".join(c.name for c in self.p.controls("label") if c.name and box.x <= c.x <
                                  box.x + box.width and box.y <= c.y < box.y + box.height))
            yes = [c for c in self.p.controls("push button") if c.name in ("Да", "Yes")]
            if yes and self.rng.random() < 0.5:
                box.click(*yes[0].centre(box))
                texts[-1] += " - Yes"
            else:
                box.key("Return")
            realprog.wait_until(lambda: box.id not in [x.id for x in self.p.windows()], 10, "the box answered")
            self.p.wait_idle()

    def end(self, grid, row, column, kind, edited, before, ending, snapshot):
        p, w = self.p, self.window
        if ending == "click":
            # Another cell shown whole (the grid may have scrolled since the step's click).
            view = grid.view()
            columns, rows = self.shown_cells(grid, view)
            spots = [(r, c) for r, how in rows for c, chow in columns
                     if how == chow == "whole" and (r, c) != (row, column)]
            r, c = self.rng.choice(spots)
            w.click(*grid.cell(r, c).point(w, self.rng.random(), self.rng.random(), view))
        else:
            w.key(ending)
        p.wait_idle()
        asked = self.answer_boxes()
        if asked:
            self.log.append("answered %r" % asked)
        if self.gone(ending, snapshot):
            return
        still = self.reader.focus()
        still = still.editor() if still is not None else None
        if ending == "Escape" or edited is None:
            self.reader.no_editor()
            self.assertEqual(grid.texts(row), before, "%s after %r: the row as it was" %
                             (ending, edited) if edited is not None else "a cell without an editor: the row")
            return self.ended(ending)
        if still is not None:
            # The editor stayed: the program refused the value (it shows the cell's
            # own text again), or the key moves within the editor.
            self.assertEqual(grid.texts(row), before, "the editor still open after %s: nothing stored" % ending)
            w.key("Escape")
            p.wait_idle()
            self.reader.no_editor()
            self.assertEqual(grid.texts(row), before, "Esc after a refusal: the row as it was")
            return self.ended(ending)
        if asked and not any(a.endswith(" - Yes") for a in asked):
            # Declined where the program asked (or said why it refused).
            self.assertEqual(grid.texts(row), before, "%s answered %r: the row as it was" % (ending, asked))
        else:
            stored = grid.cell(row, column).text
            self.assertTrue(same(kind, edited, stored), "%s stored %r, the editor showed %r" %
                            (ending, stored, edited))
        self.ended(ending)

    def ended(self, ending):
        pass

    def snapshot(self):
        """What the grid shows before an ending key, where the key may close it."""
        return None

    def gone(self, ending, snapshot):
        """Whether the ending closed the grid (judged here then); False."""
        return False


class RandomProtocolEdits(Steps, unittest.TestCase):
    """The protocol grid: electrodes typed (a measured row's asks first), the current
    chosen from its list, the other columns without an editor. Measured rows,
    universal switch mode."""
    SEED, STEPS = 3, (6, 8)
    TAB, HEADER = PROTOCOL, ("Ток, mА", "I, mA")
    # Every column but the ticks (a click there is an edit of its own).
    COLUMNS = {"A": "number", "B": "number", "M": "number", "N": "number", ("проф", "prof"): "none",
               ("Uт мВ", "Us mV"): "none", "K": "none", ("Ток, mА", "I, mA"): "list", ("Uн мВ", "Un mV"): "none",
               ("ρκ", "ra"): "none", ("ηκ.%", "ha, %"): "none", ("Вес", "Qf"): "none"}
    ALPHABET = {"number": "0123456789", "list": "0123456789"}

    def project(self):
        return realprog.project_with_rows(realprog.survey(), 3, current=False)


class RandomElectrodeEdits(Steps, unittest.TestCase):
    """The electrodes beside the protocol: a typed comment; the other columns take
    no edit. Forty electrodes, more than the grid shows."""
    SEED, STEPS = 1, (6, 8)
    TAB, HEADER = PROTOCOL, ("Комментарий", "Comment")
    COLUMNS = {"X": "none", "Z": "none", ("инд", "ind"): "none", ("Комментарий", "Comment"): "text"}
    ALPHABET = {"text": "abz019", "number": "0123456789"}

    def project(self):
        return electrodes_project(40)


class RandomCableEdits(Steps, unittest.TestCase):
    """The cable grid: X, Z, the electrode number and the elevation typed, refused
    where the number breaks its rule. Forty electrodes."""
    SEED, STEPS = 1, (6, 8)
    TAB, HEADER = CABLE, ("внш", "rem")
    COLUMNS = {"X": "number", "Z": "number", ("инд", "ind"): "number", ("выс", "elev"): "number"}
    ALPHABET = {"number": "0123456789."}

    def project(self):
        return electrodes_project(40)


class RandomCurrentEntryEdits(Steps, unittest.TestCase):
    """The current-entry dialog: a pair's current chosen from its list (a double
    click opens it); the dialog's Enter outside an editor is its Ok, its Esc closes
    it. While it is open the protocol behind keeps its currents."""
    SEED, STEPS = 1, (5, 6)
    HEADER = ("Установить ток, мА", "Set current, mA")
    COLUMNS = {"#": "none", ("Установить ток, мА", "Set current, mA"): "list"}
    ALPHABET = {"list": "0123456789", "number": "0123456789"}
    CLICKS, HOME = 2, False
    DIALOG = r"^(Ввод тока|Current entry)$"

    def project(self):
        return realprog.project_with_rows(realprog.survey(), 0, voltage=False)

    def open_grid(self):
        realprog.choose(self.p, self.main, PROTOCOL, "page tab")
        self.protocol = self.reader.grid(("Ток, mА", "I, mA"))
        realprog.choose(self.p, self.main, OPTIONS)
        realprog.choose(self.p, self.main, SET_CURRENT, wait=False)
        self.window = self.p.window(self.DIALOG)
        self.window.wait_active()
        self.p.wait_idle()
        self.grid = self.find()

    def dialog_open(self):
        return any(x.title in ("Ввод тока", "Current entry") for x in self.p.windows())

    def resize(self, size):
        # The main window behind the dialog; the dialog may move with it.
        self.main.resize(*size)
        self.p.wait_idle()
        self.log.append("window %dx%d" % size)
        if self.dialog_open():
            self.window.refresh()
            self.grid = self.find()

    def close_grid(self):
        if self.dialog_open():
            self.window.key("Escape")
            self.p.wait_gone(self.DIALOG)
            self.p.wait_idle()

    def checks(self):
        # The protocol's currents behind the dialog.
        return [c[0].text for c in self.protocol.cells(range(1, self.protocol.rows),
                                                        [self.protocol.column(("Ток, mА", "I, mA"))])]

    def snapshot(self):
        # The pairs and their currents as the dialog shows them.
        return [[c.text for c in row] for row in self.grid.cells(range(self.grid.rows))]

    def gone(self, ending, snapshot):
        if self.dialog_open():
            return False
        self.log.append("the dialog closed")
        currents = self.checks()
        if ending == "Return":
            # Ok: every row of each pair takes the pair's current as the dialog showed it.
            labels = self.protocol.cells(range(1, self.protocol.rows), [1, 2])
            chosen = {frozenset((a, b)): current for _, a, b, current in snapshot}
            for (a, b), current in zip(labels, currents):
                want = chosen.get(frozenset((a.text, b.text)))
                self.assertTrue(want is not None and same("number", want, current),
                                "the pair %s-%s after Ok: %r, the dialog showed %r" % (a.text, b.text, current, want))
        else:
            self.assertEqual(currents, self.others, "the dialog closed by %s: the protocol's currents" % ending)
        self.open_grid()
        return True

    def step(self, ending):
        self.others = self.checks()
        super().step(ending)


if __name__ == "__main__":
    unittest.main()
