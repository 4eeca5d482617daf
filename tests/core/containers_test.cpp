/*
 * Exercises the small containers and helpers of the core: the id queue, the bit set, block copies,
 * the current date and the tag length limits. The queue is one global, so each queue test creates
 * its own and frees it before the next. Several tests also pin block sizes and memory layout, so a
 * change of layout shows up here even when the behaviour stays the same.
 */
#include "core/bitset.h"
#include "core/date_now.h"
#include "core/mem_dup.h"
#include "core/queue.h"
#include "core/tag_limits.h"
#include "platform/os_system.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>

TEST(Queue, FullQueueBeepsAndRefuses) {
  ASSERT_EQ(QueueCreate(2), 0);
  EXPECT_EQ(QueuePut(1), 0);
  EXPECT_EQ(QueuePut(2), 0);
  uint32_t beeps = OsBeepCount();
  // The refused put must leave the queue as it was; the get below still finds the oldest id, 1.
  EXPECT_EQ(QueuePut(3), 1);
  EXPECT_EQ(OsBeepCount(), beeps + 1);
  int32_t id = 0;
  EXPECT_EQ(QueueGet(id), 0);
  EXPECT_EQ(id, 1);
  QueueFree();
  EXPECT_EQ(gQueue, 0u);
}

TEST(Queue, TakeLastUsesItAsAStackAndGetAsAQueue) {
  ASSERT_EQ(QueueCreate(10), 0);
  for (int32_t id : {1, 2, 3})
    QueuePut(id);
  int32_t id = 0;
  EXPECT_EQ(QueueTakeLast(id), 0);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(QueueGet(id), 0);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(QueueGet(id), 0);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(QueueGet(id), 1);
  EXPECT_EQ(QueueTakeLast(id), 1);
  QueueFree();
}

TEST(Queue, IndexesWrapAroundTheRing) {
  ASSERT_EQ(QueueCreate(3), 0);
  int32_t id = 0, expectGet = 0;
  // Many rounds of put two, take one from each end push both indexes past the capacity.
  for (int32_t round = 0; round < 20; ++round) {
    ASSERT_EQ(QueuePut(round * 10), 0);
    ASSERT_EQ(QueuePut(round * 10 + 1), 0);
    ASSERT_EQ(QueueTakeLast(id), 0);
    EXPECT_EQ(id, round * 10 + 1);
    ASSERT_EQ(QueueGet(id), 0);
    EXPECT_EQ(id, expectGet);
    // Each round ends with an empty queue: round 3 puts 30 and 31, takes 31 from the back and 30
    // from the front, so the next front is 40.
    expectGet = (round + 1) * 10;
  }
  EXPECT_EQ(QueueGet(id), 1);
  QueueFree();
}

TEST(Queue, RecreatingFreesTheOldQueue) {
  uint32_t live = MemLiveBlocks();
  ASSERT_EQ(QueueCreate(5), 0);
  ASSERT_EQ(QueueCreate(7), 0);
  EXPECT_EQ(MemLiveBlocks(), live + 1);
  // Seven 4-byte ids and 16 bytes more make 44.
  EXPECT_EQ(MemSize(gQueue), 7u * 4 + 16);
  QueueFree();
  // Makes the allocation in the next create fail. Put and get must then answer 1 instead of
  // touching a queue that does not exist.
  MemFailAfter(1);
  EXPECT_EQ(QueueCreate(5), 1);
  MemFailAfter(0);
  int32_t id;
  EXPECT_EQ(QueuePut(1), 1);
  EXPECT_EQ(QueueGet(id), 1);
}

TEST(BitSet, CountSkipsBitZero) {
  BitSet all = BitSetCreate(10, 1);
  ASSERT_NE(all, 0u);
  // Size 10 means bits 0 to 10. Bit 0 is set as well, yet the count is 10, not 11.
  EXPECT_EQ(BitSetCount(all), 10);
  EXPECT_EQ(BitSetGetSize(all), 10);
  EXPECT_EQ(BitSetTest(all, 0), 1);
  EXPECT_EQ(BitSetTest(all, 10), 1);
  BitSetFree(all);
  BitSet none = BitSetCreate(10, 0);
  EXPECT_EQ(BitSetCount(none), 0);
  BitSetFree(none);
}

TEST(BitSet, PutAnswersTheOldValueAndKeepsTheLayout) {
  // The sizes sit on both sides of the 16-bit word borders, where a wrong size or index would
  // show.
  for (int32_t n : {0, 7, 15, 16, 31, 100}) {
    BitSet set = BitSetCreate(n, 0);
    ASSERT_NE(set, 0u);
    // For n = 100 this gives (12 + 2) / 2 = 7 words, so a block of 8 + 14 = 22 bytes.
    uint32_t words = (static_cast<uint32_t>(n) / 8 + 2) / 2;
    EXPECT_EQ(MemSize(set), 8 + words * 2) << n;
    EXPECT_EQ(BitSetPut(set, n, 1), 0) << n;
    EXPECT_EQ(BitSetPut(set, n, 1), 1) << n;
    EXPECT_EQ(BitSetTest(set, n), 1) << n;
    {
      MemLocked<uint8_t> bytes(set);
      int32_t header[2];
      std::memcpy(header, bytes.get(), 8);
      EXPECT_EQ(header[0], static_cast<int32_t>(MemSize(set)));
      EXPECT_EQ(header[1], n);
      uint16_t word;
      std::memcpy(&word, bytes.get() + 8 + (n / 16) * 2, 2);
      // Bit 100 is bit 4 of word 6, so that word, at byte offset 20, must read 16.
      EXPECT_EQ(word, 1u << (n % 16)) << n;
    }
    EXPECT_EQ(BitSetPut(set, n, 0), 1);
    EXPECT_EQ(BitSetTest(set, n), 0);
    // Outside 0 to n nothing changes and nothing past the block is touched.
    EXPECT_EQ(BitSetPut(set, n + 1, 1), 0);
    EXPECT_EQ(BitSetPut(set, -1, 1), 0);
    EXPECT_EQ(BitSetTest(set, n + 1), 0);
    EXPECT_EQ(BitSetCount(set), 0);
    BitSetFree(set);
  }
}

TEST(MemDup, CopiesTheWholeBlockOrItsFirstBytes) {
  MemOwned src(MemAlloc(16));
  {
    MemLocked<uint8_t> p(src.get());
    for (int i = 0; i < 16; ++i)
      p[i] = static_cast<uint8_t>(i + 1);
  }
  MemOwned whole(MemDupHandle(src.get(), 0));
  MemOwned part(MemDupHandle(src.get(), 4));
  // Asking for more than the 16 source bytes gives a longer block whose extra bytes are zero; a
  // size of 0 copies the whole block.
  MemOwned more(MemDupHandle(src.get(), 20));
  ASSERT_TRUE(whole && part && more);
  EXPECT_EQ(MemSize(whole.get()), 16u);
  EXPECT_EQ(MemSize(part.get()), 4u);
  MemLocked<uint8_t> w(whole.get()), p(part.get()), m(more.get());
  EXPECT_EQ(w[15], 16);
  EXPECT_EQ(p[3], 4);
  EXPECT_EQ(m[15], 16);
  EXPECT_EQ(m[16], 0);
  EXPECT_EQ(MemDupHandle(0, 0), 0u);
}

TEST(DateNow, AnswersTheClockAndTheLocalDate) {
  DateDmy today{};
  uint32_t now = DateGetNow(&today);
  // The expected date is worked out from the answered time, not from a second clock reading, so
  // midnight passing in between cannot break the test.
  std::time_t t = static_cast<std::time_t>(now);
  std::tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(today.year, local.tm_year + 1900);
  EXPECT_EQ(today.month, local.tm_mon + 1);
  EXPECT_EQ(today.day, local.tm_mday);
  EXPECT_GE(DateGetNow(nullptr), now);
}

TEST(TagLimits, PersonFieldsByLow12Bits) {
  // 0x1000 | 30 must get the limit of tag 30, since the bits above the low 12 are ignored; tags 31
  // and 0 show the default of 255.
  struct Case {
    int16_t tag, max;
  } cases[] = {{27, 10}, {30, 75},          {35, 75},  {40, 25}, {45, 25},
               {55, 25}, {0x1000 | 30, 75}, {31, 255}, {0, 255}};
  for (const Case& c : cases)
    EXPECT_EQ(PersonTagMaxLength(c.tag), c.max) << c.tag;
}
