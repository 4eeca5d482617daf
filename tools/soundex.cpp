// Plain Soundex until the name index brings its own normalisation (name prefixes and the
// like): the first letter, then the digit codes of the others, padded with '0'.
#include "tools/soundex.h"

#include <cstdio>

namespace {

constexpr int SOUNDEX_SCAN_MAX = 50;

char CodeOf(char c) {
  // A-Z: 0 for vowels and H, W, Y.
  static const char kCodes[] = "01230120022455012623010202";
  return (c >= 'A' && c <= 'Z') ? kCodes[c - 'A'] : '0';
}

} // namespace

uint32_t SoundexEncodeName(char* text) {
  char* out = text;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') *out++ = c;
  }
  *out = 0;
  if (!text[0]) return 0;
  char code[4] = {text[0], '0', '0', '0'};
  int n = 1;
  char last = CodeOf(text[0]);
  for (int i = 1; text[i] && i < SOUNDEX_SCAN_MAX && n < 4; ++i) {
    char d = CodeOf(text[i]);
    if (d != '0' && d != last) code[n++] = d;
    last = d;
  }
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
         static_cast<uint8_t>(code[3]);
}

void SoundexFormatCode(uint32_t code, char* out) {
  std::snprintf(out, 5, "%c%c%c%c", static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                static_cast<char>(code >> 8), static_cast<char>(code));
}
