// Creating, opening and closing family files. An open that fails leaves nothing in memory,
// leaves the file as it was (unless a rebuild ran) and leaves the previously current file
// current.
#include "core/list.h"
#include "core/list_internal.h"
#include "core/store.h"
#include "core/store_internal.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/win_types.h"

#include <cstring>

namespace {

// The context and its three tables, zero-filled; 0 when memory runs out.
MemHandle NewContext(const PathSpec& spec) {
  MemHandle ctx = MemAlloc(sizeof(FamilyFileCtx));
  if (!ctx) return 0;
  MemHandle header = MemAlloc(STORE_HEADER_BYTES);
  MemHandle free = MemAlloc(STORE_FREE_TABLE_BYTES);
  MemHandle dir = MemAlloc(STORE_DIR_BYTES);
  if (!header || !free || !dir) {
    for (MemHandle h : {header, free, dir})
      if (h) MemFree(h);
    MemFree(ctx);
    return 0;
  }
  MemLocked<FamilyFileCtx> c(ctx);
  c->file = FILE_INVALID;
  c->header = header;
  c->freeTable = free;
  c->directory = dir;
  c->path = spec;
  return ctx;
}

void FreeContext(MemHandle ctx) {
  if (!ctx) return;
  {
    MemLocked<FamilyFileCtx> c(ctx);
    if (c->file != FILE_INVALID) FileClose(c->file);
    MemFree(c->header);
    MemFree(c->freeTable);
    MemFree(c->directory);
  }
  MemFree(ctx);
}

// Discards the current context (made current for the attempt) and restores the one before.
void DropCurrent(MemHandle previous) {
  MemHandle ctx = StoreSwitchFile(previous);
  FreeContext(ctx);
}

// The free table and directory are read whole into a zeroed image and only then copied in,
// so a file cut short leaves the tables as they were (empty). The directory's reserved words
// are never taken from the file: in memory they hold the handles of loaded indexes.
int16_t ReadTables(FileHandle f) {
  constexpr int32_t kBytes = STORE_FREE_TABLE_BYTES + STORE_DIR_BYTES;
  MemOwned image(MemAlloc(kBytes));
  if (!image) return 26;
  MemLocked<uint8_t> bytes(image.get());
  if (FileRead(f, bytes.get(), kBytes) != kBytes) return 64; // cut short: not a whole family file
  std::memcpy(gStoreFree, bytes.get(), STORE_FREE_TABLE_BYTES);
  std::memcpy(gStoreDir, bytes.get() + STORE_FREE_TABLE_BYTES, STORE_DIR_BYTES);
  if (gFileCtx->swapped)
    for (int i = 0; i < STORE_FREE_ENTRIES; ++i)
      StoreSwapFreeEntry(gStoreFree[i]);
  for (int i = 0; i < STORE_DIR_ENTRIES; ++i) {
    if (gFileCtx->swapped) StoreSwapDirEntry(gStoreDir[i]);
    gStoreDir[i].handle = 0;
  }
  StoreSanitizeFreeTable();
  return 0;
}

// The header checks, in order; 0 when the file can be used as a family file.
int16_t CheckHeader(int16_t forUse) {
  FamilyFileHeader& h = *gStoreHeader;
  if (std::memcmp(h.magic, "KFW2", 4) != 0 && std::memcmp(h.magic, "KWFD", 4) != 0)
    return 64; // whatever the rest says, this is not a family file
  int16_t rc = 0;
  if (gFileCtx->swapped && forUse) rc = 81;
  if (h.format == STORE_FORMAT) {
    gFileCtx->headerSize = 20;
  } else if (h.format == STORE_FORMAT_OLD) {
    gFileCtx->headerSize = 12;
  } else {
    rc = h.format > STORE_FORMAT ? 82 : 64;
  }
  gFileCtx->format = h.format;
  return rc;
}

// The records the loaded indexes and the directory name that the file ends before. Records
// never overlap, so only the one that starts last inside the file can run past its end: one
// header is read, whatever the file's size.
int32_t CountRecordsPastEnd() {
  int64_t size = StoreGetFileSize();
  int32_t count = 0;
  uint32_t last = 0;
  auto note = [&](uint32_t offset) {
    if (!StoreIsBlockOffset(offset)) return;
    if (int64_t(offset) + gFileCtx->headerSize > size)
      ++count;
    else if (offset > last)
      last = offset;
  };
  for (int i = 0; i < STORE_DIR_ENTRIES; ++i) {
    const DirEntry& e = gStoreDir[i];
    if (e.type == 0) continue;
    note(e.offset);
    if (!StoreIsListType(e.type) || !e.handle) continue;
    MemLocked<ListIndex> index(e.handle);
    for (int32_t n = 1; n <= index->slotCount; ++n)
      note(ListSlot(index.get(), n) & SLOT_OFFSET_MASK);
  }
  if (last && StoreRecordCutShort(last)) ++count;
  return count;
}

StoreOpenCause gLastOpenCause = STORE_CAUSE_NONE;

// Why the system would not open the file (asked before anything else calls the system).
StoreOpenCause CauseOfOpenFailure(PathSpec& spec) {
  OsError error = OsLastError();
  if (OsIsFolder(PathGetFullName(spec))) return STORE_CAUSE_NOT_FAMILY_FILE;
  switch (error) {
  case OS_ERR_NOT_FOUND:
  case OS_ERR_PATH_NOT_FOUND: return STORE_CAUSE_NOT_FOUND;
  case OS_ERR_ACCESS: return STORE_CAUSE_NO_PERMISSION;
  default: return STORE_CAUSE_NONE;
  }
}

// What a failed open's code says of the file once it was opened.
StoreOpenCause CauseOfCode(int16_t rc, bool familyMagic) {
  switch (rc) {
  case 64: return familyMagic ? STORE_CAUSE_DAMAGED : STORE_CAUSE_NOT_FAMILY_FILE;
  case 45:
  case -100: return STORE_CAUSE_DAMAGED;
  default: return STORE_CAUSE_NONE;
  }
}

} // namespace

StoreOpenCause StoreLastOpenCause() {
  return gLastOpenCause;
}

int16_t StoreCreateFile(PathSpec& spec, int16_t dataVersion, const char* title) {
  MemHandle ctx = NewContext(spec);
  if (!ctx) return 1;
  MemHandle previous = StoreSwitchFile(ctx);
  gFileCtx->file = FileCreate(gFileCtx->path);
  if (gFileCtx->file == FILE_INVALID) {
    DropCurrent(previous);
    return 1;
  }
  FamilyFileHeader& h = *gStoreHeader;
  std::memcpy(h.magic, "KFW2", 4);
  h.format = STORE_FORMAT;
  h.byteOrder = STORE_BYTE_ORDER_MARK;
  h.dataVersion = dataVersion;
  h.openFlag = 1;
  if (title) std::strncpy(h.title, title, sizeof h.title - 1);
  gFileCtx->format = STORE_FORMAT;
  gFileCtx->headerSize = 20;
  gFileCtx->freeTableInUse = 1;
  gFileCtx->byteOrderMark = STORE_BYTE_ORDER_MARK;
  StoreClearFreeTable(gStoreFree);
  if (!StoreWriteTables()) { // the open flag first, flushed
    DropCurrent(previous);
    FileDeleteIfExists(spec); // the file is already truncated: leave no stub behind
    return 1;
  }
  return 0;
}

int16_t StoreOpenFile(PathSpec& spec, int16_t forUse) {
  MemHandle ctx = NewContext(spec);
  if (!ctx) return 26;
  gLastOpenCause = STORE_CAUSE_NONE;
  MemHandle previous = StoreSwitchFile(ctx);
  FileHandle f = FileOpen(gFileCtx->path, 0);
  if (f == FILE_INVALID) {
    int16_t rc = OsLastError() == OS_ERR_SHARING ? 35 : 45;
    gLastOpenCause = CauseOfOpenFailure(spec);
    DropCurrent(previous);
    return rc;
  }
  gFileCtx->file = f;
  gFileCtx->freeTableInUse = 1;

  int16_t rc = 0;
  int32_t got = FileRead(f, gStoreHeader, STORE_HEADER_BYTES);
  // A file that begins as a family file does but is cut short is a damaged one.
  bool familyMagic = got >= 4 && (std::memcmp(gStoreHeader->magic, "KFW2", 4) == 0 ||
                                  std::memcmp(gStoreHeader->magic, "KWFD", 4) == 0);
  if (got != STORE_HEADER_BYTES) {
    rc = 64;
  } else {
    gFileCtx->byteOrderMark = gStoreHeader->byteOrder;
    gFileCtx->swapped = gStoreHeader->byteOrder != STORE_BYTE_ORDER_MARK;
    if (gFileCtx->swapped) StoreSwapHeader(*gStoreHeader);
    rc = CheckHeader(forUse);
  }
  if (rc == 0) {
    gFileCtx->unclean = gStoreHeader->openFlag != 0;
    gFileCtx->openFlagOnDisk = gFileCtx->unclean;
    // It reaches the disk before the first change (StoreMarkFileOpen), whatever the
    // write-through setting: batch work may move records long before the tables are saved.
    gStoreHeader->openFlag = 1;
    rc = ReadTables(f);
    // A size that cannot be told (past 2 GiB, which no family file reaches) would put new
    // records over old ones and make a rebuild find nothing.
    if (rc == 0 && StoreGetFileSize() < STORE_DATA_START) rc = 45;
  }
  if (rc == 0) {
    int16_t load = gFileCtx->unclean ? 0 : ListLoadIndexes(0);
    // A file cut short (a copy or a download that stopped) names records it no longer
    // holds; it is rebuilt like a file left open, which frees those numbers and finds what
    // is left. One that cannot be rebuilt opens as it is, its lost records counted.
    int32_t pastEnd = load == 0 && !gFileCtx->unclean ? CountRecordsPastEnd() : 0;
    bool rebuildable = !gFileCtx->swapped && gFileCtx->format == STORE_FORMAT;
    bool rebuild = load == -100 || gFileCtx->unclean ||
                   (gFileCtx->format == STORE_FORMAT_OLD && forUse) || OsKeyIsDown(VK_CONTROL) ||
                   (pastEnd > 0 && rebuildable);
    rc = load;
    if (rebuild) {
      if (gFileCtx->swapped) {
        rc = 45; // files in the other byte order are never rebuilt
      } else {
        ListFreeIndexes(0, 0);
        if (gFileCtx->format == STORE_FORMAT_OLD) {
          rc = 82;
        } else {
          // Rebuilt indexes that could not be saved stay loaded: the copies on disk are
          // the stale ones the rebuild was for.
          bool saved = StoreRebuild() == 0;
          gFileCtx->rebuilt = 1;
          if (gFileCtx->file == FILE_INVALID)
            rc = 45;
          else
            rc = saved ? ListLoadIndexes(0) : 0;
        }
      }
    }
    if (!rebuild) gFileCtx->lostRecords = pastEnd;
  }
  if (rc != 0) {
    gLastOpenCause = CauseOfCode(rc, familyMagic);
    ListFreeIndexes(0, 0);
    DropCurrent(previous);
    return rc;
  }
  gWriteThrough = 1;
  gFileGrew = 0;
  return 0;
}

int16_t StoreCloseFile() {
  if (!gFileCtx) return 0;
  // A file lost at a reopen could not take the lists and tables: that close failed too.
  int16_t rc = 1;
  // Everything goes out and is flushed under the open flag; only then is the flag cleared, so
  // a close cut short anywhere leaves a file that the next open rebuilds.
  if (gFileCtx->file != FILE_INVALID) {
    rc = StoreSaveAll();
    if (rc == 0 && !StoreWriteOpenFlag(0)) rc = 1;
  }
  ListFreeIndexes(0, 0);
  DropCurrent(0);
  return rc;
}
