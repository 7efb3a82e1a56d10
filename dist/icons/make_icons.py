#!/usr/bin/env python3
"""Draws the program icon of k11setup.svg as PNG files for the hicolor theme.

Run it again after changing the drawing; the PNG files are committed so that
the build needs no Python. Each pixel is sampled 4x4 times for smooth edges.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 32, 48, 64, 128, 256)

BLUE = (0, 70, 160)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RED = (200, 30, 30)


def in_rounded_rect(x, y, x0, y0, w, h, r):
    if not (x0 <= x <= x0 + w and y0 <= y <= y0 + h):
        return False
    cx = min(max(x, x0 + r), x0 + w - r)
    cy = min(max(y, y0 + r), y0 + h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """The drawing of k11setup.svg in its 32x32 units; None is transparent."""
    c = None
    if (x - 16) ** 2 + (y - 16) ** 2 <= 15 * 15:
        c = BLUE
    # Tube: white with a black line of width 1 around it.
    if in_rounded_rect(x, y, 13, 3, 6, 20, 3):
        c = BLACK
    if in_rounded_rect(x, y, 14, 4, 4, 18, 2):
        c = WHITE
    if 14.5 <= x <= 17.5 and 13 <= y <= 23:
        c = RED
    # Bulb with its outline.
    d = (x - 16) ** 2 + (y - 24) ** 2
    if d <= 4.5 ** 2:
        c = BLACK
    if d <= 3.5 ** 2:
        c = RED
    return c


def render(size):
    n = 4
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) * 32 / size
                    y = (py + (sy + 0.5) / n) * 32 / size
                    c = colour_at(x, y)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            k = acc[3]
            if k:
                row += bytes((acc[0] // k, acc[1] // k, acc[2] // k, 255 * k // (n * n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def save_png(path, size, rows):
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    for size in SIZES:
        save_png(os.path.join(HERE, "k11setup-%d.png" % size), size, render(size))


if __name__ == "__main__":
    main()
