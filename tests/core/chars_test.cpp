/*
 * Checks the program's upper and lower casing of 8-bit characters. The expected values come from
 * range rules written out here, so they do not depend on the tables under test. One test looks at
 * the raw table resources, one compares all 256 codes between loading and freeing the tables, and
 * the rest try chosen codes and a whole string.
 */
#include "core/chars.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

namespace {

// The program's case rules, range by range.
int ExpectedUpper(int c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c == 154) return 138;
  if (c == 156) return 140;
  // The two ranges leave out 247, which has no other case.
  if (c >= 224 && c <= 246) return c - 32;
  if (c >= 248 && c <= 254) return c - 32;
  if (c == 255) return 159;
  return c; // 222, the capital thorn, is a capital already
}

int ExpectedLower(int c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c == 138) return 154;
  if (c == 140) return 156;
  if (c == 159) return 255;
  // 215 is left out, and the next range stops at 221: 254 rises to 222, but 222 does not fall
  // back.
  if (c >= 192 && c <= 214) return c + 32;
  if (c >= 216 && c <= 221) return c + 32;
  return c;
}

} // namespace

TEST(Chars, TablesAre382BytesWithZeroHighBytes) {
  for (uint16_t id : {102, 103, 104}) {
    auto raw = ResFindRaw(RT_RCDATA, id);
    // Two bytes per entry make 191 entries; the odd offsets hold the high bytes.
    ASSERT_EQ(raw.size(), 382u) << id;
    for (size_t k = 1; k < raw.size(); k += 2)
      EXPECT_EQ(raw[k], 0) << id << " entry " << k / 2;
  }
}

TEST(Chars, EveryCodeCasesByTheProgramsTables) {
  CharsLoadTables();
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(CharsToUpper(static_cast<unsigned char>(c)), ExpectedUpper(c)) << c;
    EXPECT_EQ(CharsToLower(static_cast<unsigned char>(c)), ExpectedLower(c)) << c;
  }
  CharsFreeTables();
}

TEST(Chars, NamedCodesCaseAsExpected) {
  struct Case {
    int code, upper, lower;
  } cases[] = {
      {'z', 'Z', 'z'}, {'A', 'A', 'a'}, {255, 159, 255},
      {159, 159, 255}, {223, 223, 223}, // sharp s has no capital
      {222, 222, 222},                  // capital thorn stays capital both ways
      {254, 222, 254}, {247, 247, 247}, {215, 215, 215},
      {158, 158, 158}, {'0', '0', '0'}, {' ', ' ', ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharsToUpper(static_cast<unsigned char>(c.code)), c.upper) << c.code;
    EXPECT_EQ(CharsToLower(static_cast<unsigned char>(c.code)), c.lower) << c.code;
  }
}

TEST(Chars, StringsCaseInPlaceAndAnswerTheirLength) {
  char text[] = "M\xC9LANIE \xDE\xF8rn 12";
  // One byte per character: 7 + 1 + 4 + 1 + 2 = 15.
  EXPECT_EQ(CharsStrToLower(text), 15);
  EXPECT_STREQ(text, "m\xE9lanie \xDE\xF8rn 12");
  EXPECT_EQ(CharsStrToUpper(text), 15);
  EXPECT_STREQ(text, "M\xC9LANIE \xDE\xD8RN 12");
}
