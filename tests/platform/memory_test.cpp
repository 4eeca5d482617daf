/*
 * Checks movable memory blocks that are reached through handles: a block is allocated, locked for
 * access, resized under the same handle and freed. Scoped locks must end before a block is resized
 * or freed, hence the inner braces.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

TEST(Memory, BlocksStartZeroAndGrowZeroFilledKeepingTheHandle) {
  MemHandle h = MemAlloc(16);
  ASSERT_NE(h, 0u);
  {
    MemLocked<uint8_t> p(h);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(p[i], 0);
    p[15] = 7;
  }
  ASSERT_TRUE(MemRealloc(h, 4096));
  EXPECT_EQ(MemSize(h), 4096u);
  {
    MemLocked<uint8_t> p(h);
    EXPECT_EQ(p[15], 7);
    for (int i = 16; i < 4096; ++i)
      ASSERT_EQ(p[i], 0);
  }
  ASSERT_TRUE(MemRealloc(h, 8));
  EXPECT_EQ(MemSize(h), 8u);
  MemFree(h);
  EXPECT_FALSE(MemIsValid(h));
}

TEST(Memory, AFreedHandleStaysInvalidWhenItsSlotIsReused) {
  MemHandle a = MemAlloc(4);
  MemFree(a);
  MemHandle b = MemAlloc(4);
  EXPECT_NE(a, b);
  EXPECT_FALSE(MemIsValid(a));
  EXPECT_TRUE(MemIsValid(b));
  MemFree(b);
}

TEST(Memory, LocksAreCountedAndReleasedByScope) {
  MemHandle h = MemAlloc(4);
  {
    MemLocked<> outer(h);
    MemLocked<> inner(h);
    EXPECT_EQ(MemLockCount(h), 2u);
  }
  EXPECT_EQ(MemLockCount(h), 0u);
  MemFree(h);
}

TEST(Memory, SimulatedFailureLeavesTheBlockAsItWas) {
  MemHandle h = MemAlloc(10);
  // The count names the request that fails: 1 fails the very next one, resizes included, while 2
  // below lets one through.
  MemFailAfter(1);
  EXPECT_FALSE(MemRealloc(h, 100));
  EXPECT_EQ(MemSize(h), 10u);
  MemFailAfter(2);
  MemHandle ok = MemAlloc(1);
  EXPECT_NE(ok, 0u);
  EXPECT_EQ(MemAlloc(1), 0u);
  MemFree(ok);
  MemFree(h);
}

#ifndef NDEBUG
TEST(MemoryDeathTest, DebugBuildsCatchUseAfterFreeAndUnbalancedLocks) {
  MemHandle h = MemAlloc(4);
  MemFree(h);
  EXPECT_DEATH(MemLock(h), "after free");
  MemHandle g = MemAlloc(4);
  EXPECT_DEATH(MemUnlock(g), "unlock without a lock");
  // Death tests run their statement in a child process, so this lock remains in the parent and
  // must be undone before the real free.
  MemLock(g);
  EXPECT_DEATH(MemFree(g), "locked");
  MemUnlock(g);
  MemFree(g);
}
#endif
