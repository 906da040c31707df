"""Start and exit as a user does."""
import os
import shutil
import tempfile
import unittest

import realprog


class StartAndExit(unittest.TestCase):
    def test_the_window_closed_by_its_frame_ends_the_program_and_keeps_the_language(self):
        for language, code in (("ru", "0"), ("en", "1")):
            with self.subTest(language=language), realprog.Display((1024, 700)) as d, \
                    realprog.Program(d, language=language) as p:
                w = p.main_window()
                w.wait_active()
                p.wait_idle()
                self.assertRegex(w.title, "TARV")
                self.assertEqual(p.close_by_window_manager(w), 0)
                # The program wrote its settings as it ended (the harness wrote the
                # language alone before the start).
                written = p.settings()["params"]
                self.assertIn("common1", written, "the settings the program writes as it ends")
                self.assertEqual(written["lang"], code)


class AnotherBuildOnGivenCores(unittest.TestCase):
    """The harness runs another build's executable (a copy elsewhere) pinned to a
    core, as the timing tools do: every thread of the program stays on it."""

    def test_the_given_executable_runs_with_each_thread_on_the_given_core(self):
        core = max(os.sched_getaffinity(0))
        with tempfile.TemporaryDirectory() as other, realprog.Display((1024, 700)) as d:
            exe = os.path.join(other, "tarvprotocol")
            shutil.copy2(realprog.PROGRAM, exe)
            with realprog.Program(d, exe=exe, cpus={core}) as p:
                w = p.main_window()
                p.wait_idle()
                running = os.readlink("/proc/%d/exe" % p.pid)
                self.assertEqual(os.path.dirname(running), p.folder, "started from its own folder")
                self.assertFalse(os.path.samefile(running, realprog.PROGRAM), "the copy, not the build's")
                threads = os.listdir("/proc/%d/task" % p.pid)
                self.assertGreater(len(threads), 1)
                for t in threads:
                    self.assertEqual(os.sched_getaffinity(int(t)), {core}, "thread %s" % t)
                # openbox's close goes to the window it has given the keyboard.
                self.assertEqual(p.close_by_window_manager(w), 0)


if __name__ == "__main__":
    unittest.main()
