"""Measured rows in the VIV-IRO variant: a double click on a row's chargeability
looks at its IP decay and measures nothing; a measured row is measured again only
after a question whose default is No, and then all its values are replaced."""
import re
import unittest

import realprog

# Table row 4 of the survey, "1 2 3 4": electrodes the simulated instrument has.
ROW = 4
ELECTRODES = {"A": "1", "B": "2", "M": "3", "N": "4"}
# The protocol grid's columns of what a measurement gives.
VALUES = ("Ток, mА", "Uн мВ", "ρκ", "ηκ.%", "Вес")
VOLTAGE, ETA, WEIGHT = "Uн мВ", "ηκ.%", "Вес"
# The status line's count of the rows to measure.
TO_MEASURE = re.compile(r"измерения : (\d+)/31")


def ip_project():
    """The survey in switch mode 3 at the instrument's frequency 7 (4.88 Hz), its
    rows measured: 100 mV, chargeability and three IP windows each."""
    text = realprog.project_with_rows(realprog.survey(), 3).decode("cp1251")
    # The header's second number is the generator frequency's index.
    text = re.sub(r"(?m)^3 \d+ ", "3 7 ", text, count=1)
    return text.encode("cp1251")


def protocol_row(reader, row):
    """Row `row` of the protocol grid (its row 0 holds the headers) as read now:
    {header: Cell}, and the screen box where the grid shows cells."""
    grid = reader.grid("A")
    return dict(zip(grid.headers, grid.row(row))), grid.view()


def texts(cells, names):
    return {n: cells[n].text if n in cells else "(column not found)" for n in names}


def status_count(p):
    for c in p.controls("label"):
        m = TO_MEASURE.search(c.name)
        if m:
            return int(m.group(1))
    return None


class MeasuredRowLookAndQuestion(unittest.TestCase):
    def test_a_look_at_the_decay_measures_nothing_and_a_new_measurement_replaces_all(self):
        with realprog.Display((1600, 1000), accessible=True) as d, \
                realprog.program_on(d, "ip.qkp", ip_project(), variant=True) as (p, w), \
                realprog.GridReader(p) as reader:
            # Wide enough for the protocol grid to show every column.
            w.resize(1500, 900)
            p.wait_idle()
            p.click_control(w, "VIV-IRO", "page tab")
            p.click_control(w, "Подключение", "push button")
            p.control("push button", "Отключение")  # the instrument connected
            p.click_control(w, "Протокол", "page tab")
            row, view = protocol_row(reader, ROW)
            self.assertEqual(texts(row, ELECTRODES), ELECTRODES, "row %d" % ROW)
            before = texts(row, VALUES)
            self.assertNotIn("*", before.values(), "row %d measured in the file" % ROW)

            # Ticked for measuring: the status line counts it.
            self.assertEqual(status_count(p), 0)
            w.click(*row["изм"].point(w, view=view))
            p.wait_idle()
            self.assertEqual(status_count(p), 1, "row %d ticked" % ROW)

            # The look: the decay window opens, the row keeps its measurement.
            w.double_click(*row[ETA].point(w, view=view))
            p.window(r"^Спад ВП, точка %d$" % ROW)
            p.wait_idle(1.0, timeout=60)
            shown = [x.title for x in p.windows()]
            self.assertEqual(texts(protocol_row(reader, ROW)[0], VALUES), before,
                             "row %d after a double click on its chargeability (windows %r)" % (ROW, shown))
            self.assertFalse([t for t in shown if t.startswith("Измерение")], "windows %r" % shown)

            # Another cell (one that takes no editor: a double click on the current
            # electrode cell edits it) asks first; Enter answers the default, No.
            # The grid has not moved: the row's cells are where they were.
            w.double_click(*row[VOLTAGE].point(w, view=view))
            # The box's text once its copy is on the clipboard.
            text, question = p.copied_message()
            self.assertEqual(text.split("\n", 1)[1],
                             "Строка 4 уже измерена. Измерить её заново и заменить все измеренные значения "
                             "(U, I, ρк, ηк, окна ВП)?")
            question.key("Return")
            p.wait_no_box()
            p.wait_idle(1.0, timeout=60)
            self.assertEqual(texts(protocol_row(reader, ROW)[0], VALUES), before, "row %d after No" % ROW)

            # Yes: a new measurement, all of it: no chargeability of the old one.
            w.double_click(*row[VOLTAGE].point(w, view=view))
            question = p.box()
            p.wait_idle()
            p.click_control(question, "Да", "push button", idle=False)
            p.window(r"^Измерение - %d 1/1$" % ROW)
            realprog.wait_until(lambda: status_count(p) == 0, 60, "row %d measured" % ROW)
            p.wait_idle()
            after = texts(protocol_row(reader, ROW)[0], VALUES)
            self.assertNotEqual(after[VOLTAGE], before[VOLTAGE], "the new voltage")
            self.assertEqual(after[ETA], "*", "the old chargeability is gone")
            self.assertNotEqual(after[WEIGHT], before[WEIGHT], "the new quality")


if __name__ == "__main__":
    unittest.main()
