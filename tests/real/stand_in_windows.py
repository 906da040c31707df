#!/usr/bin/env python3
"""A stand-in for the program in the harness's own tests: an X client that shows the
kinds of top-level windows the program shows, on command, with no toolkit.

    stand_in_windows.py COMMANDS REPLIES
reads one command a line from the pipe COMMANDS and writes "done" (or "error ...") a
line to the pipe REPLIES once the X server has taken it:
    main NAME            a framed window 800 x 500 captioned "Stand-in"
    box NAME             a message box: a framed dialog 300 x 100 captioned
                         "TarvProtocol", with two buttons (child windows named "Да"
                         and "Нет" at its bottom, 80 x 24); a click on it closes it
    popup NAME           a popup menu 120 x 40 placed by the client itself, captioned
                         "TarvProtocol"
    hint NAME            a hint (tooltip) 80 x 20 placed by the client itself,
                         captioned "TarvProtocol"
    close NAME           destroys that window
    clear                destroys every window
    clicked              answers "done NAME": the box button clicked last ("" if none)
    exit CODE            ends the stand-in with this exit code (after "done")
    crash SECONDS        after "done" and that many seconds, the stand-in ends by
                         a segmentation fault (SIGSEGV), as a crash ends a program
Each window carries the process's id (_NET_WM_PID), as the program's windows do.
TARV_HARNESS names the harness's folder."""
import os
import select
import signal
import socket
import struct
import sys
import time

# The harness's folder (the stand-in runs from a copy in the case's own folder).
sys.path.insert(0, os.environ["TARV_HARNESS"])
import realprog  # noqa: E402  (its bare X connection)

KINDS = {
    # kind: (x, y, width, height, placed by the client itself, caption, window type)
    "main": (20, 40, 800, 500, False, "Stand-in", "NORMAL"),
    "box": (250, 250, 300, 100, False, "TarvProtocol", "DIALOG"),
    "popup": (100, 100, 120, 40, True, "TarvProtocol", "POPUP_MENU"),
    "hint": (60, 60, 80, 20, True, "TarvProtocol", "TOOLTIP"),
}
_BUTTON_PRESS, _BUTTON_PRESS_MASK = 4, 0x4


def pad(data):
    return data + b"\0" * (-len(data) % 4)


class StandIn:
    def __init__(self):
        self.x = realprog._X(os.environ["DISPLAY"])
        self.x.sock.settimeout(None)
        self.windows, self.next = {}, 1
        self.buttons, self.clicked = {}, ""
        atom = self.x.atom
        self.atoms = {name: atom(name) for name in ("_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID",
                                                     "_NET_WM_WINDOW_TYPE")}

    def property(self, wid, name, kind, fmt, data, count):
        x = self.x
        x.sock.sendall(struct.pack("<BBHIIIBxxxI", 18, 0, 6 + len(pad(data)) // 4, wid, name, kind, fmt, count) +
                       pad(data))

    def show(self, name, kind):
        left, top, width, height, own, caption, wtype = KINDS[kind]
        wid = self.x.id_base | self.next
        self.next += 1
        # CreateWindow: background pixel (white), override-redirect, events.
        values = struct.pack("<III", 0xFFFFFF, 1 if own else 0, _BUTTON_PRESS_MASK)
        self.x.sock.sendall(struct.pack("<BBHIIhhHHHHII", 1, 0, 8 + 3, wid, self.x.root, left, top, width, height, 0,
                                        1, 0, 0x2 | 0x200 | 0x800) + values)
        text = caption.encode()
        self.property(wid, 39, 31, 8, text, len(text))                      # WM_NAME, STRING
        self.property(wid, self.atoms["_NET_WM_NAME"], self.atoms["UTF8_STRING"], 8, text, len(text))
        self.property(wid, self.atoms["_NET_WM_PID"], 6, 32, struct.pack("<I", os.getpid()), 1)  # CARDINAL
        wtype = self.x.atom("_NET_WM_WINDOW_TYPE_" + wtype)
        self.property(wid, self.atoms["_NET_WM_WINDOW_TYPE"], 4, 32, struct.pack("<I", wtype), 1)  # ATOM
        if kind == "box":
            for i, button in enumerate(("Да", "Нет")):
                self.button(wid, 60 + 100 * i, height - 32, button)
        self.x.sock.sendall(struct.pack("<BxHI", 8, 2, wid))               # MapWindow
        self.windows[name] = (wid, kind)

    def button(self, parent, left, top, caption):
        """A child window 80 x 24 named `caption`: a click on it goes on to its box."""
        wid = self.x.id_base | self.next
        self.next += 1
        self.x.sock.sendall(struct.pack("<BBHIIhhHHHHII", 1, 0, 8 + 1, wid, parent, left, top, 80, 24, 0,
                                        1, 0, 0x2) + struct.pack("<I", 0xDDDDDD))
        text = caption.encode()
        self.property(wid, 39, self.x.atom("UTF8_STRING"), 8, text, len(text))   # WM_NAME
        self.x.sock.sendall(struct.pack("<BxHI", 8, 2, wid))               # MapWindow
        self.buttons[wid] = caption

    def close(self, name):
        wid, _ = self.windows.pop(name)
        self.x.sock.sendall(struct.pack("<BxHI", 4, 2, wid))               # DestroyWindow

    def sync(self):
        # GetInputFocus: answered once the requests before it are done.
        self.x.sock.sendall(struct.pack("<BxH", 43, 1))
        self.x.reply()
        self.handle(self.x.events)
        self.x.events = []

    def handle(self, packets):
        for p in packets:
            if p[0] & 0x7F == _BUTTON_PRESS:
                wid, child = struct.unpack_from("<II", p, 12)
                self.clicked = self.buttons.get(child, "")
                for name, (w, kind) in list(self.windows.items()):
                    if w == wid and kind == "box":
                        self.close(name)

    def command(self, line):
        words = line.split()
        if words[0] in KINDS:
            self.show(words[1], words[0])
        elif words[0] == "close":
            self.close(words[1])
        elif words[0] == "clear":
            for name in list(self.windows):
                self.close(name)
        else:
            raise ValueError("unknown command %r" % line)
        self.sync()


def main():
    commands, replies = sys.argv[1], sys.argv[2]
    stand_in = StandIn()
    fd = os.open(commands, os.O_RDWR)  # kept open for writing too: no end of file between writers
    out = open(replies, "w")
    pending = b""
    while True:
        ready, _, _ = select.select([fd, stand_in.x.sock], [], [])
        if stand_in.x.sock in ready:
            packet = stand_in.x.sock.recv(32, socket.MSG_PEEK)
            if not packet:
                sys.exit(1)  # the display is gone
            try:
                stand_in.handle([stand_in.x._packet()])
            except RuntimeError:
                pass  # an X error: a window closed twice
        if fd in ready:
            pending += os.read(fd, 4096)
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                words = line.decode().split()
                if words and words[0] == "exit":
                    out.write("done\n")
                    out.close()
                    sys.exit(int(words[1]))
                if words and words[0] == "crash":
                    out.write("done\n")
                    out.flush()
                    time.sleep(float(words[1]))
                    os.kill(os.getpid(), signal.SIGSEGV)
                if words == ["clicked"]:
                    out.write("done %s\n" % stand_in.clicked)
                    out.flush()
                    continue
                try:
                    stand_in.command(line.decode())
                    out.write("done\n")
                except Exception as e:  # told to the test, which fails on it
                    out.write("error %s\n" % e)
                out.flush()


if __name__ == "__main__":
    main()
