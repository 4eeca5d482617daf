// Id list entries: creation, the header's fields, finding, removing and sorted insertion, the
// record count and the stored checksum. The room a block really has bounds every walk.
#include "tools/id_list.h"

#include "tools/id_list_internal.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kAppendStep = 64;

int32_t ClampedCount(MemHandle list) {
  IdListView v(list);
  return v ? v.count : 0;
}

// Grows the block to hold at least entries entries; false when memory runs out.
bool EnsureRoom(MemHandle list, int32_t entries) {
  uint32_t need = static_cast<uint32_t>(IDLIST_HEADER_BYTES) + 4u * static_cast<uint32_t>(entries);
  if (MemSize(list) >= need) return true;
  return MemRealloc(list, need);
}

} // namespace

IdListView::IdListView(MemHandle list) : lock(list) {
  if (!lock || MemSize(list) < static_cast<uint32_t>(IDLIST_HEADER_BYTES)) return;
  header = reinterpret_cast<IdListHeader*>(lock.get());
  entries = reinterpret_cast<uint32_t*>(lock.get() + IDLIST_HEADER_BYTES);
  room = static_cast<int32_t>((MemSize(list) - IDLIST_HEADER_BYTES) / 4);
  count = std::clamp(header->count, 0, room);
}

MemHandle IdListCreate(int32_t capacity) {
  capacity = std::max(capacity, 0);
  MemHandle h = MemAlloc(static_cast<uint32_t>(IDLIST_HEADER_BYTES) + 4u * capacity);
  if (!h) return 0;
  MemLocked<IdListHeader> header(h);
  header->capacity = capacity;
  return h;
}

MemHandle IdListCreateTextBlock() {
  MemHandle h = MemAlloc(IDLIST_TEXT_HEADER_BYTES);
  if (!h) return 0;
  MemLocked<int32_t> p(h);
  p[0] = IDLIST_TEXT_HEADER_BYTES;
  return h;
}

void IdListFree(MemHandle list) {
  if (!list) return;
  MemHandle text = 0;
  {
    IdListView v(list);
    if (v) text = v.header->textBlock;
  }
  if (text && MemIsValid(text)) MemFree(text);
  MemFree(list);
}

int16_t IdListGetKind(MemHandle list) {
  IdListView v(list);
  return v ? v.header->listKind : 0;
}

int16_t IdListGetFamilyFlag(MemHandle list) {
  IdListView v(list);
  return v ? v.header->familyFlag : 0;
}

int32_t IdListGetParam(MemHandle list) {
  IdListView v(list);
  return v ? v.header->param : 0;
}

int16_t IdListIsUpToDate(MemHandle list) {
  IdListView v(list);
  return v ? v.header->upToDate : 0;
}

int32_t IdListGetCount(MemHandle list) {
  return ClampedCount(list);
}

uint32_t IdListGetAt(MemHandle list, int32_t i) {
  IdListView v(list);
  return v && i >= 0 && i < v.count ? v.entries[i] : 0;
}

int32_t IdListAppend(MemHandle list, uint32_t value) {
  if (!list) return -1;
  int32_t count = 0;
  {
    IdListView v(list);
    if (!v) return -1;
    count = v.count;
    if (count < v.room) {
      v.entries[count] = value;
      v.header->count = count + 1;
      v.header->capacity = std::max(v.header->capacity, count + 1);
      return count;
    }
  }
  if (!EnsureRoom(list, count + kAppendStep)) return -1;
  IdListView v(list);
  v.entries[count] = value;
  v.header->count = count + 1;
  v.header->capacity = std::max(v.header->capacity, count + 1);
  return count;
}

int32_t IdListFindId(MemHandle list, uint32_t value) {
  IdListView v(list);
  if (!v) return -1;
  const uint32_t* begin = v.entries;
  const uint32_t* end = begin + v.count;
  const uint32_t* at = std::find(begin, end, value);
  return at == end ? -1 : static_cast<int32_t>(at - begin);
}

int32_t IdListFindNumber(MemHandle list, int32_t number) {
  IdListView v(list);
  if (!v) return -1;
  for (int32_t i = 0; i < v.count; ++i)
    if (static_cast<int32_t>(v.entries[i] & IDLIST_ID_MASK) == number) return i;
  return -1;
}

void IdListRemoveId(MemHandle list, uint32_t value) {
  IdListView v(list);
  if (!v) return;
  uint32_t* end = v.entries + v.count;
  uint32_t* at = std::find(v.entries, end, value);
  if (at == end) return;
  std::memmove(at, at + 1, static_cast<size_t>(end - at - 1) * 4);
  v.header->count = v.count - 1;
}

int32_t IdListInsertSorted(MemHandle list, uint32_t value) {
  if (!list) return 0;
  int32_t count = 0;
  bool full = false;
  {
    IdListView v(list);
    if (!v) return 0;
    count = v.count;
    full = count >= v.header->capacity || count >= v.room;
  }
  if (full) {
    if (!EnsureRoom(list, count + 1)) return -1;
    MemLocked<IdListHeader> header(list);
    header->capacity = count + 1;
  }
  IdListView v(list);
  auto less = [](uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a) < static_cast<int32_t>(b);
  };
  uint32_t* end = v.entries + count;
  uint32_t* at = std::upper_bound(v.entries, end, value, less);
  std::memmove(at + 1, at, static_cast<size_t>(end - at) * 4);
  *at = value;
  v.header->count = count + 1;
  return static_cast<int32_t>(at - v.entries);
}

int32_t IdListCountRecords(MemHandle list, int32_t* count) {
  if (!list) return 0;
  BusySetCursor(-1);
  int32_t n = 0;
  {
    IdListView v(list);
    for (int32_t i = 0; v && i < v.count; ++i)
      switch (v.entries[i] & IDLIST_TYPE_MASK) {
      case IDLIST_PERSON:
      case IDLIST_SOURCE:
      case IDLIST_FAMILY: ++n; break;
      default: break;
      }
  }
  BusySetCursor(0);
  if (count) *count = n;
  return n;
}

uint16_t IdListChecksum(MemHandle list) {
  IdListView v(list);
  if (!v) return 0;
  int64_t n = IDLIST_HEADER_BYTES + 4 * static_cast<int64_t>(v.header->capacity);
  uint16_t sum = static_cast<uint16_t>(n);
  // Bytes past the block cannot be summed; such a list never matches its stored sum anyway,
  // because its loader checks the capacity against the stored size first.
  int64_t end = std::min<int64_t>(n, MemSize(list));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(v.header);
  for (int64_t i = 2; i < end; ++i)
    sum = static_cast<uint16_t>(sum + static_cast<int8_t>(bytes[i]));
  return sum;
}
