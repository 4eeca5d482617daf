// The index in the family file: loading and checking it at open, storing it at close. A
// blob or order is used only when its size, head, checksum and contents agree; anything else
// is rebuilt from the person records, never reported and never read beyond what was stored.
#include "tools/id_list_internal.h"
#include "tools/name_index_internal.h"

#include "core/call_trace.h"
#include "core/list.h"
#include "core/store.h"
#include "platform/os_system.h"
#include "platform/win_types.h"
#include "ui/msgbox.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr int32_t kLoadSpare = 500;
constexpr int32_t kItemSizeQuery = 0x7FFFFFF;
constexpr int32_t kMinOrderItem = 41;

using Loaded = IndexLoaded;

// The stored table's text-block handle means nothing once read, so the copy saved here holds
// a mark in its place: its texts and Soundex keys follow the naming rule of today (the
// Windows-1252 ligatures spelt out, accented letters coded by their base letters). A copy
// without it was saved by an earlier rule and is kept only when no text could differ.
constexpr uint32_t kNamingRuleMark = 0x31454C52; // "RLE1"
bool gStoredRuleMarked = false;

// Reads a blob into a new block of its size + 500 bytes.
Loaded ReadBlob(int16_t type, int32_t minSize, MemOwned& out, int32_t& size) {
  return IndexReadBlob(type, minSize, kLoadSpare, out, size);
}

Loaded LoadTable() {
  MemOwned table;
  int32_t size = 0;
  Loaded r = ReadBlob(BLOB_INDEX_ENTRIES, IndexTableBytes(0), table, size);
  if (r != Loaded::Ok) return r;
  {
    MemLocked<IndexTableHead> head(table.get());
    // The stored count is checked by division: a huge one must not wrap into a match.
    if (head->version != INDEX_VERSION || head->count < 0 ||
        (size - IndexTableBytes(0)) % static_cast<int32_t>(sizeof(IndexEntry)) != 0 ||
        head->count != (size - IndexTableBytes(0)) / static_cast<int32_t>(sizeof(IndexEntry)))
      return Loaded::Damaged;
    gStoredRuleMarked = head->stringsRef == kNamingRuleMark;
    head->stringsRef = 0;
  }
  gIndexEntries = table.release();
  uint16_t stored = 0;
  {
    MemLocked<IndexTableHead> head(gIndexEntries);
    stored = head->checksum;
  }
  return IndexTableChecksum(gIndexEntries) == stored ? Loaded::Ok : Loaded::Damaged;
}

Loaded LoadStrings() {
  MemOwned strings;
  int32_t size = 0;
  Loaded r = ReadBlob(BLOB_INDEX_STRINGS, INDEX_STRINGS_HEAD, strings, size);
  if (r != Loaded::Ok) return r;
  uint16_t stored = 0;
  {
    MemLocked<IndexStringsHead> head(strings.get());
    stored = head->checksum;
  }
  if (IndexStringsChecksum(strings.get(), size) != stored ||
      !IndexStringsAreSound(strings.get(), size))
    return Loaded::Damaged;
  gIndexStrings = strings.release();
  if (!IndexMakeOffsets()) return Loaded::NoMemory;
  MemLocked<IndexTableHead> head(gIndexEntries);
  head->stringsRef = gIndexStrings;
  return Loaded::Ok;
}

// Every indexed person names texts that exist, and absent people are all zero.
bool EntriesAreSound() {
  IndexTableView t;
  IndexStringsView s;
  if (!t || !s) return false;
  for (int32_t id = 0; id <= t.head->count; ++id) {
    const IndexEntry& e = t.entries[id];
    if (!(e.flags & INDEX_ENTRY_EXISTS) || id == 0) {
      if (e.flags || e.firstName || e.lastName || e.marriedName) return false;
      continue;
    }
    if (e.flags & 0x80000000u) return false;
    for (int32_t n : {e.firstName, e.lastName, e.marriedName})
      if (n < 0 || n >= s.count) return false;
  }
  return true;
}

// Whether an earlier naming rule could have made any text, or the Soundex key beside it,
// differently: it spelt out 0xAE, 0xBE, 0xCE and 0xCF as AE, ae, OE and oe, kept the
// Windows-1252 ligatures, and coded accented letters as no letters.
bool TextsDependOnNamingRule() {
  IndexStringsView s;
  if (!s) return true;
  for (int32_t n = 0; n < s.count; ++n) {
    std::string_view text = s.Text(n);
    for (char c : text)
      if (static_cast<unsigned char>(c) >= 0x80) return true;
    if (text.find("AE") != text.npos || text.find("OE") != text.npos) return true;
  }
  return false;
}

// An order is kept only when its item is long enough for its capacity and everything agrees.
void LoadSort(int16_t kind) {
  int32_t size = ListReadText(REC_INDEX_SORT, kind, nullptr, kItemSizeQuery);
  if (size < kMinOrderItem) return;
  MemOwned list(MemAlloc(static_cast<uint32_t>(size)));
  if (!list) return;
  {
    MemLocked<char> p(list.get());
    if (ListReadText(REC_INDEX_SORT, kind, p.get(), size) != size) return;
  }
  uint16_t stored = 0;
  {
    IdListView v(list.get());
    if (!v || v.header->capacity < 0 ||
        IDLIST_HEADER_BYTES + 4 * static_cast<int64_t>(v.header->capacity) > size)
      return;
    stored = v.header->checksum;
  }
  if (IdListChecksum(list.get()) != stored) return;
  {
    // The stored handle of a text block means nothing now; an order has none.
    IdListView v(list.get());
    v.header->textBlock = 0;
  }
  if (!IndexSortIsSound(list.get(), kind)) return;
  gIndexSortLists[kind] = list.release();
}

void StoreSort(int16_t kind) {
  MemHandle list = gIndexSortLists[kind];
  if (!list) {
    ListWriteText(REC_INDEX_SORT, kind, nullptr, 0);
    return;
  }
  {
    IdListView v(list);
    if (!v) return;
    v.header->capacity = std::clamp(v.header->capacity, v.count, v.room);
    v.header->textBlock = 0;
  }
  uint16_t sum = IdListChecksum(list);
  IdListView v(list);
  v.header->checksum = sum;
  // An order too long for one item is not kept (it is sorted again when first used): the
  // item from an earlier close must not stand for it.
  if (ListWriteText(REC_INDEX_SORT, kind, reinterpret_cast<const char*>(v.header),
                    IDLIST_HEADER_BYTES + 4 * v.header->capacity) != kind)
    ListWriteText(REC_INDEX_SORT, kind, nullptr, 0);
}

void DeleteStored() {
  StorePutBlob(BLOB_INDEX_ENTRIES, nullptr, 0);
  StorePutBlob(BLOB_INDEX_STRINGS, nullptr, 0);
  IndexDropPieces(BLOB_INDEX_ENTRIES, 1);
  IndexDropPieces(BLOB_INDEX_STRINGS, 1);
  for (int16_t kind : INDEX_STORED_KINDS)
    ListWriteText(REC_INDEX_SORT, kind, nullptr, 0);
}

// After the store was rebuilt, people the stored index never heard of may have come back
// (a program stopped after it had added them, before its index was saved): the index must
// name exactly the people of the person list.
bool EntriesMatchPeople() {
  int32_t highest = 0;
  ListScan(REC_PERSON, nullptr, &highest, nullptr, nullptr, nullptr, nullptr);
  IndexTableView t;
  if (!t || highest > t.head->count) return false;
  for (int32_t id = 1; id <= t.head->count; ++id) {
    const IndexEntry* e = t.Entry(id);
    bool indexed = e && (e->flags & INDEX_ENTRY_EXISTS) != 0;
    if (indexed != (ListRecordExists(REC_PERSON, id) != 0)) return false;
  }
  return true;
}

// Checked at every open, as cheaply as one pass over the entries and the person slots: the
// index names as many people as the person list holds, and the same highest id. An index
// saved while people were made without it (a program that added them and never told it, a
// file written by another program) is caught here and rebuilt.
bool EntriesCountPeople() {
  int32_t people = 0, highest = 0;
  ListScan(REC_PERSON, nullptr, &highest, &people, nullptr, nullptr, nullptr);
  IndexTableView t;
  if (!t) return false;
  int32_t indexed = 0, highestIndexed = 0;
  for (int32_t id = 1; id <= t.head->count; ++id) {
    const IndexEntry* e = t.Entry(id);
    if (!e || !(e->flags & INDEX_ENTRY_EXISTS)) continue;
    ++indexed;
    highestIndexed = id;
  }
  return indexed == people && highestIndexed == highest;
}

// Loads the stored index; Damaged when it must be rebuilt.
Loaded LoadStored() {
  Loaded r = LoadTable();
  if (r != Loaded::Ok) return r;
  r = LoadStrings();
  if (r != Loaded::Ok) return r;
  if (!EntriesAreSound()) return Loaded::Damaged;
  if (!gStoredRuleMarked && TextsDependOnNamingRule()) return Loaded::Damaged;
  if (!EntriesCountPeople()) return Loaded::Damaged;
  if (StoreWasRebuilt() && !EntriesMatchPeople()) return Loaded::Damaged;
  for (int16_t kind : INDEX_STORED_KINDS)
    LoadSort(kind);
  return Loaded::Ok;
}

} // namespace

uint16_t IndexTableChecksum(MemHandle table) {
  MemLocked<uint8_t> p(table);
  if (!p || MemSize(table) < static_cast<uint32_t>(INDEX_TABLE_HEAD)) return 0;
  const auto* head = reinterpret_cast<const IndexTableHead*>(p.get());
  const auto* entries = reinterpret_cast<const IndexEntry*>(p.get() + INDEX_TABLE_HEAD);
  int64_t room = (MemSize(table) - INDEX_TABLE_HEAD) / sizeof(IndexEntry);
  int64_t last = std::min<int64_t>(head->count, room - 1);
  uint16_t sum = static_cast<uint16_t>(head->version + 28);
  for (int64_t i = 0; i <= last; ++i)
    sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(entries[i].firstName));
  return sum;
}

void IndexLoad() {
  TraceCall("IndexLoad");
  IndexFreeAll();
  gIndexMissedUpdate = false;
  Loaded r = StoreWasUnclean() ? Loaded::Damaged : LoadStored();
  if (r == Loaded::NoMemory) {
    IndexFreeAll();
    MsgBoxShow(INDEX_NO_MEMORY, 0);
    return;
  }
  if (r == Loaded::Damaged) {
    IndexFreeAll();
    // Ctrl held skips the rebuild and leaves the file without an index. That is no lack of
    // memory, so nothing is shown; the stored copy is dropped, since people changed in this
    // session are not indexed and it would be out of date at the next open.
    bool skipped = OsKeyIsDown(VK_CONTROL);
    if (IndexRebuild() != 0) {
      IndexFreeAll();
      if (skipped)
        DeleteStored();
      else
        MsgBoxShow(INDEX_NO_MEMORY, 0);
      return;
    }
  }
  if (!gIndexSortLists[INDEX_LAST_FIRST]) IndexBuildSort(INDEX_LAST_FIRST);
}

int16_t IndexSave() {
  TraceCall("IndexSave");
  if (!gIndexEntries) {
    // The stored copy would come back at the next open without the people changed since.
    if (gIndexMissedUpdate) DeleteStored();
    return 0;
  }
  int32_t count = 0;
  {
    IndexTableView t;
    if (t) count = t.head->count;
  }
  if (count < 1 || !gIndexStrings) {
    DeleteStored();
    return 0;
  }
  bool written = false;
  {
    int32_t used = 0;
    {
      MemLocked<IndexStringsHead> head(gIndexStrings);
      used = head->usedBytes;
    }
    uint16_t sum = IndexStringsChecksum(gIndexStrings, used);
    MemLocked<IndexStringsHead> head(gIndexStrings);
    head->checksum = sum;
    written = IndexPutBlob(BLOB_INDEX_STRINGS, head.get(), used);
  }
  if (written) {
    uint16_t sum = IndexTableChecksum(gIndexEntries);
    MemLocked<IndexTableHead> head(gIndexEntries);
    head->checksum = sum;
    head->stringsRef = kNamingRuleMark;
    written = IndexPutBlob(BLOB_INDEX_ENTRIES, head.get(), IndexTableBytes(count));
    head->stringsRef = gIndexStrings;
  }
  if (!written) {
    // A blob left from an earlier close would pair old texts with new numbers, or stand
    // for this session's index: either way the next open must rebuild.
    DeleteStored();
    return 1;
  }
  for (int16_t kind : INDEX_STORED_KINDS)
    StoreSort(kind);
  return 0;
}
