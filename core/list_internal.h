// Shared by the record list files only: reaching a list's loaded index and its slots.
#pragma once

#include "core/store.h"

#include <cstdint>

// The store type of a list's records (the list type with the item flag).
inline int16_t ListItemType(int16_t type) {
  return static_cast<int16_t>(type + REC_ITEM_FLAG);
}

// The loaded index of a list; 0 when the list is missing.
MemHandle ListIndexHandle(int16_t type);

inline uint32_t* ListSlots(ListIndex* index) {
  return reinterpret_cast<uint32_t*>(index + 1);
}
// Slot of number (1-based; the caller checks the range).
inline uint32_t& ListSlot(ListIndex* index, int32_t number) {
  return ListSlots(index)[number - 1];
}
inline bool ListSlotUsed(uint32_t slot) {
  return (slot & SLOT_OFFSET_MASK) != 0;
}
// The flag bits a rewrite keeps: a reservation ends with the first write.
inline uint32_t ListSlotKeptFlags(uint32_t slot) {
  return slot == SLOT_RESERVED ? 0 : slot & ~SLOT_OFFSET_MASK;
}

// The free-number hint kept in a loaded index's reserved word: every slot below it is in use
// or reserved, so new records are numbered without a walk from slot 1. A slot that becomes
// free below it lowers it.
inline void ListNoteFreed(ListIndex* index, int32_t number) {
  if (index->reserved > number) index->reserved = number;
}

// An index head read from a record of length data bytes and list type: its slots must lie
// inside the record and its byte count agree, or a reader would run past its end.
inline bool ListIndexHeadFits(const ListIndex& head, int32_t length, int16_t type) {
  return length >= static_cast<int32_t>(sizeof(ListIndex)) && head.slotCount >= 0 &&
         head.slotCount <= (length - 20) / 4 && head.totalBytes == 20 + 4 * head.slotCount &&
         head.type == type;
}

// Grows an unlocked index to at least number slots, rounded up to its growth step; new
// slots are free. false when memory runs out or the count cannot be stored.
bool ListGrowIndex(MemHandle index, int32_t number);
