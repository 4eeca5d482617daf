// What the X input method types, turned into Windows-1252: every character that has a place
// there arrives as its byte, and everything else is refused (counted, never typed as another
// character). Runs without a display.
#include <gtest/gtest.h>

// Xlib's macros come after the test framework, whose names they would replace.
#include "platform/win_x11.h"

#include <string>

namespace {

struct Typed {
  const char* name;
  std::string utf8;
  std::string cp1252;
  int32_t refused;
};

} // namespace

TEST(X11Typing, TypedTextBecomesWindows1252OrIsRefused) {
  const Typed cases[] = {
      {"plain letters", "Smith", "Smith", 0},
      {"e acute from a dead key", "\xC3\xA9", "\xE9", 0},
      {"Latin-1 letters", "\xC3\x80\xC3\xBF\xC3\x9F", "\xC0\xFF\xDF", 0},
      {"no-break space", "\xC2\xA0", "\xA0", 0},
      {"euro sign", "\xE2\x82\xAC", "\x80", 0},
      {"the marks of 0x80-0x9F", "\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0",
       "\x82\x83\x84\x85\x86", 0},
      {"OE ligature and S caron", "\xC5\x92\xC5\xA0\xC5\x93\xC5\xA1\xC5\xB8",
       "\x8C\x8A\x9C\x9A\x9F", 0},
      {"trade mark and dashes", "\xE2\x84\xA2\xE2\x80\x93\xE2\x80\x94", "\x99\x96\x97", 0},
      {"Cyrillic Zhe", "\xD0\x96", "", 1},
      {"a C1 control stands for no character", "\xC2\x80\xC2\x9F", "", 2},
      {"C with caron, then a",
       "\xC4\x8C"
       "a",
       "a", 1},
      {"an emoji", "\xF0\x9F\x98\x80", "", 1},
      {"a broken byte", "\xC3", "", 1},
      {"an overlong slash", "\xC0\xAF", "", 2},
      {"a surrogate", "\xED\xA0\x80", "", 3},
      {"NUL", std::string(1, '\0'), "", 1},
      {"mixed", "J\xC3\xBCrgen \xE2\x82\xAC \xE4\xB8\xAD", "J\xFCrgen \x80 ", 1},
  };
  for (const Typed& c : cases) {
    std::string out = "<";
    EXPECT_EQ(WinX11TypedToCp1252(c.utf8, out), c.refused) << c.name;
    EXPECT_EQ(out, "<" + c.cp1252) << c.name;
  }
}

TEST(X11Typing, EveryWindows1252CharacterTypedComesBackAsItsByte) {
  // The code page's 0x80-0x9F as the desktop types them.
  const char32_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  for (int b = 0x20; b <= 0xFF; ++b) {
    char32_t u = b >= 0x80 && b < 0xA0 ? high[b - 0x80] : static_cast<char32_t>(b);
    if (u == 0) continue; // the code page leaves it undefined
    std::string utf8;
    if (u < 0x80) {
      utf8 += static_cast<char>(u);
    } else if (u < 0x800) {
      utf8 += static_cast<char>(0xC0 | (u >> 6));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (u >> 12));
      utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
    std::string out;
    EXPECT_EQ(WinX11TypedToCp1252(utf8, out), 0) << std::hex << b;
    EXPECT_EQ(out, std::string(1, static_cast<char>(b))) << std::hex << b;
  }
}

TEST(X11Typing, WithoutAnInputMethodKeySymbolsTypeTheirCharacterOrAreRefused) {
  struct {
    KeySym sym;
    uint8_t cp1252;
    bool character;
  } cases[] = {
      {0xE9 /* eacute */, 0xE9, true},
      {0x20AC /* EuroSign */, 0x80, true},
      {0x13BD /* oe */, 0x9C, true},
      {0x0AA9 /* em dash */, 0x97, true},
      {0x1002122 /* trade mark, as Unicode */, 0x99, true},
      {0x1000416 /* Cyrillic Zhe */, 0, true},
      {0x06F6 /* Cyrillic Zhe, the old symbol */, 0, true},
      {0x1000085 /* a C1 control */, 0, false},
      {0xFE51 /* dead acute */, 0, false},
      {0xFFBE /* F1 */, 0, false},
      {0xFFE1 /* Shift */, 0, false},
      {'a', 0, true}, // the plain translation gives ASCII itself
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WinX11KeysymToCp1252(c.sym), c.cp1252) << std::hex << c.sym;
    EXPECT_EQ(WinX11KeysymTypesCharacter(c.sym), c.character) << std::hex << c.sym;
  }
}
