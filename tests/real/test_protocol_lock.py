"""A locked protocol says why it refuses: an electrode typed into the locked
protocol, or a right-click on the cable grid, puts the reason and the button that
releases the lock into the status line, in the language chosen."""
import unittest

import realprog

# Per language: the tabs, the lock button's hint and what the status line says.
LANGUAGES = {
    "ru": ("Протокол", "Коса", "Закрепить протокол",
           "Протокол закреплён кнопкой «Закрепить протокол»."),
    "en": ("Protocol", "Cable set", "Fix protocol",
           "The protocol is locked by the toolbar button \"Fix protocol\"."),
}
# Row 2 of the survey: A 0, B 1, M 3, N 4.
ROW = 2


def labels(p):
    return [c.name for c in p.controls("label")]


class LockedProtocolSaysWhy(unittest.TestCase):
    def test_a_refused_edit_names_the_lock_button_in_the_language_chosen(self):
        with realprog.Display((1024, 700), accessible=True) as d:
            for language, (protocol, cable, hint, note) in LANGUAGES.items():
                with self.subTest(language), realprog.Program(d, language=language, args=[realprog.SURVEY]) as p, \
                        realprog.GridReader(p) as reader:
                    w = p.window(r"survey\.qkp")
                    p.wait_idle()
                    p.click_control(w, protocol, "page tab")
                    p.click_control(w, role="push button", description=hint)
                    # Row 0 holds the headers: the table's row ROW is the survey's.
                    grid = reader.grid("A")
                    view, row, below = grid.view(), grid.row(ROW), grid.row(ROW + 1)
                    m, n = grid.column("M"), grid.column("N")
                    before = row[m].text
                    self.assertEqual([row[grid.column(e)].text for e in "ABMN"], ["0", "1", "3", "4"], "row %d" % ROW)
                    self.assertNotIn(note, labels(p))

                    # A number typed into the locked M cell: refused, with the reason.
                    w.click(*row[m].point(w, view=view))
                    p.wait_idle()
                    self.assertTrue(grid.cell(ROW, m).current, "the click on M of row %d did not land" % ROW)
                    reader.mark()
                    w.type("7")
                    w.key("Return")
                    p.wait_idle()
                    reader.arrived(["7", "Return"])
                    self.assertIn(note, labels(p), "the status line after a typed electrode")
                    self.assertEqual(grid.cell(ROW, m).text, before, "M of row %d" % ROW)

                    # Another row (the grid has not moved): the status line shows its status again.
                    w.click(*below[n].point(w, view=view))
                    p.wait_idle()
                    self.assertTrue(grid.cell(ROW + 1, n).current, "the click on N of row %d did not land" % (ROW + 1))
                    self.assertNotIn(note, labels(p))

                    # A right-click on the cable grid, which the lock ignores.
                    p.click_control(w, cable, "page tab")
                    grid = reader.grid("X")
                    w.right_click(*grid.cell(3, grid.column("X")).point(w, view=grid.view()))
                    p.wait_idle()
                    self.assertTrue(grid.cell(3, grid.column("X")).current, "the right-click on X of row 3 did not land")
                    self.assertEqual([t.title for t in p.windows() if t.id != w.id], [],
                                     "windows after the right-click")
                    self.assertIn(note, labels(p), "the status line after a right-click on the cable grid")


if __name__ == "__main__":
    unittest.main()
