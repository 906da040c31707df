#!/usr/bin/env python3
"""Writes the grid's check-box glyphs (16 x 16, 24-bit PNG) into src/grid/resources.

The box is 13 x 13 at the top-left; the rest is the key colour of the bottom-left
pixel, which the grid draws transparent. Run from the repository root.
"""
import struct
import zlib

KEY = (255, 0, 255)
LOOKS = {
    # name: (frame, inside, check mark or None)
    "ESGCHK05": ((28, 81, 128), (244, 244, 240), (33, 161, 33)),
    "ESGCHK06": ((28, 81, 128), (244, 244, 240), None),
    "ESGCHK07": ((202, 200, 187), (245, 244, 234), (178, 178, 178)),
    "ESGCHK08": ((202, 200, 187), (245, 244, 234), None),
}
# The check mark: three pixels high in each of seven columns.
MARK = [(3, 5), (4, 6), (5, 7), (6, 6), (7, 5), (8, 4), (9, 3)]


def pixels(frame, inside, mark):
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            if x > 12 or y > 12:
                row.append(KEY)
            elif x in (0, 12) or y in (0, 12):
                row.append(frame)
            else:
                row.append(inside)
        rows.append(row)
    if mark:
        for x, top in MARK:
            for y in range(top, top + 3):
                rows[y][x] = mark
    return rows


def png(rows):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


for name, look in LOOKS.items():
    with open(f"src/grid/resources/{name}.png", "wb") as f:
        f.write(png(pixels(*look)))
