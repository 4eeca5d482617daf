#include "shell/nav_history.h"

#include "core/family_file.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "shell/nav_menus.h"
#include "tests/core/family_file_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int32_t> Entries(MemHandle h) {
  std::vector<int32_t> out;
  for (int16_t i = 0; i < NavHistoryGetCount(h); i++)
    out.push_back(NavHistoryGetAt(h, i));
  return out;
}

struct ListOwner {
  explicit ListOwner(int16_t capacity) : h(NavHistoryCreate(capacity)) {}
  ~ListOwner() { MemFree(h); }
  MemHandle h;
};

class NavListTest : public testing::Test {
protected:
  void SetUp() override { gNavLastMatch = 0; }
};

} // namespace

TEST_F(NavListTest, BackForwardAndAPushFromAnOlderEntryWorkAsInABrowser) {
  ListOwner l(200);
  EXPECT_EQ(NavHistoryBack(l.h), 0); // empty
  for (int32_t id : {5, 8, 3})
    NavHistoryPush(id, l.h, 0);
  EXPECT_EQ(Entries(l.h), (std::vector<int32_t>{3, 8, 5}));
  EXPECT_EQ(NavHistoryForward(l.h), 0);
  EXPECT_EQ(NavHistoryBack(l.h), 8);
  EXPECT_EQ(NavHistoryBack(l.h), 5);
  EXPECT_EQ(NavHistoryBack(l.h), 0); // at the oldest: no change
  EXPECT_EQ(NavHistoryGetPosition(l.h), 2);
  EXPECT_EQ(NavHistoryCountBack(l.h), 0);
  EXPECT_EQ(NavHistoryCountForward(l.h), 2);
  EXPECT_EQ(NavHistoryForward(l.h), 8);
  EXPECT_EQ(NavHistoryBack(l.h), 5);
  // Showing the current entry again changes nothing.
  NavHistoryPush(5, l.h, 0);
  EXPECT_EQ(Entries(l.h), (std::vector<int32_t>{3, 8, 5}));
  NavHistoryPush(9, l.h, 0);
  EXPECT_EQ(Entries(l.h), (std::vector<int32_t>{9, 5}));
  EXPECT_EQ(NavHistoryGetPosition(l.h), 0);
  EXPECT_EQ(NavHistoryCountForward(l.h), 0);
  EXPECT_EQ(NavHistoryCountBack(l.h), 1);
  NavHistoryPush(0, l.h, 0); // id 0 is never recorded
  EXPECT_EQ(NavHistoryGetCount(l.h), 2);
}

TEST_F(NavListTest, AFullListDropsItsOldestAndDeduplicationKeepsOnePlacePerId) {
  ListOwner family(200);
  for (int32_t id = 1; id <= 201; id++)
    NavHistoryPush(id, family.h, 0);
  EXPECT_EQ(NavHistoryGetCount(family.h), 200);
  EXPECT_EQ(NavHistoryGetAt(family.h, 0), 201);
  EXPECT_EQ(NavHistoryGetAt(family.h, 199), 2);

  ListOwner recalls(50);
  for (int32_t id : {2, 7, 4})
    NavHistoryPush(id, recalls.h, 1);
  NavHistoryPush(7, recalls.h, 1);
  EXPECT_EQ(Entries(recalls.h), (std::vector<int32_t>{7, 4, 2}));
  for (int32_t id = 100; id < 160; id++)
    NavHistoryPush(id, recalls.h, 1);
  EXPECT_EQ(NavHistoryGetCount(recalls.h), 50);
  // Already listed: moves to the front; the full list's oldest fell off before the repeat left.
  NavHistoryPush(130, recalls.h, 1);
  EXPECT_EQ(NavHistoryGetCount(recalls.h), 49);
  EXPECT_EQ(NavHistoryGetAt(recalls.h, 0), 130);
  EXPECT_EQ(NavHistoryGetAt(recalls.h, 1), 159);
  EXPECT_EQ(NavHistoryGetAt(recalls.h, 48), 111);
}

TEST_F(NavListTest, RemovingAnIdJoinsTheRepeatsItLeavesAndKeepsThePositionInside) {
  struct Case {
    std::vector<int32_t> oldestFirst;
    int16_t backs;
    int32_t removed;
    std::vector<int32_t> left;
    int16_t position;
  };
  const Case cases[] = {
      {{3, 5, 8, 5}, 0, 8, {5, 3}, 0}, {{3, 5, 8, 5}, 3, 3, {5, 8, 5}, 2},
      {{1, 2, 1, 2, 1}, 1, 2, {1}, 0}, {{4, 4}, 0, 4, {}, 0},
      {{1, 2, 3}, 2, 9, {3, 2, 1}, 2},
  };
  for (const Case& c : cases) {
    gNavLastMatch = 0;
    ListOwner l(200);
    for (int32_t id : c.oldestFirst)
      NavHistoryPush(id, l.h, 0);
    for (int16_t i = 0; i < c.backs; i++)
      NavHistoryBack(l.h);
    NavHistoryRemove(l.h, c.removed);
    EXPECT_EQ(Entries(l.h), c.left) << "removed " << c.removed;
    EXPECT_EQ(NavHistoryGetPosition(l.h), c.position) << "removed " << c.removed;
  }
}

TEST_F(NavListTest, ANullListDoesNothing) {
  NavHistoryPush(3, 0, 1);
  NavHistoryClear(0);
  NavHistoryRemove(0, 3);
  EXPECT_EQ(NavHistoryBack(0), 0);
  EXPECT_EQ(NavHistoryForward(0), 0);
  EXPECT_EQ(NavHistoryCountBack(0), 0);
  EXPECT_EQ(NavHistoryToIdList(0), 0u);
  EXPECT_EQ(NavHistoryCreate(0), 0u);
}

namespace {

PathSpec RecallsFileSpec() {
  PathSpec spec;
  PathSplit(spec, (TestFolder() + "/recalls.kfw").c_str());
  return spec;
}

class RecallsFileTest : public testing::Test {
protected:
  void SetUp() override {
    gNavLastMatch = 0;
    spec_ = RecallsFileSpec();
    ASSERT_EQ(StoreNewFamilyFile(spec_, 0), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
  }
  void TearDown() override {
    if (StoreIsOpen()) StoreCloseFamilyFile();
  }
  std::vector<uint8_t> StoredBlob() {
    int32_t size = 0;
    if (StoreGetBlobSize(BLOB_RECALLS, size) != 0 || size <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    StoreGetBlob(BLOB_RECALLS, bytes.data(), size);
    return bytes;
  }
  PathSpec spec_;
};

} // namespace

TEST_F(RecallsFileTest, RecallsAreStoredByteExactAndSurviveCloseAndOpen) {
  NavSetRecallsOn(1);
  for (int32_t id : {0x12345, 7, 0x7F0203})
    NavPushRecall(id | 0x5000000); // only the low 24 bits name the person
  NavPushRecall(7);
  NavPushFamily(4);
  ASSERT_EQ(StoreCloseFamilyFile(), 1);

  ASSERT_EQ(StoreOpenFile(spec_, 1), 0);
  // {50, position 0, count 3, checksum (7 + 0x0203 + 0x2345) & 0xFFFF}, ids newest first.
  std::vector<uint8_t> expected = {50, 0, 0, 0, 3,    0, 0x4F, 0x25, 7, 0,
                                   0,  0, 3, 2, 0x7F, 0, 0x45, 0x23, 1, 0};
  EXPECT_EQ(StoredBlob(), expected);
  StoreCloseFile();

  ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
  EXPECT_EQ(Entries(gRecalls), (std::vector<int32_t>{7, 0x7F0203, 0x12345}));
  EXPECT_EQ(NavHistoryGetCount(gFamilyHistory), 0); // the family history is not kept
  NavClearRecalls();
  ASSERT_EQ(StoreCloseFamilyFile(), 1);
  ASSERT_EQ(StoreOpenFile(spec_, 1), 0);
  EXPECT_TRUE(StoredBlob().empty()); // an empty list is no blob
  StoreCloseFile();
}

TEST_F(RecallsFileTest, DamagedStoredRecallsAreDroppedAndOddSizesReadNothing) {
  auto put = [](std::vector<uint8_t> bytes) {
    StorePutBlob(BLOB_RECALLS, bytes.data(), static_cast<int32_t>(bytes.size()));
  };
  struct Case {
    std::vector<uint8_t> blob;
    int16_t rejected;
    std::vector<int32_t> loaded;
  };
  const Case cases[] = {
      {{50, 0, 0, 0, 1, 0, 9, 0, 9, 0, 0, 0}, 0, {9}},
      {{50, 0, 9, 0, 1, 0, 9, 0, 9, 0, 0, 0}, 0, {9}},      // the position is not read
      {{50, 0, 0, 0, 1, 0, 8, 0, 9, 0, 0, 0}, 1, {}},       // checksum altered
      {{50, 0, 0, 0, 2, 0, 9, 0, 9, 0, 0, 0}, 1, {}},       // count does not match the size
      {{50, 0, 0, 0, 0xFF, 0xFF, 9, 0, 9, 0, 0, 0}, 1, {}}, // negative count
      {{50, 0, 0, 0, 0, 0, 0, 0}, 0, {3}},                  // too short: the list stays
  };
  for (const Case& c : cases) {
    NavClearRecalls();
    NavSetRecallsOn(1);
    NavPushRecall(3);
    put(c.blob);
    EXPECT_EQ(NavLoadRecalls(), c.rejected);
    EXPECT_EQ(Entries(gRecalls), c.loaded);
  }
  std::vector<uint8_t> tooLong(8 + 4 * 51, 0);
  tooLong[4] = 51;
  NavClearRecalls();
  put(tooLong);
  EXPECT_EQ(NavLoadRecalls(), 0);
  EXPECT_EQ(NavHistoryGetCount(gRecalls), 0);
}

namespace {

class NavMenuTest : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    gNavLastMatch = 0;
    NavCreateHistories();
  }
  void TearDown() override {
    NavFreeHistories();
    FamilyFileTest::TearDown();
  }
  static std::vector<std::string> Texts(ItemList list) {
    std::vector<std::string> out;
    for (int16_t i = 1; i <= ItemListGetCount(list); i++) {
      char text[512];
      ItemListGetText(list, i, text, sizeof text);
      out.push_back(ItemListIsSeparator(list, i) ? "-" : text);
    }
    return out;
  }
};

} // namespace

TEST_F(NavMenuTest, TheHistoryMenuListsEachExistingFamilyOnceAndChecksTheCardsFamily) {
  int32_t john = Person(1, "John", "Smith"), mary = Person(2, "Mary", "Jones");
  int32_t ann = Person(2, "Ann", "Smith");
  int32_t f1 = FamilyNew(john, mary), f2 = FamilyNew(0, ann), f3 = FamilyNew(john, 0);
  for (int32_t id : {f1, f2, f1, f3, 999})
    NavPushFamily(id);
  ItemList list = NavMakeFamilyMenu(f2);
  EXPECT_EQ(Texts(list),
            (std::vector<std::string>{"John Smith", "John Smith & Mary Jones", "Ann Smith"}));
  EXPECT_EQ(ItemListGetData(list, 2), f1);
  EXPECT_EQ(ItemListGetCheck(list, 3), ITEM_CHECK_MARK);
  EXPECT_EQ(ItemListGetCheck(list, 2), ITEM_CHECK_NONE);
  ItemListFree(list);
  NavClearFamilyHistory();
  EXPECT_EQ(NavMakeFamilyMenu(f1), 0u);
}

TEST_F(NavMenuTest, TheRecallsMenuOffersItsPeopleAndCommandsAndActsOnTheChoice) {
  NavSetRecallsOn(0);
  int32_t john = Person(1, "John", "Smith"), mary = Person(2, "Mary", "Jones");
  int32_t family = FamilyNew(john, mary);
  NavPushRecall(john); // recording is off
  ItemList list = NavMakeRecallsMenu(family);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Turn on"}));
  EXPECT_EQ(NavRecallsMenuChoice(list, 1, 0), 0);
  EXPECT_EQ(NavRecallsOn(), 1);
  ItemListFree(list);

  int32_t bob = Person(1, "Bob", "Brown");
  for (int32_t id : {john, mary, bob})
    NavPushRecall(id);
  list = NavMakeRecallsMenu(family);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Brown, Bob", "Jones, Mary", "Smith, John", "-",
                                                   "Clear...", "Turn off"}));
  EXPECT_EQ(ItemListGetCheck(list, 1), ITEM_CHECK_NONE);
  EXPECT_EQ(ItemListGetCheck(list, 2), ITEM_CHECK_MARK); // a partner of the family
  EXPECT_EQ(NavRecallsMenuChoice(list, 2, 0), family);
  EXPECT_EQ(NavRecallsMenuChoice(list, 1, 1), 0); // with Ctrl: forgotten
  EXPECT_EQ(Entries(gRecalls), (std::vector<int32_t>{mary, john}));
  EXPECT_EQ(NavRecallsMenuChoice(list, 4, 0), 0); // the separator
  MsgBoxTestReset(2);
  EXPECT_EQ(NavRecallsMenuChoice(list, 5, 0), 0); // Clear..., cancelled
  EXPECT_EQ(NavHistoryGetCount(gRecalls), 2);
  MsgBoxTestReset(1);
  EXPECT_EQ(NavRecallsMenuChoice(list, 5, 0), 0);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(NavHistoryGetCount(gRecalls), 0);
  EXPECT_EQ(NavRecallsMenuChoice(list, 6, 0), 0); // Turn off
  EXPECT_EQ(NavRecallsOn(), 0);
  ItemListFree(list);
}

TEST_F(NavMenuTest, DeletedPeopleAndFamiliesLeaveTheLists) {
  NavSetRecallsOn(1);
  int32_t john = Person(1, "John", "Smith"), mary = Person(2, "Mary", "Jones");
  int32_t f1 = FamilyNew(john, 0), f2 = FamilyNew(0, mary);
  for (int32_t id : {f1, f2, f1})
    NavPushFamily(id);
  PersonTouch(john);
  PersonTouch(mary);
  EXPECT_EQ(Entries(gRecalls), (std::vector<int32_t>{mary, john}));
  FamilyDelete(f2);
  EXPECT_EQ(Entries(gFamilyHistory), (std::vector<int32_t>{f1}));
  PersonDelete(mary);
  EXPECT_EQ(Entries(gRecalls), (std::vector<int32_t>{john}));
  EXPECT_EQ(CheckLinks(), "");
}
