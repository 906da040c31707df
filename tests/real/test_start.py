"""Start and exit as a user does."""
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
                w.key("alt+F4")  # openbox's close
                self.assertEqual(p.wait_exit(15), 0)
                self.assertEqual(p.settings()["params"]["lang"], code)


if __name__ == "__main__":
    unittest.main()
