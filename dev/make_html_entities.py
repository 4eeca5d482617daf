#!/usr/bin/env python3
"""Writes the HTML character entity table (resources/html_entities.rc, RCDATA 133).

One entry per character from 33 to 255 in ascending order, {entry length, character,
replacement}, then a 0 word (a 0 byte and one byte of padding: 938 bytes in all). An entry of
length 3 has a one-character replacement; a longer one an entity name written as "&name;".
Every character maps to itself except '<' and '>', the curly quotes 0x91-0x94 (plain ones),
the no-break space 0xA0 (a blank) and the Latin-1 letters 0xC0-0xFF, which take their entity
names. '&' and '"' stay themselves in the table: the writer escapes those two before it looks
characters up, so that the stored table keeps its shape.

The script holds narrow strings only; llvm-rc reads the script as UTF-8 (-c 65001), so a byte
from 0x80 up is written as the character U+0080-U+00FF, which it stores as that one byte.
Run it again after changing the rule; the .rc file is committed."""
import os

UPPER = ("Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml "
         "Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml - Oslash "
         "Ugrave Uacute Ucirc Uuml Yacute THORN szlig").split()
LOWER = ("agrave aacute acirc atilde auml aring aelig ccedil egrave eacute ecirc euml "
         "igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml - oslash "
         "ugrave uacute ucirc uuml yacute thorn yuml").split()


def table():
    names = {ord('<'): 'lt', ord('>'): 'gt'}
    for i, name in enumerate(UPPER + LOWER):
        if name != '-':
            names[0xC0 + i] = name
    plain = {0x91: ord("'"), 0x92: ord("'"), 0x93: ord('"'), 0x94: ord('"'), 0xA0: ord(' ')}
    entries = []
    for c in range(33, 256):
        if c in names:
            entries.append(bytes([len(names[c]) + 2, c]) + names[c].encode('ascii'))
        else:
            entries.append(bytes([3, c, plain.get(c, c)]))
    return entries


def rc_string(data):
    out = ''
    for b in data:
        if b < 32 or b in (ord('"'), ord('\\')) or b == 127:
            out += '\\%03o' % b
        else:
            out += chr(b)  # 0x80-0xFF: the character U+0080-U+00FF, one byte in the resource
    return '"' + out + '"'


def main():
    entries = table()
    assert sum(len(e) for e in entries) + 2 == 938
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, '..', 'resources', 'html_entities.rc')
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('// The HTML character entity table (RCDATA 133), written by dev/make_html_entities.py:\n')
        f.write('// {entry length, character, replacement} for every character from 33 to 255, then a\n')
        f.write('// 0 word. Do not edit by hand; change the script and run it again.\n\n')
        f.write('133 RCDATA\nBEGIN\n')
        for i in range(0, len(entries), 8):
            f.write('  ' + ', '.join(rc_string(e) for e in entries[i:i + 8]) + ',\n')
        f.write('  0\nEND\n')


if __name__ == '__main__':
    main()
