// Ages between dates, today's date, and zodiac signs.
#include "core/date_age.h"
#include "core/date_format.h"
#include "core/date_today.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class DateAgeTest : public testing::Test {
protected:
  // Ages up to today depend on the date, so it is fixed for each test; the zeros in TearDown lift
  // that again, so later tests are not affected.
  void SetUp() override { DateTestSetToday(21, 12, 2026); }
  void TearDown() override { DateTestSetToday(0, 0, 0); }
};

// Takes the day first, as the cases are written, while DateMake takes the month first.
DateValue D(int16_t day, int16_t month, int16_t year, int16_t bc = 0) {
  return DateMake(month, day, year, bc, nullptr);
}

struct AgeCase {
  DateValue from, to;
  int16_t years;
  const char* text;
};

TEST_F(DateAgeTest, WholeYearsAndDaysSinceTheAnniversary) {
  // The qualifier sits above the low 5 bits and is combined with a plain date. It removes the days
  // from the text but leaves the years at 49.
  const DateValue aboutTo = D(9, 5, 1950) | (DATE_QUAL_ABOUT << 5);
  const AgeCase cases[] = {
      {D(10, 5, 1900), D(9, 5, 1950), 49, "49 years 364 days"},
      {D(10, 5, 1900), D(10, 5, 1950), 50, "50 years"},
      {D(10, 5, 1900), D(11, 5, 1950), 50, "50 years 1 days"},
      {D(10, 5, 1900), aboutTo, 49, "49 years"}, // not exact: no days
      {D(0, 0, 1900), D(0, 0, 1950), 50, "50 years"},
      {D(29, 2, 2000), D(28, 2, 2001), 0, "0 years 365 days"},
      {D(29, 2, 2000), D(1, 3, 2001), 1, "1 years"},          // the anniversary falls on 1 March
      {D(1, 10, 1582), D(1, 11, 1582), 0, "0 years 21 days"}, // ten days dropped in 1582
      {D(1, 1, 10, 1), D(1, 1, 10), 19, "19 years"},          // no year 0
  };
  for (const AgeCase& c : cases) {
    char out[DATE_FORMAT_SIZE];
    int32_t r = DateAgeBetween(out, c.from, c.to);
    // The answer packs two values: the years in the low 16 bits, and above them a 1 when the
    // missing end date was replaced by today.
    EXPECT_EQ(static_cast<int16_t>(r & 0xFFFF), c.years) << c.text;
    EXPECT_EQ(r >> 16, 0);
    EXPECT_STREQ(out, c.text);
  }
}

TEST_F(DateAgeTest, ToTodayAndMissingYears) {
  char out[DATE_FORMAT_SIZE];
  // Today is 21 December 2026, one day short of the hundredth anniversary, so 99 years and the 364
  // days since 22 December 2025.
  int32_t r = DateAgeBetween(out, D(22, 12, 1926), 0);
  EXPECT_EQ(r & 0xFFFF, 99);
  EXPECT_EQ(r >> 16, 1);
  EXPECT_STREQ(out, "99 years 364 days");
  EXPECT_EQ(DateAgeBetween(nullptr, D(1, 1, 2000), 0) & 0xFFFF, 26);
  // A date without a year is not the same as a missing date: today does not stand in for it, and
  // the text is emptied.
  EXPECT_EQ(DateAgeBetween(out, D(5, 3, 0), D(1, 1, 1950)), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(DateAgeBetween(out, D(5, 3, 1900), D(5, 3, 0)), 0);
  EXPECT_STREQ(out, "");
}

TEST_F(DateAgeTest, TodayIsAPlainDateValue) {
  char out[DATE_FORMAT_SIZE];
  DateValue today = DateToday(out, DATE_STYLE_DEFAULT);
  EXPECT_EQ(today, D(21, 12, 2026));
  EXPECT_EQ(gScratchDate.value, today);
  EXPECT_STREQ(out, "21 Dec 2026");
  DateTestSetToday(0, 0, 0);
  EXPECT_EQ(DateKindOf(DateToday(nullptr, 0)), DATE_KIND_GREGORIAN);
  // Compares date values directly, and holds while the system clock is not before 2026.
  EXPECT_GE(DateToday(nullptr, 0), D(1, 1, 2026));
}

TEST(DateZodiac, SignsAndCusps) {
  struct SignCase {
    int16_t day, month;
    const char* sign;
  };
  // Some borders have a day that names both signs, such as 22 January; between 21 and 22 April the
  // sign changes with no shared day. Capricorn runs across the year's end.
  const SignCase cases[] = {
      {22, 6, "Gemini/Cancer"}, {21, 3, "Pisces/Aries"},
      {21, 4, "Aries"},         {22, 4, "Taurus"},
      {1, 1, "Capricorn"},      {22, 1, "Capricorn/Aquarius"},
      {23, 1, "Aquarius"},      {20, 3, "Pisces"},
      {31, 12, "Capricorn"},    {22, 11, "Scorpio/Sagittarius"},
      {21, 9, "Virgo"},         {29, 2, "Pisces"},
  };
  for (const SignCase& c : cases) {
    DateEntry e{};
    e.value = DateMake(c.month, c.day, 1900, 0, nullptr);
    const char* sign = DateZodiacSign(&e);
    ASSERT_NE(sign, nullptr);
    EXPECT_STREQ(sign, c.sign);
  }
  DateEntry e{};
  // Both the day and the month are needed; with either at 0 there is no sign.
  e.value = DateMake(3, 0, 1900, 0, nullptr);
  EXPECT_EQ(DateZodiacSign(&e), nullptr);
  e.value = DateMake(0, 5, 1900, 0, nullptr);
  EXPECT_EQ(DateZodiacSign(&e), nullptr);
}

} // namespace
