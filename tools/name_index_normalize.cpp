// Name texts as the index compares them: what is dropped, what is spelt out, and the short
// leading words of a surname ("van der", "de la") that the prefix option sets aside.
#include "tools/name_index.h"

#include "core/settings_block.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsDropped(unsigned char c) {
  switch (c) {
  case 0x22:
  case 0x27:
  case 0x28:
  case 0x29:
  case 0x2F:
  case 0x3C:
  case 0x3E:
  case 0x5B:
  case 0x5C:
  case 0x5D:
  case 0x7B:
  case 0x7D:
  case 0x91:
  case 0x92:
  case 0x93:
  case 0x94: return true;
  default: return false;
  }
}

// The ligatures of Windows-1252 are spelt out as their two letters.
const char* Expansion(unsigned char c) {
  switch (c) {
  case 0x8C: return "OE";
  case 0x9C: return "oe";
  case 0xC6: return "AE";
  case 0xE6: return "ae";
  default: return nullptr;
  }
}

// Moves leading words shorter than letters (never the last word) to prefix; a removed word
// takes the blanks around it.
void SplitPrefixWords(std::string& name, int16_t letters, std::string* prefix) {
  for (;;) {
    size_t begin = name.find_first_not_of(' ');
    if (begin == std::string::npos) return;
    size_t end = name.find(' ', begin);
    if (end == std::string::npos) return;
    size_t next = name.find_first_not_of(' ', end);
    if (next == std::string::npos) return; // only blanks follow: this is the last word
    if (end - begin >= static_cast<size_t>(letters)) return;
    if (prefix) {
      if (!prefix->empty()) *prefix += ' ';
      prefix->append(name, begin, end - begin);
    }
    name.erase(0, next);
  }
}

} // namespace

std::string IndexNormalizeText(std::string_view text, int16_t prefixLetters, std::string* prefix) {
  if (prefix) prefix->clear();
  std::string out;
  out.reserve(text.size() + 8);
  bool met = false;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == 0) break;
    if (c == ' ' && !met) continue;
    if (IsDropped(c)) {
      met = true;
      continue;
    }
    if (const char* two = Expansion(c)) {
      out += two;
      continue;
    }
    if (c != ' ') met = true;
    out += ch;
  }
  if (prefixLetters > 0) SplitPrefixWords(out, prefixLetters, prefix);
  return out;
}

void IndexNormalizeName(char* text, int32_t textSize, int16_t prefixLetters, char* prefixOut,
                        int32_t prefixOutSize) {
  if (!text || textSize < 1) return;
  std::string prefix;
  std::string name = IndexNormalizeText(std::string_view(text, strnlen(text, textSize)),
                                        prefixLetters, prefixOut ? &prefix : nullptr);
  size_t keep = std::min<size_t>(name.size(), static_cast<size_t>(textSize - 1));
  std::memcpy(text, name.data(), keep);
  text[keep] = 0;
  if (prefixOut && prefixOutSize > 0) {
    keep = std::min<size_t>(prefix.size(), static_cast<size_t>(prefixOutSize - 1));
    std::memcpy(prefixOut, prefix.data(), keep);
    prefixOut[keep] = 0;
  }
}

int16_t IndexPrefixLetters() {
  if (!SettingsGetShort(FS_OFF_INDEX_SKIP_PREFIXES)) return 0;
  return SettingsGetShort(FS_OFF_INDEX_PREFIX_LETTERS);
}
