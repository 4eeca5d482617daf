// Mark and work bits of list slots: scans, the walk to the next marked record, setting one
// or all.
#include "core/list_internal.h"
#include "tests/core/store_fixture.h"

namespace {

class ListFlagsTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    CreateFamilyFile();
  }
};

TEST_F(ListFlagsTest, NextMarkedWrapsAndTestsItsStartLast) {
  for (int32_t n : {1, 4, 9})
    WriteText(REC_PERSON, n, "p");
  WriteText(REC_PERSON, 100, "last slot");
  for (int32_t n : {1, 4, 100})
    ListSetFlag(REC_PERSON, n, 1, 1);
  struct {
    int32_t from;
    int16_t forward;
    int32_t next;
  } cases[] = {
      {0, 1, 4}, // from 0 starts at slot 2 and reaches slot 1 last
      {1, 1, 4}, {4, 1, 100}, {100, 1, 1}, {250, 1, 1}, // past the slots: from the last
      {4, 0, 1}, {1, 0, 100}, {0, 0, 100},
  };
  for (auto c : cases)
    EXPECT_EQ(ListNextMarked(REC_PERSON, c.from, c.forward), c.next) << c.from << c.forward;
  ListSetFlag(REC_PERSON, 1, 1, 0);
  ListSetFlag(REC_PERSON, 100, 1, 0);
  EXPECT_EQ(ListNextMarked(REC_PERSON, 4, 1), 4); // the only one is from itself
  ListSetFlag(REC_PERSON, 4, 1, 0);
  EXPECT_EQ(ListNextMarked(REC_PERSON, 4, 1), 0);
  EXPECT_EQ(ListNextMarked(0x2009, 4, 1), 0);
}

TEST_F(ListFlagsTest, FlagsActOnlyOnUsedSlots) {
  WriteText(REC_PERSON, 2, "p");
  WriteText(REC_PERSON, 3, "q");
  EXPECT_EQ(ListSetFlag(REC_PERSON, 1, 1, 1), 1); // empty: nothing changes
  EXPECT_EQ(ListTestFlag(REC_PERSON, 1, 1), 0);
  EXPECT_EQ(ListSetFlag(REC_PERSON, 2, 1, 1), 0);
  EXPECT_EQ(ListSetFlag(REC_PERSON, 0, 1, 1), 1);
  EXPECT_EQ(ListSetFlag(REC_PERSON, 101, 1, 1), 1);
  EXPECT_EQ(ListSetFlag(REC_DEFINITION, 3, 1, 0), 0); // reserved: flags only, left alone
  {
    MemLocked<ListIndex> index(ListIndexHandle(REC_DEFINITION));
    EXPECT_EQ(ListSlot(index.get(), 3), SLOT_RESERVED);
  }
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, 3, 1), 0);
  // Every used slot is counted, also one whose bit was already set.
  EXPECT_EQ(ListSetAllFlags(REC_PERSON, 1, 1), 2);
  EXPECT_EQ(ListSetAllFlags(REC_PERSON, 0, 1), 2);
  int32_t marked = 0, work = 0, used = 0, firstFree = 0, firstUsed = 0, lastUsed = 0;
  ListScan(REC_PERSON, &firstUsed, &lastUsed, &used, &firstFree, &marked, &work);
  EXPECT_EQ(firstUsed, 2);
  EXPECT_EQ(lastUsed, 3);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(firstFree, 1);
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(work, 2);
  EXPECT_EQ(ListSetAllFlags(REC_PERSON, 0, 0), 2);
  EXPECT_EQ(ListTestFlag(REC_PERSON, 3, 0), 0);
  EXPECT_EQ(ListTestFlag(REC_PERSON, 3, 1), 1);
  EXPECT_EQ(ListSetAllFlags(0x2009, 1, 1), 0);
}

TEST_F(ListFlagsTest, ScanOfAFullListAnswersOnePastTheLastSlot) {
  for (int32_t n = 1; n <= 10; ++n)
    WriteText(REC_SOURCE, n, "s");
  int32_t firstFree = 0;
  ListScan(REC_SOURCE, nullptr, nullptr, nullptr, &firstFree, nullptr, nullptr);
  EXPECT_EQ(firstFree, 11);
}

} // namespace
