#!/usr/bin/env python3
"""Draws the module's toolbar buttons, bitmaps and icons as small PNG files.

Run it in lang/de after changing a picture; the PNG files are kept in the
repository so that a build needs no Python.
"""
import math
import os
import struct
import zlib

GLYPHS = {
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "?": [".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    " ": ["....."] * 7,
}

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
LIGHT = (200, 200, 200, 255)
BLUE = (30, 70, 160, 255)
GREEN = (20, 140, 40, 255)
RED = (190, 30, 30, 255)
YELLOW = (230, 190, 40, 255)


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[bg for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, line=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge and line:
                    self.set(x, y, line)
                elif fill:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            for row, bits in enumerate(GLYPHS[ch]):
                for col, b in enumerate(bits):
                    if b == "#":
                        self.rect(x + col * scale, y + row * scale,
                                  x + col * scale + scale - 1, y + row * scale + scale - 1, fill=c)
            x += 6 * scale

    def arrow(self, x0, x1, y, c):
        self.line(x0, y, x1, y, c)
        d = 1 if x1 > x0 else -1
        for k in range(1, 4):
            self.line(x1 - d * k, y - k, x1 - d * k, y + k, c)

    def save(self, path):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)
        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)


def page():
    c = Canvas(16, 16)
    c.rect(3, 1, 12, 14, fill=WHITE, line=BLACK)
    c.line(10, 1, 12, 3, BLACK)
    return c


def transmitter(c):
    c.rect(1, 4, 7, 12, fill=LIGHT, line=BLACK)
    c.rect(3, 6, 5, 8, fill=GREEN)


def toolbar_buttons():
    b = {}
    b[57600] = page()
    c = Canvas(16, 16)
    c.rect(1, 5, 14, 13, fill=YELLOW, line=BLACK)
    c.rect(1, 3, 6, 5, fill=YELLOW, line=BLACK)
    b[57601] = c
    c = Canvas(16, 16)
    c.rect(1, 1, 14, 14, fill=BLUE, line=BLACK)
    c.rect(4, 1, 11, 6, fill=WHITE, line=BLACK)
    c.rect(4, 10, 11, 14, fill=GREY)
    b[57603] = c
    c = Canvas(16, 16)
    c.rect(4, 1, 11, 6, fill=WHITE, line=BLACK)
    c.rect(1, 6, 14, 12, fill=LIGHT, line=BLACK)
    c.rect(4, 10, 11, 14, fill=WHITE, line=BLACK)
    b[57607] = c
    c = Canvas(16, 16)
    for i, col in enumerate((RED, BLUE, GREEN, YELLOW)):
        c.rect(1 + i * 4, 2, 3 + i * 4, 14, fill=col, line=BLACK)
    b[32815] = c
    c = Canvas(16, 16)
    transmitter(c)
    c.arrow(15, 9, 8, GREEN)
    b[32786] = c
    c = Canvas(16, 16)
    transmitter(c)
    c.arrow(9, 15, 8, RED)
    b[32785] = c
    c = Canvas(16, 16)
    c.rect(1, 5, 5, 10, fill=GREY, line=BLACK)
    c.rect(10, 5, 14, 10, fill=GREY, line=BLACK)
    c.line(5, 7, 10, 7, BLACK)
    c.line(5, 8, 10, 8, BLACK)
    b[513] = c
    c = Canvas(16, 16)
    c.rect(0, 1, 15, 14, fill=BLACK, line=GREY)
    for x in range(1, 15):
        c.set(x, round(7.5 - 4 * math.sin(x / 2.0)), GREEN)
    b[545] = c
    c = Canvas(16, 16)
    c.rect(6, 1, 9, 11, fill=WHITE, line=BLACK)
    c.rect(7, 5, 8, 11, fill=RED)
    c.rect(5, 11, 10, 14, fill=RED, line=BLACK)
    b[32886] = c
    c = Canvas(16, 16)
    c.text(1, 4, "A", BLUE)
    c.arrow(8, 15, 8, BLUE)
    b[32820] = c
    c = Canvas(16, 16)
    c.line(1, 1, 1, 14, BLACK)
    c.line(1, 14, 14, 14, BLACK)
    pts = [(2, 13), (5, 11), (8, 7), (11, 4), (14, 2)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, RED)
    for x, y in pts:
        c.set(x, y - 1, BLUE)
    b[32890] = c
    c = Canvas(16, 16)
    c.rect(1, 4, 14, 11, fill=YELLOW, line=BLACK)
    c.set(3, 7, BLACK)
    c.line(5, 7, 12, 7, BLACK)
    b[32887] = c
    c = page()
    c.text(5, 5, "i", BLUE)
    b[32798] = c
    c = Canvas(16, 16)
    c.rect(2, 1, 13, 14, fill=BLUE, line=BLACK)
    c.text(5, 4, "i", WHITE)
    b[57664] = c
    c = Canvas(16, 16)
    c.line(1, 1, 1, 10, BLACK)
    c.line(1, 1, 7, 7, BLACK)
    c.text(9, 6, "?", BLUE)
    b[57669] = c
    return b


def bitmaps():
    b = {}
    c = Canvas(16, 16)
    for y in (3, 7, 11):
        c.line(4, y, 14, y, GREY)
    c.text(0, 4, "+", GREEN)
    b[1006] = c
    c = Canvas(16, 16)
    for y in (3, 7, 11):
        c.line(4, y, 14, y, GREY)
    c.text(0, 4, "-", RED)
    b[1007] = c
    c = Canvas(16, 16)
    for i, y in enumerate(range(2, 15, 3)):
        c.line(2, y, 4 + 2 * i, y, BLUE)
    b[1005] = c
    b[303] = toolbar_buttons()[32890]
    c = Canvas(16, 16)
    c.text(5, 4, "+", BLACK)
    b[297] = c
    c = Canvas(16, 16)
    c.text(5, 4, "-", BLACK)
    b[298] = c
    for bid, name, col in ((305, "K11", BLUE), (306, "RA X", GREEN)):
        c = Canvas(320, 160)
        for y in range(160):
            shade = 255 - y // 2
            for x in range(320):
                c.px[y][x] = (shade, shade, 255 if col is BLUE else shade, 255)
        c.rect(0, 0, 319, 159, line=col)
        c.rect(10, 10, 309, 149, line=col)
        c.text(30, 40, name, col, scale=6)
        b[bid] = c
    return b


def icons():
    ic = {}
    for iid, letter, col in ((1004, "K", BLUE), (1003, "S", GREEN)):
        c = Canvas(32, 32)
        c.rect(1, 1, 30, 30, fill=WHITE, line=col)
        c.rect(3, 3, 28, 28, line=col)
        c.text(6, 6, letter, col, scale=3)
        ic[iid] = c
    return ic


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for cmd, c in toolbar_buttons().items():
        c.save(os.path.join(here, "toolbar", f"{cmd}.png"))
    for bid, c in bitmaps().items():
        c.save(os.path.join(here, "bitmaps", f"{bid}.png"))
    for iid, c in icons().items():
        c.save(os.path.join(here, "icons", f"{iid}.png"))


if __name__ == "__main__":
    main()
