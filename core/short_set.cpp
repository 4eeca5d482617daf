// Short sets and a person's flags.
#include "core/short_set.h"

#include "core/record_tags.h"
#include "core/tagged_record.h"
#include "core/tagged_record_walk.h"

#include <algorithm>
#include <cstring>

namespace {

// The count that the block's bytes can back.
int32_t SsCount(const uint8_t* p, uint32_t blockSize) {
  if (blockSize < 2) return 0;
  int32_t room = static_cast<int32_t>(std::min<uint32_t>((blockSize - 2) / 2, SHORT_SET_MAX));
  return std::clamp<int32_t>(RecRead16(p), 0, room);
}

int16_t SsValue(const uint8_t* p, int32_t index) {
  return RecRead16(p + 2 + 2 * index);
}

} // namespace

MemHandle ShortSetNew() {
  return MemAlloc(SHORT_SET_SIZE);
}

MemHandle ShortSetLoad(MemHandle rec, int16_t tag) {
  MemHandle set = ShortSetNew();
  if (!set) return 0;
  uint8_t field[SHORT_SET_SIZE] = {};
  int16_t length = RecGetBytes(rec, tag, SHORT_SET_SIZE, field);
  if (length < 4) return set;
  int32_t count = std::clamp<int32_t>(RecRead16(field), 0, (length - 2) / 2);
  MemLocked<uint8_t> p(set);
  RecWrite16(p.get(), static_cast<int16_t>(count));
  std::memcpy(p.get() + 2, field + 2, 2 * count);
  return set;
}

int16_t ShortSetStore(MemHandle rec, int16_t tag, MemHandle set) {
  uint8_t field[SHORT_SET_SIZE] = {};
  int32_t count;
  {
    MemLocked<uint8_t> p(set);
    count = SsCount(p.get(), MemSize(set));
    RecWrite16(field, static_cast<int16_t>(count));
    std::memcpy(field + 2, p.get() + 2, 2 * count);
  }
  if (count == 0) return RecSetBytes(rec, tag, 0, nullptr);
  return RecSetBytes(rec, tag, static_cast<int16_t>(2 + 2 * count), field);
}

int16_t ShortSetAdd(MemHandle set, int16_t value) {
  if (ShortSetHas(set, value)) return 0;
  if (MemSize(set) < static_cast<uint32_t>(SHORT_SET_SIZE) && !MemRealloc(set, SHORT_SET_SIZE))
    return 1;
  MemLocked<uint8_t> p(set);
  int32_t count = SsCount(p.get(), MemSize(set));
  if (count >= SHORT_SET_MAX) return 1;
  RecWrite16(p.get() + 2 + 2 * count, value);
  RecWrite16(p.get(), static_cast<int16_t>(count + 1));
  return 0;
}

int16_t ShortSetRemove(MemHandle set, int16_t value) {
  MemLocked<uint8_t> p(set);
  int32_t count = SsCount(p.get(), MemSize(set));
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    int16_t v = SsValue(p.get(), i);
    if (v != value) RecWrite16(p.get() + 2 + 2 * kept++, v);
  }
  if (MemSize(set) >= 2) RecWrite16(p.get(), static_cast<int16_t>(kept));
  return kept != count ? 1 : 0;
}

int16_t ShortSetHas(MemHandle set, int16_t value) {
  MemLocked<uint8_t> p(set);
  int32_t count = SsCount(p.get(), MemSize(set));
  for (int32_t i = 0; i < count; ++i)
    if (SsValue(p.get(), i) == value) return 1;
  return 0;
}

int16_t ShortSetGet(MemHandle set, int16_t index) {
  MemLocked<uint8_t> p(set);
  if (index < 0 || index >= SsCount(p.get(), MemSize(set))) return 0;
  return SsValue(p.get(), index);
}

int16_t RecSetUserFlag(MemHandle personRec, int16_t flagId, int16_t mode) {
  MemOwned set(ShortSetLoad(personRec, TAG_FLAGS));
  if (!set) return 0;
  int16_t wasSet = ShortSetRemove(set.get(), flagId);
  bool changes = (mode > 0 && !wasSet) || (mode == 0 && wasSet);
  if (!changes) return wasSet;
  if (mode > 0 && ShortSetAdd(set.get(), flagId) != 0) return wasSet; // a full set stays
  ShortSetStore(personRec, TAG_FLAGS, set.get());
  return wasSet;
}
