// The text export: how a value becomes a field, the file read back by Python's csv module
// cell for cell (dates, places, letters beyond ASCII, quotes, separators, a two-paragraph
// note), who is written and in which order, and what a stopped export leaves behind.
#include "exchange/text_export.h"

#include "core/date_value.h"
#include "core/family_file.h"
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
#include "tests/artifacts.h"
#include "tests/new_family_file.h"
#include "tests/test_util.h"
#include "tools/name_index.h"
#include "ui/msgbox.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Calls the export without its dialog and compares the bytes it writes with what was put in. A
// test adds people, stores the field codes with Choose and the settings with Options, then calls
// Run, which takes both from the open family file. Body splits simple files into lines; files with
// line breaks inside cells go through ReadWithPython instead. The person buffer, the open file and
// the simulated disk limit are shared globals, so the fixture resets them around each test. Tests
// that need Python or LibreOffice skip themselves where these are not installed.
constexpr FieldCode kPersonId = 0x8001, kFirst = 0x7000 | 30, kLast = 0x7000 | 35;
constexpr FieldCode kBirthDate = 0x3000 | FIELD_BIRTH, kBirthPlace = 0x4000 | FIELD_BIRTH;
constexpr FieldCode kOccupation = 0x2000 | DEF_ID_OCCUPATION;
constexpr FieldCode kNotes = 0x6000 | DEF_ID_PERSON_NOTES;

// Binary mode keeps CR LF and the byte order mark as they are on disk. A file that cannot be
// opened reads as empty text.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits at CR LF only, so a lone CR or LF stays inside its line. A final CR LF adds no empty
// line: "a\r\nb\r\n" gives "a" and "b". A line break within a quoted cell would be split too, so
// callers use it for files without one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    // After a last line with no CR LF this passes the end, which also stops the loop: for "ab",
    // end is 2 and at becomes 4.
    at = end + 2;
  }
  return out;
}

// Each row gives a value, the separator, whether quotes are forced, and the exact bytes expected.
// A lone quote shows both rules at once: it is doubled to two, and the enclosing pair makes four.
// CR, LF, CR LF and the byte 0x0B all come out as CR LF inside quotes.
TEST(TextExportField, QuotesWhatAReaderWouldOtherwiseSplitAndDoublesInnerQuotes) {
  struct Case {
    const char* value;
    char separator;
    bool quotes;
    const char* written;
  } cases[] = {
      {"Boston", ',', false, "Boston"},
      {"Boston, Mass.", ',', false, "\"Boston, Mass.\""},
      {"Boston, Mass.", '\t', false, "Boston, Mass."}, // a comma is no tab's business
      {"tab\there", '\t', false, "\"tab\there\""},
      {"tab\there", ',', false, "tab\there"},
      {"Robert \"Bob\" Jones", ',', false, "\"Robert \"\"Bob\"\" Jones\""},
      {"Robert \"Bob\" Jones", '\t', true, "\"Robert \"\"Bob\"\" Jones\""},
      {"Boston", '\t', true, "\"Boston\""},
      {"", ',', true, "\"\""},
      {"", ',', false, ""},
      {"one\rtwo", '\t', false, "\"one\r\ntwo\""},
      {"one\r\ntwo", ',', false, "\"one\r\ntwo\""},
      {"one\ntwo", ',', false, "\"one\r\ntwo\""},
      {"one\x0Btwo", ',', true, "\"one\r\ntwo\""}, // a note's paragraph break
      {"\"", ',', false, "\"\"\"\""},
      {"Zo\xEB M\xFCller", ',', false, "Zo\xEB M\xFCller"},
  };
  for (const Case& c : cases) {
    std::string line;
    // The field is appended to what the line already holds, so each case begins with a fresh one.
    TextOutAppendField(line, c.value, c.separator, c.quotes);
    EXPECT_EQ(line, c.written) << c.value << " sep " << int(c.separator) << " q " << c.quotes;
  }
}

class TextExport : public testing::Test {
protected:
  std::string folder;
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    // The value -1 lifts the simulated limit. It comes before the family file is made, so a limit
    // left behind cannot spoil that.
    OsSimulateDiskFull(-1);
    folder = TestFolder();
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder));
  }
  void TearDown() override {
    // A test that stopped at a failed assertion may have left the limit on, so it goes before the
    // rest of the cleanup.
    OsSimulateDiskFull(-1);
    IndexFree();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    gFamilyFileName[0] = '\0';
    ProgressClose();
    WinTestReset();
  }

  // Takes the text by value, so that the record call gets a writable buffer that belongs to this
  // call.
  static void Set(MemHandle rec, int16_t tag, std::string text) {
    RecSetString(rec, tag, text.data());
  }
  // A person with names, a birth, an occupation and a note (empty texts are left out).
  static int32_t Person(const std::string& first, const std::string& last, DateValue born = 0,
                        const char* place = "", const std::string& job = "",
                        const std::string& note = "") {
    int32_t id = PersonNew(1);
    EXPECT_GT(id, 0);
    // Loads the new record into the shared buffer; the changes below reach the file only with the
    // write at the end.
    ListReadRecord(REC_PERSON, gPersonRec, id);
    Set(gPersonRec, TAG_FIRST_NAME, first);
    Set(gPersonRec, TAG_LAST_NAME, last);
    // A place alone is enough for a birth event; its date then stays 0, meaning none.
    if (born || place[0]) {
      DateEntry d{};
      d.value = born;
      EXPECT_EQ(RecSetEvent(gPersonRec, FIELD_BIRTH, &d, place, ""), 0);
    }
    if (!job.empty()) {
      EXPECT_EQ(RecSetFact(gPersonRec, DEF_ID_OCCUPATION, job.c_str()), 0);
    }
    // The note is stored as a text record of its own, and the person holds only its number.
    if (!note.empty())
      RecSetNoteId(gPersonRec, DEF_ID_PERSON_NOTES, ListWriteText(REC_TEXT, 0, note.c_str(), 0));
    EXPECT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
    return id;
  }
  // Stores the codes as raw 16-bit values in the order the columns will have, replacing an earlier
  // list. The length counts bytes, so seven codes make 14.
  static void Choose(std::vector<uint16_t> codes) {
    ListWriteText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, reinterpret_cast<const char*>(codes.data()),
                  static_cast<int32_t>(codes.size() * 2));
  }
  // Puts the four options where the export looks for them, so it has to come before Run. The sort
  // order is a short, the other three are longs.
  static void Options(int32_t marked, int32_t comma, int32_t quotes, int16_t sort) {
    SettingsSetLong(FS_OFF_TEXT_EXPORT_MARKED, marked);
    SettingsSetLong(FS_OFF_TEXT_EXPORT_COMMA, comma);
    SettingsSetLong(FS_OFF_TEXT_EXPORT_QUOTES, quotes);
    SettingsSetShort(FS_OFF_TEXT_EXPORT_SORT, sort);
  }
  // Exports into the test folder and hands back the result code, which the caller has to check
  // before it trusts the file.
  int16_t Run(const std::string& name = "out.txt") {
    PathSpec spec;
    PathSplit(spec, (folder + "/" + name).c_str());
    return TextOutExportFile(spec);
  }
  // The file's lines after its byte order mark, which must be there.
  std::vector<std::string> Body(const std::string& name = "out.txt") {
    std::string text = ReadAll(folder + "/" + name);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // Below five bytes there is no room for the mark and a CR LF, so only longer files have to end
    // in one.
    EXPECT_TRUE(text.size() < 5 || text.substr(text.size() - 2) == "\r\n");
    // The length is tested because substr(3) throws on a text shorter than three bytes, which
    // would hide the failed mark check.
    return Lines(text.size() >= 3 ? text.substr(3) : text);
  }
  // Sorted, because a directory is listed in no fixed order. Only names are compared; tests that
  // care about contents read the file as well.
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(folder))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Python's csv module reads the file; each cell comes back as "row col hex-of-its-UTF-8".
std::vector<std::vector<std::string>> ReadWithPython(const std::string& path, char separator,
                                                     bool* ran) {
  *ran = std::system("python3 -c 'import csv' >/dev/null 2>&1") == 0;
  std::vector<std::vector<std::string>> rows;
  // The caller must look at *ran first: no rows would otherwise look like an empty export.
  if (!*ran) return rows;
  const std::string script = path + ".py", out = path + ".cells";
  // The unnamed stream closes at the end of the statement, so the script is complete before Python
  // starts. In it, newline='' keeps CR LF inside cells, and utf-8-sig drops the byte order mark,
  // which would otherwise stick to the first title.
  std::ofstream(script) << "import csv, sys\n"
                           "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f, "
                           "open(sys.argv[3], 'w') as o:\n"
                           "  for row in csv.reader(f, delimiter=sys.argv[2]):\n"
                           "    o.write(' '.join(c.encode('utf-8').hex() or '-' for c in row)"
                           " + '\\n')\n";
  // Only bash turns $'\t' into a real tab, hence the bash -c below, as system() uses the plain
  // shell. The whole command sits inside double quotes there, so the paths may hold no quotes or
  // dollar signs.
  std::string sep = separator == '\t' ? "$'\\t'" : "','";
  std::string command = "python3 '" + script + "' '" + path + "' " + sep + " '" + out + "'";
  EXPECT_EQ(std::system(("bash -c \"" + command + "\"").c_str()), 0) << command;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    std::istringstream words(line);
    std::string hex;
    // Hex has no blanks, so splitting at blanks is exact even for cells with spaces or tabs. An
    // empty cell is written as "-", since it would otherwise vanish from the row.
    while (words >> hex) {
      std::string cell;
      // Two digits make a byte, so "c3ab" becomes C3 AB; "-" skips the loop and leaves the cell
      // empty.
      for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        cell += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      row.push_back(cell);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(TextExport, PythonsCsvModuleReadsEveryCellBackWithEitherSeparator) {
  // The CR between the paragraphs is expected back as CR LF, the tab unchanged.
  const std::string note = "First paragraph, with \"quotes\".\rSecond\tparagraph.";
  Person("Zo\xEB", "M\xFCller", DateMake(12, 3, 1850, 0, nullptr), "K\xF6ln, Germany",
         "Weaver \"master\"", note);
  Person("Robert \"Bob\"", "O'Neil, Jr.", DateMake(0, 0, 1901, 0, nullptr), "Tab\there");
  // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so the expected
  // E2 82 AC tells the two apart.
  Person("", "\x80uro");
  Choose({kPersonId, kFirst, kLast, kBirthDate, kBirthPlace, kOccupation, kNotes});

  char born[64] = {};
  // The comma expression reads person 1 into the shared buffer before the buffer is passed on.
  // Taking the expected date from the field code itself keeps the test free of the date format.
  FieldCodeGetValue(kBirthDate, (ListReadRecord(REC_PERSON, gPersonRec, 1), gPersonRec), born, 63);
  // Without this check an empty value on both sides would pass as equal.
  EXPECT_NE(std::string(born).find("1850"), std::string::npos) << born;
  const std::vector<std::vector<std::string>> expected = {
      {"Person ID", "First Name", "Last Name", "Birth Date", "Birth Place", "Occupation",
       "Misc. Notes"},
      {"1", "Zo\xC3\xAB", "M\xC3\xBCller", born, "K\xC3\xB6ln, Germany", "Weaver \"master\"",
       "First paragraph, with \"quotes\".\r\nSecond\tparagraph."},
      {"2", "Robert \"Bob\"", "O'Neil, Jr.", "1901", "Tab\there", "", ""},
      {"3", "", "\xE2\x82\xACuro", "", "", "", ""},
  };
  // Both separators with and without forced quotes make four files, out00 to out11, and all must
  // give the same cells.
  for (int32_t comma : {0, 1})
    for (int32_t quotes : {0, 1}) {
      Options(0, comma, quotes, 4);
      const std::string name = "out" + std::to_string(comma) + std::to_string(quotes) + ".txt";
      ASSERT_EQ(Run(name), TEXT_OUT_DONE);
      bool ran = false;
      auto rows = ReadWithPython(folder + "/" + name, comma ? ',' : '\t', &ran);
      if (!ran) GTEST_SKIP() << "python3 with its csv module is not installed here";
      if (std::getenv("KW_ARTIFACTS")) // for a look in a spreadsheet
        std::filesystem::copy_file(folder + "/" + name, Artifacts() + "/text_export_" + name,
                                   std::filesystem::copy_options::overwrite_existing);
      // Ends the test when the counts differ, because the loop below uses one index for both
      // lists.
      ASSERT_EQ(rows.size(), expected.size()) << name;
      for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r], expected[r]) << name << " row " << r;
    }
}

// LibreOffice Calc, told the file is UTF-8 and its separator (as its Text Import dialog asks),
// takes every cell as written; it saves the sheet again as CSV, which Python reads back. Only
// a line break inside a cell changes form (Calc writes LF).
TEST_F(TextExport, LibreOfficeCalcTakesEveryCellAsWritten) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice (soffice) is not installed here";
  Person("Zo\xEB", "M\xFCller", DateMake(12, 3, 1850, 0, nullptr), "K\xF6ln, Germany",
         "Weaver \"master\"", "One, \"two\".\rThree\tfour.");
  Person("Robert \"Bob\"", "O'Neil, Jr.", 0, "Cork");
  Choose({kPersonId, kFirst, kLast, kBirthDate, kBirthPlace, kOccupation, kNotes});
  char born[64] = {};
  FieldCodeGetValue(kBirthDate, (ListReadRecord(REC_PERSON, gPersonRec, 1), gPersonRec), born, 63);
  const std::vector<std::vector<std::string>> expected = {
      {"Person ID", "First Name", "Last Name", "Birth Date", "Birth Place", "Occupation",
       "Misc. Notes"},
      {"1", "Zo\xC3\xAB", "M\xC3\xBCller", born, "K\xC3\xB6ln, Germany", "Weaver \"master\"",
       "One, \"two\".\nThree\tfour."},
      {"2", "Robert \"Bob\"", "O'Neil, Jr.", "", "Cork", "", ""},
  };
  for (int32_t comma : {0, 1}) {
    Options(0, comma, 0, 4);
    const std::string name = comma ? "calc.csv" : "calc_tab.csv"; // Writer would take a .txt
    ASSERT_EQ(Run(name), TEXT_OUT_DONE);
    // The converted file has the same name as the exported one, so it needs a folder of its own to
    // leave the input intact.
    const std::string again = folder + "/again";
    // The numbers are character codes for the separator, 44 for a comma and 9 for a tab, then 34
    // for the double quote, 76 for UTF-8 and 1 for the first line to read.
    const std::string options = comma ? "44,34,76,1" : "9,34,76,1";
    // With HOME in the test folder, LibreOffice keeps its profile there instead of using the
    // user's. The time limit ends a hanging conversion with a status that fails the test.
    const std::string command = "cd '" + folder + "' && HOME='" + folder +
                                "' timeout 180 soffice --headless --infilter='CSV:" + options +
                                "' --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' "
                                "--outdir '" +
                                again + "' '" + name + "' >calc.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string converted = again + "/" + name;
    // soffice can report success without having converted anything, so the file itself is looked
    // for.
    if (!std::filesystem::exists(converted))
      GTEST_SKIP() << "LibreOffice Calc is not installed here (only soffice): "
                   << ReadAll(folder + "/calc.log");
    bool ran = false;
    // The separator is a comma in both rounds, as Calc saved the sheet that way whatever it read.
    auto rows = ReadWithPython(converted, ',', &ran);
    if (!ran) GTEST_SKIP() << "python3 with its csv module is not installed here";
    std::filesystem::remove(converted);
    ASSERT_EQ(rows.size(), expected.size()) << name;
    for (size_t r = 0; r < rows.size(); ++r)
      EXPECT_EQ(rows[r], expected[r]) << name << " row " << r;
  }
}

TEST_F(TextExport, TheTitleLineAndTheSeparatorsAreAsChosen) {
  Person("Ann", "Lee", 0, "Paris");
  Choose({kFirst, kBirthPlace});
  struct Case {
    int32_t comma, quotes;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 0, {"First Name\tBirth Place", "Ann\tParis"}},
      {1, 0, {"First Name,Birth Place", "Ann,Paris"}},
      {1, 1, {"\"First Name\",\"Birth Place\"", "\"Ann\",\"Paris\""}},
  };
  for (const Case& c : cases) {
    Options(0, c.comma, c.quotes, 4);
    ASSERT_EQ(Run(), TEXT_OUT_DONE);
    EXPECT_EQ(Body(), c.lines) << c.comma << c.quotes;
  }
}

TEST_F(TextExport, MarkedOnlyAndTheSortOrderChooseTheLines) {
  // The names are picked so that each order differs: IDs 1, 2, 3 run 3, 1, 2 by last name (Adler,
  // Berg, Zorn) and 2, 3, 1 by first name (Anna, Bea, Carl).
  const int32_t carl = Person("Carl", "Berg"), anna = Person("Anna", "Zorn"),
                bea = Person("Bea", "Adler");
  // The one test here that sorts by name builds the name index, after all three people are stored.
  ASSERT_EQ(IndexRebuild(), 0);
  Choose({kPersonId, kFirst});
  struct Case {
    int32_t marked;
    int16_t sort;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 1, {"Person ID\tFirst Name", "3\tBea", "1\tCarl", "2\tAnna"}}, // last, first
      {0, 2, {"Person ID\tFirst Name", "2\tAnna", "3\tBea", "1\tCarl"}}, // first, last
      {0, 4, {"Person ID\tFirst Name", "1\tCarl", "2\tAnna", "3\tBea"}}, // id
      {0, 0, {"Person ID\tFirst Name", "1\tCarl", "2\tAnna", "3\tBea"}}, // unset: id
      {1, 4, {"Person ID\tFirst Name"}},                                 // nobody marked
  };
  for (const Case& c : cases) {
    Options(c.marked, 0, 0, c.sort);
    // Nobody marked is no error: the export succeeds and the title line stands alone.
    ASSERT_EQ(Run(), TEXT_OUT_DONE);
    EXPECT_EQ(Body(), c.lines) << c.marked << " " << c.sort;
  }
  ListSetFlag(REC_PERSON, anna, 1, 1);
  ListSetFlag(REC_PERSON, bea, 1, 1);
  // Both choices at once: Carl is left out, and Adler, ID 3, comes before Zorn, ID 2.
  Options(1, 0, 0, 1);
  ASSERT_EQ(Run(), TEXT_OUT_DONE);
  EXPECT_EQ(Body(), (std::vector<std::string>{"Person ID\tFirst Name", "3\tBea", "2\tAnna"}));
  (void)carl;
}

TEST_F(TextExport, NothingChosenWritesNothing) {
  Person("Ann", "Lee");
  // No list has been stored yet in the new family file.
  EXPECT_EQ(Run(), TEXT_OUT_NO_FIELD);
  Choose({kFirst});
  ListWriteText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, "x", 1); // shorter than one code
  EXPECT_EQ(Run(), TEXT_OUT_NO_FIELD);
  // The missing choice has to be noticed before the file is created, or an empty one would remain.
  EXPECT_FALSE(std::filesystem::exists(folder + "/out.txt"));
}

TEST_F(TextExport, AStoppedExportLeavesNoPartialFileAndKeepsAnOldOne) {
  // Enough people that a stop halfway falls well inside the data.
  for (int i = 0; i < 300; ++i)
    Person("Person" + std::to_string(i), "Family of many words " + std::to_string(i % 7));
  Choose({kPersonId, kFirst, kLast, kBirthDate});
  Options(0, 1, 1, 4);
  std::ofstream(folder + "/old.txt", std::ios::binary) << "old\r\n";
  // Taken with old.txt in place, so an equal listing later rules out a leftover under another name
  // too.
  const std::vector<std::string> before = FolderEntries();

  // The key is pressed before the export starts and waits for it.
  WinTestKeyPress(VK_ESCAPE);
  EXPECT_EQ(Run("old.txt"), TEXT_OUT_CANCELLED);
  EXPECT_EQ(FolderEntries(), before);
  EXPECT_EQ(ReadAll(folder + "/old.txt"), "old\r\n");

  ASSERT_EQ(Run("whole.txt"), TEXT_OUT_DONE);
  // A complete export with the same options gives the length from which the stopping points are
  // worked out.
  const size_t size = ReadAll(folder + "/whole.txt").size();
  std::filesystem::remove(folder + "/whole.txt");
  // A disk that fills at any point: no file, message 36 once, and no success.
  for (size_t at : {size_t{0}, size / 2, size - 1}) {
    MsgBoxTestReset(1);
    OsSimulateDiskFull(static_cast<int64_t>(at));
    EXPECT_EQ(Run("old.txt"), TEXT_OUT_DISK_FULL) << at;
    // Lifted at once, so that a failure below does not leave it set for the next round.
    OsSimulateDiskFull(-1);
    EXPECT_EQ(MsgBoxLastShown(), 36);
    EXPECT_EQ(MsgBoxShownCount(), 1);
    EXPECT_EQ(FolderEntries(), before) << at;
    EXPECT_EQ(ReadAll(folder + "/old.txt"), "old\r\n");
  }

  PathSpec nowhere;
  PathSplit(nowhere, (folder + "/missing/x.txt").c_str());
  EXPECT_EQ(TextOutExportFile(nowhere), TEXT_OUT_NOT_CREATED);
  // A folder in the file's place: written, but it cannot be put there; nothing is left.
  std::filesystem::create_directory(folder + "/taken.txt/");
  // With a file inside, the check below shows that the folder was neither replaced nor emptied.
  std::ofstream(folder + "/taken.txt/inside", std::ios::binary) << "kept";
  // Listed again, because the earlier list does not have the new folder.
  const std::vector<std::string> withFolder = FolderEntries();
  EXPECT_EQ(Run("taken.txt"), TEXT_OUT_NOT_CREATED);
  EXPECT_EQ(FolderEntries(), withFolder);
  EXPECT_EQ(ReadAll(folder + "/taken.txt/inside"), "kept");
}

} // namespace
