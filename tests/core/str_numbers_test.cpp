/*
 * Checks conversions between numbers and text in both directions. The readers skip leading blanks,
 * stop at the first character that does not belong to the number and answer 0 if there is none;
 * the formatters are checked at the values where their wording changes.
 */
#include "core/str_numbers.h"

#include <gtest/gtest.h>
#include <string>

TEST(StrNumbers, ToShortReadsSignAndAtMostFiveDigits) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"  -12x", -12},    {"123456", 12345}, {"x12", 0},        {"", 0},
      {"--7", -7},        {"32767", 32767},  {"40000", -25536}, // five digits wrap to 16 bits
      {"-32768", -32768}, {" 5 6", 5},       {"- 5", 0},
  };
  // The sixth digit of "123456" is ignored. 40000 does not fit and becomes 40000 - 65536 = -25536.
  // A second minus or a blank after the sign ends the number before any digit, giving 0.
  for (const Case& c : cases)
    EXPECT_EQ(StrToShort(c.text), c.value) << c.text;
}

TEST(StrNumbers, ToLongAndHex) {
  EXPECT_EQ(StrToLong("  2147483647"), 2147483647);
  EXPECT_EQ(StrToLong("12345678901"), 1234567890); // ten digits at most
  EXPECT_EQ(StrToLong("-5"), 0);                   // no sign
  EXPECT_EQ(StrToLong("4294967295"), -1);          // wraps to 32 bits
  EXPECT_EQ(StrHexToLong("ff"), 255);
  EXPECT_EQ(StrHexToLong("DeadBeef"), static_cast<int32_t>(0xDEADBEEF));
  // Sixteen digits are read, but the earlier ones are shifted out and the last eight remain.
  EXPECT_EQ(StrHexToLong("123456789abcdef0"), static_cast<int32_t>(0x9ABCDEF0));
  EXPECT_EQ(StrHexToLong("12 34"), 0x12);
  EXPECT_EQ(StrHexToLong("g1"), 0);
}

TEST(StrNumbers, FormatSize) {
  struct Case {
    int32_t bytes;
    const char* text;
  } cases[] = {
      {998, "998B"},         {999, "0 KB"},       {0, "0B"},
      {999998, "999 KB"},    {999999, "0 MB"},    {1500000, "1 MB"},
      {999999998, "999 MB"}, {999999999, "0 GB"}, {2000000000, "2 GB"},
      {-1, "Not found"},
  };
  // Each unit takes over one byte early, at 999 instead of 1000, and the division drops the
  // remainder: 999 shows as "0 KB" and 1500000 as "1 MB".
  for (const Case& c : cases) {
    char out[16];
    EXPECT_STREQ(StrFormatSize(c.bytes, out), c.text) << c.bytes;
  }
}

TEST(StrNumbers, FormatRoman) {
  struct Case {
    int16_t n;
    const char* text;
  } cases[] = {{1999, "mcmxcix"}, {4000, "4000"},      {1, "i"}, {4, "iv"},  {9, "ix"},
               {14, "xiv"},       {3999, "mmmcmxcix"}, {0, "0"}, {-3, "-3"}, {2024, "mmxxiv"}};
  // Roman numerals cover 1 to 3999; values outside come out as plain decimals.
  for (const Case& c : cases) {
    char out[16];
    StrFormatRoman(out, c.n);
    EXPECT_STREQ(out, c.text) << c.n;
  }
}

TEST(StrNumbers, FormatOrdinalUsesTheStringTableWords) {
  struct Case {
    int16_t n, lowerCase;
    const char* text;
  } cases[] = {
      {8, 1, "eigth"},   {1, 1, "first"}, {1, 0, "First"}, {13, 0, "Thirteenth"}, {21, 1, "21st"},
      {112, 1, "112th"}, {0, 1, "0th"},   {22, 0, "22nd"}, {23, 1, "23rd"},       {111, 1, "111th"},
      {101, 1, "101st"}, {14, 1, "14th"}, {-1, 1, "-1st"},
  };
  // 13 is still a word and 14 is digits with an ending. The last two digits decide first: 111 and
  // 112 take "th", although 101 takes "st".
  for (const Case& c : cases) {
    char out[32];
    StrFormatOrdinal(out, c.n, c.lowerCase);
    EXPECT_STREQ(out, c.text) << c.n;
  }
}

TEST(StrNumbers, FormatHtmlColorUsesTheLowBytes) {
  EXPECT_STREQ(StrFormatHtmlColor({255, 0, 16}), "ff0010");
  EXPECT_STREQ(StrFormatHtmlColor({0x1AB, -1, 0}), "abff00");
}
