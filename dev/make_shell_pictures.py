#!/usr/bin/env python3
"""Writes the start-up pictures (resources/bitmaps/splash.bmp, the splash screen's bitmap 1704,
and resources/bitmaps/about.bmp, the About box's picture 281): a woven family tree on a dark
green ground, and on the splash the program's name in a blocky letter of our own. Run it again
after changing a picture; the .bmp files are committed."""
import math
import os
import struct

FONT = {  # 5 x 7 letters, '#' set
    'K': ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    'I': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    'N': ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
    'W': ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'V': ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    'F': ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    'M': ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'Y': ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'S': [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    '7': ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    '0': [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    '.': [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    ' ': [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}

GOLD = (232, 196, 92)
CREAM = (250, 244, 226)


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0)] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def ground(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
            for x in range(self.w):
                self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, width, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def text(self, s, x, y, scale, c):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == '#':
                        for dy in range(scale):
                            for dx in range(scale):
                                self.set(x + col * scale + dx, y + row * scale + dy, c)
            x += 6 * scale

    def write(self, path):
        stride = (self.w * 3 + 3) & ~3
        data = bytearray()
        for row in reversed(self.px):
            line = bytearray()
            for r, g, b in row:
                line += bytes((b, g, r))
            data += line + b'\0' * (stride - len(line))
        header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, 'wb') as f:
            f.write(header + info + data)


def tree(p, cx, base, height, spread):
    """A family tree: a trunk that forks twice, each branch ending in a person's node, with
    threads woven between the branches."""
    bark = (120, 84, 48)
    top = base - height
    p.line(cx, base, cx, base - height * 0.45, height * 0.09, bark)
    forks = []
    for side in (-1, 1):
        x1, y1 = cx + side * spread * 0.5, base - height * 0.72
        p.line(cx, base - height * 0.45, x1, y1, height * 0.06, bark)
        for sub in (-1, 1):
            x2, y2 = x1 + sub * spread * 0.25, top
            p.line(x1, y1, x2, y2, height * 0.035, bark)
            forks.append((x2, y2))
        forks.append((x1, y1))
    for (xa, ya), (xb, yb) in zip(forks, forks[1:]):
        for k in range(12):
            t = k / 11
            p.set(int(xa + (xb - xa) * t), int(ya + (yb - ya) * t + 3 * math.sin(t * math.pi * 4)), GOLD)
    for x, y in forks:
        p.disc(x, y, height * 0.075, GOLD)
        p.disc(x, y, height * 0.045, CREAM)
    p.disc(cx, base - height * 0.45, height * 0.06, GOLD)


def main():
    out = os.path.join(os.path.dirname(__file__), '..', 'resources', 'bitmaps')
    splash = Picture(400, 240)
    splash.ground((22, 70, 52), (8, 34, 28))
    tree(splash, 200, 150, 110, 190)
    splash.line(40, 160, 360, 160, 2, GOLD)
    splash.text("KINWEAVE", 200 - 47 * 4 // 2 * 1 - 0, 172, 4, CREAM)
    splash.text("FAMILY HISTORY 7.0", 200 - (18 * 6 * 2) // 2, 214, 2, GOLD)
    splash.write(os.path.join(out, 'splash.bmp'))
    about = Picture(96, 96)
    about.ground((22, 70, 52), (8, 34, 28))
    tree(about, 48, 88, 70, 76)
    about.write(os.path.join(out, 'about.bmp'))


if __name__ == '__main__':
    main()
