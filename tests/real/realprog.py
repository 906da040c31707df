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

API (add to it, do not rename):
  Display(size=(1024, 700), accessible=False)
                                       Xvfb + openbox; .name (":N"), .env, .size,
                                       .accessible, .close();
                                       a context manager. `accessible`: a D-Bus
                                       session and its accessibility bus (AT-SPI) of
                                       the display's own, which the programs started
                                       on it join (Qt's switch
                                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON), for
                                       Program.controls(). With TARV_DISPLAYS naming
                                       a folder (the CTest run sets it), displays are
                                       pooled there: close() keeps the display (buses
                                       and all) for the next Display of its size in
                                       any process, which takes it as a new one is
                                       (no window, no key or button held, the
                                       pointer in the middle); one with a window left
                                       on it is ended instead.
  close_pool(folder)                   ends the pool's displays (the CTest run's
                                       first and last steps: realprog.py
                                       --close-displays FOLDER)
    .work_area() -> (x, y, width, height)  the screen's free area (the window
                                       manager's _NET_WORKAREA: the screen less panels)
  Program(display, variant=False, language=None, args=(), settings=None,
          folder=None, exe=None, cpus=None, full_config=False, serial_line=False,
          env=None)
                                       starts the program; `variant` True runs
                                       tarvprotocol-sgd (VIV-IRO); `language` "ru" or
                                       "en" (written to the settings file as a user's
                                       choice is; None leaves the file's, and a fresh
                                       program speaks Russian); `settings` a dict
                                       {section: {key: value}} for the settings file;
                                       `folder` reuses the folder of an earlier Program
                                       (keep_folder(p) before its `with` ends): a new
                                       start on the settings it wrote; `args` on the
                                       command line; `exe` another build's executable
                                       (its name says whether it is the variant);
                                       `cpus` the cores it may run on, as under
                                       taskset (its threads too); `full_config`
                                       its config folder (the toolkit's stores) on
                                       a file system of its own with no byte left:
                                       a full disk (in a user and mount namespace
                                       of the program's own; full_disk_possible()
                                       says whether the system lends them);
                                       `serial_line` the system's one serial port
                                       (port 1, /dev/ttyS0) a line to the case,
                                       .serial_line (a SerialLine; in such a
                                       namespace too: serial_line_possible());
                                       `env` a dict of more environment
                                       variables for it (TMPDIR, ...).
                                       Context manager: leaving it kills the process.
    .folder, .work (a scratch folder for the case's files), .pid
    The files a user opens and saves (the File menu's way: open_through_menu,
    save_through_menu below):
    .open_through_dialog(path)         the open button (by its hint on an accessible
                                       display), the path typed into the open dialog,
                                       Enter; -> the main window naming the file
    .save_through_dialog(path, type_steps=0, written=None, timeout=20) -> path
                                       the save button (likewise), the save dialog's
                                       file type
                                       `type_steps` items down, the path typed, Enter;
                                       once the file (`written`, where the program
                                       names it otherwise) is there, the program idle
    .through_file_dialog(button, caption, path, type_steps=0, type_name=None)
                                       a toolbar button (its window-relative place, or
                                       its hint on an accessible display: OPEN_HINTS,
                                       SAVE_HINTS) whose file dialog is captioned
                                       /caption/: .file_dialog()
    .file_dialog(caption, path, type_steps=0, type_name=None)
                                       in the file dialog captioned /caption/ that is
                                       opening: its file type box `type_steps` items
                                       below the one shown (choose_file_type), the
                                       path typed into the name field (file_name),
                                       Enter
    .choose_file_type(dialog, steps, name=None)
                                       the type box clicked open, the type `steps`
                                       items below the one shown clicked (it must
                                       match the regular expression `name`), each
                                       where the screen reader shows it, and each
                                       click shown to land (the list open, the box
                                       showing the type): "... did not land"
    .file_type(dialog) -> Control      the type box as read (.name the type shown)
    .file_name(dialog, text)           `text` typed over the name field, read back
    .dialog_controls(dialog) -> [Control]
                                       the window's part of the screen reader's tree
    .opened(path, timeout=20) -> Window
                                       the main window once its caption names the file
    .saved(path, timeout=20) -> path   once the file is there, the program idle
    .window(regex, timeout=20)         wait for a visible top-level window of this
                                       process whose caption matches (re.search) and
                                       return it as a Window (a failure names any
                                       window so captioned that the program made
                                       but that was never mapped)
    .main_window(timeout=20)           the main window (the first large one)
    .popup(timeout=20)                 the popup menu a right click opened, once shown:
                                       a window the program places itself, not a hint
    .box(timeout=20) -> Window         the message box (or question) shown now, once
                                       shown: a window captioned with the program's
                                       name that the window manager frames (Qt
                                       captions a popup menu, a list's popup, the
                                       file dialog's completer and a hint so too)
    .boxes() -> [Window]               the message boxes shown now
    .wait_no_box(timeout=10)           until no message box is shown
    .windows()                         [Window] visible now (one closed while they
                                       are read is not among them)
    A window found and closed before it is read (a popup, a box that goes) is
    taken as not there yet by every helper that looks for one: box(), popup(),
    message(), answer(), copied_message() look again.
    .on_the_bus(timeout=20)            until the program has joined the accessibility
                                       bus (accessible display)
    .listener(timeout=20)              the screen reader's helper that stays on the
                                       bus for the program from the first call on,
                                       hearing what it announces (popup_item())
    .controls(role=None, window=None)  [Control] shown now, as a screen reader reads
                                       them (accessible display only; each read is a
                                       new reader on the bus, forked by a helper
                                       that stays): .role ("menu
                                       item", "label", "push button", "page tab"...),
                                       .name (its text), .description (its hint),
                                       .depth, .x/.y/.width/.height on the screen,
                                       .states (names: "selected" for the current
                                       tab, "checked", "focused", ...), .current (a
                                       page tab that is its row's current one),
                                       .value (the text a text field or spin box
                                       shows), .centre(window) for window.click. An
                                       open menu's items are shown, a closed one's
                                       are not (nor a popup menu's: popup_item()).
                                       `window`: only the controls of the program's
                                       windows so captioned (quick beside a grid).
                                       A read never passes a control over: one that
                                       went away while read is read again
                                       (ControlGone, a RuntimeError, when it keeps
                                       going), any other error fails.
    .control(role, name=None, description=None, timeout=20, where=None) -> Control
                                       the first shown control of `role` named `name`
                                       (a text or a tuple of texts) and hinted
                                       `description`, waited for as the program shows
                                       it; AssertionError "... not found" after
                                       `timeout`
    .texts(window, role="label")       the texts of the controls of `role` shown within
                                       `window`: a message box's text is its labels'
    .click_control(window, names=None, role="menu item", idle=True, timeout=20,
                   description=None, within=None)
                                       clicks the control of `role` (accessible
                                       display) whose text, blanks aside, is `names`
                                       (a text or a tuple of texts; None: any) and
                                       whose hint is `description` (a toolbar
                                       button's), as a user clicks it, once
                                       .control() finds it shown (so AssertionError
                                       "... not found" when none is); the click must
                                       land: a page tab current after it, a check box
                                       turned over, a radio button checked (else
                                       AssertionError "... did not land"); `idle`:
                                       waits until the program is idle after (not
                                       for a click that ends it or opens a modal
                                       window); `within`: a Window the control
                                       lies in. The one way the cases click a
                                       control by its text or hint: choose() below
                                       is this.
    .message(timeout=20) -> (text, Window)
                                       the message box shown now (box()) and its
                                       text as a screen reader reads its labels,
                                       .texts(box), once it reads them (accessible
                                       display)
    .answer(button, timeout=20)        clicks the button named `button` (a text or
                                       a tuple of texts: QUESTION_YES, QUESTION_NO)
                                       of the message box shown now, where the
                                       screen reader shows it (on a display
                                       without one: a child window of the box so
                                       named), and waits until that box is gone,
                                       the program idle; "... not found" when the
                                       box has no such button
    .copied_message(timeout=20) -> (text, Window)
                                       the same box's text as it copies itself on
                                       Ctrl+C (caption, text, buttons), through the
                                       clipboard, once the copy is there: any display
    .wait_gone(regex, timeout=10)      wait until no window's caption matches
    .wait_idle(quiet=0.25, timeout=15) wait until the main thread has waited for input
                                       `quiet` s on end (the last event handled), and
                                       openbox too, counted from an X round trip; a
                                       timer's short wake-up does not end the quiet;
                                       `timeout` is drawn out while the machine keeps
                                       the program from running
    .wait_exit(timeout=10) -> code     wait for the process to end
    .close_by_window_manager(w) -> code
                                       alt+F4 (openbox's close) pressed once, as a
                                       user does; the exit code once it has ended
    .settings() -> {section: {key: value}}   the settings file as written (cp1251)
    .settings_path
    .kill()
  Window: .id, .title, .x, .y, .width, .height (client area on the screen),
          .types (its _NET_WM_WINDOW_TYPE names: "normal", "dialog", "tooltip"...),
          .override_redirect, .managed (framed by the window manager: not a popup
          the program places itself), .hint (a tooltip)
    Windows are listed and read through the harness's own X connection. Each read
    of a window closed since it was found raises WindowGone (.id), a RuntimeError,
    never an error of the X tools.
    .refresh()                         read the place, caption and kind again
    .frame() -> (x, y, width, height)  the window manager's frame on the screen
    .wm_state() -> "Normal", "Iconic", "Withdrawn" or None   its WM_STATE
    .minimise()                        the window manager minimises it (as a user's
                                       title bar button, keys or task bar do)
    .click(x, y, button=1, hold=()), .double_click(x, y), .right_click(x, y, hold=())
                                       at window-relative coordinates; `hold` keys
                                       held over the click: ("shift",)
    .move(x, y)                        the pointer there
    .key(*names)                       xdotool key names: "Return", "ctrl+s", "Escape"
    .type(text)                        typed as keys (Cyrillic too)
    .wheel(x, y, clicks=1)             positive: away from the user (up)
    .activate()                        (the window manager's; a user would click)
    .resize(width, height)             the client area to this size (a frame drag)
    .wait_active(timeout=10)           until the window manager gives it the keyboard
    .screenshot(x=0, y=0, w=None, h=None) -> Image   the window's area as shown
  Image: .width, .height, .pixel(x, y) -> (r, g, b), .count(predicate, box=None),
         .crop(x, y, w, h) -> Image, .save_ppm(path)
  shows_ellipsis(image) -> bool        the text drawn in the image holds the "…" a
                                       cut text is drawn with (three dots on one
                                       baseline)
  screenshot(display, x, y, w, h) -> Image   any area of the screen
  Ruler (the user's wait): measure(pid, action, settle=0.5, gap=0.15, tick_ms=5) -> Wait
    runs action() (which sends the X events) and samples the main thread's
    /proc/PID/task/PID/syscall and schedstat every ~2 ms until it has waited for
    input `settle` s on end. The step counts from the action's last event (the
    release of a click or key that Window/Display send themselves while measuring);
    a timer's short wake-up (told by its poll's timeout) is no part of it.
    Wait: .wait_ms (from the event to the end of the step's last busy stretch),
    .cpu_ms (the main thread on the CPU in the step), .busy_ms, .stretches [(start,
    end) ms], .stretch_cpu_ms, .ticks (left out), .ended, .settled, .rss_kb, .hwm_kb
    (VmRSS, VmHWM after the step), .sent_ms (the action's run), .event_ms, .timed.
    See measure()'s docstring. Command line: tools/time_step.py.
  Display.send_input(events, mark=-1), .mousedown(button=1), .mouseup(button=1)
                                       input the harness sends itself (the server's
                                       test extension): measure() counts from it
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
    .mark(), .heard() -> [("key", code, symbol, text) | ("focus", role, name)]
                                       what was heard since mark(): each key the
                                       program received (as it passes them on to a
                                       screen reader), each control that took the
                                       keyboard; .focus_heard() -> [(role, name)]
    .arrived(names, timeout=5)         until the program has received the keys
                                       `names` (xdotool names) since mark(), in
                                       order; AssertionError "the key ... did not
                                       reach the program": a key that must change
                                       nothing shows so that it came
    .keys(window, *names)              mark(), window.key(*names), idle, arrived()
    .editor() / .no_editor()           wait until a cell editor has (has not) the
                                       keyboard
  Grid: .rows, .columns, .first_row, .headers, .place, .column(header),
        .cells(rows, columns=None) / .row(r) / .cell(r, c) -> Cell, .texts(r),
        .table_texts(rows=None, columns=None) -> [[text]] (texts alone, fast),
        .view() (the screen box of the cells shown), Grid.shown(cell, view) ->
        "whole", "part" or None
  Cell: .text, .x, .y, .width, .height, .current, .point(window, fx, fy, view)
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
  exit_through_menu(program, window)   File -> Exit: the items found by their texts
                                       on an accessible display, else at their places
                                       (FILE_MENU, EXIT_ITEM); returns once Exit is
                                       clicked
  exit_asks_nothing(program, window) -> 0
                                       the same; the program must end without a
                                       question, with exit code 0
  keep_folder(program) -> folder       keeps a Program's folder past its `with`
  full_disk_possible() -> bool         whether Program(full_config=True) can run
  clipboard_text(display) -> str       the CLIPBOARD selection's text (a message box
                                       puts its caption and text there on ctrl+c);
                                       "" while no one owns it
  clear_clipboard(display)             no one owns the CLIPBOARD after: a copy that
                                       follows is told by clipboard_text() not empty
  wait_until(predicate, timeout, what) polls predicate() until it is true
  wait_following(pids, predicate, timeout, what)
                                       the same, `timeout` counted only while those
                                       processes' main threads wait for input
                                       (Program.wait_for: the program's and openbox's)
  SerialLine: .near (the case's end of a pseudo-terminal), .far, .cut() (hangs up:
              what the program has not read yet is lost)
  RudSwitch(line, records, fault=None, after=0)
                                       the RUD switch on a SerialLine's near end, in
                                       a thread: the handshake, and `records` on each
                                       download request (.requests), $GB (.ends);
                                       `fault` "stall" or "cut" after `after` records
                                       (a cut loses what was not read yet);
                                       .stop()
  rud_record(station, a, b, m, n, ...) -> bytes   a standard 16-byte record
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
folder, whose constant changes keep a file dialog that watches it busy).
"""

import contextlib
import json
import os
import platform
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
BUILD = os.environ.get("TARV_BUILD", os.path.join(SOURCE, "build"))
PROGRAM = os.path.join(BUILD, "src", "app", "tarvprotocol")
DATA = os.path.join(SOURCE, "tests", "data")
# Debian's interpreter, which has pyatspi (python3-pyatspi), whatever runs the case.
ATSPI_PYTHON = "/usr/bin/python3"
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
_SYSTEM_TMPDIR = os.environ.get("TMPDIR")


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


_LANGUAGES = {"ru": 0, "en": 1}
# The main window at 1024 x 700, window-relative: the toolbar's open and save buttons
# (its first two), the File menu and its last item, Exit.
OPEN_BUTTON, SAVE_BUTTON = (29, 37), (55, 37)
FILE_MENU, EXIT_ITEM = (26, 8), (54, 297)
# The open and save buttons' hints, in either language.
OPEN_HINTS, SAVE_HINTS = ("Открыть", "Open"), ("Сохранить", "Save file")
# The file dialogs' captions, in either language.
OPEN_CAPTION, SAVE_CAPTION = r"^(Открыть|Open)$", r"^(Сохранить как|Save As)$"
# The caption Qt gives a window of the program's without one of its own: a message
# box, and also a popup menu, a list's popup or a hint.
PROGRAM_CAPTION = "TarvProtocol"
# A Yes/No question's buttons, in either language.
QUESTION_YES, QUESTION_NO = ("Да", "Yes"), ("Нет", "No")


class WindowGone(RuntimeError):
    """The window was closed (destroyed) after it was found."""

    def __init__(self, wid, what=""):
        RuntimeError.__init__(self, "window %s is gone%s" % (wid, " (%s)" % what if what else ""))
        self.id = wid


# What the X tools say of a window that no longer exists.
_GONE = re.compile(r"BadWindow|Bad ?Drawable|No such window")


def _run(args, env, check=True, timeout=10, window=None):
    """The tool's output; RuntimeError when it fails (`check`), WindowGone when it
    failed because the window `window` it was asked about has been destroyed."""
    r = subprocess.run(args, env=env, capture_output=True, timeout=timeout)
    if check and r.returncode != 0:
        problem = r.stderr.decode("utf-8", "replace")
        if window is not None and _GONE.search(problem):
            raise WindowGone(window, args[0])
        raise RuntimeError("%s: %s" % (" ".join(args), problem))
    return r.stdout.decode("utf-8", "replace")


def wait_until(predicate, timeout, what, step=0.02):
    """predicate() until it returns a true value (returned), or AssertionError."""
    end = time.monotonic() + timeout
    while True:
        v = predicate()
        if v:
            return v
        if time.monotonic() > end:
            raise AssertionError("timed out after %.1f s waiting for %s" % (timeout, what() if callable(what) else what))
        time.sleep(step)


# Key names the harness sends itself (xdotool's names, X key symbols); a single
# character of Latin-1 is its own symbol.
_KEYSYMS = dict({"Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "BackSpace": 0xFF08, "Delete": 0xFFFF,
                 "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "Page_Up": 0xFF55,
                 "Prior": 0xFF55, "Page_Down": 0xFF56, "Next": 0xFF56, "End": 0xFF57, "Insert": 0xFF63,
                 "space": 0x20, "minus": 0x2D, "period": 0x2E, "comma": 0x2C, "slash": 0x2F, "ctrl": 0xFFE3, "Control_L": 0xFFE3, "shift": 0xFFE1, "Shift_L": 0xFFE1,
                 "alt": 0xFFE9, "Alt_L": 0xFFE9, "super": 0xFFEB}, **{"F%d" % i: 0xFFBD + i for i in range(1, 13)})


def _keycode(x, name):
    sym = _KEYSYMS.get(name)
    if sym is None and len(name) == 1 and (name.islower() or name.isdigit()) and ord(name) < 0x100:
        sym = ord(name)
    code = x.keycode(sym) if sym is not None else None
    if code is None:
        raise KeyError(name)
    return code


def wait_following(pids, predicate, timeout, what, step=0.02, most=5):
    """wait_until on the programs' clock: `timeout` counts only the time in which the
    main threads of `pids` all wait for input (nothing of theirs still to come); while
    one works, or the machine keeps it from the CPU, the wait goes on, up to `most`
    times `timeout` in all."""
    tasks = ["/proc/%d/task/%d" % (p, p) for p in pids]

    def state():
        out = []
        for task in tasks:
            try:
                idle, _, ran, delay = _read_sample(task)
            except (OSError, ValueError, IndexError):
                idle, ran, delay = True, 0, 0  # ended: nothing more of it to come
            out.append((idle, ran + delay))
        return out

    start = last = time.monotonic()
    before = state()
    left = timeout
    while True:
        v = predicate()
        if v:
            return v
        now = time.monotonic()
        after = state()
        if all(idle and used - was < 0.5 * (now - last) * 1e9 for (idle, used), (_, was) in zip(after, before)):
            left -= now - last
        last, before = now, after
        if left <= 0 or now - start > most * timeout:
            raise AssertionError("timed out after %.1f s (%.1f s of it with the program waiting for input) waiting "
                                 "for %s (%s)" % (now - start, timeout - max(left, 0),
                                                  what() if callable(what) else what, _doing(pids)))
        time.sleep(step)


def _doing(pids):
    """What the processes' main threads are doing: their system call and kernel wait."""
    out = []
    for p in pids:
        with contextlib.suppress(OSError):
            with open("/proc/%d/task/%d/syscall" % (p, p)) as f:
                call = f.read().split()
            with open("/proc/%d/task/%d/wchan" % (p, p)) as f:
                wchan = f.read().strip()
            with open("/proc/%d/comm" % p) as f:
                name = f.read().strip()
            out.append("%s: system call %s%s, %s" % (name, call[0], "(%s)" % ", ".join(call[1:4]) if len(call) > 3 else "",
                                                  wchan))
    return "; ".join(out)


def _become_subreaper():
    # PR_SET_CHILD_SUBREAPER: orphaned helpers become this process's children, so that
    # close() can reap them.
    import ctypes
    ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)


def _group_members(groups):
    out = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            with contextlib.suppress(OSError, IndexError, ValueError):
                with open("/proc/%s/stat" % entry) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[2]) in groups:
                        out.append(int(entry))
    return out


# The pool of displays (the environment names its folder; unset: none): a display a
# case closes is kept, and the next case that asks for one of its size takes it, as
# it was started (no window, nothing held, the pointer in the middle), instead of
# starting an X server, a window manager and the buses anew. close_pool() ends them.
DISPLAY_POOL = "TARV_DISPLAYS"


def _lock(folder, wait=True):
    """The pool entry's lock (a file descriptor) once this process holds it; None
    when another holds it and not `wait`."""
    import fcntl
    fd = os.open(os.path.join(folder, "lock"), os.O_RDWR | os.O_CREAT, 0o600)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | (0 if wait else fcntl.LOCK_NB))
    except BlockingIOError:
        os.close(fd)
        return None
    return fd


def _running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except (OSError, IndexError):
        return False


def _retire(folder, info):
    """Ends a pooled display's processes (each with its session's) and removes its
    folder."""
    for pid in (info or {}).get("pids", []):
        with contextlib.suppress(OSError):
            os.killpg(pid, signal.SIGTERM)
    end = time.monotonic() + 5
    for pid in (info or {}).get("pids", []):
        while _running(pid) and time.monotonic() < end:
            time.sleep(0.02)
        with contextlib.suppress(OSError):
            os.killpg(pid, signal.SIGKILL)
    shutil.rmtree(folder, ignore_errors=True)


def close_pool(pool):
    """Ends every display of the pool in the folder `pool` and removes it."""
    with contextlib.suppress(FileNotFoundError):
        for entry in os.listdir(pool):
            folder = os.path.join(pool, entry)
            info = None
            with contextlib.suppress(OSError, ValueError):
                with open(os.path.join(folder, "display.json")) as f:
                    info = json.load(f)
            _retire(folder, info)
    shutil.rmtree(pool, ignore_errors=True)


class Display:
    """An Xvfb screen of `size` pixels, 24-bit, with openbox running on it; with
    `accessible`, also a D-Bus session of its own and its accessibility bus, which
    the programs started on it join (Qt's bridge, turned on by Qt's own switch)."""

    def __init__(self, size=(1024, 700), accessible=False):
        self.size, self.accessible = size, accessible
        self._procs = []
        self._pids = []  # a pooled display's processes, each in a session of its own
        self._sync = None
        self._lease = None  # the pool entry's lock while this display is lent
        pool = os.environ.get(DISPLAY_POOL)
        if pool and self._borrow(pool):
            return
        if pool:
            os.makedirs(pool, exist_ok=True)
            self._tmp = tempfile.mkdtemp(prefix="%dx%d-" % size, dir=pool)
            self._lease = _lock(self._tmp)
        else:
            self._tmp = tempfile.mkdtemp(prefix="tarv-x-")
        try:
            self._start(size, accessible, pooled=bool(pool))
        except BaseException:
            self.close()
            raise
        if pool:
            self._pids = [p.pid for p in self._procs]
            with open(os.path.join(self._tmp, "display.json"), "w") as f:
                json.dump({"name": self.name, "wm": self._wm, "pids": self._pids, "bus": self._bus}, f)
            for p in self._procs:
                p.returncode = 0  # the pool's from now on: this process does not wait for it
            self._procs = []

    def _base_env(self):
        env = dict(os.environ, DISPLAY=self.name, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for k in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "TMPDIR"):
            env.pop(k, None)
        # A pooled display's processes outlive the case's own temporary folder.
        if _SYSTEM_TMPDIR is not None:
            env["TMPDIR"] = _SYSTEM_TMPDIR
        return env

    def _start(self, size, accessible, pooled):
        # A pooled display outlives the case that starts it: its processes run in
        # sessions of their own, holding none of the case's files.
        detached = dict(start_new_session=True, stdin=subprocess.DEVNULL) if pooled else {}
        # The display number: Xvfb picks a free one and writes it to the pipe.
        r, w = os.pipe()
        with open(os.path.join(self._tmp, "xvfb.log"), "wb") as log:
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp",
                 "-noreset", "-extension", "GLX"],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=log, **detached)
        os.close(w)
        self._procs.append(xvfb)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.env = self._base_env()
        ob_home = os.path.join(self._tmp, "home")
        os.makedirs(ob_home)
        ob_env = dict(self.env, HOME=ob_home, XDG_CONFIG_HOME=os.path.join(ob_home, ".config"))
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=ob_env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **detached)
        self._procs.append(openbox)
        self._wm = openbox.pid
        # openbox is up when it has set its check window on the root, and ready once it
        # has then waited for input a while: a window mapped while it still starts up
        # (on a loaded machine, seconds) is never managed, and stays unmapped.
        wait_until(lambda: "window id" in _run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env,
                                               check=False), 30, "openbox")
        wait_idle(self.window_manager_pid(), quiet=0.3, timeout=30)
        self._bus = {}
        # A pooled display has the buses whether or not this case asks for them: a
        # later one may.
        if accessible or pooled:
            self._start_accessibility(ob_home, pooled)
            if accessible:
                self.env.update(self._bus)

    def _start_accessibility(self, home, pooled=False):
        if not pooled:
            _become_subreaper()
        # A session bus for this display alone, and the accessibility bus on it: the
        # program asks the session bus for that bus's address when it starts.
        r, w = os.pipe()
        log = open(os.path.join(self._tmp, "dbus.log"), "wb")
        env = dict(self.env, HOME=home, XDG_RUNTIME_DIR=home)
        os.chmod(home, 0o700)
        stdin = dict(stdin=subprocess.DEVNULL) if pooled else {}
        self._procs.append(subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=%d" % w],
            pass_fds=(w,), env=env, stdout=subprocess.DEVNULL, stderr=log, start_new_session=True, **stdin))
        os.close(w)
        with os.fdopen(r) as f:
            address = f.readline().strip()
        if not address:
            log.close()
            raise RuntimeError("dbus-daemon did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._procs.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                            env=env, stdout=subprocess.DEVNULL, stderr=log,
                                            start_new_session=True, **stdin))
        log.close()
        wait_until(lambda: "unix:" in _run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env, check=False),
                   10, "the accessibility bus")
        self._bus = {"DBUS_SESSION_BUS_ADDRESS": address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def _borrow(self, pool):
        """A display of this size from the pool that no case uses now, if one is
        there and as it was started: no window on it, its processes running."""
        prefix = "%dx%d-" % self.size
        with contextlib.suppress(FileNotFoundError):
            for entry in sorted(os.listdir(pool)):
                folder = os.path.join(pool, entry)
                if not entry.startswith(prefix) or not os.path.isdir(folder):
                    continue
                lease = _lock(folder, wait=False)
                if lease is None:
                    continue  # in use
                try:
                    with open(os.path.join(folder, "display.json")) as f:
                        info = json.load(f)
                except (OSError, ValueError):
                    info = None  # its starter failed
                if info is None or not all(_running(pid) for pid in info["pids"]):
                    _retire(folder, info)
                    os.close(lease)
                    continue
                self.name, self._wm, self._pids, self._tmp, self._lease = (info["name"], info["wm"], info["pids"],
                                                                           folder, lease)
                self.env = self._base_env()
                if self.accessible:
                    self.env.update(info["bus"])
                # A window left by a case that ended without closing its program:
                # the display is not as started.
                if re.search(r"window id # 0x", _run(["xprop", "-root", "_NET_CLIENT_LIST"], self.env, check=False)):
                    self._lease = None
                    _retire(folder, info)
                    os.close(lease)
                    continue
                self._reset()
                return True
        return False

    def _reset(self):
        """Input as a new display has it: no key or button held, the pointer in the
        middle of the screen."""
        self.xdotool("keyup", "shift", "ctrl", "alt", "super", "mouseup", 1, "mouseup", 2, "mouseup", 3,
                     "mousemove", self.size[0] // 2, self.size[1] // 2)

    def close(self):
        for connection in ("_sync", "_reads"):
            if getattr(self, connection, None) is not None:
                getattr(self, connection).close()
                setattr(self, connection, None)
        if self._lease is not None and self._pids:
            # Back to the pool for the next case.
            with contextlib.suppress(Exception):
                self._reset()
            os.close(self._lease)
            self._lease = None
            return
        # The buses' helpers (the accessibility bus, its registry) run in the groups of
        # the processes started here: they go with them, and are reaped here (they
        # were made ours as they lost their parents) rather than left as zombies.
        helpers = [pid for pid in _group_members({p.pid for p in self._procs}) if pid not in
                   {p.pid for p in self._procs}]
        for p in reversed(self._procs):
            if p.poll() is None:
                with contextlib.suppress(OSError):
                    if os.getpgid(p.pid) == p.pid:
                        os.killpg(p.pid, signal.SIGTERM)
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self._procs = []
        end = time.monotonic() + 5
        for pid in helpers:
            with contextlib.suppress(ChildProcessError):
                while os.waitpid(pid, os.WNOHANG) == (0, 0) and time.monotonic() < end:
                    time.sleep(0.02)
        if self._lease is not None:
            os.close(self._lease)
            self._lease = None
        shutil.rmtree(self._tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def xdotool(self, *args):
        return _run(["xdotool"] + [str(a) for a in args], self.env)

    def window_manager_pid(self):
        return self._wm

    def _connection(self):
        if self._sync is None:
            self._sync = _X(self.name)
        return self._sync

    def _queries(self):
        """The harness's connection for reading windows (not the one input goes on:
        an error answers a read there, never an input's)."""
        if getattr(self, "_reads", None) is None:
            self._reads = _X(self.name)
        return self._reads

    def work_area(self):
        out = _run(["xprop", "-root", "_NET_WORKAREA"], self.env, check=False)
        m = re.search(r"=\s*(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0) + tuple(self.size)

    def round_trip(self):
        """A request the X server answers only after the requests it had before (an
        X round trip, GetInputFocus, on a connection kept for it)."""
        x = self._connection()
        x.sock.sendall(x.struct.pack("<BxH", 43, 1))
        x.reply()

    def send_input(self, events, mark=-1):
        """Sends input as the X server's test extension makes it, on the harness's own
        connection, in order: ("move", x, y) on the screen, ("down" | "up", button),
        ("keydown" | "keyup", key name as xdotool names it), ("sleep", s); then a round
        trip. Returns the time the event at `mark` (the last by default) was sent,
        which measure() takes as the action's last event. KeyError for a key name it
        does not know (nothing sent)."""
        x = self._connection()
        codes = {e[1]: _keycode(x, e[1]) for e in events if e[0] in ("keydown", "keyup")}
        mark %= len(events)
        at = None
        for i, e in enumerate(events):
            if i == mark:
                at = time.monotonic()
            if e[0] == "move":
                x.fake(6, 0, e[1], e[2])
            elif e[0] in ("down", "up"):
                x.fake(4 if e[0] == "down" else 5, e[1])
            elif e[0] in ("keydown", "keyup"):
                x.fake(2 if e[0] == "keydown" else 3, codes[e[1]])
            elif e[0] == "sleep":
                time.sleep(e[1])
        self.round_trip()
        if _timed["on"]:
            _timed["at"] = at
        return at

    def mousedown(self, button=1):
        """The button pressed where the pointer is (its own input: measure() counts
        from it)."""
        self.send_input([("down", button)])

    def mouseup(self, button=1):
        self.send_input([("up", button)])

    def screenshot(self, x, y, w, h):
        return screenshot(self, x, y, w, h)


class Image:
    """Pixels of a screen area: rows of (r, g, b)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, predicate, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if predicate(self.pixel(x, y)))

    def crop(self, x, y, w, h):
        """The part of the image at (x, y), w by h (clipped to the image)."""
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [self.data[(r * self.width + x0) * 3:(r * self.width + x1) * 3] for r in range(y0, y1)]
        return Image(max(0, x1 - x0), max(0, y1 - y0), b"".join(rows))

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + bytes(self.data))


def shows_ellipsis(image, ink=lambda p: sum(p) < 3 * 140):
    """Whether the text drawn in `image` (dark on light) holds the ellipsis a cut text
    is drawn with: three dots in a row on one baseline, each a pixel or two wide and
    high, a few pixels apart (a full stop, a comma or a date's dots stand alone)."""
    runs, current = [], None
    for x in range(image.width):
        ys = [y for y in range(image.height) if ink(image.pixel(x, y))]
        if ys and current:
            current[1], current[2], current[3] = x, min(current[2], min(ys)), max(current[3], max(ys))
        elif ys:
            current = [x, x, min(ys), max(ys)]
        elif current:
            runs.append(current)
            current = None
    if current:
        runs.append(current)
    for i in range(len(runs) - 2):
        trio = runs[i:i + 3]
        if all(right - left <= 1 and bottom - top <= 1 for left, right, top, bottom in trio) \
                and all(trio[k + 1][0] - trio[k][1] <= 5 for k in range(2)) \
                and len({run[3] for run in trio}) == 1:
            return True
    return False


def _parse_ppm(blob):
    # P6 <w> <h> <max> then raw bytes; no comments from imagemagick.
    fields, pos = [], 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(blob[pos:end])
        pos = end
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    return Image(w, h, blob[pos:pos + w * h * 3])


def screenshot(display, x, y, w, h):
    r = subprocess.run(["import", "-display", display.name, "-window", "root", "-crop",
                        "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8", "ppm:-"],
                       env=display.env, capture_output=True, timeout=20, check=True)
    return _parse_ppm(r.stdout)


class Window:
    def __init__(self, display, wid):
        self.display, self.id = display, wid
        self.refresh()

    def refresh(self):
        """Reads its place, caption and kind again; WindowGone once it is closed."""
        info = _window_info(self.display, self.id)
        self.x, self.y, self.width, self.height = info["place"]
        # A popup (a menu, a list, a hint) is placed by the program itself: the window
        # manager neither frames nor activates it.
        self.override_redirect = info["override_redirect"]
        self.title, self.types = info["title"], info["types"]
        return self

    @property
    def managed(self):
        """Whether the window manager frames it (a main window, a dialog, a message
        box), not a popup the program places itself."""
        return not self.override_redirect

    @property
    def hint(self):
        """Whether it is a hint (a tooltip)."""
        return "tooltip" in self.types

    def __repr__(self):
        return "Window(%s %r %dx%d+%d+%d)" % (self.id, self.title, self.width, self.height, self.x, self.y)

    def frame(self):
        """The window manager's frame around the client area: (x, y, width, height)
        on the screen."""
        self.refresh()
        extents = self.display._queries().cardinals(int(self.id), "_NET_FRAME_EXTENTS")
        if extents is None:
            raise WindowGone(self.id, "its frame")
        left, right, top, bottom = extents[:4] if len(extents) >= 4 else (0, 0, 0, 0)
        return self.x - left, self.y - top, self.width + left + right, self.height + top + bottom

    def wm_state(self):
        """"Normal", "Iconic" or "Withdrawn" as the window manager set it, else None."""
        state = self.display._queries().cardinals(int(self.id), "WM_STATE")
        return {0: "Withdrawn", 1: "Normal", 3: "Iconic"}.get(state[0]) if state else None

    def minimise(self):
        # A WM_CHANGE_STATE request to the window manager, as a task bar sends it.
        self._xdotool("windowminimize", self.id)

    def _xdotool(self, *args):
        return _run(["xdotool"] + [str(a) for a in args], self.display.env, window=self.id)

    def move(self, x, y):
        self.display.xdotool("mousemove", self.x + x, self.y + y)

    # The move and the buttons go in one xdotool run, in order on one connection (no
    # --sync: it waits forever when the pointer is already there).
    # `hold`: keys held down over the click ("shift", "ctrl"), pressed after the move.
    # While measure() runs, the harness sends the click itself, so that the step is
    # counted from its release (xdotool's own run may take long on a loaded machine).
    def click(self, x, y, button=1, repeat=1, hold=()):
        if _timed["on"]:
            events = [("move", self.x + x, self.y + y)] + [("keydown", k) for k in hold]
            for i in range(repeat):
                events += ([("sleep", 0.06)] if i else []) + [("down", button), ("sleep", 0.012), ("up", button)]
            mark = len(events) - 1
            try:
                self.display.send_input(events + [("keyup", k) for k in reversed(hold)], mark)
                return
            except KeyError:
                pass
        down = [a for k in hold for a in ("keydown", k)]
        up = [a for k in reversed(hold) for a in ("keyup", k)]
        self.display.xdotool("mousemove", self.x + x, self.y + y, *down, "click", "--repeat", repeat, "--delay", 60,
                             button, *up)

    def double_click(self, x, y):
        self.click(x, y, repeat=2)

    def right_click(self, x, y, hold=()):
        self.click(x, y, button=3, hold=hold)

    def wheel(self, x, y, clicks=1):
        self.display.xdotool("mousemove", self.x + x, self.y + y, "click", "--repeat", abs(clicks), "--delay", 30,
                             4 if clicks > 0 else 5)

    def key(self, *names):
        # To the window that has the keyboard focus, as a user's keys go. While
        # measure() runs, the harness sends them itself: the step counts from the
        # release of the last key (its modifiers' releases follow).
        if _timed["on"]:
            events, mark = [], 0
            for i, name in enumerate(names):
                parts = name.split("+")
                events += ([("sleep", 0.04)] if i else []) + [("keydown", k) for k in parts]
                mark = len(events)
                events += [("keyup", k) for k in reversed(parts)]
            try:
                self.display.send_input(events, mark)
                return
            except KeyError:
                pass
        self.display.xdotool("key", "--delay", 40, *names)

    def type(self, text):
        # Letters outside the keyboard's map (Cyrillic) are typed by mapping a spare
        # key to each in turn, which wants the slower pace; the others go at a typist's
        # fastest.
        self.display.xdotool("type", "--delay", 40 if any(ord(c) > 127 for c in text) else 12, text)

    def wait_active(self, timeout=10):
        """Waits until the window manager has given this window the keyboard;
        WindowGone if it is closed meanwhile."""
        looked = [time.monotonic()]

        def active():
            # The window manager names a window closed a moment ago active still.
            if _run(["xdotool", "getactivewindow"], self.display.env, check=False).strip() == self.id:
                return self.refresh()
            if time.monotonic() - looked[0] > 0.5:
                looked[0] = time.monotonic()
                self.refresh()
            return False

        wait_following([self.display.window_manager_pid()], active, timeout, "window %s to be active" % self.id)

    def activate(self):
        self._xdotool("windowactivate", "--sync", self.id)

    def resize(self, width, height):
        """The client area to this size (as the user drags the frame's corner); waits
        until the window has it."""
        self._xdotool("windowsize", self.id, width, height)
        wait_until(lambda: (self.refresh().width, self.height) == (width, height), 10,
                   lambda: "window %s at %dx%d, not %dx%d" % (self.id, self.width, self.height, width, height))

    def screenshot(self, x=0, y=0, w=None, h=None):
        self.refresh()
        w = self.width - x if w is None else w
        h = self.height - y if h is None else h
        return screenshot(self.display, self.x + x, self.y + y, w, h)


def _inside(window, c):
    """Whether the control `c` (its top left corner) lies within `window`."""
    window.refresh()
    return window.x <= c.x < window.x + window.width and window.y <= c.y < window.y + window.height


def _named_children(display, window):
    """[(name, (x, y, width, height) relative to `window`)] of the X windows within
    `window` that bear a caption (WM_NAME), in tree order."""
    x = display._queries()
    out = []

    def walk(parent):
        for child in x.children(parent) or []:
            name = x.property(child, "WM_NAME")
            place = x.place(child)
            if name and name[2] and place is not None:
                out.append((_text(name), (place[0] - window.x, place[1] - window.y, place[2], place[3])))
            walk(child)

    window.refresh()
    if x.children(int(window.id)) is None:
        raise WindowGone(window.id)
    walk(int(window.id))
    return out


def window_title(display, wid):
    try:
        return _window_info(display, wid)["title"]
    except WindowGone:
        return ""


def _text(prop):
    """A caption property's text: UTF-8 (_NET_WM_NAME), else Latin-1."""
    kind, fmt, value = prop
    if fmt != 8:
        return None
    try:
        return value.decode("utf-8")
    except UnicodeDecodeError:
        return value.decode("latin-1")


def _window_info(display, wid):
    """What a window is, read through the harness's own X connection: {"place": (x,
    y, width, height) of its client area on the screen, "override_redirect", "title"
    (its _NET_WM_NAME or WM_NAME), "types" (its _NET_WM_WINDOW_TYPE names in lower
    case without their prefix: "normal", "dialog", "tooltip", "popup_menu", ...)};
    WindowGone for a window closed."""
    x = display._queries()
    w = int(wid)
    attributes, place = x.attributes(w), x.place(w)
    names = [x.property(w, n) for n in ("_NET_WM_NAME", "WM_NAME")]
    types = x.cardinals(w, "_NET_WM_WINDOW_TYPE")
    if attributes is None or place is None or None in names or types is None:
        raise WindowGone(wid)
    title = next((t for t in (_text(n) for n in names if n[2]) if t is not None), "")
    return {"place": place, "override_redirect": attributes[1], "title": title,
            "types": tuple(x.atom_name(a).lower().replace("_net_wm_window_type_", "") for a in types)}


def _shown_windows(display, pid):
    """The ids of the windows of process `pid` shown now (viewable, marked with its
    _NET_WM_PID), in the server's tree order, bottom first, as xdotool's search
    lists them."""
    x = display._queries()
    out = []

    def walk(parent):
        for child in x.children(parent) or []:
            attributes = x.attributes(child)
            if attributes is None or not attributes[0]:
                continue
            if (x.cardinals(child, "_NET_WM_PID") or [None])[0] == pid:
                out.append(str(child))
            walk(child)

    walk(x.root)
    return out


def _hidden_windows(display, pid):
    """The captions of the top-level windows of process `pid` that are made but not
    mapped (a window the program shows that the window manager never mapped is among
    them)."""
    x = display._queries()
    out = []
    for child in x.children(x.root) or []:
        attributes = x.attributes(child)
        if attributes is None or attributes[0] or (x.cardinals(child, "_NET_WM_PID") or [None])[0] != pid:
            continue
        names = [x.property(child, n) for n in ("_NET_WM_NAME", "WM_NAME")]
        out.append(next((_text(n) for n in names if n is not None and n[2]), ""))
    return out


# A full disk -------------------------------------------------------------------------
# A tmpfs of a few pages, filled up, mounted in a mount namespace of the program's own;
# a user namespace of its own (the user's ids mapped to themselves) gives the right to
# mount it, and keeps the mount from everyone else.

_CLONE_NEWNS, _CLONE_NEWUSER, _MS_REC, _MS_PRIVATE = 0x00020000, 0x10000000, 0x4000, 0x40000


_MS_BIND = 0x1000


def _libc_call():
    """check(result, what) over libc's calls, and libc."""
    import ctypes
    libc = ctypes.CDLL(None, use_errno=True)

    def check(result, what):
        if result != 0:
            e = ctypes.get_errno()
            raise OSError(e, "%s: %s" % (what, os.strerror(e)))

    return libc, check


def _own_namespace():
    """In the child before the program starts: a user and mount namespace of its own
    (the user's ids mapped to themselves), its mounts private."""
    libc, check = _libc_call()
    uid, gid = os.geteuid(), os.getegid()
    check(libc.unshare(_CLONE_NEWUSER | _CLONE_NEWNS), "unshare")
    for name, text in (("setgroups", "deny"), ("uid_map", "%d %d 1" % (uid, uid)),
                       ("gid_map", "%d %d 1" % (gid, gid))):
        with open("/proc/self/" + name, "w") as f:
            f.write(text)
    check(libc.mount(b"none", b"/", None, _MS_REC | _MS_PRIVATE, None), "mount --make-rprivate /")


def _mount_full_disk(folder):
    """In the child, in its own namespace: `folder` becomes a full disk."""
    libc, check = _libc_call()
    check(libc.mount(b"tmpfs", folder.encode(), b"tmpfs", 0, b"size=64k"), "mount tmpfs")
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
    try:
        while os.write(fd, bytes(4096)) > 0:
            pass
    except OSError:
        pass
    os.close(fd)


# A serial line ------------------------------------------------------------------
# The program lists the serial devices the kernel shows in /sys/class/tty. In the
# program's own mount namespace that folder lists one UART, ttyS0, and /dev/ttyS0 is
# the far end of a pseudo-terminal whose near end the case holds: the program's
# port 1 is a line to the case's switch (RudSwitch).

SERIAL_DEVICE = "/dev/ttyS0"


def _mount_serial_line(device):
    """In the child, in its own namespace: /dev/ttyS0 is `device` (the pty's far end),
    the only serial port the system lists."""
    libc, check = _libc_call()
    check(libc.mount(b"tmpfs", b"/sys/class/tty", b"tmpfs", 0, b"size=64k"), "mount tmpfs on /sys/class/tty")
    os.makedirs("/sys/class/tty/ttyS0/device")
    with open("/sys/class/tty/ttyS0/type", "w") as f:
        f.write("4\n")  # a 16550A: a chip behind the slot
    check(libc.mount(device.encode(), SERIAL_DEVICE.encode(), None, _MS_BIND, None), "bind the line")


def serial_line_possible():
    """Whether Program(serial_line=True) can run: a namespace of its own and a device
    file to put the line at."""
    return os.path.exists(SERIAL_DEVICE) and full_disk_possible()


class SerialLine:
    """A pseudo-terminal: .near (the case's end, a file descriptor), .far (the device
    the program opens as its port). .cut() hangs the line up."""

    def __init__(self):
        import pty
        import tty
        self.near, self._far_fd = pty.openpty()
        self.far = os.ttyname(self._far_fd)
        tty.setraw(self._far_fd)

    def cut(self):
        if self.near is not None:
            os.close(self.near)
            self.near = None
        self.close()

    def close(self):
        if self._far_fd is not None:
            os.close(self._far_fd)
            self._far_fd = None


def full_disk_possible():
    """Whether the system lends a process a user and mount namespace of its own."""
    try:
        return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                              capture_output=True, timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def rud_record(station, a, b, m, n, mantissa=1234, exponent=1, current_code=6, frequency_code=3, method_code=12,
               line=1, file=1):
    """A standard 16-byte record of the RUD switch: U = mantissa / 10^exponent mV,
    current code 6 (20 mA), frequency code 3 (4.88 Hz), method code 12 (method 3)."""
    fields = [(line & 0xFF, 8), (file, 8), (station, 16), (exponent, 3), (method_code, 4), (0, 4),
              (frequency_code, 5), (mantissa, 16), (m, 7), (a & 0x1FF, 9), (n, 7), (b & 0x1FF, 9),
              (current_code, 11), (0, 21)]
    value = 0
    for v, width in fields:
        value = value << width | (v & ((1 << width) - 1))
    return value.to_bytes(16, "big")


class RudSwitch:
    """The RUD switch at the near end of a SerialLine, in a thread of its own: the
    handshake (07h, 05h 6Ch echoed with $OK, 16 identification bytes, the record
    count, 00h 10h), then on $UD its `records` (bytes each); $GB ends a download
    (.ends counts them). `fault` "stall": after `after` records it sends nothing more;
    "cut": after `after` records it hangs the line up. .requests counts the $UD."""

    def __init__(self, line, records, fault=None, after=0, ident=b"ERA-VER-2.10 rud"):
        self.line, self.records, self.fault, self.after, self.ident = line, list(records), fault, after, ident
        self.requests = self.ends = 0
        self._stop = False
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _read(self, buf):
        import select
        fd = self.line.near
        if fd is None:
            return False
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            return True
        try:
            data = os.read(fd, 256)
        except OSError:
            time.sleep(0.05)  # the far end is not open (yet)
            return True
        buf.extend(data)
        return True

    def _write(self, data):
        if self.line.near is not None:
            os.write(self.line.near, data)

    def _serve(self):
        buf, state = bytearray(), "idle"
        while not self._stop and self._read(buf):
            while buf:
                if state == "idle":
                    hello = buf[0] == 0x07
                    del buf[0]
                    if hello:
                        self._write(b"\x05\x6c")
                        state = "echo"
                elif state == "echo":
                    if len(buf) < 5:
                        break
                    if bytes(buf[:5]) != b"\x05\x6c$OK":
                        del buf[0]
                        state = "idle"
                        continue
                    del buf[:5]
                    n = len(self.records)
                    self._write(self.ident[:16].ljust(16) + bytes([n >> 8, n & 0xFF, 0x00, 0x10]))
                    state = "command"
                else:
                    if len(buf) < 3:
                        break
                    if bytes(buf[:3]) == b"$GB":
                        del buf[:3]
                        self.ends += 1
                        state = "idle"
                    elif bytes(buf[:3]) == b"$UD":
                        if len(buf) < 7:
                            break
                        del buf[:7]
                        self.requests += 1
                        sent = self.records if self.fault is None else self.records[:self.after]
                        for r in sent:
                            self._write(r)
                        if self.fault == "cut":
                            # The hang-up drops what the program has not read yet.
                            self.line.cut()
                            return
                    else:
                        del buf[0]

    def stop(self):
        self._stop = True
        self._thread.join(5)


class Program:
    def __init__(self, display, variant=False, language=None, args=(), settings=None, folder=None, exe=None,
                 cpus=None, full_config=False, serial_line=False, env=None):
        self.display = display
        more_env = env or {}
        name = "tarvprotocol-sgd" if variant else "tarvprotocol"
        source = os.path.join(BUILD, "src", "app", name)
        if exe is not None:
            source, name = os.path.abspath(exe), os.path.basename(exe)
            variant = "sgd" in name
        self.variant = variant
        if not os.path.exists(source):
            raise RuntimeError("build the program first: %s is missing" % source)
        self._own = folder is None
        self.folder = folder or tempfile.mkdtemp(prefix="tarv-run-")
        self.work = os.path.join(self.folder, "work")
        exe = os.path.join(self.folder, name)
        if not os.path.exists(exe):
            try:
                os.link(source, exe)
            except OSError:
                shutil.copy2(source, exe)
        self.settings_path = os.path.join(self.folder, name + ".in")
        for sub in ("work", "home", "config", "data"):
            os.makedirs(os.path.join(self.folder, sub), exist_ok=True)
        values = {}
        if language is not None:
            values.setdefault("params", {})["lang"] = str(_LANGUAGES[language])
        for section, keys in (settings or {}).items():
            values.setdefault(section, {}).update(keys)
        if values:
            self._merge_settings(values)
        env = dict(display.env, HOME=os.path.join(self.folder, "home"),
                   XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                   XDG_DATA_HOME=os.path.join(self.folder, "data"),
                   XDG_RUNTIME_DIR=os.path.join(self.folder, "home"), TMPDIR=tempfile.gettempdir())
        env.update(more_env)
        os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
        self.log = os.path.join(self.folder, "program-%d.log" % time.monotonic_ns())
        with open(self.log, "wb") as log:
            # The cores are set in the child before it runs the program, so that every
            # thread it starts inherits them.
            self.serial_line = SerialLine() if serial_line else None
            steps = []
            if cpus:
                steps.append(lambda: os.sched_setaffinity(0, cpus))
            if full_config or serial_line:
                steps.append(_own_namespace)
            if full_config:
                steps.append(lambda: _mount_full_disk(env["XDG_CONFIG_HOME"]))
            if serial_line:
                far = self.serial_line.far
                steps.append(lambda: _mount_serial_line(far))
            prepare = (lambda: [step() for step in steps]) if steps else None
            self.proc = subprocess.Popen([exe] + list(args), env=env, cwd=self.work, stdout=log,
                                         stderr=subprocess.STDOUT, start_new_session=True, preexec_fn=prepare)
        self.pid = self.proc.pid
        self._readers = self._listener = None

    def _merge_settings(self, values):
        current = self.settings() if os.path.exists(self.settings_path) else {}
        for section, keys in values.items():
            current.setdefault(section, {}).update(keys)
        text = "".join("[%s]\r\n" % s + "".join("%s=%s\r\n" % kv for kv in keys.items())
                       for s, keys in current.items())
        with open(self.settings_path, "wb") as f:
            f.write(text.encode("cp1251"))

    def settings(self):
        """{section: {key: value}} as the program wrote them."""
        out, section = {}, None
        with open(self.settings_path, "rb") as f:
            text = f.read().decode("cp1251", "replace")
        for line in text.splitlines():
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = out.setdefault(line[1:-1], {})
            elif "=" in line and section is not None:
                k, v = line.split("=", 1)
                section[k] = v
        return out

    def windows(self):
        out = []
        for wid in _shown_windows(self.display, self.pid):
            try:
                out.append(Window(self.display, wid))
            except WindowGone:
                pass  # closed since it was listed: not there
        return out

    def wait_for(self, predicate, timeout, what, step=0.02):
        """wait_until on the program's clock (and the window manager's, which shows
        its windows): wait_following()."""
        try:
            return wait_following([self.pid, self.display.window_manager_pid()], predicate, timeout, what, step)
        except AssertionError as e:
            raise AssertionError("%s; the program's output: %r" % (e, self.output()[-600:])) from None

    def _alive(self):
        if self.proc.poll() is not None:
            raise AssertionError("the program ended (code %s); its output:\n%s" % (self.proc.returncode,
                                                                                    self.output()))

    def window(self, regex, timeout=20):
        pattern = re.compile(regex)

        def found():
            self._alive()
            return next((w for w in self.windows() if pattern.search(w.title)), None)

        def missing():
            hidden = [t for t in _hidden_windows(self.display, self.pid) if pattern.search(t)]
            return "a window captioned /%s/; shown: %r%s" % (
                regex, self.windows(), "; made but not mapped: %r" % hidden if hidden else "")

        return self.wait_for(found, timeout, missing)

    def popup(self, timeout=20):
        """The popup menu a click has opened, once it is shown: a window the program
        places itself (no frame of the window manager's), not a hint; Qt captions
        both with the program's name, as it does a message box. Clicking its items
        before it is mapped misses them."""
        def found():
            menu = self._shown(lambda w: w.title == PROGRAM_CAPTION and not w.managed and not w.hint)
            if menu is not None:
                self.wait_idle()
                return self._still(menu)
            return None

        return self.wait_for(found, timeout, lambda: "a popup menu; shown: %r" % self.windows())

    def _shown(self, fits):
        self._alive()
        return next((w for w in self.windows() if fits(w)), None)

    @staticmethod
    def _still(window):
        """The window read again, or None once it is closed: a window found is taken
        as not there yet when it vanishes before it is read."""
        try:
            return window.refresh()
        except WindowGone:
            return None

    def boxes(self):
        """[Window] the message boxes and questions shown now: windows captioned with
        the program's name that the window manager frames (a popup menu, a list's
        popup, a completer or a hint is captioned so too, but the program places
        them itself)."""
        return [w for w in self.windows() if w.title == PROGRAM_CAPTION and w.managed]

    def box(self, timeout=20):
        """The message box shown now (boxes()), once it is shown; one that vanishes
        before it is read is looked for again."""
        def found():
            self._alive()
            return next((b for b in self.boxes() if self._still(b)), None)

        return self.wait_for(found, timeout, lambda: "a message box; shown: %r" % self.windows())

    def wait_no_box(self, timeout=10):
        """Waits until no message box is shown (a hint or a popup may be)."""
        self.wait_for(lambda: not self.boxes(), timeout, lambda: "no message box; shown: %r" % self.windows())

    def main_window(self, timeout=20):
        def found():
            self._alive()
            big = [w for w in self.windows() if w.width >= 600 and w.height >= 400]
            return big[0] if big else None

        return self.wait_for(found, timeout, "the main window")

    def wait_gone(self, regex, timeout=10):
        pattern = re.compile(regex)
        self.wait_for(lambda: not any(pattern.search(w.title) for w in self.windows()), timeout,
                      "no window captioned /%s/" % regex)

    def open_through_dialog(self, path, timeout=20):
        """Opens `path` as a user does: the toolbar's open button (its place at either
        set size), the path typed into the open dialog, Enter; returns the main window
        once its caption names the file."""
        w = self.main_window()
        w.wait_active()
        self.wait_idle()
        self.through_file_dialog(OPEN_HINTS if self.display.accessible else OPEN_BUTTON, OPEN_CAPTION, path)
        return self.opened(path, timeout)

    def save_through_dialog(self, path, type_steps=0, written=None, timeout=20):
        """Saves as a user does: the toolbar's save button, the save dialog's file
        type `type_steps` items down, `path` typed, Enter; returns once the file
        (`written`, if the program names it otherwise) is there, the program idle."""
        self.through_file_dialog(SAVE_HINTS if self.display.accessible else SAVE_BUTTON, SAVE_CAPTION, path,
                                 type_steps)
        return self.saved(written or path, timeout)

    def opened(self, path, timeout=20):
        """The main window once its caption names the file `path`, the program idle."""
        found = self.window(re.escape(os.path.basename(path)), timeout)
        self.wait_idle()
        return found

    def saved(self, path, timeout=20):
        """`path` once the file is there, the program idle (done writing it)."""
        wait_until(lambda: os.path.exists(path), timeout, "the saved %s" % path)
        self.wait_idle()
        return path

    # The file dialog's type box and name field: the middle of its two bottom rows.
    _TYPE_BOX_FROM_BOTTOM, _NAME_FROM_BOTTOM = 24, 54

    def through_file_dialog(self, button, caption, path, type_steps=0, type_name=None):
        """The main window's toolbar `button` (its place, or on an accessible display
        its hint: a text or a tuple of texts) opens a file dialog captioned
        /caption/: file_dialog() there."""
        w = self.main_window()
        if isinstance(button, str) or isinstance(button[0], str):
            self.click_control(w, role="push button", description=button, idle=False)
        else:
            w.click(*button)
        self.file_dialog(caption, path, type_steps, type_name)

    def file_dialog(self, caption, path, type_steps=0, type_name=None):
        """In the file dialog captioned /caption/ that is opening: its file type chosen
        `type_steps` items down (choose_file_type()), `path` typed over the name
        field, Enter. On an accessible display the type box and the name field are
        found where the screen reader shows them, and the path is read back in the
        field before Enter (AssertionError "... did not land" otherwise); without
        the screen reader they are clicked at their places from the dialog's
        bottom."""
        dialog = self.window(caption)
        dialog.wait_active()
        self.wait_idle()
        if type_steps or type_name is not None:
            self.choose_file_type(dialog, type_steps, type_name)
        if not self.display.accessible:
            dialog.click(dialog.width // 2, dialog.height - self._NAME_FROM_BOTTOM)
            dialog.key("ctrl+a")
            dialog.type(path)
            dialog.key("Return")
            return
        self.file_name(dialog, path)
        dialog.key("Return")

    def file_name(self, dialog, text):
        """`text` typed over the file dialog's name field, where the screen reader
        shows it (accessible display), and read back there: AssertionError "...
        did not land" when the field does not show it."""
        field = self._name_field(dialog)
        dialog.click(*field.centre(dialog))
        dialog.key("ctrl+a")
        dialog.type(text)
        # Read back without waiting for the program to go idle: the name field's
        # completer lists the folders typed, which keeps it busy while they change.
        shown = []

        def landed():
            shown[:] = [self._name_field(dialog).value]
            return shown[0] == text

        try:
            self.wait_for(landed, 5, "", step=0.1)
        except AssertionError:
            raise AssertionError("%r typed into the file name field of %r did not land: it shows %r" %
                                 (text, dialog, shown[0] if shown else None)) from None

    def dialog_controls(self, dialog):
        """[Control] of the window `dialog` (its part of the screen reader's tree), in
        tree order; AssertionError when the screen reader does not show it."""
        dialog.refresh()
        controls = self.controls(window=dialog.title)
        for i, c in enumerate(controls):
            if c.depth == 0 and c.name == dialog.title and abs(c.x - dialog.x) <= 1 and abs(c.y - dialog.y) <= 1:
                out = []
                for d in controls[i + 1:]:
                    if d.depth == 0:
                        break
                    out.append(d)
                return out
        raise AssertionError("the window %r not found among the screen reader's windows %r" %
                             (dialog, [c for c in controls if c.depth == 0]))

    def _name_field(self, dialog):
        fields = [c for c in self.dialog_controls(dialog) if c.role == "text" and "editable" in c.states]
        if not fields:
            raise AssertionError("the file name field of %r not found" % dialog)
        return fields[-1]

    def file_type(self, dialog):
        """The file dialog's type box (its last list box, below the name field) as
        the screen reader reads it: a Control, .name the type it shows."""
        boxes = [c for c in self.dialog_controls(dialog) if c.role == "combo box"]
        if not boxes:
            raise AssertionError("the file type box of %r not found" % dialog)
        return boxes[-1]

    def choose_file_type(self, dialog, steps, name=None):
        """The file dialog's type box clicked open and the type `steps` items below
        the one it shows chosen. On an accessible display the box is clicked where
        the screen reader shows it, its list must open (else AssertionError "the
        click on the file type box did not land"), the item is clicked where the
        screen reader shows it and must be one that `name` (a regular expression)
        finds, and the box must show it after (else AssertionError "... did not
        land"); without the screen reader the box is clicked at its place from the
        dialog's bottom, then Down keys and Enter."""
        if not self.display.accessible:
            dialog.click(dialog.width // 2, dialog.height - self._TYPE_BOX_FROM_BOTTOM)
            self.wait_idle()
            dialog.key(*(["Down"] * steps + ["Return"]))
            self.wait_idle()
            return
        box = self.file_type(dialog)
        dialog.click(*box.centre(dialog))
        self.wait_idle()
        items = []

        def opened():
            controls = self.dialog_controls(dialog)
            now = [c for c in controls if c.role == "combo box"][-1]
            if "expanded" not in now.states:
                return False
            # The box's list: the list whose items hold the type shown, selected.
            for i, c in enumerate(controls):
                if c.role == "list":
                    inside = []
                    for d in controls[i + 1:]:
                        if d.depth <= c.depth:
                            break
                        if d.role == "list item" and d.depth == c.depth + 1:
                            inside.append(d)
                    if any(d.name == box.name and "selected" in d.states for d in inside):
                        items[:] = inside
                        return True
            return False

        try:
            self.wait_for(opened, 5, "", step=0.1)
        except AssertionError:
            raise AssertionError("the click on the file type box %r of %r did not land: its list is not open" %
                                 (box, dialog)) from None
        at = next(i for i, d in enumerate(items) if "selected" in d.states) + steps
        if at >= len(items) or name is not None and not re.search(name, items[at].name):
            raise AssertionError("the file type %d items below %r is %r, not /%s/ (the types: %r)" % (
                steps, box.name, items[at].name if at < len(items) else None, name, [d.name for d in items]))
        chosen = items[at]
        dialog.click(*chosen.centre(dialog))
        self.wait_idle()
        now = []

        def landed():
            now[:] = [self.file_type(dialog).name]
            return now[0] == chosen.name

        try:
            self.wait_for(landed, 5, "", step=0.1)
        except AssertionError:
            raise AssertionError("the click on the file type %r did not land: the type box shows %r" %
                                 (chosen.name, now[0] if now else None)) from None

    def controls(self, role=None, timeout=20, window=None):
        """[Control] this process shows now, in tree order, as a screen reader reads
        them over AT-SPI (the Display made with `accessible`): each with .role
        ("menu item", "label", "push button", ...), .name (the text shown, an icon
        button's empty), .description (the hint), .depth, and its place on the screen
        (.x, .y, .width, .height; .centre(window)). `role` keeps that role only;
        `window` (a caption) the controls of the program's windows so captioned
        (their own control first, at depth 0). A closed menu's items and a hidden
        page's controls are not shown."""
        return self._read_controls(role, timeout, window)

    def on_the_bus(self, timeout=20):
        """Waits until the program has joined the accessibility bus (its window coming
        up), reading none of its controls."""
        self._read_controls(ON_THE_BUS, timeout)

    def _read_controls(self, role, timeout, window=None):
        def read():
            # A reader new on the bus each time (a child forked by a helper that stays):
            # one that stays would keep what it read in a cache that the program's
            # changes do not all reach.
            self._alive()
            if self._readers is None or not self._readers.alive():
                self._readers = _TreeServer(self, timeout, "--fork-serve")
            rows = self._readers.ask(dict({"pid": self.pid, "role": role}, **({"window": window} if window else {})))
            return None if rows is None else [[Control(*row) for row in rows]]

        # The program joins the bus as its window comes up.
        return self.wait_for(read, timeout, "the program on the accessibility bus")[0]

    def listener(self, timeout=20):
        """The screen reader's helper that stays on the bus for this program (started
        at the first call, once the program is on the bus): it hears what the
        program announces from then on, a popup menu coming up among it."""
        if self._listener is None or not self._listener.alive():
            self.on_the_bus(timeout)
            self._listener = _TreeServer(self, timeout)
        return self._listener

    def texts(self, window, role="label"):
        """The texts of the controls of `role` shown within `window` (a message box's
        text is its labels'), in tree order; empty ones left out."""
        window.refresh()
        return [c.name for c in self.controls(role) if c.name and window.x <= c.x < window.x + window.width and
                window.y <= c.y < window.y + window.height]

    def control(self, role, name=None, description=None, timeout=20, where=None):
        """The first control of `role` shown whose text (blanks aside) is `name` (or
        one of a tuple of names) and whose hint is `description` (either None: any),
        and for which where(control) holds; waited for while the program shows it (a
        window or page coming up), then AssertionError "... not found"."""
        def fits(value, wanted):
            return wanted is None or value.strip() in ((wanted,) if isinstance(wanted, str) else wanted)

        seen = []

        def found():
            seen[:] = self.controls(role)
            return next((c for c in seen if fits(c.name, name) and fits(c.description, description) and
                         (where is None or where(c))), None)

        try:
            return self.wait_for(found, timeout, "", step=0.2)
        except AssertionError:
            raise AssertionError("%s%s%s not found among %r" % (
                role, "" if name is None else " %r" % (name,),
                "" if description is None else " hinted %r" % (description,), seen)) from None

    def click_control(self, window, names=None, role="menu item", idle=True, timeout=20, description=None,
                      within=None):
        """Clicks the control of `role` whose text (blanks aside) is `names` (a text or
        a tuple of texts: the languages'; None: any) and whose hint is `description`
        (likewise: a toolbar button has a hint and no text) at its middle, as a user
        clicks it, once the program shows it (a menu opening; AssertionError "...
        not found" after `timeout`). The click must land: a page tab is the current
        one after it, a check box turned over, a radio button checked
        (AssertionError "... did not land" otherwise). The program is idle after
        unless `idle` is false (a click that ends the program or opens a modal
        dialog). `within`: a Window the control lies in (a popup menu's item, a
        box's button)."""
        names = None if names is None else (names,) if isinstance(names, str) else tuple(names)
        control = self.control(role, names, description, timeout=timeout,
                               where=lambda c: c.width > 0 and (within is None or _inside(within, c)))
        window.click(*control.centre(window))
        landed = _LANDED.get(role)
        if landed is not None:
            seen = []

            def done():
                seen[:] = [c for c in self.controls(role) if (c.name, c.x, c.y) == (control.name, control.x, control.y)]
                return seen and landed(control, seen[0])

            try:
                self.wait_for(done, timeout, "", step=0.1)
            except AssertionError:
                raise AssertionError("the click on %r did not land: %s" % (control, seen)) from None
        if idle:
            self.wait_idle()

    def _on_box(self, action, timeout, what):
        """action(box) on the message box shown now, once it returns a true value;
        a box closed meanwhile (WindowGone) is looked for again."""
        def done():
            box = self.box(timeout)
            try:
                return action(box)
            except WindowGone:
                return None

        return self.wait_for(done, timeout, what)

    def message(self, timeout=20):
        """(text, Window) of the message box shown now (box()), its labels as a screen
        reader reads them (once it reads them)."""
        self.box(timeout)
        self.wait_idle()

        def read(box):
            texts = self.texts(box)
            return ("\n".join(texts), box) if texts else None

        return self._on_box(read, timeout, "the box's text")

    def answer(self, button, timeout=20):
        """Clicks the button named `button` (a text or a tuple of texts: QUESTION_YES,
        QUESTION_NO) of the message box shown now (box()), at its middle where the
        screen reader shows it (or, on a display without one, where the X window
        tree has a child window of the box so named), as a user answers it; returns
        once the box is gone, the program idle. AssertionError "... not found" when
        the box has no such button."""
        names = (button,) if isinstance(button, str) else tuple(button)
        self.box(timeout)
        self.wait_idle()

        def click(box):
            box.refresh()
            if self.display.accessible:
                found = [c for c in self.controls("push button") if c.name.strip() in names and c.width > 0 and
                         _inside(box, c)]
                spots = [c.centre(box) for c in found]
            else:
                spots = [(x + w // 2, y + h // 2) for name, (x, y, w, h) in _named_children(self.display, box)
                         if name in names]
            if not spots:
                box.refresh()  # WindowGone: the box closed while read, another looked for
                raise AssertionError("the button %r not found in the box %r" % (names, box))
            box.click(*spots[0])
            return box

        box = self._on_box(click, timeout, "the box to answer")
        self.wait_for(lambda: box.id not in [w.id for w in self.windows()], timeout,
                      "the box %s answered by %r" % (box.id, names))
        self.wait_idle()

    def copied_message(self, timeout=20):
        """(text, Window) of the message box shown now (box()) as it copies itself on
        Ctrl+C (its caption, text and buttons; no accessible display needed), once
        the copy is on the clipboard."""
        def copy(box):
            box.wait_active()
            self.wait_idle()
            clear_clipboard(self.display)
            box.key("ctrl+c")
            return wait_until(lambda: clipboard_text(self.display), 5, "the box's text on the clipboard"), box

        return self._on_box(copy, timeout, "the box's text on the clipboard")

    def wait_idle(self, quiet=0.25, timeout=15):
        """Waits until the main thread has waited for input `quiet` seconds on end (the
        program has done what the last event asked, painting included)."""
        wait_idle(self.pid, quiet, timeout, display=self.display)

    def close_by_window_manager(self, w, timeout=15):
        """alt+F4 to the window that has the keyboard, openbox's close, pressed once
        as a user presses it; the exit code once the program has ended
        (AssertionError naming what it was doing when it has not)."""
        w.wait_active()
        self.wait_idle()
        w.key("alt+F4")
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            # What it was doing, for a case that fails only now and then.
            state = ""
            with contextlib.suppress(OSError):
                with open("/proc/%d/task/%d/syscall" % (self.pid, self.pid)) as f:
                    state = "main thread in system call %s; " % f.read().split()[0]
            with contextlib.suppress(Exception):
                state += "windows %r; " % self.windows()
            raise AssertionError("the program did not end within %s s (%sits output: %r)" %
                                 (timeout, state, self.output()[-1000:]))

    def output(self):
        with open(self.log, "rb") as f:
            return f.read().decode("utf-8", "replace")[-4000:]

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.pid, signal.SIGKILL)
            self.proc.wait()
        if self.serial_line is not None:
            self.serial_line.cut()
        for helper in ("_readers", "_listener"):
            if getattr(self, helper) is not None:
                getattr(self, helper).close()
                setattr(self, helper, None)

    def __enter__(self):
        return self

    def __exit__(self, exc_type, *exc):
        keep = os.environ.get("TARV_SCREENSHOTS")
        if exc_type is not None and keep:
            with contextlib.suppress(Exception):
                os.makedirs(keep, exist_ok=True)
                w, h = self.display.size
                path = os.path.join(keep, "real-%d.ppm" % self.pid)
                screenshot(self.display, 0, 0, w, h).save_ppm(path)
                print("the screen of the failed case: %s" % path, file=sys.stderr)
        self.kill()
        if self._own:
            shutil.rmtree(self.folder, ignore_errors=True)


class Control:
    """A control as AT-SPI names it (Program.controls), and its place on the screen;
    .value: the text a text field or spin box shows (None for other roles)."""

    def __init__(self, depth, role, name, description, x=0, y=0, width=0, height=0, states=(), value=None):
        self.depth, self.role, self.name, self.description = depth, role, name, description
        self.x, self.y, self.width, self.height = x, y, width, height
        self.states = frozenset(states)
        self.value = value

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

# What a click on a control of these roles changes when it lands: (before, after).
_LANDED = {
    "page tab": lambda before, after: after.current,
    "check box": lambda before, after: ("checked" in after.states) != ("checked" in before.states),
    "radio button": lambda before, after: "checked" in after.states,
}


def keep_folder(program):
    """Keeps the program's folder past its `with` (for a new start on its settings)."""
    program._own = False
    return program.folder


# The clipboard -----------------------------------------------------------------------
# A message box copies its caption, text and buttons on Ctrl+C: read back through a
# bare X connection (no X library in the standard library).

def _pad4(n):
    return (n + 3) & ~3


class _X:
    def __init__(self, display_name):
        import socket
        import struct
        self.struct = struct
        number = display_name.lstrip(":").split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(10)
        self.sock.connect("/tmp/.X11-unix/X" + number)
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        extra = self._read(struct.unpack_from("<H", head, 6)[0] * 4)
        if head[0] != 1:
            raise RuntimeError("the X server refused the connection")
        self.id_base = struct.unpack_from("<I", extra, 4)[0]
        vendor_len = struct.unpack_from("<H", extra, 16)[0]
        formats = extra[21]
        screen = 32 + _pad4(vendor_len) + 8 * formats
        self.root = struct.unpack_from("<I", extra, screen)[0]
        self.min_keycode, self.max_keycode = extra[26], extra[27]
        self.events = []
        self.xtest = None
        self.keysyms = None

    def _read(self, n):
        out = b""
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise RuntimeError("the X server closed the connection")
            out += chunk
        return out

    def _packet(self):
        p = self._read(32)
        if p[0] == 1:
            p += self._read(self.struct.unpack_from("<I", p, 4)[0] * 4)
        elif p[0] == 0:
            raise RuntimeError("X error %d" % p[1])
        return p

    def reply(self):
        while True:
            p = self._packet()
            if p[0] == 1:
                return p
            self.events.append(p)

    def ask(self, request):
        """Sends a request that has a reply: the reply, or None when the server
        answered with an error (a window that no longer exists)."""
        self.sock.sendall(request)
        while True:
            p = self._read(32)
            if p[0] == 1:
                n = self.struct.unpack_from("<I", p, 4)[0]
                return p + self._read(n * 4) if n else p
            if p[0] == 0:
                return None
            self.events.append(p)

    def children(self, wid):
        """QueryTree: the window's children, bottom first; None for a window gone."""
        r = self.ask(self.struct.pack("<BxHI", 15, 2, wid))
        if r is None:
            return None
        n = self.struct.unpack_from("<H", r, 16)[0]
        return list(self.struct.unpack_from("<%dI" % n, r, 32))

    def attributes(self, wid):
        """GetWindowAttributes: (viewable, override-redirect); None for a window gone."""
        r = self.ask(self.struct.pack("<BxHI", 3, 2, wid))
        return None if r is None else (r[26] == 2, bool(r[27]))

    def place(self, wid):
        """(x, y, width, height): the window's size and its place on the screen; None
        for a window gone."""
        g = self.ask(self.struct.pack("<BxHI", 14, 2, wid))
        t = self.ask(self.struct.pack("<BxHIIhh", 40, 4, wid, self.root, 0, 0))
        if g is None or t is None:
            return None
        width, height = self.struct.unpack_from("<HH", g, 16)
        x, y = self.struct.unpack_from("<hh", t, 12)
        return x, y, width, height

    def property(self, wid, name, length=1024):
        """GetProperty: (type, format, value bytes), (0, 0, b"") when the window has
        none; None for a window gone."""
        r = self.ask(self.struct.pack("<BBHIIIII", 20, 0, 6, wid, self.atom(name), 0, 0, length))
        if r is None:
            return None
        fmt = r[1]
        kind, _, n = self.struct.unpack_from("<III", r, 8)
        return kind, fmt, r[32:32 + n * (fmt // 8)]

    def atom_name(self, atom):
        names = self.__dict__.setdefault("_names", {})
        if atom not in names:
            r = self.ask(self.struct.pack("<BxHI", 17, 2, atom))
            n = self.struct.unpack_from("<H", r, 8)[0] if r is not None else 0
            names[atom] = r[32:32 + n].decode("latin-1") if r is not None else ""
        return names[atom]

    def cardinals(self, wid, name):
        """A 32-bit property's values: [] when the window has none; None for a window
        gone."""
        p = self.property(wid, name)
        if p is None:
            return None
        return list(self.struct.unpack_from("<%dI" % (len(p[2]) // 4), p[2])) if p[1] == 32 else []

    def event(self, code, timeout):
        end = time.monotonic() + timeout
        while True:
            for e in self.events:
                if e[0] & 0x7F == code:
                    self.events.remove(e)
                    return e
            if time.monotonic() > end:
                raise AssertionError("no X event %d within %s s" % (code, timeout))
            self.events.append(self._packet())

    def atom(self, name):
        atoms = self.__dict__.setdefault("_atoms", {})
        if name not in atoms:
            atoms[name] = self._intern(name)
        return atoms[name]

    def _intern(self, name):
        n = name.encode()
        self.sock.sendall(self.struct.pack("<BBHHxx", 16, 0, 2 + _pad4(len(n)) // 4, len(n)) +
                          n + b"\0" * (_pad4(len(n)) - len(n)))
        return self.struct.unpack_from("<I", self.reply(), 8)[0]

    def extension(self, name):
        """The major opcode of the server's extension `name`, or None."""
        n = name.encode()
        self.sock.sendall(self.struct.pack("<BxHHxx", 98, 2 + _pad4(len(n)) // 4, len(n)) +
                          n + b"\0" * (_pad4(len(n)) - len(n)))
        r = self.reply()
        return r[9] if r[8] else None

    def keycode(self, keysym):
        """The first key code whose keys' symbols hold `keysym`, or None."""
        if self.keysyms is None:
            count = self.max_keycode - self.min_keycode + 1
            self.sock.sendall(self.struct.pack("<BxHBBxx", 101, 2, self.min_keycode, count))
            r = self.reply()
            per = r[1]
            syms = self.struct.unpack_from("<%dI" % (per * count), r, 32)
            self.keysyms = {}
            for column in range(per):
                for k in range(count):
                    self.keysyms.setdefault(syms[k * per + column], self.min_keycode + k)
        return self.keysyms.get(keysym)

    def fake(self, kind, detail, x=0, y=0):
        """One input event through the test extension (XTEST FakeInput): kind 2/3 a
        key's press/release, 4/5 a button's, 6 the pointer to (x, y) on the screen."""
        if self.xtest is None:
            self.xtest = self.extension("XTEST")
            if self.xtest is None:
                raise RuntimeError("the X server has no XTEST extension")
        self.sock.sendall(self.struct.pack("<BBHBBxxIIxxxxxxxxhhxxxxxxxx", self.xtest, 2, 9, kind, detail, 0,
                                           self.root if kind == 6 else 0, x, y))

    def close(self):
        self.sock.close()


def clear_clipboard(display):
    """Takes the CLIPBOARD selection from its owner (no one owns it after): the
    next copy is told from an earlier one by clipboard_text() no longer being
    empty."""
    x = _X(display.name)
    try:
        # SetSelectionOwner(None), then a round trip.
        x.sock.sendall(x.struct.pack("<BxHIII", 22, 4, 0, x.atom("CLIPBOARD"), 0))
        x.atom("CLIPBOARD")
    finally:
        x.close()


def clipboard_text(display, timeout=5):
    """The CLIPBOARD selection's text as its owner gives it (UTF-8); "" while no one
    owns it."""
    x = _X(display.name)
    try:
        st = x.struct
        clipboard, utf8, prop = x.atom("CLIPBOARD"), x.atom("UTF8_STRING"), x.atom("TARV_CLIP")
        wid = x.id_base | 1
        x.sock.sendall(st.pack("<BBHIIhhHHHHII", 1, 0, 8, wid, x.root, 0, 0, 1, 1, 0, 1, 0, 0))
        x.sock.sendall(st.pack("<BxHIIIII", 24, 6, wid, clipboard, utf8, prop, 0))
        e = x.event(31, timeout)                         # SelectionNotify
        if st.unpack_from("<I", e, 20)[0] == 0:
            return ""
        x.sock.sendall(st.pack("<BBHIIIII", 20, 1, 6, wid, prop, 0, 0, 1 << 20))
        r = x.reply()
        length = st.unpack_from("<I", r, 16)[0] * (r[1] // 8)
        return r[32:32 + length].decode("utf-8", "replace")
    finally:
        x.close()


# The user's wait -------------------------------------------------------------------

# System calls in which a GUI thread waits for input: the event loop's poll.
_IDLE_CALLS = {"x86_64": {7, 23, 232, 270, 271, 281, 441}, "aarch64": {22, 72, 73, 441}}.get(
    platform.machine(), {7, 271})
# Those whose timeout is an argument in ms (its place among the call's arguments):
# poll, epoll_wait, epoll_pwait. (ppoll and select point to theirs.)
_TIMEOUT_ARG = {"x86_64": {7: 2, 232: 3, 281: 3}, "aarch64": {22: 3}}.get(platform.machine(), {7: 2})
# A wake-up within this of its wait's timeout is the timer's (the ms rounding).
_TIMER_SLACK = 0.005


class Wait:
    """What measure() found: the times in ms from the action's last event."""

    def __repr__(self):
        return ("wait %.0f ms, cpu %.0f ms (busy %.0f ms, %d stretches, %d timer ticks left out), RSS %d MB, "
                "peak %d MB" % (self.wait_ms, self.cpu_ms, self.busy_ms, len(self.stretches), len(self.ticks),
                                self.rss_kb // 1024, self.hwm_kb // 1024))


def _memory(pid):
    rss = hwm = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
            elif line.startswith("VmHWM:"):
                hwm = int(line.split()[1])
    return rss, hwm


def _read_sample(task):
    """(waiting for input, the wait's timeout in s or None, ns on the CPU so far, ns
    runnable but kept off the CPU so far)."""
    # A thread that has ended (the process exits, not yet reaped) waits for nothing.
    with open(task + "/stat") as f:
        if f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
            raise ProcessLookupError(task)
    with open(task + "/syscall") as f:
        call = f.read().split()
    with open(task + "/schedstat") as f:
        ran, delay = (int(v) for v in f.read().split()[:2])
    idle = call[0] != "running" and int(call[0]) in _IDLE_CALLS
    timeout = None
    if idle and int(call[0]) in _TIMEOUT_ARG:
        ms = int(call[1 + _TIMEOUT_ARG[int(call[0])]], 16) & 0xFFFFFFFF
        timeout = None if ms >= 0x80000000 else ms / 1000.0  # negative: no timeout
    return idle, timeout, ran, delay


def _sample(task):
    idle, _, ran, _ = _read_sample(task)
    return not idle, ran


class Stretch:
    """A busy stretch of the main thread: .start, .end (monotonic s), .cpu (ns), .delay
    (ns runnable but kept off the CPU by others), and .timer: it began when the wait
    before it timed out (a timer's wake-up, not an event's)."""

    def __init__(self, start, end, cpu, timer, delay=0):
        self.start, self.end, self.cpu, self.timer, self.delay = start, end, cpu, timer, delay

    def __repr__(self):
        return "Stretch(%.4f-%.4f, cpu %.1f ms%s)" % (self.start, self.end, self.cpu / 1e6,
                                                      ", timer" if self.timer else "")


class _Tracker:
    """The main thread's busy stretches from its samples, one at a time: busy while it
    is not blocked in its event loop's wait; a thread found waiting again that has run
    since the sample before made a stretch of its own in between (shorter than the
    sampling). A stretch that starts when the wait before it had run out its timeout
    is a timer's wake-up; a short one (`tick_ns` on the CPU at most) is a tick, which
    neither ends nor lengthens a quiet time (.quiet_since: the end of the last other
    stretch). With `short_ticks`, every stretch that short is one (an event's work
    that short is done by then)."""

    def __init__(self, tick_ns, short_ticks=False):
        self.tick_ns, self.short_ticks = tick_ns, short_ticks
        self.stretches = []
        self.current = None  # [start, ran before it, timer, delay before it]
        self.wait = None  # (entered after, timeout) of the wait the thread is in
        self.prev_t = self.prev_ran = None
        self.prev_delay = 0
        self.quiet_since = None

    def is_tick(self, s):
        return (s.timer or self.short_ticks) and s.cpu <= self.tick_ns

    def timer_due(self, t):
        w = self.wait
        return w is not None and w[0] is not None and w[1] is not None and t >= w[0] + w[1] - _TIMER_SLACK

    def add(self, t, idle, timeout, ran, delay=0):
        first = self.prev_ran is None
        ran_since = not first and ran != self.prev_ran
        entered = self.wait is None
        if not idle:
            if self.current is None:
                self.current = [t, ran if first else self.prev_ran, self.timer_due(t), delay if first else self.prev_delay]
            self.wait = None
        elif self.current is not None:
            self.close(t, ran, delay)
            entered = True
        elif ran_since:
            # Woke, worked and went back to wait between the two samples.
            used = (ran - self.prev_ran + delay - self.prev_delay) / 1e9
            self.current = [max(self.prev_t, t - used), self.prev_ran, self.timer_due(t), self.prev_delay]
            self.close(t, ran, delay)
            entered = True
        if idle and entered:
            self.wait = (self.prev_t, timeout)
        self.prev_t, self.prev_ran, self.prev_delay = t, ran, delay

    def close(self, t, ran, delay):
        if self.current is None:
            return
        start, before, timer, delayed = self.current
        s = Stretch(start, t, ran - before, timer, delay - delayed)
        self.stretches.append(s)
        self.current = None
        if not self.is_tick(s) or self.quiet_since is None:
            self.quiet_since = t

    @property
    def busy(self):
        return self.current is not None


def _step(stretches, event, gap, is_tick):
    """The stretches of the step that `event` (monotonic s) started: the one the
    thread is in at the event, or else the first after it, and each next one that
    starts less than `gap` s after the one before ends; ticks are no part of it and
    do not break it. -> (step, ticks)."""
    step, ticks = [], []
    for s in stretches:
        if s.end <= event:
            continue
        if s.start >= event and is_tick(s):
            ticks.append(s)
            continue
        if step and s.start - step[-1].end >= gap:
            break
        step.append(s)
    return step, [t for t in ticks if not step or t.start < step[-1].end + gap]


def wait_idle(pid, quiet=0.25, timeout=15, period=0.005, display=None):
    """Until the program's main thread has waited for input `quiet` s on end. With
    `display`, the window manager must have waited as long too, and each idle stretch
    starts with a round trip through the X server: what the server still held for the
    program (the last X event sent, a window the manager mapped) has reached it by
    then, so a program that only looked idle wakes within the stretch. (The server's
    own time is no measure: it runs timers of its own every few ms.) A timer's short
    wake-up (a tick, as measure() tells them) does not end the quiet time: a program
    whose timer runs more often than `quiet` is idle all the same. While the machine
    keeps a runnable program from running, `timeout` is drawn out (up to four times):
    a loaded machine makes the wait longer, not a failure."""
    pids = [pid] + ([display.window_manager_pid()] if display is not None else [])
    tasks = ["/proc/%d/task/%d" % (p, p) for p in pids]
    trackers = [_Tracker(2e6, short_ticks=True) for _ in tasks]
    for task, tr in zip(tasks, trackers):
        tr.add(time.monotonic(), *_read_sample(task))
    first = now = start = time.monotonic()
    end, last_end = now + timeout, now + 4 * timeout
    synced = display is None
    while True:
        if not synced:
            display.round_trip()
            synced = True
            start = time.monotonic()
        time.sleep(period)
        now = time.monotonic()
        for task, tr in zip(tasks, trackers):
            tr.add(now, *_read_sample(task))
        if any(tr.quiet_since is not None and tr.quiet_since > start for tr in trackers):
            start, synced = now, display is None
        elif not any(tr.busy for tr in trackers) and now - start >= quiet:
            return
        if now > end:
            if now < last_end and _starved(tasks[0]):
                end = now + 1.0
            else:
                raise AssertionError("the program stayed busy for %.0f s" % (now - first))


def _starved(task, span=0.05):
    """Whether the thread spent most of the next `span` s runnable but not running."""
    with contextlib.suppress(OSError, IndexError, ValueError):
        with open(task + "/schedstat") as f:
            waited = int(f.read().split()[1])
        time.sleep(span)
        with open(task + "/schedstat") as f:
            return int(f.read().split()[1]) - waited > 0.5 * span * 1e9
    return False


# The time of the last X event the harness sent itself (through the X server's test
# extension, on its own connection) while measure() runs its action.
_timed = {"on": False, "at": None}


def measure(pid, action, settle=0.5, gap=0.15, timeout=30, period=0.002, tick_ms=5.0):
    """The user's wait for `action` (a callable that sends X events).

    The step is counted from the action's last event: the release of a click or of
    the last key that Window.click/double_click/right_click/key or
    Display.mouseup/mousedown send while measure() runs (they send it themselves, on
    the harness's own X connection, and take its time at a round trip); for other
    actions (a tool of its own, xdotool), from the start of the last busy stretch that
    began while the action ran (the answer to its last event), else from when it
    returned. A press long before the release does not start the step.

    The main thread is sampled every `period` s: it is busy while it is not blocked in
    its event loop's poll (/proc/PID/task/PID/syscall) or has run since the previous
    sample (schedstat). The step is the busy stretch at or after the event and every
    one that starts less than `gap` s after the previous ends, as the program's event
    loop runs them: a timer's wake-up that did no more than `tick_ms` on the CPU (the
    grid's 0.5 s timer, the pointer's panel) is no part of it, neither lengthens nor
    ends it, and does not keep the program from counting as idle. The poll's own
    timeout tells a timer's wake-up from an event's. Sampling ends once the thread
    has waited for input `settle` s on end after the action. A process that ends in
    the step ends it there (File → Exit; .ended).

    Wait: .wait_ms (from the event to the end of the step's last stretch), .cpu_ms
    (the main thread on the CPU in the step), .busy_ms, .stretches [(start, end) ms],
    .stretch_cpu_ms [ms each], .blocked_ms (busy, yet neither on the CPU nor waiting
    for it: a lock, a sleep), .ticks [(start, end) ms] left out, .ended, .settled
    (sampling ended on the quiet or the process's end, not on `timeout`), .sent_ms
    (the action's whole run), .event_ms (its last event, from its start), .timed (the
    event's time was taken at its sending), .rss_kb, .hwm_kb."""
    task = "/proc/%d/task/%d" % (pid, pid)
    tracker = _Tracker(tick_ms * 1e6)
    state = {"stop": False, "ended": False}
    tracker.add(time.monotonic(), *_read_sample(task))
    # A timer's wake-up is told by its wait's timeout counted from when the thread
    # began waiting: for the wait it is in now, that is known once it has woken. A
    # timer due soon is let run first.
    prime = tracker.wait[1] if tracker.wait is not None and tracker.wait[1] is not None else None
    prime_until = time.monotonic() + prime + 0.02 if prime is not None and prime <= 0.6 else 0

    def sampler():
        # Samples on time on a loaded machine: the sampler mostly sleeps, and takes
        # the CPU first when it wakes.
        with contextlib.suppress(OSError, AttributeError):
            os.setpriority(os.PRIO_PROCESS, threading.get_native_id(), -20)
        while not state["stop"]:
            now = time.monotonic()
            try:
                tracker.add(now, *_read_sample(task))
            except (OSError, ValueError, IndexError):
                state["ended"] = True
                break
            time.sleep(period)
        tracker.close(time.monotonic(), tracker.prev_ran, tracker.prev_delay)

    th = threading.Thread(target=sampler, daemon=True)
    th.start()
    while time.monotonic() < prime_until and not tracker.stretches and th.is_alive():
        time.sleep(period)
    while tracker.busy and time.monotonic() < prime_until + 0.1:
        time.sleep(period)
    t_start = time.monotonic()
    _timed.update(on=True, at=None)
    try:
        action()
    finally:
        _timed["on"] = False
    t_sent = time.monotonic()
    end = t_sent + timeout
    settled = False
    while time.monotonic() < end and th.is_alive():
        time.sleep(0.02)
        quiet = tracker.quiet_since
        if not tracker.busy and time.monotonic() - max(quiet or t_sent, t_sent) >= settle:
            settled = True
            break
    state["stop"] = True
    th.join()
    w = Wait()
    w.timed = _timed["at"] is not None
    if w.timed:
        w.event = _timed["at"]
    else:
        # The last event is sent near the action's end: the last stretch that began
        # while the action ran and ended less than `gap` before it returned answers
        # it (an earlier event's work ended before that).
        during = [s for s in tracker.stretches if t_start <= s.start <= t_sent and s.end > t_sent - gap and
                  not tracker.is_tick(s)]
        w.event = min(during[-1].start, t_sent) if during else t_sent
    step, ticks = _step(tracker.stretches, w.event, gap, tracker.is_tick)
    w.stretches = [((max(s.start, w.event) - w.event) * 1000, (s.end - w.event) * 1000) for s in step]
    w.stretch_cpu_ms = [s.cpu / 1e6 * ((s.end - max(s.start, w.event)) / (s.end - s.start) if s.end > s.start else 1)
                        for s in step]
    w.ticks = [((s.start - w.event) * 1000, (s.end - w.event) * 1000) for s in ticks]
    w.wait_ms = w.stretches[-1][1] if step else 0.0
    w.busy_ms = sum(b - a for a, b in w.stretches)
    w.cpu_ms = sum(w.stretch_cpu_ms)
    # Busy, neither on the CPU nor waiting for it: blocked (a lock, a sleep, a file).
    w.blocked_ms = max(0.0, w.busy_ms - w.cpu_ms - sum(s.delay for s in step) / 1e6)
    w.ended = state["ended"] and bool(step) and step[-1] is tracker.stretches[-1]
    w.settled = settled or w.ended
    w.sent_ms = (t_sent - t_start) * 1000
    w.event_ms = (w.event - t_start) * 1000
    w.rss_kb, w.hwm_kb = _memory(pid) if not state["ended"] else (0, 0)
    return w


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


def project_with_rows(source, mode, current=True, voltage=True):
    """The project text `source` in switch mode `mode` (0..3) whose measurement rows
    hold 100 mV (or none without `voltage`) and no current as read; without `current`
    no current of the list either."""
    current_col, u_col, current_read_col, ip_last = 5, 9, 39, 69
    out, header = [], True
    for line in source.decode("cp1251").splitlines():
        w = line.split()
        if header and 3 <= len(w) <= 5 and not line.startswith("tconf"):
            line = str(mode) + line[len(w[0]):]
            header = False
        elif len(w) > ip_last and w[0] == "*":
            w[current_read_col] = "*"
            if not current:
                w[current_col] = "*"
            w[u_col] = "100" if voltage else "*"
            line = " ".join(w) + " "
        out.append(line)
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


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
    """accessible_tree.py --serve (or --fork-serve) for one program: a helper that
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
        key symbol, text) for each key the program received, as it passes them on
        to a screen reader, and ("focus", role, name) for each control that took the
        keyboard (role "gone" for one that went away before it was read)."""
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
        naming the first that did not arrive."""
        x = self.program.display._connection()
        wanted = []
        for name in names:
            key = name.split("+")[-1]
            try:
                wanted.append((name, _keycode(x, key), None))
            except KeyError:
                wanted.append((name, None, key))
        missing = []

        def all_in():
            at, heard = 0, self.heard()
            for name, code, text in wanted:
                at = next((i + 1 for i, e in enumerate(heard[at:], at) if e[0] == "key" and
                           (e[1] == code if code is not None else e[3] == text)), None)
                if at is None:
                    missing[:] = [name]
                    return False
            return True

        try:
            wait_until(all_in, timeout, "", step=0.05)
        except AssertionError:
            raise AssertionError("the key %r did not reach the program (heard: %r)" %
                                 (missing[0], self._heard)) from None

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
        if not text.startswith(("Протокол изменён.", "The protocol has changed.")):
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
