#!/usr/bin/env python3
"""Writes the main window's own toolbar icons into src/app/resources.

NewProtocol: "Задать новый протокол", a protocol sheet (blue-ruled rows on white) with a
green plus over its corner, drawn at 16 and 32 pixels, so that it reads as a live command
beside the style's coloured icons (a pale blank sheet read as disabled).

Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_chart_editor_bitmaps import png_rgba  # noqa: E402

OUT = "src/app/resources"
CLEAR = (0, 0, 0, 0)
EDGE = (40, 60, 110, 255)
PAPER = (255, 255, 255, 255)
RULE = (40, 110, 220, 255)
HEAD = (255, 190, 40, 255)
PLUS = (20, 150, 40, 255)


def new_protocol(size):
    s = size / 16.0
    px = [[CLEAR] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                px[y][x] = colour

    rect(2, 1, 13, 15, EDGE)       # the sheet's outline
    rect(3, 2, 12, 14, PAPER)
    rect(3, 2, 12, 4, HEAD)        # the header row
    for y in (5, 7, 9, 11):        # the rows of the protocol
        rect(4, y, 11, y + 1, RULE)
    rect(10, 8, 15, 16, CLEAR)     # room for the plus
    rect(8, 10, 16, 15, CLEAR)
    rect(11, 9, 14, 15, PLUS)      # the plus, 3 pixels thick at 16
    rect(9, 10.5, 16, 13.5, PLUS)
    return px


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (16, 32):
        with open(os.path.join(OUT, "NewProtocol%d.png" % size), "wb") as f:
            f.write(png_rgba(new_protocol(size)))


if __name__ == "__main__":
    main()
