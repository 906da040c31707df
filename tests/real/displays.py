"""The X displays the cases run on: an Xvfb screen with openbox (and, for the screen
reader, a D-Bus session and its accessibility bus), pooled between cases.

API (realprog gives it to the cases; add to it, do not rename):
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
    .pointer() -> (x, y)               the pointer's place on the screen (read on
                                       the harness's own connection: it sends
                                       nothing)
    .held() -> mask                    the X state mask of what is held down now:
                                       the buttons (BUTTONS: 1 left, 3 right) and
                                       the modifiers (MODIFIERS: "shift" ...)
  Display.send_input(events, mark=-1), .mousedown(button=1), .mouseup(button=1)
                                       input the harness sends itself (the server's
                                       test extension): measure() counts from it
"""
import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from ruler import _timed, wait_idle, wait_until
from xconn import _X, _keycode, _run, screenshot

# The system's temporary folder, as it was before the case took a folder of its own
# (realprog's _own_tmp()).
_SYSTEM_TMPDIR = os.environ.get("TMPDIR")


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
# The X state mask's bits of the buttons and of the modifier keys held.
BUTTONS = {1: 1 << 8, 2: 1 << 9, 3: 1 << 10}
MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8}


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
                # No auto-repeat: a key held past its delay by a loaded machine (the
                # sender descheduled between its press and release) would type twice.
                ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp",
                 "-noreset", "-extension", "GLX", "-r"],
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

    def pointer(self):
        """(x, y): the pointer's place on the screen (QueryPointer on the root)."""
        x = self._queries()
        reply = x.ask(x.struct.pack("<BxHI", 38, 2, x.root))
        return x.struct.unpack_from("<hh", reply, 16)

    def held(self):
        """The X state mask of what is held down now (QueryPointer on the root): the
        buttons (BUTTON_MASKS) and the modifier keys (1 Shift, 4 Control, 8 Alt)."""
        x = self._queries()
        reply = x.ask(x.struct.pack("<BxHI", 38, 2, x.root))
        return x.struct.unpack_from("<H", reply, 24)[0]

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
