/*
 * Runs the in-place editing routines and the byte comparison routines on short texts and checks
 * the resulting bytes along with what the calls answer. Editing happens in writable local arrays,
 * since the routines change the text they are given. The comparison tests fix the order of bytes,
 * the folding of letters and the answers for empty texts.
 */
#include "core/str_compare.h"
#include "core/str_edit.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(StrEdit, MakeRoomAndDeleteFrontCutAStretch) {
  char text[32] = "Smith, John";
  // The eleven characters and their NUL move up by three. The gap is then filled with exactly
  // three bytes, because a copied NUL would cut the text off.
  StrMakeRoom(text, 3);
  std::memcpy(text, "Dr ", 3);
  EXPECT_STREQ(text, "Dr Smith, John");
  // "Dr Smith" is 8 characters long, so text + 8 points at the comma.
  StrDeleteFront(text + 8, 2); // cut ", " out of the middle
  EXPECT_STREQ(text, "Dr SmithJohn");
  // Only 12 characters are left; a count beyond the end must stop at the NUL and leave an empty
  // text.
  StrDeleteFront(text, 40);
  EXPECT_STREQ(text, "");
}

TEST(StrEdit, ReplaceAndTrim) {
  char text[32] = "a|b|c";
  EXPECT_EQ(StrReplaceChar(text, '|', '\t'), 2);
  EXPECT_STREQ(text, "a\tb\tc");
  char right[32] = " x y \t\r\n ";
  EXPECT_EQ(StrTrimRight(right), 4);
  EXPECT_STREQ(right, " x y");
  char left[32] = " \t x\r";
  EXPECT_EQ(StrTrimLeft(left), 2);
  EXPECT_STREQ(left, "x\r");
  char blank[4] = "  ";
  EXPECT_EQ(StrTrimRight(blank), 0);
}

TEST(StrEdit, DropExtraPeriod) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"word..", "word."}, {"Why?.", "Why?"}, {"Stop!.", "Stop!"},
               {"...", ".."},       {"a.b.", "a.b."},  {"", ""}};
  // At most one period goes, and only after another period, "?" or "!": "..." keeps two, and
  // "a.b." keeps its last because a letter stands before it.
  for (const Case& c : cases) {
    char text[16];
    std::strcpy(text, c.in);
    EXPECT_EQ(StrDropExtraPeriod(text), static_cast<int16_t>(std::strlen(c.out))) << c.in;
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST(StrEdit, CopyPadFillsWithNulAndLeavesAFullCopyUnended) {
  char out[8];
  std::memset(out, '#', sizeof out);
  // Two letters and three NULs fill the width of 5; bytes 5 and 6 must still be '#'.
  StrCopyPad(out, "ab", 5);
  EXPECT_EQ(std::memcmp(out, "ab\0\0\0##", 7), 0);
  std::memset(out, '#', sizeof out);
  StrCopyPad(out, "abcdef", 4);
  EXPECT_EQ(std::memcmp(out, "abcd####", 8), 0);
}

TEST(StrEdit, ToUpperUsesTheProgramsTable) {
  char text[] = "\xE9t\xE9 \xFF\xDF";
  StrToUpper(text);
  EXPECT_STREQ(text, "\xC9T\xC9 \x9F\xDF");
}

TEST(StrCompare, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(StrCompareNoCase("SMITH", "smith"), 0);
  EXPECT_NE(StrCompareNoCase("\xC9", "\xE9"), 0); // accented letters compare exactly
  EXPECT_LT(StrCompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(StrCompareNoCase("abcd", "ABC"), 0);
  EXPECT_EQ(StrCompareNoCaseN("Smithson", "SMITH", 5), 0);
  EXPECT_EQ(StrCompareN("abc", "abd", 2), 0);
  EXPECT_EQ(StrCompareN("abc", "abd", 0), 0);
  EXPECT_EQ(StrCompareN("ab\xF0", "ab\x10", 3), 0xF0 - 0x10); // bytes compare unsigned
  // Both texts end before the limit of 10, so the comparison has to stop at the NUL.
  EXPECT_EQ(StrCompareN("ab", "ab", 10), 0);
  EXPECT_EQ(StrStartsWithNoCase("Kinweave", "KIN"), 1);
  EXPECT_EQ(StrStartsWithNoCase("Ki", "KIN"), 0);
  EXPECT_EQ(StrStartsWithNoCase("x", ""), 1);
}

TEST(StrCompare, FindAndCharacterTests) {
  const char* text = "John Smith";
  EXPECT_EQ(StrFind(text, "Smith"), text + 5);
  EXPECT_EQ(StrFind(text, ""), text);
  EXPECT_EQ(StrFind(text, "smith"), nullptr);
  EXPECT_EQ(StrIsAllDigits("0123"), 1);
  // An empty text passes as all digits, so a caller that needs a number must test for emptiness
  // itself.
  EXPECT_EQ(StrIsAllDigits(""), 1);
  EXPECT_EQ(StrIsAllDigits("12a"), 0);
  EXPECT_EQ(StrKeepUpperAlnum('Q'), 'Q');
  EXPECT_EQ(StrKeepUpperAlnum('7'), '7');
  EXPECT_EQ(StrKeepUpperAlnum('q'), 0);
  EXPECT_EQ(StrKeepUpperAlnum('-'), 0);
}
