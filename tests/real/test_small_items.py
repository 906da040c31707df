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

    SYMBOLS = ("Символы", "Symbols")

    def symbols_page(self, language, caption):
        """The legend editor's Символы page as shown."""
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.Program(d, language=language, args=[realprog.SURVEY]) as p:
            w = p.window(r"survey\.qkp")
            p.wait_idle()
            realprog.show_graphs(p, w)
            # The legend's menu, its Options: the editor.
            editor = realprog.editor_from_chart(p, w, self.LEGEND_ITEM, caption)
            p.click_control(editor, self.SYMBOLS, "page tab")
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
    # The main window's Установки tab, and the first array page's three spin edits
    # (the MN start, the MN maximum, the A step), each named by the label beside it.
    ARRAYS_TAB = "Установки"
    SPIN_LABELS = ("Начальное значение MN", "Максимальное значение MN", "Шаг электрода A")

    def test_spin_edits_keep_their_width_in_a_wide_window(self):
        with realprog.Display((1600, 1000), accessible=True) as d, realprog.Program(d, language="ru") as p:
            w = p.main_window()
            p.wait_idle()
            w.resize(1500, 900)
            p.wait_idle()
            p.click_control(w, self.ARRAYS_TAB, "page tab")
            labels = [p.control("label", name) for name in self.SPIN_LABELS]
            spins = p.controls("spin button")
            img = w.screenshot()
            w.refresh()
            for label in labels:
                # The spin edit in the label's row.
                row = [c for c in spins if abs(c.y - label.y) <= 3]
                self.assertEqual(len(row), 1, "the spin edit beside %r among %r" % (label.name, spins))
                spin = row[0]
                self.assertLessEqual(spin.x + spin.width - w.x, img.width // 3, "%r stretched" % label.name)
                # As drawn: the row's last dark pixels are the spin edit's arrows at
                # its right end.
                top, bottom = spin.y - w.y, spin.y - w.y + spin.height
                ink = [x for y in range(top, bottom) for x in range(img.width) if dark(img.pixel(x, y))]
                self.assertTrue(ink, "the spin edit's row at y %d" % top)
                self.assertLessEqual(max(ink), img.width // 3, "the spin edit at y %d stretched" % top)


class NewProtocolIcon(unittest.TestCase):
    # The main window's Установки tab and its two buttons, "Добавить установку в
    # протокол" and "Задать новый протокол", known by their hints.
    ARRAYS_TAB = "Установки"
    ADD, NEW = "Добавить установку в протокол", "Задать новый протокол"

    def test_the_new_protocol_icon_is_coloured_like_its_neighbour(self):
        with realprog.Display((1024, 700), accessible=True) as d, realprog.Program(d, language="ru") as p:
            w = p.main_window()
            p.wait_idle()
            p.click_control(w, self.ARRAYS_TAB, "page tab")
            add, new = (p.control("push button", description=hint) for hint in (self.ADD, self.NEW))
            img = w.screenshot()
            w.refresh()
            boxes = [(c.x - w.x, c.y - w.y, c.x - w.x + c.width, c.y - w.y + c.height) for c in (add, new)]
            add, new = (img.count(saturated, box) for box in boxes)
            self.assertGreater(add, 10, "the add button's coloured icon")
            self.assertGreaterEqual(new, add // 3, "the new protocol icon as coloured as its neighbour")


if __name__ == "__main__":
    unittest.main()
