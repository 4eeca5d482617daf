// The current date and time.
#pragma once

#include <cstdint>

struct DateDmy {
  int16_t day, month, year;
};

// Seconds since 1 January 1970 (UTC), as the family file stamps its records; fills the local
// date when given.
uint32_t DateGetNow(DateDmy* today);
