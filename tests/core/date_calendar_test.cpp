// Julian day numbers and Gregorian day numbers against published values, across the
// calendar change of 1582, century years and BC years.
#include "core/date_calendar.h"

#include <gtest/gtest.h>

namespace {

struct JulianCase {
  int32_t day, month, year; // astronomical year
  int32_t publishedJdn;     // the astronomical Julian day number at noon
};

TEST(DateJulianDay, MatchesPublishedNumbersMinusOne) {
  const JulianCase cases[] = {
      {1, 1, 2000, 2451545},  {15, 10, 1582, 2299161}, {4, 10, 1582, 2299160},
      {1, 1, 1900, 2415021},  {28, 2, 1900, 2415079},  {1, 3, 1900, 2415080},
      {29, 2, 2000, 2451604}, {1, 3, 2000, 2451605},   {3, 10, 2024, 2460587},
      {1, 3, 1500, 2268993},  {29, 2, 1000, 2086367},  {1, 1, 1, 1721424},
      {31, 12, 0, 1721423},   {29, 2, -3, 1720022},    {15, 3, -43, 1705426},
      {1, 1, -4712, 0},
  };
  for (const JulianCase& c : cases)
    EXPECT_EQ(DateJulianDay(c.day, c.month, c.year), c.publishedJdn - 1)
        << c.day << "." << c.month << "." << c.year;
}

TEST(DateJulianDay, CalendarChangeOf1582SkipsTenDays) {
  // 4 October (Julian) is followed by 15 October (Gregorian).
  EXPECT_EQ(DateJulianDay(15, 10, 1582) - DateJulianDay(4, 10, 1582), 1);
  // The dropped days 5-14 October are still counted as Julian dates, so they overlap the
  // first Gregorian days instead of being refused.
  EXPECT_EQ(DateJulianDay(5, 10, 1582), DateJulianDay(15, 10, 1582));
  EXPECT_EQ(DateJulianDay(14, 10, 1582), DateJulianDay(24, 10, 1582));
}

TEST(DateJulianDay, DaysPastTheMonthRunOn) {
  EXPECT_EQ(DateJulianDay(33, 1, 2000), DateJulianDay(2, 2, 2000));
  EXPECT_EQ(DateJulianDay(1 + 2, 1, 2000) % 7, 6); // 1 January 2000 was a Saturday
}

TEST(DateIsLeapYear, GregorianRuleAndYearCodes) {
  EXPECT_TRUE(DateIsLeapYear(2000));
  EXPECT_FALSE(DateIsLeapYear(1900));
  EXPECT_TRUE(DateIsLeapYear(2024));
  EXPECT_FALSE(DateIsLeapYear(2023));
  EXPECT_TRUE(DateIsLeapYear(1600));
  // Year codes keep the property: 2000 is code 10000, 1900 is 9900, 1 BC (code 8000) is the
  // astronomical year 0, a leap year.
  EXPECT_TRUE(DateIsLeapYear(10000));
  EXPECT_FALSE(DateIsLeapYear(9900));
  EXPECT_TRUE(DateIsLeapYear(8000));
  EXPECT_TRUE(DateIsLeapYear(7996)); // 5 BC
}

struct OrdinalCase {
  int16_t day, month, year;
  int32_t ordinal; // proleptic Gregorian, 1 January of the year 1 = 1
};

TEST(DateDayNumber, MatchesProlepticGregorianOrdinal) {
  const OrdinalCase cases[] = {
      {1, 1, 1, 1},          {29, 2, 4, 1155},       {1, 3, 100, 36219},
      {29, 2, 400, 145791},  {15, 10, 1582, 577736}, {1, 3, 1900, 693655},
      {29, 2, 2000, 730179}, {1, 3, 2000, 730180},   {31, 12, 5000, 1826212},
  };
  for (const OrdinalCase& c : cases) {
    int32_t n = 0;
    ASSERT_EQ(DateToDayNumber(c.month, c.day, c.year, &n), 0);
    EXPECT_EQ(n, c.ordinal);
    int16_t m = 0, d = 0, y = 0;
    ASSERT_EQ(DateFromDayNumber(c.ordinal, &m, &d, &y), 0);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(y, c.year);
  }
}

TEST(DateDayNumber, AgreesWithJulianDaysFromTheCalendarChangeOn) {
  // Both count days; from 15 October 1582 they differ by a constant.
  for (int16_t year : {1582, 1600, 1900, 2000, 2024, 4999}) {
    for (int16_t month = 1; month <= 12; ++month) {
      if (year == 1582 && month < 11) continue;
      int32_t n;
      ASSERT_EQ(DateToDayNumber(month, 1, year, &n), 0);
      EXPECT_EQ(DateJulianDay(1, month, year) + 1 - n, 1721425);
    }
  }
}

TEST(DateDayNumber, RoundTripsEveryDayOfSeveralCenturies) {
  int16_t m, d, y;
  ASSERT_EQ(DateFromDayNumber(693596, &m, &d, &y), 0); // 1 January 1900
  int32_t n = 693596;
  for (; y < 2101; ++n) {
    ASSERT_EQ(DateFromDayNumber(n, &m, &d, &y), 0);
    int32_t back;
    ASSERT_EQ(DateToDayNumber(m, d, y, &back), 0);
    ASSERT_EQ(back, n);
  }
}

TEST(DateDayNumber, RefusesImpossibleDates) {
  int32_t n = 77;
  EXPECT_EQ(DateToDayNumber(2, 29, 1900, &n), 1);
  EXPECT_EQ(DateToDayNumber(2, 30, 2000, &n), 1);
  EXPECT_EQ(DateToDayNumber(13, 1, 2000, &n), 1);
  EXPECT_EQ(DateToDayNumber(0, 1, 2000, &n), 1);
  EXPECT_EQ(DateToDayNumber(4, 31, 2000, &n), 1);
  EXPECT_EQ(DateToDayNumber(1, 0, 2000, &n), 1);
  EXPECT_EQ(DateToDayNumber(1, 1, 0, &n), 1);
  EXPECT_EQ(DateToDayNumber(1, 1, 5001, &n), 1);
  EXPECT_EQ(n, 77);
  int16_t m = 5, d = 5, y = 5;
  EXPECT_EQ(DateFromDayNumber(0, &m, &d, &y), 1);
  EXPECT_EQ(DateFromDayNumber(1826213, &m, &d, &y), 1);
  EXPECT_EQ(m + d + y, 15);
}

TEST(DateGregorianDays, SharedScaleStartsWithTheHebrewEra) {
  DateParts p{};
  p.bc = 1;
  p.year = 3760;
  p.month = 1;
  p.day = 1;
  EXPECT_EQ(DateGregorianToDays(&p), 117);
  // One scale day per Julian day: 1 Tishri of the year 1 (day 1) is JDN 347998.
  p = DateParts{};
  p.year = 2024;
  p.month = 10;
  p.day = 3;
  EXPECT_EQ(DateGregorianToDays(&p), 2460587 - 347997);
}

TEST(DateGregorianDays, RoundTripsAcrossTheEraAndRefusesTheStart) {
  for (int32_t days : {116, 117, 500, 1000000, 1373428, 1373429, 1373430, 2112590, 4000000}) {
    DateParts p{};
    ASSERT_EQ(DateDaysToGregorian(days, &p), 0) << days;
    EXPECT_EQ(DateGregorianToDays(&p), days);
  }
  DateParts p{};
  p.year = 1;
  p.month = 1;
  p.day = 1;
  int32_t firstAd = DateGregorianToDays(&p);
  DateParts q{};
  ASSERT_EQ(DateDaysToGregorian(firstAd - 1, &q), 0);
  EXPECT_EQ(q.bc, 1); // the day before 1 January of the year 1 is 31 December 1 BC
  EXPECT_EQ(q.year, 1);
  EXPECT_EQ(q.month, 12);
  EXPECT_EQ(q.day, 31);
  EXPECT_EQ(DateDaysToGregorian(115, &q), 1);
}

} // namespace
