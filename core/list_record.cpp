// The record protocol of a list: a read (with or without a buffer) makes a number the list's
// current record, and a write stores the buffer as that record, keeping the slot's flags.
// A write that fails leaves the slot on the old record, which the store keeps intact.
#include "core/list.h"
#include "core/list_internal.h"
#include "core/store_internal.h"
#include "core/tagged_record.h"

#include <span>

namespace {

std::span<uint8_t> Whole(MemHandle rec, uint8_t* p) {
  return {p, MemSize(rec)};
}

} // namespace

int16_t ListReadRecord(int16_t type, MemHandle rec, int32_t number) {
  if (number < 1) return 1;
  MemHandle h = ListIndexHandle(type);
  if (!h) return 1;
  bool grew = false;
  {
    MemLocked<ListIndex> index(h);
    grew = number > index->slotCount;
  }
  if (grew && !ListGrowIndex(h, number)) {
    // No record can be made at number: a write that follows must not hit the one before.
    MemLocked<ListIndex>(h)->current = 0;
    if (rec) RecClear(rec);
    return 1;
  }
  uint32_t offset;
  {
    MemLocked<ListIndex> index(h);
    index->current = number;
    offset = ListSlot(index.get(), number) & SLOT_OFFSET_MASK;
  }
  if (rec) {
    RecClear(rec); // a record shorter than its own length field reads as empty
    if (!offset ||
        !StoreReadRecordInto(static_cast<int32_t>(offset), ListItemType(type), number, rec)) {
      RecClear(rec);
      return 1;
    }
    if (StoreIsSwapped()) {
      MemLocked<uint8_t> p(rec);
      RecSwapTagged(Whole(rec, p.get()), 0);
    }
  }
  // During batch work the index waits with the rest of the tables: saving it at every
  // growth step would rewrite it whole every few records, and the tables on disk would not
  // point at the copy anyway.
  if (grew && gWriteThrough) ListSaveIndex(type, 0);
  return 0;
}

int16_t ListWriteRecord(int16_t type, MemHandle rec) {
  MemHandle h = ListIndexHandle(type);
  if (!h || !rec) return 1;
  int32_t number;
  uint32_t slot;
  {
    MemLocked<ListIndex> index(h);
    number = index->current;
    if (number < 1 || number > index->slotCount) return 1;
    slot = ListSlot(index.get(), number);
  }
  int32_t oldOffset = static_cast<int32_t>(slot & SLOT_OFFSET_MASK);
  int32_t length = RecGetLength(rec);
  int32_t place;
  {
    MemLocked<uint8_t> p(rec);
    if (StoreIsSwapped()) RecSwapTagged(Whole(rec, p.get()), 1);
    place = StorePutRecord(oldOffset, ListItemType(type), p.get(), length, number);
    if (StoreIsSwapped()) RecSwapTagged(Whole(rec, p.get()), 0);
  }
  if (place == 0) return 1;
  {
    MemLocked<ListIndex> index(h);
    ListSlot(index.get(), number) = static_cast<uint32_t>(place) | ListSlotKeptFlags(slot);
  }
  if (gWriteThrough && place != oldOffset) ListSaveIndex(type, 1);
  return 0;
}

int16_t ListDeleteRecord(int16_t type, int32_t number) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 1;
  uint32_t offset;
  {
    MemLocked<ListIndex> index(h);
    if (number < 1 || number > index->slotCount) return 1;
    uint32_t& slot = ListSlot(index.get(), number);
    offset = slot & SLOT_OFFSET_MASK;
    slot = 0;
    ListNoteFreed(index.get(), number);
  }
  if (!offset) return 0;
  // Only this number's own record is freed: a damaged slot may point at another one.
  int32_t at = static_cast<int32_t>(offset);
  if (StoreRecordCapacity(at, ListItemType(type), number) < 1) return 1;
  return StoreFreeRecord(at, ListItemType(type)) == 0 ? 0 : 1;
}

// A missing list holds no record.
int32_t ListRecordExists(int16_t type, int32_t number) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 0;
  MemLocked<ListIndex> index(h);
  if (number < 1 || number > index->slotCount) return 0;
  return static_cast<int32_t>(ListSlot(index.get(), number) & SLOT_OFFSET_MASK);
}

int16_t ListReserveSlot(int16_t type, int32_t number) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 1;
  MemLocked<ListIndex> index(h);
  if (number >= 1 && number <= index->slotCount) {
    uint32_t& slot = ListSlot(index.get(), number);
    if (!ListSlotUsed(slot)) slot = SLOT_RESERVED;
  }
  return 0;
}

int32_t ListGetCurrent(int16_t type) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return 0;
  MemLocked<ListIndex> index(h);
  return index->current;
}
