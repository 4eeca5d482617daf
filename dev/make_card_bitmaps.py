#!/usr/bin/env python3
"""Writes the family card's bitmaps (resources/bitmaps/card_*.bmp): the toolbar strips (45 x 37
pixels a frame: normal, disabled, alternate), the trash can (three 25 x 25 frames above their
masks) and the small buttons beside the partners and the child area (a normal and a disabled
frame as wide as the button). The pictures are drawn from a few shapes below. Run it again after
changing one; the .bmp files are committed."""
import os
import struct

FACE = (192, 192, 192)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
RED = (192, 0, 0)
GREEN = (0, 128, 0)
BLUE = (0, 64, 192)
SKY = (120, 180, 255)
GOLD = (230, 180, 0)
BROWN = (150, 90, 30)
SKIN = (240, 190, 150)
PAPER = (250, 250, 235)


class Canvas:
    def __init__(self, w, h, fill=FACE):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, l, t, r, b, c):  # filled, right and bottom excluded
        for y in range(t, b):
            for x in range(l, r):
                self.set(x, y, c)

    def frame(self, l, t, r, b, c):
        for x in range(l, r):
            self.set(x, t, c)
            self.set(x, b - 1, c)
        for y in range(t, b):
            self.set(l, y, c)
            self.set(r - 1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r // 2:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, c):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r * r - r <= d <= r * r + r:
                    self.set(x, y, c)

    def poly(self, pts, c):  # filled polygon by scanlines
        ys = [p[1] for p in pts]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if y0 == y1:
                    continue
                if min(y0, y1) <= y < max(y0, y1):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[i])), int(round(xs[i + 1])) + 1):
                    self.set(x, y, c)

    def blit(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                self.set(x0 + x, y0 + y, other.px[y][x])


def raised(c):
    """A raised button edge around the whole canvas."""
    w, h = c.w, c.h
    for x in range(w):
        c.set(x, 0, WHITE)
        c.set(x, h - 1, BLACK)
        c.set(x, h - 2, SHADOW)
    for y in range(h):
        c.set(0, y, WHITE)
        c.set(w - 1, y, BLACK)
        c.set(w - 2, y, SHADOW)
    c.set(w - 1, 0, BLACK)
    c.set(0, h - 1, BLACK)


def greyed(c):
    """The disabled look: every drawn pixel becomes an etched grey, the face stays."""
    out = Canvas(c.w, c.h)
    for y in range(c.h):
        for x in range(c.w):
            if c.px[y][x] != FACE:
                out.set(x + 1, y + 1, WHITE)
    for y in range(c.h):
        for x in range(c.w):
            if c.px[y][x] != FACE:
                out.set(x, y, SHADOW)
    return out


def figure(c, x, y, body, scale=1):
    """A small person: a head and shoulders, 7 x 9 at scale 1, top-left at (x, y)."""
    c.disc(x + 3 * scale, y + 2 * scale, 2 * scale, SKIN)
    c.ring(x + 3 * scale, y + 2 * scale, 2 * scale, DARK)
    c.poly([(x, y + 9 * scale), (x + 1 * scale, y + 5 * scale), (x + 5 * scale, y + 5 * scale),
            (x + 6 * scale, y + 9 * scale)], body)


# ---- Toolbar pictures, each drawn on a 45 x 37 face; alt draws the alternate state.

def icon_index(c, alt):
    c.rect(12, 7, 33, 30, PAPER)
    c.frame(12, 7, 33, 30, DARK)
    for i, y in enumerate(range(11, 28, 4)):
        c.rect(15, y, 30 - (i % 2) * 4, y + 2, BLUE if i == 0 else DARK)


def icon_recalls(c, alt):
    c.rect(14, 8, 31, 30, PAPER)
    c.frame(14, 8, 31, 30, DARK)
    c.poly([(24, 6), (30, 6), (30, 18), (27, 15), (24, 18)], RED if not alt else GREEN)
    figure(c, 16, 19, BLUE)


def icon_view(c, alt):
    c.rect(8, 9, 37, 28, PAPER)
    c.frame(8, 9, 37, 28, DARK)
    c.rect(10, 11, 21, 15, SKY)
    c.rect(24, 11, 35, 15, (255, 170, 200))
    for y in (18, 21, 24):
        c.rect(10, y, 21, y + 1, DARK)
        c.rect(24, y, 35, y + 1, DARK)


def icon_find(c, alt):
    c.disc(19, 16, 7, SKY)
    c.ring(19, 16, 7, DARK)
    c.ring(19, 16, 6, DARK)
    for d in range(0, 9):
        c.rect(24 + d, 21 + d, 27 + d, 23 + d, BROWN)


def icon_overview(c, alt):
    boxes = [(6, 7), (6, 25), (19, 16), (30, 11), (30, 21)]
    c.line(11, 10, 11, 28, DARK)
    c.line(11, 19, 19, 19, DARK)
    c.line(27, 19, 29, 19, DARK)
    c.line(29, 14, 29, 24, DARK)
    for (x, y) in boxes:
        c.rect(x, y, x + 9, y + 6, SKY if y != 16 else GOLD)
        c.frame(x, y, x + 9, y + 6, DARK)


def icon_images(c, alt):
    c.rect(10, 8, 35, 29, BROWN)
    c.rect(12, 10, 33, 27, SKY if alt else PAPER)
    c.disc(28, 14, 2, GOLD if alt else SHADOW)
    c.poly([(12, 26), (19, 16), (25, 23), (28, 20), (33, 26)], GREEN if alt else SHADOW)


def icon_address(c, alt):
    c.rect(9, 10, 36, 28, PAPER)
    c.frame(9, 10, 36, 28, DARK)
    c.line(9, 10, 22, 20, DARK)
    c.line(35, 10, 22, 20, DARK)
    if alt:
        c.rect(27, 12, 33, 17, RED)
        for y in (22, 25):
            c.rect(13, y, 26, y + 1, BLUE)


def icon_children(c, alt):
    figure(c, 8, 12, BLUE, 1)
    figure(c, 19, 9, RED, 1)
    figure(c, 30, 12, GREEN, 1)
    c.line(11, 24, 33, 24, DARK)
    c.line(22, 21, 22, 24, DARK)


def icon_web(c, alt):
    c.disc(22, 18, 11, SKY)
    c.poly([(15, 11), (21, 9), (23, 14), (18, 19), (14, 17)], GREEN)
    c.poly([(24, 19), (30, 17), (31, 24), (26, 27)], GREEN)
    c.ring(22, 18, 11, DARK)
    c.line(11, 18, 33, 18, DARK)
    c.line(22, 7, 22, 29, DARK)


def arrow(c, left):
    pts = [(10, 18), (20, 8), (20, 14), (34, 14), (34, 22), (20, 22), (20, 28)]
    if not left:
        pts = [(44 - x, y) for (x, y) in pts]
    c.poly(pts, GREEN)


def icon_back(c, alt):
    arrow(c, True)


def icon_forward(c, alt):
    arrow(c, False)


def icon_home(c, alt, zodiac=False):
    c.poly([(9, 18), (22, 7), (35, 18)], RED)
    c.rect(12, 18, 33, 30, PAPER)
    c.frame(12, 18, 33, 30, DARK)
    c.rect(20, 22, 25, 30, BROWN)
    c.rect(14, 20, 18, 24, SKY)
    c.rect(27, 20, 31, 24, SKY)
    if zodiac:
        for (x, y) in ((36, 6), (38, 4), (36, 4), (38, 6), (37, 5), (37, 3), (37, 7), (35, 5), (39, 5)):
            c.set(x, y, GOLD)


def icon_home_zodiac(c, alt):
    icon_home(c, alt, True)


TOOLBAR = {
    # id: (file, picture, frames)
    131: ('card_index', icon_index, 1),
    133: ('card_recalls', icon_recalls, 3),
    143: ('card_view', icon_view, 1),
    132: ('card_find', icon_find, 1),
    134: ('card_overview', icon_overview, 1),
    135: ('card_images', icon_images, 3),
    136: ('card_address', icon_address, 3),
    137: ('card_children', icon_children, 1),
    138: ('card_web', icon_web, 2),
    128: ('card_back', icon_back, 2),
    129: ('card_forward', icon_forward, 2),
    130: ('card_home', icon_home, 2),
    153: ('card_home_zodiac', icon_home_zodiac, 2),
}


def toolbar_strip(picture, frames):
    strip = Canvas(45 * frames, 37)
    for f in range(frames):
        c = Canvas(45, 37)
        picture(c, f == 2)
        if f == 1:
            c = greyed(c)
        raised(c)
        strip.blit(c, 45 * f, 0)
    return strip


def trash_strip():
    """Three 25 x 25 cans (empty, disabled, full) above their masks; the band shows around."""
    strip = Canvas(75, 50, BLACK)
    for f in range(3):
        x0 = 25 * f
        can = Canvas(25, 25, None)
        body = SHADOW if f == 1 else (140, 150, 160)
        can.poly([(5, 7), (19, 7), (17, 23), (7, 23)], body)
        for x in (9, 12, 15):
            can.line(x, 9, x, 21, DARK)
        can.rect(3, 4, 22, 7, DARK if f != 1 else SHADOW)
        can.rect(10, 2, 15, 4, DARK if f != 1 else SHADOW)
        if f == 2:
            can.poly([(6, 4), (10, 0), (13, 3), (17, 0), (20, 4)], PAPER)
            can.line(6, 4, 10, 0, SHADOW)
            can.line(13, 3, 17, 0, SHADOW)
        for y in range(25):
            for x in range(25):
                p = can.px[y][x]
                strip.set(x0 + x, y, BLACK if p is None else p)
                strip.set(x0 + x, 25 + y, WHITE if p is None else BLACK)
    return strip


def small_strip(w, h, picture):
    """A normal and a disabled frame, each as wide as its button."""
    strip = Canvas(2 * w, h)
    for f in range(2):
        c = Canvas(w, h)
        picture(c)
        if f == 1:
            c = greyed(c)
        strip.blit(c, w * f, 0)
    return strip


def small_parents(c):  # 12 x 10: a choice of parents' families
    c.poly([(1, 7), (5, 2), (9, 7)], BLUE)
    c.rect(4, 7, 7, 9, BLUE)


def small_siblings(c):  # 18 x 16
    figure(c, 1, 3, BLUE)
    figure(c, 9, 3, RED)


def plus(c, x, y, n, colour):
    c.rect(x - n, y - 1, x + n + 1, y + 2, colour)
    c.rect(x - 1, y - n, x + 2, y + n + 1, colour)


def small_add_relative(c):  # 18 x 16
    figure(c, 1, 3, BLUE)
    plus(c, 12, 7, 3, GREEN)


def small_add_child(c):  # 18 x 16
    figure(c, 2, 4, RED)
    plus(c, 12, 7, 3, GREEN)


SMALL = {
    140: ('card_parents', 12, 10, small_parents),
    141: ('card_siblings', 18, 16, small_siblings),
    144: ('card_add_relative', 18, 16, small_add_relative),
    148: ('card_add_child', 18, 16, small_add_child),
}


def write_bmp(path, canvas):
    w, h = canvas.w, canvas.h
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(canvas.px):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += b'\0' * (stride - len(line))
        pixels += line
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack('<2sIHHI', b'BM', 14 + len(header) + len(pixels), 0, 0, 14 + 40)
    with open(path, 'wb') as f:
        f.write(file_header + header + pixels)


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources')
    os.makedirs(os.path.join(here, 'bitmaps'), exist_ok=True)
    lines = ['// The family card\'s bitmaps: toolbar strips, the trash can and the small buttons.',
             '// Drawn by dev/make_card_bitmaps.py.']
    for bid, (name, picture, frames) in TOOLBAR.items():
        write_bmp(os.path.join(here, 'bitmaps', name + '.bmp'), toolbar_strip(picture, frames))
        lines.append('%d BITMAP "bitmaps/%s.bmp"' % (bid, name))
    write_bmp(os.path.join(here, 'bitmaps', 'card_trash.bmp'), trash_strip())
    lines.append('139 BITMAP "bitmaps/card_trash.bmp"')
    for bid, (name, w, h, picture) in SMALL.items():
        write_bmp(os.path.join(here, 'bitmaps', name + '.bmp'), small_strip(w, h, picture))
        lines.append('%d BITMAP "bitmaps/%s.bmp"' % (bid, name))
    with open(os.path.join(here, 'bitmaps_card.rc'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
