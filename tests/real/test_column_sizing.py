"""A press that sizes a column is no header command. On the protocol grid of a
protocol with no row ticked, a drag of either border of the tick column ("изм")
and a double click on it widen or fit the column and nothing else: the status
line still counts no row ticked, also with an electrode number left open in its
editor (it keeps its text, no reason is given), and Save writes no tick; the
header cell itself, away from its borders, still ticks every row. In the
fine-tuning window a drag of either border of "Исп-ть" keeps the spacings ticked
as they were; a right click on the header cell ticks them all (a left one would
untick them). A measured row's
electrode left open and a press on the "K" header: the question whether to change
the measured row, "Нет", and the press goes on, as a right click on a current
goes on to its menu: the grid is sorted by K, rising (its neighbour "Uт мВ" would
sort it falling). One program start per language."""
import os
import re
import unittest

import realprog
from test_edit_endings import Steps

PROTOCOL, ARRAYS = ("Протокол", "Protocol"), ("Установки", "Arrays")
TICK, PROFILE, N = ("изм", "ID"), ("проф", "prof"), "N"
USE, SPACING = ("Исп-ть", "Use"), ("Разнос", "Spacing")
MANUAL = ("Ручная настройка", "Manual setting")
TUNING = r"^(Тонкая настройка|Manual settings)$"
CURRENT = ("Ток, mА", "I, mA")
NO = ("Нет", "No")
QUESTION = ("уже измерена", "is measured")
STATUS = re.compile(r"(?:измерения|measurements) : (\d+)/(\d+)")
TUNING_STATUS = re.compile(r"^\d+/\d+/\d+$")
DRAG = 30
ELECTRODES = 24


def quadrupoles():
    """Dipole-dipole on the cable: a = 1..3, n = 1..4; electrode indices from 0."""
    return [(s, s + a, s + a * (n + 1), s + a * (n + 2)) for a in (1, 2, 3) for n in (1, 2, 3, 4)
            for s in range(ELECTRODES) if s + a * (n + 2) < ELECTRODES]


def project():
    """The protocol, every row measured at 100 mV and none ticked for measuring. The
    rows' currents differ (1 to 5 mA, in no order of K's), so that the voltage
    expected ("Uт мВ") beside K orders the rows otherwise than K does."""
    template = next(l for l in realprog.survey().decode("cp1251").splitlines() if l.startswith("* "))
    rows = []
    for i, q in enumerate(quadrupoles()):
        w = template.split()
        w[1:5] = [str(e) for e in q]
        w[5] = str(1 + i * 3 % 5)
        w[18] = "0"
        rows.append(" ".join(w) + " ")
    return realprog.project_with_rows(realprog.electrodes_project(ELECTRODES, rows), 3)


class SizingSteps:
    LANGUAGE, SIZE = "ru", (1024, 700)

    def test_a_sizing_press_is_no_header_command(self):
        self.rows = len(quadrupoles())
        with realprog.Display(self.SIZE, accessible=True) as d, \
                realprog.program_on(d, "sizing.qkp", project(), language=self.LANGUAGE) as (p, w), \
                realprog.GridReader(p) as reader:
            self.p, self.w, self.reader = p, w, reader
            realprog.choose(p, w, PROTOCOL, "page tab")
            self.assertEqual(self.ticked(), 0, "no row ticked at the start")
            with self.subTest(step="the borders of the tick column"):
                self.protocol_borders()
            with self.subTest(step="the measured row's question, then the press"):
                self.press_after_the_question()
            with self.subTest(step="the fine-tuning window"):
                self.tuning_borders()
            with open(p.proc.args[1], "rb") as f:
                written = f.read()
            realprog.exit_through_menu(p, w)
            _, box = p.message()
            p.click_control(box, NO, "push button", idle=False)
            self.assertEqual(p.wait_exit(10), 0)
            with open(p.proc.args[1], "rb") as f:
                if f.read() != written:
                    self.fail("the answer Нет at the exit did not land: the project's file was written, as Да "
                              "writes it")

    # What the windows show.

    def ticked(self):
        """The rows ticked for measuring, as the status line counts them."""
        for c in self.p.controls("label"):
            m = STATUS.search(c.name or "")
            if m:
                self.assertEqual(int(m.group(2)), self.rows, "the status line counts every row")
                return int(m.group(1))
        self.fail("no status line of the rows ticked: %r" % [c.name for c in self.p.controls("label")])

    def header(self, key, names):
        """The header section of column `names` of the grid whose header holds `key`,
        as shown now: (x, y, width, height) on the screen."""
        grid = self.reader.grid(key)
        return grid.column_headers[grid.column(names)]

    def drag(self, key, names, what, side=1):
        """The right border of column `names` (its side: -1 the column's, 1 the next
        one's) dragged DRAG pixels right; it lands: the column widens. -> the press's
        place, window-relative."""
        x0, y0, width, height = self.header(key, names)
        x, y = x0 + width - 1 + 2 * side + (side < 0), y0 + height // 2
        self.p.display.xdotool("mousemove", x, y, "sleep", "0.1", "mousedown", 1, "sleep", "0.1",
                               "mousemove", x + DRAG // 2, y, "sleep", "0.1", "mousemove", x + DRAG, y, "sleep", "0.1",
                               "mouseup", 1)
        self.p.wait_idle()
        self.assertEqual(self.header(key, names)[2], width + DRAG, "%s: the column %r widened" % (what, names))
        return x - self.w.x, y - self.w.y

    def middle(self, key, names):
        x, y, width, height = self.header(key, names)
        return x + width // 2 - self.w.x, y + height // 2 - self.w.y

    # The steps.

    def protocol_borders(self):
        grid = self.reader.grid(CURRENT)
        # The tick column's right border, from either side, and its left one (N's right).
        for names, side in ((TICK, -1), (TICK, 1), (N, 1)):
            what = "a drag of the border right of %r" % (names,)
            self.drag(CURRENT, names, what, side)
            self.assertEqual(self.ticked(), 0, "%s ticks no row" % what)
        # A double click on the border fits the widened column to its texts.
        x, y, width, height = self.header(CURRENT, TICK)
        self.w.double_click(x + width - 2 - self.w.x, y + height // 2 - self.w.y)
        self.p.wait_idle()
        self.assertLess(self.header(CURRENT, TICK)[2], width, "the double click fitted the column")
        self.assertEqual(self.ticked(), 0, "the double click ticks no row")
        # An electrode number no electrode has, left open in its editor.
        a = grid.column("A")
        self.keys("Escape")
        self.click(grid, 4, a)
        if self.reader.focus().editor() is not None:
            self.keys("Escape")
        self.type("95")
        self.assertEqual(self.editor_on(grid, 4, a, "95 typed"), "95")
        labels = [c.name for c in self.p.controls("label")]
        self.drag(CURRENT, TICK, "a drag with 95 open", -1)
        self.assertEqual(self.ticked(), 0, "the drag with 95 open ticks no row")
        self.assertEqual(self.editor_on(grid, 4, a, "the drag with 95 open"), "95", "the edit stays open")
        self.assertEqual([c.name for c in self.p.controls("label")], labels, "no reason on the status line")
        self.keys("Escape")
        self.reader.no_editor()
        saved = os.path.join(self.p.work, "saved.qkp")
        realprog.save_through_menu(self.p, self.w, saved)
        with open(saved, "rb") as f:
            ticks = {l.split()[18] for l in f.read().decode("cp1251").splitlines() if l.startswith("* ")}
        self.assertEqual(ticks, {"0"}, "Save writes no row ticked")
        # The header cell itself ticks every row.
        header = self.header(CURRENT, TICK)
        self.w.click(header[0] + header[2] // 2 - self.w.x, header[1] + header[3] // 2 - self.w.y)
        self.p.wait_idle()
        ticked = self.ticked()
        if ticked != self.rows:
            self.fail("a click on the header cell ticks every row: %d of %d ticked (the header cell at %r before "
                      "the click, at %r now; %s)" % (ticked, self.rows, header, self.header(CURRENT, TICK),
                                                    self.p.pointer_report()))

    def press_after_the_question(self):
        grid = self.reader.grid(CURRENT)
        a, number = grid.column("A"), grid.column("#")
        order = [r[0] for r in grid.table_texts(range(1, grid.rows), [number])]
        k = grid.column("K")
        for beside in (k - 1, k + 1):
            # A press on either neighbour would sort the rows otherwise than K.
            pairs = grid.table_texts(range(1, grid.rows), [beside, k])
            try:
                by_neighbour = [float(kk.replace(",", ".")) for _, kk in
                                sorted(pairs, key=lambda r: float(r[0].replace(",", ".")))]
            except ValueError:
                continue  # no numbers to sort by
            self.assertNotEqual(by_neighbour, sorted(by_neighbour),
                                "%r beside K orders the rows otherwise than K" % grid.headers[beside])
        self.keys("Escape")
        self.click(grid, 2, a)
        if self.reader.focus().editor() is not None:
            self.keys("Escape")
        before = grid.texts(2)
        self.type("20")
        self.assertEqual(self.editor_on(grid, 2, a, "20 typed"), "20")
        self.w.click(*self.middle(CURRENT, "K"))
        text, _ = self.p.message()
        self.assertTrue(any(q in text for q in QUESTION), "the measured row's question: %r" % text)
        self.p.answer(NO)
        self.reader.no_editor()
        sorted_order = [r[0] for r in grid.table_texts(range(1, grid.rows), [number])]
        self.assertEqual(sorted(sorted_order, key=int), sorted(order, key=int), "the same rows")
        self.assertNotEqual(sorted_order, order, "after Нет the press on the K header sorts the grid")
        ks = [float(r[0].replace(",", ".")) for r in grid.table_texts(range(1, grid.rows), [grid.column("K")])]
        # A first press on a header sorts its column rising; a neighbour's sorts the
        # rows otherwise (see above).
        if ks != sorted(ks):
            self.fail("the press on the K header did not land: the rows are not in K's rising order: %r..." % ks[:12])
        row = next(r for r in range(1, grid.rows) if grid.cell(r, number).text == before[number])
        self.assertEqual(grid.texts(row), before, "Нет leaves the row as it was")

    def tuning_borders(self):
        p, w = self.p, self.w
        realprog.choose(p, w, ARRAYS, "page tab")
        p.click_control(w, None, "push button", idle=False, description=MANUAL)
        dialog = p.window(TUNING)
        p.wait_idle()
        grid = self.reader.grid(USE)
        use = grid.column(USE)

        def status():
            return next(c.name for c in p.controls("label") if TUNING_STATUS.match(c.name or ""))

        nothing = status()
        cell = grid.cell(1, use)
        dialog.refresh()
        dialog.click(cell.x + cell.width // 2 - dialog.x, cell.y + cell.height // 2 - dialog.y)
        p.wait_idle()
        one = status()
        self.assertNotEqual(one, nothing, "the first spacing ticked")
        self.w, saved_window = dialog, self.w
        try:
            for names, side in ((USE, -1), (USE, 1), (SPACING, 1)):
                self.drag(USE, names, "a drag of the border right of %r" % (names,), side)
                self.assertEqual(status(), one, "a drag of the border right of %r keeps the ticks" % (names,))
            dialog.right_click(*self.middle(USE, USE))
            p.wait_idle()
            # The right button ticks every spacing: more measurements than one
            # spacing gives (the left one unticks them all: fewer).
            total = lambda text: int(text.split("/")[-1])
            if total(status()) <= total(one):
                self.fail("the right click on the header %r did not land as such: the count %s, with one spacing "
                          "ticked %s, did not grow (a left click unticks every spacing)" % (USE, status(), one))
        finally:
            self.w = saved_window
        # Closed by the window manager's close, as the window has no button of its own.
        dialog.wait_active()
        dialog.key("alt+F4")
        p.wait_gone(TUNING)


class RussianSmall(SizingSteps, Steps, unittest.TestCase):
    LANGUAGE, SIZE = "ru", (1024, 700)


class EnglishLarge(SizingSteps, Steps, unittest.TestCase):
    LANGUAGE, SIZE = "en", (1600, 1000)


if __name__ == "__main__":
    unittest.main()
