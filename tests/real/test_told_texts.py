"""What the program tells the user on the File menu's way, in either language: the
relief import refuses a file it cannot read naming the file by its name, as every
other read does; a relief read changes the survey, not its protocol, and the exit's
question says so ("Данные изменены" / "The survey has changed"); the language
items' notice is the chosen language's own text, whatever the windows speak; "Add to
project" refuses a file it cannot add before it asks the horizontal shift, and asks
the shift of a file it can add."""
import os
import unittest

import realprog

OK = ("OK", "ОК", "Ok")
CANCEL, NO = ("Отмена", "Cancel"), ("Нет", "No")
OPEN_DIALOG = r"^(Открыть|Open)$"
RELIEF_ITEM, ADD_ITEM = ("Импорт рельефа", "Import topography"), ("Добавить в проект", "Add to project")
NOTICES = (("English", "ReLoad application"), ("Russian", "Перезапустите приложение"))
TEXTS = {
    "ru": {"cannot": "Не удалось прочитать файл ", "not_regular": "это не обычный файл (канал, устройство или сокет)",
           "fewer_points": "Количество данных топографии не соответствует количеству электродов",
           "shift": "Ведите горизонтальное смещение сета данных",
           "exit": "Данные изменены. Сохранить изменения в этот файл?\n"},
    "en": {"cannot": "Cannot read file ", "not_regular": "not a regular file (a pipe, a device or a socket)",
           "fewer_points": "Number of topography records not equal to electrodes number",
           "shift": "Select horizontal shift of data set",
           "exit": "The survey has changed. Save the changes to this file?\n"},
}


class ToldOnTheFileMenuSteps:
    """The steps in one program start of LANGUAGE on a screen of SIZE."""
    LANGUAGE, SIZE = "ru", (1024, 700)

    def choose_file(self, p, w, item, path):
        """File -> `item`, `path` typed into its open dialog, Enter: the dialog gone."""
        p.click_control(w, realprog.FILE_MENU_NAMES)
        p.click_control(w, item, idle=False)
        dialog = p.window(OPEN_DIALOG)
        dialog.wait_active()
        dialog.type(path)
        dialog.key("Return")
        p.wait_gone(OPEN_DIALOG)

    def told(self, p, step, expected):
        """The message box shown now says `expected` (a subtest: the next steps run
        all the same); OK closes it."""
        text, box = p.message()
        with self.subTest(step=step):
            self.assertEqual(text, expected)
        p.click_control(box, OK, "push button")
        p.wait_no_box()

    def next_window(self, p, shift):
        """The first of the windows the step may bring: ("box", text, Window) for a
        message box, ("shift", None, Window) for the shift's input box."""
        def shown():
            for x in p.windows():
                if x.title == shift:
                    return "shift", None, x
            if p.boxes():
                text, box = p.message()
                return "box", text, box
            return None
        return p.wait_for(shown, 20, "a message box or the shift's question")

    def test_told_on_the_file_menu(self):
        t = TEXTS[self.LANGUAGE]
        with realprog.Display(self.SIZE, accessible=True) as d, realprog.Program(d, language=self.LANGUAGE) as p:
            path = os.path.join(p.work, "line.qkp")
            with open(path, "wb") as f:
                f.write(realprog.survey())
            w = p.open_through_dialog(path)
            # The relief import of a pipe: refused, the pipe named by its name.
            pipe = os.path.join(p.work, "pipe.txt")
            os.mkfifo(pipe)
            self.choose_file(p, w, RELIEF_ITEM, pipe)
            self.told(p, "relief refused", t["cannot"] + "pipe.txt: " + t["not_regular"])
            # Two relief points for the 12 electrodes: read, said short, and set.
            relief = os.path.join(p.work, "relief.txt")
            with open(relief, "wb") as f:
                f.write(b"0 90\r\n2.5 91\r\n")
            self.choose_file(p, w, RELIEF_ITEM, relief)
            self.told(p, "relief read", t["fewer_points"])
            # The language items: each one's own text, whichever language runs.
            for item, notice in NOTICES:
                p.click_control(w, realprog.FILE_MENU_NAMES)
                p.click_control(w, (item,), idle=False)
                self.told(p, "language item " + item, notice)
            # "Add to project": a file that is no project is refused before the shift
            # is asked; the project itself is asked its shift (Cancel adds nothing).
            bad = os.path.join(p.work, "bad.qkp")
            with open(bad, "wb") as f:
                f.write(b"not a project\r\n")
            self.choose_file(p, w, ADD_ITEM, bad)
            kind, text, shown = self.next_window(p, t["shift"])
            with self.subTest(step="add a file that is no project"):
                self.assertEqual(kind, "box", "the shift asked before the file was read")
                self.assertTrue(text.startswith(t["cannot"] + "bad.qkp: "), text)
            if kind == "box":
                p.click_control(shown, OK, "push button")
            else:
                p.click_control(shown, CANCEL, "push button")
            p.wait_no_box()
            p.wait_gone("^%s$" % t["shift"])
            self.choose_file(p, w, ADD_ITEM, path)
            kind, text, shown = self.next_window(p, t["shift"])
            self.assertEqual((kind, text), ("shift", None), "the project's shift asked")
            p.click_control(shown, CANCEL, "push button")
            p.wait_gone("^%s$" % t["shift"])
            p.wait_idle()
            # The relief changed the survey, not its protocol.
            with open(path, "rb") as f:
                written = f.read()
            realprog.exit_through_menu(p, w)
            text, box = p.message()
            self.assertEqual(text, t["exit"] + path)
            p.click_control(box, NO, "push button", idle=False)
            self.assertEqual(p.wait_exit(10), 0)
            with open(path, "rb") as f:
                if f.read() != written:
                    self.fail("the answer Нет at the exit did not land: %s was written, as Да writes it" % path)

class ToldInRussian(ToldOnTheFileMenuSteps, unittest.TestCase):
    """Russian on the small screen."""


class ToldInEnglish(ToldOnTheFileMenuSteps, unittest.TestCase):
    """English on the large one."""
    LANGUAGE, SIZE = "en", (1600, 1000)


if __name__ == "__main__":
    unittest.main()
