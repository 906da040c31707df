"""Windows and questions that outlive what they were about: a second Enter on the
question that clears a measured row keeps its values; the IP decay window goes with
its survey and minimises alone, and an open takes the marks of its rows off the
cable chart; the VIV-IRO run window opens readable, on the screen
and off the main window's bars, minimises alone, follows the survey opened next and
goes with switch mode 3."""
import os
import re
import tempfile
import time
import unittest

import realprog

# The protocol grid's ηк column, as its header row names it.
ETA_HEADER = "ηκ.%"
# The tool bar's switch mode list as it names each mode, in the VIV-IRO program.
SWITCH_MODE_NAMES = ("Коммутация MN RAZ", "Коммутация ABMN RAZ", "ZUDe64", "VIV-IRO")
# Columns of a project file's measurement row: the current, U, ρк, the tick to
# measure, ηк.
CURRENT, U, RHO, SELECTED, ETA = 5, 9, 10, 18, 25


def eta_in_sight(program, window, reader):
    """The Протокол tab, its grid scrolled along until the ηк column is whole in
    sight: a function of the row that gives the row's ηк cell."""
    program.click_control(window, "Протокол", "page tab")
    realprog.column_in_sight(program, window, reader, ETA_HEADER, 2)
    return lambda row: (lambda grid: grid.cell(row, grid.column(ETA_HEADER)))(reader.grid(ETA_HEADER))


def status_line(program):
    """The status line's texts as a screen reader reads them."""
    bar = program.control("status bar")
    return [c.name for c in program.controls("label") if bar.x <= c.x < bar.x + bar.width and
            bar.y <= c.y < bar.y + bar.height]


def minimise_alone(case, program, main, window, what):
    """`window` minimised as a user does: it leaves the screen, the main window stays
    on it, as it was."""
    window.minimise()
    realprog.wait_until(lambda: window.id not in [x.id for x in program.windows()], 10,
                        "the %s gone from the screen" % what)
    program.wait_idle()
    case.assertEqual(main.wm_state(), "Normal", "the main window's state after the %s's minimise" % what)
    case.assertIn(main.id, [x.id for x in program.windows()], "the main window on the screen")


def close_by_its_frame(display, window):
    """The window manager's close button, at the right end of the window's title bar."""
    x, y, width, _ = window.frame()
    display.xdotool("mousemove", x + width - 10, y + 10, "click", 1)


def ticked(source, rows):
    """The project text `source` with the first `rows` measurement rows ticked to be
    measured."""
    def tick(w, i):
        if i >= rows:
            return False
        w[SELECTED] = "1"

    return realprog.change_rows(source, tick)


def without_ip(source):
    """The project text `source` without IP window times and IP values."""
    def no_ip(w, _):
        w[ETA] = "*"
        w[40:70] = ["*"] * 30

    return realprog.change_rows(source, no_ip, lambda line: None if line.startswith("tconf") else line)


def universal():
    """The survey in switch mode 3 (the VIV-IRO program's), its voltages not measured."""
    return realprog.project_with_rows(realprog.survey(), 3, voltage=False)


def measurement_rows(path):
    with open(path, "rb") as f:
        return [line.split() for line in f.read().decode("cp1251").splitlines() if line.startswith("* ")]


class MeasuredRowQuestion(unittest.TestCase):
    QUESTION = ("Строка 6 уже измерена. Изменить электрод и удалить измеренные значения "
                "(U, I, ρк, ηк, окна ВП)?")

    def test_a_second_enter_keeps_the_measured_values(self):
        row = 6
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path, saved = os.path.join(tmp, "measured.qkp"), os.path.join(tmp, "saved.qkp")
            survey = realprog.survey()
            with open(path, "wb") as f:
                f.write(realprog.project_with_rows(survey, 0))
            before = measurement_rows(path)[row - 1]
            with realprog.Program(d, args=[path]) as p, realprog.GridReader(p) as reader:
                w = p.window(r"measured\.qkp")
                p.wait_idle()
                p.click_control(w, "Протокол", "page tab")
                grid = reader.grid("M")
                cell = grid.cell(row, grid.column("M"))
                w.click(*cell.point(w, view=grid.view()))
                p.wait_idle()
                w.type("3")
                p.wait_idle()
                # The digit is in the editor on row 6's M.
                typed, place = reader.editor()
                self.assertEqual(typed, "3", "the editor of %r" % cell)
                self.assertLessEqual(max(abs(a - b) for a, b in zip(place[:2], (cell.x, cell.y))), 1,
                                     "the editor on %r: %r" % (cell, place))
                w.key("Return")
                # The question names the row edited; Enter answers its default, No.
                text, question = p.copied_message()
                self.assertEqual(text.split("\n", 1)[1], self.QUESTION)
                question.key("Return")
                p.wait_no_box()
                p.wait_idle()
                self.assertEqual(grid.cell(row, grid.column("M")).text, cell.text, "M of row %d after No" % row)
                # Save as a new file, through the save dialog.
                p.save_through_dialog(saved)
            after = measurement_rows(saved)[row - 1]
            # No keeps the row as measured: its voltage and current as they were, its
            # ρк and ηк still there.
            self.assertNotEqual(after[U], "*", "U of the measured row")
            self.assertEqual(float(after[U]), float(before[U]), "U of the measured row")
            self.assertEqual(after[CURRENT], before[CURRENT], "the current of the measured row")
            for name, column in (("ρк", RHO), ("ηк", ETA)):
                self.assertNotEqual(after[column], "*", name + " of the measured row")


def grid_q3d(folder):
    """A 6 x 4 electrode grid 5 m apart (y from 0 to 15) as a 3-D column text, dipole-
    dipole rows along x on every line, written into `folder`: its path."""
    lines = ["c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z ro_a"]
    for j in range(4):
        for i in range(3):
            lines.append(" ".join(["%g" % (5.0 * (i + k)) for k in range(4)] + ["%g" % (5.0 * j)] * 4 +
                                  ["0"] * 4 + ["%g" % (50 + i + j)]))
    path = os.path.join(folder, "grid.q3d")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    return path


def plot_bottom(img, x0):
    """The row of the bottom edge of the cable chart's plot in a window's picture:
    the last row that is black along most of the picture right of x0."""
    black = lambda p: max(p) < 40
    width = img.width - x0
    rows = [y for y in range(img.height) if sum(1 for x in range(x0, img.width) if black(img.pixel(x, y))) > width // 2]
    if not rows:
        raise AssertionError("no plot edge right of %d" % x0)
    return rows[-1]


def pointer_position(program):
    """(x, y) the status line shows of the pointer over the cable chart, or None."""
    for c in program.controls("label"):
        m = re.match(r"^(-?[\d.]+) (-?[\d.]+)$", c.name or "")
        if m:
            return float(m.group(1)), float(m.group(2))
    return None


class DecayWindowAfterOpen(unittest.TestCase):
    def test_an_open_takes_the_old_surveys_decay_and_status_away(self):
        with realprog.Display((1600, 1000), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            measured, plain = os.path.join(tmp, "measured.qkp"), os.path.join(tmp, "plain.qkp")
            survey = realprog.survey()
            with open(measured, "wb") as out:
                out.write(realprog.project_with_rows(survey, 0))
            with open(plain, "wb") as out:
                out.write(without_ip(survey))
            # The status line of a program that opened the file without IP values, on
            # row 2.
            with realprog.Program(d, args=[plain]) as p, realprog.GridReader(p) as reader:
                w = p.window(r"plain\.qkp")
                p.wait_idle()
                eta = eta_in_sight(p, w, reader)
                w.click(*eta(2).point(w))
                p.wait_idle()
                self.assertTrue(eta(2).current, "the click on row 2's ηк")
                fresh = status_line(p)
            with realprog.Program(d, args=[measured]) as p, realprog.GridReader(p) as reader:
                w = p.window(r"measured\.qkp")
                p.wait_idle()
                eta = eta_in_sight(p, w, reader)
                w.double_click(*eta(2).point(w))
                p.window(r"^Спад ВП, точка 2")
                p.wait_idle()
                self.assertNotEqual(status_line(p), fresh, "the measured U and I of row 2")
                # A file without IP values: no decay to show, none of the old one left.
                p.open_through_dialog(plain)
                p.wait_gone(r"^Спад ВП, точка 2")
                self.assertEqual(status_line(p), fresh, "the status line")


    def test_an_open_takes_the_old_surveys_marks_off_the_cable_chart(self):
        # The decay window left open on the Коса tab: its wheel moves the protocol's
        # current row, whose electrodes the cable chart marks. A 3-D grid opened next
        # kept those four marks (at the old line's elevations, about 100): the axis
        # ran 0-100 and the grid, 0-15, stood squeezed at its top.
        with realprog.Display((1600, 1000), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            measured = os.path.join(tmp, "measured.qkp")
            with open(measured, "wb") as out:
                out.write(realprog.project_with_rows(realprog.survey(), 0))
            grid = grid_q3d(tmp)
            with realprog.Program(d, args=[measured]) as p, realprog.GridReader(p) as reader:
                w = p.window(r"measured\.qkp")
                p.wait_idle()
                eta = eta_in_sight(p, w, reader)
                w.double_click(*eta(2).point(w))
                decay = p.window(r"^Спад ВП, точка 2")
                p.wait_idle()
                p.click_control(w, "Коса", "page tab")
                decay.refresh()
                decay.wheel(decay.width // 2, decay.height * 2 // 3, -1)
                p.window(r"^Спад ВП, точка 3")  # the wheel landed: the next row
                p.wait_idle()
                # Through the data filter of the RUD modes, fifth in the list.
                p.through_file_dialog(realprog.OPEN_HINTS, realprog.OPEN_CAPTION, grid, 4)
                p.opened(grid)
                p.wait_gone(r"^Спад ВП")
                p.control("combo box", "Наземная 3D")
                # The pointer just above the plot's bottom edge: the status line shows
                # the left axis's end there.
                w.refresh()
                bottom = plot_bottom(w.screenshot(), w.width * 2 // 5)
                w.move(w.width * 7 // 10, bottom - 3)
                p.wait_idle()
                time.sleep(0.6)  # longer than the status line's interval
                p.wait_idle()
                shown = pointer_position(p)
                self.assertIsNotNone(shown, "the pointer's position on the status line")
                self.assertGreaterEqual(shown[1], 14, "y at the plot's bottom: the grid's last line is at 15")
                self.assertLess(shown[1], 25, "y at the plot's bottom: the axis stretched to old marks")


class DecayWindowMinimised(unittest.TestCase):
    def test_the_decay_window_minimises_alone_and_comes_back_on_the_next_double_click(self):
        with realprog.Display((1600, 1000), accessible=True) as d, \
                realprog.program_on(d, "measured.qkp", realprog.project_with_rows(realprog.survey(), 0)) as (p, w), \
                realprog.GridReader(p) as reader:
            eta = eta_in_sight(p, w, reader)
            w.double_click(*eta(2).point(w))
            decay = p.window(r"^Спад ВП, точка 2")
            p.wait_idle()
            minimise_alone(self, p, w, decay, "decay window")
            # The next decay asked for shows the window again.
            w.double_click(*eta(3).point(w))
            again = p.window(r"^Спад ВП, точка 3", timeout=10)
            self.assertEqual(again.id, decay.id, "the same decay window")
            self.assertEqual(again.wm_state(), "Normal", "the decay window's state")


class RunWindowAndSwitchMode(unittest.TestCase):
    UPLOAD_HINT = "Начать измерения"

    def test_the_run_window_opens_readable_and_goes_with_mode_3(self):
        with realprog.Display((1600, 1000), accessible=True) as d, \
                realprog.program_on(d, "universal.qkp", universal(), variant=True) as (p, w), \
                realprog.GridReader(p) as reader:
            # The main window as wide as the screen, frame included (the program
            # keeps its frame on the screen), a strip left below it: no room for the
            # run window's charts beside it.
            w.resize(d.size[0] - (w.frame()[2] - w.width), d.size[1] - 160)
            p.wait_idle()
            p.click_control(w, role="push button", description=self.UPLOAD_HINT, idle=False)
            run = p.window(r"^Измерение")
            p.wait_idle()
            run.refresh()
            self.assertGreaterEqual(run.width, 640, "the run window's width")
            self.assertGreaterEqual(run.height, 480, "the run window's height")
            # Switch mode 0 from the tool bar's list, "Да" to the question.
            modes = p.control("combo box", SWITCH_MODE_NAMES)
            w.click(*modes.centre(w))
            p.wait_idle()
            for _ in range(3):
                w.key("Up")
            w.key("Return")
            p.answer(realprog.QUESTION_YES)
            p.control("combo box", SWITCH_MODE_NAMES[0])  # the mode chosen
            p.wait_gone(r"^Измерение")
            # One question for one change, with a screen reader listening too.
            if p.boxes():
                self.fail("the mode change asked again after Да: %r" % p.message()[0])
            # A RUD mode's double click measures nothing and says nothing; it lands:
            # row 2's A is the current cell after it, or its editor is open.
            grid = reader.grid("A")
            a = grid.column("A")
            cell = grid.cell(2, a)
            w.double_click(*cell.point(w, view=grid.view()))
            p.wait_idle()

            def landed():
                focus = reader.focus()
                editor = focus.editor() if focus is not None else None
                return grid.cell(2, a).current or (editor is not None and max(
                    abs(v - c) for v, c in zip(editor[1][:2], (cell.x, cell.y))) <= 1)

            realprog.wait_until(landed, 5, lambda: "the double click on %r did not land: row 2 %r, the keyboard "
                                "with %r" % (cell, grid.row(2), reader.focus()))
            self.assertEqual([x.title for x in p.windows() if x.id != w.id], [], "windows after the double click")


class RunWindowOnTheScreen(unittest.TestCase):
    # The main window fills the 1024 x 700 screen: the run window opens over it.
    # Each place is checked on its own (a subtest): the steps after it go on.
    def assert_placed(self, d, run, bars, step):
        with self.subTest(step):
            x, y, width, height = run.frame()
            fx, fy, fw, fh = d.work_area()
            self.assertTrue(x >= fx and y >= fy and x + width <= fx + fw and y + height <= fy + fh,
                            "%s: the frame at %dx%d%+d%+d on the free area %dx%d%+d%+d"
                            % (step, width, height, x, y, fw, fh, fx, fy))
            self.assertGreaterEqual(y, bars, "%s: the frame's top over the main window's tool bar" % step)

    def test_the_run_window_opens_on_the_screen_below_the_bars_and_minimises_alone(self):
        # At the generator frequency 7 (4.88 Hz), which the instrument's recording takes.
        project = re.sub(r"(?m)^3 \d+ ", "3 7 ", universal().decode("cp1251"), count=1).encode("cp1251")
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "universal.qkp", project, variant=True) as (p, w):
            upload = p.control("push button", description="Начать измерения")
            bars = upload.y + upload.height  # the tool bar's bottom on the screen
            p.click_control(w, "VIV-IRO", "page tab")
            p.click_control(w, "Подключение", "push button")
            p.control("push button", "Отключение")  # connected
            p.click_control(w, "Протокол", "page tab")
            # A double click measures row 4 (1 2 3 4: electrodes the instrument has)
            # and opens the window the first time: the row holds a file's U/I, so
            # it asks first.
            with realprog.GridReader(p) as reader:
                grid = reader.grid("A")
                rho = grid.column("ρκ")
                read = grid.cell(4, rho).text
                w.double_click(*grid.cell(4, grid.column("A")).point(w, view=grid.view()))
                question = p.box()
                p.wait_idle()
                p.click_control(question, "Да", "push button", idle=False)
                run = p.window(r"^Измерение - 4 ")
                # The measurement ends: the row gets the instrument's value.
                realprog.wait_until(lambda: grid.cell(4, rho).text != read, 60, "row 4 measured")
            p.wait_idle()
            self.assert_placed(d, run, bars, "opened by a measurement")
            close_by_its_frame(d, run)
            p.wait_gone(r"^Измерение")
            p.wait_idle()
            w.click(*upload.centre(w))
            run = p.window(r"^Измерение")
            p.wait_idle()
            self.assert_placed(d, run, bars, "opened again by the upload button")
            # Minimised, it goes alone.
            place = run.frame()
            minimise_alone(self, p, w, run, "run window")
            # The upload button shows it again, where it was.
            w.click(*upload.centre(w))
            realprog.wait_until(lambda: run.id in [x.id for x in p.windows()], 10, "the run window shown again")
            # The window manager draws the way back from the minimise first.
            realprog.wait_until(lambda: run.frame() == place, 5,
                                lambda: "the run window back at %r, not %r" % (place, run.frame()))

    def test_the_run_caption_counts_the_rows_of_the_survey_opened_next(self):
        with realprog.Display((1024, 700), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            first, second = os.path.join(tmp, "first.qkp"), os.path.join(tmp, "second.qkp")
            planned = universal()
            with open(first, "wb") as out:
                out.write(planned)
            with open(second, "wb") as out:
                out.write(ticked(planned, 7))
            with realprog.Program(d, variant=True, args=[first]) as p:
                w = p.window(r"first\.qkp")
                w.wait_active()
                p.wait_idle()
                w.click(*p.control("push button", description="Начать измерения").centre(w))
                run = p.window(r"^Измерение - 1 1/0$")
                p.wait_idle()
                p.open_through_dialog(second)
                p.wait_idle()
                # Seven rows of the new survey are ticked to be measured.
                realprog.wait_until(lambda: run.refresh().title == "Измерение - 1 1/7", 10,
                                    lambda: "the run window's caption for second.qkp, not %r" % run.title)


if __name__ == "__main__":
    unittest.main()
