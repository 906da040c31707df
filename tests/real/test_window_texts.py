"""Windows as a user sees them: the Russian open dialog lists a folder's entries in
Russian (type, size, date), each whole at its first size; the chart editors show
every tab of their tab rows, and the pattern list its names whole; the main window
keeps its frame on a screen no larger than its designed size."""
import os
import shutil
import unittest

import realprog


class OpenDialogListing(unittest.TestCase):
    # The open dialog (636 x 412) at its first size, in its detail view: a spot of its
    # file list below the entries. Its cells are read as a screen reader reads them.
    LIST_BLANK = (300, 250)
    PROJECT_TYPE = "Проект TarvProtocol"

    def test_the_russian_dialog_lists_a_folder_in_russian(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, language="ru") as p:
            os.makedirs(os.path.join(p.work, "sub"))
            path = os.path.join(p.work, "data.qkp")
            shutil.copy(realprog.SURVEY, path)
            # 115,23 кБ: wider than the size column Qt sizes for "128.88 GB".
            with open(os.path.join(p.work, "big.qkp"), "wb") as f:
                f.write(realprog.survey() * (118000 // len(realprog.survey()) + 1))
            w = p.main_window()
            w.wait_active()
            p.wait_idle()
            p.click_control(w, role="push button", description=realprog.OPEN_HINTS, idle=False)
            dialog = p.window(r"^Открыть$")
            dialog.wait_active()
            p.wait_idle()
            dialog.type(p.work + "/")
            dialog.key("Return")
            p.wait_idle()
            # The name field's completion list closes at a click outside it.
            dialog.click(*self.LIST_BLANK)
            p.wait_idle()
            rows, files = p.file_listing(dialog)
            self.assertLessEqual({"sub", "data.qkp", "big.qkp"}, set(rows), "the folder listed")
            self.assertEqual(rows["sub"][2].name, "Папка")
            size = os.path.getsize(path)
            self.assertEqual(rows["data.qkp"][1].name, ("%.2f кБ" % (size / 1024)).replace(".", ","))
            # The file's date as Russian writes it: day.month.year hours:minutes.
            self.assertRegex(rows["data.qkp"][3].name, r"^\d\d\.\d\d\.\d{4} \d\d:\d\d$")
            # The project's type in Russian; each size, type and date inside the list
            # and whole (no "…" of a cut text).
            wrong = ["%s: type %r" % (n, rows[n][2].name) for n in ("data.qkp", "big.qkp")
                     if rows[n][2].name != self.PROJECT_TYPE]
            shot = dialog.screenshot()
            for name, row in sorted(rows.items()):
                for cell in row[1:]:
                    if cell.x + cell.width > files.x + files.width:
                        wrong.append("%s: %r beyond the list's edge" % (name, cell.name))
                    elif realprog.shows_ellipsis(shot.crop(cell.x - dialog.x, cell.y - dialog.y, cell.width, cell.height)):
                        wrong.append("%s: %r cut" % (name, cell.name))
            self.assertEqual(wrong, [])


def dark(p):
    return sum(p) < 300


class EditorTabRows(unittest.TestCase):
    # On the graph view's chart beside the protocol: an item of its legend and a spot
    # on its left axis (the menu of either has Параметры, the editor).
    LEGEND_ITEM, LEFT_AXIS = (983, 157), (677, 220)
    # The cable chart (Коса tab): electrode 1's marker; in the graphic editor its
    # Marks tab and the Marks page's "Visible" tick.
    MARKER = (489, 472)
    MARKS, MARKS_VISIBLE = ("Метки", "Marks"), ("Показ", "Visible")

    @staticmethod
    def inside(window, c):
        return window.x <= c.x < window.x + window.width and window.y <= c.y < window.y + window.height

    @classmethod
    def graphic_editor(cls, p, w):
        """The cable chart's graphic editor: Shift+right-click on electrode 1's marker,
        its menu's Options."""
        return realprog.editor_from_chart(p, w, cls.MARKER, r"^(Graphic editor|Редактор графика)$")

    def tab_row(self, p, editor, inner):
        """The editor's tabs of its outer row, or of the innermost one (`inner`), in
        their order along the row."""
        editor.refresh()
        tabs = [c for c in p.controls("page tab") if self.inside(editor, c)]
        if not tabs:
            raise AssertionError("the editor's tabs not found among %r" % p.controls("page tab"))
        depth = (max if inner else min)(c.depth for c in tabs)
        return sorted((c for c in tabs if c.depth == depth), key=lambda c: c.x)

    @staticmethod
    def current(row):
        # The current tab is the one a screen reader reads as focused (or selected).
        shown = [c.name for c in row if c.states & {"focused", "selected"}]
        return shown[0] if len(shown) == 1 else None

    def row_start(self, editor, band):
        """The columns of the row's start that hold ink (its first captions)."""
        img = editor.screenshot(*band)
        return [any(dark(img.pixel(x, y)) for y in range(img.height)) for x in range(img.width)]

    def assert_last_tab_whole(self, p, editor, what, inner=False):
        """Ctrl+Shift+Tab shows the last page of the row that holds the keyboard focus:
        that tab becomes the current one, and it is the last tab shown before the key
        (a tab hidden past the row's cut end is not shown), whole within the editor;
        a row cut at its end scrolls to bring that tab in, and its first captions
        move away (a tab that becomes current may shift its caption by a pixel or
        two)."""
        editor.wait_active()
        p.wait_idle()
        row = self.tab_row(p, editor, inner)
        first, last, start = row[0], row[-1], self.current(row)
        shown = [c.name for c in row]
        self.assertNotEqual(start, last.name, "%s: the last tab current before the key" % what)
        band = (first.x - editor.x, first.y - editor.y + 3, 60, first.height - 6)
        before = self.row_start(editor, band)
        self.assertGreater(sum(before), 5, "%s: the first tab's caption" % what)
        editor.key("ctrl+shift+Tab")
        p.wait_idle()
        # The key reached the row: another tab is the current one.
        seen = [row]

        def moved():
            seen[0] = self.tab_row(p, editor, inner)
            return self.current(seen[0]) not in (None, start)

        realprog.wait_until(moved, 10, lambda: "%s: the current tab after the key, still %r among %r" % (
            what, self.current(seen[0]), [c.name for c in seen[0]]))
        row = seen[0]
        self.assertEqual(self.current(row), last.name, "%s: the current tab after the key, the last of those "
                         "shown before it: %r" % (what, shown))
        last = row[-1]
        self.assertLessEqual(last.x + last.width, editor.x + editor.width,
                             "%s: the last tab %r whole within the editor %r" % (what, last.name, editor))
        self.assertEqual(row[0].x, first.x, "%s: the first tab %r kept its place" % (what, first.name))
        after = self.row_start(editor, band)
        n = len(before)
        same = max(sum(1 for x in range(2, n - 2) if before[x] == after[x + shift]) for shift in range(-2, 3))
        self.assertGreaterEqual(same / (n - 4), 0.9, "%s: the row scrolled to show its last tab" % what)

    def open_editor(self, p, w, spot, caption):
        return realprog.editor_from_chart(p, w, spot, caption)

    def test_the_legend_and_axis_editors_show_every_tab(self):
        for language, legend, axis in (("ru", r"^Параметры легенды$", r"^Правка левой оси$"),
                                       ("en", r"^Legend options$", r"^Left axis edit$")):
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language, args=[realprog.SURVEY]) as p:
                w = p.window(r"survey\.qkp")
                p.wait_idle()
                realprog.show_graphs(p, w)
                editor = self.open_editor(p, w, self.LEGEND_ITEM, legend)
                self.assert_last_tab_whole(p, editor, "the legend editor (%s)" % language)
                editor.key("Escape")
                p.wait_gone(legend)
                p.wait_idle()
                editor = self.open_editor(p, w, self.LEFT_AXIS, axis)
                self.assert_last_tab_whole(p, editor, "the axis editor (%s)" % language)

    def test_the_graphic_editors_marks_page_shows_every_tab(self):
        for language in ("ru", "en"):
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language, args=[realprog.SURVEY]) as p:
                w = p.window(r"survey\.qkp")
                p.wait_idle()
                editor = self.graphic_editor(p, w)
                editor.click(*p.control("page tab", self.MARKS, where=lambda c: self.inside(editor, c)).centre(editor))
                p.wait_idle()
                # The keyboard to the Marks page (ticked and back as it was).
                visible = p.control("check box", self.MARKS_VISIBLE, where=lambda c: self.inside(editor, c))
                for _ in range(2):
                    editor.click(*visible.centre(editor))
                    p.wait_idle()
                self.assert_last_tab_whole(p, editor, "the Marks page (%s)" % language, inner=True)


class PatternNames(unittest.TestCase):
    # The cable chart's editor (as EditorTabRows opens it), its Format page's Pattern
    # button: the pattern list of the brush dialog shows each of its Russian names
    # (the longer ones) whole.
    PATTERN = ("Узор...",)
    DIALOG = r"^Редактор цвета узора$"
    LONG_NAME = "Обратная диагональ"

    def test_every_pattern_name_shows_whole(self):
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.Program(d, language="ru", args=[realprog.SURVEY]) as p:
            w = p.window(r"survey\.qkp")
            p.wait_idle()
            editor = EditorTabRows.graphic_editor(p, w)
            buttons = [c for c in p.controls("push button") if c.name in self.PATTERN]
            if not buttons:
                raise AssertionError("the Pattern button not found")
            editor.click(*buttons[0].centre(editor))
            dialog = p.window(self.DIALOG)
            p.wait_idle()
            dialog.refresh()
            controls = [c for c in p.controls() if dialog.x <= c.x < dialog.x + dialog.width
                        and dialog.y <= c.y < dialog.y + dialog.height]
            lists = [c for c in controls if c.role == "list"]
            if not lists:
                raise AssertionError("the pattern list not found")
            patterns = lists[0]
            items = [c for c in controls if c.role == "list item" and c.name
                     and c.y + c.height <= patterns.y + patterns.height]
            self.assertIn(self.LONG_NAME, [c.name for c in items], "the list's names")
            # A name cut at the list's edge has ink in the item's last columns; the
            # current item (white on blue) aside.
            shot = dialog.screenshot()
            cut = []
            for c in items:
                x0, y0 = c.x - dialog.x, c.y - dialog.y
                if min(shot.pixel(x0 + c.width - 1, y0)) < 200:
                    continue  # the current item's highlight
                edge = shot.crop(x0 + c.width - 2, y0, 2, c.height)
                if edge.count(dark):
                    cut.append(c.name)
            self.assertEqual(cut, [], "names cut at the list's edge")


class MainWindowOnScreen(unittest.TestCase):
    # The tool bar's switch mode box names the mode chosen: per language, the four
    # modes (the VIV-IRO program names the last its own way).
    MODES = {"ru": ("Коммутация MN RAZ", "Коммутация ABMN RAZ", "ZUDe64", "Универсальная"),
             "en": ("Switching MN RUD", "Switching ABMN RUD", "ZUDe64", "Universal")}
    # In the VIV-IRO program: its instrument page's tab and the button that connects,
    # which reads "Отключение" once connected.
    INSTRUMENT_TAB, CONNECT, CONNECTED = "VIV-IRO", ("Подключение", "Connection"), ("Отключение", "Disconnect")

    def assert_on_screen(self, d, w, step):
        x, y, width, height = w.frame()
        self.assertTrue(x >= 0 and y >= 0 and x + width <= d.size[0] and y + height <= d.size[1],
                        "%s: the frame at %dx%d%+d%+d on a %dx%d screen" % ((step, width, height, x, y) + d.size))

    def through_modes(self, variant, language):
        modes = self.MODES[language][:3] + (("VIV-IRO",) if variant else self.MODES[language][3:])
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.Program(d, variant=variant, language=language) as p:
            w = p.main_window()
            w.wait_active()
            p.wait_idle()
            self.assert_on_screen(d, w, "start")
            for mode in range(4):
                box = p.control("combo box", modes)
                w.click(*box.centre(w))
                p.wait_idle()
                w.key("Home", *(["Down"] * mode), "Return")
                p.wait_idle()
                for q in p.boxes():
                    q.key("Return")  # the question whether to change the protocol
                    p.wait_idle()
                # The choice landed: the box names the mode chosen.
                p.control("combo box", modes[mode])
                self.assert_on_screen(d, w, "mode %d" % mode)
            if variant:
                p.click_control(w, self.INSTRUMENT_TAB, "page tab")
                p.click_control(w, self.CONNECT, "push button")
                p.control("push button", self.CONNECTED)  # connected
                p.wait_idle(0.5)
                self.assert_on_screen(d, w, "connected")

    def test_the_frame_stays_on_the_screen_through_every_mode(self):
        for language in ("ru", "en"):
            with self.subTest(language=language):
                self.through_modes(False, language)

    def test_the_viviro_frame_stays_on_the_screen_through_every_mode_and_connect(self):
        for language in ("ru", "en"):
            with self.subTest(language=language):
                self.through_modes(True, language)


if __name__ == "__main__":
    unittest.main()
