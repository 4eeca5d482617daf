// The mapped text file of the GEDCOM import and the split of one GEDCOM line.
//
// MapFile maps a whole file read-only and reads it line by line by byte offset: the import
// walks every line in order and reads any line again later at its stored offset, so no line
// text is kept between passes. A read never passes the end of the file and consumes at least
// one byte whenever it starts before the end, so a walk over any file ends. Lines end at CR,
// LF, NUL or Ctrl+Z, in any mix; blanks, tabs and empty lines before a line are skipped.
//
// Files in UTF-16 (by their byte order mark, or without one by the "0" of their first line)
// are read as UTF-8: each read decodes the units it consumes, and offsets stay those of the
// file. A UTF-8 byte order mark is skipped. What a line's bytes mean beyond that (Windows,
// DOS, Mac, UTF-8, ANSEL) is the caller's to convert (exchange/charsets.h).
#pragma once

#include <cstdint>

constexpr int32_t MAPFILE_LINE_MAX = 400;                   // longest line read at once
constexpr int32_t MAPFILE_LINE_SIZE = MAPFILE_LINE_MAX + 1; // a line buffer
constexpr int32_t MAPFILE_MAX_SIZE = 0x7FFFFFFF;            // larger files are not opened

// How the file's text is encoded, as its first bytes tell.
enum : int16_t {
  MAPFILE_BYTES = 0, // single bytes: Windows, DOS, Mac, ANSEL, or UTF-8 without a mark
  MAPFILE_UTF8_BOM,  // UTF-8 with its byte order mark
  MAPFILE_UTF16_LE,  // read as UTF-8
  MAPFILE_UTF16_BE,  // read as UTF-8
};

// How a line longer than MAPFILE_LINE_MAX is cut, so that its pieces keep whole characters.
enum : int16_t {
  MAPFILE_CUT_BYTES = 0, // anywhere
  MAPFILE_CUT_UTF8,      // never inside a character (set for UTF-8 and UTF-16 files)
  MAPFILE_CUT_ANSEL,     // never between a combining mark and its letter
};

struct MapFile {
  int32_t file = -1;                // the open file, -1 when none
  const uint8_t* view = nullptr;    // the read-only view of the whole file
  int32_t size = 0;                 // bytes
  int16_t encoding = MAPFILE_BYTES; // from the first bytes
  int16_t cut = MAPFILE_CUT_BYTES;
  int32_t textStart = 0; // the first byte after a byte order mark
  int16_t utf8Text = -1; // MapFileTextIsUtf8 once asked, -1 before
};
extern MapFile gMapFile; // zeroed (file -1) while no file is mapped

// 1 when the file is open and mapped (an empty file maps as size 0); 0 after closing
// whatever was opened.
int16_t MapFileOpen(const char* fileName);
void MapFileClose();
int32_t MapFileSize(); // 0 when no file is mapped
int16_t MapFileEncoding();
// For files in single bytes: how long lines are cut (UTF-8 and UTF-16 files cut as UTF-8).
void MapFileSetCut(int16_t cut);
// 1 when a file in single bytes holds characters beyond ASCII and every one of them is
// well-formed UTF-8: text in Windows, DOS, Mac or ANSEL bytes practically never is, so such a
// file is UTF-8 whatever its header says. 0 otherwise (also for files with a byte order mark,
// whose encoding is known). The whole file is looked at once per open.
int16_t MapFileTextIsUtf8();

// Reads the line at offset into dst (MAPFILE_LINE_SIZE bytes, always ended) and answers the
// bytes consumed, the skipped blanks and line ends and the ending character included; the
// next line starts at offset + result. A line longer than MAPFILE_LINE_MAX is returned in
// pieces, each read giving the next piece as a line of its own. 0 at or past the end.
int32_t MapFileReadLine(char* dst, int32_t offset);
// The same read seeing no more than max bytes from offset (the last bytes of the file).
int32_t MapFileReadTail(char* dst, int32_t offset, int32_t max);

// Splits a GEDCOM line (at most MAPFILE_LINE_MAX characters; line and tag hold
// MAPFILE_LINE_SIZE bytes) and answers its level: "2 DATE 1 JAN 1900" gives level 2, tag
// "DATE" and the line "1 JAN 1900". A line whose first word is not a level number (or a
// number past 9) gives level 10, which readers ignore. At level 0 the two results change
// places: "0 @I1@ INDI" gives the line "@I1@" and the tag "INDI", "0 HEAD" the line "HEAD"
// and an empty tag, "0 @N1@ NOTE text" the tag "NOTE text". *blanks receives the number of
// blanks and tabs that stood between the second word and the value.
int16_t StrSplitGedcomLine(char* line, char* tag, int16_t* blanks);
// Moves the first word (up to a blank or tab) into word and keeps the rest, starting with its
// separator, in text; answers the length of what stays.
int16_t StrTakeFirstWord(char* text, char* word);
