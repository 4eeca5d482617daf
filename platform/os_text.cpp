// Windows-1252 <-> UTF-8 at the layer's edges (drawing, clipboard), and the forms of a file
// name: the system's bytes for every file call, Windows-1252 only where a name is shown or
// typed.
#include "platform/os_file.h"

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page leaves the code undefined.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t Cp1252ToUnicode(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) {
    char16_t u = kCp1252High[c - 0x80];
    return u ? u : c; // undefined codes keep their C1 value so they round-trip
  }
  return c;
}

int UnicodeToCp1252(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == u) return 0x80 + i;
  if (u >= 0x80 && u < 0xA0) return static_cast<int>(u);
  return -1;
}

// The character that starts at s[i]: its code point and byte length, or length 0 for a byte
// that starts no well-formed character. An overlong form ("\xC0\xAF" for '/'), a surrogate or
// a code past U+10FFFF is no character: decoding it would let a file name smuggle in a
// separator or a NUL.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& u) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t len;
  if (c < 0x80) {
    u = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    u = c & 0x1F, len = 2;
  } else if ((c & 0xF0) == 0xE0) {
    u = c & 0x0F, len = 3;
  } else if ((c & 0xF8) == 0xF0) {
    u = c & 0x07, len = 4;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is one broken byte like any other, so what
  // follows it is kept.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    u = (u << 6) | (cc & 0x3F);
  }
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < kLeast[len] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return 0;
  return len;
}

} // namespace

void OsAppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

std::string OsToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (unsigned char c : cp1252)
    OsAppendUtf8(out, Cp1252ToUnicode(c));
  return out;
}

std::string OsFromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t u = 0;
    size_t len = DecodeUtf8(s, i, u);
    if (!len) {
      out += '?';
      ++i;
      continue;
    }
    int b = UnicodeToCp1252(u);
    out += b < 0 ? '?' : static_cast<char>(b);
    i += len;
  }
  return out;
}

bool OsIsUtf8(std::string_view s) {
  char32_t u;
  for (size_t i = 0; i < s.size();) {
    size_t len = DecodeUtf8(s, i, u);
    if (!len) return false;
    i += len;
  }
  return true;
}

size_t OsUtf8CutPoint(std::string_view s, size_t max) {
  if (s.size() <= max) return s.size();
  // Back over the continuation bytes at the cut to the character they belong to; the cut
  // moves only when that character is well formed and would be split.
  size_t start = max;
  while (start > 0 && max - start < 3 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
    --start;
  char32_t u;
  size_t len = DecodeUtf8(s, start, u);
  return len && start + len > max ? start : max;
}

std::string OsNameForDisplay(std::string_view name) {
  return OsFromUtf8(name);
}

std::string OsNameFromText(std::string_view text) {
  return OsIsUtf8(text) ? std::string(text) : OsToUtf8(text);
}

std::string OsNameToText(std::string_view name) {
  bool plain = true;
  for (unsigned char c : name)
    if (c >= 0x80) plain = false;
  if (plain || !OsIsUtf8(name)) return std::string(name);
  // Windows-1252 where every character has a place there, so files stay readable where
  // that code page is the rule; but never a form that would read back as other UTF-8.
  std::string cp;
  char32_t u;
  for (size_t i = 0; i < name.size();) {
    size_t len = DecodeUtf8(name, i, u);
    int b = UnicodeToCp1252(u);
    if (b < 0 || (b >= 0x80 && b < 0xA0 && Cp1252ToUnicode(static_cast<unsigned char>(b)) != u))
      return std::string(name);
    cp += static_cast<char>(b);
    i += len;
  }
  return OsIsUtf8(cp) ? std::string(name) : cp;
}
