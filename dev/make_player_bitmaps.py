#!/usr/bin/env python3
"""Writes the buttons of the sound and movie players (resources/bitmaps/player_*.bmp): the
sound player's five buttons, 23 x 23 in three frames (up, down, greyed), and the movie bar's
buttons, 18 x 18 in four frames (up, down, greyed up, greyed down): play, pause, step forward,
step back and the four speeds. Each symbol is drawn from shapes on the button face in the legend
of make_bitmaps.py. Run it again after changing a picture; the .bmp files are committed."""
import os

from make_bitmaps import write_bmp

FACE, LIGHT, SHADOW, DARK, INK, GREY = '.', 'W', 'D', 'K', 'K', 'L'


def blank(size):
    return [[FACE] * size for _ in range(size)]


def bevel(img, down):
    n = len(img)
    top, bottom = (SHADOW, LIGHT) if down else (LIGHT, SHADOW)
    for i in range(n):
        img[0][i] = img[i][0] = top
        img[n - 1][i] = img[i][n - 1] = DARK
        if i < n - 1:
            img[n - 2][i + 1 if i + 1 < n - 1 else i] = bottom
            img[i + 1 if i + 1 < n - 1 else i][n - 2] = bottom


def triangle(img, x0, y0, h, right, ink, dx=0):
    """A filled triangle pointing right (or left), h pixels high, from column x0."""
    for r in range(h):
        half = min(r, h - 1 - r)
        for c in range(half + 1):
            x = x0 + c if right else x0 - c
            img[y0 + r][x + dx] = ink


def bar(img, x0, y0, w, h, ink):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            img[y][x] = ink


def symbol(name, size, ink, off):
    img = blank(size)
    c = size // 2 + off
    if name == 'play':
        triangle(img, c - 3, c - 5, 11, True, ink)
    elif name == 'pause':
        bar(img, c - 4, c - 4, 3, 9, ink)
        bar(img, c + 1, c - 4, 3, 9, ink)
    elif name == 'stop':
        bar(img, c - 4, c - 4, 9, 9, ink)
    elif name == 'back':
        triangle(img, c, c - 4, 9, False, ink)
        triangle(img, c + 5, c - 4, 9, False, ink)
    elif name == 'forward':
        triangle(img, c - 5, c - 4, 9, True, ink)
        triangle(img, c, c - 4, 9, True, ink)
    elif name == 'step_forward':
        triangle(img, c - 3, c - 4, 9, True, ink)
        bar(img, c + 2, c - 4, 2, 9, ink)
    elif name == 'step_back':
        bar(img, c - 4, c - 4, 2, 9, ink)
        triangle(img, c + 3, c - 4, 9, False, ink)
    elif name.startswith('speed'):
        # A dial whose needle lies further left the slower the speed: 0 fast .. 3 stopped.
        level = int(name[-1])
        for y in range(c - 5, c + 2):
            for x in range(c - 6, c + 7):
                if (x - c) ** 2 + (y - c - 1) ** 2 <= 36 and y <= c + 1:
                    img[y][x] = GREY
        ends = [(c + 5, c - 3), (c + 1, c - 5), (c - 3, c - 4), (c - 5, c)]
        ex, ey = ends[level]
        steps = 8
        for s in range(steps + 1):
            img[round(c + 1 + (ey - c - 1) * s / steps)][round(c + (ex - c) * s / steps)] = ink
        bar(img, c - 1, c, 3, 2, ink)
    return img


def frame(name, size, down, greyed):
    img = symbol(name, size, GREY if greyed else INK, 1 if down else 0)
    bevel(img, down)
    return img


def strip(frames):
    return [''.join(''.join(f[y]) for f in frames) for y in range(len(frames[0]))]


def main():
    out = os.path.join(os.path.dirname(__file__), '..', 'resources', 'bitmaps')
    for name in ('stop', 'play', 'pause', 'back', 'forward'):
        frames = [frame(name, 23, False, False), frame(name, 23, True, False),
                  frame(name, 23, False, True)]
        write_bmp(os.path.join(out, f'player_sound_{name}.bmp'), strip(frames))
    for name in ('play', 'pause', 'step_forward', 'step_back', 'speed0', 'speed1', 'speed2',
                 'speed3'):
        frames = [frame(name, 18, False, False), frame(name, 18, True, False),
                  frame(name, 18, False, True), frame(name, 18, True, True)]
        write_bmp(os.path.join(out, f'player_bar_{name}.bmp'), strip(frames))


if __name__ == '__main__':
    main()
