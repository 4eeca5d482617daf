// The Hebrew calendar. The molad comes from the number of months elapsed, a closed form of
// adding each year's months one year at a time.
#include "core/date_hebrew.h"

#include "core/date_calendar.h"
#include "platform/os_system.h"

namespace {

constexpr int64_t PARTS_PER_DAY = 25920;
constexpr int64_t PARTS_PER_MONTH = 765433; // 29 days 12 hours 793 parts
constexpr int32_t FIRST_MOLAD_PARTS = 5604; // day 1, 5 hours 204 parts
constexpr int32_t LAST_YEAR = 10999;

// Months 1-13: Tishri, Cheshvan, Kislev, Tevet, Shvat, Adar, VeAdar, Nisan, Iyar, Sivan,
// Tammuz, Av, Elul; the variable ones as for a regular common year until a type is set.
int16_t gHebrewMonthDays[13] = {30, 29, 30, 29, 30, 29, 0, 30, 29, 30, 29, 30, 29};

int32_t NewYearDay(int32_t year) {
  int32_t d, p;
  DateHebrewMolad(year, &d, &p);
  bool postpone = p > 19439 || (!DateIsHebrewLeapYear(year) && d % 7 == 2 && p > 9923) ||
                  (DateIsHebrewLeapYear(year - 1) && d % 7 == 1 && p > 16788);
  if (postpone) ++d;
  int32_t weekday = d % 7;
  if (weekday == 0 || weekday == 3 || weekday == 5) ++d;
  return d;
}

} // namespace

int16_t DateIsHebrewLeapYear(int32_t year) {
  switch (((year % 19) + 19) % 19) {
  case 0:
  case 3:
  case 6:
  case 8:
  case 11:
  case 14:
  case 17: return 1;
  default: return 0;
  }
}

void DateHebrewMolad(int32_t year, int32_t* day, int32_t* parts) {
  int64_t y = year;
  // Months in the years 1 to year - 1 (seven leap years in every cycle of nineteen).
  int64_t months = (235 * y - 234) / 19;
  if (y < 1) months = 0;
  int64_t total = FIRST_MOLAD_PARTS + months * PARTS_PER_MONTH;
  if (day) *day = static_cast<int32_t>(1 + total / PARTS_PER_DAY);
  if (parts) *parts = static_cast<int32_t>(total % PARTS_PER_DAY);
}

void DateHebrewNewYear(int32_t year, int32_t* newYearDay, int16_t* length) {
  int32_t first = NewYearDay(year);
  if (newYearDay) *newYearDay = first;
  if (length) *length = static_cast<int16_t>(NewYearDay(year + 1) - first);
}

int16_t DateSetHebrewYearType(int16_t length) {
  int16_t cheshvan, kislev;
  switch (length) {
  case 353:
  case 383:
    cheshvan = 29;
    kislev = 29;
    break;
  case 354:
  case 384:
    cheshvan = 29;
    kislev = 30;
    break;
  case 355:
  case 385:
    cheshvan = 30;
    kislev = 30;
    break;
  default: OsBeep(); return 1;
  }
  bool leap = length > 360;
  gHebrewMonthDays[DATE_HEB_CHESHVAN - 1] = cheshvan;
  gHebrewMonthDays[DATE_HEB_KISLEV - 1] = kislev;
  gHebrewMonthDays[DATE_HEB_ADAR - 1] = leap ? 30 : 29;
  gHebrewMonthDays[DATE_HEB_VEADAR - 1] = leap ? 29 : 0;
  return 0;
}

int16_t DateHebrewMonthLength(int16_t month) {
  if (month < 1 || month > 13) return 0;
  return gHebrewMonthDays[month - 1];
}

int16_t DateHebrewToGregorian(DateParts* parts) {
  int32_t year = parts->year;
  if (year < 2 || year > LAST_YEAR) return 70;
  int16_t month = parts->month;
  if (month < 1 || month > 13 || (month == DATE_HEB_VEADAR && !DateIsHebrewLeapYear(year)))
    return 71;
  int16_t day = parts->day;
  if (day < 1 || day > 31) day = 1;
  int32_t newYear;
  int16_t length;
  DateHebrewNewYear(year, &newYear, &length);
  if (DateSetHebrewYearType(length)) return 70;
  if (day > DateHebrewMonthLength(month)) return 68;
  int32_t count = newYear + day - 1;
  for (int16_t m = 1; m < month; ++m)
    count += DateHebrewMonthLength(m);
  DateParts g = *parts;
  if (DateDaysToGregorian(count, &g)) return 70;
  parts->bc = g.bc;
  parts->year = g.year;
  parts->month = g.month;
  parts->day = g.day;
  return 0;
}

int16_t DateDaysToHebrew(int32_t days, DateParts* parts) {
  if (days < 355) return 1;
  // Estimate from the mean year of 35975351 / 98496 days, then settle on the last new year
  // not after the count.
  int64_t estimate = static_cast<int64_t>(days) * 98496 / 35975351 + 1;
  int32_t year = static_cast<int32_t>(estimate < 1 ? 1 : estimate);
  while (year > 1 && NewYearDay(year) > days)
    --year;
  while (NewYearDay(year + 1) <= days)
    ++year;
  if (year > LAST_YEAR) return 1;
  int32_t newYear;
  int16_t length;
  DateHebrewNewYear(year, &newYear, &length);
  if (DateSetHebrewYearType(length)) return 1;
  int32_t rest = days - newYear + 1;
  int16_t month = 1;
  while (month < 13 && rest > DateHebrewMonthLength(month)) {
    rest -= DateHebrewMonthLength(month);
    ++month;
  }
  parts->bc = 0;
  parts->year = static_cast<int16_t>(year);
  parts->month = month;
  parts->day = static_cast<int16_t>(rest);
  parts->kind = DATE_KIND_HEBREW;
  return 0;
}

int16_t DateGregorianToHebrew(DateParts* parts) {
  return DateDaysToHebrew(DateGregorianToDays(parts), parts);
}
