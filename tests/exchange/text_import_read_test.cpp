// Reading text files for the import: the records and fields a user's sheet gives whatever
// its line ends, separator, quoting and character set, and the files refused with a message.
#include "tests/exchange/text_import_fixture.h"

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Feeds small byte strings to the text reader and checks the records, counts and error codes it
// gives, without storing any person. Tests with a table call Read again and again on the one
// gTextImport, so each read has to replace what the last one left. The tests go from line ends,
// separators and quoting through character sets, refusals and limits to random bytes, where only
// the bounds are checked and not the values.
class TextInRead : public TextImportTest {};

// Inside quotes a line break of either kind becomes one CR, a tab becomes a blank and a doubled
// quote becomes one. A quote stays a letter when text follows the closing one, as in "Bud" Smith,
// when it stands within a field, or when it is never closed.
TEST_F(TextInRead, LineEndsSeparatorsAndQuotingGiveTheSameRecords) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
    Rows expected;
  };
  const Rows two = {{"Ann", "Lee", "1900"}, {"Bob", "Ray", "1910"}};
  // How the separator is chosen shows in the cases: a tab in the first line wins even under a .csv
  // name, so "Lee, Jr." stays whole. Without a tab, the .csv name or a comma in the first line
  // selects commas. With neither, as for "Ann" in a .txt file, a later "Ray, Bob" is one field.
  const Case cases[] = {
      {"CR LF", "Ann\tLee\t1900\r\nBob\tRay\t1910\r\n", "a.txt", two},
      {"CR alone", "Ann\tLee\t1900\rBob\tRay\t1910\r", "a.txt", two},
      {"LF before CR", "Ann\tLee\t1900\n\rBob\tRay\t1910\n\r", "a.txt", two},
      {"LF alone (no CR in the file)", "Ann\tLee\t1900\nBob\tRay\t1910\n", "a.txt", two},
      {"empty lines and no end on the last", "\r\nAnn\tLee\t1900\r\n\r\nBob\tRay\t1910", "a.txt",
       two},
      {"commas by the first line", "Ann,Lee,1900\nBob,Ray,1910\n", "a.txt", two},
      {"commas by the name",
       "Ann\r\nBob,Ray,1910\r\n",
       "a.csv",
       {{"Ann", "", ""}, {"Bob", "Ray", "1910"}}},
      {"a tab file named .csv", "Ann\tLee, Jr.\t1900\r\n", "a.csv", {{"Ann", "Lee, Jr.", "1900"}}},
      {"later commas of a one-column tab file",
       "Ann\r\nRay, Bob\r\n",
       "a.txt",
       {{"Ann"}, {"Ray, Bob"}}},
      {"quoted fields of a sheet",
       "Name,Note\r\n\"Lee, Ann\",\"She said \"\"yes\"\"\"\r\n\"\",x\r\n",
       "a.csv",
       {{"Name", "Note"}, {"Lee, Ann", "She said \"yes\""}, {"", "x"}}},
      {"line breaks inside quotes",
       "\"one\r\ntwo\",\"a\nb\"\r\nlast,row\r\n",
       "a.csv",
       {{"one\rtwo", "a\rb"}, {"last", "row"}}},
      {"a quoted tab field", "\"a\tb\"\t\"c\r\nd\"\r\n", "a.txt", {{"a b", "c\rd"}}},
      {"a quote inside a field is a letter",
       "\"Bud\" Smith\tx\"y\r\n",
       "a.txt",
       {{"\"Bud\" Smith", "x\"y"}}},
      {"an unclosed quote is a letter", "\"open,b\nc,d\n", "a.csv", {{"\"open", "b"}, {"c", "d"}}},
      {"a DOS end-of-file mark", "Ann\tLee\t1900\r\nBob\tRay\t1910\r\n\x1A", "a.txt", two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Read(c.bytes, c.name), 0);
    EXPECT_EQ(Records(gTextImport), c.expected);
  }
}

TEST_F(TextInRead, Utf8FilesComeInAsWindowsText) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string first;
  };
  // The bytes C3 B6, and an o followed by the combining mark CC 88, both have to end as the single
  // byte F6. A bare F6 is not valid UTF-8, so that file is taken as Windows text.
  const Case cases[] = {
      {"with a byte order mark", "\xEF\xBB\xBFJ\xC3\xB6rg\tM\xC3\xBCller\r\n", "J\xF6rg"},
      {"without one", "J\xC3\xB6rg\tM\xC3\xBCller\n", "J\xF6rg"},
      {"a combining mark", "Jo\xCC\x88rg\tM\xC3\xBCller\n", "J\xF6rg"},
      {"Windows text stays as it is", "J\xF6rg\tM\xFCller\r\n", "J\xF6rg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Read(c.bytes), 0);
    EXPECT_EQ(Records(gTextImport), (Rows{{c.first, "M\xFCller"}}));
  }
  // D0 98 is a Cyrillic letter with no Windows counterpart here: the file is still read, and the
  // letter is counted once. The byte order mark does not count.
  ASSERT_EQ(Read("\xEF\xBB\xBF\xD0\x98van\tX\n"), 0);
  EXPECT_EQ(gTextImport.unmapped, 1);
}

TEST_F(TextInRead, FilesWithoutRecordsOrTextAreRefusedAndNothingIsKept) {
  struct Case {
    const char* what;
    std::string bytes;
    int16_t rc;
  };
  // The strings with NUL bytes are given their length of 8, because a string built from the bare
  // literal would end at its first NUL. The UTF-16 literal is split after \xFE, since the A that
  // follows is a hex digit and would be drawn into the escape.
  const Case cases[] = {
      {"empty", "", TEXTIN_ERR_EMPTY},
      {"only line ends", "\r\n\r\n\n", TEXTIN_ERR_EMPTY},
      {"a byte order mark alone", "\xEF\xBB\xBF", TEXTIN_ERR_EMPTY},
      {"NUL bytes", std::string("PK\x03\x04\0\0\x08\0", 8), TEXTIN_ERR_BINARY},
      {"a UTF-16 sheet",
       std::string("\xFF\xFE"
                   "A\0\t\0B\0",
                   8),
       TEXTIN_ERR_BINARY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.bytes), c.rc);
    // A refusal leaves no text handle and no records, also when an earlier read had filled the
    // structure.
    EXPECT_EQ(gTextImport.text, 0u);
    EXPECT_EQ(gTextImport.recordCount, 0);
  }
  PathSpec missing;
  PathSplit(missing, (folder + "/missing.txt").c_str());
  EXPECT_EQ(TextInReadFile(missing, gTextImport), TEXTIN_ERR_OPEN);
}

// 0x7FFFFFFF is the largest length a signed 32-bit number holds; 0x80000010 lies above it and
// would turn negative if cut to 32 bits.
TEST_F(TextInRead, AFileOf2GBIsRefusedBeforeItIsRead) {
  // A sparse file: its size is there at once, its bytes are never read.
  for (int64_t size : {int64_t{0x7FFFFFFF}, int64_t{0x80000010}}) {
    std::string path = Write("Ann\tLee\r\n", "big.txt");
    ASSERT_EQ(truncate(path.c_str(), size), 0);
    PathSpec spec;
    PathSplit(spec, path.c_str());
    EXPECT_EQ(TextInReadFile(spec, gTextImport), TEXTIN_ERR_TOO_BIG);
    EXPECT_EQ(gTextImport.text, 0u);
  }
}

TEST_F(TextInRead, RecordsOfOtherLengthsAreCountedAndTheLastLineCountsToo) {
  // The records have 3, 2, 4 and 5 fields, measured against the 3 of the first: two are longer and
  // one is shorter. The empty line makes no record.
  ASSERT_EQ(Read("a\tb\tc\r\nd\te\r\nf\tg\th\ti\r\n\r\nj\tk\tl\tm\tn"), 0);
  EXPECT_EQ(gTextImport.recordCount, 4);
  EXPECT_EQ(gTextImport.firstFieldCount, 3);
  EXPECT_EQ(gTextImport.longerRecords, 2);
  EXPECT_EQ(gTextImport.shorterRecords, 1);
  // The last line has no line end, and its fifth field is offered all the same.
  EXPECT_EQ(gTextImport.largestFieldCount, 5);
  char text[10];
  // Records and columns count from 0, so this is the fifth field of the fourth record. The answer
  // is the length of the text.
  EXPECT_EQ(TextInGetField(gTextImport, 3, 4, text, 9), 1);
  EXPECT_STREQ(text, "n");
  EXPECT_EQ(TextInGetField(gTextImport, 1, 2, text, 9), 0); // a missing field is empty
  EXPECT_EQ(TextInGetField(gTextImport, 4, 0, text, 9), 0); // no such record
  EXPECT_EQ(TextInGetField(gTextImport, 0, 5, text, 9), 0); // no such column
}

TEST_F(TextInRead, FieldsAreCutAtMaxAndSkipBitsKeepTheOffsets) {
  ASSERT_EQ(Read("abcdef\tx\r\nlast\ty\r\n"), 0);
  char text[10];
  // The limit leaves out the closing NUL, and the answer is the length after the cut, 3, not the 6
  // letters of the field.
  EXPECT_EQ(TextInGetField(gTextImport, 0, 0, text, 3), 3);
  EXPECT_STREQ(text, "abc");
  TextInSetSkipped(gTextImport, 1, true);
  EXPECT_TRUE(TextInIsSkipped(gTextImport, 1));
  EXPECT_FALSE(TextInIsSkipped(gTextImport, 0));
  // Skipping only sets a flag: the record keeps its number and its fields can still be read.
  EXPECT_EQ(TextInGetField(gTextImport, 1, 1, text, 9), 1);
  EXPECT_STREQ(text, "y");
  TextInSetSkipped(gTextImport, 1, false);
  EXPECT_FALSE(TextInIsSkipped(gTextImport, 1));
}

TEST_F(TextInRead, ColumnsBeyondTheMostOfferedAreCounted) {
  std::string line;
  for (int c = 0; c < 300; ++c)
    line += "x\t";
  ASSERT_EQ(Read(line + "\r\n"), 0);
  // The long line is read without an error, but the count offered stops at the limit.
  EXPECT_EQ(gTextImport.largestFieldCount, TEXTIN_MAX_FIELDS);
}

// Whatever bytes a file holds (separators, quotes, line ends, broken UTF-8, NULs), reading it
// either refuses it or gives records whose every field reads back within its bounds.
TEST_F(TextInRead, AnyBytesReadWithoutHarm) {
  // The array has no hidden terminator, so sizeof gives just the 12 listed bytes, with the NUL as
  // one of them.
  const char alphabet[] = {'\t', '\r',   '\n',   '"',    ',',  'a',
                           ' ',  '\xC3', '\xA9', '\xFF', '\0', '\x1A'};
  // The fixed seed gives the same files on every run, so the round number printed with a failure
  // is enough to find its bytes.
  std::mt19937 random(20261227);
  int read = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 200, ' ');
    for (char& c : bytes)
      c = alphabet[random() % sizeof alphabet];
    if (round % 3 == 0)
      std::replace(bytes.begin(), bytes.end(), '\0', 'b'); // not refused as binary
    // Names alternate by twos and NULs are replaced by threes, so both names meet both kinds of
    // content.
    const int16_t answer = Read(bytes, round % 2 ? "in.csv" : "in.txt");
    if (answer == 0) {
      ++read;
      ASSERT_GE(gTextImport.largestFieldCount, 1) << round;
      char field[40];
      // The column loop goes one past the last column on purpose; that read must stay within 0 to
      // 30 as well. The buffer of 40 has room for 30 letters and the NUL.
      for (int32_t r = 0; r < gTextImport.recordCount; ++r)
        for (int16_t c = 0; c <= gTextImport.largestFieldCount; ++c) {
          const int16_t n = TextInGetField(gTextImport, r, c, field, 30);
          ASSERT_GE(n, 0) << round;
          ASSERT_LE(n, 30) << round;
        }
    }
    TextInFree(gTextImport);
  }
  // Guards the test itself: if nearly every round were refused, the checks in the loop would
  // hardly run.
  EXPECT_GT(read, 50); // most files are read, not refused
}

} // namespace
