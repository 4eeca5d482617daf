// The date parser. It works on its own bounded copy of the typed text, so the caller's
// buffer is never written and no text length can overrun anything.
#include "core/date_parse.h"

#include "core/date_calendar.h"
#include "core/date_format.h"
#include "core/date_hebrew.h"
#include "core/date_text.h"
#include "core/date_today.h"
#include "core/date_token.h"
#include "core/services/custom_date.h"
#include "core/services/messages.h"

#include <cstring>
#include <string>

DateValue gBaseDates[4] = {};
int16_t gDateParsed = 0;

namespace {

constexpr size_t MAX_TEXT = 255; // longer texts are read only this far
constexpr int MAX_SLOTS = 32;
constexpr int16_t MSG_INVALID_DATE = 11;

enum : int16_t { BASE_TODAY = 1, BASE_YESTERDAY = 2, BASE_TOMORROW = 3, BASE_BIRTH = 4 };
enum : int8_t { SLOT_NUMBER, SLOT_NAME, SLOT_YEAR };

struct Slot {
  int8_t kind;
  int16_t value;
};

struct ParseState {
  DateParts parts{};
  Slot slots[MAX_SLOTS];
  int slotCount = 0;
  int16_t error = 0;
  bool yearTyped = false;
  bool hebrewMonth = false;
  int16_t calendarMark = 0;
  bool relative = false;
  int16_t base = BASE_TODAY;
  int direction = 0; // -1 backward, 1 forward
  int32_t offsetDays = 0, offsetMonths = 0, offsetYears = 0;

  void AddSlot(int8_t kind, int16_t value) {
    if (slotCount == MAX_SLOTS) {
      error = DATE_ERR_FORMAT;
      return;
    }
    slots[slotCount++] = Slot{kind, value};
  }
  void ClearDate() { parts.year = parts.month = parts.day = parts.qualifier = 0; }
  // The number just before a unit word, or 1 when there is none.
  int32_t TakeCount() {
    if (slotCount > 0 && slots[slotCount - 1].kind == SLOT_NUMBER) return slots[--slotCount].value;
    return 1;
  }
};

void ReadTokens(ParseState& s, std::string& work, int16_t eventKind) {
  DateParts& p = s.parts;
  for (;;) {
    int16_t value;
    int16_t token = DateNextToken(&value, work);
    switch (token) {
    case DATE_TOK_END: return;
    case DATE_TOK_QUALIFIER:
      p.qualifier = value;
      if (value == DATE_QUAL_BEFORE) s.direction = -1;
      if (value == DATE_QUAL_AFTER) s.direction = 1;
      break;
    case DATE_TOK_CALENDAR:
      if (value) s.calendarMark = value;
      break;
    case DATE_TOK_MONTH:
    case DATE_TOK_HEBREW_MONTH:
      if (p.month) p.day = p.month;
      p.month = value;
      s.AddSlot(SLOT_NAME, value);
      if (token == DATE_TOK_HEBREW_MONTH) s.hebrewMonth = true;
      break;
    case DATE_TOK_YEAR:
      if (s.yearTyped) {
        s.error = DATE_ERR_EXTRA_NUMBER;
        break;
      }
      p.year = value;
      s.yearTyped = true;
      s.AddSlot(SLOT_YEAR, value);
      break;
    case DATE_TOK_ERA: p.bc = value ? 1 : 0; break;
    case DATE_TOK_NUMBER:
      if (s.yearTyped)
        s.error = DATE_ERR_EXTRA_NUMBER;
      else
        s.AddSlot(SLOT_NUMBER, value);
      break;
    case DATE_TOK_DAYS:
    case DATE_TOK_WEEKS:
    case DATE_TOK_MONTHS:
    case DATE_TOK_YEARS: {
      int32_t count = s.TakeCount();
      if (token == DATE_TOK_DAYS) s.offsetDays += count;
      if (token == DATE_TOK_WEEKS) s.offsetDays += 7 * count;
      if (token == DATE_TOK_MONTHS) s.offsetMonths += count;
      if (token == DATE_TOK_YEARS) s.offsetYears += count;
      s.relative = true;
      s.ClearDate();
      break;
    }
    case DATE_TOK_AGO:
      s.base = BASE_TODAY;
      s.direction = -1;
      break;
    case DATE_TOK_OLD:
      if (eventKind == DATE_EVENT_BIRTH) {
        s.base = gBaseDates[1] ? BASE_BIRTH + 1 : BASE_TODAY;
        s.direction = -1;
      } else {
        s.base = BASE_BIRTH;
        s.direction = 1;
      }
      break;
    case DATE_TOK_FROM:
      s.direction = 1;
      s.ClearDate();
      break;
    case DATE_TOK_BASE:
      s.relative = true;
      s.base = value;
      s.ClearDate();
      break;
    default: s.error = DATE_ERR_UNKNOWN_WORD; break;
    }
  }
}

// Numbers go to year, day and month from the last one typed to the first.
void AssignNumbers(ParseState& s) {
  DateParts& p = s.parts;
  bool dayFirst = (gDateStyle & DATE_STYLE_LAYOUT) != 3;
  for (int i = s.slotCount - 1; i >= 0; --i) {
    if (s.slots[i].kind != SLOT_NUMBER) continue;
    int16_t n = s.slots[i].value;
    if (!p.year && p.bc) {
      // "44 BC" names the year 44 itself; no century belongs to a BC year.
      if (n == 0)
        s.error = DATE_ERR_FORMAT;
      else
        p.year = n;
      continue;
    }
    if (!p.year && (n >= 32 || (s.slotCount == 3 && i == 2))) {
      p.year = DateExpandYear(n);
      continue;
    }
    if (n == 0) {
      s.error = DATE_ERR_FORMAT;
      continue;
    }
    bool dayFree = !p.day && n < 32, monthFree = !p.month && n <= 12;
    if (dayFirst && dayFree)
      p.day = n;
    else if (monthFree)
      p.month = n;
    else if (dayFree)
      p.day = n;
    else
      s.error = DATE_ERR_FORMAT;
  }
  if (p.day && !p.month) {
    // A lone number is a month; one that cannot be a month is no date.
    if (p.day <= 12)
      p.month = p.day;
    else
      s.error = DATE_ERR_FORMAT;
    p.day = 0;
  }
}

// Moves the parts by whole months and years on the year code, keeping the day inside the
// month it lands in.
void ShiftMonthsAndYears(DateParts& p, int sign, int32_t months, int32_t years) {
  int32_t code = DateYearCode(p.year, p.bc);
  if (!code) return;
  if (p.month) {
    int32_t m = p.month + sign * months;
    if (m <= 0) {
      m += 12;
      --code;
    } else if (m > 12) {
      m -= 12;
      ++code;
    }
    p.month = static_cast<int16_t>(m);
  }
  code += sign * years;
  if (code < 1) code = 1;
  if (code > 16383) code = 16383;
  DateYearFromCode(code, &p.year, &p.bc);
  int16_t length = DateMonthLength(p.month, code);
  if (p.day && length && p.day > length) p.day = length;
}

// Puts the base date into the parts and applies the offsets; false when the base date was
// never entered.
bool ResolveRelative(ParseState& s) {
  DateParts& p = s.parts;
  s.offsetYears += s.offsetMonths / 12;
  s.offsetMonths %= 12;
  p.qualifier = 0;
  if (s.base >= BASE_BIRTH && s.base <= BASE_BIRTH + 3) {
    DateValue value = gBaseDates[s.base - BASE_BIRTH];
    if (!value) return false;
    DateSplit(value, &p.month, &p.day, &p.year, &p.bc);
  } else {
    int16_t day, month, year;
    DateTodayParts(&day, &month, &year);
    p.bc = 0;
    p.year = year;
    p.month = month;
    p.day = day;
    int32_t number;
    if ((s.base == BASE_YESTERDAY || s.base == BASE_TOMORROW) &&
        DateToDayNumber(month, day, year, &number) == 0)
      DateFromDayNumber(number + (s.base == BASE_YESTERDAY ? -1 : 1), &p.month, &p.day, &p.year);
  }
  if (!s.direction) return true;
  ShiftMonthsAndYears(p, s.direction, s.offsetMonths, s.offsetYears);
  int32_t number;
  if (s.offsetDays && !p.bc && DateToDayNumber(p.month, p.day, p.year, &number) == 0) {
    if (DateFromDayNumber(number + s.direction * s.offsetDays, &p.month, &p.day, &p.year))
      s.error = DATE_ERR_YEAR;
  }
  return true;
}

// A Hebrew date the calendar refuses still needs a sort date, and the parts hold Hebrew year,
// month and day, which read as Gregorian would be millennia off. It sorts at the nearest day
// of its year that exists: Adar for VeAdar in a common year, the month's last day for a day
// past it. Without a Hebrew year that converts it has no sort date.
void HebrewSortDate(DateParts& p) {
  DateParts near = p;
  if (near.month == DATE_HEB_VEADAR && !DateIsHebrewLeapYear(near.year)) near.month = DATE_HEB_ADAR;
  if (near.month < 1 || near.month > 13) near.month = DATE_HEB_TISHRI;
  int16_t error = DateHebrewToGregorian(&near);
  if (error == DATE_ERR_DAY) {
    near.day = DateHebrewMonthLength(near.month); // the year's type was set by the try
    error = DateHebrewToGregorian(&near);
  }
  if (error) {
    p.bc = p.year = p.month = p.day = 0;
    return;
  }
  p.bc = near.bc;
  p.year = near.year;
  p.month = near.month;
  p.day = near.day;
}

void CheckDate(ParseState& s) {
  DateParts& p = s.parts;
  if (s.hebrewMonth) {
    int16_t error = DateHebrewToGregorian(&p);
    if (error) {
      s.error = error;
      HebrewSortDate(p);
    }
    return;
  }
  int32_t code = DateYearCode(p.year, p.bc);
  if (p.year && (code < 4241 || code > 15238)) s.error = DATE_ERR_YEAR;
  if (s.error || p.month < 1 || p.month > 12 || !p.day) return;
  int16_t length =
      p.year ? DateMonthLength(p.month, code) : (p.month == 2 ? 29 : DateMonthLength(p.month, 1));
  if (p.day > length) s.error = DATE_ERR_DAY;
}

// One parse; *noBase is set when a relative date named a base date never entered.
int16_t Parse(std::string_view text, DateEntry* entry, int16_t eventKind, int16_t mode,
              bool* noBase) {
  gDateParsed = 1;
  *noBase = false;
  if (text.size() > MAX_TEXT) text = text.substr(0, MAX_TEXT);
  if (const void* nul = std::memchr(text.data(), 0, text.size()))
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
  if (mode != 2) DateCopyText(entry->text, text, DATE_ENTRY_TEXT);
  entry->value = 0;

  std::string work(text);
  DateSpaceTokens(work);
  ParseState s;
  ReadTokens(s, work, eventKind);
  AssignNumbers(s);
  if (s.relative && !s.hebrewMonth && !ResolveRelative(s)) {
    *noBase = true;
    return DATE_ERR_NO_BASE;
  }
  CheckDate(s);
  if (s.calendarMark == 1)
    s.parts.kind = DATE_KIND_HEBREW;
  else if (s.calendarMark == 2)
    s.parts.kind = DATE_KIND_GREGORIAN;
  else
    s.parts.kind = s.hebrewMonth ? DATE_KIND_HEBREW : DATE_KIND_GREGORIAN;
  DatePack(entry, &s.parts);
  return s.error;
}

void MakeTextDate(DateEntry* entry) {
  entry->value = (entry->value & ~DateValue{3}) | DATE_KIND_TEXT;
}

} // namespace

int16_t DateParseText(std::string_view text, DateEntry* entry, int16_t eventKind, int16_t mode) {
  bool noBase;
  int16_t error = Parse(text, entry, eventKind, mode, &noBase);
  if (error && !noBase) {
    switch (mode) {
    case 0:
      if (ShowCustomDateDlg(entry) == 1) {
        MakeTextDate(entry);
        error = 0;
      }
      break;
    case 1:
      MakeTextDate(entry);
      error = 0;
      break;
    case 2: MsgBoxShow(MSG_INVALID_DATE, 0); break;
    default: break;
    }
  }
  if (!error && eventKind) DateSetBaseDate(entry->value, eventKind);
  return error;
}

int16_t DateParseQuiet(std::string_view text, DateEntry* entry, int16_t eventKind, int16_t mode) {
  bool noBase;
  int16_t error = Parse(text, entry, eventKind, mode, &noBase);
  if (error && !noBase && mode == 1) {
    MakeTextDate(entry);
    error = 0;
  }
  if (!error && eventKind) DateSetBaseDate(entry->value, eventKind);
  return error;
}

void DateSetBaseDate(DateValue value, int16_t eventKind) {
  switch (eventKind) {
  case DATE_BASE_CLEAR_ALL:
    for (DateValue& v : gBaseDates)
      v = 0;
    break;
  case DATE_BASE_CLEAR_PERSON: gBaseDates[0] = gBaseDates[1] = gBaseDates[2] = 0; break;
  case DATE_EVENT_BIRTH: gBaseDates[0] = value; break;
  case DATE_EVENT_DEATH: gBaseDates[1] = value; break;
  case DATE_EVENT_BURIAL: gBaseDates[2] = value; break;
  case DATE_EVENT_MARRIAGE: gBaseDates[3] = value; break;
  default: break;
  }
}

int16_t DateTakeParseFlag(int16_t keep) {
  int16_t flag = gDateParsed;
  if (!keep) gDateParsed = 0;
  return flag;
}
