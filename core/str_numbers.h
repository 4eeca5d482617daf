// Number parsing and formatting with the program's own limits.
#pragma once

#include <cstdint>

struct ColorRgb {
  int16_t red, green, blue;
};

// Leading blanks skipped, each '-' before the first digit makes the value negative, then at
// most 5 digits; the value wraps to 16 bits. 0 for a text that starts with anything else.
int16_t StrToShort(const char* text);
// Leading blanks skipped, at most 10 digits, no sign; wraps to 32 bits.
int32_t StrToLong(const char* text);
// Up to 16 hexadecimal digits; the last 8 make the value.
int32_t StrHexToLong(const char* text);
// "998B", "1 KB", "1 MB", "2 GB"; "Not found" for a negative size. out holds 16 characters.
char* StrFormatSize(int32_t bytes, char* out);
// Lower-case Roman numerals for 1 to 3999, else the decimal number; out holds 16 characters.
void StrFormatRoman(char* out, int16_t n);
// "first" / "First" ... "thirteenth" for 1 to 13, else "21st", "112th", "0th"; out holds 32
// characters.
void StrFormatOrdinal(char* out, int16_t n, int16_t lowerCase);
// "rrggbb" of the low bytes, in a static buffer valid until the next call.
const char* StrFormatHtmlColor(ColorRgb color);
