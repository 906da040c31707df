"""The screen reader's readers: a program's controls, the control that has the
keyboard and its grids as AT-SPI gives them, read by accessible_tree.py (run with
Debian's python3, which has pyatspi) on the display's accessibility bus.

API (realprog gives it to the cases; add to it, do not rename):
  Grids (accessible display), as a screen reader reads them:
  GridReader(program)                  a context manager; one helper on the bus
    .grids() -> [Grid]                 the tables showing now
    .grid(header)                      the one whose header texts hold `header` (or
                                       one of a tuple: the languages'); AssertionError
                                       "... not found" otherwise
    .focus() -> Focus                  the control the program announced last as
                                       having the keyboard; .editor() -> (text,
                                       place) of a cell editor, else None; role
                                       "gone" when it went away before it was
                                       read, RuntimeError when it could not be
                                       read otherwise
    .mark(), .heard() -> [("key" | "release", code, symbol, text, modifiers) |
                                       ("focus", role, name)]
                                       what was heard since mark(): each key the
                                       program received and each release of one
                                       (as it passes them on to a screen reader),
                                       each control that took the keyboard;
                                       .focus_heard() -> [(role, name)]
    .held_until_focus(names, roles, what)
                                       since mark(), each key `names` (xdotool
                                       names: "shift") reached the program before
                                       a control of `roles` took the keyboard and
                                       was not released until then: the keys held
                                       through the press that moved the keyboard;
                                       AssertionError "<what> did not land as such"
                                       otherwise
    .arrived(names, timeout=5)         until the program has received the keys
                                       `names` (xdotool names) since mark(), in
                                       order, each with the modifiers its name
                                       holds and no others; AssertionError "the key
                                       ... did not reach the program": a key that
                                       must change nothing shows so that it came
    .keys(window, *names)              mark(), window.key(*names), idle, arrived()
    .editor() / .no_editor()           wait until a cell editor has (has not) the
                                       keyboard
  Grid: .rows, .columns, .first_row, .headers, .place, .column(header),
        .cells(rows, columns=None) / .row(r) / .cell(r, c) -> Cell, .texts(r),
        .table_texts(rows=None, columns=None) -> [[text]] (texts alone, fast),
        .view() (the screen box of the cells shown), Grid.shown(cell, view) ->
        "whole", "part" or None
  Cell: .text, .x, .y, .width, .height, .current, .point(window, fx, fy, view)
"""
import json
import os
import subprocess
import tempfile
import time

from ruler import wait_until
from xconn import _keycode

HERE = os.path.dirname(os.path.abspath(__file__))
# Debian's interpreter, which has pyatspi (python3-pyatspi), whatever runs the case.
ATSPI_PYTHON = "/usr/bin/python3"


class Control:
    """A control as AT-SPI names it (Program.controls), and its place on the screen;
    .value: the text a text field or spin box shows (None for other roles); .ref:
    the reader's number for it, to read it again alone (Program.again())."""

    def __init__(self, depth, role, name, description, x=0, y=0, width=0, height=0, states=(), value=None,
                 ref=None):
        self.depth, self.role, self.name, self.description = depth, role, name, description
        self.x, self.y, self.width, self.height = x, y, width, height
        self.states = frozenset(states)
        self.value = value
        self.ref = ref

    @property
    def current(self):
        """A page tab that is its row's current one (Qt names it focused)."""
        return bool(self.states & {"focused", "selected"})

    def centre(self, window):
        """Its middle, relative to `window` (for Window.click)."""
        window.refresh()
        return self.x + self.width // 2 - window.x, self.y + self.height // 2 - window.y

    def __repr__(self):
        return "Control(%s %r%s)" % (self.role, self.name, " hint %r" % self.description if self.description else "")


# The role asked of accessible_tree.py for no control at all: whether the program is
# on the bus.
ON_THE_BUS = "-"


# Grids ---------------------------------------------------------------------------
# A program's grids as a screen reader reads them (a Display made with `accessible`):
# each table showing, the texts of its header row, its cells' texts and places
# through the table interface, and the control that took the keyboard (a cell's
# editor) as the program announces it. A reader keeps one helper on the bus
# (accessible_tree.py --serve), so that reading a row takes tens of milliseconds.

# The style's scroll bar: where one runs along a grid's edge, the cells shown end
# this far inside the grid's frame.
SCROLL_BAR = 14


class Cell:
    """A cell's text and its place on the screen, as read (it may lie partly or
    wholly outside the part of the grid shown); .current: it is the grid's current
    cell."""

    def __init__(self, text, x, y, width, height, current=False):
        self.text, self.x, self.y, self.width, self.height = text, x, y, width, height
        self.current = current

    def box(self):
        return self.x, self.y, self.x + self.width, self.y + self.height

    def centre(self, window):
        """Its middle, relative to `window` (for Window.click)."""
        return self.point(window)

    def point(self, window, fx=0.5, fy=0.5, view=None):
        """The place at fractions (fx, fy) of its width and height, relative to
        `window`; with `view` (Grid.view()), of the part of it shown there, kept 2
        pixels inside that part."""
        x0, y0, x1, y1 = self.box()
        if view is not None:
            x0, y0 = max(x0, view[0]), max(y0, view[1])
            x1, y1 = min(x1, view[2]), min(y1, view[3])
            if x1 - x0 < 5 or y1 - y0 < 5:
                raise AssertionError("%r is not shown in %r" % (self, view))
            x0, y0, x1, y1 = x0 + 2, y0 + 2, x1 - 3, y1 - 3
        window.refresh()
        return int(x0 + fx * (x1 - x0)) - window.x, int(y0 + fy * (y1 - y0)) - window.y

    def __repr__(self):
        return "Cell(%r at %d,%d %dx%d)" % (self.text, self.x, self.y, self.width, self.height)


class Grid:
    """A table as a GridReader found it. Rows and columns are the table's own: in the
    program's grids row 0 holds the column headers' texts and column 0 the row
    numbers; .first_row is the first row of data, .headers the columns' texts. It
    reads its own table as long as the table shows, whatever grids come or go;
    a read of a hidden table or of a cell the table lacks raises RuntimeError."""

    def __init__(self, reader, index, data):
        # The reader's number for the table: it reads this table for good (an
        # error once the table is hidden), whatever grids were found since.
        self.reader, self.index = reader, data.get("id", index)
        self.place = tuple(data["place"])
        self.rows, self.columns = data["rows"], data["columns"]
        self.column_headers = [tuple(h) for h in data["column_headers"]]
        self.row_header = tuple(data["row_header"])
        # The grid component's header row is its row 0 (its header sections are
        # numbered); a plain table names its header sections.
        names = data["column_names"]
        self.first_row = 0 if any(n and not n.isdigit() for n in names) else 1
        self.headers = names if self.first_row == 0 else data["headers"]

    def column(self, names):
        """The column whose header text (blanks aside) is `names` or one of them."""
        names = (names,) if isinstance(names, str) else tuple(names)
        for c, h in enumerate(self.headers):
            if h.strip() in names:
                return c
        raise AssertionError("column %r not found among %r" % (names, self.headers))

    def cells(self, rows, columns=None):
        """[[Cell]] of `rows`, each of `columns` (all without), read now."""
        out = self.reader._ask({"cells": self.index, "rows": list(rows),
                                "columns": None if columns is None else list(columns)})
        return [[Cell(*c) for c in row] for row in out]

    def row(self, r, columns=None):
        return self.cells([r], columns)[0]

    def table_texts(self, rows=None, columns=None):
        """[[text]] of `rows` (every row without), each of `columns` (all without),
        read now: the texts alone, a whole grid in a few seconds."""
        rows = range(self.rows) if rows is None else rows
        return self.reader._ask({"texts": self.index, "rows": list(rows),
                                 "columns": None if columns is None else list(columns)})

    def cell(self, r, c):
        return self.cells([r], [c])[0][0]

    def texts(self, r):
        return [c.text for c in self.row(r)]

    def view(self):
        """(x0, y0, x1, y1): the part of the screen where the grid shows cells (its
        frame, fixed header row and column and scroll bars aside; x1, y1 exclusive)."""
        x, y, w, h = self.place
        frame = self.row_header[0] - x if self.row_header[2] > 0 else 1
        x0 = self.row_header[0] + self.row_header[2] if self.row_header[2] > 0 else x + frame
        heads = [hd for hd in self.column_headers if hd[3] > 0]
        y0 = heads[0][1] + heads[0][3] if heads else y + frame
        x1, y1 = x + w - frame, y + h - frame
        # A scroll bar runs along an edge when cells lie beyond the other edges.
        # The first data row and column: the program's grids keep their row numbers
        # in column 0 as their headers in row 0.
        first = self.first_row
        ends = self.cells([first, self.rows - 1], [first, self.columns - 1]) if self.rows > first else []
        if ends:
            first, last = ends[0][0], ends[1][1]
            rows_beyond = first.y < y0 or last.y + last.height > y1
            columns_beyond = first.x < x0 or last.x + last.width > x1
            if columns_beyond and last.y + last.height > y1 - SCROLL_BAR:
                rows_beyond = True
            if rows_beyond and last.x + last.width > x1 - SCROLL_BAR:
                columns_beyond = True
            x1 -= SCROLL_BAR if rows_beyond else 0
            y1 -= SCROLL_BAR if columns_beyond else 0
        return x0, y0, x1, y1

    @staticmethod
    def shown(cell, view):
        """"whole", "part" (the view's edge cuts it, at least 5 pixels of it shown)
        or None."""
        x0, y0, x1, y1 = cell.box()
        if x0 >= view[0] and y0 >= view[1] and x1 <= view[2] and y1 <= view[3]:
            return "whole"
        if min(x1, view[2]) - max(x0, view[0]) >= 5 and min(y1, view[3]) - max(y0, view[1]) >= 5:
            return "part"
        return None

    def __repr__(self):
        return "Grid(%d rows, %d columns, headers %r)" % (self.rows, self.columns, self.headers)


class Focus:
    """The control that took the keyboard last as the program announced it: .role,
    .name, .text (a text field's), .place (x, y, w, h), .focused and .showing (as
    read now), .up (its ancestors)."""

    def __init__(self, data):
        self.role, self.name, self.text = data["role"], data["name"], data["text"]
        self.place, self.up = tuple(data["place"]), data["up"]
        self.focused, self.showing = data["focused"], data["showing"]

    def editor(self):
        """(text, place) of the cell editor that has the keyboard: a text field's
        text, or a drop-down list's chosen item (the list's current item has the
        keyboard then); None for any other control, or an editor closed since."""
        if not self.focused:
            return None
        if self.role == "text" and self.showing:
            return self.text or "", self.place
        if self.role == "combo box" and self.showing:
            return self.name, self.place
        if self.role == "list item":
            # A closed editor's list keeps its current item: the combo box says
            # whether it is still shown.
            combo = next((u for u in self.up[:2] if u["role"] == "combo box"), None)
            if combo is not None and combo["showing"]:
                return combo["name"], tuple(combo["place"])
        return None

    def __repr__(self):
        return "Focus(%s %r%s)" % (self.role, self.name, " text %r" % self.text if self.text else "")


class ControlGone(RuntimeError):
    """A control went away each time it was read (a read error is never passed
    over: a control that goes while read is read again, a few times)."""


class _TreeServer:
    """accessible_tree.py --serve (or --read-serve) for one program: a helper that
    stays and answers requests a line each (its errors go to a file of its own,
    which a failure names)."""

    def __init__(self, program, timeout=30, form="--serve"):
        self.program = program
        self.log = tempfile.TemporaryFile()
        self._proc = subprocess.Popen([ATSPI_PYTHON, os.path.join(HERE, "accessible_tree.py"), form] +
                                      ([str(program.pid)] if form == "--serve" else []),
                                      env=program.display.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=self.log)
        if form == "--serve":
            self._line(timeout)

    def alive(self):
        return self._proc.poll() is None

    def _line(self, timeout=30):
        import select
        ready, _, _ = select.select([self._proc.stdout], [], [], timeout)
        line = self._proc.stdout.readline() if ready else b""
        if not line:
            if self._proc.poll() is None:
                self._proc.kill()
            self.log.seek(0)
            problem = self.log.read().decode("utf-8", "replace")[-2000:]
            self.close()
            raise RuntimeError("accessible_tree.py --serve: %s" % (problem or "no answer"))
        return json.loads(line.decode("utf-8"))

    def ask(self, request, tries=5):
        """The helper's answer to `request`; RuntimeError when it failed, made again
        (up to `tries` times in all) when a control went away while it was read
        (ControlGone after the last)."""
        for attempt in range(tries):
            self.program._alive()
            self._proc.stdin.write((json.dumps(request) + "\n").encode())
            self._proc.stdin.flush()
            reply = self._line()
            if "error" not in reply:
                return reply["ok"]
            if not reply.get("gone") or attempt == tries - 1:
                raise (ControlGone if reply.get("gone") else RuntimeError)(
                    "accessible_tree.py: %s (request %r)" % (reply["error"], request))
            time.sleep(0.05)

    def close(self):
        if self._proc.poll() is None:
            self._proc.stdin.close()
            try:
                self._proc.wait(5)
            except subprocess.TimeoutExpired:
                self._proc.kill()
                self._proc.wait()
        for f in (self._proc.stdin, self._proc.stdout):
            f.close()
        self.log.close()


# The X state mask's modifiers a key name may hold (Lock and Num Lock aside).
MODIFIER_BITS = {"shift": 1, "ctrl": 4, "control": 4, "alt": 8, "super": 64}
MODIFIER_MASK = 1 | 4 | 8 | 64


def key_modifiers(name):
    """(mask, free) of an xdotool key name ("shift+Tab", "alt+Down", "N"): the
    modifiers it holds, and the ones that may come with it unnamed (Shift with a
    single character: the tool types "N" or "?" with Shift)."""
    parts = name.split("+")
    mask = 0
    for part in parts[:-1]:
        mask |= MODIFIER_BITS.get(part.lower(), 0)
    return mask, 1 if len(parts[-1]) == 1 and not mask & 1 else 0


class GridReader:
    """Reads one program's grids (the Display made with `accessible`); a context
    manager, or close() it."""

    def __init__(self, program, timeout=20):
        self.program = program
        program.on_the_bus(timeout)
        self._server = _TreeServer(program, timeout)
        self._heard = []

    def _ask(self, request):
        return self._server.ask(request)

    def grids(self):
        """[Grid] showing now, in the order a screen reader meets them."""
        return [Grid(self, i, g) for i, g in enumerate(self._ask({"grids": True}))]

    def grid(self, header, timeout=10):
        """The grid showing now whose header row holds the text `header` (or one of
        a tuple of texts: the languages')."""
        names = (header,) if isinstance(header, str) else tuple(header)

        def found():
            return next((g for g in self.grids() if any(h.strip() in names for h in g.headers)), None)

        try:
            return wait_until(found, timeout, "")
        except AssertionError:
            raise AssertionError("grid with a column %r not found among %r" % (names, self.grids())) from None

    def focus(self):
        """The Focus the program announced last, or None before any."""
        data = self._ask({"focus": True})
        return None if data is None else Focus(data)

    def editor(self, timeout=5):
        """(text, place) of the cell editor that has the keyboard, once one has it."""
        def found():
            f = self.focus()
            return f.editor() if f is not None else None

        try:
            return wait_until(found, timeout, "")
        except AssertionError:
            raise AssertionError("no cell editor has the keyboard; it is with %r" % self.focus()) from None

    def no_editor(self, timeout=5):
        """Waits until no cell editor has the keyboard."""
        def found():
            f = self.focus()
            return f is None or f.editor() is None

        try:
            return wait_until(found, timeout, "")
        except AssertionError:
            raise AssertionError("a cell editor still has the keyboard: %r" % self.focus()) from None

    def heard(self):
        """What was heard since mark() (or the start), in order: ("key", key code,
        key symbol, text, modifiers) for each key the program received, as it
        passes them on to a screen reader, ("release", the same) for each release
        of one, and ("focus", role, name) for each control that took the keyboard
        (role "gone" for one that went away before it was read)."""
        self._heard += [tuple(e) for e in self._ask({"heard": True})]
        return list(self._heard)

    def mark(self):
        """Forgets what was heard so far: heard() starts from here."""
        self._ask({"heard": True})
        self._heard = []

    def focus_heard(self):
        """[(role, name)] of the controls that took the keyboard since mark()."""
        return [e[1:] for e in self.heard() if e[0] == "focus"]

    def arrived(self, names, timeout=5):
        """Waits until the program has received the keys `names` (xdotool names:
        "Down", "shift+Tab", "9"), in this order, since mark(); AssertionError
        naming the first that did not arrive. A key arrives with the modifiers its
        name holds and no others (Shift+Tab is no Tab, Alt+Down no Down; Shift
        may come with a single character, which the tool types with it)."""
        x = self.program.display._connection()
        wanted = []
        for name in names:
            key = name.split("+")[-1]
            held, free = key_modifiers(name)
            try:
                wanted.append((name, _keycode(x, key), None, held, free))
            except KeyError:
                wanted.append((name, None, key, held, free))
        missing = []

        def fits(e, code, text, held, free):
            if e[0] != "key" or (e[1] != code if code is not None else e[3] != text):
                return False
            # A helper of before the modifiers were heard says nothing of them.
            return len(e) < 5 or e[4] & ~free & MODIFIER_MASK == held

        def all_in():
            at, heard = 0, self.heard()
            for name, code, text, held, free in wanted:
                at = next((i + 1 for i, e in enumerate(heard[at:], at) if fits(e, code, text, held, free)), None)
                if at is None:
                    missing[:] = [name]
                    return False
            return True

        try:
            wait_until(all_in, timeout, "", step=0.05)
        except AssertionError:
            raise AssertionError("the key %r did not reach the program (heard: %r)" %
                                 (missing[0], self._heard)) from None

    def held_until_focus(self, names, roles, what, timeout=5):
        """Waits until, since mark(), a control of `roles` took the keyboard with each
        key `names` (xdotool names: "shift") pressed before and not released until
        then (a press that moves the keyboard, made with the keys held);
        AssertionError "`what` did not land as such: ..." naming the first key not
        held then. A key pressed and released before the press is not held."""
        x = self.program.display._connection()
        codes = [(name, _keycode(x, name)) for name in names]
        why = []

        def held():
            heard = self.heard()
            at = next((i for i, e in enumerate(heard) if e[0] == "focus" and e[1] in roles), None)
            if at is None:
                why[:] = ["no control of %r took the keyboard" % (roles,)]
                return False
            for name, code in codes:
                down = False
                for e in heard[:at]:
                    if e[0] in ("key", "release") and e[1] == code:
                        down = e[0] == "key"
                if not down:
                    why[:] = ["%s was not held down when the keyboard moved" % name]
                    return False
            return True

        try:
            wait_until(held, timeout, "", step=0.05)
        except AssertionError:
            raise AssertionError("%s did not land as such: %s (heard: %r)" % (what, why[0], self._heard)) from None

    def keys(self, window, *names, timeout=5):
        """`names` sent as Window.key sends them, each shown to have reached the
        program (arrived()); the program idle after."""
        self.mark()
        window.key(*names)
        self.program.wait_idle()
        self.arrived(names, timeout)

    def close(self):
        self._server.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
