// Record kinds, cross-reference pointers and the states of level-1 lines that both passes of
// the GEDCOM import share.
#include "exchange/ged_record_lines.h"

#include "core/record_fields.h"
#include "editing/sources.h"
#include "exchange/ged_line_reader.h"
#include "exchange/ged_tags.h"
#include "tests/test_util.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(GedRecordLines, RecordKindsByTheirFirstWord) {
  struct {
    const char* tag;
    int16_t kind;
  } cases[] = {
      {"HEAD", GED_REC_HEADER},     {"TRLR", GED_REC_HEADER},   {"CSTA", GED_REC_CSTA},
      {"SUBM", GED_REC_SUBM},       {"INDI", GED_REC_PERSON},   {"indi", GED_REC_PERSON},
      {"FAM", GED_REC_FAMILY},      {"FAMILY", GED_REC_FAMILY}, {"SOUR", GED_REC_SOURCE},
      {"TITL Book", GED_REC_TITLE}, {"REPO", GED_REC_REPO},     {"NOTE text", GED_REC_NOTE},
      {"COMM", GED_REC_NOTE},       {"MISC", GED_REC_NOTE},     {"_PLAC", GED_REC_NONE},
      {"OBJE", GED_REC_NONE},       {"", GED_REC_NONE},         {"@I1@", GED_REC_NONE},
      {nullptr, GED_REC_NONE}};
  for (auto& c : cases)
    EXPECT_EQ(GedRecordKind(c.tag), c.kind) << (c.tag ? c.tag : "null");
}

TEST(GedRecordLines, PointersAndTheirCrossReferences) {
  struct {
    const char* text;
    int16_t pointer;
    const char* xref;
  } cases[] = {
      {"@I1@", 1, "I1"},
      {"@F12@ extra", 1, "F12"},
      {"@@I1@", 0, ""}, // a doubled "@" is text
      {"@I1", 0, "I1"}, // never closed
      {"user@example.com", 0, "example.com"},
      {"@@", 0, ""},
      {"@1234567890123456789012@", 0, "1234567890123456789012"}, // closed too late
      {"@a@@b@", 1, "a"},
      {"", 0, ""},
      {"plain", 0, ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(GedIsPointer(c.text), c.pointer) << c.text;
    char text[64];
    std::strcpy(text, c.text);
    GedExtractXref(text);
    EXPECT_STREQ(text, c.xref) << c.text;
  }
  std::string path = TestFolder() + "/x.ged";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("0 @I7@ INDI\r\n1 FAMS @F3@\r\n", f);
  std::fclose(f);
  ASSERT_EQ(MapFileOpen(path.c_str()), 1);
  char xref[MAPFILE_LINE_SIZE];
  // A read ends at the CR; the next one passes over the LF.
  EXPECT_EQ(GedInReadXref(xref, 0), 12);
  EXPECT_STREQ(xref, "I7");
  EXPECT_EQ(GedInReadXref(xref, 12), 25);
  EXPECT_STREQ(xref, "F3");
  EXPECT_EQ(GedInReadXref(xref, 25), 26); // the last LF alone
  EXPECT_STREQ(xref, "");
  EXPECT_EQ(GedInReadXref(xref, 26), 26);
  EXPECT_STREQ(xref, "");
  MapFileClose();
}

GedLineState LineOf(int16_t record, const char* tagText) {
  GedLineState line{};
  line.recordType = record;
  line.mapIndex = -1;
  char tag[32];
  std::strcpy(tag, tagText);
  line.tagCode = GedLookupTag(tag);
  return line;
}

TEST(GedRecordLines, LevelOneLinesTakeTheirStateByRecord) {
  struct {
    int16_t record;
    const char* tag;
    int16_t state, target, slots;
  } cases[] = {
      {GED_REC_PERSON, "FAMS", GED_LINE_LINK, 100, 50},
      {GED_REC_PERSON, "FAMILY_CHILD", GED_LINE_LINK, 60, 10},
      {GED_REC_PERSON, "SOUR", GED_LINE_CITATION, 0, 1},
      {GED_REC_PERSON, "NAME", GED_LINE_FIELD, GED_NAME, 1},
      {GED_REC_PERSON, "SEX", GED_LINE_FIELD, GED_SEX, 1},
      {GED_REC_PERSON, "CHAN", GED_LINE_FIELD, GED_CHAN, 1},
      {GED_REC_PERSON, "ADR1", GED_LINE_ADDRESS, 82, 8},
      {GED_REC_PERSON, "PHON", GED_LINE_ADDRESS, 86, 1},
      {GED_REC_PERSON, "FAX", GED_LINE_ADDRESS, 87, 1},
      {GED_REC_PERSON, "EMAL", GED_LINE_ADDRESS, 88, 1},
      {GED_REC_PERSON, "URL", GED_LINE_ADDRESS, 89, 1},
      {GED_REC_FAMILY, "HUSB", GED_LINE_LINK, 80, 1},
      {GED_REC_FAMILY, "WIFE", GED_LINE_LINK, 81, 1},
      {GED_REC_FAMILY, "CHIL", GED_LINE_LINK, 150, 50},
      {GED_REC_FAMILY, "SOUR", GED_LINE_CITATION, 0, 1},
      {GED_REC_FAMILY, "ADDR", GED_LINE_ADDRESS, 82, 8},
      {GED_REC_SOURCE, "TEXT", GED_LINE_TEXT_PARAGRAPH, 0, 1},
      {GED_REC_SOURCE, "NAME", GED_LINE_TEXT_PARAGRAPH, 0, 1},
      {GED_REC_TITLE, "NOTE", GED_LINE_TEXT_PARAGRAPH, 0, 1},
      {GED_REC_SOURCE, "TYPE", GED_LINE_FIELD, 0, 1},
      {GED_REC_SOURCE, "CONC", GED_LINE_TEXT_JOIN, 0, 1},
      {GED_REC_SOURCE, "CONT", GED_LINE_TEXT_JOIN, 0, 1}, // without the 5.x rule
  };
  for (auto& c : cases) {
    GedLineState line = LineOf(c.record, c.tag);
    switch (c.record) {
    case GED_REC_PERSON: GedInPersonLine(&line, c.tag, ""); break;
    case GED_REC_FAMILY: GedInFamilyLine(&line, c.tag, ""); break;
    default: GedInSourceLine(&line, c.tag, "", 0); break;
    }
    EXPECT_EQ(line.state, c.state) << c.tag;
    EXPECT_EQ(line.target, c.target) << c.tag;
    EXPECT_EQ(line.slotCount, c.slots) << c.tag;
  }
  GedLineState cont = LineOf(GED_REC_SOURCE, "CONT");
  GedInSourceLine(&cont, "CONT", "", 1);
  EXPECT_EQ(cont.state, GED_LINE_TEXT_PARAGRAPH);
  // Note records: CONT joins until a CONC shows the file continues by the 5.x rule.
  int16_t rule = 0;
  GedLineState note = LineOf(GED_REC_NOTE, "CONT");
  GedInNoteLine(&note, &rule);
  EXPECT_EQ(note.state, GED_LINE_TEXT_JOIN);
  note = LineOf(GED_REC_NOTE, "CONC");
  GedInNoteLine(&note, &rule);
  EXPECT_EQ(rule, 1);
  note = LineOf(GED_REC_NOTE, "CONT");
  GedInNoteLine(&note, &rule);
  EXPECT_EQ(note.state, GED_LINE_TEXT_PARAGRAPH);
  note = LineOf(GED_REC_NOTE, "_ANY");
  GedInNoteLine(&note, &rule);
  EXPECT_EQ(note.state, GED_LINE_TEXT_PARAGRAPH);
  // Without a tag map, tags nobody knows leave the line ignored.
  GedLineState unknown = LineOf(GED_REC_PERSON, "_ZZZ");
  GedInPersonLine(&unknown, "_ZZZ", "x");
  EXPECT_EQ(unknown.state, GED_LINE_IGNORED);
  EXPECT_EQ(unknown.mapIndex, -1);
}

// Every GEDCOM tag of the fixed-field tables is one the tag table knows, whole and once per
// record, and a level-1 line of it fills its row: a contact line its tags, any other a field.
TEST(GedRecordLines, FixedFieldTagsAreKnownAndFillTheirRows) {
  struct {
    std::span<const RecordField> rows;
    int16_t context, recordType;
  } tables[] = {{kPersonFields, FIELD_GED_PERSON, GED_REC_PERSON},
                {kFamilyFields, FIELD_GED_FAMILY, GED_REC_FAMILY}};
  for (const auto& t : tables) {
    std::set<std::string> seen;
    for (const RecordField& f : t.rows) {
      EXPECT_EQ(f.gedContext, t.context) << f.tag;
      for (const char* tag : {f.gedTag, f.gedAlias}) {
        if (!tag[0]) continue;
        SCOPED_TRACE(tag);
        EXPECT_TRUE(seen.insert(tag).second);
        char word[GED_TAG_TEXT_MAX + 1];
        std::snprintf(word, sizeof word, "%s", tag);
        GedLineState line{};
        line.recordType = t.recordType;
        line.tagCode = GedLookupTag(word);
        EXPECT_NE(line.tagCode, GED_UNKNOWN);
        EXPECT_STREQ(word, tag);
        if (t.recordType == GED_REC_PERSON)
          GedInPersonLine(&line, word, "");
        else
          GedInFamilyLine(&line, word, "");
        if (f.gedIn == FIELD_IN_CONTACT) {
          EXPECT_EQ(line.state, GED_LINE_ADDRESS);
          EXPECT_EQ(line.target, f.tag);
          EXPECT_EQ(line.slotCount, f.slots);
        } else {
          EXPECT_EQ(line.state, GED_LINE_FIELD);
          EXPECT_EQ(line.target, static_cast<int16_t>(line.tagCode));
        }
      }
    }
  }
  for (std::span<const RecordField> t : {std::span<const RecordField>(kSourceFields),
                                         std::span<const RecordField>(kEventItemFields)})
    for (const RecordField& f : t)
      for (const char* tag : {f.gedTag, f.gedAlias}) {
        char word[GED_TAG_TEXT_MAX + 1];
        std::snprintf(word, sizeof word, "%s", tag);
        if (tag[0]) {
          EXPECT_NE(GedLookupTag(word), GED_UNKNOWN) << tag;
        }
      }
  EXPECT_NE(RecordFieldFind(kSourceFields, SOURCE_TAG_TYPE), nullptr);
  EXPECT_NE(RecordFieldFind(kSourceFields, SOURCE_TAG_SUMMARY), nullptr);
  EXPECT_NE(RecordFieldFind(kSourceFields, SOURCE_TAG_MEMO), nullptr);
  EXPECT_EQ(RecordFieldFind(kSourceFields, SOURCE_TAG_SUMMARY)->maxLength, SOURCE_SUMMARY_SIZE - 1);
}

} // namespace
