// Shared by the block store's files and the record lists below it: the current file's locked
// header tables and the checks every record access goes through.
#pragma once

#include "core/store.h"

#include <cstdint>

// The current file's header tables, locked while it is current (null when none is).
extern FamilyFileHeader* gStoreHeader;
extern FreeEntry* gStoreFree;
extern DirEntry* gStoreDir;

// What holds of the current file between store calls (StoreCheckInvariants tests 1 and 2;
// debug builds assert it after every allocation, free and rebuild):
//  1. The free table, while in use: the used entries (blocks > 0) come first, in ascending
//     order of offset, each on a block boundary of the block area and at most
//     STORE_MAX_HOLE_BLOCKS long, none overlapping the next; the empty entries behind them
//     hold blocks 0 and offset STORE_NO_OFFSET. A sort also merges touching holes up to the
//     entry limit. So no block is ever handed out twice.
//  2. The directory: a new entry takes the first empty one (type 0), a removed one closes the
//     gap; lookups take the first entry of a type (a damaged file's directory is used as it
//     reads). The in-memory word `handle` is non-zero only on a list entry whose index is
//     loaded, and is written to the file as zero.
//  3. A list slot holds a record's offset in its low 30 bits with the work and mark bits above
//     (SLOT_WORK, SLOT_MARK); 0 is an empty slot and SLOT_RESERVED, exactly, a number kept
//     back. The offset bits name a block offset or nothing the store reads: every read checks
//     the record's header first.
//  4. The open flag: 1 on disk (written and flushed, `openFlagOnDisk`) before the first change
//     after an open, whatever the write-through setting; 0 only after a close has flushed
//     everything. A file found with the flag set was not closed and is rebuilt at open.
bool StoreCheckInvariants();

constexpr uint32_t STORE_NO_OFFSET = 0xFFFFFFFF;    // the offset of an empty free entry
constexpr uint32_t STORE_OFFSET_LIMIT = 0x40000000; // records end below 1 GiB (30-bit slots)

uint16_t StoreSwap16(uint16_t v);
uint32_t StoreSwap32(uint32_t v);

// Blocks for a record of length data bytes in the current format; above 32,767 (or for a
// negative length) the record cannot be stored.
int64_t StoreBlocksFor(int64_t length);
// The end of the block area: the file's size rounded up to a whole block.
uint32_t StoreBlockAreaEnd();
bool StoreIsBlockOffset(uint32_t offset); // in the block area and on a block boundary

// Reads the record header at offset (converted, number and time 0 for format 256).
bool StoreReadHeader(uint32_t offset, RecordHeader& h);
// The file ends before the end of the record at offset: no whole header there, or a live
// header whose data runs past the end (the file was cut short).
bool StoreRecordCutShort(uint32_t offset);
// A live record of the type (0: any) and number (0 on either side: any) whose block count
// matches its length.
bool StoreHeaderValid(const RecordHeader& h, int16_t type, int32_t number);
// Reads the valid live record at offset into an unlocked block, first grown to the record's
// capacity, with one read of the header; false when there is no such record, the block cannot
// grow or the data cannot be read.
bool StoreReadRecordInto(int32_t offset, int16_t type, int32_t number, MemHandle block);

// Header tables: written from memory (false on a failed write); sorted without saving;
// cleaned of entries a damaged file may carry.
bool StoreWriteTables();
void StoreSortHolesInMemory();
// After a write or flush of the current file failed: unless the disk is full, the file is
// lost, which is said with a message and ends all access to it.
void StoreNoteWriteFailure();
// Writes and flushes the header's open flag only; false when it did not reach the file.
bool StoreWriteOpenFlag(int16_t on);
// Called before every change of the file: the open flag reaches the disk (written and
// flushed) before the first one after an open, whatever the write-through setting, so a kill
// from then on leaves a file that the next open rebuilds. An open that changes nothing leaves
// the file as it was. false when the flag could not be written: the change must not be made.
bool StoreMarkFileOpen();
void StoreSanitizeFreeTable();

bool StoreIsListType(int16_t type); // 0x2000 to 0x3FFF
