// Creating, loading, saving and freeing the speed-name lists; editing them belongs to the
// Speed Names dialog.
#include "editing/speed_names.h"

#include "core/call_trace.h"
#include "core/store.h"

#include <cstring>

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

MemHandle SpeedListLoad(MemHandle list, int16_t blobType) {
  TraceCall("SpeedListLoad");
  int32_t size = 0;
  if (!list || StoreGetBlobSize(blobType, size) != 0 || size < SPEED_HEADER_BYTES) return list;
  if (!MemRealloc(list, static_cast<uint32_t>(size))) return list;
  MemLocked<uint8_t> p(list);
  int32_t total = 0;
  if (StoreGetBlob(blobType, p.get(), size) == 0) std::memcpy(&total, p.get(), 4);
  // A stored total that disagrees with the blob is not trusted: keep the list empty.
  if (total != size) {
    total = SPEED_HEADER_BYTES;
    int16_t capacity = SPEED_CAPACITY, count = 0;
    std::memcpy(p.get(), &total, 4);
    std::memcpy(p.get() + 4, &capacity, 2);
    std::memcpy(p.get() + 6, &count, 2);
  }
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
