// Bit sets over movable blocks.
#include "core/bitset.h"

#include <cstring>

namespace {

struct BitSetHeader {
  int32_t bytes;
  int32_t n;
};
static_assert(sizeof(BitSetHeader) == 8);

uint16_t* BitSetWords(BitSetHeader* h) {
  return reinterpret_cast<uint16_t*>(h + 1);
}

bool BitSetInRange(const BitSetHeader* h, int32_t k) {
  return k >= 0 && k <= h->n;
}

} // namespace

BitSet BitSetCreate(int32_t n, int16_t allSet) {
  if (n < 0) n = 0;
  int64_t words = (static_cast<int64_t>(n) / 8 + 2) / 2;
  int64_t bytes = static_cast<int64_t>(sizeof(BitSetHeader)) + words * 2;
  if (bytes > INT32_MAX) return 0;
  BitSet set = MemAlloc(static_cast<uint32_t>(bytes));
  if (!set) return 0;
  MemLocked<BitSetHeader> h(set);
  h->bytes = static_cast<int32_t>(bytes);
  h->n = n;
  if (allSet)
    for (int32_t k = 0; k <= n; ++k)
      BitSetWords(h.get())[k / 16] |= static_cast<uint16_t>(1u << (k % 16));
  return set;
}

int16_t BitSetPut(BitSet set, int32_t k, int16_t on) {
  MemLocked<BitSetHeader> h(set);
  if (!h || !BitSetInRange(h.get(), k)) return 0;
  uint16_t& word = BitSetWords(h.get())[k / 16];
  auto bit = static_cast<uint16_t>(1u << (k % 16));
  int16_t old = (word & bit) ? 1 : 0;
  word = on ? static_cast<uint16_t>(word | bit) : static_cast<uint16_t>(word & ~bit);
  return old;
}

int16_t BitSetTest(BitSet set, int32_t k) {
  MemLocked<BitSetHeader> h(set);
  if (!h || !BitSetInRange(h.get(), k)) return 0;
  return (BitSetWords(h.get())[k / 16] >> (k % 16)) & 1;
}

int32_t BitSetCount(BitSet set) {
  MemLocked<BitSetHeader> h(set);
  if (!h) return 0;
  int32_t count = 0;
  for (int32_t k = 1; k <= h->n; ++k)
    count += (BitSetWords(h.get())[k / 16] >> (k % 16)) & 1;
  return count;
}

int32_t BitSetGetSize(BitSet set) {
  MemLocked<BitSetHeader> h(set);
  return h ? h->n : 0;
}

void BitSetFree(BitSet set) {
  if (set) MemFree(set);
}
