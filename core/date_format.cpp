// The date formatter. Every layout builds its text in a string and copies it out cut to
// DATE_FORMAT_SIZE, so no style or damaged value can write past the caller's buffer.
#include "core/date_format.h"

#include "core/date_calendar.h"
#include "core/date_hebrew.h"
#include "core/date_names.h"
#include "core/date_text.h"
#include "core/date_today.h"
#include "core/shared_numbers.h"

#include <cstdio>

// Turns a packed date into text: the entry is unpacked into parts, converted to Hebrew where kind
// and layout ask for it, and laid out by one of three families (readable, numeric, sort). The BC
// word, end mark or weekday and upper-casing follow in that order, before the text is cut to size.
// The style arrives as an argument, while the century setting and the weekday names are shared
// globals, the names being loaded on first need.
int16_t gDateStyle = DATE_STYLE_DEFAULT;
int16_t gDateCentury = 0;
char gWeekdayNames[7][20] = {};

namespace {

constexpr uint16_t STR_QUALIFIER_WORDS = 1707;
constexpr int16_t QUALIFIER_BC = -2;

// Month names are read once: the formatter runs for every date of every list and report.
const std::string& MonthName(int16_t month, bool hebrew) {
  struct Names {
    std::string gregorian[13], jewish[14]; // index 0: no month
  };
  // Filled on the first call and kept for the life of the program. Index 0 stays empty, so a
  // missing or out-of-range month gives an empty name, which the layouts test for.
  static const Names names = [] {
    Names n;
    char name[DATE_MONTH_NAME_MAX + 1];
    for (int16_t m = 1; m <= 12; ++m) {
      DateMonthName(name, m, 0);
      n.gregorian[m] = name;
    }
    for (int16_t m = 1; m <= 13; ++m) {
      DateMonthName(name, m, 1);
      n.jewish[m] = name;
    }
    return n;
  }();
  if (month < 0 || month > (hebrew ? 13 : 12)) month = 0;
  return hebrew ? names.jewish[month] : names.gregorian[month];
}

// The month name as the style shows it: cut to three letters with short words.
std::string_view MonthWord(int16_t month, bool hebrew, int16_t style) {
  // The view points into the static names, so it stays valid after the return.
  std::string_view name = MonthName(month, hebrew);
  return style & DATE_STYLE_SHORT ? name.substr(0, 3) : name;
}

std::string QualifierWord(int16_t qualifier, int16_t form) {
  char word[32];
  DateQualifierWord(word, qualifier, form);
  return word;
}

void CopyOut(char* out, std::string_view text) {
  DateCopyText(out, text, DATE_FORMAT_SIZE);
}

void AppendNumber(std::string& text, const char* format, int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, value);
  text += buf;
}

void TrimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
}

// Sort code of a qualifier: before < uncertain < exact < after on one day.
const char* SortCode(int16_t qualifier) {
  switch (qualifier) {
  case DATE_QUAL_NONE: return " 2";
  case DATE_QUAL_BEFORE: return " 0";
  case DATE_QUAL_AFTER: return " 3";
  default: return " 1";
  }
}

// The Hebrew parts of a Gregorian date. A missing day or month is converted as the first one
// and left out again afterwards, so a partial date does not turn into the day before it.
bool ToHebrewParts(DateParts& p) {
  if (!p.year) return false;
  DateParts h = p;
  if (!h.month) h.month = 1;
  if (!h.day) h.day = 1;
  // The work is done on a copy, so a date outside the Hebrew range leaves p Gregorian and the
  // caller goes on with Gregorian month names.
  if (DateGregorianToHebrew(&h)) return false;
  // A year alone is converted as its 1 January: 2000 becomes 5760, although its last months belong
  // to 5761.
  if (!p.month) h.month = 0;
  if (!p.day) h.day = 0;
  p.bc = h.bc;
  p.year = h.year;
  p.month = h.month;
  p.day = h.day;
  return true;
}

void AppendReadableLayout(std::string& s, const DateParts& p, int layout, int16_t style,
                          bool hebrew) {
  std::string_view month = MonthWord(p.month, hebrew, style);
  bool fixed = style & DATE_STYLE_FIXED;
  if (layout == 0) {
    if (!month.empty()) s.append(month).append(" ");
    // The comma is written only when a year follows; a month and day alone end without one.
    if (p.day) AppendNumber(s, p.year ? "%d, " : "%d", p.day);
    if (p.year) AppendNumber(s, "%04d", p.year);
  } else {
    if (p.day) AppendNumber(s, fixed ? "%2d " : "%d ", p.day);
    if (!month.empty()) s.append(month).append(" ");
    if (p.year) AppendNumber(s, "%04d", p.year);
  }
}

void AppendNumericLayout(std::string& s, const DateParts& p, int layout, int16_t style) {
  // The three bits give 0-7; DateAppendSeparator adds nothing for 4-7.
  auto sep = static_cast<int16_t>((style & DATE_STYLE_SEPARATOR) >> 5);
  int16_t first = layout == 2 ? p.month : p.day;
  int16_t second = layout == 2 ? p.day : p.month;
  int year = style & DATE_STYLE_TWO_DIGIT_YEAR ? p.year % 100 : p.year;
  const char* yearFormat = style & DATE_STYLE_TWO_DIGIT_YEAR ? "%02d" : "%04d";
  // Fixed width writes missing parts as a padded 0 to keep the columns in place. A two-digit year
  // is padded to four characters, so 1805 gives two blanks and "05".
  if (style & DATE_STYLE_FIXED) {
    AppendNumber(s, "%2d", first);
    DateAppendSeparator(s, sep);
    AppendNumber(s, "%2d", second);
    DateAppendSeparator(s, sep);
    AppendNumber(s, p.year ? (style & DATE_STYLE_TWO_DIGIT_YEAR ? "%4.2d" : "%4d") : "%4d", year);
    return;
  }
  bool any = false;
  // A separator goes only between parts that are present: month 3 of 1850 without a day gives
  // "3/1850" in layout 2 with '/'.
  for (int16_t n : {first, second}) {
    if (!n) continue;
    if (any) DateAppendSeparator(s, sep);
    AppendNumber(s, "%d", n);
    any = true;
  }
  if (p.year) {
    if (any) DateAppendSeparator(s, sep);
    AppendNumber(s, yearFormat, year);
  }
}

void AppendSortLayout(std::string& s, const DateParts& p, int layout) {
  bool after = p.qualifier == DATE_QUAL_AFTER;
  // A missing month or day sorts before the real ones, but for an "after" date it sorts behind
  // them, as month 13 and day 32. In layout 4, after 1850 gives "1850 13 32 3", which follows each
  // full date of 1850.
  auto missing = [after](int width) -> const char* {
    if (width == 2) return after ? "13" : " 0";
    return after ? " 13" : "  0";
  };
  auto missingDay = [after](int width) -> const char* {
    if (width == 2) return after ? "32" : " 0";
    return after ? " 32" : "  0";
  };
  switch (layout) {
  case 4:
    AppendNumber(s, "%4d", p.year);
    if (p.month)
      AppendNumber(s, "%3d", p.month);
    else
      s += missing(3);
    if (p.day)
      AppendNumber(s, "%3d", p.day);
    else
      s += missingDay(3);
    s += SortCode(p.qualifier);
    break;
  case 6:
    if (p.month)
      AppendNumber(s, "%2d", p.month);
    else
      s += missing(2);
    if (p.day)
      AppendNumber(s, "%3d", p.day);
    else
      s += missingDay(3);
    s += SortCode(p.qualifier);
    AppendNumber(s, "%5d", p.year);
    break;
  default: // 7
    if (p.day)
      AppendNumber(s, "%2d", p.day);
    else
      s += missingDay(2);
    s += SortCode(p.qualifier);
    AppendNumber(s, "%5d", p.year);
    break;
  }
}

} // namespace

int16_t DateQualifierWord(char* out, int16_t qualifier, int16_t form) {
  out[0] = 0;
  if (form < 0 || form > 3) return 1;
  int piece;
  if (qualifier == QUALIFIER_BC)
    piece = 0;
  else if (qualifier >= 1 && qualifier <= 7)
    piece = qualifier;
  else
    return 1;
  // Piece 0 of the string is BC and pieces 1-7 are the qualifiers; the form picks the
  // comma-separated field within the piece.
  const std::string& entry = DateStringPiece(STR_QUALIFIER_WORDS, piece);
  DateCopyText(out, DateTextField(entry, ',', form), 32);
  return 0;
}

int16_t DateAppendSeparator(std::string& text, int16_t code) {
  switch (code) {
  case -1: text += '@'; return 0;
  case 0: text += ' '; return 0;
  case 1: text += '-'; return 0;
  case 2: text += '.'; return 0;
  case 3: text += '/'; return 0;
  default: return 1;
  }
}

int16_t DateFormat(char* out, const DateEntry* entry, int16_t style, int16_t raw) {
  DateParts p;
  DateUnpack(entry, &p);
  if (p.kind == DATE_KIND_TEXT && !raw) {
    CopyOut(out, p.text);
    return p.year ? p.year : -1;
  }
  int layout = style & DATE_STYLE_LAYOUT;
  bool sortLayout = layout == 4 || layout == 6 || layout == 7;
  // GEDCOM words win over short ones. Style 537 sets both bits, so it takes form 3 while its month
  // names are still cut to three letters.
  int16_t form = style & DATE_STYLE_GEDCOM_WORDS ? 3 : (style & DATE_STYLE_SHORT ? 1 : 2);
  // Kept because ToHebrewParts overwrites p, and the weekday below is worked out from the
  // Gregorian date.
  const DateParts gregorian = p;

  std::string s;
  if (p.qualifier && !sortLayout) s.append(QualifierWord(p.qualifier, form)).append(" ");
  // The layout test comes before the conversion, so numeric and sort layouts keep the Gregorian
  // parts of a Hebrew date.
  bool hebrew = p.kind == DATE_KIND_HEBREW && layout <= 1 && ToHebrewParts(p);
  switch (layout) {
  case 0:
  case 1: AppendReadableLayout(s, p, layout, style, hebrew); break;
  case 2:
  case 3: AppendNumericLayout(s, p, layout, style); break;
  case 5: {
    if (p.year) AppendNumber(s, "%04d", p.year);
    s.append(MonthWord(p.month, false, style)).append(" ");
    DateAppendSeparator(s, static_cast<int16_t>((style & DATE_STYLE_SEPARATOR) >> 5));
    if (p.day) AppendNumber(s, "%d", p.day);
    break;
  }
  default: AppendSortLayout(s, p, layout); break;
  }
  if (!sortLayout) TrimTrailingBlanks(s);
  // This tests the parts after conversion: a Hebrew year has bc 0 and gets no BC word.
  if (p.bc && p.year) s.append(" ").append(QualifierWord(QUALIFIER_BC, form));
  // The fixed form ends in '@' and leaves out the weekday even when its bit is set.
  if (style & DATE_STYLE_FIXED) {
    DateAppendSeparator(s, -1);
  } else if (style & DATE_STYLE_WEEKDAY && gregorian.day && gregorian.month && gregorian.year &&
             !gregorian.bc) {
    if (!gWeekdayNames[0][0]) DateLoadWeekdays();
    // Adding 2 to the day makes the remainder 0 on a Sunday. For 1 January 2000 the count is
    // 2451546, remainder 6, a Saturday.
    int32_t jd = DateJulianDay(gregorian.day + 2, gregorian.month, gregorian.year);
    s += " ";
    s += gWeekdayNames[((jd % 7) + 7) % 7];
  }
  // Done last so that the qualifier, BC word and weekday are covered too; a text date has already
  // returned unchanged.
  if (style & DATE_STYLE_UPPER) DateUpperCase(s);
  CopyOut(out, s);
  return p.year ? p.year : -1;
}

int16_t DateFormatYear(char* out, const DateEntry* entry) {
  DateParts p;
  DateUnpack(entry, &p);
  // If the conversion fails, the Gregorian year is shown.
  if (p.kind == DATE_KIND_HEBREW) ToHebrewParts(p);
  std::string s = p.qualifier ? QualifierWord(p.qualifier, 0) : "";
  if (p.year) {
    AppendNumber(s, "%04d", p.year);
    if (p.bc) s += QualifierWord(QUALIFIER_BC, 0);
  }
  CopyOut(out, s);
  return p.year ? p.year : -1;
}

void DateChangedText(DateValue value, char* out, int16_t style) {
  if (value == 0) return CopyOut(out, "New");
  if (value == 1) return CopyOut(out, "Imported");
  DateEntry entry{};
  entry.value = value;
  DateFormat(out, &entry, style, 0);
}

int16_t DateExpandYear(int16_t twoDigits) {
  if (twoDigits < 0 || twoDigits > 99) twoDigits = 0;
  if (gDateCentury >= 1000 && gDateCentury <= 2100) {
    // The setting is rounded down to its century and stored: 1850 becomes 1800, and 37 then gives
    // 1837.
    gDateCentury = static_cast<int16_t>(gDateCentury - gDateCentury % 100);
    return static_cast<int16_t>(gDateCentury + twoDigits);
  }
  gDateCentury = 0;
  int16_t day, month, year;
  DateTodayParts(&day, &month, &year);
  int century = year - year % 100;
  // Without a setting, a two-digit year never lands in the future: in 2024, 24 gives 2024 but 25
  // gives 1925.
  if (twoDigits > year % 100) century -= 100;
  return static_cast<int16_t>(century + twoDigits);
}

void DateLoadWeekdays() {
  for (int i = 0; i < 7; ++i) {
    DateCopyText(gWeekdayNames[i], DateStringPiece(STR_WEEKDAYS, static_cast<int16_t>(i)),
                 sizeof gWeekdayNames[i]);
  }
}
