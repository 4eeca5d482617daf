// People written by the text export come back through the text import into another family
// file with the same names, dates, places, facts and notes, with either separator and with or
// without quotes: letters beyond ASCII, quotes, separators and line breaks inside values.
#include "exchange/text_export.h"
#include "exchange/text_import.h"

#include "core/date_value.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "tests/new_family_file.h"
#include "tests/test_util.h"
#include "tools/name_index.h"
#include "ui/msgbox.h"
#include "ui/progress.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Writes people into one family file, exports them as text, imports that text into other new
// family files and compares the people read back with those written. Write and Read turn a Someone
// into a stored person and back, going through the shared gPersonRec. The family file, its buffers
// and the field catalogue are global, so Close must come before the next file is opened. The
// constants are the field codes given to the export, with the kind in the top four bits and the
// number in the lower twelve.
constexpr FieldCode kFirst = 0x7000 | 30, kLast = 0x7000 | 35;
constexpr FieldCode kBirthDate = 0x3000 | FIELD_BIRTH, kBirthPlace = 0x4000 | FIELD_BIRTH;
constexpr FieldCode kOccupation = 0x2000 | DEF_ID_OCCUPATION;
constexpr FieldCode kNotes = 0x6000 | DEF_ID_PERSON_NOTES;

struct Someone {
  std::string first, last;
  DateValue born;
  std::string place, job, note;
  // Compares all members, so a member added here is checked as well, provided Write and Read carry
  // it too.
  bool operator==(const Someone&) const = default;
};

// Lets the test library print both people when a comparison fails; it has to stay in the namespace
// of Someone to be found.
std::ostream& operator<<(std::ostream& out, const Someone& p) {
  return out << p.first << "|" << p.last << "|" << p.born << "|" << p.place << "|" << p.job << "|"
             << p.note;
}

class TextRoundTrip : public testing::Test {
protected:
  std::string folder;
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    folder = TestFolder();
    // A failed ASSERT leaves only the function it stands in; this wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder));
  }
  void TearDown() override {
    TextInFree(gTextImport);
    Close();
    ProgressClose();
    WinTestReset();
  }
  // Used between two family files as well as at the end of a test. What was loaded for the file is
  // freed before the file is closed, and the global path and name are emptied so that they no
  // longer point to it.
  static void Close() {
    IndexFree();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    gFamilyFileName[0] = '\0';
  }

  static void Write(const Someone& p) {
    int32_t id = PersonNew(1);
    ASSERT_GT(id, 0);
    // PersonNew has already made the record, so it is read into the buffer, filled and written
    // back under the same number.
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string first = p.first, last = p.last; // the setter takes a writable text
    RecSetString(gPersonRec, TAG_FIRST_NAME, first.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, last.data());
    DateEntry d{};
    d.value = p.born;
    ASSERT_EQ(RecSetEvent(gPersonRec, FIELD_BIRTH, &d, p.place.c_str(), ""), 0);
    ASSERT_EQ(RecSetFact(gPersonRec, DEF_ID_OCCUPATION, p.job.c_str()), 0);
    // The note is stored first, because the person's record takes only the number that this write
    // gives back.
    RecSetNoteId(gPersonRec, DEF_ID_PERSON_NOTES, ListWriteText(REC_TEXT, 0, p.note.c_str(), 0));
    ASSERT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
  }

  static Someone Read(int32_t id) {
    Someone p;
    EXPECT_EQ(ListReadRecord(REC_PERSON, gPersonRec, id), 0) << id;
    char text[REC_MAX_LENGTH + 1] = "";
    RecGetString(gPersonRec, TAG_FIRST_NAME, text, 0);
    p.first = text;
    RecGetString(gPersonRec, TAG_LAST_NAME, text, 0);
    p.last = text;
    DateEntry d{};
    char place[REC_MAX_LENGTH + 1] = "", memo[REC_MAX_LENGTH + 1] = "";
    RecGetEvent(gPersonRec, FIELD_BIRTH, &d, place, memo, nullptr);
    p.born = d.value;
    p.place = place;
    // The buffer still holds the last name; without this, a person with no occupation could seem
    // to have that name as a job.
    text[0] = '\0';
    RecGetFact(gPersonRec, DEF_ID_OCCUPATION, text, nullptr);
    p.job = text;
    int32_t note = RecGetNoteId(gPersonRec, DEF_ID_PERSON_NOTES);
    if (note > 0) {
      // Filled with zeros and read with one byte less than its size, so the text always ends in a
      // NUL.
      std::vector<char> buffer(70000, '\0');
      ListReadText(REC_TEXT, note, buffer.data(), static_cast<int32_t>(buffer.size()) - 1);
      p.note = buffer.data();
    }
    return p;
  }
};

TEST_F(TextRoundTrip, ExportedPeopleImportAsTheyWereWithEitherSeparatorAndQuoting) {
  // The values hold what could break a line of text: commas, double quotes, a CR between
  // paragraphs, and bytes above 7F such as EB, F6, FC and 80. They are written as Windows text,
  // the form in which the import stores them.
  const std::vector<Someone> people = {
      {"Zo\xEB", "M\xFCller", DateMake(12, 3, 1850, 0, nullptr), "K\xF6ln, Germany",
       "Weaver \"master\"", "First paragraph, with \"quotes\".\rSecond paragraph."},
      {"Robert \"Bob\"", "O'Neil, Jr.", DateMake(0, 0, 1901, 0, nullptr), "Cork", "Cooper",
       "One line"},
      {"\x80mile", "Dubois", DateMake(1, 1, 1799, 0, nullptr), "Lyon", "Baker", "Trois"},
  };
  for (const Someone& p : people)
    ASSERT_NO_FATAL_FAILURE(Write(p));
  const uint16_t codes[] = {kFirst, kLast, kBirthDate, kBirthPlace, kOccupation, kNotes};
  // These are raw 16-bit numbers and not a text with a closing NUL, so the length is given in
  // bytes. Their order is the order of the columns and must match the list used for the import.
  ListWriteText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, reinterpret_cast<const char*>(codes),
                static_cast<int32_t>(sizeof codes));

  std::vector<std::string> files;
  // Gives four files, people00.txt, people01.txt, people10.csv and people11.csv, all exported
  // before the family file is closed.
  for (int32_t comma : {0, 1})
    for (int32_t quotes : {0, 1}) {
      SettingsSetLong(FS_OFF_TEXT_EXPORT_MARKED, 0);
      SettingsSetLong(FS_OFF_TEXT_EXPORT_COMMA, comma);
      SettingsSetLong(FS_OFF_TEXT_EXPORT_QUOTES, quotes);
      // Person 1 is later compared with people[0] and so on, so the export must keep the order in
      // which the people were written.
      SettingsSetShort(FS_OFF_TEXT_EXPORT_SORT, 4);
      files.push_back(folder + "/people" + std::to_string(comma) + std::to_string(quotes) +
                      (comma ? ".csv" : ".txt"));
      PathSpec out;
      PathSplit(out, files.back().c_str());
      ASSERT_EQ(TextOutExportFile(out), TEXT_OUT_DONE) << files.back();
    }
  Close();

  int n = 0;
  for (const std::string& file : files) {
    // A folder and a new family file for each text file, so that the imported people are numbered
    // from 1 every time.
    const std::string other = folder + "/into" + std::to_string(n++);
    std::filesystem::create_directory(other);
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(other));
    PathSpec in;
    PathSplit(in, file.c_str());
    ASSERT_EQ(TextInReadFile(in, gTextImport), 0) << file;
    // One line of titles and three people. A higher count would mean that the CR within a note had
    // split its record.
    ASSERT_EQ(gTextImport.recordCount, 4) << file;
    // Six exported fields give six columns; a comma within "O'Neil, Jr." that was taken for a
    // separator would make seven.
    ASSERT_EQ(gTextImport.largestFieldCount, 6) << file;
    TextInSetSkipped(gTextImport, 0, true); // the line of titles
    // The same fields in the same order as the export codes: TextInCode(7, 30) stands for what
    // kFirst writes as 0x7000 | 30.
    const int16_t columns[] = {TextInCode(7, 30),
                               TextInCode(7, 35),
                               TextInCode(3, FIELD_BIRTH),
                               TextInCode(4, FIELD_BIRTH),
                               TextInCode(2, DEF_ID_OCCUPATION),
                               TextInCode(6, DEF_ID_PERSON_NOTES)};
    int32_t firstFamily = 0;
    EXPECT_EQ(TextInImportRecords(gTextImport, columns, 6, false, &firstFamily), 3) << file;
    for (int32_t id = 1; id <= 3; ++id)
      EXPECT_EQ(Read(id), people[id - 1]) << file << " person " << id;
    TextInFree(gTextImport);
    Close();
  }
  ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder + "/into0")); // for the tear-down
}

// A sheet LibreOffice Calc saves as CSV, in UTF-8 or in the Windows character set, imports as
// the people it shows: here the sheet is the text export opened in Calc and saved again.
TEST_F(TextRoundTrip, ASheetSavedByLibreOfficeCalcImportsInEitherCharacterSet) {
  // The shell answers with something other than 0 when it finds no such program. The test is then
  // skipped and not failed, with the file from SetUp still open for the tear-down.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice (soffice) is not installed here";
  const std::vector<Someone> people = {
      {"Zo\xEB", "M\xFCller", DateMake(12, 3, 1850, 0, nullptr), "K\xF6ln, Germany",
       "Weaver \"master\"", "One, \"two\".\rThree."},
      {"\x80mile", "O'Neil, Jr.", DateMake(0, 0, 1901, 0, nullptr), "Cork", "Cooper", "Four"},
  };
  for (const Someone& p : people)
    ASSERT_NO_FATAL_FAILURE(Write(p));
  const uint16_t codes[] = {kFirst, kLast, kBirthDate, kBirthPlace, kOccupation, kNotes};
  ListWriteText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, reinterpret_cast<const char*>(codes),
                static_cast<int32_t>(sizeof codes));
  SettingsSetLong(FS_OFF_TEXT_EXPORT_MARKED, 0);
  SettingsSetLong(FS_OFF_TEXT_EXPORT_COMMA, 1);
  SettingsSetLong(FS_OFF_TEXT_EXPORT_QUOTES, 0);
  SettingsSetShort(FS_OFF_TEXT_EXPORT_SORT, 4);
  PathSpec out;
  PathSplit(out, (folder + "/people.csv").c_str());
  ASSERT_EQ(TextOutExportFile(out), TEXT_OUT_DONE);
  Close();

  // Calc's character set numbers: 76 UTF-8, 1 Windows-1252.
  for (const char* set : {"76", "1"}) {
    const std::string saved = folder + "/calc" + set;
    // HOME points to the test folder, which keeps the program's settings away from the user's own,
    // and timeout ends a run that hangs after 180 seconds. In both filters 44 is the comma and 34
    // the double quote. The export is opened as UTF-8 both times; only the character set for
    // saving changes.
    const std::string command = "cd '" + folder + "' && HOME='" + folder +
                                "' timeout 180 soffice --headless --infilter='CSV:44,34,76,1' "
                                "--convert-to 'csv:Text - txt - csv (StarCalc):44,34," +
                                set + ",1' --outdir '" + saved + "' people.csv >calc.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The command can succeed without writing a sheet, so the file itself is looked for.
    if (!std::filesystem::exists(saved + "/people.csv"))
      GTEST_SKIP() << "LibreOffice Calc is not installed here (only soffice)";
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(saved));
    PathSpec in;
    PathSplit(in, (saved + "/people.csv").c_str());
    // The reader is not told which character set was used. It has to recognise it from the bytes,
    // and both files must give the same people.
    ASSERT_EQ(TextInReadFile(in, gTextImport), 0) << set;
    // One line of titles and two people, although the first person's note has a line break in it.
    ASSERT_EQ(gTextImport.recordCount, 3) << set;
    TextInSetSkipped(gTextImport, 0, true);
    const int16_t columns[] = {TextInCode(7, 30),
                               TextInCode(7, 35),
                               TextInCode(3, FIELD_BIRTH),
                               TextInCode(4, FIELD_BIRTH),
                               TextInCode(2, DEF_ID_OCCUPATION),
                               TextInCode(6, DEF_ID_PERSON_NOTES)};
    int32_t firstFamily = 0;
    EXPECT_EQ(TextInImportRecords(gTextImport, columns, 6, false, &firstFamily), 2) << set;
    for (int32_t id = 1; id <= 2; ++id)
      EXPECT_EQ(Read(id), people[id - 1]) << "character set " << set << " person " << id;
    TextInFree(gTextImport);
    Close();
  }
  ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder + "/calc76")); // for the tear-down
}

} // namespace
