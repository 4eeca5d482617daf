// Ages and zodiac signs. Ages compare dates through Julian day numbers; BC years count on
// the astronomical scale, so an age across the start of the era has no year 0 in it.
#include "core/date_age.h"

#include "core/date_calendar.h"
#include "core/date_format.h"
#include "core/date_text.h"
#include "core/date_today.h"

#include <string>

namespace {

constexpr uint16_t STR_YEARS_DAYS = 1535;
constexpr uint16_t STR_YEARS = 1536;

struct SplitDate {
  int16_t month, day, year, bc;
  int32_t Astronomical() const { return bc ? 1 - year : year; }
};

SplitDate Split(DateValue value) {
  SplitDate d{};
  DateSplit(value, &d.month, &d.day, &d.year, &d.bc);
  return d;
}

// Writes the one "%ld" number, or two, of a string-table format.
void FormatAge(char* out, uint16_t id, long years, long days) {
  const std::string& format = DateStringPiece(static_cast<int16_t>(id), 0);
  // Only "%ld" may stand in the format; anything else is written as it is.
  std::string text;
  long values[2] = {years, days};
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 3, "%ld") == 0 && next < 2) {
      text += std::to_string(values[next++]);
      i += 2;
    } else {
      text += format[i];
    }
  }
  DateCopyText(out, text, DATE_FORMAT_SIZE);
}

} // namespace

int32_t DateAgeBetween(char* out, DateValue from, DateValue to) {
  if (out) out[0] = 0;
  bool today = to == 0;
  if (today) to = DateToday(nullptr, 0);
  SplitDate a = Split(from), b = Split(to);
  if (!a.year || !b.year) return 0;

  int32_t toDay = DateJulianDay(b.day, b.month, b.Astronomical());
  int32_t year = b.Astronomical();
  int32_t anniversary = DateJulianDay(a.day, a.month, year);
  if (anniversary > toDay) anniversary = DateJulianDay(a.day, a.month, --year);
  int32_t years = year - a.Astronomical();
  int32_t days = toDay - anniversary;

  if (out) {
    DateEntry ea{from, {}}, eb{to, {}};
    bool exact = DateClassify(&ea) == 1 && DateClassify(&eb) == 1;
    if (exact && days != 0)
      FormatAge(out, STR_YEARS_DAYS, years, days);
    else
      FormatAge(out, STR_YEARS, years, 0);
  }
  return static_cast<int32_t>(static_cast<uint16_t>(years)) | (today ? 0x10000 : 0);
}

const char* DateZodiacSign(const DateEntry* entry) {
  struct Sign {
    const char* before;
    int16_t lastDay;  // the last day of the sign before the change
    const char* cusp; // on the day after it, or null
    const char* after;
  };
  static const Sign signs[12] = {
      {"Capricorn", 21, "Capricorn/Aquarius", "Aquarius"},
      {"Aquarius", 21, "Aquarius/Pisces", "Pisces"},
      {"Pisces", 20, "Pisces/Aries", "Aries"},
      {"Aries", 21, nullptr, "Taurus"},
      {"Taurus", 21, "Taurus/Gemini", "Gemini"},
      {"Gemini", 21, "Gemini/Cancer", "Cancer"},
      {"Cancer", 21, "Cancer/Leo", "Leo"},
      {"Leo", 21, "Leo/Virgo", "Virgo"},
      {"Virgo", 21, "Virgo/Libra", "Libra"},
      {"Libra", 21, "Libra/Scorpio", "Scorpio"},
      {"Scorpio", 21, "Scorpio/Sagittarius", "Sagittarius"},
      {"Sagittarius", 21, "Sagittarius/Capricorn", "Capricorn"},
  };
  int16_t month, day;
  DateSplit(entry->value, &month, &day, nullptr, nullptr);
  if (month < 1 || month > 12 || day < 1 || day > 31) return nullptr;
  const Sign& s = signs[month - 1];
  if (day <= s.lastDay) return s.before;
  if (day == s.lastDay + 1 && s.cusp) return s.cusp;
  return s.after;
}
