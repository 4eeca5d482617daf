#!/usr/bin/env python3
"""Writes the program's cursors (resources/cursors/*.cur) from the pictures below.

Each picture is 32 rows of 32 characters: 'K' black, 'W' white, '.' transparent; the hot spot
is given with it. Cursors are monochrome: an XOR mask (white) and an AND mask (transparent).
Run it again after changing a picture; the .cur files are committed."""
import os
import struct


def column_separator():
    """Two upright bars with an arrow to each side: a column edge that can be dragged."""
    black = set()
    for y in range(8, 24):
        black.add((14, y))
        black.add((17, y))
    for x in list(range(9, 13)) + list(range(19, 23)):
        black.add((x, 15))
        black.add((x, 16))
    for k in range(4):  # arrow heads, tips at x = 5 and x = 26
        for y in range(15 - k, 17 + k):
            black.add((5 + k, y))
            black.add((26 - k, y))
    rows = []
    for y in range(32):
        row = ''
        for x in range(32):
            if (x, y) in black:
                row += 'K'
            elif any((x + dx, y + dy) in black for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                row += 'W'
            else:
                row += '.'
        rows.append(row)
    return rows, (15, 15)


def mask_bytes(rows, bit_of):
    data = bytearray()
    for row in reversed(rows):  # bottom-up, like every bitmap
        for start in range(0, 32, 8):
            byte = 0
            for i, ch in enumerate(row[start:start + 8]):
                if bit_of(ch):
                    byte |= 0x80 >> i
            data.append(byte)
    return data


def write_cur(path, rows, hotspot):
    assert len(rows) == 32 and all(len(r) == 32 for r in rows), path
    xor = mask_bytes(rows, lambda c: c == 'W')
    and_ = mask_bytes(rows, lambda c: c == '.')
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    colours = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = header + colours + xor + and_
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', 32, 32, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    with open(path, 'wb') as f:
        f.write(directory + entry + image)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'cursors')
    os.makedirs(folder, exist_ok=True)
    rows, hotspot = column_separator()
    write_cur(os.path.join(folder, 'column_sep.cur'), rows, hotspot)


if __name__ == '__main__':
    main()
