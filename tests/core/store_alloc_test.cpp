// Block allocation and the free table: record sizes, best fit, appending, hole merging, the
// full table, overlapping and overlong holes.
#include "tests/core/store_fixture.h"

#include <algorithm>

namespace {

constexpr int16_t kType = 0x1050;

class StoreAllocTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(StoreCreateFile(spec_, 1280, "t"), 0);
  }
  // A record of the given number of 128-byte blocks.
  int32_t Put(int32_t blocks, int32_t old = 0) {
    std::vector<uint8_t> data(blocks * 128 - 20, 0x5A);
    return StorePutRecord(old, kType, data.data(), static_cast<int32_t>(data.size()), -1);
  }
  static uint32_t At(int32_t block) { return STORE_DATA_START + 128 * block; }
};

TEST_F(StoreAllocTest, RecordsTakeWholeBlocksPaddedWithZeros) {
  struct {
    int32_t length, blocks;
  } cases[] = {{0, 1}, {108, 1}, {109, 2}, {236, 2}, {237, 3}};
  for (auto c : cases) {
    std::vector<uint8_t> data(c.length, 0xEE);
    int32_t at = StorePutRecord(0, kType, data.data(), c.length, -1);
    ASSERT_NE(at, 0);
    int16_t type = 0;
    EXPECT_EQ(StoreRecordSpan(at, type), c.blocks * 128) << c.length;
    EXPECT_EQ(type, kType);
    EXPECT_EQ(StoreRecordCapacity(at, kType, -1), c.blocks * 128 - 20);
    EXPECT_EQ((StoreGetFileSize() - STORE_DATA_START) % 128, 0);
    std::vector<uint8_t> bytes = Bytes();
    for (int32_t i = 20 + c.length; i < c.blocks * 128; ++i)
      ASSERT_EQ(bytes[at + i], 0);
  }
}

// A record is never written over itself: a rewrite of the same size goes to new blocks too,
// and the old copy becomes a hole for the next one.
TEST_F(StoreAllocTest, EveryRewriteGoesToNewBlocksAndFreesTheOldCopy) {
  int32_t a = Put(2);
  int32_t b = Put(1);
  ASSERT_EQ(a, static_cast<int32_t>(At(0)));
  int32_t same = Put(2, a);
  EXPECT_EQ(same, static_cast<int32_t>(At(3)));
  EXPECT_EQ(StoreCheckRecord(a, kType), 0);
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(0), 2}}));
  EXPECT_EQ(Put(2, same), a); // the exact hole is taken again
  int32_t moved = Put(3, a);  // too large for the hole, which ends the file: it grows there
  EXPECT_EQ(moved, static_cast<int32_t>(At(3)));
  EXPECT_EQ(StoreCheckRecord(a, kType), 0);
  EXPECT_NE(StoreCheckRecord(b, kType), 0);
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(0), 2}}));
}

TEST_F(StoreAllocTest, BestFitTakesExactHoleOrKeepsTheTail) {
  gStoreFree[0] = FreeEntry{3, 0, At(0)};
  gStoreFree[1] = FreeEntry{1, 0, At(10)};
  gStoreFree[2] = FreeEntry{3, 0, At(20)};
  // An exact fit ends the walk and is consumed.
  EXPECT_EQ(StoreAllocBlocks(0), static_cast<int32_t>(At(10)));
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(0), 3}, {At(20), 3}}));
  // No exact fit: the first of the smallest that are large enough keeps its tail.
  EXPECT_EQ(StoreAllocBlocks(128), static_cast<int32_t>(At(0)));
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(2), 1}, {At(20), 3}}));
}

TEST_F(StoreAllocTest, NoFitAppendsOrReusesTheLastHoleAtTheEnd) {
  int32_t a = Put(1);
  int32_t b = Put(2);
  StoreFreeRecord(a, kType);
  int32_t end = StoreGetFileSize();
  gFileGrew = 0;
  EXPECT_EQ(StoreAllocBlocks(300), end); // 3 blocks: nothing fits, the last hole is not at the end
  EXPECT_EQ(gFileGrew, 1);
  StoreFreeRecord(b, kType); // merges with the first: 3 blocks ending at the file's end
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(0), 3}}));
  EXPECT_EQ(StoreAllocBlocks(1000), static_cast<int32_t>(At(0)));
  EXPECT_TRUE(Holes().empty());
}

TEST_F(StoreAllocTest, FreedNeighboursMergeIntoOneHole) {
  int32_t r[5];
  for (int32_t& x : r)
    x = Put(1);
  StoreFreeRecord(r[1], kType);
  StoreFreeRecord(r[2], kType); // touches the hole before it
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(1), 2}}));
  StoreFreeRecord(r[4], kType);
  StoreFreeRecord(r[3], kType); // between two holes: all three merge
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(1), 4}}));
}

TEST_F(StoreAllocTest, FullTableReplacesTheSmallestHole) {
  for (int i = 0; i < STORE_FREE_ENTRIES; ++i)
    gStoreFree[i] = FreeEntry{static_cast<int16_t>(i == 200 ? 1 : 2), 0, At(10 * i)};
  StoreAddHole(static_cast<int32_t>(At(10 * 600)), 3);
  StoreSortHoles();
  std::vector<std::pair<uint32_t, int16_t>> holes = Holes();
  ASSERT_EQ(holes.size(), 500u);
  EXPECT_EQ(std::count(holes.begin(), holes.end(), std::pair<uint32_t, int16_t>{At(2000), 1}), 0);
  EXPECT_EQ(holes.back(), (std::pair<uint32_t, int16_t>{At(6000), 3}));
}

// Every hole handed out is taken from the table, so no block may be listed twice.
TEST_F(StoreAllocTest, OverlappingHolesNeverHandOutABlockTwice) {
  gStoreFree[0] = FreeEntry{6, 0, At(0)};
  gStoreFree[1] = FreeEntry{4, 0, At(4)};  // overlaps the first by 2 blocks
  gStoreFree[2] = FreeEntry{2, 0, At(1)};  // inside the first
  gStoreFree[3] = FreeEntry{3, 0, At(20)}; // apart
  StoreSortHoles();
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(0), 8}, {At(20), 3}}));
  StoreAddHole(static_cast<int32_t>(At(6)), 4); // overlaps the first hole's end
  StoreSortHoles();
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(0), 10}, {At(20), 3}}));
  std::vector<bool> taken(40, false);
  while (!Holes().empty()) {
    uint32_t at = static_cast<uint32_t>(StoreAllocBlocks(0));
    int32_t block = static_cast<int32_t>((at - STORE_DATA_START) / 128);
    ASSERT_LT(block, 40);
    ASSERT_FALSE(taken[block]) << block;
    taken[block] = true;
  }
}

TEST_F(StoreAllocTest, LongRunsOfFreeBlocksStayWithinTheEntryLimit) {
  gStoreFree[0] = FreeEntry{30000, 0, At(0)};
  gStoreFree[1] = FreeEntry{5000, 0, At(30000)};
  StoreSortHoles();
  StoreAddHole(static_cast<int32_t>(At(35000)), 32000); // touches the end of the run
  StoreSortHoles();
  int64_t covered = 0;
  uint32_t next = At(0);
  for (auto [offset, blocks] : Holes()) {
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(offset, next);
    next = offset + 128u * static_cast<uint32_t>(blocks);
    covered += blocks;
  }
  EXPECT_EQ(covered, 67000);
}

TEST_F(StoreAllocTest, FailedWriteKeepsTheOldRecordAndItsBlocks) {
  int32_t a = Put(1);
  int32_t b = Put(1);
  StoreFreeRecord(a, kType);
  std::vector<uint8_t> big(1000, 1);
  int32_t size = StoreGetFileSize();
  OsSimulateDiskFull(100);
  EXPECT_EQ(StorePutRecord(b, kType, big.data(), 1000, -1), 0);
  OsSimulateDiskFull(-1);
  EXPECT_EQ(StoreCheckRecord(b, kType), 108);
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{{At(0), 1}}));
  // The partial copy at the end is no live record, and the next append goes past it.
  EXPECT_EQ(StoreCheckRecord(size, kType), 0);
  EXPECT_EQ(StorePutRecord(b, kType, big.data(), 1000, -1), size + 128);
}

} // namespace
