// Automatic report file names, their initials, and report titles.
#include "core/date_format.h"
#include "core/date_today.h"
#include "core/family_file.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/os_file.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// These tests check the text helpers that derive initials, file names and titles for reports, each
// filling a buffer of the caller. File names of counted kinds use and then raise gReportCounter,
// and the latest name is remembered for later calls, so the order of calls within a test matters.
// The fixture sets the counter before each of its tests and clears it and the family file name
// afterwards. Titles are built from the kind, a subject or number, and a date, which one test pins
// to a fixed day.
TEST(OutMakeInitials, FirstLettersOfFiveWordsAndTheLastName) {
  const struct {
    const char* first;
    const char* last;
    const char* initials;
  } cases[] = {
      {"John Quincy", "Adams", "JQA"},
      {"a b c d e f g", "smith", "ABCDES"},
      {"Mary", "", "M"},
      {"Mary", nullptr, "M"},
      {"", "Smith", "S"},
      {"(Bob) \"Ted\" [x]{y}/z", "Lee", "BTXYZL"},
      {"\xE9mile", "\xF6sterberg", "\xC9\xD6"},
      // Nothing that could name a folder or be refused in a file name gets through.
      {"/ \\x *y :z q", "/etc", "Q"},
      {"?a <b >c |d", "\\..", ""},
      {"\x01\x1F tab", "\x7F", "T"},
      // A dot would start the extension of the name.
      {".. J.", ".x", "J"},
      // Codes Windows-1252 leaves undefined would be control characters in the file name.
      {"\x81x \x9Dy \x8F \x90 Ann", "\x8Dz", "A"},
  };
  // For "a b c d e f g" and "smith", the words f and g are past the limit of five and the last
  // name adds S, which gives ABCDES.
  for (const auto& c : cases) {
    // Five first-name letters, one for the last name and the NUL need seven bytes.
    char out[8];
    OutMakeInitials(out, c.first, c.last);
    EXPECT_STREQ(out, c.initials) << c.first;
  }
}

class OutFileNames : public ::testing::Test {
protected:
  void SetUp() override { gReportCounter = 7; }
  // Both values are global and some tests fill in a family file name, so they are cleared for the
  // tests that follow.
  void TearDown() override {
    gReportCounter = 0;
    gFamilyFileName[0] = 0;
  }
};

TEST_F(OutFileNames, CountedKindsTakeTheCounterAndInitials) {
  char out[OUT_NAME_MAX + 1];
  OutMakeFileNameFor(out, "JQA", REPORT_PERSON_SHEET);
  EXPECT_STREQ(out, "Report 007, JQA PersonSheet");
  // The name takes the counter's old value, padded to three digits, and only then is the counter
  // raised: 7 gives "007" and leaves 8.
  EXPECT_EQ(gReportCounter, 8);
  char again[OUT_NAME_MAX + 1];
  // Kind 0 asks for the latest name again. It takes no number, which is why the next name is 008.
  OutMakeFileNameFor(again, "", 0);
  EXPECT_STREQ(again, out);
  // This kind leaves the initials out of the name even when they are given.
  OutMakeFileNameFor(out, "JQA", REPORT_FOUND);
  EXPECT_STREQ(out, "Report 008, FindAll");
  OutMakeFileNameFor(out, "", REPORT_RELATIVES);
  EXPECT_STREQ(out, "Report 009, Relationships");
  EXPECT_EQ(gReportCounter, 10);
}

TEST_F(OutFileNames, CounterRunsFrom999BackTo1) {
  char out[OUT_NAME_MAX + 1];
  gReportCounter = 999;
  OutMakeFileNameFor(out, "AB", REPORT_DESCENDANT);
  EXPECT_STREQ(out, "Report 999, AB Descendant");
  // The counter may stand at 1000 between calls; the wrap happens when the next name is made, so
  // the number never needs four digits.
  EXPECT_EQ(gReportCounter, 1000);
  OutMakeFileNameFor(out, "AB", REPORT_DESCENDANT);
  EXPECT_STREQ(out, "Report 001, AB Descendant");
  // A negative counter is brought to 1 in the same way.
  gReportCounter = -5;
  OutMakeFileNameFor(out, "", REPORT_AGES);
  EXPECT_STREQ(out, "Report 001, Ages");
}

TEST_F(OutFileNames, TextExportAndGedcomTakeNoCounter) {
  char out[OUT_NAME_MAX + 1];
  OutMakeFileNameFor(out, "", REPORT_TEXT_EXPORT);
  EXPECT_STREQ(out, "");
  std::strcpy(gFamilyFileName, "Smith/../x");
  OutMakeFileNameFor(out, "", REPORT_GEDCOM);
  // Each slash becomes an underscore while the dots stay, so the result is one plain file name and
  // no path.
  EXPECT_STREQ(out, "Smith_.._x.ged");
  EXPECT_EQ(gReportCounter, 7);
}

TEST_F(OutFileNames, NamesAreTheSystemsBytesAndCutBetweenCharacters) {
  char out[OUT_NAME_MAX + 1];
  // Initials are Windows-1252 (from the names); the file name carries them in UTF-8.
  OutMakeFileNameFor(out, "\xC9\xD6\x8C", REPORT_PERSON_SHEET);
  // Each of the three initials is one byte in Windows-1252 and two in UTF-8: C9 becomes C3 89, D6
  // becomes C3 96 and 8C becomes C5 92.
  EXPECT_STREQ(out, "Report 007, \xC3\x89\xC3\x96\xC5\x92 PersonSheet");
  // The family file's name already is the system's bytes, and stays so.
  std::strcpy(gFamilyFileName, "\xE5\xBC\xA0\xE4\xBC\x9F Zhang");
  OutMakeFileNameFor(out, "", REPORT_GEDCOM);
  EXPECT_STREQ(out, "\xE5\xBC\xA0\xE4\xBC\x9F Zhang.ged");
  // The longest name is cut, but never inside a character.
  std::string longName;
  // 85 characters of three bytes make 255 bytes, and ".ged" would bring the name to 259.
  for (int i = 0; i < 85; ++i)
    longName += "\xE5\xBC\xA0";
  std::strcpy(gFamilyFileName, longName.c_str());
  OutMakeFileNameFor(out, "", REPORT_GEDCOM);
  // 252 is 84 times three, so the cut falls on a character boundary.
  EXPECT_EQ(std::strlen(out), 252u);
  EXPECT_TRUE(OsIsUtf8(out));
}

TEST_F(OutFileNames, MinusOneRemembersAName) {
  char out[OUT_NAME_MAX + 1] = "Report 012- AB Register";
  // With kind -1 the buffer is input: its name is stored, and kind 0 hands it back below, through
  // the other function.
  OutMakeFileNameFor(out, "", -1);
  char back[OUT_NAME_MAX + 1];
  OutMakeFileName(back, 0, 0);
  EXPECT_STREQ(back, "Report 012- AB Register");
}

TEST(OutKindString, PiecesOfTheKindsString) {
  char out[512] = "untouched";
  // The result is not the length of the piece: it is 8 for the two letters here and 23 for the 17
  // characters of the next one.
  EXPECT_EQ(OutKindString(out, REPORT_AHNENTAFEL, 2), 8);
  EXPECT_STREQ(out, "AT");
  EXPECT_EQ(OutKindString(out, REPORT_STATISTICS, 0), 23);
  EXPECT_STREQ(out, "Statistics Report");
  std::strcpy(out, "untouched");
  // A result of 0 means the buffer was not written, so a caller must not read it.
  EXPECT_EQ(OutKindString(out, REPORT_STYLE, 0), 0);
  EXPECT_STREQ(out, "untouched");
}

TEST(OutFormatTitle, SubjectsAndTodaysDate) {
  char out[OUT_TITLE_SIZE];
  OutFormatTitle(out, REPORT_PERSON_SHEET, "ignored", 0, "today");
  EXPECT_STREQ(out, "Person Sheet");
  OutFormatTitle(out, REPORT_RELATIVES, "John Quincy Adams", 0, "today");
  EXPECT_STREQ(out, "Relatives of John Quincy Adams");
  OutFormatTitle(out, REPORT_RELATIVES, "Bartholomew Alexander Montgomery-Smythe the Third", 0, "");
  // Uncut, the title would have 62 characters. It keeps the 13 of "Relatives of " and 36 of the
  // name.
  EXPECT_EQ(std::strlen(out), 49u);
  OutFormatTitle(out, REPORT_SOURCE_LINKS, nullptr, 12, "5 Jan 2024");
  EXPECT_STREQ(out, "Links to Source 12 - 5 Jan 2024");
  OutFormatTitle(out, REPORT_USER_LOG, "Research", 0, "5 Jan 2024");
  EXPECT_STREQ(out, "Research Report - 5 Jan 2024");
  OutFormatTitle(out, REPORT_CALENDAR, "Birth", 0, "5 Jan 2024");
  EXPECT_STREQ(out, "Birth Calendar - 5 Jan 2024");
  OutFormatTitle(out, REPORT_PLACES, nullptr, 0, "5 Jan 2024");
  EXPECT_STREQ(out, "Place List - 5 Jan 2024");
  // A user log's name is only text: a "%s" in it is not a format.
  OutFormatTitle(out, REPORT_USER_LOG, "%s%n%s", 0, "x");
  EXPECT_STREQ(out, "%s%n%s Report - x");
  std::string longName(200, 'x');
  OutFormatTitle(out, REPORT_USER_LOG, longName.c_str(), 0, "x");
  // One byte stays free for the NUL, however long the subject is.
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(OUT_TITLE_SIZE - 1));
}

TEST(OutMakeTitle, DatedKindsCarryTodayInTheUsersStyle) {
  DateTestSetToday(5, 1, 2024);
  char today[DATE_FORMAT_SIZE];
  // The expected date is made with the same style setting, so the test holds whatever gDateStyle
  // is.
  DateToday(today, gDateStyle);
  char out[OUT_TITLE_SIZE];
  OutMakeTitle(out, REPORT_INDEX, 0);
  EXPECT_EQ(std::string(out), std::string("Index Report - ") + today);
  OutMakeTitle(out, REPORT_USER_LOG, 0, "Trip");
  EXPECT_EQ(std::string(out), std::string("Trip Report - ") + today);
  OutMakeTitle(out, REPORT_REGISTER, 0);
  EXPECT_STREQ(out, "Register Report");
  DateTestSetToday(0, 0, 0);
}

} // namespace
