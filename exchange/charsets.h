// Character-set conversion of single-byte texts between Windows-1252, in which the family file
// keeps its texts, and the sets of the files the exchange code reads and writes: DOS (code
// page 437) and Mac OS Roman through the four tables of resources/charsets_exchange.rc, and,
// for reading files of today's programs, UTF-8 (files in UTF-16 reach it as UTF-8 through the
// line reader) and ANSEL (the GEDCOM character set with combining marks before their letter).
//
// One conversion is in force at a time (gCharsetMode). Selecting a mode loads its table;
// applying it converts a NUL-terminated text in place: a table maps byte for byte, a decoder
// never makes a text longer. A character with no Windows-1252 form becomes its base letter
// where it has one (L for a Polish L with stroke, c for c with caron), else '?'; either is
// counted.
#pragma once

#include <cstdint>

enum : int16_t {
  CHARSET_APPLY = -1, // convert the text with the mode in force
  CHARSET_OFF = 0,
  CHARSET_TO_DOS = 106,    // resource TODOS
  CHARSET_TO_MAC = 107,    // resource TOMAC
  CHARSET_FROM_MAC = 108,  // resource FROMMAC
  CHARSET_FROM_DOS = 109,  // resource FROMDOS
  CHARSET_FROM_UTF8 = 110, // a decoder, no table
  CHARSET_FROM_ANSEL = 111,
};

constexpr int32_t CHARSET_TABLE_SIZE = 128; // entries for the codes 128..255

extern int16_t gCharsetMode;                            // 0 or a mode above
extern unsigned char gCharsetTable[CHARSET_TABLE_SIZE]; // the table of a table mode

// 106..111 select that conversion (a table that cannot be loaded leaves conversion off), 0
// turns conversion off, -1 converts text in place (nothing while off). Answers text.
char* CharsetConvert(char* text, int16_t mode);

// Characters replaced (by a base letter or '?') since a conversion was last selected (a decoder
// mode's count; the tables always have a look-alike). Turning conversion off keeps the count for
// the caller.
int32_t CharsetUnmappedCount();

// The decoders by themselves, in place; each answers the new length and adds what it could
// not map to *unmapped when given.
int32_t CharsetDecodeUtf8(char* text, int32_t* unmapped);
int32_t CharsetDecodeAnsel(char* text, int32_t* unmapped);
