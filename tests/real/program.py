"""The program driver: the built program started as a user starts it, in a folder of
its own, and its windows, message boxes, file dialogs and controls as a user
meets them.

API (realprog gives it to the cases; add to it, do not rename):
  Program(display, variant=False, language=None, args=(), settings=None,
          folder=None, exe=None, cpus=None, full_config=False, serial_line=False,
          env=None, cwd=None)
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
                                       variables for it (TMPDIR, ...); `cwd` the
                                       folder it is started in (.work otherwise),
                                       where a relative `args` path lies.
                                       Context manager: leaving it kills the process.
    .folder, .work (a scratch folder for the case's files), .pid
    The files a user opens and saves (the File menu's way: open_through_menu,
    save_through_menu in realprog):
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
    .file_dialog(caption, path, type_steps=0, type_name=None, enter=True) -> Window
                                       in the file dialog captioned /caption/ that is
                                       opening: its file type box `type_steps` items
                                       below the one shown (choose_file_type), the
                                       path typed into the name field (file_name),
                                       Enter (without `enter` the case presses it);
                                       the dialog
    .choose_file_type(dialog, steps, name=None)
                                       the type box clicked open, the type `steps`
                                       items below the one shown clicked (it must
                                       match the regular expression `name`), each
                                       where the screen reader shows it, and each
                                       click shown to land (the list open, the box
                                       showing the type): "... did not land"
    .file_type(dialog) -> Control      the type box as read (.name the type shown)
    .file_name(dialog, text)           `text` typed over the name field, read back
    .name_field(dialog) -> text        what the name field shows
    .dialog_controls(dialog, role=None) -> [Control]
                                       the window's part of the screen reader's tree
                                       (with `role`, a name or a tuple of names, only
                                       those controls: the others are not read)
    .again(controls) -> [Control or None]
                                       each control of a read read again alone (quick):
                                       None for one no longer shown or not to be read
                                       so
    .file_listing(dialog) -> ({name: [name, size, type, date]}, Control)
                                       the file dialog's detail listing, its cells as
                                       the screen reader reads them, and the list
    .opened(path, timeout=20) -> Window
                                       the main window once its caption names the file
    .saved(path, timeout=20) -> path   once the file is there, the program idle;
                                       AssertionError at once, naming its exit code
                                       or signal, when the program ends meanwhile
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
    .pointer_report() -> text          for a failure's message, what a press at the
                                       pointer meets now: its place, the window on
                                       top there and the controls the screen
                                       reader finds there (accessible display),
                                       the hints shown, the window that has the
                                       keyboard, what is held down (X state mask)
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
                                       them (accessible display only; each read
                                       asks the program anew, through a helper that
                                       stays and caches nothing but each control's
                                       role, which a control keeps): .role ("menu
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
    .controls_at(x, y) -> [Control]    the controls at that point of the screen, in
                                       each window of the program's that holds it,
                                       from the window down to the deepest (quick:
                                       no other control is read)
    .control(role, name=None, description=None, timeout=20, where=None, window=None) -> Control
                                       the first shown control of `role` named `name`
                                       (a text or a tuple of texts) and hinted
                                       `description`, waited for as the program shows
                                       it; AssertionError "... not found" after
                                       `timeout`; `window`: a caption, only the
                                       windows so captioned read
    .texts(window, role="label")       the texts of the controls of `role` shown within
                                       `window`: a message box's text is its labels'
    .click_control(window, names=None, role="menu item", idle=True, timeout=20,
                   description=None, within=None, taken_first=True)
                                       clicks the control of `role` (accessible
                                       display) whose text, blanks aside, is `names`
                                       (a text or a tuple of texts; None: any) and
                                       whose hint is `description` (a toolbar
                                       button's), as a user clicks it, once
                                       .control() finds it shown (so AssertionError
                                       "... not found" when none is) and it can take
                                       the press: enabled, in the window on top at
                                       its middle, no modal dialog up but that
                                       window (else, nothing pressed, AssertionError
                                       "... did not land" saying why: greyed, under
                                       a window, a modal dialog up); the click must
                                       land: a push button pressed (or, where the
                                       program takes the press first and
                                       `taken_first` allows it, found under the
                                       pointer in the window on top there, no
                                       popup menu open before to take the press) and a
                                       menu item its menu's current one while the
                                       button is held down on it (a menu bar's
                                       title: the current one, or its open menu
                                       closed by the press with the title under
                                       the pointer), a page tab current after it, a
                                       check box turned over, a radio button
                                       checked (else AssertionError "... did not
                                       land"); `idle`: waits until the program is
                                       idle after (not for a click that ends it or
                                       opens a modal window); `within`: a Window the
                                       control lies in. The one way the cases click
                                       a control by its text or hint: choose() in
                                       realprog is this.
    .message(timeout=20) -> (text, Window)
                                       the message box shown now (box()) and its
                                       text as a screen reader reads its labels,
                                       .texts(box), once it reads them (accessible
                                       display)
    .said(timeout=20) -> [text]        the texts of the message boxes shown now,
                                       one after the other, each closed with its OK
    .answer(button, timeout=20)        clicks the button named `button` (a text or
                                       a tuple of texts: QUESTION_YES, QUESTION_NO)
                                       of the message box shown now, where the
                                       screen reader shows it, as click_control
                                       clicks it: the button must be read pressed
                                       while the mouse button is held on it
                                       ("... did not land" otherwise: a press
                                       another button took closes the box too);
                                       on a display without a screen reader, at a
                                       child window of the box so named; then
                                       waits until that box is gone, the program
                                       idle; "... not found" when the box has no
                                       such button
    .copied_message(timeout=20) -> (text, Window)
                                       the same box's text as it copies itself on
                                       Ctrl+C (caption, text, buttons), through the
                                       clipboard, once the copy is there: any display
    .icon(box) -> "error", "warning", "note" or None
                                       the icon the message box `box` shows left of
                                       its text, by its colours as the style draws
                                       them: a red disc (error), a yellow triangle
                                       (warning), a blue bubble (information or a
                                       question); None without one
    .wait_gone(regex, timeout=10)      wait until no window's caption matches
    .wait_idle(quiet=0.25, timeout=15) wait until the main thread has waited for input
                                       `quiet` s on end (the last event handled), and
                                       openbox too, counted from an X round trip; a
                                       timer's short wake-up does not end the quiet;
                                       `timeout` is drawn out while the machine keeps
                                       the program from running; a program that
                                       ends meanwhile: AssertionError naming how
    .ended() -> bool                   whether the program has ended (or is ending:
                                       its main thread has; then waited for)
    .wait_exit(timeout=10) -> code     wait for the process to end
    .close_by_window_manager(w) -> code
                                       alt+F4 (openbox's close) pressed once, as a
                                       user does; the exit code once it has ended
    .settings() -> {section: {key: value}}   the settings file as written (cp1251)
    .settings_path
    .kill()
  keep_folder(program) -> folder       keeps a Program's folder past its `with`
  full_disk_possible() -> bool         whether Program(full_config=True) can run
"""
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from rud_switch import SerialLine
from ruler import wait_following, wait_idle, wait_until
from screenreader import ON_THE_BUS, Control, ControlGone, _TreeServer
from xconn import (Window, WindowGone, _hidden_windows, _named_children, _shown_windows, clear_clipboard,
                   clipboard_text, screenshot, top_window)

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
BUILD = os.environ.get("TARV_BUILD", os.path.join(SOURCE, "build"))
PROGRAM = os.path.join(BUILD, "src", "app", "tarvprotocol")
DATA = os.path.join(SOURCE, "tests", "data")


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


def _ending(code):
    """An exit status as Popen gives it, in words: "code 3", "signal 11 (SIGSEGV)"."""
    if code is not None and code < 0:
        try:
            return "signal %d (%s)" % (-code, signal.Signals(-code).name)
        except ValueError:
            return "signal %d" % -code
    return "code %s" % code


def _inside(window, c):
    """Whether the control `c` (its top left corner) lies within `window`."""
    window.refresh()
    return window.x <= c.x < window.x + window.width and window.y <= c.y < window.y + window.height


def _holds(window, c):
    """Whether the whole of the control `c` lies within `window`."""
    return _inside(window, c) and c.x + c.width <= window.x + window.width and \
        c.y + c.height <= window.y + window.height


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


def full_disk_possible():
    """Whether the system lends a process a user and mount namespace of its own."""
    try:
        return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                              capture_output=True, timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


class Program:
    def __init__(self, display, variant=False, language=None, args=(), settings=None, folder=None, exe=None,
                 cpus=None, full_config=False, serial_line=False, env=None, cwd=None):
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
            self.proc = subprocess.Popen([exe] + list(args), env=env, cwd=cwd or self.work, stdout=log,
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

    def _alive(self, doing=""):
        """AssertionError once the program has ended (`doing`: what it was at), naming
        its exit code or the signal that ended it, and its output."""
        if self.proc.poll() is not None:
            raise AssertionError("the program ended%s (%s); its output:\n%s" % (
                " " + doing if doing else "", _ending(self.proc.returncode), self.output()))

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

        return self.wait_for(found, timeout, lambda: "a popup menu; shown: %r; %s" % (self.windows(),
                                                                                     self.pointer_report()))

    def pointer_report(self):
        """What a press at the pointer meets now, for a failure's message (each part
        that cannot be read is left out): a click that did nothing is told from one
        that met another window, a hint, another control or a held button."""
        parts = []
        with contextlib.suppress(Exception):
            x, y = self.display.pointer()
            parts.append("the pointer at %r, the window on top there %r" % ((x, y), top_window(self.display, x, y)))
            if self.display.accessible:
                deepest = self.controls_at(x, y, timeout=5)[-3:]
                parts.append("the screen reader finds there %r" % [(c.role, c.name, c.x, c.y, c.width, c.height)
                                                                   for c in deepest])
        with contextlib.suppress(Exception):
            parts.append("hints shown %r" % [w for w in self.windows() if w.hint])
        with contextlib.suppress(Exception):
            active = subprocess.run(["xdotool", "getactivewindow"], env=self.display.env, capture_output=True,
                                    timeout=10).stdout.decode().strip()
            parts.append("the keyboard's window %s" % active)
        with contextlib.suppress(Exception):
            parts.append("held %#x" % self.display.held())
        return "; ".join(parts)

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
        """`path` once the file is there, the program idle (done writing it); a
        program that ends meanwhile (a crash while it saves) fails at once, naming
        its exit code or signal."""
        doing = "while saving %s" % path

        def there():
            self._alive(doing)
            return os.path.exists(path)

        wait_until(there, timeout, "the saved %s" % path)
        try:
            self.wait_idle()
        except Exception:
            self._alive(doing)
            raise
        self._alive(doing)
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

    def file_dialog(self, caption, path, type_steps=0, type_name=None, enter=True):
        """In the file dialog captioned /caption/ that is opening: its file type chosen
        `type_steps` items down (choose_file_type()), `path` typed over the name
        field, Enter (not without `enter`: the case presses it, to time what it
        does). On an accessible display the type box and the name field are
        found where the screen reader shows them, and the path is read back in the
        field before Enter (AssertionError "... did not land" otherwise); without
        the screen reader they are clicked at their places from the dialog's
        bottom. -> the dialog's Window."""
        dialog = self.window(caption)
        dialog.wait_active()
        self.wait_idle()
        if type_steps or type_name is not None:
            self.choose_file_type(dialog, type_steps, type_name)
        if not self.display.accessible:
            dialog.click(dialog.width // 2, dialog.height - self._NAME_FROM_BOTTOM)
            dialog.key("ctrl+a")
            dialog.type(path)
        else:
            self.file_name(dialog, path)
        if enter:
            dialog.key("Return")
        return dialog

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
        # A read that fails meanwhile (on a loaded machine the screen reader may not
        # show the dialog's field for a while) is read again.
        shown, failed = [], []

        def landed():
            try:
                shown[:] = [self._name_field(dialog).value]
            except (AssertionError, RuntimeError) as e:
                failed[:] = [e]
                return False
            # The field's completer may put a folder's separator in itself while the
            # keys still come (a loaded machine): the doubled "/" names the same file.
            # A key lost or added otherwise still fails.
            return shown[0] == text or (text.startswith("/") and shown[0] is not None and
                                        re.sub("/+", "/", shown[0]) == re.sub("/+", "/", text))

        try:
            self.wait_for(landed, 5, "", step=0.1)
        except AssertionError:
            raise AssertionError("%r typed into the file name field of %r did not land: it shows %r%s" % (
                text, dialog, shown[0] if shown else None,
                "" if shown else "; the field's last read: %s" % (failed[0] if failed else None))) from None

    def dialog_controls(self, dialog, role=None):
        """[Control] of the window `dialog` (its part of the screen reader's tree), in
        tree order; with `role` (a name or a tuple of names), only those, the others
        not read; AssertionError when the screen reader does not show it."""
        dialog.refresh()
        if role is None:
            controls = self.controls(window=dialog.title)
        else:
            controls = self._read_controls([role] if isinstance(role, str) else list(role), 20, dialog.title,
                                           frames=True)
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

    def file_listing(self, dialog):
        """The file dialog's listing in its detail view as the screen reader reads its
        cells: ({name: [name, size, type, date] Controls} of the entries listed, the
        list's own Control). AssertionError when the list is not found."""
        dialog.refresh()

        def inside(c):
            return c.width > 0 and c.height > 0 and dialog.x <= c.x < dialog.x + dialog.width \
                and dialog.y <= c.y < dialog.y + dialog.height
        controls = [c for c in self.controls() if inside(c)]
        lists = [c for c in controls if c.role in ("tree", "tree table")]
        if not lists:
            raise AssertionError("the file list not found among %r" % controls)
        files = lists[0]
        # The list's own cells (the main window's grid lies behind the dialog).
        cells = [c for c in controls if c.role == "table cell" and files.x <= c.x < files.x + files.width
                 and files.y <= c.y < files.y + files.height]
        return {cells[k].name: cells[k:k + 4] for k in range(0, len(cells) - 3, 4)}, files

    def name_field(self, dialog):
        """The text the file dialog's name field shows, as the screen reader reads it."""
        return self._name_field(dialog).value

    def _name_field(self, dialog):
        fields = [c for c in self.dialog_controls(dialog, "text") if c.role == "text" and "editable" in c.states]
        if not fields:
            raise AssertionError("the file name field of %r not found" % dialog)
        return fields[-1]

    def file_type(self, dialog):
        """The file dialog's type box (its last list box, below the name field) as
        the screen reader reads it: a Control, .name the type it shows."""
        boxes = [c for c in self.dialog_controls(dialog, "combo box") if c.role == "combo box"]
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
            controls = self.dialog_controls(dialog, ("combo box", "list", "list item"))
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

    def controls_at(self, x, y, timeout=20):
        """[Control] at the screen point (x, y), as a screen reader finds them there:
        in each of the program's windows that holds the point, the window and each
        control below it that holds the point, deepest last (.depth counts from the
        window). Quick: it reads no other control."""
        return self._read_controls(None, timeout, at=(x, y))

    def again(self, controls):
        """[Control or None] each of `controls` (from a read of controls(), control()
        or dialog_controls()) read again alone, as the screen reader reads it now:
        None for one no longer shown, or not to be read again so (a read since
        then, or one made otherwise); its depth as it was read first. Quick: no
        other control is read."""
        refs = [c.ref for c in controls]
        if any(r is None for r in refs) or self._readers is None or not self._readers.alive():
            return [None] * len(controls)
        self._alive()
        try:
            rows = self._readers.ask({"pid": self.pid, "again": refs})
        except ControlGone:
            return [None] * len(controls)  # gone: a read of the whole is the answer
        out = []
        for c, r in zip(controls, rows or [None] * len(controls)):
            if r is None:
                out.append(None)
                continue
            now = Control(*r)
            now.depth = c.depth
            out.append(now)
        return out

    def _read_controls(self, role, timeout, window=None, at=None, frames=False):
        def read():
            # A helper that stays on the bus with libatspi's cache off: a cache would
            # keep what it read, and the program's changes do not all reach it.
            self._alive()
            if self._readers is None or not self._readers.alive():
                self._readers = _TreeServer(self, timeout, "--read-serve")
            if at is not None:
                request = {"pid": self.pid, "at": list(at)}
            else:
                request = dict({"pid": self.pid, "role": role}, **({"window": window} if window else {}),
                               **({"frames": True} if frames else {}))
            rows = self._readers.ask(request)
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
        text is its labels'), in tree order; empty ones left out. Only the windows
        captioned as `window` is are read: a box over the main window lies over its
        labels too."""
        window.refresh()
        return [c.name for c in self.controls(role, window=window.title) if c.name and
                window.x <= c.x < window.x + window.width and window.y <= c.y < window.y + window.height]

    def control(self, role, name=None, description=None, timeout=20, where=None, window=None):
        """The first control of `role` shown whose text (blanks aside) is `name` (or
        one of a tuple of names) and whose hint is `description` (either None: any),
        and for which where(control) holds; waited for while the program shows it (a
        window or page coming up), then AssertionError "... not found". `window`: a
        caption: only the program's windows so captioned are read."""
        def fits(value, wanted):
            return wanted is None or value.strip() in ((wanted,) if isinstance(wanted, str) else wanted)

        seen = []

        def found():
            seen[:] = self.controls(role, window=window)
            c = next((c for c in seen if fits(c.name, name) and fits(c.description, description) and
                      (where is None or where(c))), None)
            if c is not None:
                # Whether it is of the least deep of its role (a menu bar's title).
                c.least_deep = c.depth == min(d.depth for d in seen if d.role == role)
            return c

        try:
            return self.wait_for(found, timeout, "", step=0.2)
        except AssertionError:
            raise AssertionError("%s%s%s not found among %r" % (
                role, "" if name is None else " %r" % (name,),
                "" if description is None else " hinted %r" % (description,), seen)) from None

    def click_control(self, window, names=None, role="menu item", idle=True, timeout=20, description=None,
                      within=None, taken_first=True):
        """Clicks the control of `role` whose text (blanks aside) is `names` (a text or
        a tuple of texts: the languages'; None: any) and whose hint is `description`
        (likewise: a toolbar button has a hint and no text) at its middle, as a user
        clicks it, once the program shows it (a menu opening; AssertionError "...
        not found" after `timeout`) and it can take the press: enabled, and on top
        at its middle (no other window over it, no modal dialog up but its own),
        else AssertionError "... did not land" saying why (greyed, under a window,
        a modal dialog up) and nothing is pressed. The click must land: a push
        button is pressed (or, where the program takes the press first and
        `taken_first` allows it, found under the pointer in the window on top there,
        no popup menu open before to take the press) and a menu item its menu's current one while the button is held down on
        it (a menu bar's title whose menu is open: that menu closed, the title
        under the pointer), a page tab is the current one after it, a check box
        turned over, a radio button checked (AssertionError "... did not land"
        otherwise). The program is idle after unless `idle` is false (a click that
        ends the program or opens a modal dialog). `within`: a Window the control
        lies in (a popup menu's item, a box's button)."""
        names = None if names is None else (names,) if isinstance(names, str) else tuple(names)
        # A box's button is sought in the boxes alone (a modal box takes no press
        # elsewhere), a control `within` a window in the windows so captioned.
        caption = within.title if within is not None else \
            PROGRAM_CAPTION if role == "push button" and window.title == PROGRAM_CAPTION else None
        control = self.control(role, names, description, timeout=timeout, window=caption,
                               where=lambda c: c.width > 0 and (within is None or _inside(within, c)))
        control = self._can_press(control, timeout)
        held = _HELD.get(role)
        if held is not None:
            self._press_button(window, control, timeout, taken_first)
        else:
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

    def _press_button(self, window, control, timeout, taken_first=False):
        """A click on `control` (a push button or a menu item) at its middle, read
        with the button held down: a push button pressed, a menu item the current
        one of its menu, where the screen reader finds it (_held())."""
        # A popup menu open before the press takes it: the press closes the menu.
        popups = []
        for w in self.windows():
            try:
                if w.title == PROGRAM_CAPTION and not w.managed and not w.hint and not _holds(w, control):
                    popups.append(w)
            except WindowGone:
                pass  # closed since it was listed: it takes no press
        checked = []
        window.click(*control.centre(window),
                     while_down=lambda: checked.append(self._held(control, _HELD[control.role], timeout, taken_first,
                                                                  popups)))
        if not checked:
            raise AssertionError("the click on %r did not land: no press was held down on it" % control)

    def _on_top(self, x, y):
        """(the window a press at the screen point (x, y) meets, [Control] the screen
        reader finds at that point within it: the window's own first, deepest last;
        [] where the window is not the program's, or its controls are no window's
        children there, as a popup menu's are)."""
        for attempt in range(5):
            try:
                top = top_window(self.display, x, y)
                if top is None or top.pid != self.pid:
                    return top, []
                break
            except WindowGone:
                if attempt == 4:
                    raise  # closed each time it was read
        chain, out = [], []
        for c in self.controls_at(x, y):
            if c.depth == 0:
                chain = []
                # The screen reader places a window at its client area.
                if max(abs(a - b) for a, b in zip((c.x, c.y, c.width, c.height),
                                                  (top.x, top.y, top.width, top.height))) <= 1:
                    out = chain
            chain.append(c)
        return top, out

    def _can_press(self, control, timeout):
        """`control` as read again once a press at its middle reaches it: enabled, in
        the window on top there, no modal dialog up but that window; AssertionError
        "... did not land" saying why when it does not come to that within
        `timeout`."""
        x, y = control.x + control.width // 2, control.y + control.height // 2
        same = (control.role, control.name, control.description, control.x, control.y)
        why, now = [], [control]

        def ready():
            top, chain = self._on_top(x, y)
            found = next((c for c in chain if (c.role, c.name, c.description, c.x, c.y) == same), None)
            now[0] = found or control
            if found is not None:
                # The same control: read again alone by its first read's number.
                found.ref = control.ref
                if hasattr(control, "least_deep"):
                    found.least_deep = control.least_deep
            states = now[0].states
            if not {"enabled", "sensitive"} <= states:
                why[:] = ["it is greyed (%s)" % ", ".join(sorted(states))]
                return False
            if top is None:
                why[:] = ["no window holds its middle (%d, %d)" % (x, y)]
                return False
            if top.pid != self.pid:
                why[:] = ["the window %r of another program lies over it" % top.title]
                return False
            if found is None and not (top.override_redirect and _holds(top, control)):
                # A popup menu's items are no window's children: the popup on top
                # must hold the item.
                why[:] = ["it lies under the %s %r" % ("popup" if top.override_redirect else "window", top.title)]
                return False
            modal = []
            for w in self.windows():
                try:
                    if w.managed and w.modal:
                        modal.append(w)
                except WindowGone:
                    pass  # closed since it was listed: no dialog up
            if modal and not top.override_redirect and modal[-1].id != top.id:
                why[:] = ["the modal dialog %r is up" % modal[-1].title]
                return False
            return True

        try:
            self.wait_for(ready, timeout, "", step=0.1)
        except AssertionError:
            raise AssertionError("the click on %r did not land: %s" % (control, why[0] if why else "?")) from None
        return now[0]

    def _held(self, control, held, timeout, taken_first=True, popups=()):
        """Waits, the button held down on `control`, until the screen reader finds
        it at its middle in the window on top there in the state held() asks for;
        AssertionError "... did not land" naming what it found there otherwise.
        A push button never shown pressed counts as pressed where `taken_first`
        allows it and it lies under the pointer, unless a popup menu of `popups`
        (open before the press) was there to take the press."""
        x, y = control.x + control.width // 2, control.y + control.height // 2
        same = (control.role, control.name, control.description, control.x, control.y)
        seen = []
        closing = []  # a menu bar's title whose open menu the press closed

        def done():
            # A push button where the screen reader finds it at the point in the
            # window on top (quick); a menu's item is no child of a window there:
            # the item read again alone (quick), else all menu items, the menu
            # bars' titles the least deep.
            again = None
            if control.role != "menu item":
                seen[:] = self._on_top(x, y)[1]
            else:
                again = self.again([control])[0] if hasattr(control, "least_deep") else None
                seen[:] = [again] if again is not None else self.controls("menu item")
            if again is not None:
                least = lambda c: control.least_deep
            else:
                top = min(c.depth for c in seen if c.role == control.role) if seen else 0
                least = lambda c: c.depth == top
            for c in seen:
                if (c.role, c.name, c.description, c.x, c.y) == same and held(control, c, least(c)):
                    closing[:] = [control.role == "menu item" and least(c) and "focused" in control.states]
                    return True
            return False

        try:
            self.wait_for(done, 1 if control.role == "push button" else min(timeout, 5), "", step=0.05)
        except AssertionError:
            pass
        else:
            if closing[0]:
                # Any press closes an open menu: this one must have gone to its
                # title, under the pointer in the window on top.
                self._under_pointer(control, "its menu closed, but not by a press on it")
            return
        if control.role == "push button" and taken_first:
            # The program may take the press before the button does (an open edit
            # the press ends, refused or asked about): the press landed where the
            # screen reader finds the button under the pointer, in the window on
            # top there. Not so where a popup menu was open: the press that closes
            # it reaches nothing beneath.
            if popups:
                raise AssertionError("the click on %r did not land: it was never shown pressed, and the popup menu "
                                     "%r was open to take the press" % (control, popups[0]))
            self.wait_idle()
            if done():
                return
            self._under_pointer(control, "it was never shown pressed")
            return
        found = next((c for c in seen if (c.role, c.name, c.description, c.x, c.y) == same), None)
        raise AssertionError("the click on %r did not land: %s" % (
            control, "it shows %s (before the press %s), with the button held down on it" % (
                sorted(found.states), sorted(control.states)) if found is not None else
            "the screen reader finds %r at its middle in the window on top" % (seen[-1:],)))

    def _under_pointer(self, control, what):
        """AssertionError "... did not land" (`what`, and what lies under the
        pointer) unless the screen reader finds `control` under the pointer, in the
        window on top there."""
        px, py = self.display.pointer()
        same = (control.role, control.name, control.description, control.x, control.y)
        top, chain = self._on_top(px, py)
        if any((c.role, c.name, c.description, c.x, c.y) == same for c in chain):
            return
        raise AssertionError("the click on %r did not land: %s; under the pointer at %r the screen reader finds %r "
                             "in %r" % (control, what, (px, py), chain[-1:], top))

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

    def said(self, timeout=20):
        """The texts of the message boxes shown now, one after the other, each closed
        with its OK (a box's own button, as a user closes it)."""
        texts = []
        text, box = self.message(timeout)
        while True:
            texts.append(text)
            self.click_control(box, ("OK",), "push button")
            self.wait_idle()
            if not self.boxes():
                return texts
            text, box = self.message(timeout)

    def answer(self, button, timeout=20):
        """Clicks the button named `button` (a text or a tuple of texts: QUESTION_YES,
        QUESTION_NO) of the message box shown now (box()), at its middle where the
        screen reader shows it, as a user answers it, and read pressed while the
        mouse button is held on it (AssertionError "... did not land" otherwise:
        the box closed by another button is no answer by this one); on a display
        without a screen reader, where the X window tree has a child window of the
        box so named. Returns once the box is gone, the program idle.
        AssertionError "... not found" when the box has no such button."""
        names = (button,) if isinstance(button, str) else tuple(button)
        self.box(timeout)
        self.wait_idle()

        def click(box):
            box.refresh()
            if self.display.accessible:
                found = [c for c in self.controls("push button", window=box.title) if c.name.strip() in names and
                         c.width > 0 and _inside(box, c)]
                if found:
                    # Pressed as click_control presses a button: read pressed while
                    # the mouse button is held on it, so that a press another of
                    # the box's buttons took (which closes the box as well) fails.
                    self._press_button(box, self._can_press(found[0], timeout), timeout)
                    return box
            else:
                spots = [(x + w // 2, y + h // 2) for name, (x, y, w, h) in _named_children(self.display, box)
                         if name in names]
                if spots:
                    box.click(*spots[0])
                    return box
            box.refresh()  # WindowGone: the box closed while read, another looked for
            raise AssertionError("the button %r not found in the box %r" % (names, box))

        box = self._on_box(click, timeout, "the box to answer")
        self.wait_for(lambda: box.id not in [w.id for w in self.windows()], timeout,
                      "the box %s answered by %r" % (box.id, names))
        self.wait_idle()

    # The style's message box icons, 32 pixels: a red disc with a white cross, a
    # yellow triangle, a blue bubble; the rest of the box is grey, black and white
    # (the OK button's glyph is green).
    ICON_COLOURS = (("error", lambda p: p[0] > 180 and p[1] < 90 and p[2] < 90),
                    ("warning", lambda p: p[0] > 200 and p[1] > 150 and p[2] < 80),
                    ("note", lambda p: p[2] > 160 and p[0] < 100))

    def icon(self, box):
        """The icon the message box shows left of its text (see ICON_COLOURS), or
        None: the colour that covers most of the box's left 64 pixels, where at least
        30 pixels have it."""
        box.refresh()
        image = box.screenshot(0, 0, min(64, box.width), box.height)
        counts = [(image.count(fits), name) for name, fits in self.ICON_COLOURS]
        count, name = max(counts)
        return name if count >= 30 else None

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
        program has done what the last event asked, painting included). A program
        that ends meanwhile fails it as _alive() does: AssertionError naming its exit
        code or signal (a case that may end it asks .ended() first)."""
        try:
            wait_idle(self.pid, quiet, timeout, display=self.display)
        except OSError:
            if self.ended():
                self._alive("while waited for to go idle")
            raise

    def ended(self):
        """Whether the program has ended, or is ending: its main thread has, and the
        process is then waited for (its exit code in .proc.returncode)."""
        if self.proc.poll() is not None:
            return True
        try:
            with open("/proc/%d/task/%d/stat" % (self.pid, self.pid)) as f:
                ending = f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
        except (OSError, IndexError):
            ending = True
        if ending:
            with contextlib.suppress(subprocess.TimeoutExpired):
                self.proc.wait(10)
        return self.proc.poll() is not None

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


# What a click on a control of these roles changes when it lands: (before, after).
_LANDED = {
    "page tab": lambda before, after: after.current,
    "check box": lambda before, after: ("checked" in after.states) != ("checked" in before.states),
    "radio button": lambda before, after: "checked" in after.states,
}


# What a press on a control of these roles shows while the button is held down:
# (before, now, whether it is a menu bar's title). A push button pressed; a menu's
# item its current one; a menu bar's title the current one, or no longer where the
# press closed its open menu.
_HELD = {
    "push button": lambda before, now, title: "pressed" in now.states,
    "menu item": lambda before, now, title: ("focused" in now.states) != (title and "focused" in before.states),
}


def keep_folder(program):
    """Keeps the program's folder past its `with` (for a new start on its settings)."""
    program._own = False
    return program.folder
