// Citation marks after a report line, and the citations gathered for a person.
#include "tests/core/family_file_fixture.h"
#include "tests/output/out_capture.h"

#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/value_list.h"
#include "output/services/report_fields.h"

namespace {

// These tests pin down how a list of citations becomes marks after a report line and how a
// person's citations are gathered. The marking tests hand a list to the writer inside Capture,
// which gives back the bytes, and the list handle is zero afterwards. The gathering test goes
// through the family file: it stores two lists in a person record, writes the record, then asks
// for the merged list by person number.
MemHandle ThreeCitations() {
  MemHandle list = ValueListNew();
  ValueListInsert(list, -1, 4, "p. 12");
  ValueListInsert(list, -1, 9, "");
  ValueListInsert(list, -1, 4, "p. 40");
  return list;
}

TEST(OutWriteCitations, MarksAreJoinedInSuperscriptAndTheStyleComesBack) {
  MemHandle list = ThreeCitations();
  int16_t marks = 0;
  std::string rtf = Capture(OUT_WORDPROC, [&] {
    OutSetStyle(OUT_BOLD);
    marks = OutWriteCitations(list);
    EXPECT_EQ(gOutStyle, OUT_BOLD);
  });
  EXPECT_EQ(marks, 3);
  EXPECT_EQ(list, 0u);
  // 14 is the length of the prefix compared next, three bytes for bold and eleven for the
  // superscript group. Stopping here also keeps back() from being called on an empty string.
  ASSERT_GE(rtf.size(), 14u);
  EXPECT_EQ(rtf.rfind("\\b {\\fs16\\up6 ", 0), 0u);
  EXPECT_EQ(rtf.back(), '}');
  EXPECT_EQ(std::count(rtf.begin(), rtf.end(), ','), 2);
}

TEST(OutWriteCitations, PlainMarkerStyleWritesBetweenTheNeighboursStyles) {
  int16_t style = SettingsGetShort(FS_OFF_CITE_OPTIONS);
  // The option is global, so the old value is kept and put back as soon as the bytes are captured.
  SettingsSetShort(FS_OFF_CITE_OPTIONS, 1); // "Brackets [ ]"
  MemHandle list = ThreeCitations();
  std::string rtf = Capture(OUT_RTF_FILE, [&] {
    OutSetStyle(OUT_BOLD);
    OutWriteCitations(list);
  });
  SettingsSetShort(FS_OFF_CITE_OPTIONS, style);
  // The marks must not be bold: bold goes off before them and on again after them, so following
  // text keeps the style set before the call.
  EXPECT_EQ(rtf.rfind("\\b \\b0 ", 0), 0u);
  EXPECT_EQ(rtf.substr(rtf.size() - 3), "\\b ");
}

TEST(OutWriteCitations, NoListOrAnEmptyOneWritesNothing) {
  MemHandle none = 0;
  MemHandle empty = ValueListNew();
  std::string rtf = Capture(OUT_WORDPROC, [&] {
    EXPECT_EQ(OutWriteCitations(none), 0);
    EXPECT_EQ(OutWriteCitations(empty), 0);
  });
  EXPECT_EQ(rtf, "");
  // Even a list without entries is used up, so the caller must not free it afterwards.
  EXPECT_EQ(empty, 0u);
}

using OutPersonCitationsTest = FamilyFileTest;

TEST_F(OutPersonCitationsTest, NameCitationsComeBeforeTheRecordsOwn) {
  int32_t p = Person(1, "John", "Adams");
  ListReadRecord(REC_PERSON, gPersonRec, p);
  MemOwned names(ValueListNew());
  ValueListInsert(names.get(), -1, 5, "p. 2");
  MemOwned own(ValueListNew());
  ValueListInsert(own.get(), -1, 7, "");
  ValueListInsert(own.get(), -1, 9, "vol. 3");
  ASSERT_EQ(ValueListStore(gPersonRec, TAG_NAME_CITATIONS, names.get(), VALUE_LIST_IN_FIELD), 0);
  ASSERT_EQ(ValueListStore(gPersonRec, TAG_CITATIONS, own.get(), VALUE_LIST_IN_FIELD), 0);
  ListReadRecord(REC_PERSON, 0, p);
  ASSERT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);

  MemOwned list(OutPersonCitations(p));
  ASSERT_TRUE(list);
  ASSERT_EQ(ValueListCount(list.get()), 3);
  const struct {
    int32_t value;
    const char* text;
  } expected[] = {{5, "p. 2"}, {7, ""}, {9, "vol. 3"}};
  for (int16_t i = 0; i < 3; ++i) {
    int32_t value = 0;
    char text[32];
    ValueListGet(list.get(), i, &value, text, sizeof text);
    EXPECT_EQ(value, expected[i].value);
    EXPECT_STREQ(text, expected[i].text);
  }
  // A person without citations gets an empty list and not a null handle; the caller still owns it
  // and must free it.
  MemOwned none(OutPersonCitations(Person(2, "Abigail", "Smith")));
  ASSERT_TRUE(none);
  EXPECT_EQ(ValueListCount(none.get()), 0);
}

} // namespace
