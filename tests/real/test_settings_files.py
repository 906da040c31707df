"""Settings files that are not files: a pipe, a folder or a device where the program
keeps its settings. The program starts, says why it does not use them, and leaves
them as they were."""
import os
import re
import shutil
import stat
import tempfile
import unittest

import realprog

FILE_MENU, EXIT_ITEM = (26, 8), (54, 297)
NOT_A_FILE = "это не обычный файл (канал, устройство или сокет)"


def message(program, timeout=20):
    """The text of the program's message box (Ctrl+C copies it), and the box."""
    box = program.window(r"^TarvProtocol$", timeout)
    box.wait_active()
    program.wait_idle()
    box.key("ctrl+c")
    program.wait_idle()
    return realprog.clipboard_text(program.display), box


def dismiss(program, box):
    box.key("Return")
    program.wait_gone(r"^TarvProtocol$")
    program.wait_idle()


def file_exit(program):
    w = program.main_window()
    w.wait_active()
    program.wait_idle()
    w.click(*FILE_MENU)
    program.wait_idle()
    w.click(*EXIT_ITEM)


class PipeAsToolkitStore(unittest.TestCase):
    def test_a_pipe_as_the_colour_bar_store_is_named_and_left_alone(self):
        folder = tempfile.mkdtemp(prefix="tarv-run-")
        try:
            store = os.path.join(folder, "config", "TarvProtocol", "TarvProtocol.conf")
            os.makedirs(os.path.dirname(store))
            os.mkfifo(store)
            with realprog.Display((1024, 700)) as d, realprog.Program(d, folder=folder) as p:
                # A start that opens the pipe hangs here: no window within the wait.
                text, box = message(p)
                self.assertIn("Хранилище настроек программы %s: %s. Оно не открыто" % (store, NOT_A_FILE), text)
                dismiss(p, box)
                file_exit(p)
                self.assertEqual(p.wait_exit(15), 0)
            self.assertTrue(stat.S_ISFIFO(os.lstat(store).st_mode), "the pipe is still a pipe")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class SettingsPathNotAFile(unittest.TestCase):
    def test_the_reason_at_start_and_a_save_worded_as_a_save_at_exit(self):
        kinds = (("folder", lambda path: os.mkdir(path), "это каталог", stat.S_ISDIR),
                 ("pipe", lambda path: os.mkfifo(path), NOT_A_FILE, stat.S_ISFIFO),
                 ("device link", lambda path: os.symlink("/dev/null", path), NOT_A_FILE, stat.S_ISLNK))
        with realprog.Display((1024, 700)) as d:
            for kind, make, reason, still in kinds:
                with self.subTest(kind=kind):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        path = os.path.join(folder, "tarvprotocol.in")
                        make(path)
                        with realprog.Program(d, folder=folder) as p:
                            self.assertEqual(p.settings_path, path)
                            text, box = message(p)
                            self.assertIn("Не удалось прочитать файл %s: %s" % (path, reason), text)
                            dismiss(p, box)
                            file_exit(p)
                            text, box = message(p)
                            self.assertIn("Не удалось сохранить настройки: Не удалось записать файл %s: %s" %
                                          (path, reason), text)
                            box.key("Return")
                            self.assertEqual(p.wait_exit(15), 0)
                        self.assertTrue(still(os.lstat(path).st_mode), "the %s is left as it was" % kind)
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


class RecentFilesAfterOpens(unittest.TestCase):
    """Projects opened through the open dialog are listed newest first in the
    settings store after the program exits, the unused places kept empty."""

    def test_the_list_moves_down_one_per_open(self):
        with realprog.Display() as d:
            with realprog.Program(d) as p:
                first = os.path.join(p.work, "first.qkp")
                second = os.path.join(p.work, "second.qkp")
                for path in (first, second):
                    with open(path, "wb") as f:
                        f.write(realprog.survey())
                p.open_through_dialog(first)
                p.open_through_dialog(second)
                file_exit(p)
                self.assertEqual(p.wait_exit(), 0)
                store = os.path.join(p.folder, "config", "TarvProtocol", "TarvProtocol.conf")
                with open(store, encoding="utf-8") as f:
                    text = f.read()
        values = dict(re.findall(r"^TarvProtocol\\Files\\(FileOpen\d)=(.*)$", text, re.M))
        self.assertEqual(values, {"FileOpen1": second, "FileOpen2": first, "FileOpen3": "",
                                  "FileOpen4": "", "FileOpen5": ""})


if __name__ == "__main__":
    unittest.main()
