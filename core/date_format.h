// Dates into text by a style word: the user's display style, the GEDCOM form, the short year
// form of name lists, and the words they use.
#pragma once

#include "core/date_value.h"

#include <cstdint>
#include <string>

// Style word bits.
enum : int16_t {
  DATE_STYLE_LAYOUT = 0x0007, // 0 month day, year; 1 day month year; 2 m d y; 3 d m y; 4-7 sort
  DATE_STYLE_UPPER = 0x0008,
  DATE_STYLE_SHORT = 0x0010,     // 3-letter month names, short qualifier words
  DATE_STYLE_SEPARATOR = 0x00E0, // numeric layouts: 0 blank, 1 '-', 2 '.', 3 '/'
  DATE_STYLE_WEEKDAY = 0x0100,
  DATE_STYLE_GEDCOM_WORDS = 0x0200,
  DATE_STYLE_FIXED = 0x0400, // fixed-width sort form
  DATE_STYLE_TWO_DIGIT_YEAR = 0x0800,
};
constexpr int16_t DATE_STYLE_DEFAULT = 17;
constexpr int16_t DATE_STYLE_GEDCOM = 537;

// Room every formatted date fits in, the terminating NUL included.
constexpr int DATE_FORMAT_SIZE = 64;

extern int16_t gDateStyle;        // the user's display style (preferences)
extern int16_t gDateCentury;      // century for two-digit years, 0 = the current one (preferences)
extern char gWeekdayNames[7][20]; // Sunday first

// Formats entry into out (DATE_FORMAT_SIZE bytes). A text date gives its text unless raw is
// set. Returns the year shown, or -1 when the date has no year.
int16_t DateFormat(char* out, const DateEntry* entry, int16_t style, int16_t raw);
// The short year form: qualifier symbol, "%04d" year, "bc" for BC. Returns the year or -1.
int16_t DateFormatYear(char* out, const DateEntry* entry);
// "New" for 0, "Imported" for 1, else the date in style (out: DATE_FORMAT_SIZE bytes).
void DateChangedText(DateValue value, char* out, int16_t style);
// Word of qualifier 1-7, or of BC for -2, in form 0 symbol, 1 short, 2 long, 3 GEDCOM; out
// holds 32 bytes. Returns 0 when a word was written, else 1 with an empty text.
int16_t DateQualifierWord(char* out, int16_t qualifier, int16_t form);
// Appends ' ' (0), '-' (1), '.' (2), '/' (3) or '@' (-1); 1 and nothing for another code.
int16_t DateAppendSeparator(std::string& text, int16_t code);
// The full year of a two-digit year by the century setting, which it normalises.
int16_t DateExpandYear(int16_t twoDigits);
void DateLoadWeekdays();
