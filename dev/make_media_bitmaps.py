#!/usr/bin/env python3
"""Writes the media kinds' icons that lists show beside a linked file (resources/bitmaps/
media_*.bmp: 1238 picture, 1239 sound, 1240 movie, 404 any other file), 12 x 12 on the rows'
white, in the legend of make_bitmaps.py. Run it again after changing a picture; the .bmp files
are committed."""
import os

from make_bitmaps import write_bmp

PICTURE = [
    "WWWWWWWWWWWW",
    "KKKKKKKKKKKK",
    "KbbbbbbbbYbK",
    "KbbbbbbbYYYK",
    "KbbbbbbbbYbK",
    "KbbbbGbbbbbK",
    "KbbbGgGbbbbK",
    "KbbGgggGbGbK",
    "KbGgggggGgGK",
    "KGgggggggggK",
    "KKKKKKKKKKKK",
    "WWWWWWWWWWWW",
]
SOUND = [
    "WWWWWWWWWWWW",
    "WWWWWKKKKKKW",
    "WWWWWKKKKKKW",
    "WWWWWKWWWWKW",
    "WWWWWKWWWWKW",
    "WWWWWKWWWWKW",
    "WWWWWKWWWWKW",
    "WWKKKKWWKKKW",
    "WKKKKKWKKKKW",
    "WKKKKKWKKKKW",
    "WWKKKWWWKKWW",
    "WWWWWWWWWWWW",
]
MOVIE = [
    "WWWWWWWWWWWW",
    "KKKKKKKKKKKK",
    "KWKWKWKWKWKK",
    "KKKKKKKKKKKK",
    "KDDDDKDDDDDK",
    "KDbbDKDbbbDK",
    "KDbbDKDbbbDK",
    "KDDDDKDDDDDK",
    "KKKKKKKKKKKK",
    "KWKWKWKWKWKK",
    "KKKKKKKKKKKK",
    "WWWWWWWWWWWW",
]
OTHER = [
    "WWKKKKKKWWWW",
    "WWKWWWWKKWWW",
    "WWKWWWWKWKWW",
    "WWKWWWWKKKKW",
    "WWKWLLLLWWKW",
    "WWKWWWWWWWKW",
    "WWKWLLLLLWKW",
    "WWKWWWWWWWKW",
    "WWKWLLLLLWKW",
    "WWKWWWWWWWKW",
    "WWKKKKKKKKKW",
    "WWWWWWWWWWWW",
]

def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'bitmaps')
    for name, rows in (('picture', PICTURE), ('sound', SOUND), ('movie', MOVIE),
                       ('other', OTHER)):
        write_bmp(os.path.join(here, 'media_' + name + '.bmp'), rows)

if __name__ == '__main__':
    main()
