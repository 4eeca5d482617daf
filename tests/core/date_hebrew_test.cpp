// The Hebrew calendar against known conversions, its year types, and its errors.
#include "core/date_calendar.h"
#include "core/date_hebrew.h"
#include "platform/os_system.h"

#include <gtest/gtest.h>

namespace {

DateParts Parts(int16_t day, int16_t month, int16_t year, int16_t bc = 0) {
  DateParts p{};
  p.day = day;
  p.month = month;
  p.year = year;
  p.bc = bc;
  return p;
}

struct KnownDate {
  int16_t hDay, hMonth, hYear;
  int16_t gDay, gMonth, gYear;
};

// Festivals and new years as published in Jewish calendars.
const KnownDate KNOWN[] = {
    {1, DATE_HEB_TISHRI, 5785, 3, 10, 2024},   // Rosh Hashanah 5785
    {10, DATE_HEB_TISHRI, 5785, 12, 10, 2024}, // Yom Kippur 5785
    {15, DATE_HEB_NISAN, 5784, 23, 4, 2024},   // Passover 5784
    {14, DATE_HEB_VEADAR, 5784, 24, 3, 2024},  // Purim in the leap year 5784 (Adar II)
    {1, DATE_HEB_TISHRI, 5784, 16, 9, 2023},   // Rosh Hashanah 5784
    {1, DATE_HEB_TISHRI, 5786, 23, 9, 2025},   // Rosh Hashanah 5786
    {15, DATE_HEB_NISAN, 5785, 13, 4, 2025},   // Passover 5785
    {1, DATE_HEB_TISHRI, 5760, 11, 9, 1999},   // Rosh Hashanah 5760
    {1, DATE_HEB_TISHRI, 5761, 30, 9, 2000},   // Rosh Hashanah 5761
};

TEST(DateHebrew, ConvertsKnownDatesBothWays) {
  for (const KnownDate& k : KNOWN) {
    DateParts p = Parts(k.hDay, k.hMonth, k.hYear);
    ASSERT_EQ(DateHebrewToGregorian(&p), 0) << k.hYear;
    EXPECT_EQ(p.day, k.gDay) << k.hDay << "/" << k.hMonth << "/" << k.hYear;
    EXPECT_EQ(p.month, k.gMonth) << k.hYear;
    EXPECT_EQ(p.year, k.gYear);
    EXPECT_EQ(p.bc, 0);

    DateParts g = Parts(k.gDay, k.gMonth, k.gYear);
    ASSERT_EQ(DateGregorianToHebrew(&g), 0);
    EXPECT_EQ(g.day, k.hDay) << k.gDay << "." << k.gMonth << "." << k.gYear;
    EXPECT_EQ(g.month, k.hMonth);
    EXPECT_EQ(g.year, k.hYear);
    EXPECT_EQ(g.kind, DATE_KIND_HEBREW);
  }
}

TEST(DateHebrew, YearLengthsOfKnownYears) {
  int16_t length;
  DateHebrewNewYear(5784, nullptr, &length);
  EXPECT_EQ(length, 383); // 16 September 2023 to 3 October 2024
  DateHebrewNewYear(5785, nullptr, &length);
  EXPECT_EQ(length, 355); // 3 October 2024 to 23 September 2025
  EXPECT_TRUE(DateIsHebrewLeapYear(5784));
  EXPECT_FALSE(DateIsHebrewLeapYear(5785));
  EXPECT_TRUE(DateIsHebrewLeapYear(5787)); // 5787 mod 19 = 11
}

// The molad as the calendar's rule states it: month lengths added one year at a time.
void MoladByYears(int32_t year, int32_t* day, int32_t* parts) {
  int64_t d = 1, p = 5604;
  for (int32_t y = 1; y < year; ++y) {
    p += DateIsHebrewLeapYear(y) ? 9950629 : 9185196;
    d += p / 25920;
    p %= 25920;
  }
  *day = static_cast<int32_t>(d);
  *parts = static_cast<int32_t>(p);
}

TEST(DateHebrew, MoladMatchesYearByYearSum) {
  for (int32_t year : {1, 2, 3, 19, 20, 1000, 3761, 5784, 5785, 10999}) {
    int32_t d1, p1, d2, p2;
    DateHebrewMolad(year, &d1, &p1);
    MoladByYears(year, &d2, &p2);
    EXPECT_EQ(d1, d2) << year;
    EXPECT_EQ(p1, p2) << year;
  }
}

TEST(DateHebrew, EveryYearHasAValidTypeAndMonthsSumToIt) {
  for (int32_t year = 2; year <= 10999; ++year) {
    int32_t newYear;
    int16_t length;
    DateHebrewNewYear(year, &newYear, &length);
    bool leap = DateIsHebrewLeapYear(year);
    ASSERT_TRUE(leap ? (length >= 383 && length <= 385) : (length >= 353 && length <= 355))
        << year << " " << length;
    // 1 Tishri never falls on Sunday, Wednesday or Friday (day 1 of the scale is a Monday).
    ASSERT_NE(newYear % 7, 0);
    ASSERT_NE(newYear % 7, 3);
    ASSERT_NE(newYear % 7, 5);
    ASSERT_EQ(DateSetHebrewYearType(length), 0);
    int32_t sum = 0;
    for (int16_t m = 1; m <= 13; ++m)
      sum += DateHebrewMonthLength(m);
    ASSERT_EQ(sum, length) << year;
  }
}

TEST(DateHebrew, RoundTripsEveryDayOfAFewYears) {
  DateParts g = Parts(1, 1, 2020);
  int32_t start = DateGregorianToDays(&g);
  for (int32_t days = start; days < start + 3 * 366; ++days) {
    DateParts h{};
    ASSERT_EQ(DateDaysToHebrew(days, &h), 0);
    DateParts back = h;
    ASSERT_EQ(DateHebrewToGregorian(&back), 0);
    ASSERT_EQ(DateGregorianToDays(&back), days);
  }
}

TEST(DateHebrew, YearTypesSetTheVariableMonths) {
  struct TypeCase {
    int16_t length, cheshvan, kislev, adar, veadar;
  };
  const TypeCase cases[] = {{353, 29, 29, 29, 0},  {354, 29, 30, 29, 0},  {355, 30, 30, 29, 0},
                            {383, 29, 29, 30, 29}, {384, 29, 30, 30, 29}, {385, 30, 30, 30, 29}};
  for (const TypeCase& c : cases) {
    ASSERT_EQ(DateSetHebrewYearType(c.length), 0);
    EXPECT_EQ(DateHebrewMonthLength(DATE_HEB_CHESHVAN), c.cheshvan);
    EXPECT_EQ(DateHebrewMonthLength(DATE_HEB_KISLEV), c.kislev);
    EXPECT_EQ(DateHebrewMonthLength(DATE_HEB_ADAR), c.adar);
    EXPECT_EQ(DateHebrewMonthLength(DATE_HEB_VEADAR), c.veadar);
  }
  uint32_t beeps = OsBeepCount();
  EXPECT_EQ(DateSetHebrewYearType(356), 1);
  EXPECT_EQ(OsBeepCount(), beeps + 1);
  EXPECT_EQ(DateHebrewMonthLength(DATE_HEB_CHESHVAN), 30); // unchanged from 385
}

TEST(DateHebrew, ConversionErrors) {
  struct ErrorCase {
    int16_t day, month, year, error;
  };
  const ErrorCase cases[] = {
      {1, 1, 1, 70},    {1, 1, 11000, 70},  {1, 0, 5785, 71}, {1, 14, 5785, 71},
      {1, 7, 5785, 71}, {30, 13, 5785, 68}, {30, 2, 5785, 0}, {30, 2, 5784, 68},
      {30, 6, 5784, 0}, {30, 6, 5785, 68},  {29, 7, 5784, 0},
  };
  for (const ErrorCase& c : cases) {
    DateParts p = Parts(c.day, c.month, c.year);
    EXPECT_EQ(DateHebrewToGregorian(&p), c.error) << c.day << "/" << c.month << "/" << c.year;
    if (c.error) {
      EXPECT_EQ(p.year, c.year); // unchanged on failure
    }
  }
  // A day outside 1-31 counts as the first.
  DateParts p = Parts(0, DATE_HEB_TISHRI, 5785);
  ASSERT_EQ(DateHebrewToGregorian(&p), 0);
  EXPECT_EQ(p.day, 3);
  EXPECT_EQ(p.month, 10);
}

TEST(DateHebrew, RefusesDaysBeforeTheSecondYearAndBeyondTheLast) {
  DateParts p{};
  EXPECT_EQ(DateDaysToHebrew(354, &p), 1);
  EXPECT_EQ(DateDaysToHebrew(355, &p), 0);
  EXPECT_EQ(p.year, 1);
  int32_t end;
  DateHebrewNewYear(11000, &end, nullptr);
  EXPECT_EQ(DateDaysToHebrew(end - 1, &p), 0);
  EXPECT_EQ(p.year, 10999);
  EXPECT_EQ(DateDaysToHebrew(end, &p), 1);
}

} // namespace
