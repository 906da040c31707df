#!/usr/bin/env python3
"""Writes the grid's cursors and pan markers (PNG) into src/grid/resources.

Cursors 8000-8012 are 32 x 32, black shapes with a white outline on a transparent
background; their hot spots are set in the code. The pan markers INTLI1-INTLI3 are
26 x 26: a white disc with a grey rim and a centre dot, with triangles for the
directions panning may take. Run from the repository root.
"""
import struct
import zlib

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
CLEAR = (0, 0, 0, 0)


def png(path, rows):
    h = len(rows)
    w = len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def canvas(size):
    return [[CLEAR] * size for _ in range(size)]


def outline(rows):
    """A white border around every black pixel, so the shape shows on any colour."""
    size = len(rows)
    out = [row[:] for row in rows]
    for y in range(size):
        for x in range(size):
            if rows[y][x] != BLACK:
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < size and 0 <= ny < size and rows[ny][nx] == CLEAR:
                        out[ny][nx] = WHITE
    return out


def triangle(rows, cx, cy, direction, half, colour=BLACK):
    """A filled triangle whose tip points `direction` from base centre (cx, cy)."""
    dx, dy = direction
    if dx != 0 and dy != 0:
        # Diagonal: a right-angled triangle whose square corner is the tip.
        tip_x, tip_y = cx + dx * half, cy + dy * half
        for a in range(half + 1):
            for b in range(half + 1 - a):
                rows[tip_y - dy * b][tip_x - dx * a] = colour
        return
    for i in range(half + 1):
        width = half - i
        for j in range(-width, width + 1):
            x, y = (cx + j, cy + dy * i) if dx == 0 else (cx + dx * i, cy + j)
            if 0 <= y < len(rows) and 0 <= x < len(rows):
                rows[y][x] = colour


def dot(rows, cx, cy, radius, colour=BLACK):
    for y in range(cy - radius, cy + radius + 1):
        for x in range(cx - radius, cx + radius + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + radius:
                rows[y][x] = colour


def arrow(rows, direction):
    """A thick arrow: a shaft and a head, pointing right or down."""
    if direction == "right":
        for y in range(14, 19):
            for x in range(6, 20):
                rows[y][x] = BLACK
        triangle(rows, 20, 16, (1, 0), 7)
    else:
        for x in range(11, 16):
            for y in range(6, 20):
                rows[y][x] = BLACK
        triangle(rows, 13, 20, (0, 1), 7)


def pan_cursor(directions):
    rows = canvas(32)
    dot(rows, 16, 16, 2)
    for d in directions:
        triangle(rows, 16 + 6 * d[0], 16 + 6 * d[1], d, 4)
    return outline(rows)


UP, DOWN, LEFT, RIGHT = (0, -1), (0, 1), (-1, 0), (1, 0)
CURSORS = {
    8000: [UP, DOWN, LEFT, RIGHT],
    8001: [DOWN],
    8002: [LEFT],
    8003: [RIGHT],
    8004: [UP],
    8005: [(1, -1)],
    8006: [(-1, -1)],
    8007: [(1, 1)],
    8008: [(-1, 1)],
}


def marker(directions):
    rows = canvas(26)
    for y in range(26):
        for x in range(26):
            d = (x - 12.5) ** 2 + (y - 12.5) ** 2
            if d <= 12.5 ** 2:
                rows[y][x] = GREY if d > 11.2 ** 2 else WHITE
    dot(rows, 13, 13, 1)
    for d in directions:
        triangle(rows, 13 + 6 * d[0], 13 + 6 * d[1], d, 3)
    return rows


def main():
    base = "src/grid/resources/"
    for number, directions in CURSORS.items():
        png(f"{base}{number}.png", pan_cursor(directions))
    rows = canvas(32)
    arrow(rows, "right")
    png(f"{base}8010.png", outline(rows))
    rows = canvas(32)
    arrow(rows, "down")
    png(f"{base}8011.png", outline(rows))
    rows = canvas(32)
    for i in range(9, 24):
        for t in range(14, 19):
            rows[t][i] = BLACK
            rows[i][t] = BLACK
    png(f"{base}8012.png", outline(rows))
    png(f"{base}INTLI1.png", marker([UP, DOWN, LEFT, RIGHT]))
    png(f"{base}INTLI2.png", marker([LEFT, RIGHT]))
    png(f"{base}INTLI3.png", marker([UP, DOWN]))


if __name__ == "__main__":
    main()
