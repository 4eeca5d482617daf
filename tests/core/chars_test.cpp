#include "core/chars.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

namespace {

// The Windows-1252 case pairs: every capital with its small letter.
bool IsCasePair(int upper, int lower) {
  if (upper >= 'A' && upper <= 'Z') return lower == upper + 32;
  if (upper >= 192 && upper <= 222 && upper != 215) return lower == upper + 32;
  return (upper == 138 && lower == 154) || (upper == 140 && lower == 156) ||
         (upper == 142 && lower == 158) || (upper == 159 && lower == 255);
}

} // namespace

TEST(Chars, TablesAre382BytesWithZeroHighBytes) {
  for (uint16_t id : {102, 103, 104}) {
    auto raw = ResFindRaw(RT_RCDATA, id);
    ASSERT_EQ(raw.size(), 382u) << id;
    for (size_t k = 1; k < raw.size(); k += 2)
      EXPECT_EQ(raw[k], 0) << id << " entry " << k / 2;
  }
}

TEST(Chars, EveryCodeCasesByTheWindows1252Pairs) {
  CharsLoadTables();
  for (int c = 0; c < 256; ++c) {
    int up = CharsToUpper(static_cast<unsigned char>(c));
    int low = CharsToLower(static_cast<unsigned char>(c));
    if (c < 65) {
      EXPECT_EQ(up, c);
      EXPECT_EQ(low, c);
      continue;
    }
    // A code either is one side of a pair or maps to itself both ways.
    if (up != c) {
      EXPECT_TRUE(IsCasePair(up, c)) << c << " up " << up;
    }
    if (low != c) {
      EXPECT_TRUE(IsCasePair(c, low)) << c << " low " << low;
    }
    for (int other = 0; other < 256; ++other) {
      if (IsCasePair(other, c)) {
        EXPECT_EQ(up, other) << c;
      }
      if (IsCasePair(c, other)) {
        EXPECT_EQ(low, other) << c;
      }
    }
  }
  CharsFreeTables();
}

TEST(Chars, NamedCodesCaseAsExpected) {
  struct Case {
    int code, upper, lower;
  } cases[] = {
      {'z', 'Z', 'z'}, {'A', 'A', 'a'}, {255, 159, 255},
      {159, 159, 255}, {223, 223, 223}, // sharp s has no capital
      {222, 222, 254},                  // capital thorn stays, its small letter is 254
      {254, 222, 254}, {247, 247, 247}, {215, 215, 215},
      {158, 142, 158}, {'0', '0', '0'}, {' ', ' ', ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharsToUpper(static_cast<unsigned char>(c.code)), c.upper) << c.code;
    EXPECT_EQ(CharsToLower(static_cast<unsigned char>(c.code)), c.lower) << c.code;
  }
}

TEST(Chars, StringsCaseInPlaceAndAnswerTheirLength) {
  char text[] = "M\xC9LANIE \xDE\xF8rn 12";
  EXPECT_EQ(CharsStrToLower(text), 15);
  EXPECT_STREQ(text, "m\xE9lanie \xFE\xF8rn 12");
  EXPECT_EQ(CharsStrToUpper(text), 15);
  EXPECT_STREQ(text, "M\xC9LANIE \xDE\xD8RN 12");
}
