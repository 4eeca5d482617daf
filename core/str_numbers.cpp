// Numbers read and written the program's way: fixed digit limits, wrapping widths, and the
// ordinal words of the string table.
#include "core/str_numbers.h"

#include "core/res_strings.h"
#include "core/str_edit.h"
#include "core/str_fields.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int16_t STR_ORDINAL_WORDS = 2200; // + n for 1 to 13: "first|First"
constexpr int16_t STR_ORDINAL_ST = 2214;
constexpr int16_t STR_ORDINAL_ND = 2215;
constexpr int16_t STR_ORDINAL_RD = 2216;
constexpr int16_t STR_ORDINAL_TH = 2217;
constexpr size_t STR_ORDINAL_OUT = 32;

bool StrIsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Puts the number in place of the format's "%d"; the string-table text is never handed to a
// formatting routine.
void StrSubstituteNumber(char* out, size_t size, const char* format, int32_t n) {
  // With a size of 0, size - 1 below would wrap to a huge limit.
  if (size == 0) return;
  const char* at = std::strstr(format, "%d");
  // Just the first "%d" is replaced; a format without one is copied unchanged.
  std::string text = at ? std::string(format, at) + std::to_string(n) + (at + 2) : format;
  size_t len = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), len);
  out[len] = 0;
}

} // namespace

int16_t StrToShort(const char* text) {
  const char* p = text;
  while (*p == ' ')
    ++p;
  bool negative = false;
  for (; *p == '-'; ++p)
    negative = true;
  int32_t value = 0;
  for (int digits = 0; digits < 5 && StrIsDigit(*p); ++digits, ++p)
    value = value * 10 + (*p - '0');
  // The value is kept in 32 bits, where five digits always fit, and then cut to 16: "40000" gives
  // -25536 and "70000" gives 4464.
  return static_cast<int16_t>(static_cast<uint16_t>(negative ? -value : value));
}

int32_t StrToLong(const char* text) {
  const char* p = text;
  while (*p == ' ')
    ++p;
  uint32_t value = 0;
  // Unsigned arithmetic makes the wrap well defined: "4294967297" gives 1. A '-' is no digit, so
  // "-5" gives 0.
  for (int digits = 0; digits < 10 && StrIsDigit(*p); ++digits, ++p)
    value = value * 10u + static_cast<uint32_t>(*p - '0');
  return static_cast<int32_t>(value);
}

int32_t StrHexToLong(const char* text) {
  uint32_t value = 0;
  for (int digits = 0; digits < 16; ++digits) {
    char c = text[digits];
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<uint32_t>(c - 'A' + 10);
    else
      break;
    // Each digit pushes the older ones up by four bits, and those past bit 31 fall out:
    // "123456789" gives 0x23456789.
    value = (value << 4) | d;
  }
  return static_cast<int32_t>(value);
}

// Sizes count in powers of ten and the division drops the rest, so 1999 gives "1 KB".
char* StrFormatSize(int32_t bytes, char* out) {
  constexpr size_t size = 16;
  if (bytes < 0)
    std::snprintf(out, size, "Not found");
  else if (bytes <= 998)
    std::snprintf(out, size, "%dB", bytes);
  else if (bytes <= 999998)
    std::snprintf(out, size, "%d KB", bytes / 1000);
  else if (bytes <= 999999998)
    std::snprintf(out, size, "%d MB", bytes / 1000000);
  else
    std::snprintf(out, size, "%d GB", bytes / 1000000000);
  return out;
}

void StrFormatRoman(char* out, int16_t n) {
  // The upper limit keeps the thousands digit at 3 or less, since m has no five or ten above it.
  // The longest result, for 3888, takes 15 letters and the NUL.
  if (n < 1 || n > 3999) {
    std::snprintf(out, 16, "%d", n);
    return;
  }
  // One, five and ten of each decimal place, thousands first.
  static const char* const kLetters = "mdclxvi";
  char* p = out;
  int32_t place = 1000;
  for (int level = 0; level < 4; ++level, place /= 10) {
    // 1994 gives the digits 1, 9, 9 and 4, written as "m", "cm", "xc" and "iv".
    int32_t d = n / place % 10;
    char one = kLetters[level * 2];
    char five = level > 0 ? kLetters[level * 2 - 1] : 0;
    char ten = level > 0 ? kLetters[level * 2 - 2] : 0;
    if (d == 9) {
      *p++ = one, *p++ = ten;
    } else if (d == 4) {
      *p++ = one, *p++ = five;
    } else {
      if (d >= 5) *p++ = five, d -= 5;
      while (d-- > 0)
        *p++ = one;
    }
  }
  *p = 0;
}

void StrFormatOrdinal(char* out, int16_t n, int16_t lowerCase) {
  if (n >= 1 && n <= 13) {
    char word[STR_FIELD_MAX + 1];
    ResLoadField(word, STR_ORDINAL_WORDS, n, lowerCase ? 0 : 1);
    // Cuts the word to 31 characters, as the field buffer is far larger than out.
    size_t len = strnlen(word, STR_ORDINAL_OUT - 1);
    std::memcpy(out, word, len);
    out[len] = 0;
    return;
  }
  // Widening first gives -32768 a positive counterpart.
  int32_t last = std::abs(static_cast<int32_t>(n));
  int16_t id = STR_ORDINAL_TH;
  // 11 to 13 take "th" in every hundred: 112 leaves 12 and keeps STR_ORDINAL_TH, while 121 leaves
  // 21 and takes STR_ORDINAL_ST.
  if (last % 100 < 11 || last % 100 > 13) {
    switch (last % 10) {
    case 1: id = STR_ORDINAL_ST; break;
    case 2: id = STR_ORDINAL_ND; break;
    case 3: id = STR_ORDINAL_RD; break;
    default: break;
    }
  }
  char format[RES_STRING_MAX + 1];
  ResLoadString(format, id, 0);
  StrSubstituteNumber(out, STR_ORDINAL_OUT, format, n);
}

const char* StrFormatHtmlColor(ColorRgb color) {
  static char buf[8];
  // Masking keeps each part at two digits, even when it is negative or above 255, so six digits
  // and the NUL fit buf.
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", color.red & 0xFF, color.green & 0xFF,
                color.blue & 0xFF);
  return buf;
}
