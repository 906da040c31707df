"""Prints the controls one process shows, as AT-SPI gives them to a screen reader:
a JSON list of [depth, role, name, description, x, y, width, height, states] per
control, in tree order (the place on the screen; its states' names: "selected",
"checked", "focused", ...); null while the process has not joined the bus.

Run by realprog.Program.controls() with Debian's python3 (python3-pyatspi) on the
case's own D-Bus session, whose accessibility bus the program has joined:
    accessible_tree.py PID [ROLE]
(with ROLE, only the controls of that role are listed: the others' texts and places
are not asked for.)
Only what is showing is walked: a hidden tab's page or a closed menu's items are not
on the screen, so they are no part of what the user sees. Large item views (a grid's
cells) are cut at their first rows: no case reads a survey's table this way."""
import json
import sys

import pyatspi

MAX_CHILDREN = 400


def walk(node, depth, role, out):
    for i in range(min(node.childCount, MAX_CHILDREN)):
        try:
            child = node.getChildAtIndex(i)
            if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                continue
            name = child.getRoleName()
            if role and name != role:
                walk(child, depth + 1, role, out)
                continue
            try:
                e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                place = [e.x, e.y, e.width, e.height]
            except NotImplementedError:
                place = [0, 0, 0, 0]
            states = sorted(pyatspi.stateToString(s) for s in child.getState().getStates())
            out.append([depth, name, child.name or "", child.description or ""] + place + [states])
        except Exception:  # gone meanwhile (a menu closing)
            continue
        walk(child, depth + 1, role, out)


def main():
    pid, role = int(sys.argv[1]), sys.argv[2] if len(sys.argv) > 2 else ""
    desktop = pyatspi.Registry.getDesktop(0)
    out = None  # the process has not joined the bus (yet)
    for app in desktop:
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        out = []
        walk(app, 0, role, out)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
