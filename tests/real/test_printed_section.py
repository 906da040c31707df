"""The printed pseudosection carries what the print preview shows: File -> Печать on
the protocol page's section, the page printed to a PDF file through the save dialog,
rendered back at the preview paper's size (pdftoppm) and compared with the paper the
preview shows: the same isolines crossed along rows of the fill, the plot's frame on
every side the preview frames, no light seams between the triangles; landscape and
portrait, in both languages. The section's picture saved from its own menu as an SVG
file carries what the screen shows, rendered as a viewer renders it (rsvg-convert),
zoomed in as well: the section stays within the plot's frame."""
import os
import re
import subprocess
import tempfile
import unittest

import realprog

# The main window's menus, items and tab used, and the preview's orientations and its
# Печать button, in either language.
FILE, PRINT_ITEM, PROTOCOL = ("Файл", "File"), ("Печать", "Print preview"), ("Протокол", "Protocol")
SHOW, SECTION = ("Показать", "Show"), ("Псевдоразрез", "PseudoSection")
PORTRAIT, LANDSCAPE, PRINT_BUTTON = ("Книжная", "Portrait"), ("Альбомная", "Landscape"), ("Печать", "Print")
PREVIEW = r"^(Просмотр печати Tarv|Tarv Print Preview)$"


def project():
    """The harness's survey with its rows measured at voltages that vary along the
    line, so that the section has many levels and isolines."""
    def measured(w, i):
        w[39] = "*"
        w[9] = str(40 + (i * 37) % 160)

    return realprog.change_rows(realprog.survey(), measured)


def rendered(pdf, width, height, folder):
    """The PDF's first page as pixels of width x height."""
    prefix = os.path.join(folder, "page")
    subprocess.run(["pdftoppm", "-r", "300", "-singlefile", "-scale-to-x", str(width), "-scale-to-y", str(height),
                    pdf, prefix], check=True, timeout=60)
    with open(prefix + ".ppm", "rb") as f:
        return realprog._parse_ppm(f.read())


SHADOW = (128, 128, 128)


def paper(img):
    """The preview's paper (x, y, width, height) inside its black edge: a black pixel
    with white paper on one side and, on the right and at the bottom, the first grey
    of the paper's shadow on the other."""
    px = img.pixel
    white = lambda p: p == (255, 255, 255)
    black = lambda p: max(p) < 20
    best = None
    for y in range(img.height // 8, img.height * 7 // 8, 8):
        for x in range(1, img.width - 40):
            if not (black(px(x, y)) and not white(px(x - 1, y)) and all(white(px(x + k, y)) for k in range(1, 30))):
                continue
            right = next((r for r in range(x + 30, img.width - 1)
                          if black(px(r, y)) and white(px(r - 1, y)) and px(r + 1, y) == SHADOW), None)
            if right is not None and (best is None or right - x > best[1] - best[0]):
                best = (x, right)
            break
    if best is None:
        return None
    left, right = best
    c = (left + right) // 2
    top = next(y for y in range(1, img.height - 1) if black(px(c, y)) and white(px(c, y + 1)) and not white(px(c, y - 1)))
    bottom = next(y for y in range(top + 1, img.height - 1)
                  if black(px(c, y)) and white(px(c, y - 1)) and px(c, y + 1) == SHADOW)
    return left + 1, top + 1, right - left - 1, bottom - top - 1


def coloured(p):
    return max(p) - min(p) > 80 and max(p) > 60


def isoline_colour(p):
    # The isolines' colours run from red to blue through purple, without green.
    return p[1] < 20 and p[0] >= 24 and p[2] >= 24


class Ink:
    """What a picture of the page shows of the section: the box of its fill (the
    widest run of coloured columns, without the colour bar), the isolines crossed
    along rows of the fill, the sides of the plot along which a dark line runs, and
    the light seam pixels inside a band."""

    def __init__(self, img):
        self.img = img
        px = img.pixel
        cols = [sum(1 for y in range(img.height) if coloured(px(x, y))) for x in range(img.width)]
        x0, w = self._widest(cols, 3)
        rows = [sum(1 for x in range(x0, x0 + w) if coloured(px(x, y))) for y in range(img.height)]
        y0, h = self._widest(rows, max(3, w // 4))
        self.fill = (x0, y0, w, h)
        self.crossings = self._crossings()
        self.sides = self._framed_sides()
        self.seams = self._seams()

    @staticmethod
    def _widest(counts, least):
        best, start = (0, 0), None
        for i in range(len(counts) + 1):
            inside = i < len(counts) and counts[i] >= least
            if inside and start is None:
                start = i
            if not inside and start is not None:
                if i - start > best[1]:
                    best = (start, i - start)
                start = None
        return best

    def _crossings(self):
        # Along 24 rows through the fill: runs of pixels unlike the band on both sides
        # of them (3 pixels away). A band's edge without its line is like one side; a
        # line too thin or too faint to see is like both.
        x0, y0, w, h = self.fill
        px = self.img.pixel
        unlike = lambda p, q: max(abs(i - j) for i, j in zip(p, q)) > 60
        n = 0
        for k in range(1, 25):
            y = y0 + h * k // 25
            line = [unlike(px(x, y), px(x - 3, y)) and unlike(px(x, y), px(x + 3, y)) and coloured(px(x - 3, y))
                    and coloured(px(x + 3, y)) for x in range(x0 + 3, x0 + w - 3)]
            n += sum(1 for i, d in enumerate(line) if d and (i == 0 or not line[i - 1]))
        return n

    def _framed_sides(self):
        # The plot's frame: the nearest dark line beside each side of the fill (within
        # a quarter of its size) running along 90 % of it. A left or right line counts
        # only where the top or bottom line reaches it: the colour bar's edge beside a
        # frame without its right side is no frame.
        x0, y0, w, h = self.fill
        dark = lambda x, y: max(self.img.pixel(x, y)) < 100
        row_line = lambda y, a, b: sum(1 for x in range(a, b + 1) if dark(x, y)) >= (b + 1 - a) * 9 // 10
        column_line = lambda x: sum(1 for y in range(y0, y0 + h) if dark(x, y)) >= h * 9 // 10
        bx, by = max(6, w // 4), max(6, h // 4)
        top = next((y for y in range(y0 + 2, max(0, y0 - by), -1) if row_line(y, x0, x0 + w - 1)), None)
        bottom = next((y for y in range(y0 + h - 3, min(self.img.height, y0 + h + by)) if row_line(y, x0, x0 + w - 1)),
                      None)
        left = next((x for x in range(x0 + 2, max(0, x0 - bx), -1) if column_line(x)), None)
        right = next((x for x in range(x0 + w - 3, min(self.img.width, x0 + w + bx)) if column_line(x)), None)
        def reaches(x, step):
            # The top or bottom line runs up to the column, the last 6 pixels dark.
            return any(y is not None and row_line(y, min(x0, x), max(x0 + w - 1, x)) and
                       all(any(dark(x - step * k, y + d) for d in (-1, 0, 1)) for k in range(1, 7))
                       for y in (top, bottom))
        return sum([top is not None, bottom is not None, left is not None and reaches(left, -1),
                    right is not None and reaches(right, 1)])

    def _seams(self):
        # A pixel lighter than its two neighbours across it, which are alike and of a
        # band (not of an isoline): a seam.
        x0, y0, w, h = self.fill
        px = self.img.pixel
        light = lambda p: max(p) + min(p)
        n = 0
        for y in range(y0 + 4, y0 + h - 4):
            for x in range(x0 + 4, x0 + w - 4):
                p = px(x, y)
                for a, b in (((x - 1, y), (x + 1, y)), ((x, y - 1), (x, y + 1))):
                    pa, pb = px(*a), px(*b)
                    if max(abs(i - j) for i, j in zip(pa, pb)) < 24 and coloured(pa) and not isoline_colour(pa) \
                            and light(p) > max(light(pa), light(pb)) + 40:
                        n += 1
                        break
        return n


class PrintedSection(unittest.TestCase):
    def check_language(self, language):
        with realprog.Display((1600, 1000), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "line.qkp")
            with open(path, "wb") as f:
                f.write(project())
            with realprog.Program(d, language=language, args=[path]) as p:
                w = p.window(r"line\.qkp", timeout=60)
                p.wait_idle()
                p.click_control(w, PROTOCOL, "page tab")
                p.click_control(w, SHOW)
                p.click_control(w, SECTION)
                for name, radio in (("landscape", LANDSCAPE), ("portrait", PORTRAIT)):
                    with self.subTest(language=language, orientation=name):
                        p.click_control(w, FILE)
                        p.click_control(w, PRINT_ITEM, idle=False)
                        preview = p.window(PREVIEW)
                        p.wait_idle()
                        p.click_control(preview, radio, "radio button")
                        self.assertIn("checked", p.control("radio button", radio).states, "the %s paper chosen" % name)
                        shown = preview.screenshot()
                        box = paper(shown)
                        self.assertIsNotNone(box, "the preview's paper")
                        self.assertEqual(box[2] > box[3], name == "landscape", "the preview's paper %r" % (box,))
                        x, y, bw, bh = box
                        data = bytearray()
                        for row in range(y, y + bh):
                            i = (row * shown.width + x) * 3
                            data += shown.data[i:i + bw * 3]
                        seen = realprog.Image(bw, bh, bytes(data))
                        pdf = os.path.join(tmp, "%s-%s.pdf" % (language, name))
                        p.click_control(preview, PRINT_BUTTON, "push button", idle=False)
                        p.file_dialog(realprog.SAVE_CAPTION, pdf)
                        realprog.wait_until(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 1000, 30,
                                            "the PDF file")
                        p.wait_idle()
                        printed = rendered(pdf, bw, bh, tmp)
                        a, b = Ink(seen), Ink(printed)
                        report = "preview fill %r crossings %d sides %d seams %d; printed fill %r crossings %d " \
                                 "sides %d seams %d" % (a.fill, a.crossings, a.sides, a.seams, b.fill, b.crossings,
                                                        b.sides, b.seams)
                        try:
                            self.assertGreater(a.fill[2], bw // 5, "no section on the preview: " + report)
                            self.assertLessEqual(abs(a.fill[2] - b.fill[2]), a.fill[2] // 20 + 2, report)
                            self.assertGreater(a.crossings, 40, "the preview shows isolines: " + report)
                            self.assertGreaterEqual(b.crossings * 10, a.crossings * 7, "isolines lost: " + report)
                            self.assertGreaterEqual(a.sides, 2, report)
                            self.assertGreaterEqual(b.sides, a.sides, "the plot frame lost: " + report)
                            self.assertLessEqual(b.seams, a.seams + a.fill[2] * a.fill[3] // 200, "seams: " + report)
                        except AssertionError:
                            # Both pictures kept, to look at.
                            keep = os.environ.get("TARV_SCREENSHOTS")
                            if keep:
                                os.makedirs(keep, exist_ok=True)
                                for what, img in (("preview", seen), ("printed", printed)):
                                    img.save_ppm(os.path.join(keep, "section-%s-%s-%s.ppm" % (what, language, name)))
                            raise
                        preview.refresh()
                        if any(v.id == preview.id for v in p.windows()):
                            preview.key("Escape")
                            p.wait_gone(PREVIEW)
                        p.wait_idle()

    def test_russian(self):
        self.check_language("ru")

    def test_english(self):
        self.check_language("en")


def rendered_svg(svg, width, height, folder):
    """The SVG file as a viewer shows it (librsvg's rsvg-convert), over white, as
    pixels of width x height."""
    png = os.path.join(folder, "picture.png")
    subprocess.run(["rsvg-convert", "-b", "white", "-w", str(width), "-h", str(height), "-o", png, svg],
                   check=True, timeout=60)
    r = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], capture_output=True, check=True, timeout=60)
    return realprog._parse_ppm(r.stdout)


def section_chart(program, display):
    """The section's chart as a screen reader finds it: of the panels shown, the one
    whose pixels are most often of the section's colours. -> the control and its
    pixels."""
    w, h = display.size
    screen = realprog.screenshot(display, 0, 0, w, h)

    def share(c):
        seen = [coloured(screen.pixel(x, y)) for y in range(c.y, c.y + c.height, 3) for x in range(c.x, c.x + c.width, 3)]
        return sum(seen) / len(seen)

    panels = [c for c in program.controls("filler") if c.width >= 150 and c.height >= 100]
    if not panels:
        raise AssertionError("the section's chart not found")
    chart = max(panels, key=share)
    return chart, realprog.screenshot(display, chart.x, chart.y, chart.width, chart.height)


def frame_lines(img, fill):
    """The plot frame's dark lines nearest the fill's sides, as Ink finds them: (left
    column, top row, right column, bottom row), None for a side without one."""
    x0, y0, w, h = fill
    dark = lambda x, y: max(img.pixel(x, y)) < 100
    row = lambda y: sum(1 for x in range(x0, x0 + w) if dark(x, y)) >= w * 9 // 10
    column = lambda x: sum(1 for y in range(y0, y0 + h) if dark(x, y)) >= h * 9 // 10
    bx, by = max(6, w // 4), max(6, h // 4)
    return (next((x for x in range(x0 + 2, max(0, x0 - bx), -1) if column(x)), None),
            next((y for y in range(y0 + 2, max(0, y0 - by), -1) if row(y)), None),
            next((x for x in range(x0 + w - 3, min(img.width, x0 + w + bx)) if column(x)), None),
            next((y for y in range(y0 + h - 3, min(img.height, y0 + h + by)) if row(y)), None))


def dark_along(img, line, at, span):
    """The share of dark pixels along a row (line "row") or column at `at` over `span`."""
    a, b = span
    px = (lambda i: img.pixel(i, at)) if line == "row" else (lambda i: img.pixel(at, i))
    return sum(1 for i in range(a, b) if max(px(i)) < 100) / max(1, b - a)


class SavedSectionPicture(unittest.TestCase):
    """Double click beside the protocol page's section, Сохранить рисунок, a name
    typed into the save dialog: the SVG file it writes, rendered at the chart's size,
    shows the isolines the screen shows across the fill and no light seams between
    the triangles. Zoomed in by a drag, the section saved again keeps within the plot's
    frame as on the screen: the frame, the axes and the colour bar stay uncovered."""

    def save_picture(self, p, w, chart, seen, svg):
        # Beside the picture: left of the plot's frame (the first dark column left of
        # the fill), level with the fill's middle.
        x0, y0, fw, fh = Ink(seen).fill
        y = y0 + fh // 2
        frame = next((x for x in range(x0, 0, -1)
                      if all(max(seen.pixel(x, y + dy)) < 60 for dy in (-fh // 3, 0, fh // 3))), None)
        self.assertIsNotNone(frame, "the plot's frame left of the fill")
        w.refresh()
        realprog.popup_item(p, lambda: w.double_click(chart.x - w.x + frame - 8, chart.y - w.y + y),
                            "Сохранить рисунок")
        dialog = p.window(r"^Сохранить рисунок$")
        dialog.wait_active()
        p.wait_idle()
        p.file_name(dialog, svg)
        dialog.key("Return")
        p.wait_gone(r"^Сохранить рисунок$")
        realprog.wait_until(lambda: os.path.exists(svg), 30, "the SVG file")
        p.wait_idle()

    def test_the_svg_picture_shows_what_the_screen_shows(self):
        with realprog.Display((1600, 1000), accessible=True) as d, tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "line.qkp")
            with open(path, "wb") as f:
                f.write(project())
            svg, zoomed_svg = os.path.join(tmp, "pseudo.svg"), os.path.join(tmp, "zoomed.svg")
            with realprog.Program(d, args=[path]) as p:
                w = p.window(r"line\.qkp", timeout=60)
                p.wait_idle()
                p.click_control(w, ("Протокол",), "page tab")
                p.click_control(w, ("Показать",))
                p.click_control(w, ("Псевдоразрез",))
                chart, seen = section_chart(p, d)
                a = Ink(seen)
                self.assertGreater(a.fill[2], chart.width // 4, "no section shown: fill %r" % (a.fill,))
                self.save_picture(p, w, chart, seen, svg)
                # A drag from the fill's top left corner to its middle zooms in on it:
                # the fill then runs on to the frame's right side, short of which it
                # ended before.
                x0, y0, fw, fh = a.fill
                right = frame_lines(seen, a.fill)[2]
                self.assertIsNotNone(right, "the plot's right frame line")
                self.assertGreater(right - (x0 + fw), 10, "the room right of the unzoomed fill")
                start, end = (chart.x + x0 - 2, chart.y + y0 - 2), (chart.x + x0 + fw // 2, chart.y + y0 + fh // 2)
                d.send_input([("move",) + start, ("down", 1)] +
                             [("move", start[0] + (end[0] - start[0]) * k // 8, start[1] + (end[1] - start[1]) * k // 8)
                              for k in range(1, 9)] + [("up", 1)])
                p.wait_idle()
                chart, zoomed = section_chart(p, d)
                z = Ink(zoomed)
                lines = frame_lines(zoomed, z.fill)
                self.assertTrue(all(v is not None for v in lines), "the zoomed plot's frame: %r" % (lines,))
                self.assertLessEqual(lines[2] - (z.fill[0] + z.fill[2]), 2,
                                     "the drag zoomed in: fill %r, frame %r" % (z.fill, lines))
                self.save_picture(p, w, chart, zoomed, zoomed_svg)
            with open(svg, encoding="utf-8") as f:
                box = re.search(r'viewBox="0 0 (\d+) (\d+)"', f.read())
            self.assertIsNotNone(box, "the SVG's size")
            self.assertEqual((int(box.group(1)), int(box.group(2))), (chart.width, chart.height),
                             "the picture is the chart shown")
            saved = rendered_svg(svg, chart.width, chart.height, tmp)
            b = Ink(saved)
            report = "screen fill %r crossings %d seams %d; picture fill %r crossings %d seams %d" % (
                a.fill, a.crossings, a.seams, b.fill, b.crossings, b.seams)
            zoomed_saved = rendered_svg(zoomed_svg, chart.width, chart.height, tmp)
            c = Ink(zoomed_saved)
            left, top, right, bottom = lines
            x0, y0, fw, fh = z.fill
            kept = {side: dark_along(zoomed_saved, line, at, span) for side, line, at, span in (
                ("left", "column", left, (y0, y0 + fh)), ("top", "row", top, (x0, x0 + fw)),
                ("right", "column", right, (y0, y0 + fh)), ("bottom", "row", bottom, (x0, x0 + fw)))}
            zoomed_report = "zoomed screen fill %r frame %r; picture fill %r, its share of dark pixels along " \
                            "the screen's frame lines %r" % (z.fill, lines, c.fill,
                                                             {k: round(v, 2) for k, v in kept.items()})
            try:
                self.assertLessEqual(abs(a.fill[2] - b.fill[2]), a.fill[2] // 20 + 2, report)
                self.assertGreater(a.crossings, 40, "the screen shows isolines: " + report)
                self.assertGreaterEqual(b.crossings * 10, a.crossings * 7, "isolines lost: " + report)
                self.assertLessEqual(b.seams, a.seams + a.fill[2] * a.fill[3] // 200, "seams: " + report)
                for i in range(4):
                    self.assertLessEqual(abs(c.fill[i] - z.fill[i]), 3, "the section left its plot: " + zoomed_report)
                for side, share in kept.items():
                    self.assertGreaterEqual(share, 0.9, "the %s frame line covered: %s" % (side, zoomed_report))
            except AssertionError:
                keep = os.environ.get("TARV_SCREENSHOTS")
                if keep:
                    os.makedirs(keep, exist_ok=True)
                    for name, img in (("screen", seen), ("svg", saved), ("zoomed-screen", zoomed),
                                      ("zoomed-svg", zoomed_saved)):
                        img.save_ppm(os.path.join(keep, "section-%s.ppm" % name))
                raise
            print(report)
            print(zoomed_report)


if __name__ == "__main__":
    unittest.main()
