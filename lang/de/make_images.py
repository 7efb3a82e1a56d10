#!/usr/bin/env python3
"""Draws the module's bitmaps and icons as PNG files into lang/de/images.

Run it again after changing a drawing; the PNG files are committed so that the
build needs no Python.
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[bg for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def save(self, name):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)
        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
BLUE = (0, 70, 160, 255)
RED = (200, 30, 30, 255)
GREEN = (20, 140, 40, 255)
YELLOW = (230, 190, 40, 255)


def page(c):
    c.rect(3, 1, 12, 14, WHITE)
    c.frame(3, 1, 12, 14, BLACK)


def thermometer(c, x, y, h, colour):
    c.rect(x - 1, y, x + 1, y + h, WHITE)
    c.frame(x - 2, y - 1, x + 2, y + h, BLACK)
    c.rect(x - 1, y + h // 2, x + 1, y + h, colour)
    c.disc(x, y + h + 2, 3, colour)


def icon(name, draw):
    c = Canvas(16, 16)
    draw(c)
    c.save(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    # Toolbar and menu icons, named after their command IDs.
    icon("cmd_57600.png", page)
    icon("cmd_57601.png", lambda c: (c.rect(1, 5, 14, 13, YELLOW), c.frame(1, 5, 14, 13, BLACK),
                                     c.frame(1, 3, 6, 5, BLACK)))
    icon("cmd_57603.png", lambda c: (c.rect(2, 2, 13, 13, BLUE), c.rect(4, 2, 11, 6, WHITE),
                                     c.rect(5, 9, 10, 13, GREY)))
    icon("cmd_32815.png", lambda c: (c.rect(1, 3, 4, 13, BLUE), c.rect(5, 2, 8, 13, RED),
                                     c.rect(9, 4, 12, 13, GREEN), c.line(0, 14, 15, 14, BLACK)))
    icon("cmd_32816.png", lambda c: (c.rect(1, 3, 4, 13, BLUE), c.rect(5, 2, 8, 13, RED),
                                     c.rect(10, 8, 15, 13, BLUE), c.rect(11, 8, 14, 10, WHITE)))
    icon("cmd_513.png", lambda c: (c.rect(1, 6, 6, 9, GREY), c.rect(9, 6, 14, 9, GREY),
                                   c.line(6, 7, 9, 7, BLACK), c.line(6, 8, 9, 8, BLACK)))
    icon("cmd_32786.png", lambda c: (c.rect(1, 4, 7, 12, GREY), c.frame(1, 4, 7, 12, BLACK),
                                     c.line(8, 8, 14, 8, GREEN), c.line(11, 5, 14, 8, GREEN),
                                     c.line(11, 11, 14, 8, GREEN)))
    icon("cmd_32785.png", lambda c: (c.rect(8, 4, 14, 12, GREY), c.frame(8, 4, 14, 12, BLACK),
                                     c.line(1, 8, 7, 8, RED), c.line(4, 5, 7, 8, RED),
                                     c.line(4, 11, 7, 8, RED)))
    icon("cmd_545.png", lambda c: thermometer(c, 7, 1, 9, RED))
    icon("cmd_32886.png", lambda c: (thermometer(c, 4, 1, 9, BLUE), c.line(8, 8, 14, 8, BLACK)))
    icon("cmd_32820.png", lambda c: (c.line(1, 13, 14, 2, GREEN), c.line(1, 14, 14, 14, BLACK),
                                     c.line(1, 1, 1, 14, BLACK)))
    icon("cmd_32890.png", lambda c: (c.frame(1, 1, 14, 14, BLACK), c.line(1, 6, 14, 6, GREY),
                                     c.line(1, 10, 14, 10, GREY), c.line(7, 1, 7, 14, GREY)))
    icon("cmd_32887.png", lambda c: (c.rect(2, 4, 13, 11, YELLOW), c.frame(2, 4, 13, 11, BLACK),
                                     c.disc(5, 7, 1, BLACK)))
    icon("cmd_32798.png", lambda c: (page(c), c.line(5, 4, 10, 4, BLUE), c.line(5, 7, 10, 7, BLUE)))
    icon("cmd_57607.png", lambda c: (c.rect(4, 1, 11, 6, WHITE), c.frame(4, 1, 11, 6, BLACK),
                                     c.rect(1, 6, 14, 12, GREY), c.frame(1, 6, 14, 12, BLACK)))
    icon("cmd_57664.png", lambda c: (c.disc(7, 7, 7, BLUE), c.rect(7, 6, 8, 11, WHITE),
                                     c.rect(7, 3, 8, 4, WHITE)))
    # Buttons of the customer linearization editor and of the device service prompt.
    icon("bmp_1006.png", lambda c: (c.frame(1, 1, 14, 14, BLACK), c.rect(3, 7, 12, 8, GREEN),
                                    c.rect(7, 3, 8, 12, GREEN)))
    icon("bmp_1007.png", lambda c: (c.frame(1, 1, 14, 14, BLACK), c.rect(3, 7, 12, 8, RED)))
    icon("bmp_1005.png", lambda c: [c.line(2, 13 - i, 13, 13 - i, BLUE) for i in range(0, 11, 2)])
    icon("bmp_303.png", lambda c: (c.line(1, 14, 14, 14, BLACK), c.line(1, 1, 1, 14, BLACK),
                                   c.line(2, 13, 14, 3, RED)))
    icon("bmp_297.png", lambda c: (c.rect(2, 7, 13, 8, BLACK), c.rect(7, 2, 8, 13, BLACK)))
    icon("bmp_298.png", lambda c: c.rect(2, 7, 13, 8, BLACK))
    # Drag cursors of the setup view (hot spot top left): 202 over the own
    # view, 91 over another setup view, 179 where nothing can be dropped.
    def arrow(c):
        for i in range(11):
            c.line(0, i, i // 2 + 1, i, BLACK)
        c.line(0, 0, 0, 12, BLACK)
        c.line(0, 0, 8, 8, BLACK)
    icon("cursor_202.png", lambda c: (arrow(c), c.rect(8, 10, 15, 15, WHITE), c.frame(8, 10, 15, 15, BLACK)))
    icon("cursor_91.png", lambda c: (arrow(c), c.rect(8, 10, 15, 15, WHITE), c.frame(8, 10, 15, 15, BLACK),
                                     c.line(10, 12, 13, 12, BLACK), c.line(10, 13, 13, 13, BLACK)))
    icon("cursor_179.png", lambda c: (arrow(c), c.frame(8, 8, 15, 15, RED), c.line(8, 15, 15, 8, RED)))
    # Program icon.
    big = Canvas(32, 32)
    big.disc(15, 15, 15, BLUE)
    thermometer(big, 15, 4, 16, RED)
    big.save("icon_2.png")
    big.save("icon_1004.png")
    connection_picture()
    # Splash pictures of both brands: the same drawing in the brand's colour.
    for name, colour in (("bmp_305.png", BLUE), ("bmp_306.png", GREEN)):
        s = Canvas(320, 180, WHITE)
        for y in range(180):
            shade = 255 - y // 3
            for x in range(320):
                s.put(x, y, (shade, shade, 255 if colour is BLUE else shade, 255))
        s.rect(0, 0, 319, 24, colour)
        s.frame(0, 0, 319, 179, BLACK)
        thermometer(s, 270, 50, 90, RED)
        s.save(name)


def connection_picture():
    """bmp_310: how the transmitter is connected, free of words (the caption is
    a text of the module): from the left the transmitter with its sensor, the
    4-20 mA loop with its supply and load resistor, the interface adapter
    clipped across the resistor, the computer on the adapter's USB cable."""
    c = Canvas(380, 132, WHITE)
    wire = (40, 40, 40, 255)
    # Transmitter: round head with two terminals, the sensor below it.
    c.disc(40, 40, 24, GREY)
    c.disc(40, 40, 20, (200, 200, 200, 255))
    c.rect(28, 32, 52, 48, WHITE)
    c.frame(28, 32, 52, 48, BLACK)
    c.disc(34, 40, 3, RED)
    c.disc(46, 40, 3, BLUE)
    thermometer(c, 40, 66, 44, RED)
    # Loop: + from the supply to the transmitter, - back through the resistor.
    c.line(34, 37, 34, 12, wire)
    c.line(34, 12, 215, 12, RED)
    c.line(215, 12, 215, 30, RED)
    c.line(46, 43, 70, 43, wire)
    c.line(70, 43, 70, 100, BLUE)
    c.line(70, 100, 140, 100, BLUE)
    c.rect(140, 94, 170, 106, WHITE)
    c.frame(140, 94, 170, 106, BLACK)
    c.line(170, 100, 215, 100, BLUE)
    c.line(215, 100, 215, 76, BLUE)
    # Supply: a cell with its long (+) and short (-) plate, + and - marks.
    c.rect(198, 30, 232, 76, (235, 235, 235, 255))
    c.frame(198, 30, 232, 76, BLACK)
    c.line(215, 30, 215, 48, RED)
    c.rect(205, 48, 225, 49, BLACK)
    c.rect(209, 55, 221, 58, BLACK)
    c.line(215, 58, 215, 76, BLUE)
    c.rect(225, 40, 229, 40, RED)
    c.rect(227, 38, 227, 42, RED)
    c.rect(225, 64, 229, 64, BLUE)
    # Interface adapter clipped across the resistor.
    c.line(134, 100, 134, 110, wire)
    c.line(176, 100, 176, 110, wire)
    c.disc(134, 100, 2, BLACK)
    c.disc(176, 100, 2, BLACK)
    c.rect(120, 110, 190, 126, YELLOW)
    c.frame(120, 110, 190, 126, BLACK)
    c.disc(180, 118, 3, GREEN)
    # USB cable to the computer.
    c.line(190, 117, 300, 117, wire)
    c.line(190, 118, 300, 118, wire)
    c.line(300, 117, 300, 104, wire)
    c.line(301, 118, 301, 104, wire)
    c.rect(296, 96, 305, 104, GREY)
    c.frame(296, 96, 305, 104, BLACK)
    # Computer: screen on a stand, keyboard.
    c.rect(262, 10, 370, 82, GREY)
    c.frame(262, 10, 370, 82, BLACK)
    c.rect(268, 16, 364, 76, BLUE)
    c.line(276, 66, 300, 42, WHITE)
    c.line(300, 42, 320, 54, WHITE)
    c.line(320, 54, 352, 26, WHITE)
    c.rect(306, 82, 326, 92, GREY)
    c.rect(290, 92, 342, 96, GREY)
    c.rect(312, 106, 376, 122, (200, 200, 200, 255))
    c.frame(312, 106, 376, 122, BLACK)
    for x in range(316, 372, 8):
        c.line(x, 110, x + 4, 110, GREY)
        c.line(x, 116, x + 4, 116, GREY)
    c.save("bmp_310.png")


if __name__ == "__main__":
    main()
