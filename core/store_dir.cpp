// The directory (300 typed entries, filled from the front) and the settings blobs: one record
// per directory type, found through its entry.
#include "core/store.h"
#include "core/store_internal.h"

#include <cstring>

// The scan stops at the first match, so type 0 finds the first empty entry; callers looking up a
// real type rule out 0 beforehand.
int16_t StoreFindDirEntry(int16_t type) {
  if (!gStoreDir) return -1;
  for (int16_t i = 0; i < STORE_DIR_ENTRIES; ++i)
    if (gStoreDir[i].type == type) return i;
  return -1;
}

// Outputs are filled before the zero test, so a result of 1 can still leave a zero in them. Only
// what the caller asks for is tested: a list with an offset but no loaded index passes when handle
// is null.
int16_t StoreGetDirEntry(int16_t type, int32_t* offset, MemHandle* handle) {
  int16_t i = type ? StoreFindDirEntry(type) : -1;
  if (i < 0) return 1;
  const DirEntry& e = gStoreDir[i];
  if (offset) *offset = static_cast<int32_t>(e.offset);
  if (handle) *handle = e.handle;
  if ((offset && e.offset == 0) || (handle && e.handle == 0)) return 1;
  return 0;
}

int16_t StoreSetDirEntry(int16_t type, int32_t offset, MemHandle handle, int16_t force) {
  if (type == 0 || !gStoreDir) return 1;
  int16_t i = StoreFindDirEntry(type);
  bool isNew = i < 0;
  if (isNew) i = StoreFindDirEntry(0);
  if (i < 0) return 1; // the directory is full: nothing is written
  DirEntry& e = gStoreDir[i];
  // A changed handle alone causes no save, because handles go to disk as zero.
  bool changed = isNew || e.offset != static_cast<uint32_t>(offset) || e.type != type;
  e.type = type;
  e.zero = 0;
  e.offset = static_cast<uint32_t>(offset);
  e.handle = handle;
  if (changed || force) StoreSaveTables();
  return 0;
}

int16_t StoreRemoveDirEntry(int16_t type) {
  int16_t i = type ? StoreFindDirEntry(type) : -1;
  if (i < 0) return 1;
  // Closing the gap keeps used entries at the front, but shifts later indexes down: removing entry
  // 297 moves 298 and 299, 24 bytes.
  std::memmove(&gStoreDir[i], &gStoreDir[i + 1], (STORE_DIR_ENTRIES - 1 - i) * sizeof(DirEntry));
  gStoreDir[STORE_DIR_ENTRIES - 1] = DirEntry{};
  StoreSaveTables();
  return 0;
}

// A blob that cannot be written keeps its old record, which the store leaves intact.
int16_t StorePutBlob(int16_t type, const void* data, int32_t length) {
  if (!gStoreDir || type == 0) return 1;
  int32_t old = 0;
  StoreGetDirEntry(type, &old, nullptr);
  if (!data) {
    // The entry goes before its blocks are freed, so the directory does not name reusable space.
    if (StoreRemoveDirEntry(type) == 0 && old) StoreFreeRecord(old, type);
    return 0;
  }
  int32_t place = StorePutRecord(old, type, data, length, -1);
  if (place == 0) return 1;
  // This fails only for a new type in a full directory; the record just written would be
  // unreachable, so its blocks are given back.
  if (StoreSetDirEntry(type, place, 0, 0) != 0) {
    StoreFreeRecord(place, type);
    return 1;
  }
  return 0;
}

int16_t StoreGetBlob(int16_t type, void* buffer, int32_t length) {
  int32_t offset = 0;
  if (StoreGetDirEntry(type, &offset, nullptr) != 0) return 1;
  return StoreGetRecord(offset, type, buffer, length, -1);
}

// An entry with offset 0 answers 0 with size 0, whereas StoreGetBlob answers 1 for it.
int16_t StoreGetBlobSize(int16_t type, int32_t& size) {
  size = 0;
  int16_t i = type ? StoreFindDirEntry(type) : -1;
  if (i < 0) return 1;
  int32_t offset = static_cast<int32_t>(gStoreDir[i].offset);
  if (offset) size = StoreCheckRecord(offset, type);
  return 0;
}
