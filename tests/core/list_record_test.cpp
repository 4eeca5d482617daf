// The record protocol of the lists: numbers, growth of the index, reserved slots, flags kept
// across rewrites, failed writes, deletion, and indexes that persist.
#include "core/list_internal.h"
#include "tests/core/store_fixture.h"

namespace {

class ListRecordTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    CreateFamilyFile();
  }
  static int32_t Slots(int16_t type) {
    MemLocked<ListIndex> index(ListIndexHandle(type));
    return index->slotCount;
  }
  static uint32_t RawSlot(int16_t type, int32_t n) {
    MemLocked<ListIndex> index(ListIndexHandle(type));
    return ListSlot(index.get(), n);
  }
};

TEST_F(ListRecordTest, NewFileDefinitionsStartAfterTheReservedNumbers) {
  int32_t firstUsed = -1, lastUsed = -1, used = -1, firstFree = -1, marked = -1, work = -1;
  ASSERT_EQ(ListScan(REC_DEFINITION, &firstUsed, &lastUsed, &used, &firstFree, &marked, &work), 0);
  EXPECT_EQ(firstFree, 31);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(firstUsed, 0);
  EXPECT_EQ(lastUsed, 0);
  EXPECT_EQ(ListScan(REC_PREV_LIST, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(ListRecordTest, ReadPastTheSlotsGrowsByStepsAndEmptiesTheBuffer) {
  MemOwned rec(MakeRecord("left over"));
  EXPECT_EQ(ListReadRecord(REC_PERSON, rec.get(), 150), 1);
  EXPECT_EQ(RecGetLength(rec.get()), 2);
  EXPECT_EQ(Slots(REC_PERSON), 200);
  EXPECT_EQ(ListGetCurrent(REC_PERSON), 150);
  MemOwned person(MakeRecord("Number 150"));
  ASSERT_EQ(ListWriteRecord(REC_PERSON, person.get()), 0);
  EXPECT_EQ(ReadText(REC_PERSON, 150), "Number 150");
  ListReadRecord(REC_PERSON, 0, 201);
  EXPECT_EQ(Slots(REC_PERSON), 250);
  ListReadRecord(REC_FAMILY, 0, 51); // step 25
  EXPECT_EQ(Slots(REC_FAMILY), 75);
  Reopen();
  EXPECT_EQ(Slots(REC_PERSON), 250);
  EXPECT_EQ(ReadText(REC_PERSON, 150), "Number 150");
  EXPECT_EQ(ListReadRecord(REC_PERSON, 0, 0), 1);
  EXPECT_EQ(ListReadRecord(0x2009, 0, 1), 1);
}

// An index is itself one record of at most 32,767 blocks; a number it could not hold (a
// damaged link, a mistyped ID) must not grow it past what can be saved.
TEST_F(ListRecordTest, IndexGrowsOnlyAsFarAsItsRecordCanBeSaved) {
  WriteText(REC_PERSON, 3, "current");
  struct {
    int32_t number;
    bool grows;
  } cases[] = {{1'048'000, true},
               {1'048'534, true}, // the last number, though a whole step would pass it
               {1'048'535, false},
               {1'100'000, false},
               {0x7FFFFFF0, false}};
  for (auto c : cases) {
    int32_t before = Slots(REC_PERSON);
    ASSERT_EQ(ListReadRecord(REC_PERSON, 0, 3), 0);
    MemOwned person(MakeRecord("far"));
    EXPECT_EQ(ListReadRecord(REC_PERSON, 0, c.number), c.grows ? 0 : 1) << c.number;
    EXPECT_EQ(ListWriteRecord(REC_PERSON, person.get()), c.grows ? 0 : 1) << c.number;
    if (!c.grows) {
      EXPECT_EQ(Slots(REC_PERSON), before) << c.number;
      MemOwned left(MakeRecord("left over"));
      EXPECT_EQ(ListReadRecord(REC_PERSON, left.get(), c.number), 1);
      EXPECT_EQ(RecGetLength(left.get()), 2);
    }
    EXPECT_EQ(ReadText(REC_PERSON, 3), "current") << c.number; // never written over
  }
  EXPECT_EQ(Slots(REC_PERSON), LIST_MAX_SLOTS);
  Reopen();
  EXPECT_EQ(ReadText(REC_PERSON, 1'048'000), "far");
  EXPECT_EQ(ReadText(REC_PERSON, 1'048'534), "far");
}

// Batch work (write-through off) writes each new record once; the index, rewritten whole at
// every growth step, waits for the end of the batch like the header tables.
TEST_F(ListRecordTest, BatchOfNewRecordsWritesEachOnceAndTheIndexAtTheEnd) {
  constexpr int32_t kRecords = 2000;
  StoreSetWriteThrough(0);
  int64_t before = OsFileGetCallCounts().bytesWritten;
  for (int32_t n = 1; n <= kRecords; ++n)
    WriteText(REC_PERSON, n, "someone");
  int64_t written = OsFileGetCallCounts().bytesWritten - before;
  EXPECT_EQ(written, kRecords * STORE_BLOCK_SIZE);
  StoreSetWriteThrough(1);
  Reopen();
  EXPECT_EQ(Slots(REC_PERSON), kRecords);
  EXPECT_EQ(ReadText(REC_PERSON, kRecords), "someone");
}

TEST_F(ListRecordTest, ReadGrowsTheBufferToTheRecordsCapacity) {
  WriteText(REC_PERSON, 3, std::string(300, 'x').c_str());
  MemOwned rec(MemAlloc(4));
  ASSERT_EQ(ListReadRecord(REC_PERSON, rec.get(), 3), 0);
  EXPECT_EQ(MemSize(rec.get()), 3u * 128 - 20);
  EXPECT_EQ(RecGetLength(rec.get()), 306);
}

TEST_F(ListRecordTest, WritingIntoAReservedSlotEndsTheReservation) {
  ASSERT_EQ(RawSlot(REC_DEFINITION, 5), SLOT_RESERVED);
  int32_t at = WriteText(REC_DEFINITION, 5, "Birth");
  EXPECT_EQ(RawSlot(REC_DEFINITION, 5), static_cast<uint32_t>(at));
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, 5, 1), 0);
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, 5, 0), 0);
}

TEST_F(ListRecordTest, RewritesKeepTheFlagsAndMovesSaveTheIndex) {
  int32_t first = WriteText(REC_PERSON, 4, "short");
  ListSetFlag(REC_PERSON, 4, 1, 1);
  ListSetFlag(REC_PERSON, 4, 0, 1);
  // Never written over itself, even at the same size: the old copy is freed.
  int32_t again = WriteText(REC_PERSON, 4, "still short");
  EXPECT_NE(again, first);
  EXPECT_EQ(StoreCheckRecord(first, 0), 0);
  EXPECT_EQ(RawSlot(REC_PERSON, 4), static_cast<uint32_t>(again) | SLOT_MARK | SLOT_WORK);
  int32_t moved = WriteText(REC_PERSON, 4, std::string(250, 'L').c_str());
  EXPECT_NE(moved, again);
  EXPECT_EQ(RawSlot(REC_PERSON, 4), static_cast<uint32_t>(moved) | SLOT_MARK | SLOT_WORK);
  // The moved record's index reached the file at once: an unclean stop loses nothing.
  CloseUnclean();
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(ReadText(REC_PERSON, 4), std::string(250, 'L'));
  EXPECT_EQ(ListTestFlag(REC_PERSON, 4, 1), 1);
}

TEST_F(ListRecordTest, FailedWriteKeepsTheOldRecordInTheSlot) {
  int32_t at = WriteText(REC_PERSON, 9, "old");
  ListSetFlag(REC_PERSON, 9, 1, 1);
  MemOwned rec(MakeRecord(std::string(400, 'n').c_str()));
  ListReadRecord(REC_PERSON, 0, 9);
  OsSimulateDiskFull(10);
  EXPECT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 1);
  OsSimulateDiskFull(-1);
  EXPECT_EQ(RawSlot(REC_PERSON, 9), static_cast<uint32_t>(at) | SLOT_MARK);
  EXPECT_EQ(ReadText(REC_PERSON, 9), "old");
  // A new record that cannot be written leaves its slot empty.
  ListReadRecord(REC_PERSON, 0, 10);
  OsSimulateDiskFull(0);
  EXPECT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 1);
  OsSimulateDiskFull(-1);
  EXPECT_EQ(RawSlot(REC_PERSON, 10), 0u);
}

TEST_F(ListRecordTest, DeleteEmptiesTheSlotFlagsTooAndFreesTheBlocks) {
  int32_t at = WriteText(REC_PERSON, 2, "gone");
  ListSetFlag(REC_PERSON, 2, 1, 1);
  ListSetFlag(REC_PERSON, 2, 0, 1);
  ASSERT_EQ(ListDeleteRecord(REC_PERSON, 2), 0);
  EXPECT_EQ(RawSlot(REC_PERSON, 2), 0u);
  EXPECT_EQ(StoreCheckRecord(at, 0), 0);
  bool freed = false;
  for (auto [offset, blocks] : Holes())
    freed |=
        offset <= static_cast<uint32_t>(at) && static_cast<uint32_t>(at) < offset + 128u * blocks;
  EXPECT_TRUE(freed);
  EXPECT_EQ(ListDeleteRecord(REC_PERSON, 0), 1);
  EXPECT_EQ(ListDeleteRecord(REC_PERSON, 101), 1);
  EXPECT_EQ(ListRecordExists(REC_PERSON, 2), 0);
  EXPECT_EQ(ListRecordExists(REC_PERSON, 0), 0);
  EXPECT_EQ(ListRecordExists(0x2009, 1), 0);
}

TEST_F(ListRecordTest, RecordOfAnotherNumberOrListIsNotRead) {
  int32_t at = WriteText(REC_PERSON, 1, "one");
  {
    MemLocked<ListIndex> index(ListIndexHandle(REC_PERSON));
    ListSlot(index.get(), 2) = static_cast<uint32_t>(at); // a damaged slot
  }
  {
    MemLocked<ListIndex> index(ListIndexHandle(REC_FAMILY));
    ListSlot(index.get(), 1) = static_cast<uint32_t>(at);
  }
  MemOwned rec(MakeRecord("x"));
  EXPECT_EQ(ListReadRecord(REC_PERSON, rec.get(), 2), 1);
  EXPECT_EQ(RecGetLength(rec.get()), 2);
  EXPECT_EQ(ListReadRecord(REC_FAMILY, rec.get(), 1), 1);
  // Deleting through the damaged slots empties them and leaves record 1 alone.
  EXPECT_EQ(ListDeleteRecord(REC_PERSON, 2), 1);
  EXPECT_EQ(ListDeleteRecord(REC_FAMILY, 1), 1);
  EXPECT_EQ(ListRecordExists(REC_PERSON, 2), 0);
  EXPECT_EQ(ReadText(REC_PERSON, 1), "one");
}

TEST_F(ListRecordTest, CreateRefusesAnExistingList) {
  EXPECT_EQ(ListCreate(REC_PERSON, 10, 10), 1);
  EXPECT_EQ(ListIsMissing(REC_PREV_LIST), 1);
  EXPECT_EQ(ListCreate(REC_PREV_LIST, 6, 5), 0);
  EXPECT_EQ(ListIsMissing(REC_PREV_LIST), 0);
  Reopen();
  EXPECT_EQ(Slots(REC_PREV_LIST), 6);
}

} // namespace
