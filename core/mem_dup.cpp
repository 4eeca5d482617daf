// Block copies.
#include "core/mem_dup.h"

#include <algorithm>
#include <cstring>

// Allocates the copy first, then locks both blocks to fill it; the source is only read.
MemHandle MemDupHandle(MemHandle h, int32_t bytes) {
  if (!h || !MemIsValid(h) || bytes < 0) return 0;
  uint32_t size = MemSize(h);
  uint32_t want = bytes == 0 ? size : static_cast<uint32_t>(bytes);
  MemHandle copy = MemAlloc(want);
  if (!copy) return 0;
  MemLocked<uint8_t> from(h);
  MemLocked<uint8_t> to(copy);
  // The smaller size bounds the copy: 10 bytes wanted from a 4-byte block copies 4.
  if (from && to) std::memcpy(to.get(), from.get(), std::min(want, size));
  return copy;
}
