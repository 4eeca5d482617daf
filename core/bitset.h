// Sets of bit numbers 0 to n in one movable block each: the traversals of reports and the
// marked sets of searches.
#pragma once

#include "platform/memory.h"

#include <cstdint>

using BitSet = MemHandle; // 0 when it could not be made

// Block: i32 block size in bytes, i32 bit count n, then (n / 8 + 2) / 2 words of 16 bits; bit
// k is bit k % 16 of word k / 16.
BitSet BitSetCreate(int32_t n, int16_t allSet);
// Sets or clears bit k and answers its old value. A k outside 0 to n changes nothing and
// answers 0, as does BitSetTest.
int16_t BitSetPut(BitSet set, int32_t k, int16_t on);
int16_t BitSetTest(BitSet set, int32_t k);
int32_t BitSetCount(BitSet set);   // set bits among 1 to n; bit 0 is not counted
int32_t BitSetGetSize(BitSet set); // n
void BitSetFree(BitSet set);
