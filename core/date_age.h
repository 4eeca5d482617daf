// Ages between two dates and the zodiac sign of a date.
#pragma once

#include "core/date_value.h"

#include <cstdint>

// Age from from to to (0 = today) in whole years and days since the last anniversary,
// written to out (when given; DATE_FORMAT_SIZE bytes) as "%ld years %ld days" or
// "%ld years". Low 16 bits: the years; high 16 bits: 1 when to was today. 0 and an empty
// text when from has no year, or to is given without one.
int32_t DateAgeBetween(char* out, DateValue from, DateValue to);

// The sign (or the cusp of two) of a date with month and day; null otherwise.
const char* DateZodiacSign(const DateEntry* entry);
