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


def told_at_start_and_exit(test, d, folder, path, reason, write_reason):
    """The program started in `folder` on display `d` says why it cannot read its
    settings file `path` at the start and why it cannot write it at File -> Exit,
    then ends."""
    with realprog.Program(d, folder=folder) as p:
        test.assertEqual(p.settings_path, path)
        text, box = p.copied_message()
        test.assertIn("Не удалось прочитать файл %s: %s" % (path, reason), text)
        dismiss(p, box)
        file_exit(p)
        text, box = p.copied_message()
        test.assertIn("Не удалось сохранить настройки: Не удалось записать файл %s: %s" % (path, write_reason), text)
        box.key("Return")
        test.assertEqual(p.wait_exit(15), 0)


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

    # The store a loop of symbolic links or a folder: the start's box says why in the
    # program's words, in either language; the English one ended in the system's
    # words ("...: Too many levels of symbolic links. It was not opened").
    START = {"ru": "Хранилище настроек программы %s: %s. Оно не открыто",
             "en": "The program's settings store %s: %s. It was not opened"}
    REASONS = (("loop", "en", "its symbolic links lead too deep or round in a loop"),
               ("folder", "en", "it is a folder"),
               ("loop", "ru", "слишком много уровней символических ссылок"))

    def test_a_loop_of_links_or_a_folder_is_named_in_the_programs_words(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for kind, language, reason in self.REASONS:
                with self.subTest(kind=kind, language=language):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        store = os.path.join(folder, "config", "TarvProtocol", "TarvProtocol.conf")
                        os.makedirs(os.path.dirname(store))
                        if kind == "loop":
                            os.symlink("TarvProtocol.conf.back", store)
                            os.symlink("TarvProtocol.conf", store + ".back")
                        else:
                            os.mkdir(store)
                        with realprog.Program(d, folder=folder, language=language) as p:
                            text, box = p.copied_message()
                            self.assertIn(self.START[language] % (store, reason), text)
                            dismiss(p, box)
                            file_exit(p)
                            self.assertEqual(p.wait_exit(15), 0)
                        self.assertEqual(os.path.islink(store), kind == "loop", "the store left as it was")
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


class ToolkitStoreFilesNotFiles(unittest.TestCase):
    """Every file the toolkit's stores open (the program's store's lock, the chart
    editors' store, its organisation's file and its lock) a pipe or a folder: the
    program starts and names it as the store it is (the program's, the graphic
    editor's), the graphic editor opens and closes, and File -> Выход ends the
    program, which writes its settings file; the pipe or folder is left as it was."""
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
                            self.assertIn(start_words(name, "ru") % (path, reason), text)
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
                 "en": "The colour bar settings could not be saved: Cannot write file %s: the device has no room left"}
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
                        told_at_start_and_exit(self, d, folder, path, reason, reason)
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
                 ("the lock, a folder", "QtProject.conf.lock", os.mkdir, stat.S_ISDIR, "en", "it is a folder"))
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


# Every kind of thing a name the program checks may be that it leaves alone, with
# its reason (Russian, English).
NAME_KINDS = {
    "pipe": (NOT_A_FILE, "not a regular file (a pipe, a device or a socket)"),
    "socket": (NOT_A_FILE, "not a regular file (a pipe, a device or a socket)"),
    "folder": ("это каталог", "it is a folder"),
    "link to nothing": ("это ссылка на несуществующий файл", "a link to a file that does not exist"),
    "link to a link to nothing": ("это ссылка на несуществующий файл", "a link to a file that does not exist"),
    "link to a folder": ("это каталог", "it is a folder"),
    "link to a pipe": (NOT_A_FILE, "not a regular file (a pipe, a device or a socket)"),
    "file no one may read": ("доступ запрещён", "access is denied"),
}


def make_name(path, kind):
    """Makes `kind` (a key of NAME_KINDS) at `path`, its folder first; a link's targets
    beside it."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    name = os.path.basename(path)
    if kind == "pipe":
        os.mkfifo(path)
    elif kind == "socket":
        import socket
        with socket.socket(socket.AF_UNIX) as s:
            s.bind(path)
    elif kind == "folder":
        os.mkdir(path)
    elif kind == "link to nothing":
        os.symlink(name + ".nowhere", path)
    elif kind == "link to a link to nothing":
        os.symlink(name + ".nowhere", path + ".next")
        os.symlink(name + ".next", path)
    elif kind == "link to a folder":
        os.mkdir(path + ".folder")
        os.symlink(name + ".folder", path)
    elif kind == "link to a pipe":
        os.mkfifo(path + ".pipe")
        os.symlink(name + ".pipe", path)
    elif kind == "file no one may read":
        with open(path, "w") as f:
            f.write("kept\n")
        os.chmod(path, 0)
    else:
        raise ValueError(kind)


def made_as(path, kind):
    """Whether `path` is still what make_name made."""
    try:
        mode = os.lstat(path).st_mode
    except FileNotFoundError:
        return False
    name = os.path.basename(path)
    link = os.readlink(path) if stat.S_ISLNK(mode) else None
    return {"pipe": lambda: stat.S_ISFIFO(mode),
            "socket": lambda: stat.S_ISSOCK(mode),
            "folder": lambda: stat.S_ISDIR(mode) and not os.listdir(path),
            "link to nothing": lambda: link == name + ".nowhere" and not os.path.exists(path),
            "link to a link to nothing": lambda: link == name + ".next" and not os.path.exists(path),
            "link to a folder": lambda: link == name + ".folder" and not os.listdir(path),
            "link to a pipe": lambda: link == name + ".pipe" and stat.S_ISFIFO(os.stat(path).st_mode),
            "file no one may read": lambda: stat.S_ISREG(mode) and stat.S_IMODE(mode) == 0 and
            os.path.getsize(path) == 5}[kind]()


def message_if_any(program, timeout=20):
    """(text, box) of the message box shown within `timeout` seconds, or (None, None)."""
    try:
        return program.copied_message(timeout)
    except AssertionError:
        return None, None


def project_written(path):
    """Whether `path` holds a project the program wrote (its electrodes' count on the
    third line)."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1251").splitlines()
    return len(lines) > 3 and lines[2].strip().isdigit() and int(lines[2]) > 0


PROGRAM_STORE = "TarvProtocol/TarvProtocol.conf"
EDITORS_STORE = "Orvane Software/Halvero Pro.conf"

# The start's words for a store it does not open: the program's, and the graphic
# editor's, each with what it keeps.
PROGRAM_START = {"ru": "Хранилище настроек программы %s: %s. Оно не открыто: цветовая шкала и список последних "
                       "файлов в этом сеансе не сохраняются.",
                 "en": "The program's settings store %s: %s. It was not opened: the colour bar and the recent files "
                       "are not kept in this session."}
EDITORS_START = {"ru": "Хранилище настроек редактора графика %s: %s. Оно не открыто: положение, размер и вид окна "
                       "редактора графика в этом сеансе не сохраняются.",
                 "en": "The graphic editor's settings store %s: %s. It was not opened: the graphic editor window's "
                       "place, size and view are not kept in this session."}


def start_words(name, language):
    """The start's words for the store whose file is `name` (under the config folder)."""
    return (EDITORS_START if name.startswith("Orvane Software") else PROGRAM_START)[language]


class StoreNamesOfEveryKind(unittest.TestCase):
    """Each name of the program's and the chart editors' stores the program checks
    (each store, its organisation's file read beneath it, and the lock beside each)
    made each kind of thing that is no regular file it may read: the program starts
    and says which file of which store it leaves alone and why, in the language
    chosen; the graphic editor opens and closes (for the editors' names); Save As
    writes the survey; File -> Выход ends the program, which writes its settings
    file; the name is left as it was. A link to a link to nothing at a lock froze the program for good."""
    CASES = (("link to a link to nothing", PROGRAM_STORE + ".lock"),
             ("pipe", PROGRAM_STORE),
             ("socket", "TarvProtocol.conf"),
             ("folder", "TarvProtocol.conf.lock"),
             ("link to nothing", EDITORS_STORE + ".lock"),
             ("link to a link to nothing", EDITORS_STORE + ".lock"),
             ("link to a folder", EDITORS_STORE),
             ("link to a pipe", "Orvane Software.conf"),
             ("file no one may read", "Orvane Software.conf.lock"))
    START = {"ru": "Хранилище настроек программы %s: %s. Оно не открыто",
             "en": "The program's settings store %s: %s. It was not opened"}

    def test_the_program_starts_saves_and_ends(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for turn, (kind, name) in enumerate(self.CASES):
                language = ("ru", "en")[turn % 2]
                with self.subTest(kind=kind, name=name, language=language):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        path = os.path.join(folder, "config", name)
                        make_name(path, kind)
                        with realprog.Program(d, folder=folder, language=language, args=[realprog.SURVEY]) as p:
                            # A start that opens a pipe hangs here: no window within the wait.
                            text, box = message_if_any(p)
                            if box is not None:
                                dismiss(p, box)
                            w = p.window(r"survey\.qkp")
                            w.wait_active()
                            p.wait_idle()
                            # Without the message the user goes on: the graphic editor,
                            # the save and the close take a lock that cannot be taken.
                            if name.startswith("Orvane Software"):
                                editor = realprog.editor_from_chart(p, w, ToolkitStoreFilesNotFiles.MARKER,
                                                                    ToolkitStoreFilesNotFiles.EDITOR)
                                editor.key("Escape")
                                p.wait_gone(ToolkitStoreFilesNotFiles.EDITOR)
                            saved = p.save_through_dialog(os.path.join(p.work, "saved.qkp"))
                            self.assertTrue(project_written(saved), "the survey saved")
                            file_exit(p)
                            self.assertEqual(p.wait_exit(15), 0)
                            written = p.settings()
                        self.assertIsNotNone(text, "the start said nothing of the %s at %s" % (kind, name))
                        self.assertIn(start_words(name, language) % (path, NAME_KINDS[kind][language == "en"]), text)
                        self.assertEqual(written.get("params", {}).get("lang"), "0" if language == "ru" else "1")
                        self.assertIn("common1", written["params"], "the settings file written")
                        self.assertTrue(made_as(path, kind), "the %s at %s is left as it was" % (kind, name))
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


class DialogStoreLockOfEveryKind(unittest.TestCase):
    """The lock of the toolkit's own store (QtProject.conf.lock), which its file
    dialogs take as they close, made each kind of thing that is no regular file the
    program may read, and TMPDIR naming a missing folder: Save As says first which
    file it leaves alone and why, then its dialog writes the survey; the dialogs'
    stand-in store is made in /tmp, not at the file system's root. Then a name of the
    program's store becomes such a thing while the program runs: File -> Выход says
    that the colour bar's settings could not be saved, naming it and why, and the
    program ends. The names are left as they were. A link to a link to nothing at the
    lock left Save As busy for good, having written nothing."""
    KINDS = ("link to a link to nothing", "link to nothing", "pipe", "socket", "folder", "link to a folder",
             "link to a pipe", "file no one may read")
    LATER = (PROGRAM_STORE + ".lock", PROGRAM_STORE, "TarvProtocol.conf", "TarvProtocol.conf.lock")
    NOTICE = FileDialogStoreNotAFile.NOTICE
    CLOSE = {"ru": "Не удалось сохранить настройки цветовой шкалы: Не удалось записать файл %s: %s",
             "en": "The colour bar settings could not be saved: Cannot write file %s: %s"}

    @staticmethod
    def stand_ins(place):
        """The program's stand-in stores under `place` that hold a store of the
        dialogs'."""
        return {name for name in os.listdir(place) if name.startswith("TarvProtocol-") and
                os.path.isfile(os.path.join(place, name, "QtProject.conf"))}

    def test_save_as_writes_and_the_close_says_why(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for turn, kind in enumerate(self.KINDS):
                language = ("ru", "en")[turn % 2]
                later = self.LATER[turn % len(self.LATER)]
                with self.subTest(kind=kind, language=language):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    at_root = self.stand_ins("/")
                    in_tmp = self.stand_ins("/tmp")
                    try:
                        lock = os.path.join(folder, "config", "QtProject.conf.lock")
                        make_name(lock, kind)
                        with realprog.Program(d, folder=folder, language=language, args=[realprog.SURVEY],
                                              env={"TMPDIR": os.path.join(folder, "missing")}) as p:
                            w = p.window(r"survey\.qkp")
                            w.wait_active()
                            p.wait_idle()
                            p.click_control(w, role="push button", description=realprog.SAVE_HINTS, idle=False)
                            # The notice comes before the dialog; without it the user
                            # goes on in the dialog.
                            first = p.wait_for(lambda: "box" if p.boxes() else "dialog" if any(
                                re.search(realprog.SAVE_CAPTION, x.title) for x in p.windows()) else None,
                                20, "the notice or the save dialog")
                            text = None
                            if first == "box":
                                text, box = p.copied_message()
                                box.key("Return")
                            saved = os.path.join(p.work, "saved.qkp")
                            p.file_dialog(realprog.SAVE_CAPTION, saved)
                            p.saved(saved)
                            self.assertTrue(project_written(saved), "the survey saved")
                            self.assertIsNotNone(text, "Save As said nothing of the %s at the lock" % kind)
                            self.assertIn(self.NOTICE[language] % (lock, NAME_KINDS[kind][language == "en"]), text)
                            made = self.stand_ins("/") - at_root
                            self.assertEqual(made, set(), "stand-in stores made at the file system's root")
                            self.assertTrue(self.stand_ins("/tmp") - in_tmp, "no stand-in store in /tmp")
                            # A name of the program's store becomes such a thing.
                            path = os.path.join(folder, "config", later)
                            if os.path.lexists(path):
                                os.remove(path)
                            make_name(path, kind)
                            file_exit(p)
                            text, box = p.copied_message()
                            self.assertIn(self.CLOSE[language] % (path, NAME_KINDS[kind][language == "en"]), text)
                            box.key("Return")
                            self.assertEqual(p.wait_exit(15), 0)
                        self.assertTrue(made_as(lock, kind), "the %s at the lock is left as it was" % kind)
                        self.assertTrue(made_as(path, kind), "the %s at %s is left as it was" % (kind, later))
                    finally:
                        for name in self.stand_ins("/") - at_root:
                            shutil.rmtree(os.path.join("/", name), ignore_errors=True)
                        shutil.rmtree(folder, ignore_errors=True)


# A store larger than the memory of any machine the cases run on, made sparse: it
# takes no room on the disk.
def large_size():
    pages = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")
    with open("/proc/meminfo") as f:
        swap = int(re.search(r"^SwapTotal:\s+(\d+) kB", f.read(), re.M).group(1)) * 1024
    return max(64 << 30, pages + swap + (1 << 30))


def make_large(path):
    """A sparse file of large_size() bytes at `path`, its folder made first."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.truncate(large_size())


def still_large(path):
    """Whether `path` is still the sparse file make_large made: nothing written."""
    st = os.lstat(path)
    return stat.S_ISREG(st.st_mode) and st.st_size == large_size() and st.st_blocks == 0


TOO_LARGE = ("файл слишком велик: для его загрузки не хватает памяти",
             "the file is too large: there is not enough memory to load it")


class StoresLargerThanTheMemory(unittest.TestCase):
    """A settings store larger than the memory (64 GiB, sparse), in either language.
    The program's own at the start: one box names it and says why it is not opened,
    then the survey's window saves the survey and File -> Выход ends the program,
    which writes its settings file. The toolkit's dialogs' store with a survey open:
    File -> Открыть first names it in one box, then its dialog opens and Esc closes
    it, and the survey, still open, saves whole. The stores are left as they were.
    The start ended in std::bad_alloc with no window; the open dialog in a SIGSEGV,
    the survey lost."""
    START = StoreNamesOfEveryKind.START
    NOTICE = FileDialogStoreNotAFile.NOTICE

    def start(self, display, folder, language):
        return realprog.Program(display, folder=folder, language=language, args=[realprog.SURVEY])

    def survey_goes_on(self, p):
        """The survey's window, the only one, saves the survey; File -> Выход ends the
        program, which writes its settings file."""
        w = p.window(r"survey\.qkp")
        w.wait_active()
        p.wait_idle()
        self.assertEqual(p.boxes(), [], "a second box")
        saved = p.save_through_dialog(os.path.join(p.work, "saved.qkp"))
        self.assertTrue(project_written(saved), "the survey saved")
        file_exit(p)
        self.assertEqual(p.wait_exit(15), 0)
        self.assertIn("common1", p.settings()["params"], "the settings file written")

    def store_at_the_start(self, name, texts):
        with realprog.Display((1024, 700), accessible=True) as d:
            for language in ("ru", "en"):
                with self.subTest(language=language):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        store = os.path.join(folder, "config", name)
                        make_large(store)
                        with self.start(d, folder, language) as p:
                            text, box = p.copied_message()
                            self.assertIn(texts[language] % (store, TOO_LARGE[language == "en"]), text)
                            dismiss(p, box)
                            self.survey_goes_on(p)
                        self.assertTrue(still_large(store), "the store left as it was")
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)

    def test_the_programs_store_at_the_start(self):
        self.store_at_the_start(PROGRAM_STORE, self.START)

    # The chart editors' store: named as the graphic editor's, with what it keeps; it
    # was called the program's store, keeping the colour bar and the recent files.
    def test_the_editors_store_at_the_start(self):
        self.store_at_the_start(EDITORS_STORE, EDITORS_START)

    def test_the_dialogs_store_at_file_open(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for language in ("ru", "en"):
                with self.subTest(language=language):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        store = os.path.join(folder, "config", "QtProject.conf")
                        make_large(store)
                        with self.start(d, folder, language) as p:
                            w = p.window(r"survey\.qkp")
                            w.wait_active()
                            p.wait_idle()
                            self.assertEqual(p.boxes(), [], "the start said something")
                            realprog.choose(p, w, realprog.FILE_MENU_NAMES)
                            realprog.choose(p, w, realprog.OPEN_NAMES, wait=False)
                            text, box = p.copied_message()
                            self.assertIn(self.NOTICE[language] % (store, TOO_LARGE[language == "en"]), text)
                            dismiss(p, box)
                            dialog = p.window(realprog.OPEN_CAPTION)
                            dialog.wait_active()
                            p.wait_idle()
                            dialog.key("Escape")
                            p.wait_gone(realprog.OPEN_CAPTION)
                            p.wait_idle()
                            self.survey_goes_on(p)
                        self.assertTrue(still_large(store), "the store left as it was")
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


def make_short_keys(path, size):
    """A store of at least `size` bytes of short keys (k0=0, k1=1, ...) at `path`, its
    folder made first."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = ["[General]\n"]
    count = len(lines[0])
    while count < size:
        lines.append("k%d=%d\n" % (len(lines) - 1, (len(lines) - 1) % 10))
        count += len(lines[-1])
    with open(path, "w") as f:
        f.write("".join(lines))
    return count


LARGER_THAN_A_STORE = ("файл слишком велик для хранилища настроек (больше 256 КБ): его чтение задерживало бы программу",
                       "the file is too large for a settings store (over 256 KB): reading it would hold the program "
                       "up")


def open_dialogs(p):
    """The program's open dialogs shown now."""
    return [w for w in p.windows() if re.search(realprog.OPEN_CAPTION, w.title)]


class StoresOfShortKeys(unittest.TestCase):
    """A store of 6 MB of short keys, far more than the program or the graphic editor
    ever writes in it, the program's or the editor's, in either language: the start
    names it in one box as the store it is, with why it is not opened; the window is
    there, File -> Open's dialog opens and Esc closes it, the survey saves, and File ->
    Выход ends the program, which writes its settings file; the store is left as it
    was. The toolkit read such a store for seconds at every use: the window came
    after 11 s, File -> Open's dialog 49 s later, the close was still busy after 20 s.
    So the ruler times them, the machine's load aside, each until its answer is on
    the screen (a program that waits or is frozen in its event loop meanwhile has not
    answered): the start until its box is read within START_MS, of which at most
    START_CPU_MS on the CPU (the X server and the buses it waits for at the start are
    loaded too), and the dialog's opening, its close and the exit each within
    STEP_MS."""
    CASES = ((PROGRAM_STORE, "ru"), (EDITORS_STORE, "en"), (PROGRAM_STORE, "en"), (EDITORS_STORE, "ru"))
    START_MS, START_CPU_MS, STEP_MS = 4000, 2500, 2000

    def test_the_start_names_it_and_the_window_goes_on(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for name, language in self.CASES:
                with self.subTest(store=name, language=language):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        store = os.path.join(folder, "config", name)
                        size = make_short_keys(store, 6 << 20)
                        with open(store, "rb") as f:
                            kept = f.read()
                        with realprog.Program(d, folder=folder, language=language, args=[realprog.SURVEY]) as p:
                            p.wait_for(p.windows, 20, "a window of the program's")
                            # The start ends with its answer on the screen, the box's text
                            # read: a program frozen meanwhile has not answered.
                            p.message()
                            start = realprog.wait_within(realprog.started(p.pid), self.START_MS,
                                                         "the start until its box was read")
                            self.assertLess(start.cpu_ms, self.START_CPU_MS, "the start's CPU: %r" % start)
                            text, box = p.copied_message()
                            self.assertIn(start_words(name, language) %
                                          (store, LARGER_THAN_A_STORE[language == "en"]), text)
                            dismiss(p, box)
                            w = p.window(r"survey\.qkp")
                            w.wait_active()
                            p.wait_idle()
                            realprog.choose(p, w, realprog.FILE_MENU_NAMES)
                            # Each step lasts until its answer is on the screen.
                            step = realprog.measure(p.pid, lambda: realprog.choose(p, w, realprog.OPEN_NAMES,
                                                                                   wait=False),
                                                    answer=lambda: open_dialogs(p))
                            realprog.wait_within(step, self.STEP_MS, "File -> Open until its dialog")
                            dialog = p.window(realprog.OPEN_CAPTION)
                            dialog.wait_active()
                            p.wait_idle()
                            step = realprog.measure(p.pid, lambda: dialog.key("Escape"),
                                                    answer=lambda: not open_dialogs(p))
                            realprog.wait_within(step, self.STEP_MS, "Esc in the open dialog")
                            p.wait_gone(realprog.OPEN_CAPTION)
                            p.wait_idle()
                            self.assertEqual(p.boxes(), [], "a second box")
                            saved = p.save_through_dialog(os.path.join(p.work, "saved.qkp"))
                            self.assertTrue(project_written(saved), "the survey saved")
                            step = realprog.measure(p.pid, lambda: file_exit(p), answer=p.ended)
                            realprog.wait_within(step, self.STEP_MS, "File -> Выход until the program ended")
                            self.assertEqual(p.wait_exit(15), 0)
                            self.assertTrue(step.ended, "File -> Выход ended the program in its step: %r" % step)
                            self.assertIn("common1", p.settings()["params"], "the settings file written")
                        self.assertEqual(os.path.getsize(store), size)
                        with open(store, "rb") as f:
                            self.assertTrue(f.read() == kept, "the store left as it was")
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


class SettingsFileNowhere(unittest.TestCase):
    """The settings file a loop of symbolic links, a link to nothing, or larger than
    the memory (64 GiB, sparse): the start says why it does not read it, as it says of
    a pipe there, and File -> Выход that the settings could not be saved, worded as a
    write; the program ends and the name is left as it was. The program cannot read
    its language there: it speaks Russian. The links were passed over in silence at
    the start, the link to nothing written through at the exit; the large file's
    write was told as a load ("для его загрузки не хватает памяти")."""
    KINDS = (("loop", "слишком много уровней символических ссылок", None),
             ("link to nothing", "это ссылка на несуществующий файл", None),
             ("larger than the memory", TOO_LARGE[0], "файл слишком велик: для его чтения перед записью не хватает "
                                                     "памяти"))

    @staticmethod
    def make(path, kind):
        name = os.path.basename(path)
        if kind == "loop":
            os.symlink(name + ".back", path)
            os.symlink(name, path + ".back")
        elif kind == "link to nothing":
            os.symlink(name + ".nowhere", path)
        else:
            make_large(path)

    @staticmethod
    def as_made(path, kind):
        name = os.path.basename(path)
        if kind == "loop":
            return os.readlink(path) == name + ".back" and os.readlink(path + ".back") == name
        if kind == "link to nothing":
            return os.readlink(path) == name + ".nowhere" and not os.path.lexists(path + ".nowhere")
        return still_large(path)

    def test_the_reason_at_start_and_a_write_worded_as_a_write_at_exit(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for kind, reason, write_reason in self.KINDS:
                with self.subTest(kind=kind):
                    folder = tempfile.mkdtemp(prefix="tarv-run-")
                    try:
                        path = os.path.join(folder, "tarvprotocol.in")
                        self.make(path, kind)
                        told_at_start_and_exit(self, d, folder, path, reason, write_reason or reason)
                        self.assertTrue(self.as_made(path, kind), "the %s is left as it was" % kind)
                    finally:
                        shutil.rmtree(folder, ignore_errors=True)


class CableOnAnEmptySurvey(unittest.TestCase):
    """Кабель -> Создать автоматически on the survey of the start, which has no
    electrode: the cable is laid out (the status line counts its 24 electrodes), and
    File -> Выход asks nothing, in either language: nothing but what a click makes
    again was made. It asked to save the changes ("Данные изменены")."""
    STATUS = {"ru": "электроды : 24/24 измерения : 0/0", "en": "electrodes : 24/24 measurements : 0/0"}

    def test_exit_asks_nothing(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for language in ("ru", "en"):
                with self.subTest(language=language), realprog.Program(d, language=language) as p:
                    w = p.main_window()
                    w.wait_active()
                    p.wait_idle()
                    self.assertNotIn(self.STATUS[language], [c.name for c in p.controls("label")])
                    realprog.choose(p, w, ("Коса", "Cable set"))
                    realprog.choose(p, w, ("Создать автоматически", "Create automatic"))
                    p.wait_for(lambda: self.STATUS[language] in [c.name for c in p.controls("label")], 20,
                               "the status line counting the cable laid out")
                    self.assertEqual(p.boxes(), [], "the cable asked something")
                    self.assertEqual(realprog.exit_asks_nothing(p, w), 0)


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
