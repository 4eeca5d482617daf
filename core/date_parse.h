// The date parser: typed text into a date entry, with relative dates that refer to today or
// to the birth, death, burial and marriage dates entered last.
#pragma once

#include "core/date_value.h"

#include <cstdint>
#include <string_view>

// Error codes; the message of the same number tells the user.
enum : int16_t {
  DATE_ERR_NONE = 0,
  DATE_ERR_UNKNOWN_WORD = -1,
  DATE_ERR_EXTRA_NUMBER = 1, // a second year, or a number after the year
  DATE_ERR_FORMAT = 11,      // a number 0, or one that fits neither day nor month
  DATE_ERR_NO_BASE = 12,     // a relative date refers to a date never entered
  DATE_ERR_DAY = 68,         // the day exceeds the month's length
  DATE_ERR_YEAR = 70,        // outside 3760 BC to 7238 AD, or a Hebrew year outside 2-10999
  DATE_ERR_HEBREW_MONTH = 71,
};

// Event kinds that remember their date as a base for relative dates.
enum : int16_t {
  DATE_BASE_CLEAR_ALL = 0,
  DATE_BASE_CLEAR_PERSON = 1, // birth, death and burial
  DATE_EVENT_BIRTH = 10,
  DATE_EVENT_DEATH = 11,
  DATE_EVENT_MARRIAGE = 14,
  DATE_EVENT_BURIAL = 21,
};

extern DateValue gBaseDates[4]; // birth, death, burial, marriage; 0 = none
extern int16_t gDateParsed;

// Parses text into entry. On an error other than 12: mode 0 offers the Custom Date dialog
// (saving there makes a text date and answers 0), mode 1 makes a text date and answers 0,
// mode 2 shows message 11 and leaves the entry's text alone. Modes 0 and 1 copy the text
// into the entry. The caller's text is only read. Answers the error code.
int16_t DateParseText(std::string_view text, DateEntry* entry, int16_t eventKind, int16_t mode);
// The same without any window: mode 1 makes a text date and answers 0, any other mode
// answers the error code.
int16_t DateParseQuiet(std::string_view text, DateEntry* entry, int16_t eventKind, int16_t mode);

void DateSetBaseDate(DateValue value, int16_t eventKind);
// Whether a date was parsed since the flag was last cleared; clears it unless keep is set.
int16_t DateTakeParseFlag(int16_t keep);
