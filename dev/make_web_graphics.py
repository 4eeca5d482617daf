#!/usr/bin/env python3
"""Writes the program's own web-site pictures into resources/graphics: the contact icons of the
contents page and the family pages (Icons/*.gif, 32 x 32 with a transparent ground), the page
backgrounds a web style can name (Backg/*.gif, small seamless tiles) and the cover graphics
(*.gif, a family tree). They are drawn here from simple shapes, eight samples a pixel, and
written as GIF89a with a LZW coder of our own, so no imaging package is needed. Run it again
after changing a drawing; the .gif files are committed and compiled in as RCDATA."""
import math
import os
import random
import struct

SAMPLES = 4  # per pixel along each axis

# A soft light page colour that edge pixels of the icons are blended over; web pages made
# with our backgrounds are all light.
MATTE = (244, 240, 228)


# ---- Shapes: each answers whether a point (in pixel units) lies inside.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, width):
    return lambda x, y: (r - width / 2) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= (r + width / 2) ** 2


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit
    return inside


def segment(xa, ya, xb, yb, width):
    dx, dy = xb - xa, yb - ya
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
        px, py = xa + t * dx - x, ya + t * dy - y
        return px * px + py * py <= width * width / 4
    return inside


def outline(points, width, closed=True):
    pairs = list(zip(points, points[1:] + (points[:1] if closed else [])))
    parts = [segment(a[0], a[1], b[0], b[1], width) for a, b in pairs]
    return lambda x, y: any(p(x, y) for p in parts)


def box_outline(x0, y0, x1, y1, width):
    return outline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], width)


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


class Icon:
    """A picture drawn by painting shapes in order; pixels no shape covers stay transparent."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.layers = []

    def paint(self, shape, colour):
        self.layers.append((shape, colour))

    def pixels(self):
        out = []
        step = 1.0 / SAMPLES
        for py in range(self.h):
            row = []
            for px in range(self.w):
                acc = [0, 0, 0]
                covered = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                        colour = None
                        for shape, c in reversed(self.layers):
                            if shape(x, y):
                                colour = c
                                break
                        if colour is not None:
                            covered += 1
                            for i in range(3):
                                acc[i] += colour[i]
                n = SAMPLES * SAMPLES
                if covered * 2 < n:
                    row.append(None)
                else:
                    row.append(tuple(round((acc[i] + MATTE[i] * (n - covered)) / n) for i in range(3)))
            out.append(row)
        return out


# ---- GIF89a writing
def lzw(indices, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes = []
    table = {(i,): i for i in range(clear)}
    next_code, size = end + 1, min_code_size + 1
    codes.append((clear, size))
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        codes.append((table[current], size))
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            codes.append((clear, size))
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        current = (index,)
    if current:
        codes.append((table[current], size))
    codes.append((end, size))
    out, bits, nbits = bytearray(), 0, 0
    for code, width in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def quantise(rows):
    """A palette of at most 255 colours (one index left for transparency), coarsening the
    channels until the picture fits."""
    shift = 0
    while True:
        def key(c):
            return tuple((v >> shift) << shift for v in c)
        colours = sorted({key(c) for row in rows for c in row if c is not None})
        if len(colours) <= 255:
            return colours, key
        shift += 1


def write_gif(path, rows):
    h, w = len(rows), len(rows[0])
    colours, key = quantise(rows)
    transparent = any(c is None for row in rows for c in row)
    palette = list(colours)
    clear_index = len(palette) if transparent else None
    if transparent:
        palette.append(MATTE)
    depth = max(1, (len(palette) - 1).bit_length())
    palette += [(0, 0, 0)] * ((1 << depth) - len(palette))
    where = {c: i for i, c in enumerate(colours)}
    indices = [clear_index if c is None else where[key(c)] for row in rows for c in row]
    data = bytearray(b'GIF89a')
    data += struct.pack('<HHBBB', w, h, 0x80 | ((depth - 1) << 4) | (depth - 1), 0, 0)
    for c in palette:
        data += bytes(c)
    if transparent:
        data += struct.pack('<BBBBHBB', 0x21, 0xF9, 4, 1, 0, clear_index, 0)
    data += struct.pack('<BHHHHB', 0x2C, 0, 0, w, h, 0)
    min_code = max(2, depth)
    data.append(min_code)
    packed = lzw(indices, min_code)
    for i in range(0, len(packed), 255):
        chunk = packed[i:i + 255]
        data.append(len(chunk))
        data += chunk
    data += b'\x00\x3B'
    with open(path, 'wb') as f:
        f.write(data)


# ---- The icons
INK = (40, 44, 60)
WHITE = (255, 255, 255)


def email():
    i = Icon(32, 32)
    i.paint(rect(2, 7, 30, 26), (250, 250, 246))
    i.paint(polygon([(2, 7), (30, 7), (16, 18)]), (226, 230, 240))
    i.paint(box_outline(2.5, 7.5, 29.5, 25.5, 1.6), INK)
    i.paint(outline([(2.5, 7.5), (16, 18), (29.5, 7.5)], 1.6, closed=False), INK)
    i.paint(outline([(2.5, 25.5), (12, 16)], 1.2, closed=False), INK)
    i.paint(outline([(29.5, 25.5), (20, 16)], 1.2, closed=False), INK)
    # the at sign of an e-mail address in the corner
    i.paint(circle(25, 24, 6.8), (40, 96, 200))
    at = ring(25, 24, 4.6, 1.2)
    i.paint(lambda x, y: at(x, y) and not (x > 25 and 24.3 < y < 27.5), WHITE)
    i.paint(ring(24.6, 24, 1.8, 1.2), WHITE)
    i.paint(segment(26.6, 22, 26.6, 25.6, 1.2), WHITE)
    i.paint(segment(26.6, 25.6, 29.4, 25, 1.2), WHITE)
    return i


def home():
    i = Icon(32, 32)
    i.paint(rect(20, 4, 24, 12), (150, 70, 50))  # chimney
    i.paint(rect(6, 15, 26, 29), (246, 226, 180))
    i.paint(box_outline(6, 15, 26, 29, 1.4), INK)
    i.paint(polygon([(1.5, 16.5), (16, 3), (30.5, 16.5)]), (200, 52, 40))
    i.paint(outline([(1.5, 16.5), (16, 3), (30.5, 16.5)], 1.4), (110, 24, 20))
    i.paint(rect(13, 20, 19, 29), (120, 72, 36))
    i.paint(circle(17.5, 25, 0.8), (250, 220, 120))
    i.paint(rect(8.5, 18.5, 12, 22.5), (120, 180, 235))
    i.paint(rect(20, 18.5, 23.5, 22.5), (120, 180, 235))
    i.paint(rect(0.5, 28.5, 31.5, 31), (80, 150, 60))
    return i


def addr():
    """A letter with an address written on it and a stamp."""
    i = Icon(32, 32)
    i.paint(polygon([(3, 8), (29, 5), (30, 25), (4, 28)]), (252, 248, 232))
    i.paint(outline([(3, 8), (29, 5), (30, 25), (4, 28)], 1.4), INK)
    i.paint(polygon([(21, 8), (27, 7.3), (27.6, 14), (21.6, 14.7)]), (220, 60, 60))
    i.paint(outline([(21, 8), (27, 7.3), (27.6, 14), (21.6, 14.7)], 0.8), (140, 20, 20))
    for k, (x0, x1) in enumerate([(9, 23), (9, 25), (9, 21)]):
        y = 17 + k * 3.4
        i.paint(segment(x0, y - (x0 - 3) * 0.11, x1, y - (x1 - 3) * 0.11, 1.4), (40, 60, 150))
    return i


def phone():
    """A desk telephone: the handset lying on the cradle, a round dial on the front."""
    i = Icon(32, 32)
    i.paint(polygon([(5, 28), (8, 15), (24, 15), (27, 28)]), (30, 30, 34))
    i.paint(circle(16, 22, 4.8), (230, 230, 230))
    for k in range(8):
        a = math.pi * (0.75 + k * 0.2)
        i.paint(circle(16 + 3.2 * math.cos(a), 22 + 3.2 * math.sin(a), 0.8), (30, 30, 34))
    i.paint(circle(16, 22, 1.2), (200, 40, 40))
    # the handset: two ear pieces joined by a curved grip
    i.paint(rounded(3, 6, 29, 10, 2), (30, 30, 34))
    i.paint(rounded(2, 8, 10, 15, 2.5), (30, 30, 34))
    i.paint(rounded(22, 8, 30, 15, 2.5), (30, 30, 34))
    i.paint(rect(5, 7, 27, 8), (90, 90, 100))
    return i


def fax():
    """A fax machine with a printed page coming out at the top."""
    i = Icon(32, 32)
    i.paint(polygon([(9, 2), (23, 2), (23, 14), (9, 14)]), (255, 255, 255))
    i.paint(box_outline(9, 2, 23, 14, 1.0), INK)
    for k in range(3):
        i.paint(segment(11.5, 5 + k * 2.5, 20.5, 5 + k * 2.5, 1.0), (60, 60, 80))
    i.paint(rounded(2, 12, 30, 29, 2.5), (200, 204, 212))
    i.paint(outline([(4, 12), (28, 12), (30, 14.5), (30, 26.5), (28, 29), (4, 29), (2, 26.5), (2, 14.5)], 1.2), INK)
    i.paint(rect(8, 12, 24, 14.5), (60, 60, 70))  # the paper slot
    i.paint(rect(5, 17, 14, 25), (40, 50, 60))  # the handset rest
    i.paint(rect(6, 18, 13, 24), (120, 170, 200))  # display
    for r in range(3):
        for c in range(3):
            i.paint(rect(17 + c * 3.6, 17 + r * 3, 19.4 + c * 3.6, 19 + r * 3), INK)
    return i


def photo():
    i = Icon(32, 32)
    i.paint(rounded(2, 9, 30, 27, 3), (56, 58, 66))
    i.paint(rounded(10, 5, 20, 11, 1.5), (56, 58, 66))
    i.paint(rect(23, 7, 27, 10), (240, 240, 240))  # flash
    i.paint(circle(16, 18, 7), (210, 212, 220))
    i.paint(circle(16, 18, 5.2), (30, 40, 70))
    i.paint(circle(16, 18, 3.2), (70, 110, 180))
    i.paint(circle(14.5, 16.5, 1.2), (230, 240, 255))
    i.paint(rect(4, 12, 8, 14), (200, 60, 50))
    return i


def parent():
    """Two grown-ups side by side: the parents of a family."""
    i = Icon(32, 32)
    # the father, in blue, a little taller
    i.paint(circle(11, 7, 4), (232, 186, 150))
    i.paint(rounded(5, 12, 17, 24, 3.5), (50, 90, 170))
    i.paint(rect(7, 22, 10.5, 31), (40, 50, 90))
    i.paint(rect(11.5, 22, 15, 31), (40, 50, 90))
    # the mother, in red, a skirt
    i.paint(circle(22, 9, 3.8), (232, 186, 150))
    i.paint(ellipse(22, 7.5, 4.4, 3.2), (120, 70, 40))
    i.paint(circle(22, 9.6, 3.1), (232, 186, 150))
    i.paint(polygon([(18, 14), (26, 14), (29, 27), (15, 27)]), (200, 50, 70))
    i.paint(rect(19, 26, 21, 31), (232, 186, 150))
    i.paint(rect(23, 26, 25, 31), (232, 186, 150))
    return i


ICONS = [('Email', email), ('Home', home), ('Addr', addr), ('Phone', phone), ('Fax', fax),
         ('Photo', photo), ('Parent', parent)]


# ---- Backgrounds: seamless tiles of a few quiet shades
def periodic_noise(w, h, seed, waves):
    """A sum of sine waves whose periods divide the tile, so the tile repeats without seams."""
    rnd = random.Random(seed)
    terms = [(rnd.randint(1, waves), rnd.randint(-waves, waves), rnd.random() * 2 * math.pi,
              rnd.random()) for _ in range(14)]
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            v = sum(a * math.sin(2 * math.pi * (fx * x / w + fy * y / h) + ph) for fx, fy, ph, a in terms)
            row.append(v)
        out.append(row)
    lo = min(min(r) for r in out)
    hi = max(max(r) for r in out)
    return [[(v - lo) / (hi - lo) for v in r] for r in out]


def tile(w, h, seed, dark, light, grain):
    field = periodic_noise(w, h, seed, 4)
    rnd = random.Random(seed + 1)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            t = min(1.0, max(0.0, field[y][x] + (rnd.random() - 0.5) * grain))
            row.append(tuple(round(d + (l - d) * t) for d, l in zip(dark, light)))
        rows.append(row)
    return rows


def linen(w, h):
    rnd = random.Random(7)
    cols = [rnd.random() for _ in range(w)]
    rws = [rnd.random() for _ in range(h)]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            t = 0.55 * cols[x] + 0.45 * rws[y]
            row.append(tuple(round(d + (l - d) * t) for d, l in zip((226, 228, 220), (246, 247, 242))))
        rows.append(row)
    return rows


BACKGROUNDS = [
    ('Parchmnt', lambda: tile(96, 96, 11, (226, 208, 168), (248, 238, 210), 0.25)),
    ('Paper', lambda: tile(64, 64, 23, (236, 236, 232), (252, 252, 250), 0.35)),
    ('Linen', lambda: linen(64, 64)),
    ('Sky', lambda: tile(96, 96, 31, (214, 228, 242), (240, 246, 252), 0.2)),
]


# ---- The cover graphic: a family tree, its branches ending in leaves and little portraits
def cover_tree():
    w, h = 160, 150
    i = Icon(w, h)
    bark, dark = (118, 80, 44), (86, 56, 30)
    i.paint(ellipse(80, 141, 62, 7), (120, 168, 84))
    i.paint(polygon([(72, 142), (88, 142), (85, 92), (75, 92)]), bark)
    i.paint(polygon([(70, 142), (60, 146), (75, 138)]), bark)
    i.paint(polygon([(90, 142), (100, 146), (85, 138)]), bark)
    for side in (-1, 1):
        i.paint(segment(80, 98, 80 + side * 34, 62, 8), bark)
        for sub in (-1, 1):
            i.paint(segment(80 + side * 34, 62, 80 + side * 34 + sub * 16, 34, 4.5), bark)
    i.paint(segment(80, 100, 80, 40, 6), dark)
    rnd = random.Random(5)
    greens = [(64, 132, 56), (84, 152, 64), (48, 110, 48), (104, 168, 72)]
    for _ in range(70):
        a = rnd.random() * 2 * math.pi
        r = rnd.random() ** 0.6
        cx, cy = 80 + math.cos(a) * 66 * r, 48 + math.sin(a) * 40 * r
        i.paint(ellipse(cx, cy, 9 + rnd.random() * 5, 7 + rnd.random() * 4), rnd.choice(greens))
    # portraits hung on the branch ends: the generations of the family
    for cx, cy in [(30, 34), (62, 30), (98, 30), (130, 34), (46, 62), (114, 62), (80, 46)]:
        i.paint(circle(cx, cy, 8.5), (214, 176, 72))
        i.paint(circle(cx, cy, 6.8), (250, 244, 226))
        i.paint(circle(cx, cy - 1.8, 2.4), (150, 110, 80))
        i.paint(ellipse(cx, cy + 4.2, 4.2, 2.6), (150, 110, 80))
        i.paint(minus(circle(cx, cy, 8.5), circle(cx, cy, 6.8)), (214, 176, 72))
    return i.pixels()


def main():
    base = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'graphics')
    for sub in ('Icons', 'Backg'):
        os.makedirs(os.path.join(base, sub), exist_ok=True)
    for name, draw in ICONS:
        write_gif(os.path.join(base, 'Icons', name + '.gif'), draw().pixels())
    for name, make in BACKGROUNDS:
        write_gif(os.path.join(base, 'Backg', name + '.gif'), make())
    write_gif(os.path.join(base, 'FamTree.gif'), cover_tree())


if __name__ == '__main__':
    main()
