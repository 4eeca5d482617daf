// Today's date, read from the local clock once per request, and a test seam that fixes it.
#pragma once

#include "core/date_value.h"

#include <cstdint>

extern DateEntry gScratchDate;

// Today as a value of kind 0, kept in gScratchDate; formatted into out (DATE_FORMAT_SIZE
// bytes) with style when out is given.
DateValue DateToday(char* out, int16_t style);
void DateTodayParts(int16_t* day, int16_t* month, int16_t* year);

// Tests: pretend today is this date (year 0 returns to the clock).
void DateTestSetToday(int16_t day, int16_t month, int16_t year);
