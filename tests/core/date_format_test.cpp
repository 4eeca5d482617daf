// The date formatter: every layout, case and word form, Hebrew display, text dates, the
// short year form and two-digit years.
#include "core/date_format.h"
#include "core/date_today.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

class DateFormatTest : public testing::Test {
protected:
  void SetUp() override {
    gDateStyle = DATE_STYLE_DEFAULT;
    gDateCentury = 0;
    DateTestSetToday(21, 12, 2026);
    DateLoadWeekdays();
  }
  void TearDown() override { DateTestSetToday(0, 0, 0); }
};

DateEntry Date(int16_t day, int16_t month, int16_t year, int16_t bc = 0, int16_t qualifier = 0,
               int16_t kind = 0) {
  DateEntry e{};
  DateParts p{};
  p.day = day;
  p.month = month;
  p.year = year;
  p.bc = bc;
  p.qualifier = qualifier;
  p.kind = kind;
  DatePack(&e, &p);
  return e;
}

std::string Format(const DateEntry& e, int16_t style, int16_t raw = 0, int16_t* year = nullptr) {
  char out[DATE_FORMAT_SIZE];
  std::memset(out, '#', sizeof out);
  int16_t y = DateFormat(out, &e, style, raw);
  if (year) *year = y;
  return out;
}

struct StyleCase {
  DateEntry date;
  int16_t style;
  const char* text;
};

TEST_F(DateFormatTest, LayoutsCaseAndWords) {
  const DateEntry jan28 = Date(28, 1, 1980);
  const StyleCase cases[] = {
      {jan28, 17, "28 Jan 1980"},
      {jan28, 0, "January 28, 1980"},
      {jan28, 1, "28 January 1980"},
      {jan28, 2, "1 28 1980"},
      {jan28, 3, "28 1 1980"},
      {jan28, 0x62, "1/28/1980"},
      {jan28, 0x23, "28-1-1980"},
      {jan28, 0x43, "28.1.1980"},
      {jan28, 0x862, "1/28/80"},
      {jan28, 0x18, "JAN 28, 1980"},
      {jan28, 0x19, "28 JAN 1980"},
      {Date(0, 0, 1850, 0, DATE_QUAL_ABOUT), 537, "ABT 1850"},
      {Date(5, 3, 100, 1), 537, "5 MAR 0100 BC"},
      {Date(5, 3, 100, 1), 1, "5 March 0100 BC"},
      {Date(0, 0, 1850, 0, DATE_QUAL_ABOUT), 17, "abt 1850"},
      {Date(0, 0, 1850, 0, DATE_QUAL_ABOUT), 1, "about 1850"},
      {Date(0, 0, 1850, 0, DATE_QUAL_CIRCA), 537, "ABT 1850"},
      {Date(3, 5, 1850, 0, DATE_QUAL_BEFORE), 0x19, "BEF 3 MAY 1850"},
      {Date(0, 0, 1850, 0, DATE_QUAL_UNSURE), 1, "? 1850"},
      {Date(0, 5, 1850), 0, "May 1850"},
      {Date(0, 5, 1850), 2, "5 1850"},
      {Date(7, 5, 0), 0, "May 7"},
      {Date(7, 5, 0), 2, "5 7"},
      {Date(0, 0, 42), 1, "0042"},
      {Date(1, 1, 2000), 0x100, "January 1, 2000 Saturday"},
      {Date(1, 1, 2000), 0x119, "1 JAN 2000 SATURDAY"},
      {Date(0, 1, 2000), 0x100, "January 2000"},
      {Date(4, 7, 1776), 0x101, "4 July 1776 Thursday"},
  };
  for (const StyleCase& c : cases)
    EXPECT_EQ(Format(c.date, c.style), c.text) << "style " << c.style;
}

TEST_F(DateFormatTest, EmptyValueGivesNothingInEveryReadableLayout) {
  DateEntry none{};
  for (int16_t style : {0, 1, 2, 3, 17, 0x62, 537}) {
    int16_t year = 0;
    EXPECT_EQ(Format(none, style, 0, &year), "");
    EXPECT_EQ(year, -1);
  }
}

TEST_F(DateFormatTest, ResultIsTheYearShown) {
  int16_t year = 0;
  Format(Date(28, 1, 1980), 17, 0, &year);
  EXPECT_EQ(year, 1980);
  Format(Date(3, 10, 2024, 0, 0, DATE_KIND_HEBREW), 17, 0, &year);
  EXPECT_EQ(year, 5785);
  Format(Date(5, 3, 0), 17, 0, &year);
  EXPECT_EQ(year, -1);
}

TEST_F(DateFormatTest, SortAndFixedWidthForms) {
  const StyleCase cases[] = {
      {Date(5, 3, 1850), 4, "1850  3  5 2"},
      {Date(0, 0, 1850, 0, DATE_QUAL_AFTER), 4, "1850 13 32 3"},
      {Date(0, 0, 1850, 0, DATE_QUAL_BEFORE), 4, "1850  0  0 0"},
      {Date(5, 3, 1850, 0, DATE_QUAL_ABOUT), 4, "1850  3  5 1"},
      {DateEntry{}, 4, "   0  0  0 2"},
      {Date(5, 3, 1850), 6, " 3  5 2 1850"},
      {Date(0, 0, 1850, 0, DATE_QUAL_AFTER), 6, "13 32 3 1850"},
      {Date(5, 3, 1850), 7, " 5 2 1850"},
      {Date(0, 3, 1850, 0, DATE_QUAL_AFTER), 7, "32 3 1850"},
      {Date(5, 3, 1850), 0x401, " 5 March 1850@"},
      {Date(5, 3, 1850), 0x462, " 3/ 5/1850@"},
      {Date(0, 3, 0), 0x462, " 3/ 0/   0@"},
  };
  for (const StyleCase& c : cases)
    EXPECT_EQ(Format(c.date, c.style), c.text) << "style " << c.style;
  // For one day the sort form orders before < uncertain < exact < after.
  std::string before = Format(Date(5, 3, 1850, 0, DATE_QUAL_BEFORE), 4);
  std::string unsure = Format(Date(5, 3, 1850, 0, DATE_QUAL_UNSURE), 4);
  std::string exact = Format(Date(5, 3, 1850), 4);
  std::string after = Format(Date(5, 3, 1850, 0, DATE_QUAL_AFTER), 4);
  EXPECT_LT(before, unsure);
  EXPECT_LT(unsure, exact);
  EXPECT_LT(exact, after);
}

TEST_F(DateFormatTest, HebrewDatesShowInTheHebrewCalendar) {
  const StyleCase cases[] = {
      {Date(3, 10, 2024, 0, 0, DATE_KIND_HEBREW), 17, "1 Tis 5785"},
      {Date(3, 10, 2024, 0, 0, DATE_KIND_HEBREW), 0, "Tishri 1, 5785"},
      {Date(24, 3, 2024, 0, 0, DATE_KIND_HEBREW), 1, "14 VeAdar 5784"},
      {Date(24, 3, 2024, 0, 0, DATE_KIND_HEBREW), 0x19, "14 VEA 5784"},
      {Date(23, 4, 2024, 0, DATE_QUAL_ABOUT, DATE_KIND_HEBREW), 1, "about 15 Nisan 5784"},
      // Numeric layouts keep the Gregorian numbers.
      {Date(3, 10, 2024, 0, 0, DATE_KIND_HEBREW), 2, "10 3 2024"},
      // A partial date converts by its first day and keeps only what it has.
      {Date(0, 0, 1850, 0, 0, DATE_KIND_HEBREW), 1, "5610"},
      {Date(0, 10, 2024, 0, 0, DATE_KIND_HEBREW), 1, "Elul 5784"},
  };
  for (const StyleCase& c : cases)
    EXPECT_EQ(Format(c.date, c.style), c.text) << "style " << c.style;
}

TEST_F(DateFormatTest, TextDatesGiveTheirTextUnlessRaw) {
  DateEntry e = Date(0, 0, 1850, 0, DATE_QUAL_ABOUT, DATE_KIND_TEXT);
  std::strcpy(e.text, "sometime in the spring");
  int16_t year = 0;
  EXPECT_EQ(Format(e, 17, 0, &year), "sometime in the spring");
  EXPECT_EQ(year, 1850);
  EXPECT_EQ(Format(e, 17, 1), "abt 1850");
  // A text without its terminator is cut at the entry's size.
  std::memset(e.text, 'y', sizeof e.text);
  EXPECT_EQ(Format(e, 17).size(), 51u);
}

TEST_F(DateFormatTest, ShortYearForm) {
  char out[DATE_FORMAT_SIZE];
  DateEntry e = Date(0, 0, 1850, 0, DATE_QUAL_BEFORE);
  EXPECT_EQ(DateFormatYear(out, &e), 1850);
  EXPECT_STREQ(out, "<1850");
  e = Date(5, 3, 44, 1, DATE_QUAL_CIRCA);
  EXPECT_EQ(DateFormatYear(out, &e), 44);
  EXPECT_STREQ(out, "ca0044bc");
  e = Date(3, 10, 2024, 0, 0, DATE_KIND_HEBREW);
  EXPECT_EQ(DateFormatYear(out, &e), 5785);
  EXPECT_STREQ(out, "5785");
  e = Date(5, 3, 0);
  EXPECT_EQ(DateFormatYear(out, &e), -1);
  EXPECT_STREQ(out, "");
  e = Date(5, 3, 0, 0, DATE_QUAL_AFTER);
  EXPECT_EQ(DateFormatYear(out, &e), -1);
  EXPECT_STREQ(out, ">");
}

TEST_F(DateFormatTest, ChangedDates) {
  char out[DATE_FORMAT_SIZE];
  DateChangedText(0, out, 17);
  EXPECT_STREQ(out, "New");
  DateChangedText(1, out, 17);
  EXPECT_STREQ(out, "Imported");
  DateChangedText(DateMake(1, 28, 1980, 0, nullptr), out, 17);
  EXPECT_STREQ(out, "28 Jan 1980");
}

TEST_F(DateFormatTest, QualifierWordsAndSeparators) {
  char word[32];
  struct WordCase {
    int16_t qualifier, form;
    const char* word;
  };
  const WordCase cases[] = {{-2, 0, "bc"}, {-2, 2, "BC"},     {1, 3, "?"},
                            {2, 0, "<"},   {3, 2, "approx"},  {4, 1, "ca"},
                            {5, 3, "ABT"}, {6, 2, "between"}, {7, 1, "aft"}};
  for (const WordCase& c : cases) {
    EXPECT_EQ(DateQualifierWord(word, c.qualifier, c.form), 0);
    EXPECT_STREQ(word, c.word);
  }
  for (int16_t bad : {0, 8, -1, -3}) {
    std::strcpy(word, "x");
    EXPECT_EQ(DateQualifierWord(word, bad, 1), 1);
    EXPECT_STREQ(word, "");
  }
  EXPECT_EQ(DateQualifierWord(word, 2, 4), 1);

  std::string s;
  for (int16_t code : {0, 1, 2, 3, -1})
    EXPECT_EQ(DateAppendSeparator(s, code), 0);
  EXPECT_EQ(s, " -./@");
  EXPECT_EQ(DateAppendSeparator(s, 4), 1);
  EXPECT_EQ(s, " -./@");
}

TEST_F(DateFormatTest, TwoDigitYearsByTheCenturySetting) {
  gDateCentury = 1900;
  EXPECT_EQ(DateExpandYear(5), 1905);
  gDateCentury = 1950; // rounded down to its hundred and kept so
  EXPECT_EQ(DateExpandYear(5), 1905);
  EXPECT_EQ(gDateCentury, 1900);
  gDateCentury = 0; // this century, or the last for digits past this year's
  EXPECT_EQ(DateExpandYear(5), 2005);
  EXPECT_EQ(DateExpandYear(26), 2026);
  EXPECT_EQ(DateExpandYear(30), 1930);
  EXPECT_EQ(DateExpandYear(150), 2000); // out of 0-99 counts as 0
  gDateCentury = 2200;                  // outside 1000-2100: back to the current century
  EXPECT_EQ(DateExpandYear(5), 2005);
  EXPECT_EQ(gDateCentury, 0);
}

TEST_F(DateFormatTest, WeekdayNamesLoad) {
  EXPECT_STREQ(gWeekdayNames[0], "Sunday");
  EXPECT_STREQ(gWeekdayNames[6], "Saturday");
}

} // namespace
