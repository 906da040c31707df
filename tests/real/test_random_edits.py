"""Users' variety in each editing grid, seeded, with the saved survey as the oracle.

A step: now and then the grid is first scrolled (its scroll bars' troughs) until
its last row or its last column shows, or Home / ctrl+Home takes it back; then a
click at a random place of a random cell (whole, or cut by the grid's edge; the
last row and the last column often), a random pause of 0-600 ms, and what is
typed: random keys of the column's kind, or a value the program must refuse (an
electrode number no electrode has, a malformed number, a label that breaks its
rule); with the editor open, now and then one or two scrolls (either scroll bar's
arrows or trough, the wheel), each followed by one key more, and in a list a choice
of an item (the list opened by its arrow or alt+Down, an item clicked); then the
ending: one that stores (Enter, Tab, Shift+Tab, an arrow, a click on another cell),
or Esc half as often. Among the steps with any ending, some turn away from the grid
with the edit open instead, each of its class's once: File -> Save, File -> Exit (its
question about the change answered Cancel), a click beside the grid (on the grid
beside it or on the chart) and another application taking the keyboard; each ends
the edit as Enter does. Half the steps run at the window's first size, half in a
larger window of a size the seed draws.

After every step the survey is saved (File -> Save, the save dialog, a new file
each time) and read back: each cell the grid shows must be what the saved survey
holds, written as the grid writes it (the protocol: electrodes, the current, the
measured values and those computed from them; the electrode and cable grids:
coordinates, numbers, elevations, comments), and the survey may differ from the one
saved before the step only in the row edited. Nothing is stored while an editor is
open; Esc leaves the row as it was; a scroll moves the view (one that moves nothing
missed; the wheel over an open list turns the list instead: the next item, or the one
before) and stores nothing: it leaves the editor open on its cell with the keyboard
and its caret (the key typed after it adds to the text), or ends the edit for good
with the row as it was; a key, click or turn that ends an edit stores what the
editor showed (the editor closed), or the program refuses it visibly: the old text
back in the editor open on its cell and the reason on the status line (or a message
or a question); an editor still showing the typed text after an ending fails. A key
that cannot end the edit where it is given (an arrow at the grid's edge, Left and
Right in a text, Up and Down in a list) leaves the editor open with what it showed.
Where a class knows which texts the program refuses (the cable grid's numbers), the
outcome must be that one. Save never ends the program and Exit only with code 0; after
an Exit and a new start the next save is judged against the survey as the open gives
it (each open numbers the graph groups and length classes anew, and nothing else). A run ends with steps that all end with Esc: the survey
saved after each equals the one saved before them, and File -> Exit asks nothing.

Each class runs its fixed SEED, a short run that a loaded machine still ends well
within the test's limit; a grid's turns are shared between two classes of seeds of
their own, the File menu's (Save, Exit) and the keyboard's leaving the grid (a click
beside it, another application), so that the two make every turn. By hand:
  TARV_SEED=<n> repeats a seed, TARV_SEED=random draws one;
  TARV_STEPS=<mixed>,<escapes> sets the number of steps (a long run: 40,20);
  TARV_BIG=1 opens a survey of 248 rows and 120 electrodes;
  TARV_VERBOSE=1 prints every step taken;
  TARV_LARGE=<width>x<height> sets the larger window's size (1560x940);
  TARV_SCROLLS=0 leaves out the scrolls with an editor open (to look past a fault
  they meet);
  tools/random_edits.py --seeds 1-200 [--steps 40,20] [--big] [Class ...] runs the
  classes over a range of seeds, two at a time, and lists the failing seeds.
A failure names its seed, the steps that led to it and, where the grid and the
saved survey part, the first cell that differs."""
import contextlib
import decimal
import math
import os
import random
import re
import subprocess
import sys
import tempfile
import time
import unittest

import realprog

SCREEN = (1600, 1000)
# Endings that store what the editor shows (a click: on another cell).
STORING = ("Return", "Tab", "shift+Tab", "Up", "Down", "Left", "Right", "click")
# Turns away from the grid with the edit open, which end it as Enter does: the
# commands that read or leave the survey, a click beside the grid (on the grid beside
# it or on the chart), another application taking the keyboard. A grid's seeded runs
# share them: one class the menu's, another the keyboard's leaving the grid.
MENU_TURNS, LEAVING_TURNS = ("save", "exit"), ("beside", "another window")
TURNS = MENU_TURNS + LEAVING_TURNS
# The question Exit asks about an unsaved change, of the protocol or of the rest of
# the survey (a cable cell's); its Cancel keeps the program.
CHANGED = ("Протокол изменён.", "The protocol has changed.", "Данные изменены.", "The survey has changed.")
CANCEL = ("Отмена", "Cancel")
KEYSYMS = {".": "period", "-": "minus", "+": "plus"}
PROTOCOL, CABLE = ("Протокол", "Protocol"), ("Коса", "Cable set")
OPTIONS, SET_CURRENT = ("Опции", "Options"), ("Установить ток", "Set current")
CURRENT = ("Ток, mА", "I, mA")
# What a scroll with an editor open does: either bar's arrows or trough, the wheel
# over the grid.
SCROLLS = ("up arrow", "down arrow", "trough up", "trough down", "left arrow", "right arrow", "trough left",
           "trough right", "wheel up", "wheel down")
BIG = os.environ.get("TARV_BIG", "") not in ("", "0")
# TARV_SCROLLS=0: no scroll with an editor open (to look past a fault they meet).
SCROLLS_ON = os.environ.get("TARV_SCROLLS", "") != "0"


def seed(fixed):
    value = os.environ.get("TARV_SEED", "")
    if value == "random":
        return int.from_bytes(os.urandom(4), "little")
    return int(value) if value else fixed


def steps(fixed):
    value = os.environ.get("TARV_STEPS", "")
    if not value:
        return fixed
    mixed, escapes = (int(v) for v in value.split(","))
    return mixed, escapes


# ---- The saved survey, as the grids write it ----------------------------------------

MISSING = 123456789.0
# The switch modes' current lists (amperes): the two RUD modes, ZUDe64, universal.
RUD_CURRENTS = (0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2)
CURRENT_LISTS = {0: RUD_CURRENTS, 1: RUD_CURRENTS,
                 2: (0.0005, 0.001, 0.005, 0.01, 0.02, 0.0316, 0.05, 0.0707, 0.1, 0.141, 0.2, 0.316, 0.5, 0.704,
                     1.0, 0.0141, 0.002),
                 3: (0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.5, 2.0)}
# The expected resistivity a fresh program's settings hold (ohm m): the factor of the
# expected voltage.
RESISTIVITY = 500.0


def number_text(value, digits, mode):
    """A number as the program writes it in a cell: "*" for none; a whole value as
    a whole number; else rounded half to even to `digits` decimals, in mode 1
    `digits` + 1 for 1 and more, more below (as many as its first digit needs)."""
    if value is None or value == MISSING or not math.isfinite(value):
        return "*"
    if value == round(value) and abs(value) < 2.0 ** 63:
        return str(int(value))
    decimals = digits
    if mode == 1:
        a = abs(value)
        decimals += 1 if a >= 1 else math.ceil(-math.log10(a))
    decimals = max(decimals, 0)
    text = format(decimal.Decimal(value).quantize(decimal.Decimal(1).scaleb(-decimals),
                                                  rounding=decimal.ROUND_HALF_EVEN), "f")
    return "-" + text if value < 0 and not text.startswith("-") else text


class Number:
    """A value the survey file holds, as the interval its written digits stand for."""

    def __init__(self, low, high=None):
        self.low, self.high = low, low if high is None else high

    @staticmethod
    def read(token):
        """The number a word of the file writes; None for "*"."""
        if token == "*":
            return None
        v = float(token)
        if "e" in token.lower():
            half = abs(v) * 5e-15  # fifteen digits
        elif "." in token:
            half = 0.5 * 10.0 ** -len(token.split(".")[1])
        else:
            half = 0.0  # a whole value is written whole only when it is one
        return Number(v - half, v + half)

    @property
    def value(self):
        return (self.low + self.high) / 2

    def times(self, other):
        corners = [a * b for a in (self.low, self.high) for b in (other.low, other.high)]
        return Number(min(corners), max(corners))


class Shown:
    """What a cell must show: a text, or the text the grid writes for a number of
    the file (any of the values its digits stand for)."""

    def __init__(self, text=None, number=None, digits=0, mode=1):
        self.text, self.number, self.digits, self.mode = text, number, digits, mode

    def texts(self):
        if self.text is not None:
            return {self.text}
        if self.number is None:
            return {"*"}
        n = self.number
        return {number_text(v, self.digits, self.mode) for v in (n.low, n.value, n.high)}

    def holds(self, text):
        if self.text is not None or self.number is None:
            return text in self.texts()
        # A text the grid writes for a value within the interval.
        try:
            t = float(text)
        except ValueError:
            return False
        if number_text(t, self.digits, self.mode) != text:
            # A value that is not whole may round to a whole one ("-17.0" for
            # -16.96): the text must then be what the grid writes for the file's value.
            near = min(max(t, self.number.low), self.number.high)
            if near == t or number_text(near, self.digits, self.mode) != text:
                return False
        half = 0.5 * 10.0 ** -len(text.split(".")[1]) if "." in text else 0.0
        slack = 1e-12 * max(1.0, abs(t))
        return self.number.low - half - slack <= t <= self.number.high + half + slack

    def __repr__(self):
        return " or ".join(repr(t) for t in sorted(self.texts()))


class Survey:
    """A project file read as the program reads it: .mode (the switch mode),
    .electrodes [{field: Number, "comment": text}], .rows [[Number or None] * 70],
    .lines (the file's lines, to tell what changed)."""

    def __init__(self, data):
        self.data = data
        lines = data.decode("cp1251").split("\r\n")
        self.lines = lines
        at = 1 if lines[0].lstrip().startswith("tconf") else 0
        self.mode = int(lines[at].split()[0])
        self.head = lines[:at + 1]
        at += 1
        count = int(lines[at])
        self.electrode_lines = lines[at + 1:at + 1 + count]
        self.electrodes = []
        for line in self.electrode_lines:
            numbers, _, comment = line.partition("#")
            w = [Number.read(t) for t in numbers.split()]
            self.electrodes.append({"x": w[0], "y": w[1], "z": w[2], "label": Number(float(round(w[4].value))),
                                    "remote": w[6], "elevation": w[7] if len(w) > 7 else Number(0.0),
                                    "comment": comment})
        at += 1 + count
        profiles = int(lines[at])
        self.profile_lines = lines[at + 1:at + 1 + 2 * profiles]
        at += 1 + 2 * profiles
        count = int(lines[at])
        self.row_lines = lines[at + 1:at + 1 + count]
        self.rows = [[Number.read(t) for t in line.split()] for line in self.row_lines]

    def changed(self, other):
        """What differs from the survey `other`: ("electrode", i), ("row", k), or
        ("survey", what) for counts, header and profiles."""
        out = []
        if self.head != other.head:
            out.append(("survey", "header"))
        if self.profile_lines != other.profile_lines:
            out.append(("survey", "profiles"))
        for kind, mine, theirs in (("electrode", self.electrode_lines, other.electrode_lines),
                                   ("row", self.row_lines, other.row_lines)):
            if len(mine) != len(theirs):
                out.append(("survey", "%s count %d, was %d" % (kind, len(mine), len(theirs))))
            out += [(kind, i) for i, (a, b) in enumerate(zip(mine, theirs)) if a != b]
        return out


def change_text(change, new, old):
    """A change (Survey.changed) of the survey `new` against `old`, in words: the
    words of the line that differ."""
    kind, i = change
    if kind == "survey":
        return i
    mine = (new.row_lines if kind == "row" else new.electrode_lines)[i].split()
    theirs = (old.row_lines if kind == "row" else old.electrode_lines)[i].split()
    words = ["word %d %s -> %s" % (c, b, a) for c, (a, b) in enumerate(zip(mine, theirs)) if a != b]
    return "%s %d (%s)" % (kind, i, ", ".join(words[:5]))


def electrode_label(survey, value):
    """The number an electrode column of a row shows: its electrode's, "*" for none."""
    if value is None:
        return Shown("*")
    i = value.value
    if i != round(i) or not 0 <= i < len(survey.electrodes):
        return Shown("*")
    return Shown(number=survey.electrodes[int(i)]["label"])


def protocol_cells(survey, k):
    """{header: Shown} of the protocol grid's row showing table row k."""
    row = survey.rows[k]
    currents = CURRENT_LISTS.get(survey.mode, CURRENT_LISTS[3])
    listed = None
    if row[5] is not None and row[5].value == round(row[5].value) and 0 <= row[5].value < len(currents):
        listed = Number(currents[int(row[5].value)] * 1000)
    read = row[39]
    milliamperes = read if read is not None else listed
    expected_u = None
    if milliamperes is not None and row[7] is not None:
        expected_u = Number(RESISTIVITY).times(milliamperes).times(row[7])
    voltage = row[9] if row[9] is not None or row[23] is None else row[23]
    profile = None if row[11] is None else Number(row[11].low + 1, row[11].high + 1)
    cells = {"#": Shown(str(k + 1)), "A": electrode_label(survey, row[1]), "B": electrode_label(survey, row[2]),
             "M": electrode_label(survey, row[3]), "N": electrode_label(survey, row[4]),
             "проф": Shown(number=profile, mode=0), "Uт мВ": Shown(number=expected_u, digits=2),
             "K": Shown(number=row[6]),
             CURRENT[0]: Shown(number=read) if read is not None else Shown(number=listed, digits=2),
             "Uн мВ": Shown(number=voltage, digits=2), "ρκ": Shown(number=row[10], digits=2),
             "ηκ.%": Shown(number=row[25], digits=2), "Вес": Shown(number=row[20], digits=2)}
    return cells


def electrode_cells(survey, i):
    """{header: Shown} of electrode i in the grids of electrodes (the cable grid's
    and the one beside the protocol)."""
    e = survey.electrodes[i]
    return {"#": Shown(str(i + 1)), "X": Shown(number=e["x"], digits=1), "Y": Shown(number=e["y"], digits=1),
            "Z": Shown(number=e["z"], digits=1), "инд": Shown(number=e["label"]),
            "выс": Shown(number=e["elevation"], digits=1), "Комментарий": Shown(e["comment"])}


# The grids' English headers, as their Russian ones are named above.
ENGLISH = {"prof": "проф", "Us mV": "Uт мВ", "I, mA": CURRENT[0], "Un mV": "Uн мВ", "ra": "ρκ", "ha, %": "ηκ.%",
           "Qf": "Вес", "ind": "инд", "elv": "выс", "Comment": "Комментарий"}


def differences(grid_texts, headers, expected):
    """[(grid row, header, shown, Shown)] where the grid's texts (rows of data, in
    the grid's order) part from `expected` (its rows' {header: Shown}, in the same
    order); a row too many or too few is one difference."""
    out = []
    for r, (texts, cells) in enumerate(zip(grid_texts, expected)):
        for c, header in enumerate(headers):
            want = cells.get(ENGLISH.get(header.strip(), header.strip()))
            if want is not None and not want.holds(texts[c]):
                out.append((r, header, texts[c], want))
    if len(grid_texts) != len(expected):
        out.append((min(len(grid_texts), len(expected)), "rows", "%d rows" % len(grid_texts),
                    Shown("%d rows" % len(expected))))
    return out


# ---- Projects ------------------------------------------------------------------------

def protocol_project(shifts):
    """A measured protocol in the universal mode on 40 electrodes: the survey's rows
    again for each shift of their electrodes, every third with a current of the
    list, the others without one."""
    source = realprog.project_with_rows(realprog.survey(), 3, current=False).decode("cp1251").splitlines()
    first = next(i for i, line in enumerate(source) if line.startswith("* "))
    made = []
    for s in shifts:
        for line in source[first:]:
            if not line.strip():
                continue
            w = line.split()
            for c in (1, 2, 3, 4):
                w[c] = str(int(w[c]) + s) if int(w[c]) >= 0 else w[c]
            if len(made) % 3 == 0:
                w[5] = str(len(made) % len(CURRENT_LISTS[3]))
            made.append(" ".join(w) + " ")
    return realprog.electrodes_project(40, made, mode=3)


# ---- The steps -----------------------------------------------------------------------

class Deck:
    """Draws from `items` as from a shuffled deck: each comes once before any comes
    again, so that a short run meets them all."""

    def __init__(self, rng, items):
        self.rng, self.items, self.left = rng, list(items), []

    def draw(self):
        if not self.left:
            self.left = list(self.items)
            self.rng.shuffle(self.left)
        return self.left.pop()


class Steps:
    """The random steps over one grid. A test class sets SEED, STEPS (steps with any
    ending, then steps ending with Esc), TAB and HEADER (a column text that finds the
    grid), COLUMNS {column texts: kind} (the columns clicked; kind "number" or
    "text": a text editor, "list": a drop-down list, "none": no editor), ALPHABET
    {kind: keys typed}, REFUSED {column text or kind: values the program must refuse
    or store as it says}, and project(); and may override open_grid(), close_grid(),
    kind(), checks(), snapshot(), gone(), expected(), stored(), must_refuse(),
    ends_edit() and beside()."""
    CLICKS = 1  # 2: the grid's cells are double clicked (a list opens so)
    # The turns away from the grid its steps make (TURNS).
    TURNS = TURNS
    HOME = True  # before a step, now and then Home or ctrl+Home takes the grid back
    REFUSED = {}
    # What one step changes in the survey: the row of its grid alone ("row"), its
    # electrode alone ("electrode"), that electrode and any rows ("cable"), any
    # rows ("rows").
    CHANGES = "row"

    def test_random_edits(self):
        value = seed(self.SEED)
        self.log, self.steps_run = [], 0
        try:
            self.run_steps(random.Random(value))
        except Exception as e:
            raise AssertionError("seed %d (TARV_SEED=%d repeats it), after the steps:\n  %s\n%s: %s" %
                                 (value, value, "\n  ".join(self.log[-8:]), type(e).__name__, e)) from e
        finally:
            if os.environ.get("TARV_VERBOSE"):
                print("\n".join(self.log), file=sys.stderr)
            print("%s seed %d: %d steps checked" % (type(self).__name__, value, self.steps_run), file=sys.stderr)

    # ---- The run

    def run_steps(self, rng):
        self.rng = rng
        # With the edit open: twice as often a storing ending as Esc (the steps
        # that end with Esc follow).
        self.endings = Deck(rng, STORING + ("Escape",) * (len(STORING) // 2))
        self.turns = Deck(rng, self.TURNS)
        self.targets = Deck(rng, ("last row", "last column", "any", "any", "any"))
        self.typed = Deck(rng, ("refused", "random", "random"))
        self.scrolls = Deck(rng, SCROLLS)
        self.scrolling = Deck(rng, (0, 0, 1, 2) if SCROLLS_ON else (0,))
        large = (rng.randint(1150, 1560), rng.randint(780, 940))
        if os.environ.get("TARV_LARGE"):
            large = tuple(int(v) for v in os.environ["TARV_LARGE"].split("x"))
        mixed, escapes = steps(self.STEPS)
        # Each turn once among the steps with any ending.
        turning = set(rng.sample(range(mixed), min(len(self.TURNS), mixed // 2)))
        with realprog.Display(SCREEN, accessible=True) as d, tempfile.TemporaryDirectory(prefix="r") as tmp, \
                contextlib.ExitStack() as self.stack:
            self.d, self.tmp, self.saves = d, tmp, 0
            self.saved_path = os.path.join(tmp, "varied.qkp")
            with open(self.saved_path, "wb") as f:
                f.write(self.project())
            self.other = self.another_application() if "another window" in self.TURNS else None
            self.start()
            first = (self.main.width, self.main.height)
            self.survey = None
            self.open_grid()
            if self.survey is None:
                self.check(None, "the survey opened")
            for i in range(mixed):
                if i == mixed // 2:
                    self.resize(large)
                self.step(self.turns.draw() if i in turning else self.endings.draw())
            self.resize(first)
            before = self.survey
            for i in range(escapes):
                if i == escapes // 2:
                    self.resize(large)
                self.step("Escape")
                changed = self.survey.changed(before)
                if changed:
                    self.fail("the survey saved after steps that all ended with Esc differs from the one "
                              "saved before them: %s" % "; ".join(change_text(c, self.survey, before)
                                                                  for c in changed[:4]))
            self.close_grid()
            realprog.exit_asks_nothing(self.p, self.main)

    def start(self):
        """The program on the survey saved last (a new start: the run's first, or after
        an Exit that ended it)."""
        self.p = self.stack.enter_context(realprog.Program(self.d, args=[self.saved_path]))
        self.reader = self.stack.enter_context(realprog.GridReader(self.p))
        self.main = self.p.window(re.escape(os.path.basename(self.saved_path)))
        self.p.wait_idle()

    def another_application(self):
        """Another application's window in a corner of the screen, for the whole run:
        its id."""
        other = subprocess.Popen(["xmessage", "-geometry", "-0-0", "another application"], env=self.d.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.stack.callback(lambda: (other.kill(), other.wait()))

        def found():
            r = subprocess.run(["xdotool", "search", "--class", "xmessage"], env=self.d.env, capture_output=True)
            return r.stdout.split()

        return realprog.wait_until(found, 60, "another application's window")[0].decode()

    def save(self):
        self.saves += 1
        path = os.path.join(self.tmp, "s%03d.qkp" % self.saves)
        try:
            self.main = realprog.save_through_menu(self.p, self.main, path)
            self.saved_path = path
        except AssertionError as e:
            # A question or message that came instead: an edit's value landing late.
            boxes = self.boxes()
            if boxes:
                raise AssertionError("File -> Save: %r came instead of the save dialog" % self.box_text(boxes[0])) \
                    from e
            raise
        with open(path, "rb") as f:
            return Survey(f.read())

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

    def follow_grid(self):
        """The grid read anew where it stands now: the program fits a grid's pane to
        its columns after a value stored, and the grid's place and scroll bars move
        with it."""
        self.grid = self.find()

    def kind(self, column, texts):
        """The kind of the cell in `column` of the row whose texts are `texts`."""
        return self.kinds[column]

    def checks(self):
        """Texts that must not change while an editor is open, besides the row's."""
        return None

    # ---- The oracle: the grid against the survey saved

    def compared_grid(self):
        """The grid whose cells the saved survey must show."""
        return self.find()

    def expected(self, survey, texts):
        """[{header: Shown}] of the grid's rows of data (their texts `texts`)."""
        raise NotImplementedError

    def check(self, edited, what):
        """Saves the survey, compares every cell of the grid with it, and the survey
        with the one saved before: only what the step `edited` (("row", k),
        ("electrode", i) or None) may differ."""
        survey = self.save()
        self.compare(survey, what)
        if self.survey is not None:
            changed = survey.changed(self.survey)
            wrong = [c for c in changed if c != edited and not (c[0] == "row" and self.CHANGES in ("cable", "rows"))]
            if wrong:
                self.fail("%s: the survey saved changed in %s, the step edited %s" % (
                    what, "; ".join(change_text(c, survey, self.survey) for c in wrong[:4]),
                    "%s %d" % edited if edited else "nothing"))
        self.survey = survey

    def compare(self, survey, what):
        grid = self.compared_grid()
        texts = grid.table_texts(range(grid.first_row, grid.rows))
        diff = differences(texts, grid.headers, self.expected(survey, texts))
        if diff:
            r, header, shown, want = diff[0]
            self.fail("%s: grid row %d, column %r shows %r, the survey saved holds %r (%d cells differ)" % (
                what, r + grid.first_row, header.strip(), shown, want, len(diff)))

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

    def ends(self, grid):
        """Where the view stands: whether it shows the first and last rows and
        columns whole (top, bottom, left, right)."""
        view = grid.view()
        corner = grid.cells([grid.first_row, grid.rows - 1], [1, grid.columns - 1])
        first, last = corner[0][0], corner[1][1]
        return (first.y >= view[1], last.y + last.height <= view[3], first.x >= view[0],
                last.x + last.width <= view[2])

    def bars(self, grid):
        """The screen boxes (x0, y0, x1, y1) of the grid's vertical and horizontal
        scroll bars, None where a bar is not shown."""
        x, y, w, h = grid.place
        view = grid.view()
        vertical = (view[2], y + 1, x + w - 1, view[3]) if x + w - 1 - view[2] >= realprog.SCROLL_BAR else None
        horizontal = (x + 1, view[3], view[2], y + h - 1) if y + h - 1 - view[3] >= realprog.SCROLL_BAR else None
        return vertical, horizontal

    def scroll_spot(self, grid, how):
        """The screen place of the scroll `how` (a scroll bar's arrow or trough), or
        None where that bar is not shown or the view stands at that end already."""
        vertical, horizontal = self.bars(grid)
        top, bottom, left, right = self.ends(grid)
        a = realprog.SCROLL_BAR
        if how in ("up arrow", "down arrow", "trough up", "trough down") and vertical:
            x0, y0, x1, y1 = vertical
            x = (x0 + x1) // 2
            return {"up arrow": (x, y0 + a // 2), "down arrow": (x, y1 - a // 2 - 1),
                    "trough up": None if top else (x, y0 + a + 3),
                    "trough down": None if bottom else (x, y1 - a - 4)}[how]
        if how in ("left arrow", "right arrow", "trough left", "trough right") and horizontal:
            x0, y0, x1, y1 = horizontal
            y = (y0 + y1) // 2
            return {"left arrow": (x0 + a // 2, y), "right arrow": (x1 - a // 2 - 1, y),
                    "trough left": None if left else (x0 + a + 3, y),
                    "trough right": None if right else (x1 - a - 4, y)}[how]
        return None

    def scroll(self, how):
        """One scroll of the grid as a user makes it; False where it cannot be made
        (no bar, or the view at that end)."""
        grid, w = self.grid, self.window
        w.refresh()
        vertical, _ = self.bars(grid)
        top, bottom, left, right = self.ends(grid)
        if {"up arrow": top, "wheel up": top, "down arrow": bottom, "wheel down": bottom, "left arrow": left,
                "right arrow": right}.get(how) or (how.startswith("wheel") and not vertical):
            return False
        if how.startswith("wheel"):
            view = grid.view()
            x = self.rng.randint(view[0] + 2, view[2] - 3)
            y = self.rng.randint(view[1] + 2, view[3] - 3)
            self.wheeled_at = (x, y)
            w.wheel(x - w.x, y - w.y, 1 if how == "wheel up" else -1)
        else:
            spot = self.scroll_spot(grid, how)
            if spot is None:
                return False
            w.click(spot[0] - w.x, spot[1] - w.y)
        self.p.wait_idle()
        return True

    def bring(self, target):
        """Scrolls with the bar's trough until the grid shows its last row or last
        column whole, or the view stops at its end."""
        how, end = ("trough down", 1) if target == "last row" else ("trough right", 3)
        grid = self.grid
        for _ in range(60):
            was = grid.cell(grid.first_row, 1)
            if self.ends(grid)[end] or not self.scroll(how):
                return
            if grid.cell(grid.first_row, 1).box() == was.box():
                return
        self.fail("the %s is not shown after 60 clicks in the trough" % target)

    def prepare(self, target):
        rng, w = self.rng, self.window
        self.follow_grid()
        if target in ("last row", "last column"):
            self.bring(target)
            self.log.append("scrolled to the %s" % target)
        elif self.HOME and rng.random() < 0.4:
            key = rng.choice(("Home", "ctrl+Home"))
            w.key(key)
            self.p.wait_idle()
            self.log.append(key)

    def keys_for(self, column, kind):
        rng = self.rng
        header = self.grid.headers[column].strip()
        values = self.REFUSED.get(ENGLISH.get(header, header), self.REFUSED.get(kind))
        if values and self.typed.draw() == "refused":
            return rng.choice(values)
        return "".join(rng.choice(self.ALPHABET[kind if kind in self.ALPHABET else "number"])
                       for _ in range(rng.randint(1, 3)))

    def step(self, ending):
        rng, p = self.rng, self.p
        target = self.targets.draw()
        self.prepare(target)
        w, grid = self.window, self.grid
        view = grid.view()
        columns, rows = self.shown_cells(grid, view)
        # Mostly a cell that takes an edit.
        editable = [(c, how) for c, how in columns if self.kinds[c] != "none"]
        # A turn away from the grid leaves an edit open.
        column = self.pick(editable if editable and (ending in TURNS or rng.random() < 0.75) else columns, 0.5)
        row = self.pick(rows, 0.3)
        if target == "last row" and rows[-1][0] == grid.rows - 1:
            row = grid.rows - 1
        if target == "last column" and any(c == grid.columns - 1 for c, _ in columns):
            column = grid.columns - 1
        cell = grid.cell(row, column)
        before, others = grid.texts(row), self.checks()
        kind = self.kind(column, before)
        keys = self.keys_for(column, kind)
        pause = rng.uniform(0, 0.6)
        x, y = cell.point(w, rng.random(), rng.random(), view)
        gaps = [rng.uniform(0, 0.25) for _ in keys[1:]]
        scrolls = [self.scrolls.draw() for _ in range(self.scrolling.draw())] if kind != "none" else []
        choose = kind == "list" and rng.random() < 0.4
        self.log.append("%s row %d %r (%s, %s) at %d,%d, %.0f ms, %r%s%s, then %s" % (
            "double click" if self.CLICKS == 2 else "click", row, cell.text, grid.headers[column].strip(), kind, x, y,
            pause * 1000, keys, "".join(", " + s for s in scrolls), ", an item chosen" if choose else "", ending))
        # The click, the pause and the keys in one run of the sending tool: the
        # program meets them at the pace drawn; any delayed step of the click (the
        # view bringing the cell into view) has run after it.
        self.ended_at_scroll = None
        realprog.click_and_keys(p, w, x, y, pause, [KEYSYMS.get(k, k) for k in keys], gaps, self.CLICKS)
        self.same_row(grid, row, before, "nothing is stored while the editor is open")
        self.assertEqual(self.checks(), others, "nothing is stored while the editor is open")
        edited = self.editor(grid, row, column, kind, keys)
        table_row = self.table_row(before)
        if edited is not None:
            edited, before = self.scroll_and_choose(row, column, kind, edited, before, scrolls, choose)
        outcome = self.end(grid, row, column, kind, edited, before, ending, self.snapshot())
        if outcome != "gone":
            self.check(table_row, "after the step")
        self.steps_run += 1

    def table_row(self, texts):
        """What in the survey the grid row whose texts are `texts` shows: ("row",
        k) or ("electrode", i), from its "#"."""
        return ("electrode" if self.CHANGES != "row" else "row", int(texts[0]) - 1)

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

    def same_row(self, grid, row, expected, what):
        """Fails naming the first cell of grid row `row` that differs from its text
        in `expected`."""
        texts = grid.texts(row)
        wrong = [(c, a, b) for c, (a, b) in enumerate(zip(texts, expected)) if a != b]
        if wrong:
            c, a, b = wrong[0]
            self.fail("%s: grid row %d, column %r shows %r, was %r%s" % (
                what, row, grid.headers[c].strip(), a, b, " (%d cells differ)" % len(wrong) if len(wrong) > 1 else ""))

    def open_editor(self, grid, row, column):
        """(text, on the cell, place) of the cell editor that has the keyboard, None
        when none has; on the cell: it stands on grid cell (row, column)."""
        focus = self.reader.focus()
        shown = focus.editor() if focus is not None else None
        if shown is None:
            return None
        cell = grid.cell(row, column)
        return shown[0], max(abs(a - b) for a, b in zip(shown[1][:2], (cell.x, cell.y))) <= 1, shown[1]

    def scroll_and_choose(self, row, column, kind, edited, before, scrolls, choose):
        """The scrolls and the choice of the step, made with the editor open. A
        scroll stores nothing: it leaves the editor open, or ends the edit for good
        with the row as it was (nothing of it may land later). -> (the editor's
        text, None once the edit ended; the row's texts the ending must leave)."""
        grid = self.grid
        for how in scrolls:
            was = self.ends(grid), grid.cell(grid.first_row, 1).box()
            place = self.open_editor(grid, row, column)
            self.wheeled_at = None
            made = self.scroll(how)
            moved = (self.ends(grid), grid.cell(grid.first_row, 1).box()) != was if made else False
            if made and kind == "list" and self.wheeled_at and place and place[1] and inside(self.wheeled_at,
                                                                                             place[2]):
                # The wheel over the list editor turns its list, not the grid.
                edited = self.turned(grid, row, column, how, edited, moved)
                self.same_row(grid, row, before, "%s over the list of %r: nothing stored" % (how, edited))
                edited = self.type_more(grid, row, column, kind, edited)
                self.same_row(grid, row, before, "a key typed after %s: nothing stored" % how)
                continue
            if made and not moved:
                self.fail("%s with the editor of %r open moved nothing: the scroll missed" % (how, edited))
            still = self.open_editor(grid, row, column)
            self.log.append("  %s: %s, %s" % (how, "no such scroll here" if not made else
                                               "the view moved" if moved else "the view stayed",
                                               "the editor open" if still else "the editor gone"))
            self.same_row(grid, row, before, "%s with the editor of %r %s: nothing stored" % (
                how, edited, "open" if still else "gone"))
            if still is not None and not still[1]:
                cell = grid.cell(row, column)
                self.fail("%s: the editor of %r left its cell: it stands at %r, its cell (%s) at %r" % (
                    how, edited, still[2], grid.shown(cell, grid.view()) or "out of sight", cell.box()))
            if still is None:
                self.ended_at_scroll = (how, edited)
                return None, before
            edited = self.type_more(grid, row, column, kind, still[0])
            self.same_row(grid, row, before, "a key typed after %s: nothing stored" % how)
        if choose:
            if grid.shown(grid.cell(row, column), grid.view()) != "whole":
                # A list the user cannot see is not chosen from.
                self.log.append("  the list's cell out of sight: no choice")
                return edited, before
            return self.choose(row, column, edited, before)
        return edited, before

    def turned(self, grid, row, column, how, edited, moved):
        """The wheel turned over the open list editor: the view stays, the editor
        stays open on its cell and shows the next item of the list (wheel down) or
        the one before (wheel up), or the same at the list's end. -> its text."""
        items = self.list_items()
        still = self.open_editor(grid, row, column)
        self.log.append("  %s over the list: %s" % (how, "the editor shows %r" % still[0] if still else
                                                     "the editor gone"))
        self.assertFalse(moved, "%s over the list editor of %r moved the grid" % (how, edited))
        self.assertIsNotNone(still, "%s over the list editor of %r closed it" % (how, edited))
        self.assertTrue(still[1], "%s over the list editor of %r: it left its cell" % (how, edited))
        at = next((i for i, item in enumerate(items) if same("number", item, edited)), None)
        if at is not None:
            step = 1 if how == "wheel down" else -1
            want = items[min(max(at + step, 0), len(items) - 1)]
            self.assertTrue(same("number", want, still[0]), "%s over the list editor of %r: it shows %r, not the "
                            "%s item %r" % (how, edited, still[0], "next" if step > 0 else "previous", want))
        return still[0]

    def type_more(self, grid, row, column, kind, shown):
        """One key more after a scroll, where the editor's cell is in sight: it lands
        in the editor (a list shows an item beginning with it, a text editor its text
        and the key, or the key alone). -> the editor's text."""
        if grid.shown(grid.cell(row, column), grid.view()) is None:
            return shown
        if kind == "list":
            starts = sorted({t[0] for t in self.list_items()} - {shown[:1]})
            if not starts:
                return shown
            key = self.rng.choice(starts)
            # A list adds a key typed within the toolkit's search interval (400 ms)
            # to the keys before it: the key starts a search of its own after it.
            time.sleep(0.45)
        else:
            key = self.rng.choice(self.ALPHABET[kind if kind in self.ALPHABET else "number"])
        self.window.key(KEYSYMS.get(key, key))
        self.p.wait_idle()
        still = self.open_editor(grid, row, column)
        self.log.append("  %r typed: %s" % (key, "the editor shows %r" % still[0] if still else "no editor"))
        self.assertIsNotNone(still, "%r typed into the editor left open by the scroll: the editor gone" % key)
        # A text editor keeps its caret after the text: the key adds to it.
        landed = still[0].startswith(key) if kind == "list" else still[0] == shown + key
        self.assertTrue(landed, "%r typed into the editor of %r left open by the scroll: it shows %r" % (
            key, shown, still[0]))
        return still[0]

    def choose(self, row, column, edited, before):
        """Opens the list (alt+Down) and clicks one of its items. -> (the editor's
        text after, None once the choice ended the edit; the row's texts then)."""
        p, w = self.p, self.window
        # The list opens by the keyboard or by the editor's arrow button.
        by = self.rng.choice(("alt+Down", "the arrow"))
        place = self.open_editor(self.grid, row, column)[2]
        if by == "alt+Down":
            w.key("alt+Down")
        else:
            w.refresh()
            w.click(place[0] + place[2] - 6 - w.x, place[1] + place[3] // 2 - w.y)
        shown = [x.id for x in p.windows()]
        # The list's own window: a popup as wide as the editor, at its left edge (a
        # menu that came instead is no list).
        popup = p.wait_for(
            lambda: next((x for x in p.windows() if x.id not in (self.main.id, self.window.id) and
                          x.title == "TarvProtocol" and x.height > x.width and abs(x.x - place[0]) <= 2 and
                          x.width >= place[2] - 2), None), 10,
            lambda: "the list opened by %s at the editor %r; windows %r (before: %r), the editor %r, its cell %r" % (
                by, place, p.windows(), shown, self.open_editor(self.grid, row, column),
                self.grid.cell(row, column)))
        p.wait_idle()
        items = self.list_items()
        k = self.rng.randrange(len(items))
        popup.click(popup.width // 2, int((k + 0.5) * popup.height / len(items)))
        p.wait_idle()
        still = self.open_editor(self.grid, row, column)
        self.log.append("  the list opened by %s, chose %r: %s" % (by, items[k], "the editor open" if still else
                                                                  "the editor gone"))
        if still is not None:
            self.assertTrue(same("number", items[k], still[0]), "chose %r in the list, the editor shows %r" %
                            (items[k], still[0]))
            self.same_row(self.grid, row, before, "an item chosen, the editor open: nothing stored")
            return still[0], before
        after = self.grid.texts(row)
        self.ended_at_scroll = ("the choice", items[k])
        self.assertTrue(self.stored(column, "list", items[k], after[column]),
                        "chose %r, the editor closed: the cell shows %r" % (items[k], after[column]))
        return None, after

    def list_items(self):
        """The texts of the list editor's items."""
        currents = CURRENT_LISTS.get(self.survey.mode, CURRENT_LISTS[3])
        return [number_text(a * 1000, 2, 1) for a in currents]

    def stored(self, column, kind, shown, stored):
        """Whether the cell's text `stored` is what the editor's text `shown` stores."""
        return same(kind, shown, stored)

    def boxes(self):
        """The message boxes and questions shown (a hint or a list is smaller)."""
        return [x for x in self.p.windows() if x.id not in (self.main.id, self.window.id) and
                x.title == "TarvProtocol" and x.width >= 150 and x.height >= 60]

    def box_text(self, box):
        box.refresh()
        return " ".join(c.name for c in self.p.controls("label") if c.name and box.x <= c.x <
                        box.x + box.width and box.y <= c.y < box.y + box.height)

    def answer_boxes(self):
        """Answers the messages and questions that came (Enter, their default, or
        now and then Yes; Exit's question about the change always Cancel, so that the
        program stays); their texts. An answer may end the program (Exit's last
        question): the answers stop there, and the caller judges the end."""
        texts = []
        while True:
            boxes = [] if self.ended() else self.boxes()
            if not boxes:
                return texts
            box = boxes[0]
            self.p.wait_idle()
            texts.append(self.box_text(box))
            buttons = self.p.controls("push button")
            yes = [c for c in buttons if c.name in ("Да", "Yes")]
            cancel = [c for c in buttons if c.name in CANCEL]
            if texts[-1].startswith(CHANGED) and cancel:
                box.click(*cancel[0].centre(box))
                texts[-1] += " - Cancel"
            elif yes and self.rng.random() < 0.5:
                box.click(*yes[0].centre(box))
                texts[-1] += " - Yes"
            else:
                box.key("Return")
            self.p.wait_for(lambda: self.ended() or box.id not in [x.id for x in self.p.windows()], 10,
                            "the box answered")
            # The answer may have begun the program's end, which closes its windows.
            if not self.settled():
                return texts

    def ended(self):
        """Whether the program has ended (or is ending)."""
        return self.p.ended()

    def settled(self, timeout=20):
        """Once the program is idle, or has ended; whether it still runs."""
        self.p.wait_for(lambda: self.ended() or self.idle(), timeout, "the program idle or ended")
        return not self.ended()

    def idle(self):
        try:
            self.p.wait_idle(timeout=2)
            return True
        except (AssertionError, OSError, RuntimeError):
            return False

    def turn(self, ending, grid, row, column):
        """The turn away from the grid `ending` (TURNS), with the editor open. ->
        (the questions answered, whether the program ended)."""
        p, w = self.p, self.window
        asked = []
        if ending in ("save", "exit"):
            realprog.choose(p, self.main, realprog.FILE_MENU_NAMES)
            realprog.choose(p, self.main, realprog.SAVE_NAMES if ending == "save" else realprog.EXIT_NAMES, wait=False)
            while self.settled():
                dialog = next((x for x in p.windows() if re.search(realprog.SAVE_CAPTION, x.title)), None)
                if dialog is not None:
                    # The edit ended: the save goes on.
                    self.saves += 1
                    path = os.path.join(self.tmp, "s%03d.qkp" % self.saves)
                    p.file_dialog(realprog.SAVE_CAPTION, path)
                    p.saved(path)
                    self.main = p.opened(path)
                    self.saved_path = path
                    self.log.append("  saved as %s" % os.path.basename(path))
                    break
                if not self.boxes():
                    break  # refused, or the question about the change cancelled
                asked += self.answer_boxes()
            if self.ended():
                wrong = turn_end(ending, self.p.proc.returncode)
                if wrong:
                    self.fail("%s; its output: %r" % (wrong, self.p.output()[-600:]))
            return asked, self.ended()
        if ending == "beside":
            what, x, y = self.rng.choice(self.beside())
            self.log.append("  a click on %s" % what)
            w.refresh()
            w.click(x - w.x, y - w.y)
            p.wait_idle()
            return self.answer_boxes(), False
        # Another application takes the keyboard (or a question the ending asks over
        # the window's back), and the program's window then gets it back.
        self.d.xdotool("windowactivate", self.other)

        def away():
            active = subprocess.run(["xdotool", "getactivewindow"], env=self.d.env, capture_output=True)
            return active.stdout.decode().strip() == self.other or self.boxes()

        p.wait_for(away, 10, "another application active")
        p.wait_idle()
        asked = self.answer_boxes()
        w.activate()
        w.wait_active()
        p.wait_idle()
        return asked, False

    def beside(self):
        """[(what, x, y)]: places on the screen beside the grid that a click ends its
        edit at: a cell of the grid beside it, the chart."""
        return []

    def ends_edit(self, ending, kind, row, column):
        """Whether `ending` ends the edit of cell (row, column), of `kind`: False for a
        key that moves within the editor or cannot leave the cell (an arrow at the
        grid's edge, Left and Right in a text, Up and Down in a list), None where
        that is not known."""
        grid = self.grid
        if ending in ("Up", "Down"):
            if kind == "list":
                return False
            return not (ending == "Up" and row == grid.first_row or ending == "Down" and row == grid.rows - 1)
        if ending in ("Left", "Right"):
            if kind != "list":
                return False
            return not (ending == "Left" and column == 1 or ending == "Right" and column == grid.columns - 1)
        return True

    def must_refuse(self, column, text):
        """Whether the program must refuse `text` in `column` (True) or store it
        (False); None where either may come."""
        return None

    def refusal_reason(self):
        """The text the status line's row part (its last panel) shows in place of the
        row's values: a refusal's reason; None when it shows the row's values or
        nothing."""
        self.main.refresh()
        bottom = self.main.y + self.main.height
        panels = sorted((c for c in self.p.controls("label") if bottom - 30 <= c.y < bottom), key=lambda c: c.x)
        said = panels[-1].name if panels else None
        return said if said and not re.match(r"^[UR]= ", said) else None

    def end(self, grid, row, column, kind, edited, before, ending, snapshot):
        """The ending and what it must leave. -> "gone" where it closed the grid."""
        p, w = self.p, self.window
        if ending == "click":
            # Another cell shown whole (the grid may have scrolled since the step's click).
            view = grid.view()
            columns, rows = self.shown_cells(grid, view)
            spots = [(r, c) for r, how in rows for c, chow in columns
                     if how == chow == "whole" and (r, c) != (row, column)]
            # Keys typed without an editor may have scrolled the view so that no
            # other cell of the columns clicked shows whole: one shown in part then.
            spots = spots or [(r, c) for r, _ in rows for c, _ in columns if (r, c) != (row, column)]
        if ending == "beside" and not self.beside():
            ending = "click"
            self.log.append("  nothing beside the grid: a click on another cell")
        ended = False
        if ending in TURNS:
            asked, ended = self.turn(ending, grid, row, column)
        else:
            if ending == "click" and spots:
                r, c = self.rng.choice(spots)
                w.click(*grid.cell(r, c).point(w, self.rng.random(), self.rng.random(), view))
            else:
                if ending == "click":
                    self.log.append("  no other cell shown: Enter in place of the click")
                    ending = "Return"
                w.key(ending)
            p.wait_idle()
            asked = self.answer_boxes()
        if asked:
            self.log.append("  answered %r" % asked)
        # The questions about the edit (Exit's about the change aside): Yes stores.
        asked = [a for a in asked if not a.startswith(CHANGED)]
        if ended:
            # Exit ended the program: it had nothing to ask about, so the edit changed
            # nothing. The run goes on with the program started again.
            declined = asked and not any(a.endswith(" - Yes") for a in asked)
            self.assertTrue(edited is None or declined or same(kind, edited, before[column]),
                            "Exit with the edit of %r open ended the program without a word: the edit is lost "
                            "(the cell showed %r; asked %r)" % (edited, before[column], asked))
            self.log.append("  the program ended: started again")
            self.start()
            self.open_grid()
            grid = self.grid
            self.same_row(grid, row, before, "started again after Exit: the row as saved")
            # The open numbers the graph groups and length classes of every row anew:
            # the next save is judged against the survey as opened, which differs
            # from the one saved only there.
            opened = reopened(self.saved_path)
            wrong = [change_text(c, opened, self.survey) for c in opened.changed(self.survey)
                     if c[0] != "row" or any(a != b for i, (a, b) in enumerate(
                         zip(opened.row_lines[c[1]].split(), self.survey.row_lines[c[1]].split()))
                         if i not in OPEN_COLUMNS)]
            self.assertFalse(wrong, "the survey saved, opened again, differs beyond the columns %r the open "
                             "computes: %s" % (OPEN_COLUMNS, "; ".join(wrong[:4])))
            self.survey = opened
            return "kept"
        if self.gone(ending, snapshot):
            return "gone"
        still = self.open_editor(grid, row, column)
        if still is not None and not still[1]:
            # An editor of its own that the ending opened on another cell (the edit
            # had ended before): dropped.
            self.log.append("  the ending opened an editor on another cell: Esc")
            w.key("Escape")
            p.wait_idle()
            still = None
        if ending == "Escape" or edited is None:
            if self.ended_at_scroll is not None:
                what = "%s after %s had ended the edit of %r" % (ending, self.ended_at_scroll[0],
                                                                 self.ended_at_scroll[1])
            elif edited is None:
                what = "%s on a cell without an editor" % ending
            else:
                what = "%s after %r" % (ending, edited)
            self.assertIsNone(still, "%s: an editor open on the cell, showing %r" % (what, still and still[0]))
            self.reader.no_editor()
            self.same_row(grid, row, before, what + ": the row as it was")
            return "kept"
        ends = self.ends_edit(ending, kind, row, column)
        refuse = self.must_refuse(column, edited)
        if still is not None:
            self.same_row(grid, row, before, "the editor still open after %s: nothing stored" % ending)
            if ends is False:
                # A key that stays in the editor: its text as typed (a list shows
                # another item).
                if kind != "list":
                    self.assertEqual(still[0], edited, "%s after %r moves within the editor" % (ending, edited))
            elif ends is True:
                # A refusal: the old text back in the editor, and why on the status line.
                self.assertEqual(still[0], before[column], "%s after %r: the editor still open on its cell shows %r, "
                                 "neither the value stored nor refused (the old text back)" % (ending, edited,
                                                                                               still[0]))
                self.assertIsNotNone(self.refusal_reason(), "%s refused %r without a reason on the status line" %
                                     (ending, edited))
                self.assertIsNot(refuse, False, "%s refused %r, which the program stores" % (ending, edited))
            elif kind != "list" and not same(kind, edited, still[0]):
                self.assertEqual(still[0], before[column], "the editor open after %s refused %r: the old text "
                                 "back" % (ending, edited))
            w.key("Escape")
            p.wait_idle()
            self.reader.no_editor()
            self.same_row(grid, row, before, "Esc after %s: the row as it was" % ending)
            return "kept"
        self.assertIsNot(ends, False, "%s after %r closed the editor: it cannot end the edit there" % (ending, edited))
        if asked and not any(a.endswith(" - Yes") for a in asked):
            # Declined where the program asked (or said why it refused).
            self.same_row(grid, row, before, "%s answered %r: the row as it was" % (ending, asked))
            return "kept"
        shown = grid.cell(row, column).text
        self.assertIsNot(refuse, True, "%s after %r: the cell shows %r, the value is not refused" % (ending, edited,
                                                                                                   shown))
        self.assertTrue(self.stored(column, kind, edited, shown),
                        "%s after %r: the cell shows %r, neither the value stored nor the editor open on its "
                        "cell (a refusal)" % (ending, edited, shown))
        return "stored"

    def snapshot(self):
        """What the grid shows before an ending key, where the key may close it."""
        return None

    def gone(self, ending, snapshot):
        """Whether the ending closed the grid (judged here then); False."""
        return False


def inside(point, place):
    """Whether the screen point lies within the box (x, y, width, height)."""
    return place[0] <= point[0] < place[0] + place[2] and place[1] <= point[1] < place[1] + place[3]


def turn_end(ending, code):
    """What is wrong when the program ended with `code` at the turn `ending`: Save
    never ends it, Exit only cleanly (code 0); None when nothing is."""
    if ending == "save":
        return "File -> Save ended the program (code %s)" % code
    if code != 0:
        return "File -> Exit ended the program with code %s" % code
    return None


# The columns an open computes anew in every row: the source and receiver pairs'
# and the spacing's graph groups (12, 28, 13) and the receiver length class (32).
OPEN_COLUMNS = (12, 13, 28, 32)


def reopened(path):
    """The survey of the project file `path` as a new start opens it: the converter
    opens it as the program's open command does and writes it again."""
    out = path + ".reopened.qkp"
    r = subprocess.run([os.path.join(realprog.BUILD, "tools", "survey-convert"), path, out], capture_output=True,
                       timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if r.returncode != 0:
        raise AssertionError("survey-convert %s: %s" % (path, (r.stdout + r.stderr).decode("utf-8", "replace")))
    with open(out, "rb") as f:
        return Survey(f.read())


def same(kind, shown, stored):
    """The stored text is what the editor showed: texts exactly, numbers by value as
    far as the cell's decimals go (the grid writes its own digits: 2.5 as "2.50",
    2.504 as "2.50")."""
    if kind == "text":
        return shown == stored
    try:
        a, b = float(shown), float(stored)
    except ValueError:
        return shown == stored
    decimals = len(stored.split(".")[1]) if "." in stored else 0
    return abs(a - b) <= 0.5 * 10.0 ** -decimals * (1 + 1e-9) + 1e-12 * max(1.0, abs(a))


class RandomProtocolEdits(Steps, unittest.TestCase):
    """The protocol grid: electrodes typed (a measured row's asks first; a number no
    electrode has is refused), the current chosen from its list, the other columns
    without an editor. Measured rows, universal switch mode, 62 rows (248 with
    TARV_BIG)."""
    SEED, STEPS = 3, (4, 2)
    TAB, HEADER = PROTOCOL, CURRENT
    TURNS = MENU_TURNS
    # Every column but the ticks (a click there is an edit of its own).
    COLUMNS = {"A": "number", "B": "number", "M": "number", "N": "number", ("проф", "prof"): "none",
               ("Uт мВ", "Us mV"): "none", "K": "none", CURRENT: "list", ("Uн мВ", "Un mV"): "none",
               ("ρκ", "ra"): "none", ("ηκ.%", "ha, %"): "none", ("Вес", "Qf"): "none"}
    ALPHABET = {"number": "0123456789", "list": "0123456789"}
    # Numbers no electrode has, malformed ones.
    REFUSED = {"number": ("95", "0", "-59", "2.5", "1.", "3-", ".")}

    def project(self):
        return protocol_project(range(0, 29, 4) if BIG else (0, 14))

    def expected(self, survey, texts):
        return [protocol_cells(survey, int(t[0]) - 1) for t in texts]

    def beside(self):
        electrodes = self.reader.grid(("Комментарий", "Comment"))
        return beside_on_the_protocol_page(electrodes, electrodes, "the electrodes' cell")


class RandomProtocolEditsLeaving(RandomProtocolEdits):
    """The protocol grid as above, another seed: the keyboard leaves the grid with an
    edit open."""
    SEED, TURNS = 4, LEAVING_TURNS


class RandomElectrodeEdits(Steps, unittest.TestCase):
    """The electrodes beside the protocol: a typed comment; the other columns take
    no edit. Forty electrodes (120 with TARV_BIG), more than the grid shows."""
    SEED, STEPS = 1, (4, 2)
    TAB, HEADER = PROTOCOL, ("Комментарий", "Comment")
    TURNS = MENU_TURNS
    COLUMNS = {"X": "none", "Y": "none", "Z": "none", ("инд", "ind"): "none", ("Комментарий", "Comment"): "text"}
    ALPHABET = {"text": "abz019", "number": "0123456789"}
    CHANGES = "electrode"

    def project(self):
        return realprog.electrodes_project(120 if BIG else 40)

    def expected(self, survey, texts):
        return [electrode_cells(survey, i) for i in range(len(survey.electrodes))]

    def beside(self):
        return beside_on_the_protocol_page(self.reader.grid(CURRENT), self.grid, "the protocol's cell")


class RandomElectrodeEditsLeaving(RandomElectrodeEdits):
    """The electrodes as above, another seed: the keyboard leaves the grid with an
    edit open."""
    SEED, TURNS = 2, LEAVING_TURNS


def beside_on_the_protocol_page(other, electrodes, what):
    """[(what, x, y)] on the screen: a cell shown whole of the grid `other` beside the
    grid edited, and the chart above the grid `electrodes` ("Система наблюдений")."""
    view = other.view()
    rows = range(other.first_row, min(other.rows, other.first_row + 12))
    whole = [c for row in other.cells(rows, range(1, other.columns)) for c in row if other.shown(c, view) == "whole"]
    x, y, width, _ = electrodes.place
    return [(what + " " + repr(c.text), c.x + c.width // 2, c.y + c.height // 2) for c in whole[:1]] + \
        [("the chart", x + width // 2, y - 100)]


class RandomCableEdits(Steps, unittest.TestCase):
    """The cable grid: X, Z, the electrode number and the elevation typed, refused
    where the number breaks its rule (a label 0, or not whole; a malformed number: a
    text without a digit before its exponent, a lone sign; a coordinate or elevation
    beyond 1e8 m; a negative depth), each refusal with its reason on the status
    line. Forty electrodes (120 with TARV_BIG)."""
    SEED, STEPS = 1, (4, 2)
    TAB, HEADER = CABLE, ("внш", "rem")
    TURNS = MENU_TURNS
    COLUMNS = {"X": "number", "Z": "number", ("инд", "ind"): "number", ("выс", "elv"): "number"}
    ALPHABET = {"number": "0123456789."}
    # Numbers, and what is refused: a negative depth, malformed texts, beyond 1e8 m.
    REFUSED = {"number": ("-6", "1.2.", "-", "+", ".", "E5", "1e9", "7."), "инд": ("0", "2.5", "-3", "1.2.")}
    CHANGES = "cable"

    def project(self):
        return realprog.electrodes_project(120 if BIG else 40)

    def expected(self, survey, texts):
        return [electrode_cells(survey, i) for i in range(len(survey.electrodes))]

    def must_refuse(self, column, text):
        header = self.grid.headers[column].strip()
        header = ENGLISH.get(header, header)
        if header not in ("X", "Z", "выс"):
            return None  # the electrode number: either
        if not NUMBER.match(text.strip()):
            return True
        value = float(text)
        return abs(value) > 1e8 or (header == "Z" and value < 0)

    def beside(self):
        # The cable chart, right of the grid.
        x, y, width, height = self.grid.place
        self.main.refresh()
        right = self.main.x + self.main.width
        return [("the cable chart", (x + width + right) // 2, y + height // 2)]


class RandomCableEditsLeaving(RandomCableEdits):
    """The cable grid as above, another seed: the keyboard leaves the grid with an
    edit open."""
    SEED, TURNS = 2, LEAVING_TURNS


# A number the grids take: digits before an exponent (or a point and digits), an
# optional sign.
NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$")


class RandomCurrentEntryEdits(Steps, unittest.TestCase):
    """The current-entry dialog: a pair's current chosen from its list (a double
    click opens it); the dialog's Enter outside an editor is its Ok, its Esc closes
    it. While it is open the protocol behind keeps its currents; once it closes, the
    protocol shows what the survey saved holds."""
    SEED, STEPS = 1, (6, 3)
    HEADER = ("Установить ток, мА", "Set current, mA")
    COLUMNS = {"#": "none", ("Установить ток, мА", "Set current, mA"): "list"}
    ALPHABET = {"list": "0123456789", "number": "0123456789"}
    CLICKS, HOME = 2, False
    DIALOG = r"^(Ввод тока|Current entry)$"
    # The dialog is modal: the main window's commands and grids wait for it.
    TURNS = ("another window",)
    # Ok sets the current of every row of a pair.
    CHANGES = "rows"

    def project(self):
        return realprog.project_with_rows(realprog.survey(), 0, voltage=False)

    def open_grid(self):
        realprog.choose(self.p, self.main, PROTOCOL, "page tab")
        self.protocol = self.reader.grid(CURRENT)
        if self.survey is None:
            Steps.check(self, None, "the survey opened")
        realprog.choose(self.p, self.main, OPTIONS)
        realprog.choose(self.p, self.main, SET_CURRENT, wait=False)
        self.window = self.p.window(self.DIALOG)
        self.window.wait_active()
        self.p.wait_idle()
        self.grid = self.find()

    def dialog_open(self):
        return any(x.title in ("Ввод тока", "Current entry") for x in self.p.windows())

    def follow_grid(self):
        if self.dialog_open():
            self.grid = self.find()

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

    def compared_grid(self):
        self.protocol = self.reader.grid(CURRENT)
        return self.protocol

    def expected(self, survey, texts):
        return [protocol_cells(survey, int(t[0]) - 1) for t in texts]

    def check(self, edited, what):
        if self.survey is not None and self.dialog_open():
            # Nothing stored while the dialog is open: the protocol behind as saved.
            self.compare(self.survey, what + " (the dialog open)")
            return
        super().check(None, what)

    def table_row(self, texts):
        return None

    def ends_edit(self, ending, kind, row, column):
        # Left and Right in the dialog's list: not settled here.
        return None if ending in ("Left", "Right") else Steps.ends_edit(self, ending, kind, row, column)

    def list_items(self):
        return [number_text(a * 1000, 2, 1) for a in CURRENT_LISTS[0]]

    def checks(self):
        # The protocol's currents behind the dialog.
        return [c[0].text for c in self.protocol.cells(range(1, self.protocol.rows),
                                                        [self.protocol.column(CURRENT)])]

    def snapshot(self):
        # The pairs and their currents as the dialog shows them.
        return [[c.text for c in row] for row in self.grid.cells(range(self.grid.rows))]

    def gone(self, ending, snapshot):
        if self.dialog_open():
            return False
        self.log.append("  the dialog closed")
        currents = self.checks()
        if ending == "Return":
            # Ok: every planned row of each pair takes the pair's current as the
            # dialog showed it; a measured row keeps the current it was measured
            # with (the program says how many).
            rows = self.protocol.table_texts(range(1, self.protocol.rows), [0, 1, 2])
            chosen = {frozenset((a, b)): current for _, a, b, current in snapshot}
            for (number, a, b), current, was in zip(rows, currents, self.others):
                measured = any(self.survey.rows[int(number) - 1][c] is not None for c in (9, 10, 23, 25, 39))
                want = was if measured else chosen.get(frozenset((a, b)))
                self.assertTrue(want is not None and same("number", want, current),
                                "the %s row %s, pair %s-%s, after Ok: %r, %s %r" % (
                                    "measured" if measured else "planned", number, a, b, current,
                                    "was" if measured else "the dialog showed", want))
        else:
            self.assertEqual(currents, self.others, "the dialog closed by %s: the protocol's currents" % ending)
        self.check(None, "the dialog closed by %s" % ending)
        self.open_grid()
        return True

    def step(self, ending):
        self.others = self.checks()
        super().step(ending)


if __name__ == "__main__":
    unittest.main()
