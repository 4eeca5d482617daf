// The speed-name lists: names entered in sorted order with recency ranks, equal names merged,
// the least recent one dropped past the capacity, completion by folded prefix, a damaged block
// read as empty, and the last surname and place.
#include "editing/speed_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string NameAt(MemHandle list, int16_t index, int16_t* rank = nullptr) {
  char out[SPEED_NAME_MAX + 1];
  int16_t r = SpeedListGetName(list, out, index);
  if (rank) *rank = r;
  return out;
}

TEST(SpeedNameLists, NamesGoInSortedOrderWithRanksAndEqualNamesMerge) {
  MemHandle list = SpeedListCreate();
  EXPECT_EQ(SpeedListAddName(list, "Smith"), 0);
  EXPECT_EQ(SpeedListAddName(list, "Jones"), 0);
  EXPECT_EQ(SpeedListAddName(list, "Al"), 0); // too short: nothing
  EXPECT_EQ(SpeedListAddName(list, "JONES"), 0);
  ASSERT_EQ(SpeedListCount(list), 2);
  int16_t rank;
  EXPECT_EQ(NameAt(list, 0, &rank), "Jones"); // the stored text stays as first typed
  EXPECT_EQ(rank, 1);
  EXPECT_EQ(NameAt(list, 1, &rank), "Smith");
  EXPECT_EQ(rank, 2);
  EXPECT_EQ(NameAt(list, 2, &rank), "");
  EXPECT_EQ(rank, 0);
  char out[SPEED_NAME_MAX + 1];
  EXPECT_EQ(SpeedListComplete(list, "sm", out), 1);
  EXPECT_STREQ(out, "Smith");
  EXPECT_EQ(SpeedListComplete(list, "x", out), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(SpeedListComplete(list, "", out), -1);
  EXPECT_EQ(SpeedListComplete(0, "sm", out), -1);
  SpeedListFree(list);
}

TEST(SpeedNameLists, PastTheCapacityTheLeastRecentNameGoes) {
  MemHandle list = SpeedListCreate();
  for (int i = 0; i < 101; ++i)
    SpeedListAddName(list, ("Name" + std::to_string(1000 + i)).c_str());
  EXPECT_EQ(SpeedListCount(list), 100);
  char out[SPEED_NAME_MAX + 1];
  EXPECT_EQ(SpeedListComplete(list, "Name1000", out), -1); // the first entered went
  EXPECT_EQ(SpeedListComplete(list, "Name1100", out), 99);
  // The block's total still matches what it holds.
  int32_t total;
  std::memcpy(&total, MemLock(list), 4);
  MemUnlock(list);
  EXPECT_LE(static_cast<uint32_t>(total), MemSize(list));
  SpeedListFree(list);
}

TEST(SpeedNameLists, ADamagedBlockReadsAsEmptyAndTheLastEntriesAreKeptByKind) {
  MemHandle list = SpeedListCreate();
  SpeedListAddName(list, "Boston");
  {
    MemLocked<uint8_t> p(list);
    int32_t total = 100000; // more than the block holds
    std::memcpy(p.get(), &total, 4);
  }
  EXPECT_EQ(SpeedListCount(list), 0);
  SpeedListFree(list);

  SpeedSetLastEntry("Hartley", 4);
  SpeedSetLastEntry("Leeds", 5);
  SpeedSetLastEntry("", 4);
  SpeedSetLastEntry("ignored", 3);
  char out[SPEED_NAME_MAX + 1] = "x";
  SpeedGetLastEntry(out, 4);
  EXPECT_STREQ(out, "Hartley");
  SpeedGetLastEntry(out, 5);
  EXPECT_STREQ(out, "Leeds");
  SpeedGetLastEntry(out, 3);
  EXPECT_STREQ(out, "");
}

} // namespace
