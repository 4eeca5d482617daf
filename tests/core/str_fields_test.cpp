/*
 * Checks the routines that take texts apart into fields, words and lines, and those that tidy a
 * text in place. Fields end at tabs or carriage returns, words at blanks, and the line reader
 * answers how many bytes it used so that the caller can step on to the next line. Guard bytes
 * behind some output buffers show that long input is cut at the limit.
 */
#include "core/str_fields.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(StrFields, GetFieldCountsEmptyFieldsBetweenSeparators) {
  struct Case {
    const char* src;
    int16_t index;
    int16_t result;
    const char* field;
  } cases[] = {
      {"a\t\tb", 0, 1, "a"},        {"a\t\tb", 1, 1, ""}, {"a\t\tb", 2, 1, "b"},
      {"a\t\tb", 3, 0, ""},         {"\tx", 0, 1, ""},    {"\tx", 1, 1, "x"},
      {"a\rb", 1, 1, "b"},          {"a\t", 1, 0, ""},    {"", 0, 0, ""},
      {"one|two", 0, 1, "one|two"},
  };
  // The buffer starts as "junk" to show that a missing field clears it. An empty field between two
  // tabs answers 1, but a tab at the very end opens no further field, so "a\t" has nothing at
  // index 1.
  for (const Case& c : cases) {
    char out[STR_FIELD_MAX + 1] = "junk";
    EXPECT_EQ(StrGetField(out, c.src, c.index), c.result) << c.src << " " << c.index;
    EXPECT_STREQ(out, c.field) << c.src << " " << c.index;
  }
}

TEST(StrFields, GetFieldCutsALongFieldAndKeepsTheNextOne) {
  std::string src(700, 'x');
  src += "\tnext";
  char out[STR_FIELD_MAX + 1 + 8];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(StrGetField(out, src.c_str(), 0), 1);
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(STR_FIELD_MAX));
  // The closing NUL sits at STR_FIELD_MAX; the byte after it must be untouched.
  EXPECT_EQ(out[STR_FIELD_MAX + 1], '#');
  // Cutting concerns only the copy: the scan still runs over all 700 characters to find the tab.
  EXPECT_EQ(StrGetField(out, src.c_str(), 1), 1);
  EXPECT_STREQ(out, "next");
}

TEST(StrFields, GetWordSkipsRunsOfBlanksAndCounts) {
  char out[STR_FIELD_MAX + 1];
  const char* src = "  John   Henry\tSmith ";
  // Index -1 asks for the number of words and needs no buffer; other indexes answer the length of
  // the word copied.
  EXPECT_EQ(StrGetWord(nullptr, src, -1), 2);
  EXPECT_EQ(StrGetWord(out, src, 0), 4);
  EXPECT_STREQ(out, "John");
  EXPECT_EQ(StrGetWord(out, src, 1), 11);
  EXPECT_STREQ(out, "Henry\tSmith"); // tabs do not separate words
  EXPECT_EQ(StrGetWord(out, src, 2), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(StrGetWord(nullptr, "", -1), 0);
}

TEST(StrFields, ReadLineSkipsEmptyLinesAndDropsLineFeeds) {
  const char* text = "\r\n\r\n  first line\r\nsecond\n";
  char out[STR_LINE_MAX + 1];
  int32_t used = StrReadLine(out, text);
  EXPECT_STREQ(out, "first line");
  // 4 bytes of empty lines, 2 leading blanks, 10 letters and blanks of the line and 1 carriage
  // return make 17.
  EXPECT_EQ(used, 17); // up to and including the carriage return
  // This call starts on the line feed left behind by the first one, which must not count as a
  // line.
  used += StrReadLine(out, text + used);
  EXPECT_STREQ(out, "second");
  EXPECT_EQ(text[used], 0);
  EXPECT_EQ(StrReadLine(out, text + used), 0);
  EXPECT_STREQ(out, "");
}

TEST(StrFields, ReadLineKeepsWithinItsLimitAndConsumesTheWholeLine) {
  std::string text(1000, 'y');
  text += "\rz";
  char out[STR_LINE_MAX + 1 + 8];
  std::memset(out, '#', sizeof out);
  // All 1000 characters and the carriage return are used up, although fewer are stored; otherwise
  // the rest would come back as a line of its own.
  EXPECT_EQ(StrReadLine(out, text.c_str()), 1001);
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(STR_LINE_MAX));
  EXPECT_EQ(out[STR_LINE_MAX + 1], '#');
}

TEST(StrFields, LineCountsAndBreaks) {
  EXPECT_EQ(StrCountLines(""), 0);
  EXPECT_EQ(StrCountLines("a"), 1);
  // The empty line after the last carriage return counts too: two returns give three lines.
  EXPECT_EQ(StrCountLines("a\r\nb\r"), 3);
  EXPECT_EQ(StrLenToBreak(nullptr), 0);
  EXPECT_EQ(StrLenToBreak("abc\tdef"), 3);
  EXPECT_EQ(StrLenToBreak("ab\ncd"), 2);
  EXPECT_EQ(StrLenToBreak("abcd"), 4);
  // Past 16 bits the counts stop at the largest they can answer instead of going negative.
  std::string longLine(40000, 'x');
  EXPECT_EQ(StrLenToBreak(longLine.c_str()), INT16_MAX);
  std::string manyLines(40000, '\r');
  EXPECT_EQ(StrCountLines(manyLines.c_str()), INT16_MAX);
}

TEST(StrFields, DropFirstWord) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"BIRT  \t 12 May", "12 May"}, {"single", ""}, {"a\tb c", "b c"}, {"", ""}};
  // A tab ends the first word here, unlike in StrGetWord, and the whole run of blanks and tabs
  // behind the word goes with it.
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    StrDropFirstWord(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST(StrFields, TidyCommaList) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {" ,a,b", "a, b"}, {"a,, ,b, ", "a, b"}, {"Boston,  MA", "Boston, MA"}, {"a , b", "a , b"},
      {",,,", ""},       {"x", "x"},           {"a,b,c", "a, b, c"},
  };
  // The text can grow, as "a,b,c" goes from 5 to 7 characters, so the array needs spare room.
  // Empty items vanish, while a blank before a comma stays.
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    EXPECT_EQ(StrTidyCommaList(text), static_cast<int16_t>(std::strlen(c.out))) << c.in;
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST(StrFields, RemoveAtPointerTakesTheFirstSingleMarkedStretch) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"@I12@ INDI", "INDI"},
      {"a@@b @x@ c", "a@@b  c"},
      {"no marks", "no marks"},
      {"  one @mark only", "  one @mark only"},
  };
  // A doubled "@@" is not taken for a mark, so the search goes on to "@x@". Blanks on both sides
  // of a removed stretch stay, except at the front of the text.
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    EXPECT_EQ(StrRemoveAtPointer(text), static_cast<int16_t>(std::strlen(c.out))) << c.in;
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST(StrFields, TabsToBlanksAndAppendLine) {
  char text[32] = "a\tb\r\nc";
  StrTabsToBlanks(text);
  EXPECT_STREQ(text, "a b\rc");
  StrAppendLine(text, "d");
  EXPECT_STREQ(text, "a b\rc\r\nd");
}
