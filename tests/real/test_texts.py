"""Texts as a user reads them, in either language: menu items, labels, toolbar hints
and message boxes as a screen reader names them (AT-SPI), chart titles as painted. The Show menu's "Two data sets" and the titles of its two
upper charts, each naming its set, and the difference's colour bar inside its window;
no toolbar button without a command; the generator frequency's unit; the questions
before a change that loses the protocol and at exit; the Parameter items' capitals;
the language chosen for the next start, with the notice in the chosen language and
the dialogs until then in the windows' language; an input box's question above its
edit."""
import os
import shutil
import unittest

import realprog

LANGUAGES = ("ru", "en")
# A box's OK button, as Qt's translations name it.
OK = ("OK", "ОК", "Ok")


class TwoDataSets(unittest.TestCase):
    FILE, SECOND_SET, SHOW = ("Файл", "File"), ("Второй сет", "Second set"), ("Показать", "Show")
    ITEM = {"ru": "Два сета данных", "en": "Two data sets"}

    @staticmethod
    def second_set():
        """The survey with every measured transfer resistance 1.3 times larger."""
        out = []
        for line in realprog.survey().decode("cp1251").splitlines():
            w = line.split()
            if len(w) > 69 and w[0] == "*" and w[23] != "*":
                w[23] = "%.4f" % (float(w[23]) * 1.3)
                line = " ".join(w) + " "
            out.append(line)
        return ("\r\n".join(out) + "\r\n").encode("cp1251")

    @staticmethod
    def title_bands(img):
        """Each chart's title as the set of its ink's places, top chart first: rows
        with blue ink (the titles' colour) and no other colour (a plot's rows hold
        its palette)."""
        def blue(px):
            return px[2] > 200 and px[0] < 80 and px[1] < 80

        def coloured(px):
            return max(px) - min(px) > 60 and not blue(px)

        bands, band, top = [], None, 0
        for y in range(img.height):
            row = [img.pixel(x, y) for x in range(img.width)]
            ink = {x for x, px in enumerate(row) if blue(px)}
            if ink and not any(coloured(px) for px in row):
                if band is None:
                    band, top = set(), y
                band |= {(x, y - top) for x in ink}
            elif band is not None:
                bands.append(band)
                band = None
        return bands

    def test_the_item_names_the_sets_and_each_upper_chart_says_its_set(self):
        for language in LANGUAGES:
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language, args=[realprog.SURVEY]) as p:
                second = os.path.join(p.work, "second.qkp")
                with open(second, "wb") as f:
                    f.write(self.second_set())
                w = p.window(r"survey\.qkp")
                p.wait_idle()
                p.click_control(w, self.FILE)
                p.click_control(w, self.SECOND_SET)
                dialog = p.window(r"^(Открыть|Open)$")
                dialog.wait_active()
                dialog.type(second)
                dialog.key("Return")
                p.wait_gone(r"^(Открыть|Open)$")
                p.wait_idle()
                p.click_control(w, self.SHOW)
                # The Show menu names the item (it is found, or the case fails here).
                p.click_control(w, (self.ITEM[language],))
                view = p.window("^%s$" % self.ITEM[language])
                p.wait_idle()
                shot = view.screenshot()
                bands = self.title_bands(shot)
                self.assertEqual(len(bands), 3, "three chart titles")
                self.assertTrue(bands[0] != bands[1], "the two upper charts' titles read alike")
                # The difference's colour bar ("-23.0720" and the like) inside the
                # window: no label's ink at the chart's right edge (the last column of
                # its white ground), where a cut one ends.
                rows = range(shot.height * 2 // 3, shot.height)
                edge = max(x for y in rows for x in range(shot.width - 20, shot.width)
                           if shot.pixel(x, y) == (255, 255, 255))
                touching = [y for y in rows if sum(shot.pixel(edge, y)) < 300]
                self.assertEqual(len(touching), 0, "rows of the difference's colour bar labels cut at the "
                                 "chart's edge, x = %d (rows %s)" % (edge, touching[:3]))


class CommandlessButton(unittest.TestCase):
    HINTS = ("Кнопка без команды", "Button without a command")

    def test_the_protocol_toolbar_shows_no_button_without_a_command(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, language="en") as p:
            w = p.main_window()
            p.wait_idle()
            p.click_control(w, ("Protocol",), "page tab")
            hints = [c.description for c in p.controls("push button")]
            self.assertIn("Show cable as table/graphic", hints, "the protocol page's toolbar")
            self.assertFalse(set(hints) & set(self.HINTS), "a button that does nothing: %r" % hints)


class FrequencyLabel(unittest.TestCase):
    SETTINGS = ("Настройки", "Settings")
    LABEL = {"ru": "Частота, Гц", "en": "Frequency, Hz"}

    def test_the_generator_frequency_is_in_hertz(self):
        for language in LANGUAGES:
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language) as p:
                w = p.main_window()
                p.wait_idle()
                p.click_control(w, self.SETTINGS, "page tab")
                p.control("label", self.LABEL[language])


class ProtocolLossQuestions(unittest.TestCase):
    SWITCHING = ("Коммутация", "Switching")
    CABLE, ADD_ELECTRODE = ("Коса", "Cable set"), ("Добавить электрод", "Add electrode")
    # The box's buttons are clicked: the window manager may leave the keyboard with the
    # main window when a box comes up as the switch-mode list closes.
    YES, NO, CANCEL = ("Да", "Yes"), ("Нет", "No"), ("Отмена", "Cancel")
    TEXTS = {
        "ru": ("Изменение данного параметра может привести к порче текущего протокола, продолжить?",
               "Изменение данного параметра приведет к уничтожению текущего протокола, продолжить?",
               "Протокол изменён. Сохранить изменения в этот файл?\n"),
        "en": ("Changing this parameter may spoil the current protocol. Continue?",
               "Changing this parameter will destroy the current protocol. Continue?",
               "The protocol has changed. Save the changes to this file?\n"),
    }

    def test_each_question_says_what_it_asks_and_the_exit_names_the_file(self):
        for language in LANGUAGES:
            spoil, destroy, keep = self.TEXTS[language]
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language) as p:
                path = os.path.join(p.work, "line.qkp")
                shutil.copy(realprog.SURVEY, path)
                w = p.open_through_dialog(path)
                # Another switch mode while the protocol holds rows.
                combo = p.control("combo box", where=lambda c: c.name.startswith(self.SWITCHING))
                w.click(*combo.centre(w))
                p.wait_idle()
                w.key("Down", "Return")
                text, box = p.message()
                with self.subTest(question="switch mode"):  # the next questions are read all the same
                    self.assertIn(spoil, text)
                p.click_control(box, self.NO, "push button")
                p.wait_no_box()
                p.wait_idle()
                # A new electrode: the protocol goes, Yes.
                p.click_control(w, self.CABLE, "page tab")
                p.click_control(w, role="push button", description=self.ADD_ELECTRODE, idle=False)
                text, box = p.message()
                with self.subTest(question="new electrode"):  # the next questions are read all the same
                    self.assertIn(destroy, text)
                p.click_control(box, self.YES, "push button")
                p.wait_no_box()
                realprog.exit_through_menu(p, w)
                text, box = p.message()
                with self.subTest(question="exit"):
                    self.assertIn(keep + path, text)
                p.click_control(box, self.CANCEL, "push button")
                p.wait_no_box()


class ParameterItems(unittest.TestCase):
    SHOW, PARAMETER = ("Показать", "Show"), ("Параметр", "Parameter")
    VOLTAGE = {"ru": "Напряжение", "en": "Voltage"}

    def test_every_item_starts_with_a_capital(self):
        for language in LANGUAGES:
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language) as p:
                w = p.main_window()
                p.wait_idle()
                p.click_control(w, self.SHOW)
                p.click_control(w, self.PARAMETER)
                # The submenu's items follow its own popup (the deepest menu shown),
                # once the program shows them.
                def submenu():
                    items = p.controls("menu item")
                    depths = sorted({c.depth for c in items})  # the menu bar's, Show's, the submenu's
                    return [c.name for c in items if c.depth == depths[-1]] if len(depths) >= 3 else []

                names = p.wait_for(submenu, 20, "the Parameter submenu's items")
                self.assertEqual(len(names), 9, names)
                self.assertIn(self.VOLTAGE[language], names)
                lower = [n for n in names if not n[:1].isupper()]
                self.assertFalse(lower, "items in lower case")


class LanguageChoice(unittest.TestCase):
    # The other language chosen in the File menu: the notice is that language's own
    # text; a dialog opened after it speaks the language of the windows until the
    # restart.
    FILE = realprog.FILE_MENU_NAMES
    CASES = {"ru": ("English", "1", "ReLoad application", "Открыть"),
             "en": ("Russian", "0", "Перезапустите приложение", "Open")}

    def test_the_notice_is_the_choices_and_the_next_dialog_speaks_the_windows_language(self):
        for language in LANGUAGES:
            other, chosen, notice, caption = self.CASES[language]
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language) as p:
                w = p.main_window()
                w.wait_active()
                p.wait_idle()
                p.click_control(w, self.FILE)
                p.click_control(w, (other,))
                text, box = p.message()
                p.click_control(box, OK, "push button")
                p.wait_no_box()
                p.wait_idle()
                p.click_control(w, role="push button", description=realprog.OPEN_HINTS, idle=False)
                dialog = p.window(r"^(Открыть|Open)$")
                dialog.key("Escape")
                p.wait_gone(r"^(Открыть|Open)$")
                p.wait_idle()
                realprog.exit_through_menu(p, w)
                self.assertEqual(p.wait_exit(10), 0)
                # The choice is the next start's.
                self.assertEqual(p.settings()["params"]["lang"], chosen)
                self.assertEqual((text, dialog.title), (notice, caption), "the notice and the open dialog")


class InputBoxLabel(unittest.TestCase):
    # Save as the family's inversion file (the save dialog's type one below the
    # project's): the input box of the profile's start shows its question above
    # its edit, not only in its title bar.
    TARV_STEPS = 1
    QUESTION = {"ru": "Введите координату начала профиля", "en": "Select start of line coordinate"}

    def test_the_start_coordinate_box_says_its_question(self):
        for language in LANGUAGES:
            question = self.QUESTION[language]
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language, args=[realprog.SURVEY]) as p:
                w = p.window(r"survey\.qkp")
                w.wait_active()
                p.wait_idle()
                target = os.path.join(p.work, "line.q2d")
                p.through_file_dialog(realprog.SAVE_HINTS, realprog.SAVE_CAPTION, target, self.TARV_STEPS,
                                      "^(Файл программы Tarv|Tarv file)$")
                box = p.window("^%s$" % question)
                p.wait_idle()
                box.refresh()
                labels = [c.name for c in p.controls("label")
                          if box.x <= c.x < box.x + box.width and box.y <= c.y < box.y + box.height]
                self.assertTrue(labels, "the box's label")
                self.assertEqual(labels, [question])
                p.click_control(box, OK, "push button")
                realprog.wait_until(lambda: os.path.exists(target), 10, "line.q2d written")


if __name__ == "__main__":
    unittest.main()
