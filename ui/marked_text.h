// Marked text: the program's one format for formatted text. Plain single-byte text in which
// marks, MARK_OPEN, a code letter, an argument and MARK_CLOSE, switch bold, italic, underline,
// colour, font and size from their place on, or stand for an inline source citation. Marks do
// not nest and need no closing partner; a mark is at most MARK_MAX_LENGTH bytes with both
// delimiters. A line break is CR (an LF right after it belongs to the break).
//
// Codes: b i u (on; off when the argument starts with '0'), c colour code, n font number,
// p point size, s source citation "s<id>[ <detail>]", k pending import citation "k<n>",
// e a literal shown raised. Other letters are skipped whole.
//
// The readers never fail and keep within MARK_MAX_LENGTH of the MARK_OPEN, so a cut mark from
// a file or a paste cannot overrun them. Nothing here keeps state but the reader's work copy.
#pragma once

#include "core/services/field_texts.h" // MARK_OPEN, MARK_CLOSE, MarkStrip
#include "platform/memory.h"
#include "ui/text_style.h"

#include <cstdint>

constexpr int32_t MARK_MAX_LENGTH = 1000;

// A style change for a range: -1 leave unchanged, 0 off, above 0 on; colour -1 leave, else
// the colour code.
struct FtextStyleSpec {
  int16_t bold, italic, underline, colour;
};

// What a numbered mark yields: the number of an s or k mark, or the literal of an e mark
// (valid until the next call of a mark reader). An s or k mark numbered 0 yields nothing.
struct MarkValue {
  int32_t number = 0;
  const char* literal = nullptr;
  bool Yields() const { return number != 0 || literal != nullptr; }
};

// Reads the mark at text (normally at a MARK_OPEN; the first byte is passed whatever it is)
// and answers its length in bytes. A style mark changes style when one is given; s, k and e
// fill value when one is given (and are skipped otherwise). The mark ends after its
// MARK_CLOSE, before a NUL or another MARK_OPEN, or at MARK_MAX_LENGTH bytes.
int16_t MarkParse(const char* text, TextStyle* style, MarkValue* value);
// Reads a mark without a style: its code letter; value 1 or 0 for b, i and u, the colour
// for c, the source id for s, 0 otherwise; for s the citation detail into detail (detailSize
// bytes, cut to fit, empty when there is none) when detail is given. Answers the length.
int16_t MarkGetCode(const char* text, int16_t* code, int32_t* value, char* detail,
                    int32_t detailSize);

// MarkStrip (text, length), declared with the record model's services, removes every complete
// mark in place and answers the new length; the bytes after it are undefined and the caller
// ends the string. A NUL ends the text early. Unmatched delimiters stay; of two MARK_OPEN
// before one MARK_CLOSE only the later one starts the removed mark.
// Removes only the citation marks in place, appending (source id, detail) of each to the
// value list when one is given; answers the new length.
int32_t MarkStripCites(char* text, int32_t length, MemHandle valueList);
// With convert set, turns every « into < and every » into > in place, as outside text must be
// before it is stored. Answers the text's length.
int32_t MarkToAngleBrackets(char* text, int16_t convert);

// The marks that turn style from into style to (bold, italic, underline, then colour; font and
// size are not compared), ended, into out of outSize bytes. Answers the length written.
int16_t MarkStyleDiff(const TextStyle& from, const TextStyle& to, char* out, int32_t outSize);
// The marks that put change into effect at the start of a range where inForce holds
// (atStart 1), or take it back after the range's end (atStart 0). Answers the length written.
int16_t MarkStyleChange(char* out, int32_t outSize, const TextStyle& inForce,
                        const FtextStyleSpec& change, int16_t atStart);
