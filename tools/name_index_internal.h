// Shared by the name index's files: its blocks, the text table's lookups, entry building, the
// order comparisons and the stored-form checks.
#pragma once

#include "platform/memory.h"
#include "tools/name_index.h"

#include <cstdint>
#include <string_view>

constexpr int32_t INDEX_TABLE_HEAD = 12;
constexpr int32_t INDEX_STRINGS_HEAD = 16;
constexpr int32_t INDEX_STRINGS_STEP = 1000;
constexpr int32_t INDEX_TEXT_MAX = 255; // longest name text read from a record
constexpr int16_t INDEX_STORED_KINDS[6] = {1, 2, 3, 7, 8, 9};

extern MemHandle gIndexStrings;
// Byte offset of each text in the strings block, so text n is found without a walk.
extern MemHandle gIndexTextOffsets;
// The stored orders by sort kind (only 1, 2, 3, 7, 8 and 9 are used).
extern MemHandle gIndexSortLists[INDEX_KIND_MAX + 1];

bool IndexIsStoredKind(int16_t kind);
// A person changed while this file had no index: its stored copy no longer holds everyone.
extern bool gIndexMissedUpdate;
// IndexFree without its trace, for the index's own use.
void IndexFreeAll();
int32_t IndexTableBytes(int32_t count); // 28 + 16 x count

// The table locked for a batch of work.
struct IndexTableView {
  IndexTableView();
  explicit operator bool() const { return head != nullptr; }
  // The entry of id, or null outside 1..count and the block.
  IndexEntry* Entry(int32_t id) const;

  MemLocked<uint8_t> lock;
  IndexTableHead* head = nullptr;
  IndexEntry* entries = nullptr; // entries[0] is entry 0
  int32_t room = 0;              // entries the block holds
};

// The text table locked for a batch of lookups.
struct IndexStringsView {
  IndexStringsView();
  explicit operator bool() const { return head != nullptr; }
  std::string_view Text(int32_t n) const; // empty outside 0..count-1
  // Number of text, or -1; insertAt gets the number it would take.
  int32_t Find(std::string_view text, int32_t* insertAt) const;

  MemLocked<uint8_t> lock;
  MemLocked<int32_t> offsets;
  IndexStringsHead* head = nullptr;
  int32_t count = 0;
};

// Byte order of the texts; the same for building, inserting and looking up.
int IndexCollate(std::string_view a, std::string_view b);

// A new strings block holding the given texts (ascending, unique), with its offsets table;
// false when memory runs out.
bool IndexNewStrings(const std::string_view* texts, int32_t count);
// The number of text, inserting it (and renumbering every entry at or above its number) when
// absent; -1 when memory runs out.
int32_t IndexAddString(std::string_view text, int32_t* inserted);
// Rebuilds the offsets table from a strings block already checked; false on memory.
bool IndexMakeOffsets();
// First and last numbers of the texts that begin with prefix (byte for byte); -1 and -1.
void IndexFindStringRange(std::string_view prefix, int32_t* first, int32_t* last);
uint16_t IndexStringsChecksum(MemHandle strings, int32_t blobSize);
uint16_t IndexTableChecksum(MemHandle table);
// True when a strings block read from a file is sound: head, texts, order and count agree.
bool IndexStringsAreSound(MemHandle strings, int32_t blobSize);

// The two blobs as stored, in one record or, when too long for one, in pieces (the rest in
// items of REC_INDEX_SORT after the orders). Put: false when a piece could not be written;
// pieces from an earlier, longer blob are removed. Read: the whole blob in a new block of its
// length + spare bytes, size its length. Drop: the pieces from number from on.
enum class IndexLoaded { Ok, Damaged, NoMemory };
bool IndexPutBlob(int16_t type, const void* data, int32_t length);
IndexLoaded IndexReadBlob(int16_t type, int32_t minSize, int32_t spare, MemOwned& out,
                          int32_t& size);
void IndexDropPieces(int16_t type, int32_t from);

// Order comparisons for the sort kinds; negative, 0 or positive. Ids break no ties.
int IndexCompare(const IndexEntry& a, const IndexEntry& b, int16_t kind);
int16_t IndexEntrySex(const IndexEntry& e);
uint16_t IndexLastKey(const IndexEntry& e);
uint16_t IndexMarriedKey(const IndexEntry& e);

// The stored order of kind, built when absent and merged when not up to date; 0 on memory.
MemHandle IndexGetSort(int16_t kind);
void IndexBuildSort(int16_t kind);
void IndexRefreshSort(int16_t kind);
void IndexSortRemovePerson(int32_t personId);
void IndexFreeSorts();
// True when an order read from a file names each indexed id at most once and is in order.
bool IndexSortIsSound(MemHandle list, int16_t kind);
