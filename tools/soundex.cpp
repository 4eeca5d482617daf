// Soundex coding of surnames, with this program's own treatment of H and W: they belong to
// group 0 with the vowels, so they separate two equal digits.
#include "tools/soundex.h"

#include "core/chars.h"
#include "core/str_edit.h"
#include "platform/os_system.h"
#include "tools/name_index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kScanMax = 50;
constexpr int kNoGroup = -1;

// Groups of A to Z: 0 AEIOUYWH, 1 BPFV, 2 CSKGJQXZ, 3 DT, 4 L, 5 MN, 6 R.
constexpr char kGroupOf[27] = "01230120022455012623010202";

// The base letter of each Windows-1252 letter from 0x80 up (0 for signs), so that accented
// initials and consonants keep their place in the code: Ñúñez is N520, Øster O236.
constexpr char kBaseLetter[128 + 1] = "\0\0\0F\0\0\0\0\0\0S\0O\0Z\0"     // 0x80: ƒ Š Œ Ž
                                      "\0\0\0\0\0\0\0\0\0\0S\0O\0ZY"     // 0x90: š œ ž Ÿ
                                      "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0" // 0xA0
                                      "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0" // 0xB0
                                      "AAAAAAACEEEEIIII"                 // 0xC0
                                      "DNOOOOO\0OUUUUYTS"                // 0xD0
                                      "AAAAAAACEEEEIIII"                 // 0xE0
                                      "DNOOOOO\0OUUUUYTY";               // 0xF0

char BaseLetter(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x80 ? c : kBaseLetter[u - 0x80];
}

int GroupOf(char c) {
  return c >= 'A' && c <= 'Z' ? kGroupOf[c - 'A'] - '0' : kNoGroup;
}

uint32_t CodeOfText(const std::string& text) {
  char code[4] = {0, '0', '0', '0'};
  int produced = 0, previous = kNoGroup;
  int32_t scan = std::min<int32_t>(static_cast<int32_t>(text.size()), kScanMax);
  for (int32_t i = 0; i < scan && produced < 4; ++i) {
    char c = BaseLetter(text[i]);
    if (c < 'A' || c > 'Z') continue;
    int group = GroupOf(c);
    if (group == previous) continue;
    previous = group;
    if (produced == 0) {
      code[produced++] = c;
    } else if (group > 0) {
      code[produced++] = static_cast<char>('0' + group);
    }
  }
  return SoundexPackText(code);
}

} // namespace

uint32_t SoundexEncodeName(char* text) {
  if (!text) return SoundexEncodeName(nullptr, 0);
  return SoundexEncodeName(text, static_cast<int32_t>(std::strlen(text)) + 1);
}

uint32_t SoundexEncodeName(char* text, int32_t textSize) {
  if (!text || textSize < 1) {
    char none[4] = {0, '0', '0', '0'};
    return SoundexPackText(none);
  }
  std::string name =
      IndexNormalizeText(std::string(text, strnlen(text, textSize)), IndexPrefixLetters(), nullptr);
  StrToUpper(name.data());
  size_t keep = std::min<size_t>(name.size(), static_cast<size_t>(textSize - 1));
  std::memcpy(text, name.data(), keep);
  text[keep] = 0;
  return CodeOfText(name);
}

char SoundexLetterDigit(char letter, int16_t mode) {
  if (mode == 0) return letter;
  int group = GroupOf(letter);
  if (group == kNoGroup) {
    OsBeep();
    group = 0;
  }
  return group == 0 ? 0 : static_cast<char>('0' + group);
}

uint32_t SoundexPackText(char* fourChars) {
  fourChars[0] = static_cast<char>(CharsToUpper(static_cast<unsigned char>(fourChars[0])));
  return (static_cast<uint32_t>(static_cast<uint8_t>(fourChars[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(fourChars[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(fourChars[2])) << 8) |
         static_cast<uint8_t>(fourChars[3]);
}

uint16_t SoundexIndexKey(uint32_t code) {
  uint32_t letter = (code >> 24) & 31, d1 = (code >> 16) & 7, d2 = (code >> 8) & 7, d3 = code & 7;
  return static_cast<uint16_t>(letter << 9 | d1 << 6 | d2 << 3 | d3);
}

void SoundexFormatCode(uint32_t code, char* out) {
  std::snprintf(out, 5, "%c%c%c%c", static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                static_cast<char>(code >> 8), static_cast<char>(code));
}
