#!/usr/bin/env python3
"""Writes the grid's check-box glyphs into src/grid/resources: csWinXP 16 x 16 24-bit, csQBX 20 x 20 16-colour.

The csWinXP box is 13 x 13 at the top-left; the rest is the key colour of the bottom-left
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

# The csQBX check boxes: 20 x 20, 16-colour palette; a 14 x 14 box with a double frame.
QBX_KEY = (255, 0, 255)
QBX_LOOKS = {
    "ESGCHK01": ((0, 0, 128), (128, 128, 255), (255, 255, 255), (0, 0, 0)),
    "ESGCHK02": ((0, 0, 128), (128, 128, 255), (255, 255, 255), None),
    "ESGCHK03": ((128, 128, 128), (192, 192, 192), (255, 255, 255), (128, 128, 128)),
    "ESGCHK04": ((128, 128, 128), (192, 192, 192), (255, 255, 255), None),
}
QBX_MARK = [(6, 9), (7, 10), (8, 11), (9, 10), (10, 9), (11, 8), (12, 7), (13, 6)]


def qbx_pixels(outer, inner, inside, mark):
    rows = []
    for y in range(20):
        row = []
        for x in range(20):
            if not (3 <= x <= 16 and 3 <= y <= 16):
                row.append(QBX_KEY)
            elif x in (3, 16) or y in (3, 16):
                row.append(outer)
            elif x in (4, 15) or y in (4, 15):
                row.append(inner)
            else:
                row.append(inside)
        rows.append(row)
    if mark:
        for x, top in QBX_MARK:
            for y in range(top, top + 2):
                rows[y][x] = mark
    return rows


def palette_png(rows):
    """A 4-bit palette PNG (16 colours at most)."""
    colours = []
    for row in rows:
        for px in row:
            if px not in colours:
                colours.append(px)
    assert len(colours) <= 16
    raw = b""
    for row in rows:
        idx = [colours.index(px) for px in row]
        raw += b"\0" + bytes((idx[i] << 4) | (idx[i + 1] if i + 1 < len(idx) else 0) for i in range(0, len(idx), 2))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in colours)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


for name, look in QBX_LOOKS.items():
    with open(f"src/grid/resources/{name}.png", "wb") as f:
        f.write(palette_png(qbx_pixels(*look)))
