// The computed texts the field codes hand on, faked for the core-only tests: marked text
// stripped of its marks, a plain Soundex code, link targets of addresses, and no computed
// list-view fields.
#include "core/services/field_texts.h"
#include "core/services/web_links.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

int32_t ListViewComputePersonField(MemHandle, int16_t, char* out) {
  out[0] = 0;
  return -1;
}
int32_t ListViewComputeFamilyField(MemHandle, int16_t, char* out) {
  out[0] = 0;
  return -1;
}

// Upper-cases the caller's text in place and uses only its letters for the code. The first letter
// and three digits are packed with the letter in the top byte; a text without letters gives 0.
// Ashcraft gives A261.
uint32_t SoundexEncodeName(char* text) {
  static const char kDigits[] = "01230120022455012623010202"; // A..Z
  std::string letters;
  for (char* c = text; *c; ++c) {
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (*c >= 'A' && *c <= 'Z') letters += *c;
  }
  if (letters.empty()) return 0;
  std::string code(1, letters[0]);
  char last = kDigits[letters[0] - 'A'];
  for (size_t i = 1; i < letters.size() && code.size() < 4; ++i) {
    char d = kDigits[letters[i] - 'A'];
    if (d != '0' && d != last) code += d;
    // Equal digits count once across H or W, but a vowel between them lets the second one in.
    if (letters[i] != 'H' && letters[i] != 'W') last = d;
  }
  code.resize(4, '0');
  return static_cast<uint32_t>(code[0]) << 24 | static_cast<uint32_t>(code[1]) << 16 |
         static_cast<uint32_t>(code[2]) << 8 | static_cast<uint32_t>(code[3]);
}

void SoundexFormatCode(uint32_t code, char* out) {
  out[0] = 0;
  if ((code >> 24) == 0) return;
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<char>(code >> (24 - 8 * i));
  out[4] = 0;
}

// Works in place and returns the new length without writing a NUL there. At a closing delimiter
// the output goes back to where the last opening one was put, so the mark vanishes and the next
// text overwrites it.
int32_t MarkStrip(char* text, int32_t length) {
  // As the toolkit strips: a complete mark goes, unmatched delimiters stay.
  int32_t out = 0, open = -1;
  for (int32_t i = 0; i < length && text[i]; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == MARK_CLOSE && open >= 0) {
      out = open;
      open = -1;
      continue;
    }
    if (c == MARK_OPEN) open = out;
    text[out++] = text[i];
  }
  return out;
}

// Returns the length put in out, 0 when the address gives no link, and 1 with an empty out when it
// already starts with a known scheme. A dot before the colon means a host with a port, not a
// scheme.
int16_t HtmlMakeHref(char* out, size_t outSize, const char* address) {
  if (outSize == 0) return 0;
  out[0] = 0;
  const char* mark = std::strpbrk(address, ":@");
  std::string target;
  if (mark && *mark == ':') {
    std::string scheme(address, static_cast<size_t>(mark - address));
    for (char& c : scheme)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto") return 1;
    if (scheme.find('.') == std::string::npos) return 0;
    target = "http://" + std::string(address);
  } else {
    target = (mark ? "mailto:" : "http://") + std::string(address);
  }
  size_t n = std::min(target.size(), outSize - 1);
  std::memcpy(out, target.data(), n);
  out[n] = 0;
  return static_cast<int16_t>(n);
}
