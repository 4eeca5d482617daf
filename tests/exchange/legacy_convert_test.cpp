// The conversion of DOS-edition family sets: a small set written from the layouts comes
// across with its numbers, names, dates, places, notes, sources, links and settings; dates,
// note chains and markers by tables of cases; incomplete, damaged and garbled sets are
// refused or converted without a crash and with every link consistent.
#include "core/date_calendar.h"
#include "core/date_format.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/store_internal.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/mailing_address.h"
#include "editing/sources.h"
#include "exchange/legacy_convert.h"
#include "media/image_items.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "tests/exchange/legacy_fixture.h"
#include "tests/test_util.h"
#include "ui/progress.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using legacy_fixture::Date;
using legacy_fixture::Family;
using legacy_fixture::Person;
using legacy_fixture::Set;

uint32_t Day(int16_t month, int16_t day, int16_t year) {
  int32_t n = 0;
  EXPECT_EQ(DateToDayNumber(month, day, year, &n), 0);
  return static_cast<uint32_t>(n);
}

class LegacyConvertTest : public testing::Test {
protected:
  std::string folder;
  PathSpec familySpec;

  void SetUp() override {
    WinTestReset();
    folder = TestFolder();
    PathSplit(familySpec, (folder + "/converted.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(familySpec, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(familySpec), 0);
  }
  void TearDown() override {
    if (StoreIsOpen()) StoreCloseFamilyFile();
    ProgressClose();
    WinTestReset();
  }

  // Writes the set into a folder of its own beside the family file and converts it.
  int16_t Convert(const Set& set, const std::string& chosen = "SMITH.RCX",
                  const std::string& sub = "dos") {
    std::string where = SetFolder(sub);
    set.Write(where);
    PathSpec spec;
    PathSplit(spec, (where + "/" + chosen).c_str());
    return LegacyConvertFiles(spec);
  }

  std::string SetFolder(const std::string& sub) {
    std::string where = folder + "/" + sub;
    std::filesystem::create_directories(where);
    return where;
  }

  int32_t People() {
    int32_t used = 0;
    ListScan(REC_PERSON, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
    return used;
  }

  std::string Name(int32_t person, int16_t tag) {
    char text[256] = {};
    if (ListReadRecord(REC_PERSON, gPersonRec, person) != 0) return "<none>";
    RecGetString(gPersonRec, tag, text, 255);
    return text;
  }

  std::string Text(int16_t list, int32_t number) {
    std::string text(40000, '\0');
    int32_t n = ListReadText(list, number, text.data(), static_cast<int32_t>(text.size()));
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text.c_str();
  }

  // Every link agrees on both sides and names a record that exists.
  std::string CheckLinks() {
    std::string faults;
    int32_t lastPerson = 0, lastFamily = 0;
    ListScan(REC_PERSON, nullptr, &lastPerson, nullptr, nullptr, nullptr, nullptr);
    ListScan(REC_FAMILY, nullptr, &lastFamily, nullptr, nullptr, nullptr, nullptr);
    for (int32_t p = 1; p <= lastPerson; ++p) {
      if (!ListRecordExists(REC_PERSON, p)) continue;
      for (int16_t k = 0; k < LINK_MAX_SPOUSES; ++k) {
        int32_t f = PersonGetSpouseFamily(p, k);
        if (!f) break;
        int32_t h = 0, w = 0;
        if (!ListRecordExists(REC_FAMILY, f) || (FamilyGetPartners(f, &h, &w), h != p && w != p))
          faults += "person " + std::to_string(p) + " spouse family " + std::to_string(f) + "; ";
      }
      ListReadRecord(REC_PERSON, gPersonRec, p);
      for (int16_t k = 0; k < LINK_MAX_PARENTS; ++k) {
        int32_t f = 0;
        RecGetLong(gPersonRec, static_cast<int16_t>(TAG_PARENTS + k), &f);
        if (!f) break;
        bool found = false;
        for (int16_t c = 0; ListRecordExists(REC_FAMILY, f) && c < LINK_MAX_CHILDREN; ++c) {
          int32_t child = FamilyGetChild(f, c, nullptr, nullptr);
          if (!child) break;
          found |= child == p;
        }
        if (!found)
          faults += "person " + std::to_string(p) + " parents " + std::to_string(f) + "; ";
        ListReadRecord(REC_PERSON, gPersonRec, p);
      }
    }
    for (int32_t f = 1; f <= lastFamily; ++f) {
      if (!ListRecordExists(REC_FAMILY, f)) continue;
      int32_t h = 0, w = 0;
      FamilyGetPartners(f, &h, &w);
      for (int32_t partner : {h, w}) {
        bool found = false;
        for (int16_t k = 0; partner && k < LINK_MAX_SPOUSES; ++k)
          found |= PersonGetSpouseFamily(partner, k) == f;
        if (partner && !found)
          faults += "family " + std::to_string(f) + " partner " + std::to_string(partner) + "; ";
      }
      std::vector<int32_t> children;
      for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
        int32_t child = FamilyGetChild(f, c, nullptr, nullptr);
        if (!child) break;
        children.push_back(child);
      }
      for (int32_t child : children) {
        bool found = false;
        ListReadRecord(REC_PERSON, gPersonRec, child);
        for (int16_t k = 0; ListRecordExists(REC_PERSON, child) && k < LINK_MAX_PARENTS; ++k) {
          int32_t pf = 0;
          RecGetLong(gPersonRec, static_cast<int16_t>(TAG_PARENTS + k), &pf);
          found |= pf == f;
        }
        if (!found)
          faults += "family " + std::to_string(f) + " child " + std::to_string(child) + "; ";
      }
    }
    return faults;
  }
};

// A family of three generations with what each field of the DOS records can carry.
Set SmithSet() {
  Set s;
  s.home = 1;
  s.citeSource = 1;
  s.options = std::string("\1\0\1\0", 4);
  s.text = "Smith research";
  s.childStatus[1] = "Adopted";
  s.userEvent[0] = "Baptism", s.userEvent[1] = "Bapt", s.userEvent[2] = "BAPM";
  s.userFact1[0] = "Religion", s.userFact1[1] = "Rel", s.userFact1[2] = "RELI";
  s.userNote1[0] = "Research", s.userNote1[1] = "RESN";
  s.folders[1] = "C:\\PICTURES";
  s.Note(1, "The parish register of St Mary");
  s.Note(1001, "Wrote to the parish.");
  s.Note(1002, "J. Smith, Main St 1");
  s.Note(1010, "Born at home \xAE"
               "1 and baptised \xAE"
               "7.");
  s.Note(1012, "a.jpg");
  s.Note(1011, "smith.jpg\tWedding\t\t100\t120\t300\t200\t100\t0\t0\r");

  Person john;
  john.last = "Smith", john.first = "John", john.sex = "M";
  john.dates[0] = {Day(3, 1, 1900), 4 << 5, 0};
  john.places[0] = "Boston \xAE"
                   "1";
  john.facts[0] = "Farmer", john.facts[1] = "Methodist", john.facts[2] = "Tall";
  john.notes[0] = 1010;
  john.changed = Day(5, 6, 1995);
  john.spouses = {1, 2, 99};
  Person mary;
  mary.last = "Jones", mary.first = "Mary", mary.sex = "F";
  mary.dates[2] = {Day(2, 10, 1731), 1 << 8, 0};
  mary.spouses = {1};
  Person tom;
  tom.last = "Smith", tom.first = "Tom", tom.suffix = "Jr.", tom.sex = "";
  tom.dates[0] = {Day(1, 1, 500), 0x01 | 0x02 | 0x04, 0};
  tom.dates[1] = {0, 0, LEGACY_DATE_IN_NOTES};
  tom.parents = 1;
  Person ann;
  ann.last = "Loner", ann.first = "Ann", ann.sex = "F";
  Person gone;
  gone.last = "Deleted", gone.state = "D";
  Person peter;
  peter.last = "Stray", peter.first = "Peter";
  peter.parents = 77;
  s.people = {john, mary, tom, ann, gone, peter};

  Family married;
  married.husband = 1, married.wife = 2, married.status = "4";
  married.date = {Day(6, 1, 1925), 0, 0};
  married.place = "Salem";
  married.end = {Day(1, 1, 1930), 0x02 | 0x04, 0};
  married.address = "John Smith\tMain St 1\rSalem";
  married.phone = "555-1234";
  married.pictures = 1011;
  married.children = {3u | 1u << 25 | 2u << 28, 200, 5, 3};
  Family deleted;
  deleted.husband = 1, deleted.state = "X";
  Family strangers;
  strangers.husband = 99, strangers.status = "1";
  strangers.pictures = 1012; // a list shorter than the first line's scan start
  s.families = {married, deleted, strangers};
  return s;
}

TEST_F(LegacyConvertTest, ASetComesAcrossWithItsNumbersNamesDatesNotesAndLinks) {
  ASSERT_EQ(Convert(SmithSet()), 0);
  EXPECT_EQ(People(), 5) << "the deleted person is not converted";
  EXPECT_EQ(ListRecordExists(REC_PERSON, 5), 0);
  EXPECT_EQ(Name(1, TAG_FIRST_NAME), "John");
  EXPECT_EQ(Name(2, TAG_LAST_NAME), "Jones");
  EXPECT_EQ(Name(3, TAG_SUFFIX_TITLE), "Jr.");
  EXPECT_EQ(Name(6, TAG_FIRST_NAME), "Peter");

  // John: a circa birth with its place's source, his facts, a note with a citation mark.
  ASSERT_EQ(ListReadRecord(REC_PERSON, gPersonRec, 1), 0);
  int16_t sex = 0;
  RecGetShort(gPersonRec, TAG_SEX, &sex);
  EXPECT_EQ(sex, 1);
  DateEntry date{};
  char place[ITEM_TEXT_MAX] = {}, memo[ITEM_TEXT_MAX] = {};
  MemHandle cites = 0;
  ASSERT_GE(RecGetEvent(gPersonRec, FIELD_BIRTH, &date, place, memo, &cites), 0);
  DateParts parts{};
  DateUnpack(&date, &parts);
  EXPECT_EQ(parts.year, 1900);
  EXPECT_EQ(parts.month, 3);
  EXPECT_EQ(parts.day, 1);
  EXPECT_EQ(parts.qualifier, DATE_QUAL_CIRCA);
  EXPECT_STREQ(place, "Boston");
  int32_t source = 0;
  EXPECT_EQ(ValueListCount(cites), 1);
  ValueListGet(cites, 0, &source, nullptr, 0);
  EXPECT_EQ(source, 1);
  MemFree(cites);
  char fact[ITEM_TEXT_MAX] = {};
  RecGetFact(gPersonRec, 60, fact, nullptr);
  EXPECT_STREQ(fact, "Farmer");
  int16_t kind = DEF_FACT;
  int16_t religion = FieldFindByName(&kind, "Religion"),
          unnamed = FieldFindByName(&kind, "User Fact 2");
  ASSERT_GT(religion, 0);
  ASSERT_GT(unnamed, 0) << "a user field without a name still keeps its texts";
  RecGetFact(gPersonRec, religion, fact, nullptr);
  EXPECT_STREQ(fact, "Methodist");
  RecGetFact(gPersonRec, unnamed, fact, nullptr);
  EXPECT_STREQ(fact, "Tall");
  EXPECT_EQ(Text(REC_TEXT, RecGetNoteId(gPersonRec, 13)), "Born at home \xABs1\xBB and baptised .");
  int32_t changed = 0;
  RecGetLong(gPersonRec, TAG_CHANGED, &changed);
  EXPECT_EQ(static_cast<DateValue>(changed), DateMake(5, 6, 1995, 0));
  EXPECT_EQ(PersonGetSpouseFamily(1, 0), 1);
  EXPECT_EQ(PersonGetSpouseFamily(1, 1), 0) << "a deleted and a missing family are no links";

  // Mary's death with a second year; Tom's BC year and a date kept in the notes.
  ASSERT_EQ(ListReadRecord(REC_PERSON, gPersonRec, 2), 0);
  ASSERT_GE(RecGetEvent(gPersonRec, FIELD_DEATH, &date, place, memo, nullptr), 0);
  DateEntry plain{};
  DateMake(2, 10, 1731, 0, &plain.value);
  char shown[DATE_FORMAT_SIZE] = {}, dual[DATE_FORMAT_SIZE] = {};
  DateFormat(shown, &plain, gDateStyle, 0);
  DateFormat(dual, &date, gDateStyle, 0);
  EXPECT_EQ(std::string(dual), std::string(shown) + "/1732");
  ASSERT_EQ(ListReadRecord(REC_PERSON, gPersonRec, 3), 0);
  RecGetShort(gPersonRec, TAG_SEX, &sex);
  EXPECT_EQ(sex, 1) << "an empty sex field is male";
  ASSERT_GE(RecGetEvent(gPersonRec, FIELD_BIRTH, &date, place, memo, nullptr), 0);
  DateUnpack(&date, &parts);
  EXPECT_EQ(parts.year, 500);
  EXPECT_EQ(parts.bc, 1);
  EXPECT_EQ(parts.month, 0);
  int16_t eventKind = DEF_EVENT;
  int16_t baptism = FieldFindByName(&eventKind, "Baptism");
  ASSERT_GT(baptism, 0);
  ASSERT_GE(RecGetEvent(gPersonRec, baptism, &date, place, memo, nullptr), 0);
  EXPECT_EQ(DateKindOf(date.value), DATE_KIND_TEXT);
  EXPECT_STREQ(date.text, "SeeNotes");
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, baptism, DEF_BIT_IN_USE), 1);

  // The family: status, end, address, picture, one child with its mark and status.
  ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, 1), 0);
  EXPECT_EQ(FamilyRecGetCoupleEvent(gFamilyRec, 0, &date, place, memo, nullptr), 14);
  EXPECT_STREQ(place, "Salem");
  EXPECT_EQ(FamilyRecGetCoupleEvent(gFamilyRec, 1, &date, place, memo, nullptr), 19);
  DateUnpack(&date, &parts);
  EXPECT_EQ(parts.year, 1930);
  char line[256] = {};
  RecGetString(gFamilyRec, TAG_MAIL_NAME, line, 255);
  EXPECT_STREQ(line, "John Smith");
  RecGetString(gFamilyRec, TAG_MAIL_NAME + 2, line, 255);
  EXPECT_STREQ(line, "Salem");
  RecGetString(gFamilyRec, TAG_MAIL_NAME + 4, line, 255);
  EXPECT_STREQ(line, "555-1234");
  MemOwned picture(RecGetItem(gFamilyRec, IMAGE_FIRST_TAG));
  ASSERT_NE(picture.get(), 0u);
  char path[ITEM_TEXT_MAX] = {};
  ItemGetPart(picture.get(), IMAGE_PART_PATH, sizeof path - 1, path);
  EXPECT_STREQ(path, "smith.jpg");
  ItemGetPart(picture.get(), IMAGE_PART_CAPTION, sizeof path - 1, path);
  EXPECT_STREQ(path, "Wedding");
  ImagePlacement placement{};
  ItemGetPart(picture.get(), IMAGE_PART_PLACEMENT, sizeof placement, &placement);
  EXPECT_EQ(placement.familyId, 1);
  EXPECT_EQ(placement.x, 100);
  EXPECT_EQ(placement.viewHeight, 200);
  EXPECT_EQ(RecGetItem(gFamilyRec, IMAGE_FIRST_TAG + 1), 0u);
  int16_t mark = 0, status = 0;
  EXPECT_EQ(FamilyGetChild(1, 0, &mark, &status), 3);
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(FamilyGetChild(1, 1, nullptr, nullptr), 0) << "missing, deleted and doubled children";
  EXPECT_EQ(PersonGetParentFamily(3), 1);
  int32_t h = -1, w = -1;
  FamilyGetPartners(2, &h, &w);
  EXPECT_NE(h, 1) << "the deleted family is not converted";
  FamilyGetPartners(3, &h, &w);
  EXPECT_EQ(h, 0) << "a partner the set does not hold";
  ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, 3), 0);
  MemOwned shortList(RecGetItem(gFamilyRec, IMAGE_FIRST_TAG));
  ASSERT_NE(shortList.get(), 0u);
  ItemGetPart(shortList.get(), IMAGE_PART_PATH, sizeof path - 1, path);
  EXPECT_STREQ(path, "a.jpg");
  EXPECT_EQ(RecGetItem(gFamilyRec, IMAGE_FIRST_TAG + 1), 0u);

  // People without a family of their own get one; a parent family that is not there is none.
  int32_t annFamily = PersonGetSpouseFamily(4, 0);
  EXPECT_TRUE(annFamily != 0 && annFamily != 1 && annFamily != 3) << annFamily;
  FamilyGetPartners(annFamily, &h, &w);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(PersonGetParentFamily(6), 0);
  EXPECT_NE(PersonGetSpouseFamily(6, 0), 0);

  // Notes as sources, the settings and the logs.
  ASSERT_EQ(ListReadRecord(REC_SOURCE, gPersonRec2, 1), 0);
  int16_t type = 0;
  int32_t memoNumber = 0;
  RecGetShort(gPersonRec2, SOURCE_TAG_TYPE, &type);
  RecGetLong(gPersonRec2, SOURCE_TAG_MEMO, &memoNumber);
  EXPECT_EQ(type, SOURCE_TYPE_FREE_FORM);
  EXPECT_EQ(Text(REC_TEXT, memoNumber), "The parish register of St Mary");
  EXPECT_EQ(ListRecordExists(REC_SOURCE, 7), 0);
  EXPECT_EQ(SettingsHomeFamily(), 1);
  EXPECT_EQ(SettingsGetLong(FS_OFF_NAME_INITIAL_CAPS), 1);
  EXPECT_EQ(SettingsGetLong(FS_OFF_NAME_UPPER_SURNAME), 0);
  EXPECT_EQ(SettingsGetLong(FS_OFF_ADDRESS_INITIAL_CAPS), 1);
  EXPECT_STREQ(SettingsText(FS_OFF_DIVIDER), "Smith research");
  int32_t recent[SOURCE_RECENT_CITE_COUNT] = {};
  SourceGetRecent(recent, true);
  EXPECT_EQ(recent[0], 1);
  char statusName[FIELD_NAME_MAX + 1] = {};
  FieldGetKindAndName(FIELD_CHILD_STATUS_BASE + 2, statusName);
  EXPECT_STREQ(statusName, "Adopted");
  MemOwned logs(ValueListLoad(1, REC_SETTING, VALUE_LIST_IN_TEXT));
  int32_t logNumber = 0;
  char logName[64] = {};
  ASSERT_EQ(ValueListCount(logs.get()), 1);
  ValueListGet(logs.get(), 0, &logNumber, logName, sizeof logName);
  EXPECT_STREQ(logName, "User Log");
  EXPECT_EQ(Text(REC_SETTING, logNumber), "Wrote to the parish.");
  EXPECT_EQ(Text(REC_SETTING, 4), "J. Smith, Main St 1");
  MemOwned folders(ValueListLoad(21, REC_SETTING, VALUE_LIST_IN_TEXT));
  EXPECT_EQ(ValueListCount(folders.get()), 1);

  EXPECT_EQ(CheckLinks(), "");
  EXPECT_TRUE(StoreCheckInvariants());
  ASSERT_EQ(StoreCloseFamilyFile(), 1);
  ASSERT_EQ(StoreOpenFamilyFile(familySpec), 0) << "the converted file opens again";
  EXPECT_EQ(Name(3, TAG_FIRST_NAME), "Tom");
}

TEST_F(LegacyConvertTest, DatesTakeTheirQualifiersYearsAndSources) {
  RecClear(gPersonRec2);
  RecSetShort(gPersonRec2, SOURCE_TAG_TYPE, SOURCE_TYPE_FREE_FORM);
  ASSERT_EQ(ListReadRecord(REC_SOURCE, 0, 3), 0);
  ASSERT_EQ(ListWriteRecord(REC_SOURCE, gPersonRec2), 0);
  const uint32_t day = Day(7, 4, 1850);
  struct Case {
    LegacyDate date;
    int16_t year, month, dayOfMonth, bc, qualifier;
    int16_t cited;
  };
  const Case cases[] = {
      {{day, 0, 0}, 1850, 7, 4, 0, 0, 0},
      {{day, 0x02, 0}, 1850, 7, 0, 0, 0, 0},
      {{day, 0x02 | 0x04, 0}, 1850, 0, 0, 0, 0, 0},
      {{day, 0x08, 0}, 0, 7, 4, 0, 0, 0},
      {{Day(7, 4, 2250), 0x10, 0}, 1850, 7, 4, 0, 0, 0},
      {{day, 0x01, 0}, 1850, 7, 4, 1, 0, 0},
      {{day, 1 << 5, 0}, 1850, 7, 4, 0, DATE_QUAL_BEFORE, 0},
      {{day, 2 << 5, 0}, 1850, 7, 4, 0, DATE_QUAL_APPROX, 0},
      {{day, 3 << 5, 0}, 1850, 7, 4, 0, DATE_QUAL_AFTER, 0},
      {{day, 4 << 5, 0}, 1850, 7, 4, 0, DATE_QUAL_CIRCA, 0},
      {{day, 5 << 5, 0}, 1850, 7, 4, 0, DATE_QUAL_UNSURE, 0},
      {{day, 6 << 5, 0}, 1850, 7, 4, 0, DATE_QUAL_ABOUT, 0},
      {{day, 7 << 5, 0}, 1850, 7, 4, 0, DATE_QUAL_BETWEEN, 0},
      {{day, 0, 3}, 1850, 7, 4, 0, 0, 1},
      {{day, 0, 400}, 1850, 7, 4, 0, 0, 0}, // no such source
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.flags) + "/" + std::to_string(c.date.source));
    MemOwned list(ValueListNew());
    DateEntry entry{};
    EXPECT_EQ(LegacyConvertDate(c.date, &entry, list.get()), c.cited);
    EXPECT_EQ(LegacyConvertDate(c.date, &entry, list.get()), 0) << "a source is cited once";
    DateParts parts{};
    DateUnpack(&entry, &parts);
    EXPECT_EQ(DateKindOf(entry.value), DATE_KIND_GREGORIAN);
    EXPECT_EQ(parts.year, c.year);
    EXPECT_EQ(parts.month, c.month);
    EXPECT_EQ(parts.day, c.dayOfMonth);
    EXPECT_EQ(parts.bc, c.bc);
    EXPECT_EQ(parts.qualifier, c.qualifier);
  }
  // No date rather than a wrong one: outside the calendar, or a year that would be 0 or less.
  for (LegacyDate bad :
       {LegacyDate{0, 0, 0}, LegacyDate{0xFFFFFFFF, 0, 0}, LegacyDate{Day(1, 1, 5000) + 400, 0, 0},
        LegacyDate{Day(1, 1, 300), 0x10, 0}, LegacyDate{day, 0x02 | 0x04 | 0x08, 0}}) {
    DateEntry entry{};
    entry.value = 99;
    LegacyConvertDate(bad, &entry, 0);
    EXPECT_EQ(entry.value, 0u) << bad.day << " " << bad.flags;
  }
  DateEntry entry{};
  LegacyConvertDate({1, 0, 0}, &entry, 0);
  EXPECT_EQ(entry.value, 1u) << "day 1 with no flags is the imported mark";
}

TEST_F(LegacyConvertTest, NoteChainsEndAtLoopsTheFileEndAndTheBlockLimit) {
  Set s;
  // Blocks: 1 loops to itself; 2 -> 3 -> 2; 4 points past the end; 5.. a chain of 330.
  s.blocks = {{1, "A~"}, {3, "B~"}, {2, "C\n~"}, {9999, "D~"}};
  for (uint32_t b = 5; b < 5 + 330; ++b)
    s.blocks.emplace_back(b + 1, std::string(99, 'x') + "~");
  s.blocks.emplace_back(0, "end~");
  PathSpec ndb;
  s.Write(SetFolder("dos"));
  PathSplit(ndb, (folder + "/dos/SMITH.NDB").c_str());
  FileHandle f = FileOpen(ndb, 1);
  ASSERT_NE(f, FILE_INVALID);
  struct Case {
    int32_t first;
    std::string text;
  };
  const Case cases[] = {{1, "A"}, {2, "BC"}, {4, "D"}, {0, ""}, {-3, ""}, {100000, ""}};
  std::string out;
  for (const Case& c : cases) {
    EXPECT_EQ(LegacyReadNote(f, c.first, out), static_cast<int32_t>(c.text.size())) << c.first;
    EXPECT_EQ(out, c.text);
  }
  EXPECT_EQ(LegacyReadNote(f, 5, out), 320 * 99) << "a chain is cut after 320 blocks";
  FileClose(f);
}

TEST_F(LegacyConvertTest, MarkersBecomeCitationsOrGo) {
  RecClear(gPersonRec2);
  RecSetShort(gPersonRec2, SOURCE_TAG_TYPE, SOURCE_TYPE_FREE_FORM);
  ASSERT_EQ(ListReadRecord(REC_SOURCE, 0, 1), 0);
  ASSERT_EQ(ListWriteRecord(REC_SOURCE, gPersonRec2), 0);
  struct Case {
    std::string in, taken, cites;
    int32_t firstCited;
  };
  const Case cases[] = {
      {"Boston \xAE"
       "1",
       "Boston", "Boston \xABs1\xBB", 1},
      {"\xAE"
       "1Boston",
       "Boston",
       "\xABs1\xBB"
       "Boston",
       1},
      {"A \xAE"
       "7 B",
       "A B", "A  B", 0}, // no source 7: only the marker goes
      {"A \xAE"
       "0 \xAE"
       "1",
       "A \xAE"
       "0",
       "A \xAE"
       "0 \xAE"
       "1",
       1}, // the scan stops at 0
      {"\xAB"
       "b\xBB"
       "x",
       "<b>x", "<b>x", 0},
      {"x \xAE", "x \xAE", "x \xAE", 0},
      {"\xAE"
       "1000",
       "\xAE"
       "1000",
       "\xAE"
       "1000",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    MemOwned list(ValueListNew());
    std::string taken = c.in, cited = c.in;
    EXPECT_EQ(LegacyTakeMarkers(taken, list.get()), static_cast<int32_t>(c.taken.size()));
    EXPECT_EQ(taken, c.taken);
    int32_t first = 0;
    ValueListGet(list.get(), 0, &first, nullptr, 0);
    EXPECT_EQ(first, c.firstCited);
    LegacyMarkersToCites(cited);
    EXPECT_EQ(cited, c.cites);
  }
}

// A set that is incomplete or damaged is refused with the file at fault named, before
// anything is written into the family file.
TEST_F(LegacyConvertTest, AnIncompleteOrDamagedSetIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    int file;          // which file is changed (0 RCX, 1 PDB, 2 FDB, 3 NDB, 4 NDX)
    bool missing;      // left out
    std::string bytes; // else written as these bytes
    int16_t code;
    const char* named;
  };
  Set good = SmithSet();
  std::string rcxFormat4 = good.Rcx();
  rcxFormat4[25] = 4;
  const Case cases[] = {
      {"no people", 1, true, "", LEGACY_MSG_FILE_MISSING, "SMITH.PDB"},
      {"no families", 2, true, "", LEGACY_MSG_FILE_MISSING, "SMITH.FDB"},
      {"no settings", 0, true, "", LEGACY_MSG_FILE_MISSING, "SMITH.RCX"},
      {"empty families", 2, false, "", LEGACY_MSG_FILE_DAMAGED, "SMITH.FDB"},
      {"people cut short", 1, false, good.Pdb().substr(0, 160 + 675 + 3), LEGACY_MSG_FILE_DAMAGED,
       "SMITH.PDB"},
      {"header cut short", 1, false, std::string(100, 'H'), LEGACY_MSG_FILE_DAMAGED, "SMITH.PDB"},
      {"settings too short", 0, false, good.Rcx().substr(0, 1600), LEGACY_MSG_SETTINGS_SHORT,
       "SMITH.RCX"},
      {"settings format", 0, false, rcxFormat4, LEGACY_MSG_SETTINGS_FORMAT, "SMITH.RCX"},
      {"an index without notes", 3, true, "", LEGACY_MSG_FILE_MISSING, "SMITH.NDB"},
      {"notes cut short", 3, false, good.Ndb() + "xx", LEGACY_MSG_FILE_DAMAGED, "SMITH.NDB"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string where = SetFolder(std::to_string(++n));
    Set s = good;
    if (c.missing)
      s.names[c.file].clear();
    else
      s.bytesOf[c.file] = c.bytes;
    s.Write(where);
    PathSpec chosen;
    PathSplit(chosen, (where + "/SMITH.PDB").c_str());
    LegacyFileSet set;
    LegacyFindFiles(chosen, set);
    std::string bad;
    EXPECT_EQ(LegacyCheckFiles(set, &bad), c.code);
    EXPECT_EQ(bad, where + "/" + c.named);
    EXPECT_EQ(LegacyConvertFiles(chosen), c.code);
    EXPECT_EQ(People(), 0);
    EXPECT_EQ(ListRecordExists(REC_SOURCE, 1), 0);
  }
  // Without both note files the family converts, without its notes.
  Set noNotes = good;
  noNotes.names[3].clear();
  noNotes.names[4].clear();
  EXPECT_EQ(Convert(noNotes), 0);
  EXPECT_EQ(People(), 5);
  EXPECT_EQ(ListRecordExists(REC_SOURCE, 1), 0);
}

TEST_F(LegacyConvertTest, AFullDiskIsReportedNotTakenForSuccess) {
  Set s = SmithSet();
  s.Write(SetFolder("dos"));
  PathSpec spec;
  PathSplit(spec, (folder + "/dos/SMITH.RCX").c_str());
  OsSimulateDiskFull(0);
  int16_t result = LegacyConvertFiles(spec);
  OsSimulateDiskFull(-1);
  EXPECT_EQ(result, LEGACY_MSG_DISK_FULL);
  // Whichever write the disk fills at (a record, a note's text, an address added to a
  // partner), the conversion says so; each try goes into a new family file.
  auto fresh = [&](int n) {
    StoreCloseFamilyFile();
    PathSplit(familySpec, (folder + "/converted" + std::to_string(n) + ".kfw").c_str());
    return StoreNewFamilyFile(familySpec, 1) == 0 && StoreOpenFamilyFile(familySpec) == 0;
  };
  ASSERT_TRUE(fresh(0));
  const int64_t start = OsFileGetCallCounts().bytesWritten;
  ASSERT_EQ(LegacyConvertFiles(spec), 0);
  const int64_t written = OsFileGetCallCounts().bytesWritten - start;
  for (int k = 1; k < 16; ++k) {
    const int64_t at = written * k / 16;
    ASSERT_TRUE(fresh(k));
    OsSimulateDiskFull(at);
    result = LegacyConvertFiles(spec);
    OsSimulateDiskFull(-1);
    EXPECT_EQ(result, LEGACY_MSG_DISK_FULL) << "full after " << at << " of " << written;
  }
}

TEST_F(LegacyConvertTest, CompanionFilesAreFoundWhateverTheCaseOfTheirNames) {
  Set s = SmithSet();
  s.names[0] = "smith.rcx", s.names[1] = "Smith.pdb", s.names[2] = "SMITH.fdb";
  s.names[3] = "smith.NDB", s.names[4] = "smith.ndx";
  ASSERT_EQ(Convert(s, "smith.rcx"), 0);
  EXPECT_EQ(Name(1, TAG_FIRST_NAME), "John");
  EXPECT_EQ(ListRecordExists(REC_SOURCE, 1) != 0, true);
}

// Garbled records (every byte pseudo-random, the state fields kept in use) convert without a
// crash or a hang, and every link of the result is consistent and names a record that exists.
TEST_F(LegacyConvertTest, GarbledRecordsConvertWithConsistentLinks) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  auto noise = [&](size_t n) {
    std::string b(n, '\0');
    for (char& ch : b)
      ch = static_cast<char>(next() >> 16);
    return b;
  };
  Set s = SmithSet();
  std::string pdb = noise(160), fdb = noise(160);
  int personState = legacy_fixture::Offset(legacy_fixture::kPersonWidths, 18);
  int familyState = legacy_fixture::Offset(legacy_fixture::kFamilyWidths, 8);
  for (int n = 0; n < 40; ++n) {
    std::string p = noise(675), f = noise(315);
    p[static_cast<size_t>(personState)] = 'A';
    f[static_cast<size_t>(familyState)] = n % 2 ? 'M' : 'A';
    // Small numbers in some links, so that many of them name records of the set.
    for (int k = 0; k < 8; ++k) {
      uint32_t v = next() % 50;
      legacy_fixture::PutU32(f,
                             static_cast<size_t>(legacy_fixture::Offset(
                                 legacy_fixture::kFamilyWidths, k < 2 ? k : 8 + k)),
                             v);
      legacy_fixture::PutU32(p,
                             static_cast<size_t>(legacy_fixture::Offset(
                                 legacy_fixture::kPersonWidths, k < 1 ? 15 : 21 + k)),
                             v);
    }
    pdb += p, fdb += f;
  }
  s.bytesOf[1] = pdb;
  s.bytesOf[2] = fdb;
  s.blocks.clear();
  s.index.clear();
  s.bytesOf[3] = std::string(160, 'H') + noise(105 * 30);
  s.bytesOf[4] = noise(4 * 1200);
  ASSERT_EQ(Convert(s), 0);
  EXPECT_EQ(People(), 40);
  int16_t partners = 0, children = 0;
  for (int32_t f = 1; f <= 40; ++f) {
    int32_t h = 0, w = 0;
    FamilyGetPartners(f, &h, &w);
    partners = static_cast<int16_t>(partners + (h != 0) + (w != 0));
    children = static_cast<int16_t>(children + (FamilyGetChild(f, 0, nullptr, nullptr) != 0));
  }
  EXPECT_GT(partners, 10) << "links that name records of the set are kept";
  EXPECT_GT(children, 3);
  EXPECT_EQ(CheckLinks(), "");
  EXPECT_TRUE(StoreCheckInvariants());
}

} // namespace
