// Gregorian day arithmetic: Julian day numbers, the day count from 1 January of the year 1,
// leap years, month lengths, and the day scale the Hebrew calendar shares with this one.
#pragma once

#include "core/date_value.h"

#include <cstdint>

// The Julian day number at the start of the day (astronomical number minus one), Gregorian
// from 15 October 1582 and Julian before. year is astronomical (0 = 1 BC); day may run past
// the month.
int32_t DateJulianDay(int32_t day, int32_t month, int32_t year);

// 1 for a Gregorian leap year; applied to a year code it gives the same answer, since 8000 is
// a multiple of 400.
int16_t DateIsLeapYear(int32_t year);
// Days in month 1-12 of a year code (or a plain year); 0 for another month.
int16_t DateMonthLength(int16_t month, int32_t year);

// Day count with 1 January of the year 1 = 1 (Gregorian throughout), years 1-5000.
// Returns 1 and writes nothing for an invalid date.
int16_t DateToDayNumber(int16_t month, int16_t day, int16_t year, int32_t* dayNumber);
// Returns 1 and writes nothing for a count outside the years 1-5000.
int16_t DateFromDayNumber(int32_t dayNumber, int16_t* month, int16_t* day, int16_t* year);

// The day scale shared with the Hebrew calendar: 1 January 3760 BC is day 117, and day 1 is
// 1 Tishri of the Hebrew year 1. Gregorian throughout, months and days of 0 add nothing.
int32_t DateGregorianToDays(const DateParts* parts);
// Fills bc, year, month and day; returns 1 and leaves parts alone for a count below 116 or
// past the year 8000.
int16_t DateDaysToGregorian(int32_t days, DateParts* parts);
