// The name index built from a family file's people: texts and numbers, the sort orders and
// their merging after edits, lists in every order, type-ahead and Find Person's walk.
#include "tests/tools/name_index_fixture.h"

#include "core/person_links.h"
#include "platform/win.h"
#include "ui/progress.h"

#include <algorithm>
#include <random>

static bool operator==(const IndexEntry& a, const IndexEntry& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {

// Every text of the index in number order, and every entry of ids 1..count.
struct Snapshot {
  std::vector<std::string> texts;
  std::vector<IndexEntry> entries;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
  Snapshot s;
  IndexStats st{};
  IndexGetStats(&st);
  std::vector<uint8_t> bytes;
  {
    MemLocked<uint8_t> p(gIndexEntries);
    for (int32_t id = 1; id <= st.entries; ++id) {
      IndexEntry e;
      std::memcpy(&e, p.get() + 12 + 16 * id, 16);
      s.entries.push_back(e);
    }
    uint32_t strings;
    std::memcpy(&strings, p.get() + 8, 4);
    MemLocked<uint8_t> q(strings);
    int32_t at = 16;
    for (int32_t i = 0; i < st.texts; ++i) {
      int16_t length;
      std::memcpy(&length, q.get() + at, 2);
      s.texts.push_back(reinterpret_cast<const char*>(q.get() + at + 2));
      at += length;
    }
  }
  return s;
}

class NameIndexBuildTest : public NameIndexTest {
protected:
  void SmallFamily() {
    CreateFamilyFile();
    Person(1, "John", "Smith", 1);
    Person(2, "", "Smith", 2);
    Person(3, "Mary", "Brown", 2);
    Person(5, "John", "Smith", 1);
    Person(6, "Zed", "Adams", 0);
    OpenIndex();
  }
};

TEST_F(NameIndexBuildTest, RebuildIndexesEveryPersonWithSortedUniqueTexts) {
  SmallFamily();
  ASSERT_NE(gIndexEntries, 0u);
  Snapshot s = Take();
  EXPECT_EQ(s.texts,
            (std::vector<std::string>{"", "ADAMS", "BROWN", "JOHN", "MARY", "SMITH", "ZED"}));
  ASSERT_EQ(s.entries.size(), 6u);
  EXPECT_EQ(s.entries[3], IndexEntry{}); // id 4 has no person
  const IndexEntry& john = s.entries[0];
  EXPECT_EQ(john.flags & 7, 1u | 1u << 1);
  EXPECT_EQ(john.firstName, 3);
  EXPECT_EQ(john.lastName, 5);
  EXPECT_EQ(john.marriedName, 5);
  EXPECT_EQ((john.flags >> 3) & 0x3FFF, 10072u); // S530
  EXPECT_EQ(s.entries[1].firstName, 0);          // the empty first name has its text
  EXPECT_EQ(MsgBoxShownCount(), 0);
}

TEST_F(NameIndexBuildTest, OrdersByNamesKeepEqualNamesInIdOrder) {
  SmallFamily();
  EXPECT_EQ(Order(INDEX_LAST_FIRST), (std::vector<int32_t>{6, 3, 2, 1, 5}));
  EXPECT_EQ(Order(INDEX_FIRST_LAST), (std::vector<int32_t>{2, 1, 5, 3, 6}));
  // Soundex: A352 (Adams), B650 (Brown), S530 (Smith).
  EXPECT_EQ(Order(INDEX_SOUNDEX_LAST), (std::vector<int32_t>{6, 3, 2, 1, 5}));
  EXPECT_EQ(Order(INDEX_MARRIED_FIRST), (std::vector<int32_t>{6, 3, 2, 1, 5}));
  for (int16_t kind : {4, 5, 10, 11})
    EXPECT_EQ(Order(kind), (std::vector<int32_t>{1, 2, 3, 5, 6})) << kind;
}

TEST_F(NameIndexBuildTest, OrderedListsFilterBySexAndRefuseUnknownKinds) {
  SmallFamily();
  EXPECT_EQ(Order(INDEX_LAST_FIRST, INDEX_SEX_MALE), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(Order(INDEX_LAST_FIRST, INDEX_SEX_FEMALE), (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(Order(INDEX_LAST_FIRST, INDEX_SEX_UNKNOWN), (std::vector<int32_t>{6}));
  MemOwned none(IndexGetOrderedList(INDEX_LAST_FIRST, 7, 0));
  ASSERT_TRUE(none);
  EXPECT_EQ(IdListGetCount(none.get()), 0);
  for (int16_t kind : {0, 6, 12, -1})
    EXPECT_EQ(IndexGetOrderedList(kind, 0, 0), 0u) << kind;
  MemOwned list(IndexGetOrderedList(INDEX_FIRST_LAST, 0, 0));
  MemLocked<IdListHeader> h(list.get());
  EXPECT_EQ(h->sortKind, INDEX_FIRST_LAST);
  EXPECT_EQ(h->capacity, h->count);
}

TEST_F(NameIndexBuildTest, RenameInsertsTextInTheMiddleAndMergedOrdersStayRight) {
  SmallFamily();
  Order(INDEX_FIRST_LAST); // stored before the edit
  Rename(3, "Mary", "Jones");
  EXPECT_EQ(IndexUpdatePerson(3), 2);
  Snapshot s = Take();
  EXPECT_EQ(s.texts, (std::vector<std::string>{"", "ADAMS", "BROWN", "JOHN", "JONES", "MARY",
                                               "SMITH", "ZED"}));
  EXPECT_EQ(s.entries[0].lastName, 6); // Smith's number rose past the new text
  EXPECT_EQ(s.entries[0].firstName, 3);
  EXPECT_EQ(s.entries[2].lastName, 4);
  EXPECT_EQ(IndexGetSortBytes(INDEX_LAST_FIRST), 40 + 4 * 5);
  EXPECT_EQ(Order(INDEX_LAST_FIRST), (std::vector<int32_t>{6, 3, 2, 1, 5}));
  EXPECT_EQ(Order(INDEX_FIRST_LAST), (std::vector<int32_t>{2, 1, 5, 3, 6}));
  // A deleted person leaves every order.
  ListDeleteRecord(REC_PERSON, 1);
  EXPECT_EQ(IndexUpdatePerson(1), 0);
  EXPECT_EQ(Order(INDEX_LAST_FIRST), (std::vector<int32_t>{6, 3, 2, 5}));
  EXPECT_EQ(Order(INDEX_ID_LAST_FIRST), (std::vector<int32_t>{2, 3, 5, 6}));
  // A new person beyond the table grows it.
  Person(40, "Abe", "Adams", 1);
  EXPECT_EQ(IndexUpdatePerson(40), 1);
  EXPECT_EQ(Order(INDEX_LAST_FIRST), (std::vector<int32_t>{40, 6, 3, 2, 5}));
}

TEST_F(NameIndexBuildTest, MergedPersonGoesAfterEqualNamesAsInsertionWould) {
  SmallFamily();
  Order(INDEX_LAST_FIRST);
  Rename(2, "John", "Smith"); // now equal to 1 and 5
  IndexUpdatePerson(2);
  EXPECT_EQ(Order(INDEX_LAST_FIRST), (std::vector<int32_t>{6, 3, 1, 5, 2}));
  IndexRebuild();
  EXPECT_EQ(Order(INDEX_LAST_FIRST), (std::vector<int32_t>{6, 3, 1, 2, 5}));
}

TEST_F(NameIndexBuildTest, RebuildGivesWhatOneByOneUpdatesGive) {
  CreateFamilyFile();
  OpenIndex(); // an empty index
  const char* firsts[] = {"Ann", "", "Bob", "Carl", "ann", "Dora", "\xC9mile"};
  const char* lasts[] = {"Smith", "van der Berg", "O'Neil", "Brown", "de la Cruz", "", "Zeta"};
  SettingsSetShort(FS_OFF_INDEX_SKIP_PREFIXES, 1);
  SettingsSetShort(FS_OFF_INDEX_PREFIX_LETTERS, 4);
  std::vector<int32_t> ids;
  for (int32_t id = 1; id <= 300; ++id)
    if (id % 7 != 3) ids.push_back(id);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  for (int32_t id : ids) {
    Person(id, firsts[(id * 5) % 7], lasts[(id * 3 + id / 7) % 7], static_cast<int16_t>(id % 3));
    IndexUpdatePerson(id);
  }
  Snapshot oneByOne = Take();
  std::vector<std::vector<int32_t>> orders;
  for (int16_t kind = 1; kind <= 11; ++kind)
    orders.push_back(Order(kind));
  ASSERT_EQ(IndexRebuild(), 0);
  EXPECT_TRUE(Take() == oneByOne);
  for (int16_t kind = 1; kind <= 11; ++kind)
    EXPECT_EQ(Order(kind), orders[kind - 1]) << kind;
  EXPECT_EQ(std::count(oneByOne.texts.begin(), oneByOne.texts.end(), "BERG"), 1);
}

TEST_F(NameIndexBuildTest, PrefixFindsTheFirstRowOfTheListsName) {
  SmallFamily();
  MemOwned byLast(IndexGetOrderedList(INDEX_LAST_FIRST, 0, 0));
  char text[16] = "sm";
  EXPECT_EQ(IndexFindPrefix(byLast.get(), text), 2);
  EXPECT_STREQ(text, "SM");
  std::strcpy(text, "b");
  EXPECT_EQ(IndexFindPrefix(byLast.get(), text), 1);
  std::strcpy(text, "q");
  EXPECT_EQ(IndexFindPrefix(byLast.get(), text), -1);
  std::strcpy(text, "smithson");
  EXPECT_EQ(IndexFindPrefix(byLast.get(), text), -1);
  MemOwned byFirst(IndexGetOrderedList(INDEX_FIRST_LAST, 0, 0));
  std::strcpy(text, "Ma");
  EXPECT_EQ(IndexFindPrefix(byFirst.get(), text), 3);
  MemOwned byId(IndexGetOrderedList(INDEX_ID_FIRST_LAST, 0, 0));
  std::strcpy(text, "5");
  EXPECT_EQ(IndexFindPrefix(byId.get(), text), 3);
  for (const char* none : {"7", "0", "x", "05", "55555555555"}) {
    std::strcpy(text, none);
    EXPECT_EQ(IndexFindPrefix(byId.get(), text), -1) << none;
  }
  text[0] = 0;
  EXPECT_EQ(IndexFindPrefix(byId.get(), text), 0);
  Person(52, "Al", "Zorn", 1);
  IndexUpdatePerson(52);
  MemOwned more(IndexGetOrderedList(INDEX_ID_LAST_FIRST, 0, 0));
  std::strcpy(text, "5");
  EXPECT_EQ(IndexFindPrefix(more.get(), text), 3);
  std::strcpy(text, "52");
  EXPECT_EQ(IndexFindPrefix(more.get(), text), 5);
}

TEST_F(NameIndexBuildTest, SourceListIsReorderedWithinItsGroups) {
  SmallFamily();
  MemOwned source(IdListCreate(0));
  for (uint32_t e : {IDLIST_GROUP | 1, 5u, 3u, 6u, IDLIST_GROUP | 2, 1u, 2u, 99u})
    IdListAppend(source.get(), e);
  MemHandle text = IdListCreateTextBlock();
  int32_t n = 0;
  IdListAddText(text, "Cousins", &n);
  IdListAddText(text, "Uncles", &n);
  {
    MemLocked<IdListHeader> h(source.get());
    h->textBlock = text;
    h->listKind = IDLIST_KIND_RELATIVES;
    h->sortKind = 1;
    h->param = 9;
  }
  MemHandle out = IndexGetOrderedList(INDEX_LAST_FIRST, 0, source.get());
  ASSERT_NE(out, 0u);
  // Within each group by last name; 99 is in no order and counts as first.
  EXPECT_EQ(Ids(out), (std::vector<int32_t>{static_cast<int32_t>(IDLIST_GROUP | 1), 6, 3, 5,
                                            static_cast<int32_t>(IDLIST_GROUP | 2), 99, 2, 1}));
  EXPECT_EQ(IdListGetKind(out), IDLIST_KIND_RELATIVES);
  EXPECT_EQ(IdListGetParam(out), 0);
  char title[16];
  IdListGetText(out, 2, title, sizeof title);
  EXPECT_STREQ(title, "Uncles");
  IdListFree(out);
  IdListFree(source.release());
}

TEST_F(NameIndexBuildTest, FindPersonWalksOnWrapsOnceAndNeedsASpouseFamily) {
  CreateFamilyFile();
  Person(1, "John", "Smith", 1, 10);
  Person(2, "Johanna", "Smithers", 2, 11);
  Person(3, "John", "Smith", 1); // no spouse family
  Person(4, "Mary", "Smith", 2, 12);
  OpenIndex();
  int32_t current = 1;
  EXPECT_EQ(IndexSearchNames(&current, "jo", "smith"), 0);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(IndexSearchNames(&current, "jo", "smith"), 0);
  EXPECT_EQ(current, 1); // wrapped past 3, which has no spouse family
  EXPECT_EQ(IndexSearchNames(&current, "jo", "smithers"), 0);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(IndexSearchNames(&current, "jo", "smithers"), 1); // only itself
  current = 0;
  EXPECT_EQ(IndexSearchNames(&current, "", "sm"), 0);
  EXPECT_EQ(current, 1);
  current = 77; // beyond the index: a full walk
  EXPECT_EQ(IndexSearchNames(&current, "mary", ""), 0);
  EXPECT_EQ(current, 4);
}

TEST_F(NameIndexBuildTest, FindPersonStopsWhenEscIsTyped) {
  CreateFamilyFile();
  StoreSetWriteThrough(0);
  for (int32_t id = 1; id <= 120; ++id)
    Person(id, "Ann", "Lee", 2, id == 110 ? 5 : 0);
  StoreSetWriteThrough(1);
  OpenIndex();
  WinTestReset();
  ProgressOpen(3, 0, 1);
  WinTestKeyPress(VK_ESCAPE);
  int32_t current = 0;
  EXPECT_EQ(IndexSearchNames(&current, "ann", ""), 255);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(IndexSearchNames(&current, "ann", ""), 0); // the Esc was taken
  EXPECT_EQ(current, 110);
  ProgressClose();
  WinTestReset();
}

TEST_F(NameIndexBuildTest, PairsFollowTheirKeyPersonsInNameOrder) {
  SmallFamily();
  MemHandle pairs = IndexPairsCreate();
  for (int32_t i = 0; i < 25; ++i) // past the first growth
    IndexPairsAdd(pairs, 1, 100 + i);
  IndexPairsAdd(pairs, 6, 7);
  IndexPairsAdd(pairs, 0, 8);
  IndexPairsAdd(pairs, 4, 9); // no such person: left out
  IndexPairsAdd(pairs, 3, 10);
  MemOwned list(IndexPairsToList(pairs, IDLIST_KIND_ADDRESSES));
  std::vector<int32_t> want = {8, 7, 10};
  for (int32_t i = 0; i < 25; ++i)
    want.push_back(100 + i);
  EXPECT_EQ(Ids(list.get()), want);
  EXPECT_EQ(IdListGetFamilyFlag(list.get()), 1);
  EXPECT_EQ(IdListGetKind(list.get()), IDLIST_KIND_ADDRESSES);
  IndexPairsFree(pairs);
}

TEST_F(NameIndexBuildTest, GroupMarksToggleFromTheFirstMember) {
  SmallFamily();
  MemOwned list(IdListCreate(0));
  for (uint32_t e : {IDLIST_GROUP | 1, 1u, 2u, IDLIST_GROUP | 2, 3u, 5u})
    IdListAppend(list.get(), e);
  ListSetFlag(REC_PERSON, 3, 1, 1);
  EXPECT_EQ(IdListToggleGroupMarks(list.get(), IDLIST_GROUP | 2), 1); // 3 unmarked
  EXPECT_EQ(ListTestFlag(REC_PERSON, 3, 1), 0);
  EXPECT_EQ(IdListToggleGroupMarks(list.get(), IDLIST_GROUP | 2), -2); // the last group
  EXPECT_EQ(ListTestFlag(REC_PERSON, 5, 1), 1);
  EXPECT_EQ(ListTestFlag(REC_PERSON, 1, 1), 0);
  EXPECT_EQ(IdListToggleGroupMarks(list.get(), IDLIST_GROUP | 2), 2);
  EXPECT_EQ(IdListToggleGroupMarks(list.get(), IDLIST_GROUP | 7), 0);
  IdListSetMarks(list.get(), 1);
  EXPECT_EQ(ListTestFlag(REC_PERSON, 1, 1) + ListTestFlag(REC_PERSON, 2, 1), 2);
  // A family entry marks both partners; sources and headers are left alone.
  int32_t family = FamilyNew(6, 3);
  ASSERT_GT(family, 0);
  MemOwned families(IdListCreate(0));
  for (uint32_t e : {IDLIST_FAMILY | static_cast<uint32_t>(family), IDLIST_SOURCE | 1u})
    IdListAppend(families.get(), e);
  IdListSetMarks(list.get(), 0);
  IdListSetMarks(families.get(), 1);
  EXPECT_EQ(ListTestFlag(REC_PERSON, 6, 1) + ListTestFlag(REC_PERSON, 3, 1), 2);
  EXPECT_EQ(ListTestFlag(REC_PERSON, 1, 1) + ListTestFlag(REC_PERSON, 5, 1), 0);
  EXPECT_EQ(IdListCountRecords(families.get(), nullptr), 2);
}

TEST_F(NameIndexBuildTest, MarriedNamesFollowTheHusband) {
  SmallFamily();
  // Mary Brown marries Carl Adams: her married name becomes Adams, her last name stays.
  Person(7, "Carl", "Adams", 1);
  IndexUpdatePerson(7);
  ASSERT_GT(FamilyNew(7, 3), 0);
  EXPECT_EQ(Order(INDEX_MARRIED_FIRST), (std::vector<int32_t>{7, 3, 6, 2, 1, 5}));
  EXPECT_EQ(Order(INDEX_LAST_FIRST), (std::vector<int32_t>{7, 6, 3, 2, 1, 5}));
  // The husband takes another name; re-indexing the wives carries it to her.
  Rename(7, "Carl", "Young");
  IndexUpdatePerson(7);
  IndexUpdateWives(7);
  EXPECT_EQ(Order(INDEX_MARRIED_FIRST), (std::vector<int32_t>{6, 2, 1, 5, 7, 3}));
  EXPECT_EQ(Order(INDEX_SOUNDEX_MARRIED), (std::vector<int32_t>{6, 2, 1, 5, 7, 3}));
}

TEST_F(NameIndexBuildTest, WithoutAnIndexQueriesAnswerNothing) {
  CreateFamilyFile();
  Person(1, "A", "B", 1);
  EXPECT_EQ(IndexUpdatePerson(1), 0);
  EXPECT_EQ(IndexGetOrderedList(1, 0, 0), 0u);
  int32_t current = 0;
  EXPECT_EQ(IndexSearchNames(&current, "", ""), 1);
  IndexStats st;
  EXPECT_EQ(IndexGetStats(&st), 1);
  EXPECT_EQ(IndexGetSortBytes(1), 0);
  char text[4] = "a";
  EXPECT_EQ(IndexFindPrefix(0, text), -1);
  EXPECT_EQ(IndexSave(), 0);
}

} // namespace
