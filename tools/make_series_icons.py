#!/usr/bin/env python3
"""Writes the series-class icons of the series list into src/chart_editors/resources.

Each icon is 24 x 24, drawn on transparent: a small axes frame with the class's shape in
its own colour. TChartSeries.png serves every class that has no icon of its own.

Run from the repository root.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_chart_editor_bitmaps import png_rgba  # noqa: E402

OUT = "src/chart_editors/resources"
SIZE = 24
CLEAR = (0, 0, 0, 0)
GREY = (128, 128, 128, 255)
BLUE = (0, 0, 192, 255)
RED = (192, 0, 0, 255)
GREEN = (0, 128, 0, 255)


def canvas():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]
    for i in range(3, 21):
        px[20][i] = GREY  # X axis
        px[i][3] = GREY   # Y axis
    return px


def line(px, points, colour):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for s in range(steps + 1):
            px[round(y0 + (y1 - y0) * s / steps)][round(x0 + (x1 - x0) * s / steps)] = colour


def box(px, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = colour


CURVE = [(5, 16), (9, 10), (13, 13), (17, 6), (20, 8)]


def generic(px):
    line(px, [(5, 12), (20, 12)], GREY)


def line_series(px):
    line(px, CURVE, BLUE)


def fast_line(px):
    line(px, CURVE, GREEN)


def points(px):
    for x, y in CURVE:
        box(px, x - 1, y - 1, x + 1, y + 1, RED)


def area(px):
    line(px, CURVE, BLUE)
    for x in range(5, 21):
        top = 19
        for y in range(SIZE):
            if px[y][x] == BLUE:
                top = y
                break
        for y in range(top + 1, 20):
            px[y][x] = (96, 96, 255, 255)


def bars(px):
    for i, h in enumerate((8, 12, 6, 14)):
        box(px, 5 + i * 4, 19 - h, 7 + i * 4, 19, RED)


def pie(px):
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - 12, y - 12
            if dx * dx + dy * dy <= 81:
                px[y][x] = RED if math.atan2(dy, dx) < 0.8 and dx >= 0 or dy < 0 and dx >= 0 else BLUE


ICONS = {
    "TChartSeries": generic,
    "TLineSeries": line_series,
    "TFastLineSeries": fast_line,
    "TPointSeries": points,
    "TAreaSeries": area,
    "TBarSeries": bars,
}


def main():
    for name, draw in ICONS.items():
        px = canvas()
        draw(px)
        with open(f"{OUT}/{name}.png", "wb") as f:
            f.write(png_rgba(px))
    px = [[CLEAR] * SIZE for _ in range(SIZE)]
    pie(px)
    with open(f"{OUT}/TPieSeries.png", "wb") as f:
        f.write(png_rgba(px))


if __name__ == "__main__":
    main()
