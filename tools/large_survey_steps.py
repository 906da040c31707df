#!/usr/bin/env python3
"""The large-survey steps a user waits for, timed on the real program: each figure
is a fresh process of each executable, pinned to two cores as under taskset, on an
Xvfb screen of 1600 x 1000 with openbox, driven by X events only (clicks at the
controls' places, keys); a step lasts from its X event to the end of the main
thread's last busy stretch (tests/real/realprog.py's measure(), sampled every 2 ms),
and the main thread's CPU time in it beside each figure ("cpu").
Prints a markdown table: each step's median (min-max) of --runs per executable,
against its goal.

    taskset -c 2-7 tools/large_survey_steps.py --exe before=/work/wt/before/build/src/app/tarvprotocol \\
        --exe main=build/src/app/tarvprotocol [--cores 6,7] [--runs 3] [--load 2] [--steps graph,open]

--exe NAME=PATH (or PATH) names an executable; the executables run in turns, step
by step, so that a drift of the machine's load hits them alike. --steps takes a
subset of: graph (first graph view), delete_graph and delete_scheme (a
Ctrl-rectangle's rows deleted in either view), open and open_larger (the open
dialog), merges (twenty, the memory), c_effect, symmetric, repeats (the Опции
menu's commands), large (1,600,000 rows: start, pointer, first views, deletion,
memory). --load N runs N
busy loops on cores other than --cores and 0-1 while the figures are taken; the
load average is printed with the table. --scratch keeps the surveys between runs
(made once, with this tree's build: large-survey-files and survey-convert):
  user1.qkp     100,000 rows: 400 electrodes at 2 m, dipole-dipole a = 1..8,
                n = 1..25 by roll-along, 50,000 normal rows then their reciprocals
                (the survey of bench/user_path_bench.cpp)
  field100000.qkp, field126710.qkp   the field survey of bench/opens_bench.cpp
  user16.qkp    1,600,000 rows: the 100,000-row survey measured 16 times
The main window keeps its designed 1024 x 700 in the middle of the screen; the
places below are relative to its client area, Russian texts (a fresh program).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "real"))
import realprog  # noqa: E402

SCREEN = (1600, 1000)
# The main window (window-relative): the Опции menu and the x of its items, the
# items' rows; the toolbar's open button and view buttons; the Протокол tab.
OPTIONS_MENU, ITEM_X = (197, 8), 250
SYMMETRIC_ITEM, REPEATS_ITEM, C_EFFECT_ITEM, MERGE_ITEM = 30, 74, 206, 228
SCHEME_BUTTON, SECTION_BUTTON, GRAPHS_BUTTON = (266, 37), (299, 37), (333, 37)
PROTOCOL_TAB = (185, 71)
MERGE_DIALOG = r"^Суммирование разносов$"
# The view on the protocol page: a rectangle over the right part of its plot (the
# survey's far end, about a fifth of the rows), dragged with Ctrl held.
SELECT_FROM, SELECT_TO = (831, 151), (941, 295)
# A path over the window for the pointer (the cable page's grid and chart).
POINTER_PATH = [(100 + 40 * i, 300 + (i % 7) * 40) for i in range(22)]

LONG = 180  # s: the slowest step of the slowest program, with room


def mb(kb):
    return kb / 1024.0


class Run:
    """One figure's program: a fresh process of `exe` on `cores`."""

    def __init__(self, display, exe, cores, args=()):
        self.display = display
        self.p = realprog.Program(display, exe=exe, cpus=cores, language="ru", args=list(args))
        self.cpu_ms = 0.0  # the main thread's CPU time in the last compound step

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.p.__exit__(None, None, None)  # killed, its folder removed

    def main(self, caption=None):
        p = self.p
        w = p.window(re.escape(caption), LONG) if caption else p.main_window(LONG)
        p.wait_idle(timeout=LONG)
        w.refresh()
        return w

    def others(self, w):
        return [x for x in self.p.windows() if x.id != w.id]

    def idle(self, quiet=0.25):
        self.p.wait_idle(quiet, timeout=LONG)

    def measure(self, action, settle=0.5):
        return realprog.measure(self.p.pid, action, settle=settle, timeout=LONG)

    def click_then_measure(self, w, x, y):
        w.move(x, y)
        self.idle()
        return self.measure(lambda: w.click(x, y))

    def options_item(self, w, row):
        """Опции, then the step: the click on the item `row`."""
        w.click(*OPTIONS_MENU)
        self.idle()
        return self.click_then_measure(w, ITEM_X, row)

    def ctrl_rectangle(self, w):
        """The rectangle dragged with Ctrl held; the step is the button's release."""
        d = self.display
        (x0, y0), (x1, y1) = SELECT_FROM, SELECT_TO
        d.xdotool("mousemove", w.x + x0, w.y + y0, "keydown", "ctrl", "mousedown", 1,
                  "mousemove", w.x + (x0 + x1) // 2, w.y + (y0 + y1) // 2, "sleep", 0.05,
                  "mousemove", w.x + x1, w.y + y1, "sleep", 0.05)
        self.idle()
        try:
            return self.measure(lambda: d.mouseup(1))
        finally:
            d.xdotool("keyup", "ctrl")
            self.idle()

    def message_text(self, w):
        """The text of the message box over `w` (Ctrl+C on it), or ""."""
        boxes = realprog.wait_until(lambda: self.others(w), 20, "a message box")
        box = boxes[0]
        box.click(box.width // 2, 20)
        self.idle()
        box.key("ctrl+c")
        self.idle()
        try:
            return realprog.clipboard_text(self.display)
        except Exception:  # noqa: BLE001 - the figure stands without the text
            return ""

    def answer_boxes(self, w):
        """Enter on each message box a step left over `w`: the user's further wait
        (its CPU time added to .cpu_ms)."""
        waited = 0.0
        for _ in range(3):
            extra = self.others(w)
            if not extra:
                return waited
            extra[0].wait_active(30)
            step = self.measure(lambda: extra[0].key("Return"))
            waited += step.wait_ms
            self.cpu_ms += step.cpu_ms
        raise AssertionError("windows left open: %r" % self.others(w))

    def close_others(self, w):
        """Escape to every window over `w` (a prompt, a message box), until none."""
        for _ in range(5):
            extra = self.others(w)
            if not extra:
                return
            extra[0].key("Escape")
            self.idle()
        raise AssertionError("windows left open: %r" % self.others(w))

    def delete_selected(self, w):
        """Ctrl+D (delete the selected measurements) and the "Удалено N" box's OK:
        the user's wait is both steps (a program may do its work before the box or
        after it); the number deleted; the longest busy stretch in the 4 s after."""
        w.move(600, 400)
        self.idle()
        deletion = self.measure(lambda: w.key("ctrl+d"))
        text = self.message_text(w)
        if text and "Удалено" not in text:
            raise AssertionError("another box than the deletion's: %r" % text)
        m = re.search(r"(\d+)", text)
        deleted = int(m.group(1)) if m else -1
        box = self.others(w)[0]
        step, later, cpu = watch(self.p.pid, lambda: box.key("Return"), 4.0)
        self.cpu_ms = deletion.cpu_ms + cpu
        return deletion.wait_ms + step, deleted, max([0.0] + [b - a for a, b in later])


def watch(pid, action, seconds, gap=0.15, period=0.002):
    """action(), then the main thread watched for `seconds`: the step's wait (ms,
    its busy stretches joined by `gap`), the busy stretches after it [(start, end)
    ms] and the thread's CPU time in the step (ms)."""
    task = "/proc/%d/task/%d" % (pid, pid)
    _, last = realprog._sample(task)
    first = last
    stretches, start = [], None
    t0 = time.monotonic()
    action()
    end = time.monotonic() + seconds
    while True:
        now = time.monotonic()
        busy, ran = realprog._sample(task)
        busy = busy or ran != last
        last = ran
        if busy and start is None:
            start = now
        if (not busy or now >= end) and start is not None:
            stretches.append(((start - t0) * 1000, (now - t0) * 1000, ran))
            start = None
        if now >= end:
            break
        time.sleep(period)
    step, ran = 0.0, first
    for i, (a, b, r) in enumerate(stretches):
        if i and a - stretches[i - 1][1] >= gap * 1000:
            return step, [s[:2] for s in stretches[i:]], (ran - first) / 1e6
        step, ran = b, r
    return step, [], (ran - first) / 1e6


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def timed_start(display, exe, cores, project):
    """The program started with `project` on its command line: from the start to the
    end of the main thread's last busy stretch once its caption names the project."""
    name = os.path.basename(project)
    t0 = time.monotonic()
    run = Run(display, exe, cores, [project])
    task = "/proc/%d/task/%d" % (run.p.pid, run.p.pid)
    last_busy, named, next_look, last_ran = t0, False, 0.0, -1
    end = t0 + LONG
    while True:
        now = time.monotonic()
        try:
            busy, ran = realprog._sample(task)
        except (OSError, ValueError, IndexError):
            busy, ran = True, last_ran  # the thread is still being set up
        if busy or ran != last_ran:
            last_busy = now
        last_ran = ran
        if not named and now >= next_look:
            named = any(name in x.title for x in run.p.windows())
            next_look = now + 0.1
        if named and now - last_busy >= 0.5:
            return run, (last_busy - t0) * 1000
        if now > end:
            run.__exit__()
            raise AssertionError("no window named %s after %d s" % (name, LONG))
        time.sleep(0.002)


# ---- The steps: each takes (display, exe, cores, files) and returns {figure: value}.

def step_first_graph(d, exe, cores, f):
    with Run(d, exe, cores, [f["user1"]]) as r:
        w = r.main("user1.qkp")
        w.click(*PROTOCOL_TAB)
        r.idle()
        step = r.click_then_measure(w, *GRAPHS_BUTTON)
        return {"wait": step.wait_ms, "wait_cpu": step.cpu_ms}


def step_delete_graph(d, exe, cores, f):
    with Run(d, exe, cores, [f["user1"]]) as r:
        w = r.main("user1.qkp")
        w.click(*PROTOCOL_TAB)
        r.idle()
        w.click(*GRAPHS_BUTTON)
        r.idle()
        rect = r.ctrl_rectangle(w)
        wait, deleted, stall = r.delete_selected(w)
        return {"rect": rect.wait_ms, "rect_cpu": rect.cpu_ms, "wait": wait, "wait_cpu": r.cpu_ms, "rows": deleted,
                "stall": stall}


def step_delete_scheme(d, exe, cores, f):
    with Run(d, exe, cores, [f["user1"]]) as r:
        w = r.main("user1.qkp")
        w.click(*PROTOCOL_TAB)  # the scheme is the view a fresh window shows
        r.idle()
        r.ctrl_rectangle(w)
        wait, deleted, stall = r.delete_selected(w)
        return {"wait": wait, "wait_cpu": r.cpu_ms, "rows": deleted, "stall": stall}


def open_through_dialog(d, exe, cores, path):
    with Run(d, exe, cores) as r:
        w = r.main()
        w.wait_active()
        r.idle()
        w.click(*realprog.OPEN_BUTTON)
        dialog = r.p.window(r"^(Открыть|Open)$")
        dialog.wait_active()
        dialog.type(path)
        r.idle()
        step = r.measure(lambda: dialog.key("Return"))
        r.p.window(re.escape(os.path.basename(path)), 10)
        return {"wait": step.wait_ms, "wait_cpu": step.cpu_ms, "stall": max(b - a for a, b in step.stretches)}


def step_open_dialog(d, exe, cores, f):
    return open_through_dialog(d, exe, cores, f["field100000"])


def step_open_larger(d, exe, cores, f):
    return open_through_dialog(d, exe, cores, f["field126710"])


def step_merges(d, exe, cores, f):
    """Twenty spacing merges that take, each seen by the undo timer (so each can be
    undone): Опции, "Суммировать разнос со следующим", the spacing typed, Enter.
    A refused one (its message box) is closed and the next spacing tried."""
    with Run(d, exe, cores, [f["user1"]]) as r:
        w = r.main("user1.qkp")
        taken = refused = 0
        spacing = 0
        outcome = []
        while taken < 20 and taken + refused < 60:
            spacing = spacing % 25 + 1
            w.click(*OPTIONS_MENU)
            r.idle()
            w.click(ITEM_X, MERGE_ITEM)
            dialog = r.p.window(MERGE_DIALOG, 30)
            dialog.wait_active(30)
            r.idle()
            dialog.key("ctrl+a")
            dialog.type(str(spacing))
            dialog.key("Return")
            r.p.wait_gone(MERGE_DIALOG, 30)
            r.idle(0.5)
            if r.others(w):
                refused += 1
                r.close_others(w)
                outcome.append("-%d" % spacing)
                continue
            taken += 1
            outcome.append("%d" % spacing)
            time.sleep(2.2)  # the undo timer's tick (every 2 s) takes the snapshot
            r.idle()
        time.sleep(2.5)
        r.idle()
        rss, hwm = realprog._memory(r.p.pid)
        print("merges (spacing, - refused): %s" % " ".join(outcome), file=sys.stderr)
        return {"rss": mb(rss), "hwm": mb(hwm), "taken": taken, "refused": refused}


def options_step(row):
    def step(d, exe, cores, f):
        with Run(d, exe, cores, [f["user1"]]) as r:
            w = r.main("user1.qkp")
            w.click(*PROTOCOL_TAB)
            r.idle()
            step = r.options_item(w, row)
            r.close_others(w)
            return {"wait": step.wait_ms, "wait_cpu": step.cpu_ms}
    return step


def step_large_views(d, exe, cores, f):
    """1,600,000 rows, in one process: the start, the pointer moving over the window
    for 10 s (the process's share of a core), the protocol page (grid and scheme),
    the pseudosection, the graph view, a Ctrl-rectangle there and its deletion; the
    memory at the end."""
    run, start = timed_start(d, exe, cores, f["user16"])
    with run as r:
        w = r.main("user16.qkp")
        out = {"start": start}
        w.move(*POINTER_PATH[0])
        r.idle()
        path = []
        for x, y in POINTER_PATH * 10:
            path += ["mousemove", w.x + x, w.y + y, "sleep", 0.045]
        ticks, t = cpu_ticks(r.p.pid), time.monotonic()
        subprocess.run(["xdotool"] + [str(a) for a in path], env=d.env, check=True, timeout=60)
        out["pointer"] = (cpu_ticks(r.p.pid) - ticks) / os.sysconf("SC_CLK_TCK") / (time.monotonic() - t) * 100
        step = r.click_then_measure(w, *PROTOCOL_TAB)
        out["grid"], out["grid_cpu"] = step.wait_ms, step.cpu_ms
        # Past 4,000 points the section says it shows only those: its OK is part of the wait.
        for key, button in (("section", SECTION_BUTTON), ("graphs", GRAPHS_BUTTON)):
            step = r.click_then_measure(w, *button)
            r.cpu_ms = 0.0
            out[key] = step.wait_ms + r.answer_boxes(w)
            out[key + "_cpu"] = step.cpu_ms + r.cpu_ms
        r.ctrl_rectangle(w)
        out["delete"], out["rows"], _ = r.delete_selected(w)
        out["delete_cpu"] = r.cpu_ms
        rss, hwm = realprog._memory(r.p.pid)
        out["rss"], out["hwm"] = mb(rss), mb(hwm)
        return out


# ---- The table: (step key, text, goal text, figure, goal or None, unit, function).
# Rows of one step share its figure runs.

STEPS = {
    "graph": step_first_graph,
    "delete_graph": step_delete_graph,
    "delete_scheme": step_delete_scheme,
    "open": step_open_dialog,
    "open_larger": step_open_larger,
    "merges": step_merges,
    "c_effect": options_step(C_EFFECT_ITEM),
    "symmetric": options_step(SYMMETRIC_ITEM),
    "repeats": options_step(REPEATS_ITEM),
    "large": step_large_views,
}

ROWS = [
    ("graph", "first graph view, fresh window (100,000 rows)", "wait", 300, "ms"),
    ("delete_graph", "delete the rows of a Ctrl-rectangle, graph view shown (Ctrl+D, and the box's OK)", "wait", 300, "ms"),
    ("delete_graph", "… rows deleted", "rows", None, ""),
    ("delete_graph", "… the longest busy stretch in the 4 s after", "stall", 300, "ms"),
    ("delete_scheme", "the same deletion, scheme view shown", "wait", 300, "ms"),
    ("delete_scheme", "… rows deleted", "rows", None, ""),
    ("delete_scheme", "… no stall after: the longest busy stretch in the 4 s after", "stall", 300, "ms"),
    ("open", "open through the open dialog (100,000-row project)", "wait", 500, "ms"),
    ("open_larger", "open a 126,710-row project", "wait", 600, "ms"),
    ("open_larger", "… its longest busy stretch", "stall", None, "ms"),
    ("large", "start with a 1,600,000-row project on the command line", "start", 5000, "ms"),
    ("merges", "20 undoable merges: VmRSS after", "rss", 350, "MB"),
    ("merges", "… VmHWM", "hwm", 350, "MB"),
    ("merges", "… merges refused on the way", "refused", None, ""),
    ("delete_graph", "Ctrl-rectangle in the graph view", "rect", 300, "ms"),
    ("c_effect", "\"Выделить C-эффект\" to its prompt", "wait", 300, "ms"),
    ("symmetric", "\"Преобразовать в симметричную\"", "wait", 300, "ms"),
    ("repeats", "\"Осреднить повторы\" when there are none", "wait", 300, "ms"),
    ("large", "1,600,000 rows: the pointer moving over the window, no click (% of a core)", "pointer", 1, "%"),
    ("large", "… first protocol grid (the Протокол tab, scheme view)", "grid", None, "ms"),
    ("large", "… first pseudosection view (with the OK of its \"first 4000\" box)", "section", None, "ms"),
    ("large", "… first graph view", "graphs", None, "ms"),
    ("large", "… deletion of a Ctrl-rectangle's rows in the graph view", "delete", None, "ms"),
    ("large", "… rows deleted", "rows", None, ""),
    ("large", "… memory at the end: VmRSS", "rss", None, "MB"),
    ("large", "… memory at the end: VmHWM", "hwm", 1536, "MB"),
]


def make_surveys(folder, build):
    """The survey projects, made once into `folder` by this tree's tools."""
    gen = os.path.join(build, "tools", "large-survey-files")
    convert = os.path.join(build, "tools", "survey-convert")
    os.makedirs(folder, exist_ok=True)
    made = {}
    for key, kind, count in (("user1", "user", 1), ("field100000", "field", 100000),
                             ("field126710", "field", 126710), ("user16", "user", 16)):
        project = os.path.join(folder, key + ".qkp")
        if not os.path.exists(project):
            for tool in (gen, convert):
                if not os.path.exists(tool):
                    sys.exit("build %s first (cmake --build %s --target large-survey-files survey-convert)" %
                             (os.path.basename(tool), build))
            text = os.path.join(folder, key + ".txt")
            print("making %s" % project, file=sys.stderr, flush=True)
            subprocess.run([gen, kind, str(count), text], check=True)
            subprocess.run([convert, text, project], check=True, stderr=subprocess.DEVNULL)
            os.remove(text)
        made[key] = project
    return made


def parse_exes(values):
    out = []
    for v in values:
        name, _, path = v.rpartition("=")
        path = os.path.abspath(path)
        if not os.access(path, os.X_OK):
            sys.exit("not an executable: %s" % path)
        out.append((name or os.path.basename(os.path.dirname(os.path.dirname(os.path.dirname(path)))), path))
    return out


def busy_loops(n, cores):
    """n busy processes on `cores` (cycled): the stated load."""
    procs = []
    for i in range(n):
        core = sorted(cores)[i % len(cores)]
        procs.append(subprocess.Popen(["taskset", "-c", str(core), sys.executable, "-c", "while True: pass"]))
    return procs


def fmt(values, unit, key=""):
    if not values:
        return "not shown" if key == "rows" else "failed"
    med = statistics.median(values)
    digits = 1 if unit == "%" else 0
    one = lambda v: "%.*f" % (digits, v)  # noqa: E731
    if unit == "ms":
        one = lambda v: "%.2f" % (v / 1000)  # noqa: E731
        unit = "s"
    text = one(med) + (" " + unit if unit else "")
    if len(values) > 1:
        text += " (%s-%s)" % (one(min(values)), one(max(values)))
    return text


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", action="append", required=True, help="NAME=PATH of a tarvprotocol executable")
    ap.add_argument("--cores", default="6,7", help="the cores the program runs on (default 6,7)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--load", type=int, default=0, help="busy loops on the other cores 2-7")
    ap.add_argument("--steps", help="comma-separated subset of: " + ",".join(STEPS))
    ap.add_argument("--scratch", default=os.path.join(tempfile.gettempdir(), "tarv-large-surveys"),
                    help="the surveys' folder, kept between runs")
    ap.add_argument("--build", default=realprog.BUILD, help="the build with large-survey-files and survey-convert")
    a = ap.parse_args()
    cores = {int(c) for c in a.cores.split(",")}
    exes = parse_exes(a.exe)
    steps = a.steps.split(",") if a.steps else list(STEPS)
    for s in steps:
        if s not in STEPS:
            sys.exit("unknown step %s" % s)
    files = make_surveys(a.scratch, a.build)

    loads, figures, failures = [], {}, []
    others = (set(range(2, os.cpu_count() or 8)) - cores) or {2}
    loops = busy_loops(a.load, others)
    try:
        with realprog.Display(SCREEN) as d:
            for run in range(a.runs):
                for s in steps:
                    for name, exe in exes:
                        loads.append(os.getloadavg()[0])
                        try:
                            got = STEPS[s](d, exe, cores, files)
                        except Exception as e:  # noqa: BLE001 - one failed figure, the table goes on
                            failures.append("%s, %s, run %d: %s" % (s, name, run + 1, (str(e).splitlines() or [""])[0][:300]))
                            got = {}
                        print("run %d %s %s: %s" % (run + 1, s, name,
                                                    ", ".join("%s %.1f" % kv for kv in got.items())),
                              file=sys.stderr, flush=True)
                        for k, v in got.items():
                            if not (k == "rows" and v < 0):  # an older program's box copies no text
                                figures.setdefault((s, name, k), []).append(v)
    finally:
        for p in loops:
            p.kill()
            p.wait()

    print("Program on cores %s, %d runs each (median (min-max)), %d busy loops; load average (1 min) "
          "%.1f-%.1f, median %.1f on %d cores; %s." %
          (a.cores, a.runs, a.load, min(loads), max(loads), statistics.median(loads), os.cpu_count(),
           time.strftime("%Y-%m-%d %H:%M")))
    print()
    head = "| step | goal | " + " | ".join("%s | met" % n for n, _ in exes) + " |"
    print(head)
    print("|" + "---|" * (2 + 2 * len(exes)))
    for s, text, key, goal, unit in ROWS:
        if s not in steps:
            continue
        goal_text = "–" if goal is None else "≤ %s" % ("%.1f s" % (goal / 1000) if unit == "ms" else
                                                      "%g %s" % (goal, unit))
        cells = []
        for name, _ in exes:
            values = figures.get((s, name, key), [])
            verdict = "" if goal is None or not values else ("met" if statistics.median(values) <= goal else
                                                               "not met")
            cpu = figures.get((s, name, key + "_cpu"), [])
            cells += [fmt(values, unit, key) + (", cpu " + fmt(cpu, unit) if cpu else ""), verdict]
        print("| %s | %s | %s |" % (text, goal_text, " | ".join(cells)))
    for f in failures:
        print("- failed: %s" % f)


if __name__ == "__main__":
    main()
