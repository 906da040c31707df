"""Small things a user sees: the legend editor's sample button keeps its caption off
its edge; the array pages' spin edits keep their own width in a wide window; the
new-protocol button's icon is coloured like its neighbour's."""
import unittest

import realprog


def dark(px):
    return max(px) < 110


def yellow(px):
    return px[0] > 200 and px[1] > 200 and px[2] < 150


def saturated(px):
    return max(px) - min(px) > 60


class LegendSampleCaption(unittest.TestCase):
    # An item of the graph view's legend beside the protocol (window-relative).
    LEGEND_ITEM = (985, 157)

    def symbols_page(self, language, caption):
        """The legend editor's third page (Символы) as shown."""
        with realprog.Display((1024, 700)) as d, \
                realprog.Program(d, language=language, args=[realprog.SURVEY]) as p:
            w = p.window(r"survey\.qkp")
            p.wait_idle()
            realprog.show_graphs(p, w)
            # The menu opens at the pointer: its first item, the editor.
            editor = realprog.editor_from_chart(p, w, self.LEGEND_ITEM, caption, (-22, 10))
            for _ in range(2):
                editor.key("ctrl+Tab")
                p.wait_idle()
            return editor.screenshot()

    def test_the_gradient_button_caption_starts_inside_its_edge(self):
        for language, caption in (("ru", r"^Параметры легенды$"), ("en", r"^Legend options$")):
            with self.subTest(language=language):
                img = self.symbols_page(language, caption)
                # The button's colour swatch (yellow) sits at the caption's right.
                spots = [(x, y) for y in range(img.height) for x in range(img.width) if yellow(img.pixel(x, y))]
                self.assertTrue(spots, "the gradient button's swatch")
                right = min(x for x, _ in spots)
                top, bottom = min(y for _, y in spots), max(y for _, y in spots)
                # The button's left edge: leftwards from the swatch above the caption,
                # the first pixel darker than the button's face.
                edge = next((x for x in range(right - 1, 0, -1) if max(img.pixel(x, top - 3)) < 200), None)
                self.assertIsNotNone(edge, "the button's left edge")
                ink = [x for y in range(top - 6, bottom + 6) for x in range(edge, right - 2) if dark(img.pixel(x, y))]
                self.assertTrue(ink, "the button's caption")
                self.assertGreaterEqual(min(ink) - edge, 3, "the caption's first letter off the button's edge")


class ArrayPageFields(unittest.TestCase):
    # The main window (window-relative): the Установки tab, and the rows of the
    # first array page's three spin edits (the MN start, the MN maximum, the A step).
    ARRAYS_TAB = (98, 71)
    SPIN_ROWS = ((192, 208), (221, 237), (250, 266))

    def test_spin_edits_keep_their_width_in_a_wide_window(self):
        with realprog.Display((1600, 1000)) as d, realprog.Program(d, language="ru") as p:
            w = p.main_window()
            p.wait_idle()
            w.resize(1500, 900)
            p.wait_idle()
            w.click(*self.ARRAYS_TAB)
            p.wait_idle()
            img = w.screenshot()
            for top, bottom in self.SPIN_ROWS:
                # The row's last dark pixels are the spin edit's arrows at its right end.
                ink = [x for y in range(top, bottom) for x in range(img.width) if dark(img.pixel(x, y))]
                self.assertTrue(ink, "the spin edit's row at y %d" % top)
                self.assertLessEqual(max(ink), img.width // 3, "the spin edit at y %d stretched" % top)


class NewProtocolIcon(unittest.TestCase):
    # The main window at 1024 x 700 (window-relative): the Установки tab and the
    # icons of its two buttons, "Добавить установку в протокол" and
    # "Задать новый протокол".
    ARRAYS_TAB = (98, 71)
    ADD_ICON, NEW_ICON = (14, 97, 32, 115), (44, 97, 62, 115)

    def test_the_new_protocol_icon_is_coloured_like_its_neighbour(self):
        with realprog.Display((1024, 700)) as d, realprog.Program(d, language="ru") as p:
            w = p.main_window()
            p.wait_idle()
            w.click(*self.ARRAYS_TAB)
            p.wait_idle()
            img = w.screenshot()
            add = img.count(saturated, self.ADD_ICON)
            new = img.count(saturated, self.NEW_ICON)
            self.assertGreater(add, 10, "the add button's coloured icon")
            self.assertGreaterEqual(new, add // 3, "the new protocol icon as coloured as its neighbour")


if __name__ == "__main__":
    unittest.main()
