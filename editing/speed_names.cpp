// Creating, loading, saving and freeing the speed-name lists; editing them belongs to the
// Speed Names dialog.
#include "editing/speed_names.h"

#include "core/call_trace.h"
#include "core/store.h"

#include <cstring>
#include <vector>

MemHandle gSpeedPlaces = 0;
MemHandle gSpeedSurnames = 0;

namespace {
constexpr int32_t SPEED_HEADER_BYTES = 8;
constexpr int16_t SPEED_CAPACITY = 100;
} // namespace

MemHandle SpeedListCreate() {
  TraceCall("SpeedListCreate");
  MemHandle h = MemAlloc(SPEED_HEADER_BYTES);
  if (!h) return 0;
  MemLocked<uint8_t> p(h);
  int32_t total = SPEED_HEADER_BYTES;
  int16_t capacity = SPEED_CAPACITY;
  std::memcpy(p.get(), &total, 4);
  std::memcpy(p.get() + 4, &capacity, 2);
  return h;
}

namespace {

// Whether a stored block holds together: its total is its size, at most 100 names, each entry
// even-sized, as long as its text and NUL need, its text ending inside it, the entries ending
// exactly at the total, and the ranks 1..count each once.
bool SpeedListIsSound(const uint8_t* p, int32_t size) {
  int32_t total = 0;
  uint16_t capacity = 0, count = 0;
  std::memcpy(&total, p, 4);
  std::memcpy(&capacity, p + 4, 2);
  std::memcpy(&count, p + 6, 2);
  if (total != size || capacity != SPEED_CAPACITY || count > capacity) return false;
  std::vector<bool> ranks(count + 1u, false);
  int32_t pos = SPEED_HEADER_BYTES;
  for (uint16_t i = 0; i < count; ++i) {
    if (total - pos < 6) return false;
    uint16_t entrySize = 0, rank = 0;
    std::memcpy(&entrySize, p + pos, 2);
    std::memcpy(&rank, p + pos + 2, 2);
    if (entrySize < 6 || entrySize % 2 != 0 || entrySize > total - pos) return false;
    const auto* text = reinterpret_cast<const char*>(p + pos + 4);
    size_t length = strnlen(text, entrySize - 4u);
    if (length == entrySize - 4u || ((4 + length + 2) & ~size_t{1}) != entrySize) return false;
    if (rank < 1 || rank > count || ranks[rank]) return false;
    ranks[rank] = true;
    pos += entrySize;
  }
  return pos == total;
}

} // namespace

void SpeedListReset(MemHandle list) {
  if (!list || !MemRealloc(list, SPEED_HEADER_BYTES)) return;
  MemLocked<uint8_t> p(list);
  int32_t total = SPEED_HEADER_BYTES;
  int16_t capacity = SPEED_CAPACITY, count = 0;
  std::memcpy(p.get(), &total, 4);
  std::memcpy(p.get() + 4, &capacity, 2);
  std::memcpy(p.get() + 6, &count, 2);
}

MemHandle SpeedListLoad(MemHandle list, int16_t blobType) {
  TraceCall("SpeedListLoad");
  int32_t size = 0;
  if (!list || StoreGetBlobSize(blobType, size) != 0 || size < SPEED_HEADER_BYTES) return list;
  if (!MemRealloc(list, static_cast<uint32_t>(size))) return list;
  bool sound = false;
  {
    MemLocked<uint8_t> p(list);
    sound = StoreGetBlob(blobType, p.get(), size) == 0 && SpeedListIsSound(p.get(), size);
  }
  // A stored list that does not hold together is not trusted: the list starts empty.
  if (!sound) SpeedListReset(list);
  return list;
}

int16_t SpeedListSave(MemHandle list, int16_t blobType) {
  TraceCall("SpeedListSave");
  if (!list) return 0;
  MemLocked<uint8_t> p(list);
  int32_t total;
  std::memcpy(&total, p.get(), 4);
  if (total > 0 && static_cast<uint32_t>(total) <= MemSize(list))
    StorePutBlob(blobType, p.get(), total);
  return 0;
}

void SpeedListFree(MemHandle list) {
  TraceCall("SpeedListFree");
  if (list) MemFree(list);
}
