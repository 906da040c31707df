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



# Radio buttons, 16 x 16: csQBX in 16 colours, csWinXP in 256 colours.
RADIO_LOOKS = {
    # name: (ring, inside, dot or None, bits per palette index)
    "ESGRAD01": ((0, 0, 128), (255, 255, 255), (0, 0, 0), 4),
    "ESGRAD02": ((0, 0, 128), (255, 255, 255), None, 4),
    "ESGRAD03": ((128, 128, 128), (192, 192, 192), (128, 128, 128), 4),
    "ESGRAD04": ((128, 128, 128), (192, 192, 192), None, 4),
    "ESGRAD05": ((28, 81, 128), (244, 244, 240), (33, 161, 33), 8),
    "ESGRAD06": ((28, 81, 128), (244, 244, 240), None, 8),
    "ESGRAD07": ((202, 200, 187), (245, 244, 234), (178, 178, 178), 8),
    "ESGRAD08": ((202, 200, 187), (245, 244, 234), None, 8),
}


def radio_pixels(ring, inside, dot):
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
            if dot and d <= 2.6:
                row.append(dot)
            elif d <= 5.5:
                row.append(inside)
            elif d <= 6.8:
                row.append(ring)
            else:
                row.append(QBX_KEY)
        rows.append(row)
    return rows


def indexed_png(rows, bits):
    colours = []
    for row in rows:
        for px in row:
            if px not in colours:
                colours.append(px)
    assert len(colours) <= 1 << bits
    per_byte = 8 // bits
    raw = b""
    for row in rows:
        idx = [colours.index(px) for px in row]
        packed = []
        for i in range(0, len(idx), per_byte):
            byte = 0
            for j in range(per_byte):
                byte = (byte << bits) | (idx[i + j] if i + j < len(idx) else 0)
            packed.append(byte)
        raw += b"\0" + bytes(packed)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), bits, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in colours)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


for name, (ring, inside, dot, bits) in RADIO_LOOKS.items():
    with open(f"src/grid/resources/{name}.png", "wb") as f:
        f.write(indexed_png(radio_pixels(ring, inside, dot), bits))


for name, look in QBX_LOOKS.items():
    with open(f"src/grid/resources/{name}.png", "wb") as f:
        f.write(indexed_png(qbx_pixels(*look), 4))


# The spin edit's arrows: a black triangle 7 pixels wide and 4 high on a transparent
# ground (8-bit RGBA).
def arrow_rows(up):
    rows = []
    for y in range(4):
        width = 7 - 2 * (3 - y) if up else 7 - 2 * y
        left = (7 - width) // 2
        rows.append([(0, 0, 0, 255) if left <= x < left + width else (0, 0, 0, 0) for x in range(7)])
    return rows


# Truecolour PNG: colour type 2 (RGB) or 6 (RGBA).
def truecolour_png(rows, colour_type):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def rgba_png(rows):
    return truecolour_png(rows, 6)


def rgb_png(rows):
    return truecolour_png(rows, 2)


for name, up in (("EsgSpinUp", True), ("EsgSpinDown", False)):
    with open(f"src/grid/resources/{name}.png", "wb") as f:
        f.write(rgba_png(arrow_rows(up)))


# Node glyphs. The pixel (0, 0) is the key colour that the grid replaces by the cell's
# background, so every glyph keeps its top-left corner free.
def xp_node_pixels(expanded):
    frame, inside, sign = (120, 152, 181), (247, 247, 245), (33, 33, 33)
    rows = []
    for y in range(9):
        row = []
        for x in range(9):
            corner = x in (0, 8) and y in (0, 8)
            if corner:
                row.append(QBX_KEY)
            elif x in (0, 8) or y in (0, 8):
                row.append(frame)
            elif y == 4 and 2 <= x <= 6:
                row.append(sign)
            elif not expanded and x == 4 and 2 <= y <= 6:
                row.append(sign)
            else:
                row.append(inside)
        rows.append(row)
    return rows


def leaf_pixels(expanded):
    # A leaf on a stem: open shows the whole blade, closed a folded, paler one.
    blade = (60, 150, 60) if expanded else (150, 190, 70)
    vein, stem = (30, 90, 30), (110, 80, 40)
    rows = [[QBX_KEY] * 16 for _ in range(16)]
    for y in range(2, 12):
        half = (y - 1) if y < 7 else (12 - y)
        half = half if expanded else max(half // 2, 1)
        for x in range(8 - half, 8 + half + 1):
            if 0 < x < 16:
                rows[y][x] = blade
        rows[y][8] = vein
    for y in range(12, 15):
        rows[y][8] = stem
    return rows


def filter_pixels():
    # A funnel above its spout.
    body, rim = (64, 64, 64), (192, 192, 192)
    rows = [[QBX_KEY] * 16 for _ in range(16)]
    for y in range(3, 9):
        inset = y - 3
        for x in range(2 + inset, 14 - inset):
            rows[y][x] = rim if y == 3 else body
    for y in range(9, 14):
        rows[y][7] = body
        rows[y][8] = body
    return rows


for name, expanded in (("XPNODEO", True), ("XPNODEC", False)):
    with open(f"src/grid/resources/{name}.png", "wb") as f:
        f.write(rgb_png(xp_node_pixels(expanded)))
for name, expanded in (("ESGLEAFOPEN", True), ("ESGLEAFCLOSE", False)):
    with open(f"src/grid/resources/{name}.png", "wb") as f:
        f.write(indexed_png(leaf_pixels(expanded), 8))
with open("src/grid/resources/ESGFILT.png", "wb") as f:
    f.write(indexed_png(filter_pixels(), 4))
