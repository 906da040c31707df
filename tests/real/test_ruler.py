"""The ruler (realprog.measure) on a stand-in program whose main thread is busy in
known stretches: an event loop that waits in poll() on a pipe with a timer of its
own, and spins a given CPU time for each command byte. The figures are CPU times, so
a loaded machine stretches the wall times without changing what is checked."""
import subprocess
import sys
import time
import unittest

import realprog

# The stand-in: a timer every 120 ms that does nothing (a tick); "p" spins 100 ms;
# "r" 400 ms; "w" 100 ms, waits 50 ms for its own timer, and spins 100 ms more.
STAND_IN = r"""
import os, select, sys, time
def spin(s):
    t = time.thread_time()
    while time.thread_time() - t < s:
        pass
p = select.poll()
p.register(0, select.POLLIN)
while True:
    if not p.poll(120):
        continue
    c = os.read(0, 1)
    if not c:
        break
    if c == b"p":
        spin(0.1)
    elif c == b"r":
        spin(0.4)
    elif c == b"w":
        spin(0.1)
        select.poll().poll(50)
        spin(0.1)
"""


class RulerSelfTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.proc = subprocess.Popen([sys.executable, "-c", STAND_IN], stdin=subprocess.PIPE)

    @classmethod
    def tearDownClass(cls):
        cls.proc.stdin.close()
        cls.proc.wait(10)

    def send(self, command):
        self.proc.stdin.write(command)
        self.proc.stdin.flush()

    def idle(self):
        realprog.wait_idle(self.proc.pid, quiet=0.3)

    def test_steps(self):
        def press_then_release():
            # A press, and its release once the press's work is done: the step is
            # the release's.
            self.send(b"p")
            time.sleep(0.05)
            self.idle()
            self.send(b"r")

        # (what, action, CPU of the step in ms (from, to), stretches in the step)
        cases = [
            ("one command", lambda: self.send(b"r"), (380, 480), 1),
            ("a release long after its press", press_then_release, (380, 480), 1),
            ("a timer of the step's own with work after it", lambda: self.send(b"w"), (180, 280), 2),
        ]
        for what, action, (low, high), stretches in cases:
            with self.subTest(what):
                self.idle()
                w = realprog.measure(self.proc.pid, action, timeout=20)
                # The 120 ms ticks keep no idle gap of the settle time, yet the
                # sampling ended on the quiet, and no tick is part of the step.
                self.assertTrue(w.settled, w)
                self.assertGreater(len(w.ticks), 0, "ticks seen after the step: %r" % w)
                self.assertEqual(len(w.stretches), stretches, "the step's stretches %r" % w.stretches)
                self.assertTrue(low <= w.cpu_ms <= high, "the step's CPU: %r" % w)
                self.assertGreaterEqual(w.wait_ms, w.cpu_ms * 0.9, w)
                # The wait the program made, the time others kept it off the CPU
                # aside, is at least its CPU, and a bound below it fails.
                self.assertGreaterEqual(w.own_ms, w.cpu_ms * 0.9, w)
                self.assertLessEqual(w.own_ms, w.wait_ms, w)
                realprog.wait_within(w, 5000, what)
                with self.assertRaisesRegex(AssertionError, "past its bound of 100 ms"):
                    realprog.wait_within(w, 100, what)

    def test_the_start_so_far(self):
        self.idle()
        before = realprog.started(self.proc.pid)
        self.send(b"r")
        self.idle()
        after = realprog.started(self.proc.pid)
        self.assertTrue(350 <= after.cpu_ms - before.cpu_ms <= 600, "%r then %r" % (before, after))
        self.assertGreaterEqual(after.wait_ms - before.wait_ms, 350, "%r then %r" % (before, after))
        self.assertLessEqual(after.own_ms, after.wait_ms)

    def test_a_tick_alone_is_no_step(self):
        self.idle()
        w = realprog.measure(self.proc.pid, lambda: None, timeout=20)
        self.assertTrue(w.settled, w)
        self.assertEqual(w.stretches, [], w)
        self.assertEqual(w.wait_ms, 0.0)


if __name__ == "__main__":
    unittest.main()
