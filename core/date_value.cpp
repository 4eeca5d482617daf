// Packing and unpacking of date values. Out-of-range fields are masked into their bits, so a
// damaged value unpacks into harmless parts instead of spilling into its neighbours.
#include "core/date_value.h"

#include <cstring>

namespace {
constexpr int DAY_SHIFT = 8, MONTH_SHIFT = 14, YEAR_SHIFT = 18;
constexpr DateValue DAY_MASK = 0x3F, MONTH_MASK = 0xF, CODE_MASK = 0x3FFF;
} // namespace

int16_t DateYearCode(int16_t year, int16_t bc) {
  if (year <= 0) return 0;
  int32_t code = bc ? 8001 - year : year + DATE_CODE_AD_BASE;
  if (code < 1) code = 1;
  if (code > static_cast<int32_t>(CODE_MASK)) code = CODE_MASK;
  return static_cast<int16_t>(code);
}

void DateYearFromCode(int32_t code, int16_t* year, int16_t* bc) {
  int16_t y = 0, b = 0;
  if (code > DATE_CODE_AD_BASE) {
    y = static_cast<int16_t>(code - DATE_CODE_AD_BASE);
  } else if (code > 0) {
    y = static_cast<int16_t>(8001 - code);
    b = 1;
  }
  if (year) *year = y;
  if (bc) *bc = b;
}

DateValue DateMake(int16_t month, int16_t day, int16_t year, int16_t bc, DateValue* value) {
  DateValue v = (static_cast<DateValue>(DateYearCode(year, bc)) << YEAR_SHIFT) |
                ((static_cast<DateValue>(month) & MONTH_MASK) << MONTH_SHIFT) |
                ((static_cast<DateValue>(day) & DAY_MASK) << DAY_SHIFT);
  if (value) *value = v;
  return v;
}

void DateSplit(DateValue value, int16_t* month, int16_t* day, int16_t* year, int16_t* bc) {
  auto m = static_cast<int16_t>((value >> MONTH_SHIFT) & MONTH_MASK);
  auto d = static_cast<int16_t>((value >> DAY_SHIFT) & DAY_MASK);
  if (m > 12) m = 0;
  if (d & 0x20) d = 0;
  if (month) *month = m;
  if (day) *day = d;
  DateYearFromCode(static_cast<int32_t>(value >> YEAR_SHIFT), year, bc);
}

void DateUnpack(const DateEntry* entry, DateParts* parts) {
  DateValue v = entry->value;
  DateSplit(v, &parts->month, &parts->day, &parts->year, &parts->bc);
  parts->qualifier = DateQualifierOf(v);
  parts->spare = 0;
  parts->kind = DateKindOf(v);
  parts->text[0] = 0;
  if (parts->kind == DATE_KIND_TEXT) {
    size_t n = strnlen(entry->text, DATE_ENTRY_TEXT - 1);
    std::memcpy(parts->text, entry->text, n);
    parts->text[n] = 0;
  }
}

void DatePack(DateEntry* entry, const DateParts* parts) {
  DateValue v = DateMake(parts->month, parts->day, parts->year, parts->bc, nullptr);
  v |= (static_cast<DateValue>(parts->qualifier) & 7) << 5;
  v |= static_cast<DateValue>(parts->kind) & 3;
  entry->value = v;
}

int16_t DateClassify(const DateEntry* entry) {
  int16_t month, day, year;
  DateSplit(entry->value, &month, &day, &year, nullptr);
  if (DateQualifierOf(entry->value)) return 3;
  if (day && month) return 1;
  if (!day && (month || year)) return 2;
  return 0;
}
