"""Window faults as a user meets them: the protocol page's section keeps a readable
width beside a remembered splitter place; the cable chart's style the user set last
comes back at a new start in either language, and its style box names the shape the
markers are drawn in; Ctrl+wheel enlarging cuts no number;
Connect to the VIV-IRO instrument keeps the main window within the screen."""
import os
import shutil
import time
import unittest

import realprog

SURVEY = realprog.SURVEY


def plain_columns(image, y0, y1, share=0.95):
    """The x of each column whose pixels from y0 to y1 are one colour (`share` of them)."""
    out = []
    for x in range(image.width):
        seen = {}
        for y in range(y0, y1):
            p = image.pixel(x, y)
            seen[p] = seen.get(p, 0) + 1
        if max(seen.values()) >= share * (y1 - y0):
            out.append(x)
    return out


class ProtocolSplit(unittest.TestCase):
    # The grid and the section: from below the tab's toolbar to above the status line.
    TOP, BOTTOM = 150, 670
    READABLE = 320

    def test_a_remembered_place_leaves_the_section_readable_and_the_bar_visible(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(
                d, settings={"protocolsplit": {"pane": "890"}}, args=[SURVEY]) as p:
            w = p.window(r"survey\.qkp")
            p.wait_idle()
            p.click_control(w, "Протокол", "page tab")
            shot = w.screenshot()
            plain = plain_columns(shot, self.TOP, self.BOTTOM)
            # The bar: the widest run of plain columns between the window's edges.
            runs, start = [], None
            for a, b in zip(plain, plain[1:] + [None]):
                start = a if start is None else start
                if b != a + 1:
                    runs.append((start, a))
                    start = None
            inner = [r for r in runs if r[0] > 20 and r[1] < shot.width - 20]
            self.assertTrue(inner, "no splitter bar among the plain columns %r" % runs)
            bar = max(inner, key=lambda r: r[1] - r[0])
            self.assertGreaterEqual(bar[1] - bar[0] + 1, 4, "the splitter bar's width (%r)" % (bar,))
            self.assertGreaterEqual(shot.width - bar[1] - 1, self.READABLE,
                                    "the section's width beside the grid (bar at %r)" % (bar,))


def blue(p):
    r, g, b = p
    return b > 150 and r < 100 and g < 100


class PointerPosition(unittest.TestCase):
    # The status line follows the pointer over the cable chart a few times a second,
    # not at every move: after a quick sweep the position left shown is the one where
    # the pointer stopped, as when it came to rest there at once.
    PLOT = (440, 195, 545, 435)  # the cable chart's plot, as CableChartStyle

    def labels(self, p):
        return [c.name for c in p.controls("label")]

    def rest_at(self, p, w, x, y):
        w.move(x, y)
        p.wait_idle()
        time.sleep(0.6)  # longer than the panel's interval
        p.wait_idle()
        return self.labels(p)

    def test_the_position_left_shown_is_where_the_pointer_stopped(self):
        left, top, right, bottom = self.PLOT
        stop = ((left + right) // 2, (top + bottom) // 2)
        start = (left + 10, top + 10)
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, args=[SURVEY]) as p:
            w = p.window(r"survey\.qkp")
            p.wait_idle()
            at_stop = self.rest_at(p, w, *stop)
            at_start = self.rest_at(p, w, *start)
            self.assertNotEqual(at_stop, at_start, "the status line follows the pointer")
            # Thirty moves 10 ms apart from the start to the stop, then nothing.
            path = []
            for k in range(1, 31):
                path += ["mousemove", w.x + start[0] + (stop[0] - start[0]) * k // 30,
                         w.y + start[1] + (stop[1] - start[1]) * k // 30, "sleep", 0.01]
            d.xdotool(*path)
            p.wait_idle()
            self.assertEqual(d.xdotool("getmouselocation").split()[:2], ["x:%d" % (w.x + stop[0]),
                                                                           "y:%d" % (w.y + stop[1])],
                             "the pointer's sweep did not come to its stop")
            time.sleep(0.6)
            p.wait_idle()
            self.assertEqual(self.labels(p), at_stop, "the position where the pointer stopped")


# The graphic editor's marker width and height and its Close, in either language.
MARKER_SIZE = (("Ширина:", "Width:"), ("Высота:", "Height:"))
CLOSE = ("Закрыть", "Close")


def inside(window, c):
    window.refresh()
    return window.x <= c.x < window.x + window.width and window.y <= c.y < window.y + window.height


def set_marker_size(p, editor, size):
    """The editor's marker width and height typed as `size`, each edit left by Tab;
    each shows it after."""
    for names in MARKER_SIZE:
        spin = p.control("spin button", names, where=lambda c: inside(editor, c))
        editor.click(*spin.centre(editor))
        editor.key("ctrl+a")
        editor.type(str(size))
        editor.key("Tab")
        p.wait_idle()
        field = p.control("text", where=lambda c: spin.x <= c.x < spin.x + spin.width and
                          spin.y <= c.y < spin.y + spin.height)
        if field.value != str(size):
            raise AssertionError("%r typed into %r did not land: it shows %r" % (size, spin, field.value))


def close_editor(p, editor, caption):
    p.click_control(editor, CLOSE, "push button", idle=False)
    p.wait_gone(caption)
    p.wait_idle()


class CableChartStyle(unittest.TestCase):
    # The cable chart (1024 x 700, the survey's cable): electrode 1's marker, the plot
    # area below its title.
    MARKER = (489, 472)
    PLOT = (440, 195, 545, 435)
    EDITOR = r"^(Graphic editor|Редактор графика)$"

    def marker_pixels(self, p, w):
        return w.screenshot(*self.PLOT).count(blue)

    def set_size(self, p, w, size):
        """Shift+right on a marker, Options, width and height `size`, Close; -> the
        marker pixels shown after."""
        editor = realprog.editor_from_chart(p, w, self.MARKER, self.EDITOR)
        set_marker_size(p, editor, size)
        close_editor(p, editor, self.EDITOR)
        return self.marker_pixels(p, w)

    def run_program(self, d, folder, language, size=None):
        """A start on the settings of `folder`; the style set to `size` if given; File →
        Exit. -> the marker pixels shown at the start, and after the change."""
        with realprog.Program(d, language=language, folder=folder, args=[SURVEY]) as p:
            w = p.window(r"survey\.qkp")
            p.wait_idle()
            shown = self.marker_pixels(p, w)
            changed = self.set_size(p, w, size) if size else None
            realprog.exit_through_menu(p, w)
            self.assertEqual(p.wait_exit(10), 0)
            realprog.keep_folder(p)
            return shown, changed

    def test_the_latest_style_comes_back_in_either_language(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            with realprog.Program(d) as first:
                realprog.keep_folder(first)
            folder = first.folder
            try:
                # English alone: 8 x 8 comes back.
                default, eight = self.run_program(d, folder, "en", 8)
                self.assertGreater(eight, default, "8 x 8 markers are larger than the default")
                shown, _ = self.run_program(d, folder, "en")
                self.assertEqual(shown, eight, "the English start shows the 8 x 8 set before")
                # Russian sets 8 (already), English sets 5, the Russian start shows 5 x 5.
                _, eight_ru = self.run_program(d, folder, "ru", 8)
                _, five = self.run_program(d, folder, "en", 5)
                self.assertNotEqual(five, eight_ru)
                shown, _ = self.run_program(d, folder, "ru")
                self.assertEqual(shown, five, "the Russian start shows the 5 x 5 set last in English")
            finally:
                shutil.rmtree(folder, ignore_errors=True)


class StyleBoxNamesTheMarkers(unittest.TestCase):
    # The cable chart's editor (as CableChartStyle opens it): its style box names the
    # shape the electrodes are drawn in, at first and after a choice in the box; the
    # markers set to 8 x 8 so that their shapes show below their number boxes.
    MARKER, PLOT = CableChartStyle.MARKER, CableChartStyle.PLOT
    EDITOR = CableChartStyle.EDITOR
    SHAPES = {"Круг": "round", "Circle": "round", "Квадрат": "square", "Square": "square"}

    @staticmethod
    def drawn_shape(img):
        """The shape of the blue markers shown, each seen below its number box: a
        square's lowest row of fill is as wide as its widest, a circle's far
        narrower. -> ("round" | "square" | None, the markers' pixels)"""
        seen, votes, total = set(), {"round": 0, "square": 0}, 0
        for y0 in range(img.height):
            for x0 in range(img.width):
                if (x0, y0) in seen or not blue(img.pixel(x0, y0)):
                    continue
                stack, rows = [(x0, y0)], {}
                seen.add((x0, y0))
                while stack:
                    x, y = stack.pop()
                    rows.setdefault(y, []).append(x)
                    for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                        if 0 <= q[0] < img.width and 0 <= q[1] < img.height and q not in seen \
                                and blue(img.pixel(*q)):
                            seen.add(q)
                            stack.append(q)
                total += sum(len(v) for v in rows.values())
                widths = [max(v) - min(v) + 1 for _, v in sorted(rows.items())]
                if max(widths) < 9:
                    continue  # a marker mostly under its box
                ratio = widths[-1] / max(widths)
                if ratio >= 0.9:
                    votes["square"] += 1
                elif ratio <= 0.7:
                    votes["round"] += 1
        shape = max(votes, key=votes.get) if max(votes.values()) >= 3 else None
        return shape, total

    def editor(self, p, w):
        return realprog.editor_from_chart(p, w, self.MARKER, self.EDITOR)

    def style_box(self, p, editor):
        editor.refresh()
        boxes = [c for c in p.controls("combo box")
                 if editor.x <= c.x < editor.x + editor.width and editor.y <= c.y < editor.y + editor.height]
        if not boxes:
            raise AssertionError("the style box not found")
        return boxes[0]

    def close(self, p, editor):
        close_editor(p, editor, self.EDITOR)

    def test_the_style_box_names_the_shape_drawn(self):
        for language in ("ru", "en"):
            with self.subTest(language=language), realprog.Display((1024, 700), accessible=True) as d, \
                    realprog.Program(d, language=language, args=[SURVEY]) as p:
                w = p.window(r"survey\.qkp")
                p.wait_idle()
                _, small = self.drawn_shape(w.screenshot(*self.PLOT))
                editor = self.editor(p, w)
                shown = self.style_box(p, editor).name
                set_marker_size(p, editor, 8)
                self.close(p, editor)
                drawn, large = self.drawn_shape(w.screenshot(*self.PLOT))
                self.assertGreater(large, small, "the markers grew to 8 x 8")
                self.assertIn(shown, self.SHAPES, "a style box naming a shape")
                self.assertEqual(drawn, self.SHAPES[shown], "the box says %r" % shown)
                # Each of the two shapes chosen in the box (its first two items).
                for steps in (0, 1):
                    editor = self.editor(p, w)
                    box = self.style_box(p, editor)
                    editor.click(*box.centre(editor))
                    p.wait_idle()
                    editor.key("Home", *(["Down"] * steps), "Return")
                    p.wait_idle()
                    chosen = self.style_box(p, editor).name
                    self.close(p, editor)
                    self.assertIn(chosen, self.SHAPES, "the item chosen")
                    drawn, _ = self.drawn_shape(w.screenshot(*self.PLOT))
                    self.assertEqual(drawn, self.SHAPES[chosen], "the box says %r" % chosen)


def dark(p):
    return sum(p) < 3 * 110


def grid_lines(image, across, lo, hi, vertical):
    """The places from lo to hi of the grid's lines (plain, neither white nor text)
    that run across the range `across`; a line two pixels wide counts once."""
    found = []
    for a in range(lo, hi):
        px = [image.pixel(a, b) if vertical else image.pixel(b, a) for b in range(*across)]
        c = max(set(px), key=px.count)
        if px.count(c) >= 0.8 * len(px) and 120 < sum(c) / 3 < 235:
            if found and a - found[-1][1] <= 1:
                found[-1][1] = a
            else:
                found.append([a, a])
    return [(a + b) // 2 for a, b in found]


def cut_cells(image, box):
    """The cells (left, top) of the grid in `box` whose text ends in an ellipsis: its
    last glyph (the rightmost run of ink columns) is less than half as tall as the
    text. A number ends in a digit."""
    x0, y0, x1, y1 = box
    cols = grid_lines(image, (y0, y1), x0, x1, True)
    rows = grid_lines(image, (x0, x1), y0, y1, False)
    found = []
    for ca, cb in zip(cols, cols[1:]):
        for ra, rb in zip(rows, rows[1:]):
            xs, ys = range(ca + 2, cb - 1), range(ra + 2, rb - 1)
            ink = [x for x in xs if any(dark(image.pixel(x, y)) for y in ys)]
            if not ink:
                continue
            text = [y for y in ys if any(dark(image.pixel(x, y)) for x in xs)]
            glyph = [ink[-1]]
            for x in reversed(ink[:-1]):
                if x != glyph[-1] - 1:
                    break
                glyph.append(x)
            tall = [y for y in ys if any(dark(image.pixel(x, y)) for x in glyph)]
            if tall[-1] - tall[0] + 1 < (text[-1] - text[0] + 1) / 2:
                found.append((ca, ra))
    return cols, rows, found


def ink_height(image, box):
    """The height of the dark text in `box` (x0, y0, x1, y1) of `image`."""
    x0, y0, x1, y1 = box
    ys = [y for y in range(y0, y1) if any(dark(image.pixel(x, y)) for x in range(x0, x1))]
    return ys[-1] - ys[0] + 1 if ys else 0


class GridZoom(unittest.TestCase):
    PROTOCOL, HEADER = ("Протокол", "Protocol"), ("K",)

    def shown(self, reader, w):
        """The protocol grid, the window-relative box of its header row and the cells
        it shows, and its row 1's cells."""
        grid = reader.grid(self.HEADER)
        x0, y0, x1, y1 = grid.view()
        top = min(h[1] for h in grid.column_headers if h[3] > 0)
        return grid, (grid.row_header[0] - w.x, top - w.y, x1 - w.x, y1 - w.y), grid.row(1)

    def test_ctrl_wheel_enlarging_cuts_no_number(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, args=[SURVEY]) as p, \
                realprog.GridReader(p) as reader:
            w = p.window(r"survey\.qkp")
            p.wait_idle()
            realprog.choose(p, w, self.PROTOCOL, "page tab")
            grid, box, cells = self.shown(reader, w)
            shot = w.screenshot()
            cols, rows, cut = cut_cells(shot, box)
            self.assertEqual(cut, [], "cut cells before the zoom")
            column = grid.column(self.HEADER)
            text = lambda image, c: ink_height(image, (c.x - w.x + 2, c.y - w.y + 2, c.x - w.x + c.width - 2,
                                                       c.y - w.y + c.height - 2))
            font = text(shot, cells[column])
            self.assertGreater(font, 5, "the K text of row 1")
            w.move(*grid.cell(5, column).centre(w))
            d.xdotool("keydown", "ctrl", "click", "--repeat", 5, "--delay", 60, 5, "keyup", "ctrl")
            p.wait_idle()
            # Enlarged: the rows, the columns and their texts grew.
            grid, box, zoomed = self.shown(reader, w)
            self.assertGreater(zoomed[column].height, cells[column].height, "the rows grew")
            self.assertGreater(zoomed[column].width, cells[column].width, "the columns grew")
            self.assertGreater(text(w.screenshot(), zoomed[column]), font, "the font grew")
            # Every column, a page at a time (the horizontal scroll bar's track just
            # left of its right arrow, right of the slider until the last page),
            # until the grid scrolls no further.
            page_right = (box[2] - 2 * realprog.SCROLL_BAR, box[3] + realprog.SCROLL_BAR // 2)
            shown, pages = None, 0
            while pages < 8:
                shot = w.screenshot()
                if shown is not None and shot.data == shown.data:
                    break
                shown, pages = shot, pages + 1
                cols, rows, cut = cut_cells(shot, box)
                self.assertGreaterEqual(len(cols), 3, "columns whole on page %d" % pages)
                self.assertGreaterEqual(len(rows), 9, "rows whole on page %d" % pages)
                self.assertEqual(cut, [], "cells (left, top) whose text ends in an ellipsis, page %d" % pages)
                w.click(*page_right)
                p.wait_idle()
            self.assertGreater(pages, 1, "the grid scrolls to its other columns")
            self.assertNotEqual(grid.cell(1, 1).x, zoomed[1].x, "the grid scrolled")


class InstrumentConnect(unittest.TestCase):
    # The VIV-IRO program's instrument page: its tab, the Подключение button, and what
    # a connected instrument shows there: the button says Отключение and the four
    # electrode lists (А, B, M, N) say Не подключен.
    INSTRUMENT_TAB, CONNECT, DISCONNECT, NONE = "VIV-IRO", "Подключение", "Отключение", "Не подключен"

    def test_connect_keeps_the_main_window_on_the_screen(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, variant=True) as p:
            path = os.path.join(p.work, "viv.qkp")
            survey = realprog.survey()
            with open(path, "wb") as f:
                f.write(realprog.project_with_rows(survey, 3))
            w = p.open_through_dialog(path)
            p.click_control(w, self.INSTRUMENT_TAB, "page tab")
            connect = p.control("push button", self.CONNECT)
            lists = [c.name for c in p.controls("combo box") if c.name == self.NONE]
            self.assertEqual(lists, [], "the electrode lists before Connect")
            before = w.refresh().width
            w.click(*connect.centre(w))
            # Connect happened: the button turned to Отключение and the lists were filled.
            p.control("push button", self.DISCONNECT)
            lists = [c.name for c in p.controls("combo box") if c.name == self.NONE]
            self.assertEqual(len(lists), 4, "the electrode lists after Connect")
            p.wait_idle(0.5)
            w.refresh()
            self.assertEqual(len(p.windows()), 1, "windows after Connect: %r" % p.windows())
            self.assertLessEqual(w.width, d.size[0], "the main window's width (%r)" % w)
            self.assertEqual(w.width, before, "Connect leaves the main window's width")


if __name__ == "__main__":
    unittest.main()
