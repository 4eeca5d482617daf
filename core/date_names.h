// Month names from the string table: the Gregorian months (string 1708) and the Hebrew
// months (string 1710), one '|'-separated piece per month.
#pragma once

#include <cstdint>

constexpr int16_t DATE_MONTH_NAME_MAX = 31; // out holds one more

// The name of month 1-12, or with hebrew of month 1-13; an empty text for any other month.
void DateMonthName(char* out, int16_t month, int16_t hebrew);
