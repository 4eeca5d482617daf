// Text items: records holding a u32 length that counts its own 4 bytes, then the text. A
// length word that claims more than the record holds is cut to the record.
#include "core/list.h"
#include "core/list_internal.h"
#include "core/store_internal.h"

#include <algorithm>
#include <cstring>

namespace {

// Makes number current and answers its record's offset, 0 when there is none (or -1 when
// the list is missing or number is outside the slots).
int32_t CurrentOffset(int16_t type, int32_t number) {
  MemHandle h = ListIndexHandle(type);
  if (!h) return -1;
  MemLocked<ListIndex> index(h);
  if (number < 1 || number > index->slotCount) return -1;
  index->current = number;
  return static_cast<int32_t>(ListSlot(index.get(), number) & SLOT_OFFSET_MASK);
}

// The text bytes of the item at offset, -1 when it cannot be read.
int32_t TextBytes(int16_t type, int32_t offset, int32_t number) {
  uint32_t word = 0;
  if (StoreGetRecord(offset, ListItemType(type), &word, 4, number) != 0) return -1;
  if (StoreIsSwapped()) word = StoreSwap32(word);
  int32_t stored = StoreCheckRecord(offset, ListItemType(type));
  if (stored < 4) return -1;
  int32_t length = static_cast<int32_t>(std::min<uint32_t>(word, static_cast<uint32_t>(stored)));
  return std::max(length - 4, 0);
}

} // namespace

int32_t ListReadText(int16_t type, int32_t number, char* buffer, int32_t maxLength) {
  int32_t offset = CurrentOffset(type, number);
  if (offset <= 0) return -1;
  int32_t text = TextBytes(type, offset, number);
  if (text < 0) return -1;
  int32_t n = std::clamp(maxLength, 0, text);
  if (!buffer || maxLength == 0 || n == 0) return n;
  MemOwned block(MemAlloc(static_cast<uint32_t>(n) + 4));
  if (!block) return -1;
  MemLocked<uint8_t> p(block.get());
  if (StoreGetRecord(offset, ListItemType(type), p.get(), n + 4, number) != 0) return -1;
  std::memcpy(buffer, p.get() + 4, n);
  return n;
}

int32_t ListWriteText(int16_t type, int32_t number, const char* data, int32_t length) {
  MemHandle h = ListIndexHandle(type);
  if (!h || length < 0) return -1;
  if ((!data || !*data) && length == 0) {
    if (number == 0) return 0;
    return ListDeleteRecord(type, number) == 0 ? 0 : -1;
  }
  if (!data) return -1;
  int64_t bytes = length ? length : static_cast<int64_t>(std::strlen(data)) + 1;
  if (bytes + 4 > INT32_MAX) return -1;
  if (number == 0) number = ListFirstFree(type);
  if (number < 1 || ListReadRecord(type, 0, number) != 0) return -1;

  uint32_t slot;
  {
    MemLocked<ListIndex> index(h);
    slot = ListSlot(index.get(), number);
  }
  int32_t oldOffset = static_cast<int32_t>(slot & SLOT_OFFSET_MASK);
  MemOwned block(MemAlloc(static_cast<uint32_t>(bytes + 4)));
  if (!block) return -1;
  int32_t place;
  {
    MemLocked<uint8_t> p(block.get());
    uint32_t word = static_cast<uint32_t>(bytes + 4);
    if (StoreIsSwapped()) word = StoreSwap32(word);
    std::memcpy(p.get(), &word, 4);
    std::memcpy(p.get() + 4, data, static_cast<size_t>(bytes));
    place = StorePutRecord(oldOffset, ListItemType(type), p.get(), static_cast<int32_t>(bytes + 4),
                           number);
  }
  if (place == 0) return -1;
  {
    MemLocked<ListIndex> index(h);
    ListSlot(index.get(), number) = static_cast<uint32_t>(place) | ListSlotKeptFlags(slot);
  }
  // A batch (write-through off) saves the index once at its end, as it does for records.
  if (place != oldOffset && gWriteThrough) ListSaveIndex(type, 0);
  return number;
}

int32_t ListTextLength(int16_t type, int32_t number) {
  int32_t offset = CurrentOffset(type, number);
  if (offset <= 0) return 0;
  int32_t text = TextBytes(type, offset, number);
  return text < 0 ? 0 : text;
}
