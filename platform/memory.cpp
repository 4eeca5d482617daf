// Movable blocks: a table of slots, each with its bytes, size, lock count and a generation
// number. The handle carries slot and generation, so a handle kept after MemFree is refused
// instead of reaching a block that has since been given to someone else.
#include "platform/memory.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct MemBlock {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  uint32_t locks = 0;
  uint16_t generation = 1;
  bool used = false;
};

constexpr uint32_t MEM_SLOT_BITS = 20; // a million live blocks at most
constexpr uint32_t MEM_SLOT_MASK = (1u << MEM_SLOT_BITS) - 1;

std::vector<MemBlock> gMemBlocks(1); // slot 0 is never used
std::vector<uint32_t> gMemFreeSlots;
uint32_t gMemLive = 0;
uint32_t gMemFailCountdown = 0;

bool MemShouldFail() {
  if (gMemFailCountdown == 0) return false;
  return --gMemFailCountdown == 0;
}

MemBlock* MemFind(MemHandle h) {
  uint32_t slot = h & MEM_SLOT_MASK;
  uint32_t gen = h >> MEM_SLOT_BITS;
  if (slot == 0 || slot >= gMemBlocks.size()) return nullptr;
  MemBlock& b = gMemBlocks[slot];
  if (!b.used || (b.generation & 0xFFF) != gen) return nullptr;
  return &b;
}

MemBlock* MemCheck(MemHandle h) {
  MemBlock* b = MemFind(h);
  assert(b && "memory handle used after free or never allocated");
  return b;
}

} // namespace

MemHandle MemAlloc(uint32_t bytes) {
  if (MemShouldFail()) return 0;
  // Zero-size blocks still get storage so a lock always answers a pointer.
  auto* p = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
  if (!p) return 0;
  uint32_t slot;
  if (!gMemFreeSlots.empty()) {
    slot = gMemFreeSlots.back();
    gMemFreeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(gMemBlocks.size());
    if (slot > MEM_SLOT_MASK) {
      std::free(p);
      return 0;
    }
    gMemBlocks.emplace_back();
  }
  MemBlock& b = gMemBlocks[slot];
  b.bytes = p;
  b.size = bytes;
  b.locks = 0;
  b.used = true;
  ++gMemLive;
  return slot | (static_cast<uint32_t>(b.generation & 0xFFF) << MEM_SLOT_BITS);
}

bool MemRealloc(MemHandle h, uint32_t bytes) {
  MemBlock* b = MemCheck(h);
  if (!b) return false;
  assert(b->locks == 0 && "a locked block cannot move");
  // Outside debug builds a locked block refuses to move rather than leave a dangling pointer.
  if (b->locks > 0 || MemShouldFail()) return false;
  auto* p = static_cast<uint8_t*>(std::realloc(b->bytes, bytes ? bytes : 1));
  if (!p) return false;
  if (bytes > b->size) std::memset(p + b->size, 0, bytes - b->size);
  b->bytes = p;
  b->size = bytes;
  return true;
}

void* MemLock(MemHandle h) {
  MemBlock* b = MemCheck(h);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes;
}

void MemUnlock(MemHandle h) {
  MemBlock* b = MemCheck(h);
  if (!b) return;
  assert(b->locks > 0 && "unlock without a lock");
  if (b->locks > 0) --b->locks;
}

uint32_t MemSize(MemHandle h) {
  MemBlock* b = MemFind(h);
  return b ? b->size : 0;
}

void MemFree(MemHandle h) {
  MemBlock* b = MemCheck(h);
  if (!b) return;
  assert(b->locks == 0 && "freeing a locked block");
  std::free(b->bytes);
  b->bytes = nullptr;
  b->size = 0;
  b->used = false;
  ++b->generation;
  if ((b->generation & 0xFFF) == 0) ++b->generation;
  gMemFreeSlots.push_back(h & MEM_SLOT_MASK);
  --gMemLive;
}

bool MemIsValid(MemHandle h) {
  return MemFind(h) != nullptr;
}

uint32_t MemLockCount(MemHandle h) {
  MemBlock* b = MemFind(h);
  return b ? b->locks : 0;
}

uint32_t MemLiveBlocks() {
  return gMemLive;
}

void MemFailAfter(uint32_t n) {
  gMemFailCountdown = n;
}
