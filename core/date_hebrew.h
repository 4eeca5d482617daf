// The Hebrew calendar: molad arithmetic, postponements, year types, and conversions to and
// from Gregorian dates through the day scale of core/date_calendar.h.
#pragma once

#include "core/date_value.h"

#include <cstdint>

enum : int16_t {
  DATE_HEB_TISHRI = 1,
  DATE_HEB_CHESHVAN = 2,
  DATE_HEB_KISLEV = 3,
  DATE_HEB_ADAR = 6,
  DATE_HEB_VEADAR = 7, // only in leap years
  DATE_HEB_NISAN = 8,
  DATE_HEB_ELUL = 13,
};

int16_t DateIsHebrewLeapYear(int32_t year);
// The molad of Tishri of year: a day of the scale and the parts (1080 to the hour) after it.
void DateHebrewMolad(int32_t year, int32_t* day, int32_t* parts);
// The day of 1 Tishri of year and the year's length in days.
void DateHebrewNewYear(int32_t year, int32_t* newYearDay, int16_t* length);
// Sets the lengths of the variable months for a year of 353-355 or 383-385 days; any other
// length beeps, changes nothing and returns 1.
int16_t DateSetHebrewYearType(int16_t length);
// Length of Hebrew month 1-13 in the year type set last (VeAdar is 0 in a common year).
int16_t DateHebrewMonthLength(int16_t month);

// Hebrew year, month and day in parts into Gregorian parts. Returns 70 for a year outside
// 2-10999, 71 for a month outside 1-13 or VeAdar of a common year, 68 for a day past the
// month; a day outside 1-31 counts as 1. parts are changed only on success.
int16_t DateHebrewToGregorian(DateParts* parts);
// Gregorian parts into Hebrew year, month and day with kind 1; 1 when out of range.
int16_t DateGregorianToHebrew(DateParts* parts);
// A day of the scale into Hebrew parts; 1 (parts unchanged) for a count below 355 or past
// the year 10999.
int16_t DateDaysToHebrew(int32_t days, DateParts* parts);
