// The packed date value every stored date uses, its text-date companion and the unpacked
// parts. Comparing two values as unsigned numbers orders them by date.
#pragma once

#include <cstdint>

// Bits 0-1 kind, 5-7 qualifier, 8-13 day, 14-17 month, 18-31 year code.
using DateValue = uint32_t;

enum : int16_t {
  DATE_KIND_GREGORIAN = 0,
  DATE_KIND_HEBREW = 1, // holds the Gregorian date, shown in the Hebrew calendar
  DATE_KIND_TEXT = 2,   // the entry's text is shown; the value is its sort date
};

enum : int16_t {
  DATE_QUAL_NONE = 0,
  DATE_QUAL_UNSURE = 1, // "?"
  DATE_QUAL_BEFORE = 2,
  DATE_QUAL_APPROX = 3,
  DATE_QUAL_CIRCA = 4,
  DATE_QUAL_ABOUT = 5,
  DATE_QUAL_BETWEEN = 6,
  DATE_QUAL_AFTER = 7,
};

// Year codes: 1-8000 are 8000 BC to 1 BC, 8001-16000 the years 1 to 8000.
constexpr int32_t DATE_CODE_AD_BASE = 8000;
constexpr DateValue DATE_HAS_YEAR = 0x40000; // a value below this has no year

constexpr int DATE_ENTRY_TEXT = 52; // a text date holds at most 51 characters

struct DateEntry {
  DateValue value;
  char text[DATE_ENTRY_TEXT];
};
static_assert(sizeof(DateEntry) == 56);

struct DateParts {
  int16_t bc;   // 1 = BC
  int16_t year; // positive, 0 = none
  int16_t month;
  int16_t day;
  int16_t qualifier;
  int16_t spare;
  int16_t kind;
  char text[DATE_ENTRY_TEXT]; // the text of a text date, else empty
};

// Packs month, day and year (0 = no year) with no qualifier and kind 0; also stores the
// result in *value when given.
DateValue DateMake(int16_t month, int16_t day, int16_t year, int16_t bc,
                   DateValue* value = nullptr);
// The calendar parts of a value; a month of 13-15 or a day with bit 5 set reads as none.
void DateSplit(DateValue value, int16_t* month, int16_t* day, int16_t* year, int16_t* bc);

int16_t DateYearCode(int16_t year, int16_t bc); // 0 for year 0
void DateYearFromCode(int32_t code, int16_t* year, int16_t* bc);

// Between an entry and its parts. Unpacking copies the text only for a text date; packing
// writes only the value.
void DateUnpack(const DateEntry* entry, DateParts* parts);
void DatePack(DateEntry* entry, const DateParts* parts);

// 3 a qualified date; 1 day and month known; 2 no day but a month or a year; 0 otherwise.
int16_t DateClassify(const DateEntry* entry);

inline int16_t DateKindOf(DateValue value) {
  return static_cast<int16_t>(value & 3);
}
inline int16_t DateQualifierOf(DateValue value) {
  return static_cast<int16_t>((value >> 5) & 7);
}
