// What reading records costs in calls to the system, and that reading ahead never shows bytes
// older than the file's.
#include "tests/core/store_fixture.h"

namespace {

class StoreReadCostTest : public StoreTest {
protected:
  static constexpr int32_t kPeople = 2000;

  void WritePeople(int32_t people = kPeople) {
    CreateFamilyFile();
    StoreSetWriteThrough(0);
    for (int32_t n = 1; n <= people; ++n)
      WriteText(REC_PERSON, n, ("Person " + std::to_string(n)).c_str());
    StoreSetWriteThrough(1);
    Reopen();
  }
};

TEST_F(StoreReadCostTest, ScatteredReadsTakeOneCallEachAndNoSeek) {
  WritePeople();
  // Every 7th person, round and round: no two reads near each other in the file.
  OsFileCallCounts before = OsFileGetCallCounts();
  int32_t reads = 0;
  for (int32_t i = 0; i < kPeople; ++i, ++reads) {
    int32_t n = 1 + static_cast<int32_t>((int64_t(i) * 7919) % kPeople);
    ASSERT_EQ(ReadText(REC_PERSON, n), "Person " + std::to_string(n));
  }
  OsFileCallCounts after = OsFileGetCallCounts();
  EXPECT_LE(after.reads - before.reads, reads);
  EXPECT_EQ(after.seeks - before.seeks, 0);
}

TEST_F(StoreReadCostTest, WalkingAListInOrderReadsAhead) {
  WritePeople();
  OsFileCallCounts before = OsFileGetCallCounts();
  for (int32_t n = 1; n <= kPeople; ++n)
    ASSERT_EQ(ReadText(REC_PERSON, n), "Person " + std::to_string(n));
  OsFileCallCounts after = OsFileGetCallCounts();
  EXPECT_LT(after.reads - before.reads, kPeople / 20);
  EXPECT_EQ(after.seeks - before.seeks, 0);
}

TEST_F(StoreReadCostTest, AWriteDuringAWalkIsSeenByTheReadsAfterIt) {
  WritePeople();
  for (int32_t n = 1; n <= 10; ++n)
    ReadText(REC_PERSON, n);
  // In place (same size) and moved (longer), both inside what was read ahead.
  WriteText(REC_PERSON, 11, "Person 99");
  WriteText(REC_PERSON, 12,
            "Person twelve, renamed to something much longer than a block holds "
            "so that the record has to move to another place in the file");
  StoreFreeRecord(ListRecordExists(REC_PERSON, 13), REC_PERSON + REC_ITEM_FLAG);
  EXPECT_EQ(ReadText(REC_PERSON, 11), "Person 99");
  EXPECT_EQ(ReadText(REC_PERSON, 12).substr(0, 22), "Person twelve, renamed");
  EXPECT_EQ(ReadText(REC_PERSON, 13), "<unreadable>");
  EXPECT_EQ(ReadText(REC_PERSON, 14), "Person 14");
  Reopen();
  EXPECT_EQ(ReadText(REC_PERSON, 11), "Person 99");
}

// Rewriting every record of a walk (each new copy goes to the blocks the one before left)
// keeps reading ahead, and every read sees what was written.
TEST_F(StoreReadCostTest, RewritingEachRecordOfAWalkStillReadsAhead) {
  WritePeople();
  StoreSetWriteThrough(0);
  OsFileCallCounts before = OsFileGetCallCounts();
  for (int32_t n = 1; n <= kPeople; ++n) {
    ASSERT_EQ(ReadText(REC_PERSON, n), "Person " + std::to_string(n));
    WriteText(REC_PERSON, n, ("Person " + std::to_string(n + 1)).c_str());
  }
  OsFileCallCounts after = OsFileGetCallCounts();
  StoreSetWriteThrough(1);
  EXPECT_LT(after.reads - before.reads, kPeople / 20);
  EXPECT_LE(after.seeks - before.seeks, 1); // the open flag set on the first change
  for (int32_t n = 1; n <= kPeople; ++n)
    ASSERT_EQ(ReadText(REC_PERSON, n), "Person " + std::to_string(n + 1));
  Reopen();
  for (int32_t n = 1; n <= kPeople; n += 97)
    ASSERT_EQ(ReadText(REC_PERSON, n), "Person " + std::to_string(n + 1));
}

// A record read again at once (checked, then read; or read by two callers in turn) costs no
// second call; freeing it in between writes its header, and the next read sees that.
TEST_F(StoreReadCostTest, ARecordReadAgainAtOnceCostsNoCallUntilItIsWritten) {
  WritePeople(3 * kPeople); // more than the read-ahead window holds
  // A person outside the window: reading it costs a call.
  int32_t n = 0;
  for (int32_t i = 0;; ++i) {
    ASSERT_LT(i, 3 * kPeople);
    n = 1 + static_cast<int32_t>((int64_t(i) * 7919) % (3 * kPeople));
    int64_t reads = OsFileGetCallCounts().reads;
    ASSERT_EQ(ReadText(REC_PERSON, n), "Person " + std::to_string(n));
    if (OsFileGetCallCounts().reads > reads) break;
  }
  int64_t reads = OsFileGetCallCounts().reads;
  const int32_t at = ListRecordExists(REC_PERSON, n);
  EXPECT_GT(StoreCheckRecord(at, REC_PERSON + REC_ITEM_FLAG), 0);
  ASSERT_EQ(ReadText(REC_PERSON, n), "Person " + std::to_string(n));
  EXPECT_EQ(OsFileGetCallCounts().reads, reads);
  ASSERT_EQ(StoreFreeRecord(at, REC_PERSON + REC_ITEM_FLAG), 0);
  EXPECT_EQ(StoreCheckRecord(at, 0), 0);
  EXPECT_EQ(ReadText(REC_PERSON, n), "<unreadable>");
}

} // namespace
