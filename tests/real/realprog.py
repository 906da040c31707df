"""The built program run as a user runs it: a new process on its own X display.

Each case gets an Xvfb display of a set size (24-bit) with the openbox window
manager, and a new process of build/src/app/tarvprotocol (or tarvprotocol-sgd) in a
fresh folder of its own: the executable is hard-linked (or copied) there, so the
settings file it keeps beside itself starts empty, and HOME, XDG_CONFIG_HOME and
XDG_DATA_HOME point to fresh folders too. Input goes only as real X events at a
control's place on the screen (xdotool); the outcome is read from what the program
shows (window captions, pixels) and writes (saved files, its settings file).

Needs: Python 3 (standard library), Xvfb, openbox, xdotool, x11-utils (xprop) and
imagemagick (`import`, for screenshots); for controls read by name, dbus,
at-spi2-core and Debian's python3-pyatspi (gir1.2-atspi-2.0).

The harness's parts, each a module beside this one whose docstring gives its API
(realprog gives every name below, so that a case imports realprog alone):
  displays.py      Display, close_pool: the X displays (Xvfb + openbox, the screen
                   reader's buses), pooled between cases
  xconn.py         Window, Image, screenshot, the clipboard: the harness's X
                   connection, windows read, keys and clicks sent
  screenreader.py  GridReader, Grid, Cell, Control: the screen reader's readers
                   (AT-SPI, through accessible_tree.py)
  program.py       Program: the program started as a user starts it, its windows,
                   message boxes, file dialogs and controls
  ruler.py         measure, started, wait_within, wait_idle, wait_until,
                   wait_following: the user's wait
  rud_switch.py    SerialLine, RudSwitch, rud_record: the serial line and the RUD
                   switch on it
This module keeps the steps a case takes through the program's menus and charts and
the projects it starts on.

API (add to it, do not rename):
  program_on(display, name, data, timeout=20, **options) -> (Program, Window)
                                       a context manager: a Program (`options` as
                                       Program's) started on the project bytes
                                       `data` written as `name` into a folder of its
                                       own, its main window naming the file, active,
                                       the program idle
  electrodes_project(count, rows=None, mode=None) -> bytes
    survey()'s project with `count` electrodes in its profile (and `rows`, `mode`).
  project_with_rows(src, mode, current=True, voltage=True) -> bytes
    a project text whose rows are measured at 100 mV with no current as read.
  click_and_keys(program, window, x, y, pause, keys, gaps=(), clicks=1)
                                       a click, a pause and keys in one run of
                                       xdotool; returns once the view's delayed
                                       scroll after the press is due and the program
                                       idle
  column_in_sight(program, window, reader, header, row=1) -> (Grid, Cell)
                                       the grid whose header row holds `header`
                                       scrolled by its scroll bar's right arrow,
                                       clicked as a user clicks it, until that
                                       column's cell in `row` is whole in sight
  choose(program, window, names, role="menu item", wait=True)
                                       Program.click_control(window, names, role,
                                       idle=wait)
  open_through_menu / save_through_menu(program, window, path)
                                       File -> Open, Save as a user chooses them
                                       (accessible display); save_through_menu
                                       returns once the file is written and the
                                       caption names it; open_through_menu(...,
                                       answer=("Нет", "No")) answers the question
                                       whether to save the changes first
  show_graphs(program, window)         Показать -> Графики, the Протокол tab (by
                                       their texts on an accessible display)
  popup_item(program, open_menu, names=OPTIONS_NAMES) -> [item names]
                                       open_menu() (a click that opens a popup
                                       menu), and the menu's item named `names`
                                       clicked where the screen reader shows it
  editor_from_chart(program, window, spot, caption, item=OPTIONS_NAMES)
                                       Shift+right-click at `spot` on a chart, its
                                       menu's item `item` (popup_item()), the
                                       editor captioned /caption/ (AssertionError
                                       naming the menu that came, CHART_MENUS,
                                       when it does not come)
  measurements_shown(program) -> n     the status line's count of measurements
  exit_through_menu(program, window)   File -> Exit: the items found by their texts
                                       on an accessible display, else at their places
                                       (FILE_MENU, EXIT_ITEM); returns once Exit is
                                       clicked
  exit_asks_nothing(program, window) -> 0
                                       the same; the program must end without a
                                       question, with exit code 0
  BUILD, PROGRAM, DATA: the build folder, the executable, tests/data.
  OPEN_BUTTON, SAVE_BUTTON, FILE_MENU, EXIT_ITEM: their places on the main window at
  1024 x 700 (for a display without the screen reader); OPEN_HINTS, SAVE_HINTS:
  the open and save buttons' hints; OPEN_CAPTION, SAVE_CAPTION: the file dialogs'
  captions (either language); FILE_MENU_NAMES, OPEN_NAMES, SAVE_NAMES, EXIT_NAMES:
  the File menu's texts; QUESTION_YES, QUESTION_NO: a Yes/No question's buttons'
  names for .answer(); OPTIONS_NAMES: a chart menu's first item, Options.

On the 1024 x 700 screen the main window keeps its frame on the screen: its client
area is 1022 x 675 there, and window-relative places near its bottom are measured so.

A case (unittest; the File menu and its last item, Выход, where they are at 1024 x 700):

    import realprog, unittest

    class Exit(unittest.TestCase):
        def test_file_exit_keeps_the_language(self):
            with realprog.Display((1024, 700)) as d, realprog.Program(d, language="en") as p:
                w = p.main_window()
                p.wait_idle()
                w.click(26, 8)                  # File
                p.wait_idle()
                w.click(54, 297)                # Exit
                self.assertEqual(p.wait_exit(10), 0)
                self.assertEqual(p.settings()["params"]["lang"], "1")

    A step timed as the user waits for it:
        w.move(185, 71)                         # the pointer there first: only the click
        print(realprog.measure(p.pid, lambda: w.click(185, 71)))

Run one case: python3 tests/real/test_start.py -v StartAndExit
(TARV_BUILD names the build folder, default build/ of this tree; TARV_SCREENSHOTS
keeps a screenshot of each failed case's screen there; TARV_TMP, a folder below which
each case keeps its files and the program its temporary files, in a folder of the
case's own: the CTest run's is in the build folder, away from the system's temporary
folder, whose constant changes keep a file dialog that watches it busy; TARV_SKIPPED,
a file to which each test that skips adds a line "file.Class.test: reason", which
the test command lists: CTest counts a skipped case as passed).
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The parts, lowest first; their names the cases and tools use, given here.
from ruler import (Stretch, Wait, _memory, _sample, measure, read_bytes, started, wait_following, wait_idle, wait_until,
                   wait_within)
from xconn import (Image, Window, WindowGone, _X, _parse_ppm, _run, _window_info, clear_clipboard, clipboard_text,
                   screenshot, shows_ellipsis, top_window, window_title)
from displays import BUTTONS, DISPLAY_POOL, MODIFIERS, Display, close_pool
from screenreader import (ATSPI_PYTHON, SCROLL_BAR, Cell, Control, ControlGone, Focus, Grid, GridReader,
                          ON_THE_BUS)
from rud_switch import RudSwitch, SerialLine, rud_record
from program import (BUILD, DATA, EXIT_ITEM, FILE_MENU, HERE, OPEN_BUTTON, OPEN_CAPTION, OPEN_HINTS, PROGRAM,
                     PROGRAM_CAPTION, QUESTION_NO, QUESTION_YES, SAVE_BUTTON, SAVE_CAPTION, SAVE_HINTS,
                     SERIAL_DEVICE, SOURCE, Program, full_disk_possible, keep_folder, serial_line_possible)

# What realprog gives the cases and tools beside its own names: the parts' (the
# private ones some test or tool reads).
__all__ = ["Stretch", "Wait", "_memory", "_sample", "measure", "read_bytes", "started", "wait_following", "wait_idle",
           "wait_until", "wait_within",
           "Image", "Window", "WindowGone", "_X", "_parse_ppm", "_run", "_window_info", "clear_clipboard",
           "clipboard_text", "screenshot", "shows_ellipsis", "top_window", "window_title",
           "BUTTONS", "DISPLAY_POOL", "MODIFIERS", "Display", "close_pool",
           "ATSPI_PYTHON", "SCROLL_BAR", "Cell", "Control", "ControlGone", "Focus", "Grid", "GridReader",
           "ON_THE_BUS",
           "RudSwitch", "SerialLine", "rud_record",
           "BUILD", "DATA", "EXIT_ITEM", "FILE_MENU", "HERE", "OPEN_BUTTON", "OPEN_CAPTION", "OPEN_HINTS", "PROGRAM",
           "PROGRAM_CAPTION", "QUESTION_NO", "QUESTION_YES", "SAVE_BUTTON", "SAVE_CAPTION", "SAVE_HINTS",
           "SERIAL_DEVICE", "SOURCE", "Program", "full_disk_possible", "keep_folder", "serial_line_possible",
           "SURVEY", "survey", "SHOW_MENU", "GRAPHS_ITEM", "PROTOCOL_TAB", "SHOW_NAMES", "GRAPHS_NAMES",
           "PROTOCOL_NAMES", "show_graphs", "OPTIONS_NAMES", "CHART_MENUS", "popup_item", "editor_from_chart",
           "program_on", "electrodes_project", "change_rows", "project_with_rows", "VIEW_SCROLL_DELAY", "click_and_keys",
           "column_in_sight", "choose", "FILE_MENU_NAMES", "OPEN_NAMES", "EXIT_NAMES", "SAVE_NAMES",
           "open_through_menu", "save_through_menu", "exit_through_menu", "exit_asks_nothing",
           "ADD_NAMES", "add_to_project", "rud_mn_project"]

# The project most cases start from, and its bytes.
SURVEY = os.path.join(DATA, "files", "survey.qkp")


def survey():
    with open(SURVEY, "rb") as f:
        return f.read()


# The case's own files (its folders, the program's temporary files) in a folder of the
# case's own below TARV_TMP (the CTest run sets it to a folder of the build's): a path
# typed into a file dialog has the dialog watch each folder on it, and one below the
# system's temporary folder, where compilers beside the run write and delete files all
# the time, kept the program from ever going idle.


def _own_tmp():
    base = os.environ.get("TARV_TMP")
    if not base:
        return
    import atexit
    os.makedirs(base, exist_ok=True)
    own = tempfile.mkdtemp(prefix="case-", dir=base)
    tempfile.tempdir = own
    os.environ["TMPDIR"] = own
    atexit.register(shutil.rmtree, own, True)


_own_tmp()


# A case that skips says so where the test command reads it: CTest counts a case
# whose tests all skipped as passed, so each skip (its test and reason) is added to
# the file TARV_SKIPPED names (the CTest run sets it), which setup.sh lists after
# the run.
SKIPPED = "TARV_SKIPPED"


def _note_skips():
    import unittest
    told = unittest.TestResult.addSkip

    def add_skip(result, test, reason):
        told(result, test, reason)
        path = os.environ.get(SKIPPED)
        if not path:
            return
        case = os.path.splitext(os.path.basename(sys.argv[0]))[0] or "case"
        name = test.id().replace("__main__", case)
        with open(path, "a", encoding="utf-8") as f:
            f.write("%s: %s\n" % (name, " ".join(str(reason).split())))

    unittest.TestResult.addSkip = add_skip


_note_skips()




# Projects ---------------------------------------------------------------------------

# The main window at 1024 x 700 (window-relative): Показать, its Графики item, the
# Протокол tab.
SHOW_MENU, GRAPHS_ITEM, PROTOCOL_TAB = (276, 8), (285, 73), (185, 71)


# Their texts in either language.
SHOW_NAMES, GRAPHS_NAMES, PROTOCOL_NAMES = ("Показать", "Show"), ("Графики", "Graphics"), ("Протокол", "Protocol")


def show_graphs(program, window):
    """Показать → Графики, then the Протокол tab: the graphs beside the protocol;
    found by their texts on an accessible display, else at their places."""
    if program.display.accessible:
        program.click_control(window, SHOW_NAMES)
        program.click_control(window, GRAPHS_NAMES)
        program.click_control(window, PROTOCOL_NAMES, "page tab")
        return
    for spot in (SHOW_MENU, GRAPHS_ITEM, PROTOCOL_TAB):
        window.click(*spot)
        program.wait_idle()


# A chart's Shift+right-click menus (a series', the legend's, an axis'): their
# items in either language. The first, Options, opens the editor of what was clicked.
OPTIONS_NAMES = ("Параметры", "Options")
CHART_MENUS = {"legend": (OPTIONS_NAMES, ("Показ", "Visible"), ("Авто X", "X auto"), ("Авто Y", "Y auto")),
               "series or axis": (OPTIONS_NAMES, ("По умолчанию", "Default"))}


def popup_item(program, open_menu, names=OPTIONS_NAMES, timeout=20):
    """open_menu() (the click that opens a popup menu), and the menu's item named
    `names` (a text or a tuple of texts) clicked at its middle where the screen
    reader shows it (a popup menu is heard as it comes up: Program.listener());
    -> the names of the menu's items. AssertionError when none is so named."""
    names = (names,) if isinstance(names, str) else tuple(names)
    listener = program.listener()
    open_menu()
    menu = program.popup(timeout)
    items = program.wait_for(lambda: listener.ask({"popup": True}), timeout,
                             "the items of the popup menu %r as the screen reader hears them" % menu)
    item = next((i for i in items if i[0].strip() in names), None)
    if item is None:
        raise AssertionError("menu item %r not found in the popup menu %r" % (names, [i[0] for i in items]))
    x, y, width, height = item[1]
    menu.refresh()
    menu.click(x + width // 2 - menu.x, y + height // 2 - menu.y)
    return [i[0] for i in items]


def _which_menu(items):
    shown = {n.strip() for n in items}
    return next((kind for kind, names in CHART_MENUS.items() if len(names) == len(shown) and
                 all(shown & set(n) for n in names)), "a menu of %r" % (items,))


def editor_from_chart(program, window, spot, caption, item=OPTIONS_NAMES, timeout=20):
    """Shift+right-click at `spot` on a chart, the popup menu's item named `item`
    (Options by default) clicked where the screen reader shows it, and the editor
    captioned /caption/; AssertionError naming the menu that came when the editor
    does not."""
    items = popup_item(program, lambda: window.right_click(*spot, hold=("shift",)), item, timeout)
    try:
        editor = program.window(caption, timeout)
    except AssertionError as e:
        raise AssertionError("%r of the %s menu opened no window /%s/ (%s)" % (item, _which_menu(items), caption,
                                                                               e)) from None
    program.wait_idle()
    return editor


@contextlib.contextmanager
def program_on(display, name, data, timeout=20, **options):
    """A Program (`options` as Program's) started on the project `data` (bytes),
    written as `name` into a folder that lasts as long as it: yields (program, its
    main window once its caption names the file, active, the program idle)."""
    folder = tempfile.mkdtemp(prefix="tarv-project-")
    try:
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        with Program(display, args=[path], **options) as program:
            window = program.window(re.escape(name), timeout)
            window.wait_active()
            program.wait_idle()
            yield program, window
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def electrodes_project(count, rows=None, mode=None):
    """The harness's survey with `count` electrodes 2.5 m apart in its one profile,
    numbered from 1 (its rows use the first twelve); with `rows`, that protocol (row
    texts) instead of the survey's; with `mode`, in that switch mode."""
    lines = survey().decode("cp1251").splitlines()
    start = 2
    if mode is not None:
        lines[1] = str(mode) + lines[1][lines[1].index(" "):]
    old = int(lines[start])
    pattern = lines[start + 1].split()
    made = []
    for i in range(count):
        w = list(pattern)
        w[0] = "%.14E" % (2.5 * i)
        w[4] = "%.14E" % (i + 1)
        w[7] = "%.14E" % (100 + 0.25 * i)
        made.append(" " + "  ".join(w))
    rest = lines[start + 1 + old:]
    profile = rest[1].split()
    profile[-1] = "%.14E" % (2.5 * (count - 1))
    table = rest[3:] if rows is None else [str(len(rows))] + rows
    out = lines[:start] + [str(count)] + made + [rest[0], " " + "  ".join(profile),
                                                 " ".join(str(i) for i in range(count))] + table
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


def change_rows(source, change, other=None):
    """The project text `source` (bytes) with each measurement row's words handed to
    `change(words, i)` (i counts the rows from 0), which changes them in place, the
    row then written with single blanks, or returns False to keep the row's text as it
    is; each other line goes through `other(line)` when given, which returns the line
    to keep or None to leave it out."""
    out, i = [], 0
    for line in source.decode("cp1251").splitlines():
        w = line.split()
        if len(w) > 69 and w[0] == "*":
            if change(w, i) is not False:
                line = " ".join(w) + " "
            i += 1
        elif other is not None:
            line = other(line)
            if line is None:
                continue
        out.append(line)
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


def project_with_rows(source, mode, current=True, voltage=True):
    """The project text `source` in switch mode `mode` (0..3) whose measurement rows
    hold 100 mV (or none without `voltage`) and no current as read; without `current`
    no current of the list either."""
    current_col, u_col, current_read_col = 5, 9, 39
    header = [True]

    def row(w, _):
        w[current_read_col] = "*"
        if not current:
            w[current_col] = "*"
        w[u_col] = "100" if voltage else "*"

    def mode_line(line):
        w = line.split()
        if header[0] and 3 <= len(w) <= 5 and not line.startswith("tconf"):
            header[0] = False
            return str(mode) + line[len(w[0]):]
        return line

    return change_rows(source, row, mode_line)


# The toolkit's item views bring a pressed cell into view once the double-click time
# (400 ms) and 100 ms have passed after the press.
VIEW_SCROLL_DELAY = 0.5


def click_and_keys(program, window, x, y, pause, keys, gaps=(), clicks=1):
    """One run of the sending tool: a click (`clicks` 2: a double click) at `x`, `y`
    (window-relative), `pause` s, then `keys` (xdotool key names) with `gaps` s
    between them. Then waits until the view's delayed scroll after the press is due
    and the program has done what the events asked (idle)."""
    args = ["mousemove", window.x + x, window.y + y, "click", "--repeat", clicks, "--delay", 60, 1,
            "sleep", "%.3f" % pause]
    for i, key in enumerate(keys):
        if i:
            args += ["sleep", "%.3f" % gaps[i - 1]]
        args += ["key", key]
    program.display.xdotool(*args)
    # The last press came `pause` and the gaps before the tool ended (less the keys'
    # own few ms), however long the tool took to start.
    pressed = time.monotonic() - pause - sum(gaps[:max(len(keys) - 1, 0)])
    rest = pressed + VIEW_SCROLL_DELAY + 0.15 - time.monotonic()
    if rest > 0:
        time.sleep(rest)
    program.wait_idle()


def column_in_sight(program, window, reader, header, row=1, most=12):
    """The grid (GridReader `reader`) whose header row holds `header`, scrolled by
    the right arrow of its scroll bar below the cells, a click at a time as a user
    scrolls it, until that column's cell in table row `row` is shown whole:
    (Grid, Cell). AssertionError when it does not come into sight."""
    cell = None
    for _ in range(most):
        grid = reader.grid(header)
        cell = grid.cell(row, grid.column(header))
        view = grid.view()
        if Grid.shown(cell, view) == "whole":
            return grid, cell
        window.refresh()
        window.click(view[2] - SCROLL_BAR // 2 - window.x, view[3] + SCROLL_BAR // 2 - window.y)
        program.wait_idle()
    raise AssertionError("the column %r did not come into sight: %r" % (header, cell))


def choose(program, window, names, role="menu item", wait=True):
    """Program.click_control (a menu, its item, a tab, a button by its text); the
    program is idle after with `wait`."""
    program.click_control(window, names, role, idle=wait)


# The File menu, its Open, Save and Exit items, in either language.
FILE_MENU_NAMES, OPEN_NAMES, EXIT_NAMES = ("Файл", "File"), ("Открыть", "Open"), ("Выход", "Exit")
SAVE_NAMES = ("Сохранить", "Save")


def open_through_menu(program, window, path, timeout=20, answer=None):
    """File -> Open, `path` typed into the open dialog, Enter; the main window once
    its caption names the file, the program idle. `answer`: the button (a text or a
    tuple of texts) that answers the question the open asks first, whether to save
    the survey's changes: ("Нет", "No") opens the file and drops them."""
    program.click_control(window, FILE_MENU_NAMES)
    program.click_control(window, OPEN_NAMES)
    program.file_dialog(OPEN_CAPTION, path)
    if answer is not None:
        text, box = program.message(timeout)
        if not text.startswith(("Протокол изменён.", "The protocol has changed.", "Данные изменены.",
                                "The survey has changed.")):
            raise AssertionError("the open asked %r, not whether to save the changes" % text)
        program.click_control(box, answer, "push button", idle=False)
    return program.opened(path, timeout)


def save_through_menu(program, window, path, timeout=20):
    """File -> Save, `path` typed over the save dialog's name, Enter; once the file
    is written and the caption names it."""
    program.click_control(window, FILE_MENU_NAMES)
    program.click_control(window, SAVE_NAMES, idle=False)
    program.file_dialog(SAVE_CAPTION, path)
    program.saved(path, timeout)
    return program.opened(path, timeout)


ADD_NAMES = ("Добавить в проект", "Add to project")


def add_to_project(program, window, shift, path):
    """File -> Add to project, `path` chosen, the box titled `shift` (the shift of the
    added rows) answered with its default 0; the program idle."""
    program.click_control(window, FILE_MENU_NAMES)
    program.click_control(window, ADD_NAMES, idle=False)
    dialog = program.window(r"^(Открыть|Open)$")
    dialog.wait_active()
    dialog.type(path)
    dialog.key("Return")
    program.wait_gone(r"^(Открыть|Open)$")
    box = program.window("^%s$" % shift)
    box.wait_active()
    program.click_control(box, ("OK", "ОК", "Ok"), "push button", idle=False)
    program.wait_gone("^%s$" % shift)
    program.wait_idle()


def rud_mn_project(source, target):
    """The project `target` the converter makes of the survey `source`, its rows
    ticked and its switch mode RUD MN (0); its bytes."""
    r = subprocess.run([os.path.join(BUILD, "tools", "survey-convert"), source, target], capture_output=True,
                       timeout=60)
    if r.returncode != 0:
        raise AssertionError("survey-convert %s: %s" % (source, r.stderr.decode("utf-8", "replace")))
    with open(target, "rb") as f:
        data = f.read()
    header = [True]

    def tick(w, _):
        w[18] = "1"

    def rud_mn(line):
        w = line.split()
        if header[0] and 3 <= len(w) <= 5:
            header[0] = False
            return "0" + line[len(w[0]):]
        return line

    return change_rows(data, tick, rud_mn)


def measurements_shown(p):
    """The status line's count of measurements, in either language."""
    for c in p.controls("label"):
        if "измерения :" in c.name or "measurements :" in c.name:
            return int(c.name.rsplit("/", 1)[1])
    raise AssertionError("the status line's count of measurements not found")


def exit_through_menu(program, window):
    """File -> Exit: the items found by their texts on an accessible display, else
    clicked at their places; returns once Exit is clicked (the program may ask)."""
    if program.display.accessible:
        program.click_control(window, FILE_MENU_NAMES)
        program.click_control(window, EXIT_NAMES, idle=False)
    else:
        window.click(*FILE_MENU)
        program.wait_idle()
        window.click(*EXIT_ITEM)


def exit_asks_nothing(program, window, timeout=10):
    """File -> Exit; the program must end without a question (AssertionError naming
    the windows shown otherwise) and cleanly: exit code 0 (AssertionError with the
    code and the program's output otherwise, a crash at the exit included); 0."""
    exit_through_menu(program, window)
    try:
        code = program.proc.wait(timeout)
    except subprocess.TimeoutExpired:
        texts = [c.name for c in program.controls("label") if c.name]
        raise AssertionError("the exit asked: %r %r" % ([w.title for w in program.windows()], texts)) from None
    if code != 0:
        raise AssertionError("the exit ended the program with code %s; its output:\n%s" % (code, program.output()))
    return code


if __name__ == "__main__":
    # realprog.py --close-displays FOLDER: the test run's last step (and first, for
    # a run that was stopped) ends the pool's displays.
    if len(sys.argv) == 3 and sys.argv[1] == "--close-displays":
        close_pool(sys.argv[2])
    else:
        sys.exit("usage: realprog.py --close-displays FOLDER")
