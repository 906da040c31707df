#!/usr/bin/env python3
"""Writes the chart editors' bitmaps into src/chart_editors/resources.

BBitmap1.bmp .. BBitmap49.bmp: the brush patterns (hatches, bricks, weaves, checks and
dot grids). Most are 8 x 8 in two colours; 9, 29 and 43 are 8 x 8 in 16 colours, 30 and
33 are 16 x 16 in 16 colours, 31, 32, 34 and 35 are 16 x 16 in two colours. White is the
background (drawn transparent), every other colour is painted in the brush colour. The
bottom-left pixel is white in every pattern, as pictures key their transparency on it.

VuzArrowUp.png and VuzArrowDown.png: the move buttons' glyphs, black on transparent.

Run from the repository root.
"""
import struct
import zlib

OUT = "src/chart_editors/resources"

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
# The platform's 16 standard colours; index 15 is white.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
W16 = 15


def mono(size, f):
    """Two-colour pattern: f(x, y) true for a set pixel (palette index 0, black)."""
    return [[0 if f(x, y) else 1 for x in range(size)] for y in range(size)]


def rows_of(size, text):
    """Two-colour pattern from rows of '#' (set) and '.' (background)."""
    lines = text.split()
    assert len(lines) == size and all(len(r) == size for r in lines), text
    return [[0 if c == "#" else 1 for c in r] for r in lines]


def bmp(pixels, bits, palette):
    h, w = len(pixels), len(pixels[0])
    row_bytes = ((w * bits + 31) // 32) * 4
    body = b""
    for row in reversed(pixels):  # bottom-up
        acc, n, out = 0, 0, bytearray()
        for p in row:
            acc = (acc << bits) | p
            n += bits
            if n == 8:
                out.append(acc)
                acc, n = 0, 0
        if n:
            out.append(acc << (8 - n))
        out.extend(b"\0" * (row_bytes - len(out)))
        body += bytes(out)
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    offset = 14 + 40 + len(pal)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(body), 2835, 2835, len(palette), 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return head + info + pal + body


def png_rgba(pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


# ---- The two-colour 8 x 8 patterns, in order of their numbers; the numbers of the
# 16-colour and the 16 x 16 patterns are passed over (those are made below).
EIGHT = [
    lambda x, y: y % 2 == 0,                      # dense horizontal lines
    lambda x, y: x % 2 == 0,                      # dense vertical lines
    lambda x, y: (x + y) % 2 == 0,                # fine check
    lambda x, y: y % 4 == 0,                      # horizontal lines every 4
    lambda x, y: x % 4 == 0,                      # vertical lines every 4
    lambda x, y: (x + y) % 4 == 0,                # diagonal every 4
    lambda x, y: (x - y) % 4 == 0,                # back diagonal every 4
    lambda x, y: x % 4 == 0 or y % 4 == 0,        # small grid
    lambda x, y: (x + y) % 8 == 0,                # wide diagonal
    lambda x, y: (x - y) % 8 == 0,                # wide back diagonal
    lambda x, y: (x + y) % 4 == 0 or (x - y) % 4 == 0,  # diagonal lattice
    lambda x, y: x % 2 == 0 and y % 2 == 0,       # dot grid 2
    lambda x, y: x % 4 == 0 and y % 4 == 0,       # dot grid 4
    lambda x, y: (x // 2 + y // 2) % 2 == 0,      # check 2
    lambda x, y: (x // 4 + y // 4) % 2 == 0,      # check 4
    lambda x, y: y % 4 == 0 or (x + (4 if y % 8 >= 4 else 0)) % 8 == 0,  # bricks
    lambda x, y: x % 4 == 0 or (y + (4 if x % 8 >= 4 else 0)) % 8 == 0,  # upright bricks
    lambda x, y: (x + 2 * y) % 8 == 0,            # steep diagonal
    lambda x, y: (2 * x + y) % 8 == 0,            # flat diagonal
    lambda x, y: (x % 4 == 2 and y % 4 == 2) or (x % 4 == 0 and y % 4 == 0),  # staggered dots
    lambda x, y: min(abs(x - 3.5), abs(y - 3.5)) < 1,  # plus
    lambda x, y: abs(abs(x - 3.5) - abs(y - 3.5)) < 1,  # diamonds
    lambda x, y: y % 8 in (0, 1),                 # thick lines
    lambda x, y: x % 8 in (0, 1),                 # thick columns
    lambda x, y: ((x + y) % 8 in (0, 1)),         # thick diagonal
    lambda x, y: (x - y) % 8 in (0, 1),           # thick back diagonal
    lambda x, y: y % 2 == 0 and x % 4 != 3,       # dashed lines
    lambda x, y: x % 2 == 0 and y % 4 != 3,       # dashed columns
    lambda x, y: (x % 8 < 4) != (y % 8 < 4) and (x + y) % 2 == 0,  # half check
    lambda x, y: (y == 0) or (x == 0 and y < 4) or (x == 4 and y >= 4),  # small bricks
    lambda x, y: abs(x - 3) + abs(y - 3) == 3,    # diamond outline
    lambda x, y: (x - 3) ** 2 + (y - 3) ** 2 <= 4,  # dots
    lambda x, y: (x - 3) ** 2 + (y - 3) ** 2 in (4, 5),  # rings
    lambda x, y: y == 3 or (x == 3 and y < 3),    # tees
    lambda x, y: (y + abs(x - 4)) % 4 == 0,       # zigzag
    lambda x, y: (x + abs(y - 4)) % 4 == 0,       # upright zigzag
    lambda x, y: (x * 5 + y * 3) % 8 < 2,         # scattered pairs
    lambda x, y: y % 4 == 1 and x % 2 == 0,       # dotted lines
    lambda x, y: x % 4 == 1 and y % 2 == 0,       # dotted columns
    lambda x, y: (x % 4 == 0) != (y % 4 == 0),    # grid without crossings
]

SIXTEEN_COLOURS_8 = {9, 29, 43}
SIXTEEN_COLOURS_16 = {30, 33}
MONO_16 = {31, 32, 34, 35}


def colour_8(number):
    """An 8 x 8 pattern in 16 colours: bands of colours on white."""
    if number == 9:
        return [[(x + y) % 4 if (x + y) % 4 != 3 else W16 for x in range(8)] for y in range(8)]
    if number == 29:
        return [[(9 + x % 3) if y % 2 == 0 else W16 for x in range(8)] for y in range(8)]
    return [[(1 + (x + 2 * y) % 7) if (x * y) % 3 == 0 else W16 for x in range(8)] for y in range(8)]


def colour_16(number):
    """A 16 x 16 pattern in 16 colours: a weave and a tile."""
    if number == 30:
        return [[(4 if (x // 4 + y // 4) % 2 == 0 else 12) if (x + y) % 4 != 0 else W16
                 for x in range(16)] for y in range(16)]
    return [[(x // 4) + 4 * (y // 4) if (x % 4 and y % 4) else W16 for x in range(16)]
            for y in range(16)]


def mono_16(number):
    text = {
        31: """
################
#.......#.......
#.......#.......
#.......#.......
################
....#.......#...
....#.......#...
....#.......#...
################
#.......#.......
#.......#.......
#.......#.......
################
....#.......#...
....#.......#...
....#.......#...""",
        32: """
####....####....
####....####....
....####....####
....####....####
####....####....
####....####....
....####....####
....####....####
..##..##..##..##
..##..##..##..##
##..##..##..##..
##..##..##..##..
..##..##..##..##
..##..##..##..##
##..##..##..##..
##..##..##..##..""",
        34: """
#######.#######.
#.....#.#.....#.
#.###.#.#.###.#.
#.#.#.#.#.#.#.#.
#.###.#.#.###.#.
#.....#.#.....#.
#######.#######.
................
#######.#######.
#.....#.#.....#.
#.###.#.#.###.#.
#.#.#.#.#.#.#.#.
#.###.#.#.###.#.
#.....#.#.....#.
#######.#######.
................""",
        35: """
#...#...#...#...
.#.#.#.#.#.#.#.#
..#...#...#...#.
.#.#.#.#.#.#.#.#
#...#...#...#...
................
#.#.#.#.#.#.#.#.
................
#...#...#...#...
.#.#.#.#.#.#.#.#
..#...#...#...#.
.#.#.#.#.#.#.#.#
#...#...#...#...
................
.#.#.#.#.#.#.#.#
................""",
    }[number]
    return rows_of(16, text)


def rolled_to_white_corner(pixels, white):
    """The pattern shifted (it tiles) until its bottom-left pixel is white."""
    h, w = len(pixels), len(pixels[0])
    for dy in range(h):
        for dx in range(w):
            p = [[pixels[(y + dy) % h][(x + dx) % w] for x in range(w)] for y in range(h)]
            if p[h - 1][0] == white:
                return p
    raise ValueError("pattern without a white pixel")


def main():
    eight = iter(EIGHT)
    seen = {}
    for number in range(1, 50):
        if number in SIXTEEN_COLOURS_8 or number in SIXTEEN_COLOURS_16:
            pixels = colour_8(number) if number in SIXTEEN_COLOURS_8 else colour_16(number)
            pixels, bits, palette = rolled_to_white_corner(pixels, W16), 4, VGA16
        elif number in MONO_16:
            pixels, bits, palette = rolled_to_white_corner(mono_16(number), 1), 1, [BLACK, WHITE]
        else:
            f = next(eight)
            pixels, bits, palette = rolled_to_white_corner(mono(8, f), 1), 1, [BLACK, WHITE]
        key = tuple(tuple(palette[p] for p in row) for row in pixels)
        assert key not in seen, f"pattern {number} repeats pattern {seen.get(key)}"
        seen[key] = number
        with open(f"{OUT}/BBitmap{number}.bmp", "wb") as f:
            f.write(bmp(pixels, bits, palette))
    assert next(eight, None) is None, "unused two-colour patterns"

    clear = (0, 0, 0, 0)
    ink = (0, 0, 0, 255)
    up = [[ink if abs(x - 4) <= y - 1 and 1 <= y <= 5 else clear for x in range(9)] for y in range(7)]
    for name, rows in (("VuzArrowUp", up), ("VuzArrowDown", list(reversed(up)))):
        with open(f"{OUT}/{name}.png", "wb") as f:
            f.write(png_rgba(rows))


if __name__ == "__main__":
    main()
