// The family file block store: the only code that reads or writes a family file's bytes.
// A family file is an 88-byte header, a free table of 500 holes, a directory of 300 typed
// entries and behind them 128-byte blocks, each record a whole number of blocks. The store
// allocates and frees blocks, writes and checks records, keeps the header tables on disk,
// opens, creates and closes files (one current, one more detached), reads files written in
// the other byte order, and rebuilds its tables and the list indexes from the blocks.
//
// Damaged files never crash it: every count and length read from a file is checked against
// the structure and the file's size before it is used.
#pragma once

#include "core/file.h"
#include "core/path.h"
#include "platform/memory.h"

#include <cstdint>

// Record list types (directory types and record types of list indexes).
constexpr int16_t REC_PERSON = 0x2001;
constexpr int16_t REC_FAMILY = 0x2002;
constexpr int16_t REC_DEFINITION = 0x2003;
constexpr int16_t REC_SOURCE = 0x2004;
constexpr int16_t REC_TEXT = 0x3001;
constexpr int16_t REC_SETTING = 0x3002;
constexpr int16_t REC_LAYOUT = 0x3003;
constexpr int16_t REC_PREV_LIST = 0x3004;
constexpr int16_t REC_INDEX_SORT = 0x3005;
// Added to a list type for the records of the list's items (a person record is 0x2101).
constexpr int16_t REC_ITEM_FLAG = 0x100;

constexpr uint32_t REC_MAGIC_LIVE = 0x01020305;
constexpr uint32_t REC_MAGIC_DELETED = 0x01020306;

// A list slot: the record's offset and two flag bits.
constexpr uint32_t SLOT_OFFSET_MASK = 0x3FFFFFFF;
constexpr uint32_t SLOT_WORK = 0x40000000;
constexpr uint32_t SLOT_MARK = 0x80000000;
constexpr uint32_t SLOT_RESERVED = 0xC0000000; // exactly this: a number never handed out

constexpr int32_t STORE_BLOCK_SIZE = 128;
constexpr int32_t STORE_HEADER_BYTES = 88;
constexpr int32_t STORE_FREE_ENTRIES = 500;
constexpr int32_t STORE_DIR_ENTRIES = 300;
constexpr int32_t STORE_FREE_TABLE_BYTES = STORE_FREE_ENTRIES * 8; // 4000
constexpr int32_t STORE_DIR_BYTES = STORE_DIR_ENTRIES * 12;        // 3600
constexpr int32_t STORE_DATA_START = 88 + 4000 + 3600;             // 7688, the first block
constexpr int16_t STORE_FORMAT = 512;                              // 20-byte record headers
constexpr int16_t STORE_FORMAT_OLD = 256;                          // 12-byte record headers
constexpr int16_t STORE_BYTE_ORDER_MARK = 0x5749;
constexpr int16_t STORE_MAX_HOLE_BLOCKS = 32767;

// Stored layouts, byte for byte.
struct FamilyFileHeader {
  char magic[4]; // "KFW2" ("KWFD" accepted)
  uint32_t reserved;
  int16_t format;
  int16_t byteOrder;
  int16_t dataVersion;
  int16_t zero14;
  int16_t zero16;
  int16_t openFlag; // never converted
  char title[35];
  uint8_t zero55[33];
};
static_assert(sizeof(FamilyFileHeader) == 88);

struct FreeEntry {
  int16_t blocks; // 0: empty entry
  int16_t zero;
  uint32_t offset; // 0xFFFFFFFF in an empty entry
};
static_assert(sizeof(FreeEntry) == 8);

struct DirEntry {
  int16_t type; // 0: empty entry
  int16_t zero;
  uint32_t offset;
  uint32_t handle; // in memory only: a list's loaded index; written as zero
};
static_assert(sizeof(DirEntry) == 12);

struct RecordHeader {
  int16_t blocks;
  int16_t type;
  uint32_t magic;
  int32_t length;
  int32_t number; // format 512 only
  uint32_t time;  // format 512 only
};
static_assert(sizeof(RecordHeader) == 20);

// The head of a list index; slotCount u32 slots follow it.
struct ListIndex {
  int32_t totalBytes; // 20 + 4 x slotCount
  int16_t type;
  int16_t step;
  int32_t reserved; // written as 0; in memory, the lowest number that may be free (0: from 1)
  int32_t current;
  int32_t slotCount;
};
static_assert(sizeof(ListIndex) == 20);

// One open family file, in one movable zero-filled block.
struct FamilyFileCtx {
  FileHandle file;       // FILE_INVALID when closed or when a reopen failed
  int16_t unclean;       // the open flag as found when the file was opened
  int16_t swapped;       // written in the other byte order
  int16_t byteOrderMark; // as found
  int16_t format;        // 256 or 512
  int16_t headerSize;    // 12 or 20
  int16_t freeTableInUse;
  int16_t openFlagOnDisk; // the file's open flag is known to be set on disk
  MemHandle header;       // FamilyFileHeader
  MemHandle freeTable;    // FreeEntry[500]
  MemHandle directory;    // DirEntry[300]
  PathSpec path;
  int16_t rebuilt;     // this open rebuilt the tables and list slots from the blocks
  int32_t lostRecords; // records the file's lists and directory name that it ends before
};

extern MemHandle gFamilyFile;   // the current context; 0 when no family file is current
extern FamilyFileCtx* gFileCtx; // the current context, locked while it is current
extern int16_t gWriteThrough;   // header tables written at once, in-place writes flushed
extern int16_t gFileGrew;       // a record was appended since the tables were last saved

// Files and the second file. Open answers 0 or a message code (26, 35, 45, 64, 81, 82).
int16_t StoreCreateFile(PathSpec& spec, int16_t dataVersion, const char* title);
int16_t StoreOpenFile(PathSpec& spec, int16_t forUse);
// Why the last StoreOpenFile failed, beyond its code, so the user can be told what to do.
enum StoreOpenCause : int16_t {
  STORE_CAUSE_NONE,            // no more to say than the code
  STORE_CAUSE_NOT_FOUND,       // no file of that name (or its folder is missing)
  STORE_CAUSE_NO_PERMISSION,   // the file may not be opened for reading and writing
  STORE_CAUSE_NOT_FAMILY_FILE, // it is some other kind of file (or a folder)
  STORE_CAUSE_DAMAGED,         // a family file whose header tables or indexes cannot be read
};
StoreOpenCause StoreLastOpenCause();
int16_t StoreCloseFile();
// Makes ctx (0: none) current and answers the one that was current.
MemHandle StoreSwitchFile(MemHandle ctx);
int16_t StoreIsOpen();
int16_t StoreIsSwapped();
int16_t StoreWasUnclean();
// 1 when opening the current file rebuilt it (unclean, a list index lost, Ctrl held): what
// others stored about its records may then be out of date.
int16_t StoreWasRebuilt();
// The records the current file's lists and directory name that could not be read because the
// file ends before them or inside them (a file cut short); 0 for a whole file.
int32_t StoreLostRecords();
int32_t StoreGetFileSize();
// Answers what switching on writes: 0, or 1 when the header tables could not be written.
int16_t StoreSetWriteThrough(int16_t on);
// 0, or 1 when write-through is on and the header tables could not be written.
int16_t StoreSaveTables();
int16_t StoreSaveAll(); // 1 when an index or the tables could not be written
// 0 when the rebuilt list indexes and tables were saved (the indexes are then freed, to be
// loaded again); 1 when they could not be written: the indexes stay loaded, as the only
// true copy, and the file stays marked open until they reach it.
int16_t StoreRebuild();

// Records. Offsets are file offsets of record headers; number 0 accepts any record number.
// StorePutRecord answers the record's offset, 0 when it could not be written (the old record
// is then left as it was).
int32_t StorePutRecord(int32_t oldOffset, int16_t type, const void* data, int32_t length,
                       int32_t number);
int16_t StoreGetRecord(int32_t offset, int16_t type, void* buffer, int32_t maxLength,
                       int32_t number);
int32_t StoreCheckRecord(int32_t offset, int16_t type);
int32_t StoreRecordCapacity(int32_t offset, int16_t type, int32_t number);
int32_t StoreRecordSpan(int32_t offset, int16_t& type);
int16_t StoreFreeRecord(int32_t offset, int16_t type);
int16_t StoreMarkRecord(int32_t offset, int16_t live);
uint32_t StoreRecordTime(int32_t offset); // 1 when the header cannot be read
int32_t StoreAllocBlocks(int32_t length);
void StoreAddHole(int32_t offset, int16_t blocks);
void StoreSortHoles();
void StoreClearFreeTable(FreeEntry* table);

// Directory and settings blobs.
int16_t StoreFindDirEntry(int16_t type); // index or -1; type 0 finds the first empty entry
int16_t StoreGetDirEntry(int16_t type, int32_t* offset, MemHandle* handle);
// 1 when the type is new and the directory is full.
int16_t StoreSetDirEntry(int16_t type, int32_t offset, MemHandle handle, int16_t force);
int16_t StoreRemoveDirEntry(int16_t type);
// No data removes the blob. 1 when the record could not be written (the old one is kept).
int16_t StorePutBlob(int16_t type, const void* data, int32_t length);
int16_t StoreGetBlob(int16_t type, void* buffer, int32_t length);
int16_t StoreGetBlobSize(int16_t type, int32_t& size);

// Conversions for a file in the other byte order, in place. The record header's number and
// time are converted only for format 512 (the current file's).
void StoreSwapHeader(FamilyFileHeader& h);
void StoreSwapFreeEntry(FreeEntry& e);
void StoreSwapDirEntry(DirEntry& e);
void StoreSwapRecordHeader(RecordHeader& h);
void StoreSwapListIndex(ListIndex& index);
