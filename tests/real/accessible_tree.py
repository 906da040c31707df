"""Prints the controls one process shows, as AT-SPI gives them to a screen reader:
a JSON list of [depth, role, name, description, x, y, width, height, states, value]
per control, in tree order (the place on the screen; its states' names: "selected",
"checked", "focused", ...; the text a text field or spin box shows, else null);
null while the process has not joined the bus.

Run by realprog.Program.controls() with Debian's python3 (python3-pyatspi) on the
case's own D-Bus session, whose accessibility bus the program has joined:
    accessible_tree.py PID [ROLE]
(with ROLE, only the controls of that role are listed: the others' texts and places
are not asked for; ROLE "-" lists none, [] once the process is on the bus.)
Only what is showing is walked: a hidden tab's page or a closed menu's items are not
on the screen, so they are no part of what the user sees. A table's cells are walked
only when a table part's role is asked (a survey's table holds thousands), and cut
at their first rows: grids are read through the table interface by the serving form
below.

    accessible_tree.py --read-serve
reads requests {"pid": PID, "role": ROLE (a name or a list of names), "window": NAME
or absent (only the process's windows so named), "frames": true or absent (those
windows' own rows too, whatever the role)}, or {"pid": PID, "at": [X, Y]} (the
controls at that point of the screen, each window's that holds it, from the window
down to the deepest), or {"pid": PID, "again": [numbers]} (the controls of the last
few listings whose rows ended with those numbers, each read again alone: its row,
depth -1, or null when it no longer shows), a line from its standard input and
answers each with a line {"ok": the same listing} (or {"error": ..., "gone":
whether a control went away while it was read: the read is to be made again}), each
read asking the program anew: the reader keeps nothing it read (libatspi's cache
off) but each control's role, which a control keeps. No control is passed over: any
error reading one fails the whole read.

    accessible_tree.py --serve PID
stays on the bus for realprog.GridReader and answers one JSON request a line from
its standard input with one JSON line (an "error" on failure):
    {"grids": true}      the tables showing now, in tree order: [{"id": the table's
                         number, its own for the server's life, "place": [x, y, w,
                         h], "rows": n, "columns": m, "headers": [row 0's texts],
                         "column_names": [each column header's own name],
                         "column_headers": [[x, y, w, h] of each column's header],
                         "row_header": [x, y, w, h] of the first data row's header}]
    {"cells": i, "rows": [r, ...], "columns": [c, ...] or null}
                         the table numbered i: per row asked, per column asked
                         (all without "columns"), [text, x, y, w, h, current]; an
                         error for a table no longer shown or a cell it lacks
    {"texts": i, "rows": [r, ...], "columns": [c, ...] or null}
                         the same cells' texts alone: per row, per column, text
    {"focus": true}      the cell editor that has the keyboard, else the control
                         that took it last, as the program announced it: {"role",
                         "name", "text" (a text field's text), "place", "focused",
                         "showing", "up": [its ancestors, nearest first, each
                         {"role", "name", "place", "showing"}]}; null before any;
                         role "gone" when that control went away before it was
                         read; an error when it could not be read otherwise
    {"popup": true}      the items of the popup menu shown last that still shows,
                         heard as it came up (no window's child): [[name, [x, y,
                         w, h], [states]]], null when none shows
    {"heard": true}      what was heard since the last such request, in order:
                         ["key", key code, key symbol, text, modifiers (the
                         X state mask)] for each key the program received (as it
                         passes them on to a screen reader), ["release", the
                         same] for each key's release it received, ["focus",
                         role, name] for each control that
                         took the keyboard ("gone" or "unread" for one that could
                         not be read)
Its reads are never cached: a cell's text is the text shown now. Focus changes are
heard from the program's events (a cell editor is no child of its table, so that a
screen reader follows the keyboard, not the tree, to reach it)."""
import json
import os
import sys

import pyatspi

MAX_CHILDREN = 400

# A program busy on a loaded machine answers late: a read waits for it as a screen
# reader's user would, rather than taking it for hung after libatspi's 0.8 s.
pyatspi.setTimeout(10000, -1)


# A table's children are its cells and headers: asked for another role, the walk
# passes them by (a survey's table holds thousands).
TABLE_PARTS = ("table cell", "table column header", "table row header")


class Gone(Exception):
    """A control went away while it was read (a menu closing, an editor ending): the
    whole read is made again, never passed over."""


def gone(error):
    """Whether a read failed because the control it read no longer exists."""
    return isinstance(error, Gone) or "No such object path" in str(error) or "defunct" in str(error)


def reading(what, read):
    """read(); a control gone meanwhile raises Gone, any other error goes on."""
    try:
        return read()
    except Exception as e:
        if gone(e):
            raise Gone("%s went away while read: %s" % (what, e)) from None
        raise


# The role of each control read, by its object: a control's role is its kind, which
# it keeps (the toolkit never gives an object path to another control), so it is
# asked once: a walk asks each control's children and states anew.
ROLES = {}


def role_of(node):
    key = getattr(node, "path", None)
    found = ROLES.get(key) if key is not None else None
    if found is None:
        found = reading("a control's role", node.getRoleName)
        if key is not None:
            ROLES[key] = found
    return found


def roles_asked(role):
    """The roles a request asks for: a name, a list of names, or "" (all): a set,
    empty for all."""
    if not role:
        return frozenset()
    return frozenset([role] if isinstance(role, str) else role)


def walk(node, depth, role, out, window=None, frames=False, handle=None):
    """The controls shown below `node` (of `role`: a name or a list of names, or
    all), into `out`; with `window`, only below the application's windows named so
    (at depth 0), and with `frames` those windows' own rows too, whatever `role`.
    With `handle`, each row ends with handle(control), a number for reading it
    again."""
    roles = roles_asked(role)
    for i in range(min(reading("a control's children", lambda: node.childCount), MAX_CHILDREN)):
        child = reading("a control", lambda: node.getChildAtIndex(i))
        if child is None:
            raise Gone("child %d of %d went away while read" % (i, node.childCount))
        state = reading("a control's states", child.getState)
        if state.contains(pyatspi.STATE_DEFUNCT):
            raise Gone("a control went away while read")
        if not state.contains(pyatspi.STATE_SHOWING):
            continue
        if window is not None and depth == 0 and reading("a window's name", lambda: child.name or "") != window:
            continue
        name = role_of(child)
        if roles and name not in roles and not (frames and window is not None and depth == 0):
            if name != "table" or roles & set(TABLE_PARTS):
                walk(child, depth + 1, roles, out, handle=handle)
            continue
        out.append(row(child, depth, name, state, handle))
        walk(child, depth + 1, roles, out, handle=handle)


def row(node, depth, role, state, handle=None):
    """A listing's row of `node`."""
    out = reading("a control", lambda: [depth, role, node.name or "", node.description or ""] + place(node) +
                  [sorted(pyatspi.stateToString(s) for s in state.getStates()), value(node, role)])
    if handle is not None:
        out.append(handle(node))
    return out


def value(node, role):
    """The text a text field or a spin box shows, else None."""
    if role not in ("text", "spin button", "password text"):
        return None
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    try:
        return "%g" % node.queryValue().currentValue
    except NotImplementedError:
        return None


def place(node):
    try:
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]
    except NotImplementedError:
        return [0, 0, 0, 0]


def application(pid):
    from gi.repository import Atspi
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                # Every read asks the program: a cached text would be the one shown
                # before the last edit.
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        except Exception:
            continue
    return None


def tables(node, out):
    for i in range(reading("a control's children", lambda: node.childCount)):
        child = reading("a control", lambda: node.getChildAtIndex(i))
        if child is None:
            raise Gone("child %d went away while read" % i)
        if not reading("a control's states", lambda: child.getState().contains(pyatspi.STATE_SHOWING)):
            continue
        if reading("a control's role", child.getRoleName) == "table":
            out.append(child)
            continue
        tables(child, out)


def described(node, up=4):
    try:
        text = node.queryText().getText(0, -1)
    except NotImplementedError:
        text = None
    state = node.getState()
    out = {"role": node.getRoleName(), "name": node.name or "", "text": text, "place": place(node),
           "focused": state.contains(pyatspi.STATE_FOCUSED), "showing": state.contains(pyatspi.STATE_SHOWING),
           "up": []}
    parent = node.parent
    while parent is not None and len(out["up"]) < up:
        out["up"].append({"role": parent.getRoleName(), "name": parent.name or "", "place": place(parent),
                          "showing": parent.getState().contains(pyatspi.STATE_SHOWING)})
        parent = parent.parent
    return out


# The controls a cell editor is made of: a text field, a drop-down list and its
# items.
EDITOR_ROLES = ("text", "combo box", "list item")


def holds_keyboard(d):
    """A described control that has the keyboard now: focused and shown (a list's
    item while its drop-down list is shown)."""
    if not d["focused"]:
        return False
    if d["role"] == "list item":
        return any(u["role"] == "combo box" and u["showing"] for u in d["up"][:2])
    return d["showing"]


class Unread:
    """A focus event whose control could not be read: `gone` when it went away
    before it was read (it holds the keyboard no longer), else the read failed
    and `node` is read again when asked."""

    def __init__(self, error, node=None):
        self.error, self.gone, self.node = str(error), gone(error), node


# What the focus request answers when the control that took the keyboard last went
# away: no control of the program that is still there had it since.
GONE = {"role": "gone", "name": "", "text": None, "place": [0, 0, 0, 0], "focused": False, "showing": False,
        "up": []}


class Server:
    def __init__(self, pid):
        # Every table found, in the order first found: a table's number is its
        # place here, its own for the server's life whatever tables come or go.
        self.pid, self.known, self.focused, self.editor = pid, [], None, None
        # What was heard since the last "heard" request: the keys the program
        # passed on to the screen reader, the controls that took the keyboard.
        self.log = []
        # The popup menus heard coming up (a popup menu is no child of the
        # application's windows: a screen reader meets it by its event).
        self.popups, self.popup_error = [], None

    def number(self, table):
        for i, t in enumerate(self.known):
            if t == table:  # the same object of the program
                return i
        self.known.append(table)
        return len(self.known) - 1

    def table(self, number):
        """The table numbered so, while it is shown; a hidden one is no longer
        read (what its cells hold is no longer on the screen)."""
        t = self.known[number]
        try:
            shown = t.getState().contains(pyatspi.STATE_SHOWING)
        except Exception as e:
            if not gone(e):
                raise
            shown = False  # gone with its window
        if not shown:
            raise LookupError("grid %d is no longer shown" % number)
        return t.queryTable()

    @staticmethod
    def cell(table, r, c):
        cell = table.getAccessibleAt(r, c)
        if cell is None:
            raise LookupError("no cell (%d, %d) in a grid of %d rows and %d columns" % (r, c, table.nRows,
                                                                                     table.nColumns))
        return cell

    def heard(self, event):
        """A control took the keyboard. One that cannot be read is remembered as
        such: the last control heard is never one that lost the keyboard since."""
        if not event.detail1 or event.source is None:
            return
        try:
            if event.source.get_process_id() != self.pid:
                return
            role = event.source.getRoleName()
            self.log.append(["focus", role, event.source.name or ""])
        except Exception as e:
            self.focused = Unread(e, event.source)
            self.log.append(["focus", "gone" if self.focused.gone else "unread", self.focused.error])
            return
        self.focused = event.source
        if role in EDITOR_ROLES:
            self.editor = event.source

    def shown(self, event):
        """A control came into sight or left it: a popup menu's showing is kept."""
        if not event.detail1 or event.source is None:
            return
        try:
            if event.source.get_process_id() != self.pid or event.source.getRoleName() != "popup menu":
                return
        except Exception as e:
            if not gone(e):  # a menu gone already is no menu shown
                self.popup_error = str(e)
            return
        self.popups.append(event.source)

    def popup(self):
        """The items of the popup menu shown last that shows still: [[name, place,
        states]], or None."""
        if self.popup_error is not None:
            error, self.popup_error = self.popup_error, None
            raise RuntimeError("a popup menu heard coming up could not be read: %s" % error)
        for menu in reversed(self.popups):
            try:
                if not menu.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                return [[c.name or "", place(c), sorted(pyatspi.stateToString(x) for x in c.getState().getStates())]
                        for c in (menu.getChildAtIndex(i) for i in range(menu.childCount))]
            except Exception as e:
                if not gone(e):
                    raise
        return None

    def key(self, event):
        """A key the program received, or its release, as it passes them on to the
        screen reader."""
        kind = "release" if event.type == pyatspi.KEY_RELEASED_EVENT else "key"
        self.log.append([kind, event.hw_code, event.id, event.event_string, event.modifiers])
        return False

    def focus(self):
        # The events may come in another order than the focus moved (a click on
        # the grid that its editor's refusal undoes): an editor that has the
        # keyboard now is the answer, else the control heard last.
        for node in (self.editor, self.focused):
            if node is None or isinstance(node, Unread):
                continue
            try:
                d = described(node)
            except Exception as e:
                if not gone(e):
                    raise
                continue  # gone: it holds the keyboard no longer
            if node is self.focused or holds_keyboard(d):
                return d
        if isinstance(self.focused, Unread) and not self.focused.gone:
            # Read when it came, the program did not answer: it may now.
            try:
                return described(self.focused.node)
            except Exception as e:
                if gone(e):
                    return GONE
            raise RuntimeError("the control that took the keyboard last could not be read: %s" % self.focused.error)
        return None if self.focused is None else GONE

    def read_cells(self, request, key, read):
        """`read` of each cell of the request's rows and columns (all by default)
        of the grid the request names under `key`."""
        table = self.table(request[key])
        columns = request.get("columns")
        if columns is None:
            columns = range(table.nColumns)
        return [[read(self.cell(table, r, c)) for c in columns] for r in request["rows"]]

    def answer(self, request):
        if "grids" in request:
            app = application(self.pid)
            found = []
            if app is not None:
                tables(app, found)
            out = []
            for t in found:
                table = t.queryTable()
                rows, columns = table.nRows, table.nColumns
                heads = [table.getColumnHeader(c) for c in range(columns)]
                out.append({"id": self.number(t), "place": place(t), "rows": rows, "columns": columns,
                            "headers": [(table.getAccessibleAt(0, c).name or "") if rows else ""
                                        for c in range(columns)],
                            "column_names": [(h.name or "") if h is not None else "" for h in heads],
                            "column_headers": [place(h) if h is not None else [0, 0, 0, 0] for h in heads],
                            "row_header": place(table.getRowHeader(1)) if rows > 1 and table.getRowHeader(1)
                            else [0, 0, 0, 0]})
            return out
        if "cells" in request:
            # The current cell is the focused one, whether or not the grid has the
            # keyboard.
            return self.read_cells(request, "cells", lambda cell: [cell.name or ""] + place(cell) + [
                cell.getState().contains(pyatspi.STATE_FOCUSED)])
        if "texts" in request:
            # Texts alone: a whole grid compared with what the program wrote reads
            # no places or states.
            return self.read_cells(request, "texts", lambda cell: cell.name or "")
        if "focus" in request:
            return self.focus()
        if "popup" in request:
            return self.popup()
        if "heard" in request:
            heard, self.log = self.log, []
            return heard
        raise ValueError("unknown request %r" % request)


def serve(pid):
    from gi.repository import GLib
    server = Server(pid)
    pyatspi.Registry.registerEventListener(server.heard, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(server.shown, "object:state-changed:showing")
    pyatspi.Registry.registerKeystrokeListener(server.key, mask=pyatspi.allModifiers(),
                                               kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                               synchronous=False,
                                               preemptive=False)

    def request(source, condition):
        line = sys.stdin.readline()
        if not line:
            pyatspi.Registry.stop()
            return False
        try:
            reply = {"ok": server.answer(json.loads(line))}
        except Exception as e:
            reply = {"error": "%s: %s" % (type(e).__name__, e), "gone": gone(e)}
        sys.stdout.write(json.dumps(reply, ensure_ascii=False) + "\n")
        sys.stdout.flush()
        return True

    application(pid)
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, request)
    sys.stdout.write("{}\n")
    sys.stdout.flush()
    pyatspi.Registry.start()


def listing(pid, role, window=None, frames=False, handle=None):
    """The controls `pid` shows (of `role`, or all; with `window`, those of its
    windows named so, and with `frames` those windows' own rows), or None before it
    is on the bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    out = None  # the process has not joined the bus (yet)
    for app in desktop:
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        out = []
        if role != "-":  # "-": only whether the process is on the bus
            walk(app, 0, role, out, window, frames, handle)
    return out


class Handles:
    """Numbers for the controls of the last few listings, each to read its control
    again alone ({"again": [numbers]}) instead of the whole listing."""
    KEPT = 8

    def __init__(self):
        self.nodes, self.listings, self.next = {}, [], 0

    def start(self):
        """A new listing: the oldest listing's numbers are forgotten."""
        self.listings.append([])
        while len(self.listings) > self.KEPT:
            for h in self.listings.pop(0):
                self.nodes.pop(h, None)

    def __call__(self, node):
        self.next += 1
        self.nodes[self.next] = node
        self.listings[-1].append(self.next)
        return self.next

    def again(self, numbers):
        """Each control's row read now (depth -1: not walked to), or None for one no
        longer shown or forgotten; a control gone is Gone."""
        out = []
        for h in numbers:
            node = self.nodes.get(h)
            if node is None:
                out.append(None)
                continue
            state = reading("a control's states", node.getState)
            if state.contains(pyatspi.STATE_DEFUNCT):
                raise Gone("a control went away")
            if not state.contains(pyatspi.STATE_SHOWING):
                out.append(None)
                continue
            out.append(row(node, -1, role_of(node), state, lambda _: h))
        return out


def at_point(pid, x, y):
    """The controls `pid` shows at the screen point (x, y): in each of its windows
    that holds the point, the window and each child at the point below it, deepest
    last (the listing's rows); None before it is on the bus. A few calls where a
    whole listing makes hundreds."""
    app = application(pid)
    if app is None:
        return None
    out = []
    for i in range(reading("a control's children", lambda: app.childCount)):
        node = reading("a control", lambda: app.getChildAtIndex(i))
        if node is None:
            raise Gone("window %d went away while read" % i)
        depth = 0
        while node is not None:
            state = reading("a control's states", node.getState)
            if state.contains(pyatspi.STATE_DEFUNCT):
                raise Gone("a control went away while read")
            if not state.contains(pyatspi.STATE_SHOWING):
                break
            at = place(node)
            if not (at[0] <= x < at[0] + at[2] and at[1] <= y < at[1] + at[3]):
                break
            role = reading("a control's role", node.getRoleName)
            out.append(reading("a control", lambda: [depth, role, node.name or "", node.description or ""] + at +
                               [sorted(pyatspi.stateToString(s) for s in state.getStates()), value(node, role)]))
            try:
                child = reading("a control", lambda: node.queryComponent().getAccessibleAtPoint(
                    x, y, pyatspi.DESKTOP_COORDS))
            except NotImplementedError:
                break
            if child is None or child == node:
                break
            node, depth = child, depth + 1
    return out


def read_serve():
    """One JSON request a line, {"pid": n, "role": r}, each answered with one JSON
    line ({"ok": the listing} or {"error": ...}) by this reader, which stays on the
    bus with libatspi's cache off for every object: each read asks the program as a
    new reader would, and the interpreter, pyatspi and the bus connection are set up
    once."""
    import ctypes
    from gi.repository import Atspi  # noqa: F401 (loads libatspi)
    ctypes.c_int.in_dll(ctypes.CDLL("libatspi.so.0"), "atspi_no_cache").value = 1
    handles = Handles()
    for line in sys.stdin:
        request = json.loads(line)
        try:
            if "at" in request:
                reply = {"ok": at_point(request["pid"], *request["at"])}
            elif "again" in request:
                reply = {"ok": handles.again(request["again"])}
            else:
                handles.start()
                reply = {"ok": listing(request["pid"], request.get("role") or "", request.get("window"),
                                       request.get("frames", False), handles)}
        except Exception as e:
            reply = {"error": "%s: %s" % (type(e).__name__, e), "gone": gone(e)}
        sys.stdout.buffer.write((json.dumps(reply, ensure_ascii=False) + "\n").encode())
        sys.stdout.flush()


def main():
    if sys.argv[1] == "--serve":
        serve(int(sys.argv[2]))
        return
    if sys.argv[1] == "--read-serve":
        read_serve()
        return
    pid, role = int(sys.argv[1]), sys.argv[2] if len(sys.argv) > 2 else ""
    json.dump(listing(pid, role), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
