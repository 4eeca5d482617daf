// Today's date from the local clock, unless a test has fixed it.
#include "core/date_today.h"

#include "core/date_format.h"
#include "core/date_now.h"

DateEntry gScratchDate{};

namespace {
int16_t gFixedDay = 0, gFixedMonth = 0, gFixedYear = 0;
}

void DateTodayParts(int16_t* day, int16_t* month, int16_t* year) {
  if (gFixedYear) {
    *day = gFixedDay;
    *month = gFixedMonth;
    *year = gFixedYear;
    return;
  }
  DateDmy now{};
  DateGetNow(&now);
  *day = now.day;
  *month = now.month;
  *year = now.year;
}

DateValue DateToday(char* out, int16_t style) {
  int16_t day, month, year;
  DateTodayParts(&day, &month, &year);
  gScratchDate = DateEntry{};
  DateMake(month, day, year, 0, &gScratchDate.value);
  if (out) DateFormat(out, &gScratchDate, style, 0);
  return gScratchDate.value;
}

void DateTestSetToday(int16_t day, int16_t month, int16_t year) {
  gFixedDay = day;
  gFixedMonth = month;
  gFixedYear = year;
}
