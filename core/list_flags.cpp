// Scans over a list's slots: counts, the first free number, the mark and work bits.
// Whatever finds the first free number leaves it as the index's hint.
#include "core/list.h"
#include "core/list_internal.h"

namespace {
uint32_t Bit(int16_t markBit) {
  return markBit ? SLOT_MARK : SLOT_WORK;
}
} // namespace

int16_t ListScan(int16_t type, int32_t* firstUsed, int32_t* lastUsed, int32_t* usedCount,
                 int32_t* firstFree, int32_t* markedCount, int32_t* workCount) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 1;
  MemLocked<ListIndex> index(h);
  int32_t count = index->slotCount;
  int32_t first = 0, last = 0, used = 0, free = 0, marked = 0, work = 0;
  const uint32_t* slots = ListSlots(index.get());
  for (int32_t n = 1; n <= count; ++n) {
    uint32_t slot = slots[n - 1];
    if (ListSlotUsed(slot)) {
      if (!first) first = n;
      last = n;
      ++used;
      if (slot & SLOT_MARK) ++marked;
      if (slot & SLOT_WORK) ++work;
    } else if (slot == 0 && !free) {
      free = n;
    }
  }
  if (!free) free = count + 1;
  index->reserved = free;
  if (firstUsed) *firstUsed = first;
  if (lastUsed) *lastUsed = last;
  if (usedCount) *usedCount = used;
  if (firstFree) *firstFree = free;
  if (markedCount) *markedCount = marked;
  if (workCount) *workCount = work;
  return 0;
}

int32_t ListFirstFree(int16_t type) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 0;
  MemLocked<ListIndex> index(h);
  int32_t count = index->slotCount;
  const uint32_t* slots = ListSlots(index.get());
  int32_t n = index->reserved >= 1 ? index->reserved : 1;
  while (n <= count && slots[n - 1] != 0)
    ++n;
  index->reserved = n;
  return n;
}

// Walks one place at a time from from's slot, wrapping round, and tests from's own slot last.
int32_t ListNextMarked(int16_t type, int32_t from, int16_t forward) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 0;
  MemLocked<ListIndex> index(h);
  int32_t count = index->slotCount;
  if (count < 1) return 0;
  const uint32_t* slots = ListSlots(index.get());
  int32_t start = from - 1 < 0 ? 0 : (from - 1 > count - 1 ? count - 1 : from - 1);
  int32_t i = start;
  do {
    i = forward ? (i + 1) % count : (i + count - 1) % count;
    if (ListSlotUsed(slots[i]) && (slots[i] & SLOT_MARK)) return i + 1;
  } while (i != start);
  return 0;
}

int32_t ListSetAllFlags(int16_t type, int16_t markBit, int16_t on) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 0;
  MemLocked<ListIndex> index(h);
  uint32_t bit = Bit(markBit);
  uint32_t* slots = ListSlots(index.get());
  int32_t used = 0;
  for (int32_t i = 0; i < index->slotCount; ++i) {
    if (!ListSlotUsed(slots[i])) continue;
    slots[i] = on ? slots[i] | bit : slots[i] & ~bit;
    ++used;
  }
  return used;
}

int16_t ListSetFlag(int16_t type, int32_t number, int16_t markBit, int16_t on) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 1;
  MemLocked<ListIndex> index(h);
  if (number < 1 || number > index->slotCount) return 1;
  uint32_t& slot = ListSlot(index.get(), number);
  if (slot == 0) return 1;
  if (ListSlotUsed(slot)) slot = on ? slot | Bit(markBit) : slot & ~Bit(markBit);
  return 0;
}

int16_t ListTestFlag(int16_t type, int32_t number, int16_t markBit) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 0;
  MemLocked<ListIndex> index(h);
  if (number < 1 || number > index->slotCount) return 0;
  uint32_t slot = ListSlot(index.get(), number);
  return ListSlotUsed(slot) && (slot & Bit(markBit)) ? 1 : 0;
}
