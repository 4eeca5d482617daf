// Ahnentafel numbers against 128-bit integers (every father and mother number of 99
// generations fits there), their limits, and the cutting of the entries into web pages.
#include "reports/ahnentafel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using U128 = unsigned __int128;

std::string Decimal(U128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v);
  return s;
}

std::string Text(const AhnenNumber& n) {
  char text[BCD_TEXT_SIZE];
  const int16_t length = BcdToText(n, text);
  EXPECT_EQ(length, static_cast<int16_t>(std::string(text).size()));
  return text;
}

// Down one line of 99 generations, turning to the mother or the father by a pattern with
// runs of both, each number made as the numbering makes it: twice the child's, plus one for
// the mother.
TEST(AhnenNumbers, NinetyNineGenerationsMatchWideIntegers) {
  AhnenNumber n;
  BcdSet(n, 1);
  U128 expected = 1;
  for (int g = 2; g <= 99; ++g) {
    const bool mother = (g * 7) % 5 < 2 || g > 90;
    EXPECT_EQ(BcdMultiply(n, 2), 0u);
    expected *= 2;
    if (mother) {
      EXPECT_EQ(BcdAdd(n, 1), 0u);
      expected += 1;
    }
    ASSERT_EQ(Text(n), Decimal(expected)) << "generation " << g;
  }
  EXPECT_EQ(Text(n).size(), 30u);
  // The highest number of generation 99, 2^99 - 1, and its father 2^98 - 1 ... and 2^99.
  AhnenNumber top;
  BcdSet(top, 1);
  for (int i = 0; i < 99; ++i)
    BcdMultiply(top, 2);
  EXPECT_EQ(Text(top), Decimal(U128{1} << 99));
  EXPECT_EQ(Text(top), "633825300114114700748351602688");
}

TEST(AhnenNumbers, LimitsOfTheThirtyTwoDigits) {
  AhnenNumber zero{};
  EXPECT_EQ(Text(zero), "0");
  EXPECT_EQ(BcdIsNonZero(zero), 0);
  AhnenNumber n;
  BcdSet(n, 65535);
  EXPECT_EQ(Text(n), "65535");
  EXPECT_EQ(BcdIsNonZero(n), 1);
  // 10^31 has 32 digits; ten times more leaves only the carry.
  BcdSet(n, 1);
  for (int i = 0; i < 31; ++i)
    BcdMultiply(n, 10);
  EXPECT_EQ(Text(n), "1" + std::string(31, '0'));
  EXPECT_EQ(BcdMultiply(n, 10), 1u);
  EXPECT_EQ(Text(n), "0");
  // All nines plus one: every digit carries out.
  for (int16_t i = 0; i < BCD_DIGITS; ++i)
    BcdSetDigit(n, i, 9);
  EXPECT_EQ(BcdAdd(n, 1), 1u);
  EXPECT_EQ(BcdIsNonZero(n), 0);
  // A digit above 9 is kept as 9, below 0 as 0; places outside the 32 digits are ignored.
  BcdSetDigit(n, 3, 12);
  BcdSetDigit(n, 0, -4);
  BcdSetDigit(n, 32, 5);
  BcdSetDigit(n, -1, 5);
  EXPECT_EQ(Text(n), "9000");
  EXPECT_EQ(BcdGetDigit(n, 3), 9);
  EXPECT_EQ(BcdGetDigit(n, 40), 0);
  // Packed as laid out: digit 0 low nibble, digit 1 high nibble.
  BcdSet(n, 21);
  EXPECT_EQ(n.bytes[0], 0x21);
  // A factor whose product with a digit passes 32 bits.
  BcdSet(n, 9);
  EXPECT_EQ(BcdMultiply(n, 4000000000u), 0u);
  EXPECT_EQ(Text(n), "36000000000");
}

TEST(AhnenNumbers, CompareAnswersTheFirstDifferenceFromTheTop) {
  struct Case {
    uint16_t a, b;
    int sign;
  };
  for (const Case& c : std::vector<Case>{{10, 14, -1}, {14, 10, 1}, {7, 7, 0}, {100, 99, 1}}) {
    AhnenNumber a, b;
    BcdSet(a, c.a);
    BcdSet(b, c.b);
    const int16_t d = BcdCompare(a, b);
    EXPECT_EQ((d > 0) - (d < 0), c.sign) << c.a << " " << c.b;
  }
  AhnenNumber a, b, copy;
  BcdSet(a, 10);
  BcdSet(b, 14);
  EXPECT_EQ(BcdCompare(a, b), -4);
  BcdCopy(copy, b);
  EXPECT_EQ(BcdCompare(copy, b), 0);
}

class AhnenPages : public testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(AhnenCreate(), 0); }
  void TearDown() override {
    AhnenFree();
    gAhnenPage = 0;
  }
  // Entries of the generations given, each a first occurrence unless repeat says so.
  static void Add(int16_t generation, int32_t count, int32_t repeatEvery = 0) {
    for (int32_t i = 0; i < count; ++i) {
      AhnenEntry e;
      BcdSet(e.number, static_cast<uint16_t>(AhnenCount() + 1));
      e.personId = AhnenCount() + 1;
      e.generation = generation;
      e.firstOccurrence = repeatEvery && i % repeatEvery == repeatEvery - 1 ? 0 : -1;
      ASSERT_EQ(AhnenAddEntry(e), 0);
    }
  }
  static std::vector<int32_t> PageSizes() {
    std::vector<int32_t> sizes;
    AhnenEntry e;
    for (int32_t i = 0; AhnenGetEntry(i, &e); ++i) {
      EXPECT_GE(e.page, static_cast<int32_t>(sizes.size())) << "pages run backwards at " << i;
      if (e.page > static_cast<int32_t>(sizes.size())) sizes.push_back(0);
      ++sizes.back();
    }
    return sizes;
  }
};

// Six complete generations: a page is cut back to the start of the generation its 22nd
// person would fall in, and a generation wider than a page fills pages of 21.
TEST_F(AhnenPages, CompleteGenerationsFallOnPagesOfWholeGenerations) {
  for (int16_t g = 1; g <= 6; ++g)
    Add(g, 1 << (g - 1));
  EXPECT_EQ(AhnenAssignPages(), 63);
  EXPECT_EQ(PageSizes(), (std::vector<int32_t>{15, 16, 21, 11}));
  struct Neighbours {
    int32_t page, previous, next;
  };
  for (const Neighbours& c : std::vector<Neighbours>{{1, 0, 2}, {2, 1, 3}, {4, 3, 0}, {9, 0, 0}}) {
    int32_t previous = -1, next = -1;
    AhnenGetAdjacentPages(c.page, &previous, &next);
    EXPECT_EQ(previous, c.previous) << c.page;
    EXPECT_EQ(next, c.next) << c.page;
  }
  struct Generation {
    int16_t generation;
    int32_t page;
    int16_t samePage;
  };
  for (const Generation& c :
       std::vector<Generation>{{1, 1, 0}, {3, 1, 1}, {5, 2, 0}, {6, 3, 0}, {7, 0, 0}}) {
    int32_t page = -1;
    EXPECT_EQ(AhnenGetGenerationPage(c.generation, &page), c.samePage) << c.generation;
    EXPECT_EQ(page, c.page) << c.generation;
  }
}

// Repeated people take no room: 30 entries of which 10 repeat stay on one page.
TEST_F(AhnenPages, RepeatsDoNotCountTowardsAPage) {
  Add(1, 1);
  Add(2, 30, 3);
  EXPECT_EQ(AhnenAssignPages(), 31);
  EXPECT_EQ(PageSizes(), (std::vector<int32_t>{1, 30}));
}

// The table grows past its first block, and numbers and people are found again.
TEST_F(AhnenPages, TheTableGrowsAndFindsNumbersAndPeople) {
  Add(1, 1);
  Add(2, 2 * AHNEN_TABLE_STEP + 7);
  EXPECT_EQ(AhnenCount(), 2 * AHNEN_TABLE_STEP + 8);
  AhnenNumber n;
  BcdSet(n, 108);
  EXPECT_EQ(AhnenFindNumber(n), 107);
  EXPECT_EQ(AhnenFindPerson(108), 107);
  EXPECT_EQ(AhnenFindPerson(9999), -1);
  BcdSet(n, 9999);
  EXPECT_EQ(AhnenFindNumber(n), -1);
  char link[PATH_FULL_MAX + 1] = "x";
  AhnenMakeLink(link, n);
  EXPECT_STREQ(link, ""); // no entry, no link
  AhnenAssignPages();
  // The first person alone on page 1 (the second generation does not fit beside him).
  gAhnenPage = 1;
  BcdSet(n, 1);
  AhnenMakeLink(link, n);
  EXPECT_STREQ(link, "#P1"); // on the page being written
  BcdSet(n, 2);
  AhnenMakeLink(link, n);
  EXPECT_NE(std::string(link).find("AT01_002.htm#P2"), std::string::npos) << link;
  EXPECT_EQ(AhnenGetEntry(-1, nullptr), 0);
  EXPECT_EQ(AhnenGetNumber(AhnenCount(), &n), 0);
}

} // namespace
