/*
 * Checks that the shared record buffers are allocated as empty records and that a failed
 * allocation leaves none behind.
 */
#include "core/record_buffers.h"

#include <gtest/gtest.h>

TEST(RecordBuffers, AllocGivesFourEmptyRecordsOfTheirSizes) {
  ASSERT_EQ(RecBuffersAlloc(), 0);
  EXPECT_GE(MemSize(gPersonRec), 5000u);
  EXPECT_GE(MemSize(gPersonRec2), 4000u);
  EXPECT_GE(MemSize(gFamilyRec), 1000u);
  EXPECT_GE(MemSize(gDefRec), 1000u);
  for (MemHandle h : {gPersonRec, gPersonRec2, gFamilyRec, gDefRec}) {
    MemLocked<int16_t> p(h);
    // An empty record holds just its own 2-byte total.
    EXPECT_EQ(p[0], 2);
  }
  RecBuffersFree();
  EXPECT_EQ(gPersonRec, 0u);
  EXPECT_EQ(gDefRec, 0u);
}

TEST(RecordBuffers, FailedAllocationKeepsNone) {
  uint32_t before = MemLiveBlocks();
  // The failure comes partway, so blocks already made must be freed again.
  MemFailAfter(3);
  EXPECT_EQ(RecBuffersAlloc(), 26);
  MemFailAfter(0);
  EXPECT_EQ(gPersonRec, 0u);
  EXPECT_EQ(gFamilyRec, 0u);
  EXPECT_EQ(MemLiveBlocks(), before);
}
