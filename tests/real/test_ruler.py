"""The ruler (realprog.measure) on a stand-in program whose main thread is busy in
known stretches: an event loop that waits in poll() on a pipe with a timer of its
own, and spins a given CPU time for each command byte. The figures are CPU times, so
a loaded machine stretches the wall times without changing what is checked."""
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import realprog

# The stand-in: a timer every 120 ms that does nothing (a tick); "p" spins 100 ms;
# "r" 400 ms; "w" 100 ms, waits 50 ms for its own timer, and spins 100 ms more; "a"
# spins 50 ms, waits 800 ms in its event loop's poll, spins 50 ms and shows its
# answer (the file named on its command line).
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
    elif c == b"a":
        spin(0.05)
        p.poll(800)
        spin(0.05)
        open(sys.argv[1], "w").close()
"""


class RulerSelfTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tarv-ruler-")
        cls.answer = os.path.join(cls.folder, "answer")
        cls.proc = subprocess.Popen([sys.executable, "-c", STAND_IN, cls.answer], stdin=subprocess.PIPE)

    @classmethod
    def tearDownClass(cls):
        cls.proc.stdin.close()
        cls.proc.wait(10)
        shutil.rmtree(cls.folder, ignore_errors=True)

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

    def test_a_wait_lasts_until_the_answer_is_shown(self):
        # The program waits in its event loop between the event's work and its
        # answer: quiet alone, the step would end with the first 50 ms.
        def ask():
            with contextlib.suppress(FileNotFoundError):
                os.remove(self.answer)
            self.send(b"a")

        self.idle()
        quiet_alone = realprog.measure(self.proc.pid, ask, timeout=20)
        self.assertLess(quiet_alone.wait_ms, 700, quiet_alone)
        self.idle()
        w = realprog.measure(self.proc.pid, ask, timeout=20, answer=lambda: os.path.exists(self.answer))
        self.assertTrue(w.answered and w.settled, w)
        self.assertGreaterEqual(w.own_ms, 800, "the wait in the event loop is the user's: %r" % w)
        self.assertTrue(80 <= w.cpu_ms <= 200, "both spins are the step's: %r" % w)
        self.assertLessEqual(w.wait_ms, w.answer_ms, "it ends with the stretch that showed the answer: %r" % w)
        with self.assertRaisesRegex(AssertionError, "past its bound of 500 ms"):
            realprog.wait_within(w, 500, "the answer")
        self.idle()
        never = realprog.measure(self.proc.pid, lambda: self.send(b"p"), timeout=2, answer=lambda: False)
        self.assertFalse(never.answered, never)
        with self.assertRaisesRegex(AssertionError, "answer never came"):
            realprog.wait_within(never, 5000, "no answer")

    def test_a_stopped_program_is_not_idle(self):
        # Stopped while it waits in its poll, which /proc still shows: frozen, not
        # waiting for input, for the ruler's waits and its steps alike.
        def stop_for(seconds):
            os.kill(self.proc.pid, signal.SIGSTOP)
            threading.Timer(seconds, os.kill, (self.proc.pid, signal.SIGCONT)).start()

        self.idle()
        start = time.monotonic()
        stop_for(1.0)
        self.idle()
        self.assertGreaterEqual(time.monotonic() - start, 1.0, "wait_idle returned while the program was stopped")
        self.idle()
        w = realprog.measure(self.proc.pid, lambda: stop_for(0.8), timeout=20)
        self.assertGreaterEqual(w.own_ms, 750, "the stop is part of the step: %r" % w)

    def test_a_tick_alone_is_no_step(self):
        self.idle()
        w = realprog.measure(self.proc.pid, lambda: None, timeout=20)
        self.assertTrue(w.settled, w)
        self.assertEqual(w.stretches, [], w)
        self.assertEqual(w.wait_ms, 0.0)


if __name__ == "__main__":
    unittest.main()
