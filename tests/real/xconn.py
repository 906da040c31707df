"""The harness's X connection: the windows of a display listed and read (its own
connection, no X library), keys and clicks sent to them (xdotool, or the server's
test extension while measure() runs), the screen's pixels and the clipboard.

API (realprog gives it to the cases; add to it, do not rename):
  Window: .id, .title, .x, .y, .width, .height (client area on the screen),
          .types (its _NET_WM_WINDOW_TYPE names: "normal", "dialog", "tooltip"...),
          .override_redirect, .managed (framed by the window manager: not a popup
          the program places itself), .hint (a tooltip)
    Windows are listed and read through the harness's own X connection. Each read
    of a window closed since it was found raises WindowGone (.id), a RuntimeError,
    never an error of the X tools.
    .refresh()                         read the place, caption and kind again
    .frame() -> (x, y, width, height)  the window manager's frame on the screen
    .pid                               the process that made it (its _NET_WM_PID),
                                       None where it does not say
    .modal                             it is a modal dialog (_NET_WM_STATE_MODAL):
                                       while it shows, its program's other windows
                                       take no input
    .wm_state() -> "Normal", "Iconic", "Withdrawn" or None   its WM_STATE
    .minimise()                        the window manager minimises it (as a user's
                                       title bar button, keys or task bar do)
    .click(x, y, button=1, hold=(), while_down=None), .double_click(x, y),
    .right_click(x, y, hold=())
                                       at window-relative coordinates; `hold` keys
                                       held over the click: ("shift",);
                                       while_down() called with the button held
                                       down, before its release
    .move(x, y)                        the pointer there
    .key(*names)                       xdotool key names: "Return", "ctrl+s", "Escape"
    .type(text)                        typed as keys (Cyrillic too)
    .wheel(x, y, clicks=1)             positive: away from the user (up)
    .activate()                        (the window manager's; a user would click)
    .resize(width, height)             the client area to this size (a frame drag)
    .wait_active(timeout=10)           until the window manager gives it the keyboard
    .screenshot(x=0, y=0, w=None, h=None) -> Image   the window's area as shown
  Image: .width, .height, .pixel(x, y) -> (r, g, b), .count(predicate, box=None),
         .crop(x, y, w, h) -> Image, .save_ppm(path),
         .components(colour) -> [(x, y, width, height, pixels)]
                                       the 4-connected areas of exactly `colour`
  shows_ellipsis(image) -> bool        the text drawn in the image holds the "…" a
                                       cut text is drawn with (three dots on one
                                       baseline)
  screenshot(display, x, y, w, h) -> Image   any area of the screen
  top_window(display, x, y) -> Window | None
                                       the window a press at that point of the
                                       screen meets: the top-level window (a frame
                                       of the window manager's, or a popup a program
                                       places itself) highest in the stacking order
                                       whose box holds the point, as its client; a
                                       hint is passed over; None where none holds it
  clipboard_text(display) -> str       the CLIPBOARD selection's text (a message box
                                       puts its caption and text there on ctrl+c);
                                       "" while no one owns it
  clear_clipboard(display)             no one owns the CLIPBOARD after: a copy that
                                       follows is told by clipboard_text() not empty
"""
import re
import subprocess
import time

from ruler import _timed, wait_following, wait_until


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

    def components(self, colour):
        """The 4-connected areas of exactly `colour`: (x, y, width, height, pixels)."""
        seen, found = set(), []
        for y0 in range(self.height):
            for x0 in range(self.width):
                if (x0, y0) in seen or self.pixel(x0, y0) != colour:
                    continue
                seen.add((x0, y0))
                stack, points = [(x0, y0)], []
                while stack:
                    x, y = stack.pop()
                    points.append((x, y))
                    for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                        if 0 <= n[0] < self.width and 0 <= n[1] < self.height and n not in seen and \
                                self.pixel(*n) == colour:
                            seen.add(n)
                            stack.append(n)
                xs, ys = [p[0] for p in points], [p[1] for p in points]
                found.append((min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, len(points)))
        return found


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

    @property
    def pid(self):
        """The process that made it, as its _NET_WM_PID says; None where it says none."""
        values = self.display._queries().cardinals(int(self.id), "_NET_WM_PID")
        if values is None:
            raise WindowGone(self.id, "its process")
        return values[0] if values else None

    @property
    def modal(self):
        """Whether it is a modal dialog (its _NET_WM_STATE holds _NET_WM_STATE_MODAL,
        as the toolkit sets it for a dialog that blocks the others)."""
        x = self.display._queries()
        states = x.cardinals(int(self.id), "_NET_WM_STATE")
        if states is None:
            raise WindowGone(self.id, "its state")
        return x.atom("_NET_WM_STATE_MODAL") in states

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
    # `while_down`: called with the button held down after the press (the button
    # released after it, whatever it raises): what the press did is read so.
    def click(self, x, y, button=1, repeat=1, hold=(), while_down=None):
        if while_down is not None:
            down = [a for k in hold for a in ("keydown", k)]
            up = [a for k in reversed(hold) for a in ("keyup", k)]
            self.display.xdotool("mousemove", self.x + x, self.y + y, *down, "mousedown", button)
            try:
                while_down()
            finally:
                self.display.xdotool("mouseup", button, *up)
            return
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

    def right_click(self, x, y, hold=(), while_down=None):
        self.click(x, y, button=3, hold=hold, while_down=while_down)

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
    r = x.ask_many([x.attributes_request(w)] + x.place_requests(w) +
                   [x.property_request(w, n) for n in ("_NET_WM_NAME", "WM_NAME", "_NET_WM_WINDOW_TYPE")])
    attributes, place = x.attributes_of(r[0]), x.place_of(r[1], r[2])
    names = [x.property_of(v) for v in r[3:5]]
    types = x.cardinals_of(x.property_of(r[5]))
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
    # The tree is read a level at a time, each level's requests sent at once: a few
    # round trips instead of a few for each window.
    below, theirs = {}, set()
    level = [x.root]
    while level:
        lists = [x.children_of(r) or [] for r in x.ask_many([x.children_request(w) for w in level])]
        found = [c for children in lists for c in children]
        shown = [c for c, r in zip(found, x.ask_many([x.attributes_request(c) for c in found]))
                 if r is not None and x.attributes_of(r)[0]]
        for c, r in zip(shown, x.ask_many([x.property_request(c, "_NET_WM_PID") for c in shown])):
            if (x.cardinals_of(x.property_of(r)) or [None])[0] == pid:
                theirs.add(c)
        viewable = set(shown)
        for w, children in zip(level, lists):
            below[w] = [c for c in children if c in viewable]
        level = shown
    out = []

    def walk(parent):
        for child in below.get(parent, ()):
            if child in theirs:
                out.append(str(child))
            walk(child)

    walk(x.root)
    return out


def top_window(display, x, y):
    """The window a press at the screen point (x, y) meets: of the root's mapped
    children (the window manager's frames and the popups programs place themselves),
    the highest in the stacking order whose box holds the point, as a Window of its
    client (the window in the frame that the window manager marks with WM_STATE).
    A hint (tooltip) is passed over; None where no window holds the point."""
    conn = display._queries()
    for child in reversed(conn.children(conn.root) or []):
        attributes = conn.attributes(child)
        if attributes is None or not attributes[0]:
            continue
        place = conn.place(child)
        if place is None or not (place[0] <= x < place[0] + place[2] and place[1] <= y < place[1] + place[3]):
            continue
        client = child if attributes[1] else _client(conn, child)
        if client is None:
            continue
        try:
            window = Window(display, str(client))
        except WindowGone:
            continue  # closed since it was listed
        if not window.hint:
            return window
    return None


def _client(conn, frame):
    """The client window within a window manager's frame: the first below it that
    bears WM_STATE; None when none does."""
    for child in conn.children(frame) or []:
        state = conn.property(child, "WM_STATE")
        if state is not None and state[2]:
            return child
        found = _client(conn, child)
        if found is not None:
            return found
    return None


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
        # What the server sent is taken in large pieces and kept: a listing's replies
        # come many to a piece.
        buf = self.__dict__.setdefault("_buf", bytearray())
        while len(buf) < n:
            chunk = self.sock.recv(max(65536, n - len(buf)))
            if not chunk:
                raise RuntimeError("the X server closed the connection")
            buf += chunk
        out = bytes(buf[:n])
        del buf[:n]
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

    def ask_many(self, requests):
        """Sends requests that each have a reply all at once, and reads their replies
        (the server answers in order): [reply, or None where it answered with an
        error]. One round trip for them all."""
        if not requests:
            return []
        self.sock.sendall(b"".join(requests))
        out = []
        while len(out) < len(requests):
            p = self._read(32)
            if p[0] == 1:
                n = self.struct.unpack_from("<I", p, 4)[0]
                out.append(p + self._read(n * 4) if n else p)
            elif p[0] == 0:
                out.append(None)
            else:
                self.events.append(p)
        return out

    def children_request(self, wid):
        return self.struct.pack("<BxHI", 15, 2, wid)

    def children_of(self, r):
        if r is None:
            return None
        n = self.struct.unpack_from("<H", r, 16)[0]
        return list(self.struct.unpack_from("<%dI" % n, r, 32))

    def children(self, wid):
        """QueryTree: the window's children, bottom first; None for a window gone."""
        return self.children_of(self.ask(self.children_request(wid)))

    def attributes_request(self, wid):
        return self.struct.pack("<BxHI", 3, 2, wid)

    @staticmethod
    def attributes_of(r):
        return None if r is None else (r[26] == 2, bool(r[27]))

    def attributes(self, wid):
        """GetWindowAttributes: (viewable, override-redirect); None for a window gone."""
        return self.attributes_of(self.ask(self.attributes_request(wid)))

    def place_requests(self, wid):
        return [self.struct.pack("<BxHI", 14, 2, wid), self.struct.pack("<BxHIIhh", 40, 4, wid, self.root, 0, 0)]

    def place_of(self, g, t):
        if g is None or t is None:
            return None
        width, height = self.struct.unpack_from("<HH", g, 16)
        x, y = self.struct.unpack_from("<hh", t, 12)
        return x, y, width, height

    def place(self, wid):
        """(x, y, width, height): the window's size and its place on the screen; None
        for a window gone."""
        return self.place_of(*self.ask_many(self.place_requests(wid)))

    def property_request(self, wid, name, length=1024):
        return self.struct.pack("<BBHIIIII", 20, 0, 6, wid, self.atom(name), 0, 0, length)

    def property_of(self, r):
        if r is None:
            return None
        fmt = r[1]
        kind, _, n = self.struct.unpack_from("<III", r, 8)
        return kind, fmt, r[32:32 + n * (fmt // 8)]

    def property(self, wid, name, length=1024):
        """GetProperty: (type, format, value bytes), (0, 0, b"") when the window has
        none; None for a window gone."""
        return self.property_of(self.ask(self.property_request(wid, name, length)))

    def atom_name(self, atom):
        names = self.__dict__.setdefault("_names", {})
        if atom not in names:
            r = self.ask(self.struct.pack("<BxHI", 17, 2, atom))
            n = self.struct.unpack_from("<H", r, 8)[0] if r is not None else 0
            names[atom] = r[32:32 + n].decode("latin-1") if r is not None else ""
        return names[atom]

    def cardinals_of(self, p):
        if p is None:
            return None
        return list(self.struct.unpack_from("<%dI" % (len(p[2]) // 4), p[2])) if p[1] == 32 else []

    def cardinals(self, wid, name):
        """A 32-bit property's values: [] when the window has none; None for a window
        gone."""
        return self.cardinals_of(self.property(wid, name))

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
