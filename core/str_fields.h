// Fields, words and lines of single-byte texts: fields are separated by tab or carriage
// return (string-table pieces become fields once their '|' are turned into tabs), words by
// blanks, lines by carriage returns.
#pragma once

#include <cstdint>

constexpr int16_t STR_FIELD_MAX = 500; // longest field or word copied (out holds one more)
constexpr int16_t STR_LINE_MAX = 400;  // longest line copied (out holds one more)

// Copies field index (0-based) into out, at most STR_FIELD_MAX characters (the rest of a longer
// field is skipped); out always ends. An empty field between two separators counts. 0 when the
// text ends before that field or it is an empty last field, else 1.
int16_t StrGetField(char* out, const char* src, int16_t index);
// The length of word index (0-based) of blank-separated words, copied into out when given (at
// most STR_FIELD_MAX characters); index -1 answers the number of words.
int16_t StrGetWord(char* out, const char* src, int16_t index);
// Copies the next non-empty line (at most STR_LINE_MAX characters; line feeds dropped) and
// answers the number of source characters consumed, the ending carriage return included.
int32_t StrReadLine(char* out, const char* src);
int16_t StrCountLines(const char* text); // 1 + carriage returns; 0 for an empty text
int16_t StrLenToBreak(const char* text); // characters before a tab, CR, LF or NUL; 0 for null
void StrDropFirstWord(char* text);
// Leaves a list as "a, b, c": no commas or blanks at either end, no empty entries. The text may
// grow by one blank for each comma, so its buffer needs that room.
int16_t StrTidyCommaList(char* text);
// Removes the first stretch from a single '@' to the next single '@' (a doubled "@@" is kept),
// then the blanks and tabs at the start; answers the new length, the old one when nothing was
// removed.
int16_t StrRemoveAtPointer(char* text);
void StrTabsToBlanks(char* text);                 // tabs become blanks, line feeds go
void StrAppendLine(char* text, const char* line); // appends CR, LF and line
