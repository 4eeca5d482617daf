// Gregorian day arithmetic. Day counts come from closed forms rather than year-by-year sums,
// so every conversion costs the same whatever the year.
#include "core/date_calendar.h"

namespace {

constexpr int16_t MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days from 1 January of the (astronomical) year 1 to the first of month m (1-12) of year y,
// proleptic Gregorian; the first of January of the year 1 gives 0.
int64_t DaysBeforeMonth(int64_t y, int m) {
  int64_t py = y - 1;
  int64_t days = 365 * py + FloorDiv(py, 4) - FloorDiv(py, 100) + FloorDiv(py, 400);
  for (int i = 1; i < m; ++i)
    days += DateMonthLength(static_cast<int16_t>(i), static_cast<int32_t>(y));
  return days;
}

// The scale of the Hebrew calendar counts day 117 for 1 January of astronomical year -3759.
const int64_t HEBREW_SCALE_BASE = 117 - DaysBeforeMonth(-3759, 1);
constexpr int32_t LAST_DAY_NUMBER = 1826212; // 31 December 5000

// The month in which day rest (1-based) of year y falls; rest becomes its day of that month.
int16_t MonthOfYearDay(int64_t y, int64_t& rest) {
  int16_t m = 1;
  while (m < 12 && rest > DateMonthLength(m, static_cast<int32_t>(y))) {
    rest -= DateMonthLength(m, static_cast<int32_t>(y));
    ++m;
  }
  return m;
}

} // namespace

int32_t DateJulianDay(int32_t day, int32_t month, int32_t year) {
  int64_t y = year, m = month;
  bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
  if (m == 1 || m == 2) {
    m += 12;
    y -= 1;
  }
  int64_t b = gregorian ? y / 400 - y / 100 + 2 : 0;
  // INT(365.25 Y) and INT(30.6001 (M + 1)) in whole numbers; the floor keeps BC years right.
  int64_t jd = FloorDiv(1461 * y, 4) + FloorDiv(306001 * (m + 1), 10000) + day + 1720994 + b;
  return static_cast<int32_t>(jd);
}

int16_t DateIsLeapYear(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int16_t DateMonthLength(int16_t month, int32_t year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && DateIsLeapYear(year)) return 29;
  return MONTH_DAYS[month - 1];
}

int16_t DateToDayNumber(int16_t month, int16_t day, int16_t year, int32_t* dayNumber) {
  if (year < 1 || year > 5000 || month < 1 || month > 12) return 1;
  if (day < 1 || day > DateMonthLength(month, year)) return 1;
  if (dayNumber) *dayNumber = static_cast<int32_t>(DaysBeforeMonth(year, month) + day);
  return 0;
}

int16_t DateFromDayNumber(int32_t dayNumber, int16_t* month, int16_t* day, int16_t* year) {
  if (dayNumber < 1 || dayNumber > LAST_DAY_NUMBER) return 1;
  // Estimate the year from the mean Gregorian year, then settle it.
  int64_t y = (static_cast<int64_t>(dayNumber) * 400) / 146097 + 1;
  while (y > 1 && DaysBeforeMonth(y, 1) >= dayNumber)
    --y;
  while (DaysBeforeMonth(y + 1, 1) < dayNumber)
    ++y;
  int64_t rest = dayNumber - DaysBeforeMonth(y, 1);
  int16_t m = MonthOfYearDay(y, rest);
  if (month) *month = m;
  if (day) *day = static_cast<int16_t>(rest);
  if (year) *year = static_cast<int16_t>(y);
  return 0;
}

int32_t DateGregorianToDays(const DateParts* parts) {
  int32_t code = DateYearCode(parts->year, parts->bc);
  int64_t astro = code - 8000; // code 8001 is the year 1, code 8000 is 1 BC
  int m = parts->month >= 1 && parts->month <= 12 ? parts->month : 1;
  int64_t days = DaysBeforeMonth(astro, m) + HEBREW_SCALE_BASE - 1 + parts->day;
  return static_cast<int32_t>(days);
}

int16_t DateDaysToGregorian(int32_t days, DateParts* parts) {
  if (days < 116) return 1;
  int64_t target = days - HEBREW_SCALE_BASE; // days since 1 January of year 1, zero-based
  int64_t y = FloorDiv(target * 400, 146097) + 1;
  while (DaysBeforeMonth(y, 1) > target)
    --y;
  while (DaysBeforeMonth(y + 1, 1) <= target)
    ++y;
  if (y > 8000) return 1;
  int64_t rest = target - DaysBeforeMonth(y, 1) + 1;
  int16_t m = MonthOfYearDay(y, rest);
  DateYearFromCode(static_cast<int32_t>(y + 8000), &parts->year, &parts->bc);
  parts->month = m;
  parts->day = static_cast<int16_t>(rest);
  return 0;
}
