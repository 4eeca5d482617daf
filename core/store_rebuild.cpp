// Rebuilding a format-512 file's free table, directory and list slots from the blocks, after
// an unclean close, a missing index, or on request (Ctrl held at open).
//
// One buffered walk over the block area (pass 1) finds every record header, enters the
// latest copy of each list index and blob in the directory, and remembers the live records.
// The slot check (pass 2) and the item pass (pass 3) work from that list, so the file is
// read once. Only live records count: a deleted copy stays deleted. Whatever no live record
// covers becomes free space. Damaged headers (unknown magic, a block count that disagrees
// with the length or runs past the file) are stepped over one block at a time.
#include "core/list.h"
#include "core/list_internal.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/store_internal.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr int16_t kProgressText = 41; // "Validating"
constexpr int32_t kStepsPerProgress = 64;
constexpr uint32_t kReadChunk = 1 << 20;

// A live record met by the walk; type 0 once it has been freed.
struct LiveRecord {
  uint32_t pos;
  int32_t number;
  uint32_t time;
  int16_t type;
  int16_t blocks;
};

// The walk's records, in ascending order of position, in one movable block.
class LiveList {
public:
  LiveList() = default;
  ~LiveList() {
    if (h_) {
      MemUnlock(h_);
      MemFree(h_);
    }
  }
  LiveList(const LiveList&) = delete;
  LiveList& operator=(const LiveList&) = delete;

  bool Append(const LiveRecord& r) {
    if (count_ == cap_) {
      uint32_t cap = cap_ ? cap_ * 2 : 4096;
      if (h_) {
        MemUnlock(h_);
        bool ok = MemRealloc(h_, cap * sizeof(LiveRecord));
        p_ = static_cast<LiveRecord*>(MemLock(h_));
        if (!ok) return false;
      } else {
        h_ = MemAlloc(cap * sizeof(LiveRecord));
        if (!h_) return false;
        p_ = static_cast<LiveRecord*>(MemLock(h_));
      }
      cap_ = cap;
    }
    p_[count_++] = r;
    return true;
  }
  uint32_t Count() const { return count_; }
  LiveRecord& operator[](uint32_t i) { return p_[i]; }
  // Slots mostly follow the file's order, so the record after the last one found is tried
  // first.
  LiveRecord* Find(uint32_t pos) {
    if (hint_ + 1 < count_ && p_[hint_ + 1].pos == pos) return &p_[++hint_];
    LiveRecord* end = p_ + count_;
    LiveRecord* r =
        std::lower_bound(p_, end, pos, [](const LiveRecord& a, uint32_t b) { return a.pos < b; });
    if (r == end || r->pos != pos) return nullptr;
    hint_ = static_cast<uint32_t>(r - p_);
    return r;
  }

private:
  MemHandle h_ = 0;
  LiveRecord* p_ = nullptr;
  uint32_t count_ = 0, cap_ = 0, hint_ = 0;
};

// Reads the file in large chunks and hands out byte ranges of it.
class ChunkReader {
public:
  ChunkReader() : block_(MemAlloc(kReadChunk)), p_(block_.get()) {}
  // n bytes at pos, or null when the file ends first (or memory ran out).
  const uint8_t* Get(uint32_t pos, uint32_t n) {
    if (!p_) return nullptr;
    if (pos < start_ || uint64_t(pos) + n > uint64_t(start_) + length_) {
      start_ = pos;
      length_ = 0;
      if (!FileSeek(gFileCtx->file, pos)) return nullptr;
      int32_t got = FileRead(gFileCtx->file, p_.get(), kReadChunk);
      length_ = got > 0 ? static_cast<uint32_t>(got) : 0;
      if (length_ < n) return nullptr;
    }
    return p_.get() + (pos - start_);
  }
  void Invalidate() { length_ = 0; }

private:
  MemOwned block_;
  MemLocked<uint8_t> p_;
  uint32_t start_ = 0, length_ = 0;
};

struct Rebuild {
  LiveList live;
  ChunkReader reader;
  int32_t step = 0;
  bool full = false; // the walk's list could not grow: the slots are left as they are

  // The bar is striped and Esc cannot stop a rebuild, so every 64th block or slot is often
  // enough to keep the dialog painting; a step per unit cost several times the reading.
  void Progress() {
    if (++step % kStepsPerProgress == 0) ProgressStep(step);
  }

  // Frees a copy that lost (or a damaged index) and forgets it as live.
  void Free(uint32_t pos, int16_t type) {
    StoreFreeRecord(static_cast<int32_t>(pos), type);
    if (LiveRecord* r = live.Find(pos)) r->type = 0;
    reader.Invalidate();
  }

  uint32_t TimeOf(uint32_t pos) {
    if (pos == 0) return 0;
    if (LiveRecord* r = live.Find(pos)) return r->time;
    return StoreRecordTime(static_cast<int32_t>(pos));
  }

  // An index copy whose head disagrees with its record would be read past its end.
  bool IndexCopySound(uint32_t pos, const RecordHeader& h) {
    if (h.length < static_cast<int32_t>(sizeof(ListIndex))) return false;
    const uint8_t* p = reader.Get(pos + gFileCtx->headerSize, sizeof(ListIndex));
    if (!p) return false;
    ListIndex head;
    std::memcpy(&head, p, sizeof head);
    if (gFileCtx->swapped) StoreSwapListIndex(head);
    return ListIndexHeadFits(head, h.length, h.type);
  }

  void Pass1() {
    uint32_t end = StoreBlockAreaEnd();
    int64_t size = StoreGetFileSize();
    int32_t hs = gFileCtx->headerSize;
    uint32_t pos = STORE_DATA_START;
    while (uint64_t(pos) + hs <= end) {
      const uint8_t* p = reader.Get(pos, static_cast<uint32_t>(hs));
      if (!p) break;
      RecordHeader h{};
      std::memcpy(&h, p, hs);
      if (gFileCtx->swapped) StoreSwapRecordHeader(h);
      bool shaped = (h.magic == REC_MAGIC_LIVE || h.magic == REC_MAGIC_DELETED) && h.blocks >= 1 &&
                    StoreBlocksFor(h.length) == h.blocks;
      // A file cut short inside a record's data (its last block may still be partly there).
      bool cut = shaped && int64_t(pos) + hs + h.length > size;
      if (cut && h.magic == REC_MAGIC_LIVE) ++lost;
      bool sound = shaped && !cut && uint64_t(pos) + uint64_t(h.blocks) * STORE_BLOCK_SIZE <= end;
      Progress();
      if (sound && h.magic == REC_MAGIC_LIVE) {
        if (!live.Append({pos, h.number, h.time, h.type, h.blocks})) full = true;
        if (!(h.type & REC_ITEM_FLAG) && h.number == -1) TakeCopy(pos, h);
      }
      pos += sound ? uint32_t(h.blocks) * STORE_BLOCK_SIZE : STORE_BLOCK_SIZE;
    }
    // Free space is known only as far as the walk got.
    walkEnd = std::min(pos, end);
  }

  // The later copy of an index or blob wins; on equal stamps the one later in the file.
  void TakeCopy(uint32_t pos, const RecordHeader& h) {
    if (StoreIsListType(h.type) && !IndexCopySound(pos, h)) {
      Free(pos, h.type);
      return;
    }
    int32_t held = 0;
    StoreGetDirEntry(h.type, &held, nullptr);
    uint32_t heldPos = static_cast<uint32_t>(held);
    if (heldPos == 0 || h.time >= TimeOf(heldPos)) {
      if (StoreSetDirEntry(h.type, static_cast<int32_t>(pos), 0, 0) != 0) return;
      StoreMarkRecord(static_cast<int32_t>(pos), 1);
      if (heldPos) Free(heldPos, h.type);
    } else {
      Free(pos, h.type);
    }
  }

  // Slots whose offset is not a live record of the list with that number lose the offset
  // and keep their flags. Those that point past the end of the file are remembered: unless
  // another copy of the record turns up, they are records the file lost.
  void Pass2() {
    int64_t size = StoreGetFileSize();
    for (int i = 0; i < STORE_DIR_ENTRIES; ++i) {
      DirEntry& e = gStoreDir[i];
      if (!StoreIsListType(e.type) || !e.handle) continue;
      int16_t itemType = static_cast<int16_t>(e.type + REC_ITEM_FLAG);
      MemLocked<ListIndex> index(e.handle);
      for (int32_t n = 1; n <= index->slotCount; ++n) {
        uint32_t& slot = ListSlot(index.get(), n);
        uint32_t offset = slot & SLOT_OFFSET_MASK;
        Progress();
        if (!offset) continue;
        LiveRecord* r = live.Find(offset);
        if (!r || r->type != itemType || (r->number != 0 && r->number != n)) {
          slot &= ~SLOT_OFFSET_MASK;
          if (!r && int64_t(offset) + gFileCtx->headerSize > size) RememberPastEnd(e.type, n);
        }
      }
    }
  }

  void RememberPastEnd(int16_t type, int32_t n) {
    if (pastEnd.size() >= kMaxPastEnd) return;
    try {
      pastEnd.push_back({type, n});
    } catch (const std::bad_alloc&) {
    }
  }

  // After the items were put back: the remembered slots still empty are lost records.
  void CountPastEnd() {
    for (const auto& [type, n] : pastEnd) {
      MemHandle h = ListIndexHandle(type);
      if (!h) continue;
      MemLocked<ListIndex> index(h);
      if (n <= index->slotCount && !(ListSlot(index.get(), n) & SLOT_OFFSET_MASK)) ++lost;
    }
  }

  // Puts one live item into its list's slot, or frees it when the slot's copy is later.
  void TakeItem(LiveRecord& r, MemHandle h) {
    int32_t n = r.number;
    if (n < 1) return;
    int32_t count;
    {
      MemLocked<ListIndex> index(h);
      count = index->slotCount;
    }
    // An index saved before its list grew: grown to the number, within what a file of this
    // size could index.
    if (n > count && (n > std::max(count, StoreGetFileSize() / 4) || !ListGrowIndex(h, n))) return;
    uint32_t slot;
    {
      MemLocked<ListIndex> index(h);
      slot = ListSlot(index.get(), n);
    }
    uint32_t held = slot & SLOT_OFFSET_MASK;
    if (held == r.pos) return;
    int16_t type = r.type;
    if (held == 0 || r.time >= TimeOf(held)) {
      {
        MemLocked<ListIndex> index(h);
        ListSlot(index.get(), n) = r.pos | ListSlotKeptFlags(slot);
      }
      if (held) Free(held, type);
    } else {
      Free(r.pos, type);
    }
  }

  // Items of the lists that have a loaded index (or only of onlyType).
  void Pass3Items(int16_t onlyType) {
    int16_t lastType = 0;
    MemHandle lastHandle = 0;
    for (uint32_t i = 0; i < live.Count(); ++i) {
      LiveRecord& r = live[i];
      Progress();
      if (r.type == 0 || !(r.type & REC_ITEM_FLAG)) continue;
      int16_t list = static_cast<int16_t>(r.type - REC_ITEM_FLAG);
      if (!StoreIsListType(list) || (onlyType && list != onlyType)) continue;
      if (list != lastType) {
        lastType = list;
        lastHandle = ListIndexHandle(list);
      }
      if (lastHandle) TakeItem(r, lastHandle);
    }
  }

  // Every block that no live record covers is free.
  void Pass3Holes() {
    uint32_t from = STORE_DATA_START;
    auto addRun = [](uint32_t start, uint32_t end) {
      while (start < end) {
        uint32_t blocks = std::min<uint32_t>((end - start) / STORE_BLOCK_SIZE,
                                             static_cast<uint32_t>(STORE_MAX_HOLE_BLOCKS));
        StoreAddHole(static_cast<int32_t>(start), static_cast<int16_t>(blocks));
        start += blocks * STORE_BLOCK_SIZE;
      }
    };
    for (uint32_t i = 0; i < live.Count(); ++i) {
      LiveRecord& r = live[i];
      if (r.type == 0) continue;
      addRun(from, r.pos);
      from = r.pos + uint32_t(r.blocks) * STORE_BLOCK_SIZE;
    }
    addRun(from, walkEnd);
    StoreSortHoles();
  }

  uint32_t walkEnd = STORE_DATA_START;
  int32_t lost = 0; // records cut off by the end of the file
  // Slots that named a place past the end; a damaged index could name millions, and counting
  // them all tells the user no more.
  static constexpr size_t kMaxPastEnd = 1 << 20;
  std::vector<std::pair<int16_t, int32_t>> pastEnd;
};

// The program's lists: made again when their index is lost but their items are found.
} // namespace

int16_t StoreRebuild() {
  if (!gFileCtx || gFileCtx->format != STORE_FORMAT || gFileCtx->file == FILE_INVALID) return 0;
  ProgressOpen(kProgressText, 0, 0);
  ListFreeIndexes(0, 0);
  // Lists and blobs the directory places past the end of the file are lost with it.
  int32_t lostEntries = 0;
  for (int i = 0; i < STORE_DIR_ENTRIES; ++i)
    if (gStoreDir[i].type != 0 && StoreIsBlockOffset(gStoreDir[i].offset) &&
        int64_t(gStoreDir[i].offset) + gFileCtx->headerSize > StoreGetFileSize())
      ++lostEntries;
  StoreClearFreeTable(gStoreFree);
  for (int i = 0; i < STORE_DIR_ENTRIES; ++i)
    gStoreDir[i] = DirEntry{};

  Rebuild rb;
  rb.Pass1();
  ListLoadIndexes(0);
  // Without the whole list of live records nothing can be called free or stale.
  if (!rb.full) {
    rb.Pass2();
    rb.Pass3Items(0);
    rb.Pass3Holes();
  }

  // Lists whose index was lost: made again and filled from their items.
  bool found[std::size(kListShapes)] = {};
  for (uint32_t i = 0; i < rb.live.Count() && !rb.full; ++i)
    for (size_t k = 0; k < std::size(kListShapes); ++k)
      if (rb.live[i].type == kListShapes[k].type + REC_ITEM_FLAG) found[k] = true;
  for (size_t k = 0; k < std::size(kListShapes); ++k) {
    const ListShape& shape = kListShapes[k];
    if (!found[k] || StoreFindDirEntry(shape.type) >= 0 ||
        ListCreate(shape.type, shape.slots, shape.step) != 0)
      continue;
    rb.Pass3Items(shape.type);
    for (int32_t n = 1; n <= shape.reserved; ++n)
      ListReserveSlot(shape.type, n);
  }

  if (!rb.full) rb.CountPastEnd();
  gFileCtx->lostRecords = rb.lost + lostEntries;

  // Until the rebuilt slots reach the file they are the only record of where the people
  // are: when they cannot be written (a full disk) they stay loaded, and the file stays
  // marked open (StoreSaveAll leaves the flag set), so the close that saves them or the next
  // open's rebuild finds every record again.
  int16_t rc = StoreSaveAll();
  if (rc == 0) ListFreeIndexes(0, 0);
  ProgressClose();
  assert(StoreCheckInvariants());
  return rc;
}
