"""The harness's window helpers on a stand-in program (stand_in_windows.py), an X
client that shows the kinds of windows the program shows, on command: a message box
is told from the popups and hints that bear the same caption, and a window closed
between being found and being read is looked for again, never an error of the X
tools. The pool of displays lends a display closed to the next case as new, and
ends one left with a window on it."""
import contextlib
import io
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

import realprog
import xconn  # where windows are read: a read patched there is the harness's

STAND_IN = os.path.join(realprog.HERE, "stand_in_windows.py")
# A toolbar button of the protocol page, enabled: the cable chart shown or not.
CHART_HINT = "Показать косу в виде таблицы/графика"
NEW_PROTOCOL_HINT, DELETE_HINT = "Задать новый протокол", "Удалить измерение из протокола"
# The stand-in's windows: their sizes tell them apart.
SIZES = {"main": (800, 500), "box": (300, 100), "popup": (120, 40), "hint": (80, 20)}


class WindowsSelfTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = realprog.Display((1024, 700))
        cls.display.env["TARV_HARNESS"] = realprog.HERE

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def setUp(self):
        folder = tempfile.mkdtemp(prefix="tarv-stand-in-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        commands, replies = os.path.join(folder, "commands"), os.path.join(folder, "replies")
        os.mkfifo(commands)
        os.mkfifo(replies)
        # Either end opened for reading and writing: neither open waits for the other.
        self.commands = os.open(commands, os.O_RDWR)
        self.replies = os.open(replies, os.O_RDWR)
        self.addCleanup(os.close, self.commands)
        self.addCleanup(os.close, self.replies)
        self.p = realprog.Program(self.display, exe=STAND_IN, args=[commands, replies])
        self.addCleanup(self.p.__exit__, None, None, None)
        self.pending = b""

    def do(self, *commands):
        """Each command done by the stand-in, its windows on the server; what the
        last one answered after "done"."""
        said = ""
        for command in commands:
            os.write(self.commands, command.encode() + b"\n")
            while b"\n" not in self.pending:
                ready, _, _ = select.select([self.replies], [], [], 20)
                self.assertTrue(ready, "the stand-in did not answer %r (%s)" % (command, self.p.output()))
                self.pending += os.read(self.replies, 4096)
            line, self.pending = self.pending.split(b"\n", 1)
            self.assertRegex(line.decode(), "^done( |$)", command)
            said = line.decode()[5:]
        return said

    def shown(self, kind):
        """The stand-in's window of that kind shown now (its size tells it)."""
        return realprog.wait_until(lambda: next((w for w in self.p.windows() if (w.width, w.height) == SIZES[kind]),
                                                None), 10, "the stand-in's %s" % kind)

    def test_the_box_is_the_framed_window_of_the_programs_caption(self):
        self.do("main m", "hint h", "popup u")
        hint, popup = self.shown("hint"), self.shown("popup")
        self.assertEqual((hint.title, popup.title), ("TarvProtocol", "TarvProtocol"))
        self.assertEqual((hint.managed, hint.hint, popup.managed, popup.hint), (False, True, False, False))
        with self.assertRaisesRegex(AssertionError, "a message box"):
            self.p.box(timeout=0.5)
        self.assertEqual(self.p.boxes(), [])
        self.do("box b")
        box = self.p.box()
        self.assertEqual((box.width, box.height, box.managed, box.types[:1]), SIZES["box"] + (True, ("dialog",)))
        self.assertEqual([w.id for w in self.p.boxes()], [box.id])
        self.assertEqual(self.p.popup().id, popup.id, "the popup menu, not the hint")
        # The answer clicks the button named so, which closes the box; the hint and
        # the popup stay.
        self.p.answer(realprog.QUESTION_NO)
        self.assertEqual(self.do("clicked"), "Нет")
        self.assertEqual(self.p.boxes(), [])
        self.assertEqual(sorted(w.id for w in self.p.windows() if not w.managed), sorted([hint.id, popup.id]))

    def test_an_answer_by_a_button_the_box_lacks_fails(self):
        self.do("box b")
        with self.assertRaisesRegex(AssertionError, r"the button \('Отмена',\) not found"):
            self.p.answer("Отмена", timeout=2)
        self.assertEqual(self.do("clicked"), "", "nothing clicked")
        self.assertEqual(len(self.p.boxes()), 1)

    def test_an_exit_that_does_not_end_cleanly_fails(self):
        self.do("main m")
        w = self.p.window(r"^Stand-in$")
        exit_through_menu = realprog.exit_through_menu
        self.addCleanup(setattr, realprog, "exit_through_menu", exit_through_menu)
        realprog.exit_through_menu = lambda program, window: self.do("exit 3")
        with self.assertRaisesRegex(AssertionError, "the exit ended the program with code 3"):
            realprog.exit_asks_nothing(self.p, w)

    def test_no_box_is_waited_for_while_a_hint_stays(self):
        self.do("main m", "hint h", "box b")
        self.shown("box")
        with self.assertRaisesRegex(AssertionError, "no message box"):
            self.p.wait_no_box(timeout=0.5)
        self.do("close b")
        self.p.wait_no_box(timeout=5)
        self.assertTrue(self.shown("hint"))

    @contextlib.contextmanager
    def closed_when_read(self, kind, then, after_read=True):
        """While the harness runs within: once the stand-in's window of `kind` has
        been read (or just before its first read), the stand-in closes it and does
        the commands `then`. Yields the window's id and a list that is not empty once
        that has happened."""
        wid = self.shown(kind).id
        original, fired = xconn._window_info, []

        def read(display, window):
            hit = window == wid and not fired
            if hit and not after_read:
                fired.append(True)
                self.do("clear", *then)
            out = original(display, window)
            if hit and after_read:
                fired.append(True)
                self.do("clear", *then)
            return out

        xconn._window_info = read
        try:
            yield wid, fired
        finally:
            xconn._window_info = original

    def test_a_window_closed_between_found_and_read_is_looked_for_again(self):
        helpers = (("box", "box", lambda p: p.box()),
                   ("popup", "popup", lambda p: p.popup()),
                   ("box", "answer", lambda p: p.answer(realprog.QUESTION_YES)))
        for kind, name, helper in helpers:
            with self.subTest(name):
                self.do(kind + " a")
                with self.closed_when_read(kind, [kind + " b"]) as (first, fired):
                    found = helper(self.p)
                self.assertTrue(fired, "the window read")
                if name == "answer":
                    self.assertEqual(self.p.windows(), [], "the second box answered")
                else:
                    self.assertNotEqual(found.id, first, "the window closed was returned")
                    self.assertEqual((found.width, found.height), SIZES[kind])
                self.do("clear")

    def test_a_window_closed_while_listed_is_not_shown(self):
        self.do("popup u")
        with self.closed_when_read("popup", [], after_read=False) as (_, fired):
            self.assertEqual(self.p.windows(), [])
        self.assertTrue(fired, "the popup listed")

    def test_a_crash_while_saving_fails_at_once(self):
        """A program that ends while the harness waits for the file it saves fails
        the wait at once, naming the signal, not at the time-out."""
        self.do("main m", "crash 0.5")
        path = os.path.join(self.p.work, "never.qkp")
        with self.assertRaisesRegex(AssertionError, r"^the program ended while saving .*never\.qkp "
                                                    r"\(signal 11 \(SIGSEGV\)\)"):
            self.p.saved(path, timeout=120)

    def test_a_closed_windows_reads_say_it_is_gone(self):
        self.do("main m")
        w = self.p.window(r"^Stand-in$")
        self.do("close m")
        reads = (("refresh", w.refresh), ("frame", w.frame), ("minimise", w.minimise), ("activate", w.activate),
                 ("resize", lambda: w.resize(100, 100)), ("screenshot", w.screenshot),
                 ("wait_active", lambda: w.wait_active(timeout=5)))
        for name, read in reads:
            with self.subTest(name):
                with self.assertRaises(realprog.WindowGone) as caught:
                    read()
                self.assertEqual(caught.exception.id, w.id)
                self.assertIn("gone", str(caught.exception))
        self.assertIsNone(w.wm_state())
        self.assertEqual(self.p.windows(), [])



class ClickControlSelfTest(unittest.TestCase):
    """click_control on the program (the VIV-IRO variant, 1024 x 700): a press that
    the program swallows does not land, and says why: a greyed button, a tool bar
    button while a modal dialog is up, a button under that dialog, nothing pressed;
    a menu title clicked while its menu is open lands only where the menu bar
    takes the press, not wherever a press closes the menu."""

    def test_a_swallowed_press_does_not_land(self):
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "modes.qkp", realprog.electrodes_project(12, mode=3), variant=True,
                                    language="ru") as (p, w):
            p.click_control(w, "VIV-IRO", "page tab")
            # Greyed until the instrument is connected.
            with self.assertRaisesRegex(AssertionError, r"the click on .*'Назначить'.* did not land: it is greyed"):
                p.click_control(w, "Назначить", "push button", timeout=2)

            self.menu_title_while_its_menu_is_open(p, w)

            # The cable page's tool buttons lie under the open dialog's caption.
            p.click_control(w, "Коса", "page tab")
            p.click_control(w, role="push button", description=realprog.OPEN_HINTS, idle=False)
            dialog = p.window(realprog.OPEN_CAPTION)
            dialog.wait_active()
            p.wait_idle()
            refresh = "Обновить изображение"
            with self.assertRaisesRegex(AssertionError, r"did not land: the modal dialog 'Открыть' is up"):
                p.click_control(w, role="push button", description=refresh, timeout=2)
            under = self.button_under(p, w, dialog)
            with self.assertRaisesRegex(AssertionError, r"did not land: it lies under the window 'Открыть'"):
                p.click_control(w, under.name or None, "push button", description=under.description or None,
                                timeout=2)
            self.assertEqual([x.id for x in p.windows() if x.modal], [dialog.id], "the dialog up, nothing pressed")
            dialog.key("Escape")
            p.wait_gone(realprog.OPEN_CAPTION)
            p.wait_idle()
            p.click_control(w, role="push button", description=refresh)

    def menu_title_while_its_menu_is_open(self, p, w):
        """The File menu open, its title's press sent to the menu bar's empty end
        closes the menu as well, but did not land on the title; sent to the title,
        it lands."""
        p.click_control(w, realprog.FILE_MENU_NAMES)
        p.control("menu item", realprog.EXIT_NAMES)  # the menu is open
        aside = lambda x, y, **options: realprog.Window.click(w, w.width - 30, y, **options)
        with mock.patch.object(w, "click", aside):
            with self.assertRaisesRegex(AssertionError, r"the click on .*'Файл'.* did not land: its menu closed, "
                                                        r"but not by a press on it"):
                p.click_control(w, realprog.FILE_MENU_NAMES)
        p.wait_idle()
        p.click_control(w, realprog.FILE_MENU_NAMES)
        p.control("menu item", realprog.EXIT_NAMES)
        p.click_control(w, realprog.FILE_MENU_NAMES)
        realprog.wait_until(lambda: not [c for c in p.controls("menu item") if c.name in realprog.EXIT_NAMES], 10,
                            "the menu closed by its title")

    def test_a_press_that_only_closes_a_popup_menu_does_not_land(self):
        """The current menu open by a right click on the protocol, a toolbar button
        clicked: the press closes the menu and the button is never pressed, though
        it lies under the pointer, enabled, in the window on top: it did not land.
        Clicked again, the menu closed, it lands."""
        survey = realprog.project_with_rows(realprog.survey(), 0)
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "measured.qkp", survey, language="ru") as (p, w), \
                realprog.GridReader(p) as reader:
            realprog.choose(p, w, "Протокол", "page tab")
            grid = reader.grid("Ток, mА")
            w.right_click(*grid.cell(2, grid.column("Ток, mА")).point(w, view=grid.view()))
            menu = p.popup()
            with self.assertRaisesRegex(AssertionError, r"the click on .*'%s'.* did not land: it was never shown "
                                                        r"pressed, and the popup menu .* was open" % CHART_HINT):
                p.click_control(w, role="push button", description=CHART_HINT, timeout=5)
            p.wait_for(lambda: menu.id not in [x.id for x in p.windows()], 10, "the menu closed by the press")
            p.click_control(w, role="push button", description=CHART_HINT)

    def test_an_answer_that_another_button_takes_does_not_land(self):
        """A row deleted, a new protocol: the question whether to save the change,
        its "Да" pressed, the press sent to "Нет" closes the box all the same, but
        "Да" was never pressed: the answer did not land."""
        survey = realprog.project_with_rows(realprog.survey(), 0)
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "measured.qkp", survey, language="ru") as (p, w):
            realprog.choose(p, w, "Протокол", "page tab")
            p.click_control(w, role="push button", description=DELETE_HINT)
            realprog.choose(p, w, "Установки", "page tab")
            p.click_control(w, role="push button", description=NEW_PROTOCOL_HINT, idle=False)
            box = p.box()
            no = p.control("push button", "Нет", where=lambda c: c.width > 0 and box.x <= c.x < box.x + box.width)
            click = realprog.Window.click

            def to_no(window, x, y, **options):
                window.refresh()
                return click(window, *no.centre(window), **options)

            with mock.patch.object(realprog.Window, "click", to_no):
                with self.assertRaisesRegex(AssertionError, r"the click on .*'Да'.* did not land"):
                    p.answer(realprog.QUESTION_YES, timeout=5)
            p.wait_no_box()

    @staticmethod
    def button_under(p, w, dialog):
        """An enabled push button of the main window, one of its kind, whose middle
        the dialog covers."""
        x, y, width, height = dialog.frame()
        own = {(c.role, c.name, c.description, c.x, c.y) for c in p.dialog_controls(dialog)}
        buttons = [c for c in p.controls("push button") if c.width > 0 and _inside_window(w, c) and
                   (c.role, c.name, c.description, c.x, c.y) not in own and "enabled" in c.states]
        once = [c for c in buttons if sum((b.name, b.description) == (c.name, c.description) for b in buttons) == 1]
        for c in once:
            cx, cy = c.x + c.width // 2, c.y + c.height // 2
            if x <= cx < x + width and y <= cy < y + height:
                return c
        raise AssertionError("no button of the main window lies under %r: %r" % (dialog, once))


def _inside_window(window, c):
    return window.x <= c.x and c.x + c.width <= window.x + window.width and \
        window.y <= c.y and c.y + c.height <= window.y + window.height


class _State:
    def __init__(self, *names):
        self.names = set(names)

    def contains(self, state):
        import pyatspi
        return any(getattr(pyatspi, "STATE_" + n.upper()) == state for n in self.names)

    def getStates(self):
        import pyatspi
        return [getattr(pyatspi, "STATE_" + n.upper()) for n in self.names]


class _Node:
    """A control as the screen reader's library gives it; `fails`: the error its
    reads raise (a control gone, or another fault)."""

    def __init__(self, role, name="", children=(), fails=None, states=("showing",), pid=7):
        self.role, self.name, self.children, self.fails = role, name, list(children), fails
        self.description, self.parent, self.states, self.pid = "", None, states, pid
        for c in self.children:
            c.parent = self

    def _read(self):
        if self.fails is not None:
            raise self.fails

    @property
    def childCount(self):
        self._read()
        return len(self.children)

    def getChildAtIndex(self, i):
        self._read()
        return self.children[i]

    def getState(self):
        self._read()
        return _State(*self.states)

    def getRoleName(self):
        self._read()
        return self.role

    def get_process_id(self):
        return self.pid

    def queryComponent(self):
        raise NotImplementedError

    def queryText(self):
        raise NotImplementedError


class _Event:
    def __init__(self, source):
        self.source, self.detail1 = source, 1


GONE_ERROR = RuntimeError("atspi_error: No such object path '/org/a11y/atspi/accessible/2147484607' (1)")


class ScreenReaderReadsSelfTest(unittest.TestCase):
    """The screen reader's reads (accessible_tree.py) on stand-in controls: a control
    that cannot be read is never passed over. One that went away while read makes
    the whole read fail as gone (the harness reads again); any other error fails it;
    a control heard taking the keyboard that cannot be read is never taken for the
    one heard before."""

    @classmethod
    def setUpClass(cls):
        sys.path.insert(0, realprog.HERE)
        import accessible_tree
        cls.tree = accessible_tree

    def listing(self, failing):
        window = _Node("frame", "main", [_Node("push button", "OK"), failing, _Node("label", "text")])
        out = []
        self.tree.walk(_Node("application", "", [window]), 0, "", out)
        return out

    def test_a_control_that_cannot_be_read_fails_the_listing(self):
        with self.assertRaisesRegex(RuntimeError, "a bus timeout"):
            self.listing(_Node("label", "x", fails=RuntimeError("a bus timeout")))
        with self.assertRaises(self.tree.Gone):
            self.listing(_Node("label", "x", fails=GONE_ERROR))
        self.assertEqual([row[1:3] for row in self.listing(_Node("label", "x", states=()))],
                         [["frame", "main"], ["push button", "OK"], ["label", "text"]], "a hidden control left out")

    def test_a_focus_event_that_cannot_be_read_is_not_the_last_one_heard(self):
        editor = _Node("text", "", states=("showing", "focused"))
        _Node("table", "", [editor])
        server = self.tree.Server(7)
        button = _Node("push button", "OK", states=("showing",))
        server.heard(_Event(button))
        self.assertEqual(server.answer({"focus": True})["name"], "OK")
        # The keyboard went to a control gone before it was read: no one holds it.
        server.heard(_Event(_Node("menu item", "x", fails=GONE_ERROR)))
        self.assertEqual(server.answer({"focus": True})["role"], "gone")
        # ... to one that cannot be read: an error, not the button heard before.
        server.heard(_Event(_Node("list item", "x", fails=RuntimeError("a bus timeout"))))
        with self.assertRaisesRegex(RuntimeError, "could not be read: a bus timeout"):
            server.answer({"focus": True})
        # An editor that holds the keyboard now is the answer whatever came after.
        server.heard(_Event(editor))
        server.heard(_Event(_Node("list item", "x", fails=RuntimeError("a bus timeout"))))
        self.assertEqual(server.answer({"focus": True})["role"], "text")
        self.assertEqual([e[:2] for e in server.answer({"heard": True})],
                         [["focus", "push button"], ["focus", "gone"], ["focus", "unread"], ["focus", "text"],
                          ["focus", "unread"]])
        self.assertEqual(server.answer({"heard": True}), [], "what was heard is told once")


class HeldKeysSelfTest(unittest.TestCase):
    """held_until_focus() on what a screen reader heard: a key is held through a
    press that moved the keyboard when the program heard it pressed before the grid
    took the keyboard and released only after; one pressed and released alone
    before (then a bare press), or never pressed, was not held."""
    SHIFT = 50

    def held(self, heard, names=("shift",)):
        import screenreader
        reader = object.__new__(realprog.GridReader)
        reader.program, reader._heard = mock.Mock(), []
        told = [list(heard)]
        reader._ask = lambda request: told.pop() if told else []
        with mock.patch.object(screenreader, "_keycode", lambda x, name: self.SHIFT):
            reader.held_until_focus(names, ("table", "table cell"), "the Shift+right click", timeout=0.3)

    def test_a_key_released_before_the_press_was_not_held(self):
        down, up = ("key", self.SHIFT, 65505, "", 0), ("release", self.SHIFT, 65505, "", 0)
        editor, grid = ("focus", "text", ""), ("focus", "table", "")
        self.held([down, editor, grid, up])
        self.held([grid], names=())
        for heard, why in (([down, up, grid], "shift was not held down when the keyboard moved"),
                           ([grid, down, up], "shift was not held down when the keyboard moved"),
                           ([down, editor], r"no control of \('table', 'table cell'\) took the keyboard")):
            with self.subTest(heard=heard):
                with self.assertRaisesRegex(AssertionError, "the Shift\\+right click did not land as such: " + why):
                    self.held(heard)


class DisplayPoolSelfTest(unittest.TestCase):
    SIZE = (800, 600)  # a size no other case asks for

    def setUp(self):
        self.pool = tempfile.mkdtemp(prefix="tarv-pool-")
        self.addCleanup(shutil.rmtree, self.pool, ignore_errors=True)
        self.addCleanup(realprog.close_pool, self.pool)
        old = os.environ.get(realprog.DISPLAY_POOL)
        os.environ[realprog.DISPLAY_POOL] = self.pool
        self.addCleanup(lambda: os.environ.pop(realprog.DISPLAY_POOL) if old is None else
                        os.environ.__setitem__(realprog.DISPLAY_POOL, old))

    def clients(self, d):
        """The windows the window manager manages on the display."""
        return re.findall(r"0x[0-9a-f]+", realprog._run(["xprop", "-root", "_NET_CLIENT_LIST"], d.env, check=False))

    def pointer(self, d):
        out = d.xdotool("getmouselocation")
        return tuple(int(v) for v in re.match(r"x:(\d+) y:(\d+)", out).groups())

    @staticmethod
    def keys_down(d):
        """How many keys the server holds down (QueryKeymap)."""
        x = realprog._X(d.name)
        try:
            return sum(bin(b).count("1") for b in x.ask(x.struct.pack("<BxH", 44, 1))[8:40])
        finally:
            x.close()

    def test_a_closed_display_is_lent_again_as_new(self):
        first = realprog.Display(self.SIZE, accessible=True)
        name, bus = first.name, first.env["DBUS_SESSION_BUS_ADDRESS"]
        first.xdotool("mousemove", 5, 5, "keydown", "shift")
        self.assertEqual(self.keys_down(first), 1)
        first.close()
        with realprog.Display(self.SIZE) as again:
            self.assertEqual(again.name, name, "the display kept")
            self.assertNotIn("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", again.env, "no screen reader asked for")
            self.assertEqual(self.pointer(again), (400, 300), "the pointer in the middle")
            self.assertEqual(self.keys_down(again), 0, "no key held")
            # Lent: the next one asked for is another display.
            with realprog.Display(self.SIZE, accessible=True) as other:
                self.assertNotEqual(other.name, name)
                lent = {(name, bus), (other.name, other.env["DBUS_SESSION_BUS_ADDRESS"])}
        # Both back: the next one is either, with its own buses.
        with realprog.Display(self.SIZE, accessible=True) as again:
            self.assertIn((again.name, again.env["DBUS_SESSION_BUS_ADDRESS"]), lent)

    def test_a_display_left_with_a_window_is_ended(self):
        d = realprog.Display(self.SIZE)
        name = d.name
        folder = tempfile.mkdtemp(prefix="tarv-stand-in-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        commands, replies = os.path.join(folder, "commands"), os.path.join(folder, "replies")
        os.mkfifo(commands)
        os.mkfifo(replies)
        # A client that outlives its case, as one whose case was stopped does.
        stray = subprocess.Popen([sys.executable, STAND_IN, commands, replies],
                                 env=dict(d.env, TARV_HARNESS=realprog.HERE))
        self.addCleanup(stray.wait)
        self.addCleanup(stray.kill)
        with open(commands, "w") as c, open(replies) as r:
            c.write("main m\n")
            c.flush()
            self.assertEqual(r.readline().strip(), "done")
        realprog.wait_until(lambda: self.clients(d), 10, "the stand-in's window managed")
        d.close()
        with realprog.Display(self.SIZE) as clean:
            self.assertEqual(self.clients(clean), [], "a display without windows")
        self.assertEqual(stray.wait(10), 1, "the stray client lost its display (%s)" % name)




class SkipNoteSelfTest(unittest.TestCase):
    """A test that skips is written with its reason to the file TARV_SKIPPED names,
    which the test command lists (CTest counts a skipped case as passed); a test
    that runs is not."""

    def test_a_skip_is_noted_with_its_reason(self):
        class Case(unittest.TestCase):
            def test_skipped(self):
                self.skipTest("no serial line\nhere")

            def test_run(self):
                pass

        folder = tempfile.mkdtemp(prefix="tarv-skips-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, "skipped.txt")
        with mock.patch.dict(os.environ, {realprog.SKIPPED: path}):
            result = unittest.TextTestRunner(stream=io.StringIO()).run(
                unittest.defaultTestLoader.loadTestsFromTestCase(Case))
        self.assertEqual((result.testsRun, len(result.skipped)), (2, 1))
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], r"\.Case\.test_skipped: no serial line here$")


class SeededTurnEndSelfTest(unittest.TestCase):
    """The seeded cases read the exit code at a Save or Exit turn: a program killed
    there by a signal (a crash) fails the case, as does a Save that ends it."""

    def test_a_crash_at_a_save_or_exit_turn_fails(self):
        import signal
        from test_random_edits import turn_end
        crashed = subprocess.Popen(["sleep", "30"])
        os.kill(crashed.pid, signal.SIGSEGV)
        code = crashed.wait(10)
        self.assertEqual(code, -signal.SIGSEGV)
        self.assertRegex(turn_end("exit", code), r"File -> Exit ended the program with code -11")
        self.assertRegex(turn_end("exit", 1), r"with code 1")
        self.assertRegex(turn_end("save", 0), r"File -> Save ended the program \(code 0\)")
        self.assertIsNone(turn_end("exit", 0), "a clean exit")


if __name__ == "__main__":
    # The screen reader's reads run in Debian's interpreter, which has its library, as
    # the harness runs them: this file too, whatever interpreter started it.
    import importlib.util
    if importlib.util.find_spec("pyatspi") is None and os.path.realpath(sys.executable) != \
            os.path.realpath(realprog.ATSPI_PYTHON):
        os.execv(realprog.ATSPI_PYTHON, [realprog.ATSPI_PYTHON] + sys.argv)
    unittest.main()
