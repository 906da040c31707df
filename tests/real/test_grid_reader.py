"""The grid reader reads the grid it found, or says it cannot: a Grid found before
another grid comes into sight or goes out of it (a tab changed, a dialog opened)
reads its own cells, never those of the grid now first in the window; a grid no
longer shown and a cell the grid does not have are errors, never empty texts."""
import unittest

import realprog

PROTOCOL, CABLE = ("Протокол", "Protocol"), ("Коса", "Cable set")


class GridReaderKeepsItsGrid(unittest.TestCase):
    def test_a_grid_read_after_others_came_and_went(self):
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "field.qkp", realprog.survey()) as (p, w), realprog.GridReader(p) as reader:
            # The cable tab shows first: its grid alone.
            cable = reader.grid(("внш", "rem"))
            cable_row = cable.texts(3)
            self.assertEqual(cable_row[cable.column("X")], "5", "the cable grid's third electrode")
            realprog.choose(p, w, PROTOCOL, "page tab")
            # The protocol grid and the electrodes beside it, found now: the
            # protocol is the first grid in the window, where the cable grid was.
            protocol = reader.grid("A")
            electrodes = reader.grid(("Комментарий", "Comment"))
            row = protocol.texts(2)
            self.assertEqual([row[protocol.column(e)] for e in "ABMN"], ["0", "1", "3", "4"], "protocol row 2")
            electrode_row = electrodes.texts(3)

            # The cable grid, hidden with its tab, is not read as another grid.
            self.refused(lambda: cable.texts(3), "no longer shown", "the cable grid hidden with its tab, row 3 "
                         "(the protocol grid's row 3: %r)" % protocol.texts(3))
            # A cell the grid does not have: an error, not an empty text.
            self.refused(lambda: protocol.cell(protocol.rows + 5, protocol.column("N")).text, "no cell",
                         "the protocol grid's N in row %d of %d" % (protocol.rows + 5, protocol.rows))
            self.refused(lambda: electrodes.table_texts([electrodes.rows], [1]), "no cell",
                         "the electrode grid's X in row %d of %d" % (electrodes.rows, electrodes.rows))

            # Back on the cable tab, then the protocol again: each Grid reads its
            # own cells whichever grids were found between.
            realprog.choose(p, w, CABLE, "page tab")
            reader.grids()
            self.assertEqual(cable.texts(3), cable_row, "the cable grid read again")
            self.refused(lambda: protocol.texts(2), "no longer shown", "the protocol grid hidden with its tab, row 2")
            realprog.choose(p, w, PROTOCOL, "page tab")
            self.assertEqual(protocol.texts(2), row, "the protocol grid read again")
            self.assertEqual(electrodes.texts(3), electrode_row, "the electrode grid read again")
            self.assertEqual(protocol.table_texts([2]), [row], "the protocol row's texts alone")

    def refused(self, read, error, what):
        """read() fails with `error` in its message."""
        try:
            got = read()
        except RuntimeError as e:
            self.assertIn(error, str(e), what)
        else:
            self.fail("%s read as %r, not refused (%s)" % (what, got, error))


if __name__ == "__main__":
    unittest.main()
