"""Windows and questions that outlive what they were about: a second Enter on the
question that clears a measured row keeps its values; the IP decay window goes with
its survey and minimises alone; the VIV-IRO run window opens readable, on the screen
and off the main window's bars, minimises alone, follows the survey opened next and
goes with switch mode 3."""
import os
import tempfile
import unittest

import realprog

# The main window at 1024 x 700 (window-relative): the Протокол tab, the protocol
# grid's rows (21 px from the first row's middle at 157) and its "M" column.
PROTOCOL_TAB = (185, 71)
FIRST_ROW, ROW_HEIGHT = 157, 21
M_COLUMN = 209
# The grid's horizontal scroll bar's right arrow, and the "ηк.%" column once the grid
# is scrolled by four columns.
SCROLL_RIGHT = (617, 657)
ETA_COLUMN = 530
# The tool bar's upload button (in switch mode 3 it opens the run window) and its
# switch mode list.
UPLOAD_BUTTON, SWITCH_MODES = (94, 37), (587, 37)
A_COLUMN = 81
# Columns of a project file's measurement row: the current, U, ρк, the tick to
# measure, ηк.
CURRENT, U, RHO, SELECTED, ETA = 5, 9, 10, 18, 25


def row_middle(row):
    return FIRST_ROW + (row - 1) * ROW_HEIGHT


def eta_in_sight(program, window):
    """The Протокол tab, its grid scrolled by four columns: the ηк column at
    ETA_COLUMN."""
    window.click(*PROTOCOL_TAB)
    program.wait_idle()
    for _ in range(4):
        window.click(*SCROLL_RIGHT)
        program.wait_idle()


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
    out, left = [], rows
    for line in source.decode("cp1251").splitlines():
        w = line.split()
        if left > 0 and len(w) > 69 and w[0] == "*":
            w[SELECTED] = "1"
            line = " ".join(w) + " "
            left -= 1
        out.append(line)
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


def without_ip(source):
    """The project text `source` without IP window times and IP values."""
    out = []
    for line in source.decode("cp1251").splitlines():
        w = line.split()
        if line.startswith("tconf"):
            continue
        if len(w) > 69 and w[0] == "*":
            w[ETA] = "*"
            w[40:70] = ["*"] * 30
            line = " ".join(w) + " "
        out.append(line)
    return ("\r\n".join(out) + "\r\n").encode("cp1251")


def universal():
    """The survey in switch mode 3 (the VIV-IRO program's), its voltages not measured."""
    return realprog.project_with_rows(realprog.survey(), 3, voltage=False)


def measurement_rows(path):
    with open(path, "rb") as f:
        return [line.split() for line in f.read().decode("cp1251").splitlines() if line.startswith("* ")]


class MeasuredRowQuestion(unittest.TestCase):
    def test_a_second_enter_keeps_the_measured_values(self):
        row = 6
        with realprog.Display((1024, 700)) as d, tempfile.TemporaryDirectory() as tmp:
            path, saved = os.path.join(tmp, "measured.qkp"), os.path.join(tmp, "saved.qkp")
            survey = realprog.survey()
            with open(path, "wb") as f:
                f.write(realprog.project_with_rows(survey, 0))
            before = measurement_rows(path)[row - 1]
            with realprog.Program(d, args=[path]) as p:
                w = p.window(r"measured\.qkp")
                p.wait_idle()
                w.click(*PROTOCOL_TAB)
                p.wait_idle()
                w.click(M_COLUMN, row_middle(row))
                p.wait_idle()
                w.type("3")
                w.key("Return")
                question = p.box()
                p.wait_idle()
                question.key("Return")
                p.wait_no_box()
                p.wait_idle()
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


class DecayWindowAfterOpen(unittest.TestCase):
    # The status line (window-relative) of the main window, whole on this screen.
    STATUS = (0, 680, 1024, 18)

    def test_an_open_takes_the_old_surveys_decay_and_status_away(self):
        with realprog.Display((1600, 1000)) as d, tempfile.TemporaryDirectory() as tmp:
            measured, plain = os.path.join(tmp, "measured.qkp"), os.path.join(tmp, "plain.qkp")
            survey = realprog.survey()
            with open(measured, "wb") as out:
                out.write(realprog.project_with_rows(survey, 0))
            with open(plain, "wb") as out:
                out.write(without_ip(survey))
            # The status line of a program that opened the file without IP values, on
            # row 2.
            with realprog.Program(d, args=[plain]) as p:
                w = p.window(r"plain\.qkp")
                p.wait_idle()
                eta_in_sight(p, w)
                w.click(ETA_COLUMN, row_middle(2))
                p.wait_idle()
                fresh = w.screenshot(*self.STATUS)
            with realprog.Program(d, args=[measured]) as p:
                w = p.window(r"measured\.qkp")
                p.wait_idle()
                eta_in_sight(p, w)
                w.double_click(ETA_COLUMN, row_middle(2))
                p.window(r"^Спад ВП, точка 2")
                p.wait_idle()
                self.assertNotEqual(w.screenshot(*self.STATUS).data, fresh.data, "the measured U and I of row 2")
                # A file without IP values: no decay to show, none of the old one left.
                p.open_through_dialog(plain)
                p.wait_gone(r"^Спад ВП, точка 2")
                self.assertEqual(w.screenshot(*self.STATUS).data, fresh.data, "the status line")


class DecayWindowMinimised(unittest.TestCase):
    def test_the_decay_window_minimises_alone_and_comes_back_on_the_next_double_click(self):
        with realprog.Display((1600, 1000)) as d, \
                realprog.program_on(d, "measured.qkp", realprog.project_with_rows(realprog.survey(), 0)) as (p, w):
            eta_in_sight(p, w)
            w.double_click(ETA_COLUMN, row_middle(2))
            decay = p.window(r"^Спад ВП, точка 2")
            p.wait_idle()
            minimise_alone(self, p, w, decay, "decay window")
            # The next decay asked for shows the window again.
            w.double_click(ETA_COLUMN, row_middle(3))
            again = p.window(r"^Спад ВП, точка 3", timeout=10)
            self.assertEqual(again.id, decay.id, "the same decay window")
            self.assertEqual(again.wm_state(), "Normal", "the decay window's state")


class RunWindowAndSwitchMode(unittest.TestCase):
    def test_the_run_window_opens_readable_and_goes_with_mode_3(self):
        with realprog.Display((1600, 1000)) as d, \
                realprog.program_on(d, "universal.qkp", universal(), variant=True) as (p, w):
            # The main window as wide as the screen, frame included (the program
            # keeps its frame on the screen), a strip left below it: no room for the
            # run window's charts beside it.
            w.resize(d.size[0] - (w.frame()[2] - w.width), d.size[1] - 160)
            p.wait_idle()
            w.click(*UPLOAD_BUTTON)
            run = p.window(r"^Измерение")
            p.wait_idle()
            run.refresh()
            self.assertGreaterEqual(run.width, 640, "the run window's width")
            self.assertGreaterEqual(run.height, 480, "the run window's height")
            # Switch mode 0 from the tool bar's list, "Да" to the question.
            w.click(*SWITCH_MODES)
            p.wait_idle()
            for _ in range(3):
                w.key("Up")
            w.key("Return")
            p.answer(realprog.QUESTION_YES)
            p.wait_gone(r"^Измерение")
            # A RUD mode's double click measures nothing and says nothing.
            w.double_click(A_COLUMN, row_middle(2))
            p.wait_idle()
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
        with realprog.Display((1024, 700), accessible=True) as d, \
                realprog.program_on(d, "universal.qkp", universal(), variant=True) as (p, w):
            upload = p.control("push button", description="Начать измерения")
            bars = upload.y + upload.height  # the tool bar's bottom on the screen
            p.click_control(w, "VIV-IRO", "page tab")
            p.click_control(w, "Подключение", "push button")
            p.control("push button", "Отключение")  # connected
            p.click_control(w, "Протокол", "page tab")
            # A double click measures row 2 and opens the window the first time.
            w.double_click(A_COLUMN, row_middle(2))
            run = p.window(r"^Измерение - 2 ")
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
