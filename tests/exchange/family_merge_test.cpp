// Merging another family file: who comes along (everybody, or the marked people with their
// spouses), the links, citations, sources, definitions and flags renumbered, sources copied
// once and definitions reused by name, and a merge that fails taken back whole.
#include "tests/exchange/family_merge_fixture.h"

#include "core/services/field_texts.h"
#include "core/settings_block.h"

#include <filesystem>

namespace {

const std::string kOpen(1, static_cast<char>(MARK_OPEN)), kClose(1, static_cast<char>(MARK_CLOSE));
std::string Mark(const std::string& inside) {
  return kOpen + inside + kClose;
}

// The ids of the other file that the tests name.
struct OtherIds {
  int32_t ole, kari, per, anna, nils, lone, siri;
  int32_t register_, census;
  int16_t emigration, naturalization, sailor;
};

class FamilyMerge : public FamilyMergeTest {
protected:
  OtherIds o{};
  int32_t existing = 0, myRegister = 0;
  int16_t myEmigration = 0;

  // The other file: Ole and Kari with their son Per; Anna and Nils with their daughter Siri;
  // Lone, who never married. Ole and Lone are marked.
  void MakeOther() {
    MakeFile(
        otherSpec,
        [&] {
          o.emigration = Definition(DEF_EVENT, "Went to America");
          o.naturalization = Definition(DEF_EVENT, "Took Citizenship");
          o.sailor = Definition(DEF_FLAG, "Went to Sea");
          o.register_ = Source("Parish register", "Kept at Bergen");
          o.census = Source("Census 1900", nullptr);
          o.ole = Person(1, "Ole", "Hansen");
          o.kari = Person(2, "Kari", "Olsdatter");
          o.per = Person(1, "Per", "Hansen");
          o.anna = Person(2, "Anna", "Berg");
          o.nils = Person(1, "Nils", "Dahl");
          o.lone = Person(2, "Lone", "Vik");
          o.siri = Person(2, "Siri", "Dahl");
          int32_t f1 = FamilyNew(o.ole, o.kari);
          FamilyAddChild(f1, o.per);
          int32_t f2 = FamilyNew(o.nils, o.anna);
          FamilyAddChild(f2, o.siri);
          Edit(o.ole, [&](MemHandle rec) {
            Cite(rec, TAG_CITATIONS, o.register_, "p. 4");
            DateEntry date{};
            RecSetEvent(rec, o.emigration, &date, "Bergen", nullptr);
            int16_t tag = RecFindFieldSlot(rec, DEF_EVENT, o.emigration);
            MemOwned item(RecGetItem(rec, tag));
            MemOwned list(ValueListNew());
            ValueListInsert(list.get(), -1, o.census, "line 12");
            ValueListStore(item.get(), CITE_PART_EVENT, list.get(), VALUE_LIST_IN_PART);
            RecPutItem(rec, tag, item.get());
            Note(rec, DEF_ID_PERSON_NOTES,
                 "See " + Mark("s" + std::to_string(o.register_) + " p. 9") + " and " +
                     Mark("s" + std::to_string(o.census)) + ".");
            RecSetUserFlag(rec, o.sailor, 1);
          });
          Edit(o.kari, [&](MemHandle rec) {
            Cite(rec, TAG_CITATIONS, o.register_, "p. 5");
            Cite(rec, TAG_CITATIONS, o.census, "p. 7");
          });
          Edit(o.per, [&](MemHandle rec) {
            DateEntry date{};
            RecSetEvent(rec, o.naturalization, &date, "Boston", nullptr);
          });
          ListSetFlag(REC_PERSON, o.ole, 1, 1);
          ListSetFlag(REC_PERSON, o.lone, 1, 1);
          SettingsSetHomeFamily(f2);
          StoreSaveSettings();
        },
        false);
  }
  // The open file: one person, the same parish register under the same number, and its own
  // Emigration under another number than the other file's.
  void MakeCurrent() {
    MakeFile(
        currentSpec,
        [&] {
          Definition(DEF_EVENT, "Placeholder");
          myEmigration = Definition(DEF_EVENT, "Went to America");
          myRegister = Source("Parish register", nullptr);
          existing = Person(1, "Old", "Timer");
        },
        true);
  }
  void SetUp() override {
    FamilyMergeTest::SetUp();
    MakeOther();
    MakeCurrent();
    OpenOther(otherSpec);
  }

  // The spouse family of a person, its partners' and children's names.
  struct Couple {
    std::string husband, wife;
    std::vector<std::string> children;
  };
  static Couple CoupleOf(int32_t person) {
    Couple c;
    int32_t f = Long(REC_PERSON, person, TAG_SPOUSES);
    if (!f) return c;
    c.husband = Name(Long(REC_FAMILY, f, TAG_HUSBAND));
    c.wife = Name(Long(REC_FAMILY, f, TAG_WIFE));
    for (int16_t k = 0; k < LINK_MAX_CHILDREN; ++k) {
      int32_t link = Long(REC_FAMILY, f, static_cast<int16_t>(TAG_CHILDREN + k));
      if (!link) break;
      int32_t child = link & static_cast<int32_t>(LINK_ID_MASK);
      c.children.push_back(Name(child));
      EXPECT_EQ(Long(REC_PERSON, child, TAG_PARENTS), f) << "the child names the family";
    }
    return c;
  }
  static int16_t EventField(int32_t person, int16_t n) {
    MemOwned rec(MemAlloc(256));
    ListReadRecord(REC_PERSON, rec.get(), person);
    MemOwned item(RecGetItem(rec.get(), static_cast<int16_t>(TAG_EVENTS + n)));
    int16_t field = 0;
    if (item) ItemGetPart(item.get(), 0, 2, &field);
    return field;
  }
  static std::vector<std::pair<int32_t, std::string>> EventCites(int32_t person, int16_t n) {
    MemOwned rec(MemAlloc(256));
    ListReadRecord(REC_PERSON, rec.get(), person);
    MemOwned item(RecGetItem(rec.get(), static_cast<int16_t>(TAG_EVENTS + n)));
    std::vector<std::pair<int32_t, std::string>> out;
    if (!item) return out;
    MemOwned list(ValueListLoad(item.get(), CITE_PART_EVENT, VALUE_LIST_IN_PART));
    for (int16_t i = 0; i < ValueListCount(list.get()); ++i) {
      int32_t v = 0;
      char t[256];
      ValueListGet(list.get(), i, &v, t, sizeof t);
      out.push_back({v, t});
    }
    return out;
  }
  static std::string NoteText(int32_t person) {
    MemOwned rec(MemAlloc(256));
    ListReadRecord(REC_PERSON, rec.get(), person);
    return Text(RecGetNoteId(rec.get(), DEF_ID_PERSON_NOTES));
  }
};

TEST_F(FamilyMerge, EverybodyComesWithLinksSourcesAndDefinitionsRenumbered) {
  auto before = Snapshot();
  ASSERT_EQ(Merge(), 1);
  EXPECT_EQ(People(),
            (std::vector<std::string>{"Old Timer", "Ole Hansen", "Kari Olsdatter", "Per Hansen",
                                      "Anna Berg", "Nils Dahl", "Lone Vik", "Siri Dahl"}));
  int32_t ole = Find("Ole Hansen"), kari = Find("Kari Olsdatter"), anna = Find("Anna Berg");
  Couple first = CoupleOf(ole), second = CoupleOf(anna);
  EXPECT_EQ(first.husband, "Ole Hansen");
  EXPECT_EQ(first.wife, "Kari Olsdatter");
  EXPECT_EQ(first.children, std::vector<std::string>{"Per Hansen"});
  EXPECT_EQ(second.husband, "Nils Dahl");
  EXPECT_EQ(second.children, std::vector<std::string>{"Siri Dahl"});
  EXPECT_EQ(Long(REC_PERSON, kari, TAG_SPOUSES), Long(REC_PERSON, ole, TAG_SPOUSES));
  EXPECT_EQ(Count(REC_FAMILY), 2);

  // The register is the one this file has (same number and summary); the census is copied
  // once although two people cite it.
  EXPECT_EQ(Count(REC_SOURCE), 2);
  int32_t census = 0;
  for (int32_t s = 1; s <= 2; ++s)
    if (SourceSummary(s) == "Census 1900") census = s;
  ASSERT_GT(census, 0);
  EXPECT_EQ(Cites(ole, TAG_CITATIONS),
            (std::vector<std::pair<int32_t, std::string>>{{myRegister, "p. 4"}}));
  EXPECT_EQ(Cites(kari, TAG_CITATIONS),
            (std::vector<std::pair<int32_t, std::string>>{{myRegister, "p. 5"}, {census, "p. 7"}}));
  EXPECT_EQ(EventCites(ole, 0),
            (std::vector<std::pair<int32_t, std::string>>{{census, "line 12"}}));
  EXPECT_EQ(NoteText(ole), "See " + Mark("s" + std::to_string(myRegister) + " p. 9") + " and " +
                               Mark("s" + std::to_string(census)) + ".");

  // Emigration is this file's own by name; Naturalization and the flag are new and in use.
  EXPECT_EQ(EventField(ole, 0), myEmigration);
  int16_t naturalization = EventField(Find("Per Hansen"), 0);
  EXPECT_EQ(DefName(naturalization), "Took Citizenship");
  EXPECT_NE(naturalization, o.naturalization) << "a number of this file";
  MemOwned flags(MemAlloc(256));
  ListReadRecord(REC_PERSON, flags.get(), ole);
  MemOwned set(ShortSetLoad(flags.get(), TAG_FLAGS));
  int16_t sailor = ShortSetGet(set.get(), 0);
  EXPECT_EQ(DefName(sailor), "Went to Sea");
  for (int16_t def : {naturalization, sailor, myEmigration}) {
    EXPECT_EQ(ListTestFlag(REC_DEFINITION, def, DEF_BIT_ACTIVE), 1) << def;
    EXPECT_EQ(ListTestFlag(REC_DEFINITION, def, DEF_BIT_IN_USE), 1) << def;
  }
  // What the file held is untouched.
  auto after = Snapshot();
  EXPECT_EQ(after[std::make_pair(REC_PERSON, existing)],
            before[std::make_pair(REC_PERSON, existing)]);
  EXPECT_EQ(ListGetCurrent(REC_FAMILY), Long(REC_PERSON, anna, TAG_SPOUSES))
      << "the other file's home family shows";
}

TEST_F(FamilyMerge, MarkedPeopleBringTheirSpousesOnly) {
  ASSERT_EQ(Merge(1), 1);
  // Ole brings Kari, not their son; Lone comes alone.
  EXPECT_EQ(People(),
            (std::vector<std::string>{"Old Timer", "Ole Hansen", "Kari Olsdatter", "Lone Vik"}));
  Couple c = CoupleOf(Find("Ole Hansen"));
  EXPECT_EQ(c.wife, "Kari Olsdatter");
  EXPECT_TRUE(c.children.empty()) << "the child who stayed behind is not linked";
  EXPECT_EQ(Count(REC_FAMILY), 1);
}

// Nils comes along only as Lone's husband: his first marriage stays behind, so his preferred
// family, the second, is now the first; Lone's couple had no children and keeps saying so.
TEST_F(FamilyMerge, APreferredFamilyFollowsAndTheNoChildrenMarkStays) {
  StoreSwitchFile(other);
  int32_t f3 = FamilyNew(o.nils, o.lone);
  Edit(o.nils, [](MemHandle rec) { RecSetShort(rec, TAG_PREF_SPOUSE, 1); });
  ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, f3), 0);
  RecSetLong(gFamilyRec, TAG_CHILDREN, static_cast<int32_t>(LINK_NO_CHILDREN));
  ASSERT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
  StoreSwitchFile(current);
  ASSERT_EQ(Merge(1), 1);
  int32_t nils = Find("Nils Dahl"), lone = Find("Lone Vik");
  ASSERT_GT(nils, 0);
  int32_t family = Long(REC_PERSON, nils, TAG_SPOUSES);
  EXPECT_EQ(Long(REC_PERSON, lone, TAG_SPOUSES), family);
  EXPECT_EQ(Long(REC_PERSON, nils, TAG_SPOUSES + 1), 0) << "the first marriage stayed behind";
  MemOwned rec(MemAlloc(512));
  ASSERT_EQ(ListReadRecord(REC_PERSON, rec.get(), nils), 0);
  int16_t pref = -1;
  RecGetShort(rec.get(), TAG_PREF_SPOUSE, &pref);
  EXPECT_EQ(pref, 0);
  EXPECT_EQ(static_cast<uint32_t>(Long(REC_FAMILY, family, TAG_CHILDREN)), LINK_NO_CHILDREN);
}

// A citation of a source the other file lacks (a damaged file) is dropped, and the other
// file is not made to grow room for it.
TEST_F(FamilyMerge, ACitationOfAMissingSourceLeavesTheOtherFileAsItWas) {
  StoreSwitchFile(other);
  Edit(o.kari, [](MemHandle rec) { Cite(rec, TAG_CITATIONS, 900000, "lost"); });
  StoreSwitchFile(current);
  CloseOther();
  const auto size = std::filesystem::file_size(folder + "/other.kfw");
  OpenOther(otherSpec);
  ASSERT_EQ(Merge(), 1);
  CloseOther();
  EXPECT_LT(std::filesystem::file_size(folder + "/other.kfw"), size + 64 * 1024);
  for (const auto& [source, detail] : Cites(Find("Kari Olsdatter"), TAG_CITATIONS))
    EXPECT_NE(detail, "lost");
}

TEST_F(FamilyMerge, WithoutSourcesCitationsAndMarksAreDropped) {
  ASSERT_EQ(Merge(0, 0), 1);
  int32_t ole = Find("Ole Hansen");
  EXPECT_EQ(Count(REC_SOURCE), 1);
  EXPECT_TRUE(Cites(ole, TAG_CITATIONS).empty());
  EXPECT_TRUE(EventCites(ole, 0).empty());
  EXPECT_EQ(NoteText(ole), "See  and .");
}

TEST_F(FamilyMerge, MarkTheImportedPeopleMarksOnlyThem) {
  ListSetFlag(REC_PERSON, existing, 1, 1);
  gImportAutoFlag = 1;
  ASSERT_EQ(Merge(1), 1);
  std::vector<std::string> marked;
  for (int32_t p = 1; p <= 20; ++p)
    if (ListTestFlag(REC_PERSON, p, 1)) marked.push_back(Name(p));
  EXPECT_EQ(marked, (std::vector<std::string>{"Ole Hansen", "Kari Olsdatter", "Lone Vik"}));
}

TEST_F(FamilyMerge, AFlagOfThisFileIsAddedBesideTheMappedOnes) {
  int16_t imported = Definition(DEF_FLAG, "Imported");
  FieldCatalogueBuild();
  gImportAutoFlag = imported;
  ASSERT_EQ(Merge(), 1);
  MemOwned rec(MemAlloc(256));
  ListReadRecord(REC_PERSON, rec.get(), Find("Ole Hansen"));
  MemOwned set(ShortSetLoad(rec.get(), TAG_FLAGS));
  std::vector<std::string> names;
  for (int16_t i = 0; int16_t f = ShortSetGet(set.get(), i); ++i)
    names.push_back(DefName(f));
  EXPECT_EQ(names, (std::vector<std::string>{"Went to Sea", "Imported"}));
}

// A record that cannot be written half way: everything the merge made is taken back and the
// file reads as before, also after it is closed and opened again.
TEST_F(FamilyMerge, AFailedMergeLeavesTheFileAsItWas) {
  auto before = Snapshot();
  for (int32_t writes : {0, 1, 4, 9, 15, 22}) {
    SCOPED_TRACE(writes);
    MergeTestFailAfter(writes);
    EXPECT_EQ(Merge(), 0);
    MergeTestFailAfter(-1);
    EXPECT_EQ(Snapshot(), before);
  }
  CloseOther();
  FieldCatalogueFree();
  RecBuffersFree();
  ASSERT_EQ(StoreCloseFile(), 0);
  ASSERT_EQ(StoreOpenFile(currentSpec, 1), 0);
  current = StoreSwitchFile(0);
  StoreSwitchFile(current);
  ASSERT_EQ(RecBuffersAlloc(), 0);
  EXPECT_EQ(StoreWasRebuilt(), 0);
  EXPECT_EQ(Snapshot(), before);
}

// Each write of the merge refused in turn, the sources' and definitions' too: every one of
// them fails the merge and is taken back.
TEST_F(FamilyMerge, EveryRefusedWriteFailsTheMergeAndIsTakenBack) {
  auto before = Snapshot();
  int32_t n = 0;
  for (;; ++n) {
    MergeTestFailAfter(n);
    int16_t rc = Merge();
    MergeTestFailAfter(-1);
    if (rc == 1) break;
    ASSERT_EQ(Snapshot(), before) << n;
    ASSERT_LT(n, 500);
  }
  EXPECT_GT(n, 10);
  EXPECT_EQ(Count(REC_PERSON), 8) << "the merge runs whole once nothing is refused";
}

// The same when the disk fills: the records written so far are deleted in their places.
TEST_F(FamilyMerge, AFullDiskLeavesTheFileAsItWas) {
  auto before = Snapshot();
  for (int64_t bytes : {0, 300, 2000}) {
    SCOPED_TRACE(bytes);
    OsSimulateDiskFull(bytes);
    int16_t rc = Merge();
    OsSimulateDiskFull(-1);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(FamilyMerge, AnEmptyNewFileTakesTheFamiliesFromOne) {
  // A new file as File > New leaves it: no one in it, its empty family 1 the home family.
  CloseOther();
  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
  current = 0;
  PathSpec fresh;
  PathSplit(fresh, (folder + "/fresh.kfw").c_str());
  MakeFile(
      fresh, [] { FamilyNew(0, 0); }, true);
  OpenOther(otherSpec);
  auto before = Snapshot();
  MergeTestFailAfter(5);
  EXPECT_EQ(Merge(), 0);
  MergeTestFailAfter(-1);
  EXPECT_EQ(Snapshot(), before) << "a merge that fails gives the empty family back";
  ASSERT_EQ(Merge(), 1);
  int32_t ole = Find("Ole Hansen");
  EXPECT_EQ(Long(REC_PERSON, ole, TAG_SPOUSES), 1) << "the empty family made room";
  EXPECT_EQ(Count(REC_FAMILY), 2);
  EXPECT_EQ(SettingsHomeFamily(), Long(REC_PERSON, Find("Anna Berg"), TAG_SPOUSES))
      << "the other file's home family becomes this file's";
}

// ---- The renumbering routines by themselves.

TEST(MergeIdMap, StoresInsideItsRangeOnly) {
  MemHandle map = MergeIdMapNew(3);
  struct Case {
    int32_t oldId, newId;
    int16_t set;
    int32_t got;
  } cases[] = {{1, 10, 0, 10}, {3, 30, 0, 30}, {0, 5, 1, 0}, {4, 5, 1, 0}, {-1, 5, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(MergeIdMapSet(map, c.newId, c.oldId), c.set) << c.oldId;
    EXPECT_EQ(MergeIdMapGet(map, c.oldId), c.got) << c.oldId;
  }
  EXPECT_EQ(MergeIdMapGet(map, 2), 0) << "not copied";
  MergeIdMapFree(map);
}

// Marks renumbered to sources the current file already has (same number and summary), so
// the table needs no copies: source 1 stays 1; source 7 has no record and is dropped.
TEST_F(FamilyMerge, CitationMarksAreRenumberedOrRemovedAndMayGrow) {
  MergeCopySource(MERGE_CACHE_START, current, other, 0);
  std::string longDetail(1500, 'x');
  int32_t reg = o.register_;
  struct Case {
    std::string in;
    int16_t keep;
    std::string out;
  } cases[] = {
      {"a " + Mark("s" + std::to_string(reg) + " p. 1") + " b", 1,
       "a " + Mark("s" + std::to_string(myRegister) + " p. 1") + " b"},
      {"a " + Mark("s" + std::to_string(reg) + " p. 1") + " b", 0, "a  b"},
      {Mark("s7 gone") + "x", 1, "x"},
      {Mark("b") + "bold" + Mark("b0"), 1, Mark("b") + "bold" + Mark("b0")},
      {"open " + kOpen + "s1 never closed", 1, "open " + kOpen + "s1 never closed"},
      {Mark("sX y"), 1, Mark("sX y")},
      {Mark("s" + std::to_string(reg) + " " + longDetail), 1,
       Mark("s" + std::to_string(myRegister) + " " + longDetail)},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(MergeRenumberCitations(text, current, other, c.keep),
              static_cast<int32_t>(c.out.size()));
    EXPECT_EQ(text, c.out);
  }
  MergeCopySource(MERGE_CACHE_FREE, current, other, 0);
}

TEST_F(FamilyMerge, ALongerNewNumberGrowsTheMark) {
  // The other file's source 1 becomes number 10 here: the mark grows by a digit and the
  // text after it is kept whole.
  MergeCopySource(MERGE_CACHE_START, current, other, 0);
  for (int32_t n = 2; n < 10; ++n)
    ListReserveSlot(REC_SOURCE, n);
  ListDeleteRecord(REC_SOURCE, myRegister);
  ListReserveSlot(REC_SOURCE, myRegister);
  std::string tail(3000, 'y');
  std::string text = Mark("s1 d") + tail;
  int32_t length = MergeRenumberCitations(text, current, other, 1);
  int32_t copied = ListFirstFree(REC_SOURCE) - 1;
  EXPECT_EQ(copied, 10);
  EXPECT_EQ(text, Mark("s" + std::to_string(copied) + " d") + tail);
  EXPECT_EQ(length, static_cast<int32_t>(text.size()));
  MergeCopySource(MERGE_CACHE_FREE, current, other, 0);
}

} // namespace
