// Month names, cut to the caller's room.
#include "core/date_names.h"

#include "core/res_strings.h"
#include "core/str_fields.h"

#include <cstring>

namespace {

// Picks a month's field from the Gregorian or Hebrew string resource, leaving an empty text for a
// month out of range.
constexpr int16_t DATE_MONTHS_STRING = 1708;
constexpr int16_t DATE_HEBREW_MONTHS_STRING = 1710;

} // namespace

void DateMonthName(char* out, int16_t month, int16_t hebrew) {
  out[0] = 0;
  if (month < 1 || month > (hebrew ? 13 : 12)) return;
  char name[STR_FIELD_MAX + 1];
  ResLoadField(name, hebrew ? DATE_HEBREW_MONTHS_STRING : DATE_MONTHS_STRING, 0, month - 1);
  // A longer name is cut, keeping one byte for the NUL.
  size_t n = strnlen(name, DATE_MONTH_NAME_MAX);
  std::memcpy(out, name, n);
  out[n] = 0;
}
