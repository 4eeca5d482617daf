// The packed date value: bit layout, year codes, damaged fields, order and classes.
#include "core/date_value.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

DateEntry Entry(DateValue v) {
  DateEntry e{};
  e.value = v;
  return e;
}

TEST(DateValue, YearCodesAtTheEdgesOfTheEra) {
  struct CodeCase {
    int16_t year, bc;
    uint32_t code;
  };
  const CodeCase cases[] = {{1, 0, 8001},     {1, 1, 8000},    {8000, 1, 1},
                            {8000, 0, 16000}, {1850, 0, 9850}, {100, 1, 7901}};
  for (const CodeCase& c : cases) {
    DateValue v = DateMake(3, 5, c.year, c.bc, nullptr);
    EXPECT_EQ(v >> 18, c.code);
    int16_t m, d, y, b;
    DateSplit(v, &m, &d, &y, &b);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(b, c.bc);
  }
}

TEST(DateValue, PacksFieldsIntoTheirBits) {
  DateValue out = 0;
  DateValue v = DateMake(12, 31, 2000, 0, &out);
  EXPECT_EQ(v, out);
  EXPECT_EQ(v, (10000u << 18) | (12u << 14) | (31u << 8));
  EXPECT_EQ(DateMake(0, 0, 0, 0, nullptr), 0u);
  EXPECT_LT(DateMake(5, 1, 0, 0, nullptr), DATE_HAS_YEAR);
}

TEST(DateValue, DamagedMonthAndDayReadAsNone) {
  int16_t m, d, y, b;
  for (uint32_t month : {13u, 14u, 15u}) {
    DateSplit((9850u << 18) | (month << 14) | (5u << 8), &m, &d, &y, &b);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 5);
  }
  DateSplit((9850u << 18) | (3u << 14) | (0x25u << 8), &m, &d, &y, &b);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(y, 1850);
}

TEST(DateValue, UnsignedOrderIsDateOrder) {
  DateValue ordered[] = {
      DateMake(0, 0, 8000, 1, nullptr), DateMake(1, 1, 100, 1, nullptr),
      DateMake(12, 31, 1, 1, nullptr),  DateMake(1, 1, 1, 0, nullptr),
      DateMake(0, 0, 1850, 0, nullptr), DateMake(3, 0, 1850, 0, nullptr),
      DateMake(3, 5, 1850, 0, nullptr), DateMake(3, 6, 1850, 0, nullptr),
      DateMake(1, 1, 1851, 0, nullptr),
  };
  for (size_t i = 1; i < std::size(ordered); ++i)
    EXPECT_LT(ordered[i - 1], ordered[i]) << i;
}

TEST(DateValue, UnpackAndPackKeepEveryField) {
  DateEntry e{};
  DateParts p{};
  p.bc = 1;
  p.year = 44;
  p.month = 3;
  p.day = 15;
  p.qualifier = DATE_QUAL_ABOUT;
  p.kind = DATE_KIND_HEBREW;
  DatePack(&e, &p);
  DateParts q{};
  std::strcpy(q.text, "stale");
  DateUnpack(&e, &q);
  EXPECT_EQ(q.bc, 1);
  EXPECT_EQ(q.year, 44);
  EXPECT_EQ(q.month, 3);
  EXPECT_EQ(q.day, 15);
  EXPECT_EQ(q.qualifier, DATE_QUAL_ABOUT);
  EXPECT_EQ(q.kind, DATE_KIND_HEBREW);
  EXPECT_STREQ(q.text, ""); // text only for a text date

  // Packing masks the qualifier and kind into their bits.
  p.qualifier = 9;
  p.kind = 6;
  DatePack(&e, &p);
  EXPECT_EQ(DateQualifierOf(e.value), 1);
  EXPECT_EQ(DateKindOf(e.value), 2);
}

TEST(DateValue, UnpackCopiesTextDateTextBounded) {
  DateEntry e{};
  e.value = DateMake(0, 0, 1850, 0, nullptr) | DATE_KIND_TEXT;
  std::memset(e.text, 'x', sizeof e.text); // no terminator at all
  DateParts p{};
  DateUnpack(&e, &p);
  EXPECT_EQ(std::strlen(p.text), 51u);
  EXPECT_EQ(p.year, 1850);
}

TEST(DateValue, Classify) {
  DateEntry e = Entry(0);
  EXPECT_EQ(DateClassify(&e), 0);
  e = Entry(DateMake(3, 5, 1850, 0, nullptr));
  EXPECT_EQ(DateClassify(&e), 1);
  e = Entry(DateMake(3, 5, 0, 0, nullptr));
  EXPECT_EQ(DateClassify(&e), 1);
  e = Entry(DateMake(3, 0, 1850, 0, nullptr));
  EXPECT_EQ(DateClassify(&e), 2);
  e = Entry(DateMake(0, 0, 1850, 0, nullptr));
  EXPECT_EQ(DateClassify(&e), 2);
  e = Entry(DateMake(0, 5, 1850, 0, nullptr));
  EXPECT_EQ(DateClassify(&e), 0); // a day without a month
  e = Entry(DateMake(3, 5, 1850, 0, nullptr) | (DATE_QUAL_AFTER << 5));
  EXPECT_EQ(DateClassify(&e), 3);
}

} // namespace
