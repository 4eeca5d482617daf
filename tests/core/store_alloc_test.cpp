// Block allocation and the free table: record sizes, best fit, appending, hole merging, the
// full table, overlapping and overlong holes.
#include "tests/core/store_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <utility>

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

// A record cut short by a damaged file (its header claims blocks past the end) is rewritten
// into the blocks at the end, inside what the old header claims: letting the old copy go must
// not hand out the new copy's blocks.
TEST_F(StoreAllocTest, RewritingARecordCutShortKeepsTheNewCopysBlocks) {
  int32_t a = Put(3);
  ASSERT_TRUE(OsFileTruncate(gFileCtx->file, a + 40));
  std::vector<uint8_t> data(200, 0x33); // two blocks: the new copy ends where the old claims
  int32_t b = StorePutRecord(a, kType, data.data(), 200, -1);
  ASSERT_EQ(b, static_cast<int32_t>(At(1)));
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{}));
  EXPECT_GE(Put(1), static_cast<int32_t>(At(3)));
  EXPECT_EQ(StoreCheckRecord(b, kType), 200);
}

// A damaged free table that lists a live record's blocks as free hands them to that record's
// own rewrite: the new copy stays live and its blocks are not given out again.
TEST_F(StoreAllocTest, RewriteIntoTheOldCopysOwnBlocksKeepsTheNewCopy) {
  int32_t a = Put(2);
  Put(1);
  gStoreFree[0] = FreeEntry{2, 0, At(0)};
  std::vector<uint8_t> data(200, 0x44);
  int32_t b = StorePutRecord(a, kType, data.data(), 200, -1);
  ASSERT_EQ(b, a);
  EXPECT_EQ(StoreCheckRecord(b, kType), 200);
  EXPECT_EQ(Holes(), (std::vector<std::pair<uint32_t, int16_t>>{}));
}

// The free table as a plain stable sort by offset followed by the sweep orders it: the order
// the store keeps, written out the long way to hold its quicker sort to the same bytes.
using Table = std::array<FreeEntry, STORE_FREE_ENTRIES>;
Table SortedTheLongWay(const Table& table) {
  auto key = [](const FreeEntry& e) {
    return e.blocks > 0 ? uint64_t{e.offset} : uint64_t{1} << 32;
  };
  auto end = [](const FreeEntry& e) {
    return uint64_t{e.offset} + uint64_t{128} * uint64_t(e.blocks);
  };
  auto blocksBetween = [](uint64_t s, uint64_t t) { return (t - s + 127) / 128; };
  Table in = table, out;
  std::stable_sort(in.begin(), in.end(),
                   [&](const FreeEntry& a, const FreeEntry& b) { return key(a) < key(b); });
  size_t kept = 0;
  for (const FreeEntry& e : in) {
    if (e.blocks <= 0) break;
    uint64_t start = e.offset, stop = end(e);
    if (kept > 0) {
      FreeEntry& back = out[kept - 1];
      if (stop <= end(back)) continue;
      start = std::max(start, end(back));
      if (start == end(back)) {
        uint64_t take = std::min<uint64_t>(blocksBetween(start, stop), 32767 - back.blocks);
        back.blocks = static_cast<int16_t>(back.blocks + take);
        start += take * 128;
        if (start >= stop) continue;
      }
    }
    out[kept++] = FreeEntry{static_cast<int16_t>(blocksBetween(start, stop)), 0,
                            static_cast<uint32_t>(start)};
  }
  for (; kept < out.size(); ++kept)
    out[kept] = FreeEntry{0, 0, 0xFFFFFFFF};
  return out;
}

Table CurrentTable() {
  Table t;
  std::memcpy(t.data(), gStoreFree, sizeof t);
  return t;
}

bool SameBytes(const Table& a, const Table& b) {
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// Tables as a damaged file or a long session leaves them: holes in any order, equal offsets,
// overlaps, touching runs up to the entry limit, empty and negative entries among used ones.
TEST_F(StoreAllocTest, SortingAnyTableGivesTheSameBytesAsAPlainStableSort) {
  std::mt19937 random(20261227);
  const int16_t sizes[] = {-3, 0, 0, 1, 1, 2, 3, 7, 300, 32000, 32767};
  for (int round = 0; round < 400; ++round) {
    int used = static_cast<int>(random() % (STORE_FREE_ENTRIES + 1));
    bool inOrder = round % 4 == 0; // mostly sorted, as between two sorts
    Table t;
    for (int i = 0; i < STORE_FREE_ENTRIES; ++i) {
      int16_t blocks = i < used ? sizes[random() % std::size(sizes)] : 0;
      uint32_t block = inOrder ? static_cast<uint32_t>(3 * i + random() % 4) : random() % 700;
      t[i] = FreeEntry{blocks, static_cast<int16_t>(random() % 2), At(static_cast<int32_t>(block))};
      if (blocks == 0 && random() % 2) t[i].offset = 0xFFFFFFFF;
    }
    std::memcpy(gStoreFree, t.data(), sizeof t);
    StoreSortHolesInMemory();
    ASSERT_TRUE(SameBytes(CurrentTable(), SortedTheLongWay(t))) << round;
  }
}

// Writes, rewrites of other sizes and frees in a fragmented file. The table after every step
// is summed; the sum was taken before the sort was made quicker, so the file's tables are
// byte for byte what they were.
TEST_F(StoreAllocTest, TablesThroughWritesAndFreesKeepTheirBytes) {
  std::mt19937 random(7);
  auto blocks = [&](uint32_t most) { return 1 + static_cast<int32_t>(random() % most); };
  std::vector<int32_t> records;
  for (int i = 0; i < 1200; ++i)
    records.push_back(Put(blocks(3)));
  for (size_t i = 0; i < records.size(); i += 2)
    StoreFreeRecord(std::exchange(records[i], 0), kType);
  uint64_t sum = 1469598103934665603ULL;
  size_t most = 0;
  for (int step = 0; step < 3000; ++step) {
    int32_t& r = records[random() % records.size()];
    if (r && random() % 4 == 0)
      StoreFreeRecord(std::exchange(r, 0), kType);
    else
      r = Put(blocks(4), r);
    if (r) {
      ASSERT_NE(StoreCheckRecord(r, kType), 0) << step;
    }
    Table now = CurrentTable();
    ASSERT_TRUE(SameBytes(now, SortedTheLongWay(now))) << step;
    const auto* bytes = reinterpret_cast<const uint8_t*>(now.data());
    for (size_t i = 0; i < sizeof now; ++i)
      sum = (sum ^ bytes[i]) * 1099511628211ULL;
    most = std::max(most, Holes().size());
  }
  EXPECT_EQ(most, size_t{STORE_FREE_ENTRIES}); // full at times, so holes were dropped too
  EXPECT_EQ(sum, 10774312262926942663ULL);
}

} // namespace

// The check the debug builds assert after every allocation and free: it holds through a
// random run of writes and frees and fails on each way a table can go wrong.
TEST_F(StoreAllocTest, TheStoreInvariantsHoldAndTheirCheckSeesEachBreak) {
  std::mt19937 random(7);
  std::vector<int32_t> live;
  for (int i = 0; i < 400; ++i) {
    if (!live.empty() && random() % 3 == 0) {
      size_t k = random() % live.size();
      ASSERT_EQ(StoreFreeRecord(live[k], kType), 0);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      live.push_back(Put(1 + static_cast<int32_t>(random() % 5)));
    }
    ASSERT_TRUE(StoreCheckInvariants()) << i;
  }
  ASSERT_GE(Holes().size(), 2u);
  const std::array<FreeEntry, STORE_FREE_ENTRIES> kept = [] {
    std::array<FreeEntry, STORE_FREE_ENTRIES> copy;
    std::copy_n(gStoreFree, STORE_FREE_ENTRIES, copy.begin());
    return copy;
  }();
  auto restore = [&] { std::copy(kept.begin(), kept.end(), gStoreFree); };
  const std::function<void()> breaks[] = {
      [] { std::swap(gStoreFree[0], gStoreFree[1]); }, // out of order
      [] {
        gStoreFree[0].blocks = static_cast<int16_t>( // overlapping the next
            (gStoreFree[1].offset - gStoreFree[0].offset) / 128 + 1);
      },
      [] { gStoreFree[0].offset += 1; },                     // off a block boundary
      [] { gStoreFree[STORE_FREE_ENTRIES - 1].offset = 0; }, // an empty entry not cleared
      [] { std::swap(gStoreFree[0], gStoreFree[STORE_FREE_ENTRIES - 1]); }, // a gap in front
  };
  for (size_t i = 0; i < std::size(breaks); ++i) {
    breaks[i]();
    EXPECT_FALSE(StoreCheckInvariants()) << i;
    restore();
  }
  EXPECT_TRUE(StoreCheckInvariants());
  int16_t blob = StoreFindDirEntry(0);
  ASSERT_GE(blob, 0);
  gStoreDir[blob].handle = 1; // a handle on an entry that is no loaded list
  EXPECT_FALSE(StoreCheckInvariants());
  gStoreDir[blob].handle = 0;
}
