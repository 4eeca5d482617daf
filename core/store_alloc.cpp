// The free table: up to 500 holes, kept sorted by offset with the empty entries behind the
// used ones. Allocation is best fit, appending at the end of the file when nothing fits.
// Holes never overlap after a sort: overlapping entries are cut back to the part the one
// before them does not cover, so no block can be handed out twice. A hole is at most 32,767
// blocks; a longer run of free blocks is kept as several touching entries.
#include "core/store.h"
#include "core/store_internal.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace {

constexpr uint64_t kBlock = STORE_BLOCK_SIZE;

bool Used(const FreeEntry& e) {
  return e.blocks > 0;
}
uint64_t Start(const FreeEntry& e) {
  return e.offset;
}
uint64_t End(const FreeEntry& e) {
  return static_cast<uint64_t>(e.offset) + static_cast<uint64_t>(e.blocks) * kBlock;
}
void Empty(FreeEntry& e) {
  e.blocks = 0;
  e.zero = 0;
  e.offset = STORE_NO_OFFSET;
}
void Set(FreeEntry& e, uint64_t start, uint64_t blocks) {
  e.blocks = static_cast<int16_t>(blocks);
  e.zero = 0;
  e.offset = static_cast<uint32_t>(start);
}
uint64_t BlocksBetween(uint64_t start, uint64_t end) {
  return (end - start + kBlock - 1) / kBlock;
}
uint64_t SortKey(const FreeEntry& e) {
  return Used(e) ? e.offset : 0x100000000ULL;
}

// The first empty entry, or the smallest hole (first of equal sizes) when all are used.
FreeEntry& EntryForNewHole() {
  int smallest = 0;
  for (int i = 0; i < STORE_FREE_ENTRIES; ++i) {
    if (!Used(gStoreFree[i])) return gStoreFree[i];
    if (gStoreFree[i].blocks < gStoreFree[smallest].blocks) smallest = i;
  }
  return gStoreFree[smallest];
}

// Stable insertion sort by offset. Between two sorts only an entry or two change (a hole added
// at the back or grown in place, an exact fit emptied), so the table is all but sorted and a
// sort costs one pass and the moves of the entry out of place, where a general sort would
// order all 500 each time. A table read from a file may be in any order.
void SortByOffset(FreeEntry* table, int count) {
  for (int i = 1; i < count; ++i) {
    uint64_t key = SortKey(table[i]);
    if (SortKey(table[i - 1]) <= key) continue;
    FreeEntry moving = table[i];
    int j = i;
    for (; j > 0 && SortKey(table[j - 1]) > key; --j)
      table[j] = table[j - 1];
    table[j] = moving;
  }
}

bool Clean(const FreeEntry& e) {
  return e.blocks == 0 && e.zero == 0 && e.offset == STORE_NO_OFFSET;
}

// The entries up to the last one that is not a clean empty entry: the table mostly holds a
// few holes, and the clean tail behind them is where a sort leaves it, so sorting and
// sweeping stop there rather than go through all 500 entries twice for every record written.
int InUseBound(const FreeEntry* table) {
  constexpr int kChunk = 16;
  static const auto kCleanRun = [] {
    std::array<FreeEntry, kChunk> run{};
    for (FreeEntry& e : run)
      Empty(e);
    return run;
  }();
  int n = STORE_FREE_ENTRIES;
  while (n >= kChunk && std::memcmp(table + n - kChunk, kCleanRun.data(), sizeof kCleanRun) == 0)
    n -= kChunk;
  while (n > 0 && Clean(table[n - 1]))
    --n;
  return n;
}

// What every sort leaves: used entries first in ascending order of offset, each ending no
// later than the next begins (touching it only when full), and empty entries after them.
[[maybe_unused]] bool TableInOrder() {
  for (int i = 1; i < STORE_FREE_ENTRIES; ++i) {
    const FreeEntry &back = gStoreFree[i - 1], &e = gStoreFree[i];
    if (!Used(e)) continue;
    if (!Used(back) || End(back) > Start(e)) return false;
    if (End(back) == Start(e) && back.blocks != STORE_MAX_HOLE_BLOCKS) return false;
  }
  return true;
}

} // namespace

bool StoreCheckInvariants() {
  if (!gFileCtx || !gStoreFree || !gStoreDir) return true;
  if (gFileCtx->freeTableInUse) {
    bool ended = false;
    for (int i = 0; i < STORE_FREE_ENTRIES; ++i) {
      const FreeEntry& e = gStoreFree[i];
      if (!Used(e)) {
        if (e.blocks != 0 || e.offset != STORE_NO_OFFSET) return false;
        ended = true;
        continue;
      }
      if (ended || e.blocks > STORE_MAX_HOLE_BLOCKS || !StoreIsBlockOffset(e.offset)) return false;
      if (i > 0 && End(gStoreFree[i - 1]) > Start(e)) return false;
    }
  }
  for (int i = 0; i < STORE_DIR_ENTRIES; ++i)
    if (gStoreDir[i].handle != 0 && !StoreIsListType(gStoreDir[i].type)) return false;
  return true;
}

void StoreClearFreeTable(FreeEntry* table) {
  for (int i = 0; i < STORE_FREE_ENTRIES; ++i)
    Empty(table[i]);
}

int32_t StoreAllocBlocks(int32_t length) {
  if (!gFileCtx) return 0;
  int64_t n = StoreBlocksFor(length);
  if (n < 1) return 0;
  if (gFileCtx->freeTableInUse) {
    int best = -1, last = -1;
    for (int i = 0; i < STORE_FREE_ENTRIES && Used(gStoreFree[i]); ++i) {
      last = i;
      if (gStoreFree[i].blocks < n) continue;
      if (best < 0 || gStoreFree[i].blocks < gStoreFree[best].blocks) best = i;
      if (gStoreFree[i].blocks == n) break;
    }
    if (best >= 0) {
      FreeEntry& e = gStoreFree[best];
      uint32_t place = e.offset;
      if (e.blocks > n) {
        e.offset += static_cast<uint32_t>(n * kBlock);
        e.blocks = static_cast<int16_t>(e.blocks - n);
      } else {
        Empty(e);
        StoreSortHoles();
      }
      assert(StoreCheckInvariants());
      return static_cast<int32_t>(place);
    }
    gFileGrew = 1;
    uint32_t end = StoreBlockAreaEnd();
    if (last >= 0 && End(gStoreFree[last]) == end) {
      uint32_t place = gStoreFree[last].offset;
      Empty(gStoreFree[last]);
      assert(StoreCheckInvariants());
      return static_cast<int32_t>(place);
    }
    return static_cast<int32_t>(end);
  }
  gFileGrew = 1;
  return static_cast<int32_t>(StoreBlockAreaEnd());
}

void StoreAddHole(int32_t offset, int16_t blocks) {
  if (!gFileCtx || !gFileCtx->freeTableInUse || blocks <= 0) return;
  uint64_t start = static_cast<uint32_t>(offset);
  uint64_t end = start + static_cast<uint64_t>(blocks) * kBlock;
  for (int i = 0; i < STORE_FREE_ENTRIES && Used(gStoreFree[i]); ++i) {
    FreeEntry& e = gStoreFree[i];
    if (start > End(e) || end < Start(e)) continue;
    uint64_t s = std::min(start, Start(e)), t = std::max(end, End(e));
    uint64_t total = BlocksBetween(s, t);
    if (total <= static_cast<uint64_t>(STORE_MAX_HOLE_BLOCKS)) {
      Set(e, s, total);
      return;
    }
    // Too long for one entry: the rest goes into another, the sort keeps them apart.
    Set(e, s, STORE_MAX_HOLE_BLOCKS);
    uint64_t restStart = s + STORE_MAX_HOLE_BLOCKS * kBlock;
    Set(EntryForNewHole(), restStart, BlocksBetween(restStart, t));
    return;
  }
  Set(EntryForNewHole(), start, blocks);
}

// Sorted by offset (the first of equal offsets stays first), then one sweep: a hole that
// overlaps the one kept before it keeps only its uncovered tail, and touching holes merge up
// to the 32,767-block limit of an entry. The sweep writes no further than it has read, so it
// works in place.
void StoreSortHolesInMemory() {
  if (!gStoreFree) return;
  const int count = InUseBound(gStoreFree);
  SortByOffset(gStoreFree, count);
  int kept = 0;
  for (int i = 0; i < count && Used(gStoreFree[i]); ++i) {
    const FreeEntry e = gStoreFree[i];
    uint64_t start = Start(e), end = End(e);
    if (kept > 0) {
      FreeEntry& back = gStoreFree[kept - 1];
      uint64_t backEnd = End(back);
      if (end <= backEnd) continue;
      start = std::max(start, backEnd);
      if (start == backEnd) {
        uint64_t take =
            std::min(BlocksBetween(start, end), uint64_t(STORE_MAX_HOLE_BLOCKS - back.blocks));
        back.blocks = static_cast<int16_t>(back.blocks + take);
        start += take * kBlock;
        if (start >= end) continue;
      }
    }
    Set(gStoreFree[kept++], start, BlocksBetween(start, end));
  }
  for (int i = kept; i < count; ++i)
    Empty(gStoreFree[i]);
  assert(TableInOrder());
}

void StoreSortHoles() {
  StoreSortHolesInMemory();
  StoreSaveTables();
}

// Entries a damaged table may hold (outside the block area, off a block boundary, past the
// end of the file) would hand out blocks that are not free; they are dropped, and a rebuild
// finds their space again.
void StoreSanitizeFreeTable() {
  if (!gStoreFree) return;
  uint64_t end = StoreBlockAreaEnd();
  bool ended = false;
  for (int i = 0; i < STORE_FREE_ENTRIES; ++i) {
    FreeEntry& e = gStoreFree[i];
    if (!Used(e)) ended = true;
    if (ended || !StoreIsBlockOffset(e.offset) || End(e) > end) Empty(e);
  }
  StoreSortHolesInMemory();
}
