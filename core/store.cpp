// The store's shared state: which family file is current, its locked header tables, and
// writing those tables back (at once while write-through is on, later during batch work).
#include "core/store.h"
#include "core/list.h"
#include "core/services/messages.h"
#include "core/store_internal.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr int16_t MSG_FILE_LOST = 97;

} // namespace

MemHandle gFamilyFile = 0;
FamilyFileCtx* gFileCtx = nullptr;
int16_t gWriteThrough = 1;
int16_t gFileGrew = 0;

FamilyFileHeader* gStoreHeader = nullptr;
FreeEntry* gStoreFree = nullptr;
DirEntry* gStoreDir = nullptr;

MemHandle StoreSwitchFile(MemHandle ctx) {
  MemHandle previous = gFamilyFile;
  if (previous == ctx) return previous;
  if (gFileCtx) {
    MemUnlock(gFileCtx->header);
    MemUnlock(gFileCtx->freeTable);
    MemUnlock(gFileCtx->directory);
    MemUnlock(previous);
  }
  gFamilyFile = 0;
  gFileCtx = nullptr;
  gStoreHeader = nullptr;
  gStoreFree = nullptr;
  gStoreDir = nullptr;
  if (ctx && MemIsValid(ctx)) {
    gFamilyFile = ctx;
    gFileCtx = static_cast<FamilyFileCtx*>(MemLock(ctx));
    gStoreHeader = static_cast<FamilyFileHeader*>(MemLock(gFileCtx->header));
    gStoreFree = static_cast<FreeEntry*>(MemLock(gFileCtx->freeTable));
    gStoreDir = static_cast<DirEntry*>(MemLock(gFileCtx->directory));
  }
  return previous;
}

int16_t StoreIsOpen() {
  return gFamilyFile != 0 && gFileCtx ? 1 : 0;
}

int16_t StoreIsSwapped() {
  return gFileCtx && gFileCtx->swapped ? 1 : 0;
}

int16_t StoreWasUnclean() {
  return gFileCtx && gFileCtx->unclean ? 1 : 0;
}

int16_t StoreWasRebuilt() {
  return gFileCtx && gFileCtx->rebuilt ? 1 : 0;
}

int32_t StoreLostRecords() {
  return gFileCtx ? gFileCtx->lostRecords : 0;
}

int32_t StoreGetFileSize() {
  if (!gFileCtx || gFileCtx->file == FILE_INVALID) return 0;
  return FileGetSize(gFileCtx->file);
}

bool StoreIsListType(int16_t type) {
  return type >= 0x2000 && type <= 0x3FFF;
}

int16_t StoreSetWriteThrough(int16_t on) {
  gWriteThrough = on;
  return StoreSaveTables();
}

// One write of all 7688 bytes, converted on a copy so memory stays in this machine's order.
bool StoreWriteTables() {
  if (!gFileCtx || gFileCtx->file == FILE_INVALID) return false;
  MemOwned image(MemAlloc(STORE_DATA_START));
  if (!image) return false;
  MemLocked<uint8_t> bytes(image.get());
  auto* header = reinterpret_cast<FamilyFileHeader*>(bytes.get());
  auto* free = reinterpret_cast<FreeEntry*>(bytes.get() + STORE_HEADER_BYTES);
  auto* dir =
      reinterpret_cast<DirEntry*>(bytes.get() + STORE_HEADER_BYTES + STORE_FREE_TABLE_BYTES);
  std::memcpy(header, gStoreHeader, STORE_HEADER_BYTES);
  std::memcpy(free, gStoreFree, STORE_FREE_TABLE_BYTES);
  std::memcpy(dir, gStoreDir, STORE_DIR_BYTES);
  for (int i = 0; i < STORE_DIR_ENTRIES; ++i)
    dir[i].handle = 0;
  if (gFileCtx->swapped) {
    StoreSwapHeader(*header);
    for (int i = 0; i < STORE_FREE_ENTRIES; ++i)
      StoreSwapFreeEntry(free[i]);
    for (int i = 0; i < STORE_DIR_ENTRIES; ++i)
      StoreSwapDirEntry(dir[i]);
  }
  if (gStoreHeader->openFlag && !StoreMarkFileOpen()) return false;
  FileHandle f = gFileCtx->file;
  bool ok = FileSeek(f, 0) && FileWrite(f, bytes.get(), STORE_DATA_START) == STORE_DATA_START;
  // The new length is committed on the open file: closing and reopening it would drop the
  // share locks and let another program open it for writing in between.
  if (ok && gFileGrew) ok = FileFlush(f);
  if (ok)
    gFileGrew = 0;
  else
    StoreNoteWriteFailure();
  return ok;
}

// The open flag alone (never converted), flushed: a kill from here on leaves a file that the
// next open rebuilds, whether or not the tables were saved since.
bool StoreWriteOpenFlag(int16_t on) {
  if (!gFileCtx || gFileCtx->file == FILE_INVALID) return false;
  gStoreHeader->openFlag = on;
  FileHandle f = gFileCtx->file;
  constexpr uint32_t kOpenFlagAt = offsetof(FamilyFileHeader, openFlag);
  bool ok =
      FileSeek(f, kOpenFlagAt) && FileWrite(f, &gStoreHeader->openFlag, 2) == 2 && FileFlush(f);
  if (ok)
    gFileCtx->openFlagOnDisk = on ? 1 : 0;
  else
    StoreNoteWriteFailure();
  return ok;
}

bool StoreMarkFileOpen() {
  if (!gFileCtx) return false;
  return gFileCtx->openFlagOnDisk || StoreWriteOpenFlag(1);
}

// A full disk is an answer the callers handle (the write is refused, the old data kept). Any
// other failure means the file itself is lost (its handle gone, an I/O error): that is said
// once, and the handle is let go so that nothing more is written or read; the open flag
// stays set on disk, so the next open rebuilds from what had reached the file.
void StoreNoteWriteFailure() {
  if (!gFileCtx || gFileCtx->file == FILE_INVALID || OsLastError() == OS_ERR_DISK_FULL) return;
  FileClose(gFileCtx->file);
  gFileCtx->file = FILE_INVALID;
  MsgBoxShow(MSG_FILE_LOST, 0);
}

int16_t StoreSaveTables() {
  if (!gWriteThrough) return 0;
  return StoreWriteTables() ? 0 : 1;
}

int16_t StoreSaveAll() {
  if (!gFileCtx) return 1;
  int16_t types[STORE_DIR_ENTRIES];
  int n = 0;
  for (int i = 0; i < STORE_DIR_ENTRIES; ++i)
    if (StoreIsListType(gStoreDir[i].type) && gStoreDir[i].handle) types[n++] = gStoreDir[i].type;
  bool ok = true;
  for (int i = 0; i < n; ++i)
    if (ListSaveIndex(types[i], 0) != 0) ok = false;
  // An index left stale on disk must not be trusted at the next open: the file stays marked
  // open, so that open rebuilds the slots from the records.
  if (!ok) gStoreHeader->openFlag = 1;
  gFileGrew = 1;
  gWriteThrough = 1;
  if (!StoreWriteTables()) ok = false;
  return ok ? 0 : 1;
}
