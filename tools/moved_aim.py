#!/usr/bin/env python3
"""Runs one real-program case with one of its aims moved: a click, a key or a typed
text dropped, or a click sent elsewhere. A case that cannot pass when it misses
fails then, and its first failure should speak of the miss.

    tools/moved_aim.py tests/real/test_x.py ClassName --list
        runs the case as it is and lists each aim it sends: its place in the case's
        file (the line of the case's own code that sent it, through whichever
        helper), how many times it was sent there, and what it was
    tools/moved_aim.py tests/real/test_x.py ClassName --drop FILE:LINE[#N] ...
        the aims sent from that line (only its N-th, counted from 1, with #N) are
        not sent
    tools/moved_aim.py tests/real/test_x.py ClassName --move FILE:LINE[#N] [--by DX,DY]
        the clicks sent from that line go DX, DY pixels away (0,200 by default)
    tools/moved_aim.py tests/real/test_x.py ClassName --unheld FILE:LINE[#N]
        the clicks sent from that line go without the keys they hold (a
        Shift+click goes as a bare click)
    tools/moved_aim.py tests/real/test_x.py ClassName --button FILE:LINE[#N]
        the clicks sent from that line go with the other button: a left click for
        a right one, a right click for a left one
    tools/moved_aim.py tests/real/test_x.py ClassName --held-alone FILE:LINE[#N]
        the keys that the clicks sent from that line hold are pressed and released
        alone just before, and the click goes bare (Shift, then a bare right click)
    tools/moved_aim.py tests/real/test_x.py ClassName --answer FILE:LINE[#N] [--with TEXT]
        the message box answered from that line (Program.answer, or
        Program.click_control on a button named as the question's Yes or No) is
        answered by the button TEXT (a name; "Да,Yes": either), by default Yes for
        No and No for Yes
    tools/moved_aim.py tests/real/test_x.py ClassName --skip FILE:LINE[#N]
        the statement at that line of the case's file is not run (its N-th run
        only, with #N), as when the line is taken out: a send together with any
        check the same helper makes after it

An aim is a Window's click, double click, right click, key, typed text or wheel,
a Program's answer to a message box,
or a run of the sending tool (Display.xdotool: keys, clicks, pointer moves) that
the case or a harness helper sends; the helpers' own sends within one of them are
that one aim. TARV_BUILD names the build, as for the cases; the case's output
follows on the standard error."""
import argparse
import collections
import importlib.util
import os
import sys
import traceback
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REAL = os.path.join(os.path.dirname(HERE), "tests", "real")


def site(stack, case_file):
    """FILE:L1>L2>... the lines of the case's own file (its code, not the harness's)
    that the aim was sent through, outermost first."""
    lines = [str(f.lineno) for f in stack if os.path.abspath(f.filename) == case_file]
    return "%s:%s" % (os.path.basename(case_file), ">".join(lines) or "?")


def matches(place, text):
    """Whether the aim sent through `place` is the one FILE:LINE names."""
    name, _, line = text.partition(":")
    at_name, _, lines = place.partition(":")
    return name == at_name and line in lines.split(">")


def skipping(case_file, specs):
    """Has the statements at `specs` ((FILE:LINE, N or None)) of the case's file
    jumped over when they run; -> the list of those jumped over."""
    import ast
    import threading
    tree = ast.parse(open(case_file).read())
    after = {}  # a statement's first line -> the first line of the statement after it

    def follow(body, next_line):
        # The last statement of an if's branch goes on after the if.
        for i, node in enumerate(body):
            then = body[i + 1].lineno if i + 1 < len(body) else next_line
            if then is not None:
                after[node.lineno] = then
            for field in ("body", "orelse", "finalbody"):
                inner = getattr(node, field, None)
                if isinstance(inner, list) and inner and isinstance(inner[0], ast.stmt):
                    follow(inner, then if isinstance(node, ast.If) else None)

    follow(tree.body, None)
    wanted = {}
    for text, nth in specs:
        name, _, line = text.partition(":")
        if name != os.path.basename(case_file) or int(line) not in after:
            raise SystemExit("moved_aim: %s is no statement followed by another in its block" % text)
        wanted[int(line)] = nth
    runs, hits = collections.Counter(), []

    def local(frame, event, arg):
        if event == "line" and frame.f_lineno in wanted:
            line = frame.f_lineno
            runs[line] += 1
            if wanted[line] in (None, runs[line]):
                hits.append(line)
                print("moved_aim: skipped %s:%d (run %d)" % (os.path.basename(case_file), line, runs[line]),
                      file=sys.stderr)
                frame.f_lineno = after[line]
        return local

    def trace(frame, event, arg):
        if os.path.abspath(frame.f_code.co_filename) == case_file:
            return local
        return None

    if wanted:
        sys.settrace(trace)
        threading.settrace(trace)
    return hits


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("case_file")
    ap.add_argument("case_class")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--drop", action="append", default=[])
    ap.add_argument("--move", action="append", default=[])
    ap.add_argument("--unheld", action="append", default=[])
    ap.add_argument("--skip", action="append", default=[])
    ap.add_argument("--button", action="append", default=[])
    ap.add_argument("--held-alone", action="append", default=[])
    ap.add_argument("--answer", action="append", default=[])
    ap.add_argument("--with", dest="with_", default=None)
    ap.add_argument("--by", default="0,200")
    args = ap.parse_args()
    case_file = os.path.abspath(args.case_file)
    sys.path.insert(0, os.path.dirname(case_file))
    import realprog

    def spec(text):
        place, _, nth = text.partition("#")
        return place, int(nth) if nth else None

    drops, moves = [spec(t) for t in args.drop], [spec(t) for t in args.move]
    unheld = [spec(t) for t in args.unheld]
    buttons, alone = [spec(t) for t in args.button], [spec(t) for t in args.held_alone]
    answers = [spec(t) for t in args.answer]
    changed = drops + moves + unheld + buttons + alone + answers
    dx, dy = (int(v) for v in args.by.split(","))
    seen = collections.Counter()  # aims sent per FILE:LINE asked for
    sent = []
    depth = [0]
    hit = []

    def chosen(specs, place):
        for text, nth in specs:
            if matches(place, text) and (nth is None or nth == seen[text]):
                hit.append(text)
                return True
        return False

    def wrap(owner, name, clicks=False, xy=None):
        original = getattr(owner, name)

        def aim(self, *a, **k):
            if depth[0]:
                return original(self, *a, **k)
            place = site(traceback.extract_stack()[:-1], case_file)
            # Each aim counts once per FILE:LINE, however many of its sends are asked;
            # answers count as answers (click_control's on a box's button too).
            for text in {t for t, _ in (changed if name == "answer" else
                                        drops + moves + unheld + buttons + alone)}:
                if matches(place, text):
                    seen[text] += 1
            what = "%s.%s%r" % (owner.__name__, name, a[:6])
            sent.append((place, what))
            if chosen(drops, place):
                print("moved_aim: dropped %s: %s" % (place, what), file=sys.stderr)
                return None
            if clicks and chosen(moves, place):
                a = (a[0] + dx, a[1] + dy) + tuple(a[2:])
                print("moved_aim: moved %s by %d,%d: %s" % (place, dx, dy, what), file=sys.stderr)
            if clicks and k.get("hold") and chosen(unheld, place):
                print("moved_aim: sent %s without the keys held %r: %s" % (place, k["hold"], what), file=sys.stderr)
                k = dict(k, hold=())
            send = original
            if clicks and chosen(buttons, place):
                # The other button, the same place, the same keys held.
                if name == "right_click":
                    send = lambda window, *a, **k: realprog.Window.click(window, *a, **dict(k, button=1))
                    other = "a left click"
                else:
                    button = k.pop("button", a[2] if len(a) > 2 else 1)
                    a = a[:2] + a[3:]
                    k = dict(k, button={1: 3, 3: 1}.get(button, button))
                    other = "button %d" % k["button"]
                print("moved_aim: sent %s as %s: %s" % (place, other, what), file=sys.stderr)
            before = ()
            if clicks and k.get("hold") and chosen(alone, place):
                print("moved_aim: pressed and released %r alone before the bare click from %s: %s" % (
                    k["hold"], place, what), file=sys.stderr)
                before = [a for key in k["hold"] for a in ("keydown", key, "keyup", key)]
                k = dict(k, hold=())
            if name == "answer" and chosen(answers, place):
                given = (a[0],) if isinstance(a[0], str) else tuple(a[0])
                other = tuple(args.with_.split(",")) if args.with_ else \
                    realprog.QUESTION_YES if set(given) & set(realprog.QUESTION_NO) else realprog.QUESTION_NO
                print("moved_aim: answered from %s by %r, not %r" % (place, other, given), file=sys.stderr)
                a = (other,) + tuple(a[1:])
            depth[0] += 1
            try:
                if before:
                    self.display.xdotool(*before)  # part of this aim
                return send(self, *a, **k)
            finally:
                depth[0] -= 1

        setattr(owner, name, aim)

    def answer_by_click(owner):
        """A box's question answered by click_control (a push button named as the
        question's Yes or No): --answer changes the button named; the click it
        sends stays an aim of its own."""
        original = owner.click_control
        question = set(realprog.QUESTION_YES) | set(realprog.QUESTION_NO)

        def click_control(self, window, names=None, role="menu item", *a, **k):
            given = (names,) if isinstance(names, str) else tuple(names or ())
            if depth[0] or role != "push button" or not given or not set(given) <= question:
                return original(self, window, names, role, *a, **k)
            place = site(traceback.extract_stack()[:-1], case_file)
            for text in {t for t, _ in answers}:
                if matches(place, text):
                    seen[text] += 1
            if chosen(answers, place):
                other = tuple(args.with_.split(",")) if args.with_ else \
                    realprog.QUESTION_YES if set(given) & set(realprog.QUESTION_NO) else realprog.QUESTION_NO
                print("moved_aim: answered from %s by %r, not %r" % (place, other, given), file=sys.stderr)
                names = other
            return original(self, window, names, role, *a, **k)

        owner.click_control = click_control

    skip_hits = skipping(case_file, [spec(t) for t in args.skip])
    for name in ("click", "double_click", "right_click", "wheel"):
        wrap(realprog.Window, name, clicks=True)
    for name in ("key", "type"):
        wrap(realprog.Window, name)
    wrap(realprog.Display, "xdotool")
    wrap(realprog.Display, "send_input")
    wrap(realprog.Program, "answer")
    answer_by_click(realprog.Program)

    spec_ = importlib.util.spec_from_file_location("case_under_test", case_file)
    module = importlib.util.module_from_spec(spec_)
    spec_.loader.exec_module(module)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(getattr(module, args.case_class))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if args.list:
        counts = collections.Counter(p for p, _ in sent)
        firsts = collections.OrderedDict()
        for place, what in sent:
            firsts.setdefault(place, what)
        for place, what in firsts.items():
            print("%-40s x%-3d %s" % (place, counts[place], what))
    sys.settrace(None)
    if changed and not hit or args.skip and not skip_hits:
        print("moved_aim: no aim was sent from %r" % [t for t, _ in changed], file=sys.stderr)
        return 2
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
