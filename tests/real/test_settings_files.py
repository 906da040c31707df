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

NOT_A_FILE = "это не обычный файл (канал, устройство или сокет)"


def dismiss(program, box):
    box.key("Return")
    program.wait_no_box()
    program.wait_idle()


def file_exit(program):
    w = program.main_window()
    w.wait_active()
    program.wait_idle()
    realprog.exit_through_menu(program, w)


class PipeAsToolkitStore(unittest.TestCase):
    def test_a_pipe_as_the_colour_bar_store_is_named_and_left_alone(self):
        folder = tempfile.mkdtemp(prefix="tarv-run-")
        try:
            store = os.path.join(folder, "config", "TarvProtocol", "TarvProtocol.conf")
            os.makedirs(os.path.dirname(store))
            os.mkfifo(store)
            with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, folder=folder) as p:
                # A start that opens the pipe hangs here: no window within the wait.
                text, box = p.copied_message()
                self.assertIn("Хранилище настроек программы %s: %s. Оно не открыто" % (store, NOT_A_FILE), text)
                dismiss(p, box)
                file_exit(p)
                self.assertEqual(p.wait_exit(15), 0)
            self.assertTrue(stat.S_ISFIFO(os.lstat(store).st_mode), "the pipe is still a pipe")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class ToolkitStoreFilesNotFiles(unittest.TestCase):
    """Every file the toolkit's stores open (the program's store's lock, the chart
    editors' store, its organisation's file and its lock) a pipe or a folder: the
    program starts and names it as it names its own store, the graphic editor opens
    and closes, and File -> Выход ends the program, which writes its settings file;
    the pipe or folder is left as it was."""
    EDITOR = r"^(Graphic editor|Редактор графика)$"
    # The cable chart at 1024 x 700 (the survey's cable): electrode 1's marker.
    MARKER = (489, 472)

    def test_the_program_starts_opens_the_editor_and_ends(self):
        cases = (("the store's lock, a pipe", "TarvProtocol/TarvProtocol.conf.lock", os.mkfifo, NOT_A_FILE,
                  stat.S_ISFIFO),
                 ("the store's lock, a folder", "TarvProtocol/TarvProtocol.conf.lock", os.mkdir, "это каталог",
                  stat.S_ISDIR),
                 ("the editors' store", "Orvane Software/Halvero Pro.conf", os.mkfifo, NOT_A_FILE, stat.S_ISFIFO),
                 ("the editors' lock", "Orvane Software/Halvero Pro.conf.lock", os.mkfifo, NOT_A_FILE,
                  stat.S_ISFIFO),
                 ("the editors' organisation's file", "Orvane Software.conf", os.mkfifo, NOT_A_FILE, stat.S_ISFIFO))
        with realprog.Display((1024, 700), accessible=True) as d:
            for what, name, make, reason, still in cases:
                with self.subTest(what):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        path = os.path.join(folder, "config", name)
                        os.makedirs(os.path.dirname(path), exist_ok=True)
                        make(path)
                        with realprog.Program(d, folder=folder, args=[realprog.SURVEY]) as p:
                            text, box = p.copied_message()
                            self.assertIn("Хранилище настроек программы %s: %s. Оно не открыто" % (path, reason),
                                          text)
                            dismiss(p, box)
                            w = p.window(r"survey\.qkp")
                            p.wait_idle()
                            editor = realprog.editor_from_chart(p, w, self.MARKER, self.EDITOR)
                            editor.key("Escape")
                            p.wait_gone(self.EDITOR)
                            file_exit(p)
                            self.assertEqual(p.wait_exit(15), 0)
                            written = p.settings()
                        self.assertEqual(written.get("params", {}).get("lang"), "0", "the settings file written")
                        self.assertIn("common1", written["params"])
                        self.assertTrue(still(os.lstat(path).st_mode), "%s is left as it was" % what)
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


class FullDiskAtExit(unittest.TestCase):
    """The toolkit's store on a full disk: File -> Выход says that the colour bar's
    settings could not be saved because the disk is full, in the language chosen, and
    the program ends and writes its settings file (which lives elsewhere)."""

    def test_the_reason_is_a_full_disk(self):
        if not realprog.full_disk_possible():
            self.skipTest("the system lends no user and mount namespace to make a full disk in")
        texts = {None: "Не удалось сохранить настройки цветовой шкалы: Не удалось записать файл %s: "
                       "на устройстве не осталось места",
                 "en": "The colour bar settings could not be saved: Cannot write file %s: No space left on device"}
        with realprog.Display((1024, 700), accessible=True) as d:
            for language, expected in texts.items():
                with self.subTest(language=language or "ru"), \
                        realprog.Program(d, language=language, full_config=True) as p:
                    store = os.path.join(p.folder, "config", "TarvProtocol", "TarvProtocol.conf")
                    file_exit(p)
                    text, box = p.copied_message()
                    self.assertIn(expected % store, text)
                    box.key("Return")
                    self.assertEqual(p.wait_exit(15), 0)
                    written = p.settings()
                    self.assertEqual(written.get("params", {}).get("lang"), "1" if language else "0")
                    self.assertIn("common1", written["params"], "the settings file written")


class SettingsPathNotAFile(unittest.TestCase):
    def test_the_reason_at_start_and_a_save_worded_as_a_save_at_exit(self):
        kinds = (("folder", lambda path: os.mkdir(path), "это каталог", stat.S_ISDIR),
                 ("pipe", lambda path: os.mkfifo(path), NOT_A_FILE, stat.S_ISFIFO),
                 ("device link", lambda path: os.symlink("/dev/null", path), NOT_A_FILE, stat.S_ISLNK))
        with realprog.Display((1024, 700), accessible=True) as d:
            for kind, make, reason, still in kinds:
                with self.subTest(kind=kind):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        path = os.path.join(folder, "tarvprotocol.in")
                        make(path)
                        with realprog.Program(d, folder=folder) as p:
                            self.assertEqual(p.settings_path, path)
                            text, box = p.copied_message()
                            self.assertIn("Не удалось прочитать файл %s: %s" % (path, reason), text)
                            dismiss(p, box)
                            file_exit(p)
                            text, box = p.copied_message()
                            self.assertIn("Не удалось сохранить настройки: Не удалось записать файл %s: %s" %
                                          (path, reason), text)
                            box.key("Return")
                            self.assertEqual(p.wait_exit(15), 0)
                        self.assertTrue(still(os.lstat(path).st_mode), "the %s is left as it was" % kind)
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


class FileDialogStoreNotAFile(unittest.TestCase):
    """The toolkit's own store, which its file dialogs read as they open and write as
    they close (QtProject.conf in the user's config folder), or its lock a pipe or a
    folder: the first dialog is preceded by a message that names the file and why it
    is left alone, in the language chosen, and every dialog then opens and closes: Esc
    closes the open dialog, the relief import reads the file chosen, Save As writes
    the survey with that relief, and another survey opens; the pipe or folder is left
    as it was."""
    NOTICE = {"ru": "Хранилище настроек диалогов выбора файлов и цветов %s: %s. Оно не открыто",
              "en": "The file and colour dialogs' settings store %s: %s. It was not opened"}
    RELIEF_ITEM = ("Импорт рельефа", "Import topography")

    @staticmethod
    def elevations(project):
        """{x: elevation} of the electrodes of a saved project (x first, the
        elevation after the remote flag)."""
        with open(project, "rb") as f:
            lines = f.read().decode("cp1251").splitlines()
        count = int(lines[2])
        return {float(line.split()[0]): float(line.split()[7]) for line in lines[3:3 + count]}

    def test_each_dialog_opens_and_closes_and_save_as_writes(self):
        cases = (("the store, a pipe", "QtProject.conf", os.mkfifo, stat.S_ISFIFO, "ru", NOT_A_FILE),
                 ("the lock, a pipe", "QtProject.conf.lock", os.mkfifo, stat.S_ISFIFO, "en",
                  "not a regular file (a pipe, a device or a socket)"),
                 ("the lock, a folder", "QtProject.conf.lock", os.mkdir, stat.S_ISDIR, "ru", "это каталог"),
                 ("the lock, a folder", "QtProject.conf.lock", os.mkdir, stat.S_ISDIR, "en", "Is a directory"))
        with realprog.Display((1024, 700), accessible=True) as d:
            for what, name, make, still, language, reason in cases:
                with self.subTest(what, language=language):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        path = os.path.join(folder, "config", name)
                        os.makedirs(os.path.dirname(path))
                        make(path)
                        with realprog.Program(d, folder=folder, language=language, args=[realprog.SURVEY]) as p:
                            w = p.window(r"survey\.qkp")
                            w.wait_active()
                            p.wait_idle()
                            # The open button: the message, then the dialog, which Esc closes.
                            w.click(*realprog.OPEN_BUTTON)
                            text, box = p.copied_message()
                            self.assertIn(self.NOTICE[language] % (path, reason), text)
                            box.key("Return")
                            dialog = p.window(realprog.OPEN_CAPTION)
                            dialog.wait_active()
                            p.wait_idle()
                            dialog.key("Escape")
                            p.wait_gone(realprog.OPEN_CAPTION)
                            p.wait_idle()
                            # The relief import's dialog reads the file chosen.
                            relief = os.path.join(p.work, "relief.txt")
                            with open(relief, "w") as f:
                                f.write("".join("%g %g\r\n" % (i * 2.5, i * 0.25) for i in range(12)))
                            realprog.choose(p, w, realprog.FILE_MENU_NAMES)
                            realprog.choose(p, w, self.RELIEF_ITEM, wait=False)
                            p.file_dialog(realprog.OPEN_CAPTION, relief)
                            p.wait_gone(realprog.OPEN_CAPTION)
                            p.wait_idle()
                            # Save As writes the survey, its relief with it.
                            saved = p.save_through_dialog(os.path.join(p.work, "saved.qkp"))
                            self.assertEqual(self.elevations(saved), {i * 2.5: i * 0.25 for i in range(12)})
                            # Another survey opens through the open dialog, which says nothing more.
                            other = os.path.join(p.work, "other.qkp")
                            with open(other, "wb") as f:
                                f.write(realprog.survey())
                            p.open_through_dialog(other)
                            file_exit(p)
                            self.assertEqual(p.wait_exit(15), 0)
                        self.assertTrue(still(os.lstat(path).st_mode), "%s is left as it was" % what)
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


class RecentFilesAfterOpens(unittest.TestCase):
    """Projects opened through the open dialog are listed newest first in the
    settings store after the program exits, the unused places kept empty."""

    def test_the_list_moves_down_one_per_open(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            with realprog.Program(d) as p:
                first = os.path.join(p.work, "first.qkp")
                second = os.path.join(p.work, "second.qkp")
                for path in (first, second):
                    with open(path, "wb") as f:
                        f.write(realprog.survey())
                p.open_through_dialog(first)
                self.assertRegex(p.main_window().title, r"first\.qkp", "the first open")
                p.open_through_dialog(second)
                self.assertRegex(p.main_window().title, r"second\.qkp", "the second open")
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
