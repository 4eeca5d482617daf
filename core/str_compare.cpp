// Byte-wise comparisons that fold only the ASCII letters, and plain searches.
#include "core/str_compare.h"

#include <cstring>

namespace {

unsigned char StrFoldAscii(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

// Equal NULs end the walk before n, so a caller without a limit can pass INT32_MAX. The result
// stays within -255 to 255 and fits 16 bits.
int16_t StrCompareFolded(const char* a, const char* b, int32_t n, bool fold) {
  for (int32_t i = 0; i < n; ++i) {
    // Going through unsigned char puts codes from 128 up after the ASCII letters, whether plain
    // char is signed or not.
    unsigned char x = fold ? StrFoldAscii(a[i]) : static_cast<unsigned char>(a[i]);
    unsigned char y = fold ? StrFoldAscii(b[i]) : static_cast<unsigned char>(b[i]);
    if (x != y) return static_cast<int16_t>(x - y);
    if (x == 0) break;
  }
  return 0;
}

} // namespace

int16_t StrCompareN(const char* a, const char* b, int16_t n) {
  return StrCompareFolded(a, b, n, false);
}

int16_t StrCompareNoCaseN(const char* a, const char* b, int16_t n) {
  return StrCompareFolded(a, b, n, true);
}

int16_t StrCompareNoCase(const char* a, const char* b) {
  return StrCompareFolded(a, b, INT32_MAX, true);
}

int16_t StrStartsWithNoCase(const char* text, const char* prefix) {
  // A text shorter than the prefix fails at its own NUL, which differs from the prefix character
  // there, so nothing past its end is read. An empty prefix answers 1.
  for (size_t i = 0; prefix[i]; ++i)
    if (StrFoldAscii(text[i]) != StrFoldAscii(prefix[i])) return 0;
  return 1;
}

const char* StrFind(const char* text, const char* sub) {
  return std::strstr(text, sub);
}

char* StrFind(char* text, const char* sub) {
  return std::strstr(text, sub);
}

int16_t StrIsAllDigits(const char* text) {
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return 0;
  return 1;
}

char StrKeepUpperAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
}
