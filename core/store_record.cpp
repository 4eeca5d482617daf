// Records in the block area: a header, the data, zero padding to the end of the last block.
// A record is only ever read as data after its header passed every check (magic, type,
// number, block count against length, place on a block boundary inside the file).
//
// A record is never written over itself: every write, whatever its size, goes to new blocks,
// and only then is the old copy freed. A failed write (a full disk) leaves the old record
// intact, and since the new copy's magic is written last, a write cut short never leaves a
// live header over partial data; after a crash between the two, the rebuild takes the copy
// with the later stamp.
#include "core/date_now.h"
#include "core/store.h"
#include "core/store_internal.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// The block count, type and magic go out last, so a live magic is only ever found on a
// record whose every other byte was written.
constexpr int32_t kMagicEnd = 8;
// What a record read asks for at first: the header and a person or family of usual size.
constexpr int32_t kFirstRead = 1024;

int32_t HeaderSize() {
  return gFileCtx ? gFileCtx->headerSize : 20;
}

bool WriteAt(uint32_t offset, const void* data, int32_t n) {
  if (!StoreMarkFileOpen()) return false;
  if (FileWriteAt(gFileCtx->file, offset, data, n) == n) return true;
  StoreNoteWriteFailure();
  return false;
}

bool ValidAt(uint32_t offset, int16_t type, int32_t number, RecordHeader& h) {
  return StoreReadHeader(offset, h) && StoreHeaderValid(h, type, number);
}

// The magic of a header whose magic is already known to be live or deleted.
bool WriteMagic(uint32_t offset, uint32_t magic) {
  uint32_t m = gFileCtx->swapped ? StoreSwap32(magic) : magic;
  return WriteAt(offset + 4, &m, 4);
}

// Gives back blocks taken for a write that failed: only the part inside the file, since the
// file may not have grown as far.
void GiveBack(uint32_t place, int64_t blocks, uint32_t endBefore) {
  uint64_t end = std::min<uint64_t>(place + uint64_t(blocks) * STORE_BLOCK_SIZE, endBefore);
  if (end <= place) return;
  StoreAddHole(static_cast<int32_t>(place), static_cast<int16_t>((end - place) / STORE_BLOCK_SIZE));
  StoreSortHoles();
  assert(StoreCheckInvariants());
}

// Lets go of the record at `at` whose header h was read there (its magic live or deleted, its
// type checked). A damaged count must not give away blocks that are not the record's, nor
// any past areaEnd. Marked first: if that fails the blocks stay out of the table rather than
// be handed out under a live header.
int16_t FreeBlocks(uint32_t at, const RecordHeader& h, uint32_t areaEnd) {
  if (h.blocks < 1 || StoreBlocksFor(h.length) != h.blocks ||
      uint64_t(at) + uint64_t(h.blocks) * STORE_BLOCK_SIZE > areaEnd)
    return 1;
  if (h.magic != REC_MAGIC_DELETED && !WriteMagic(at, REC_MAGIC_DELETED)) return 1;
  StoreAddHole(static_cast<int32_t>(at), h.blocks);
  StoreSortHoles();
  assert(StoreCheckInvariants());
  return 0;
}

} // namespace

int64_t StoreBlocksFor(int64_t length) {
  if (length < 0) return -1;
  int64_t n = (HeaderSize() + length + STORE_BLOCK_SIZE - 1) / STORE_BLOCK_SIZE;
  return n > STORE_MAX_HOLE_BLOCKS ? -1 : n;
}

uint32_t StoreBlockAreaEnd() {
  int64_t size = StoreGetFileSize();
  if (size <= STORE_DATA_START) return STORE_DATA_START;
  int64_t blocks = (size - STORE_DATA_START + STORE_BLOCK_SIZE - 1) / STORE_BLOCK_SIZE;
  return static_cast<uint32_t>(STORE_DATA_START + blocks * STORE_BLOCK_SIZE);
}

bool StoreIsBlockOffset(uint32_t offset) {
  return offset >= static_cast<uint32_t>(STORE_DATA_START) && offset < STORE_OFFSET_LIMIT &&
         (offset - STORE_DATA_START) % STORE_BLOCK_SIZE == 0;
}

bool StoreReadHeader(uint32_t offset, RecordHeader& h) {
  if (!gFileCtx || gFileCtx->file == FILE_INVALID || !StoreIsBlockOffset(offset)) return false;
  h = RecordHeader{};
  int32_t size = HeaderSize();
  if (FileReadAt(gFileCtx->file, offset, &h, size) != size) return false;
  if (gFileCtx->swapped) StoreSwapRecordHeader(h);
  return true;
}

bool StoreRecordCutShort(uint32_t offset) {
  int64_t size = StoreGetFileSize();
  if (!gFileCtx || !StoreIsBlockOffset(offset)) return false;
  if (int64_t(offset) + HeaderSize() > size) return true;
  RecordHeader h;
  return StoreReadHeader(offset, h) && StoreHeaderValid(h, 0, 0) &&
         int64_t(offset) + HeaderSize() + h.length > size;
}

bool StoreHeaderValid(const RecordHeader& h, int16_t type, int32_t number) {
  if (h.magic != REC_MAGIC_LIVE) return false;
  if (type != 0 && h.type != type) return false;
  if (number != 0 && h.number != 0 && h.number != number) return false;
  return h.blocks >= 1 && StoreBlocksFor(h.length) == h.blocks;
}

int32_t StorePutRecord(int32_t oldOffset, int16_t type, const void* data, int32_t length,
                       int32_t number) {
  if (!gFileCtx || gFileCtx->file == FILE_INVALID || length < 0 || (length > 0 && !data)) return 0;
  int64_t n = StoreBlocksFor(length);
  if (n < 1) return 0;
  RecordHeader old{};
  bool oldValid = oldOffset != 0 && ValidAt(static_cast<uint32_t>(oldOffset), type, number, old);
  // Every write goes to new blocks, also one of the same size: written over its own live
  // header, a write cut short would leave a record that looks whole but is half old, half new.
  uint32_t endBefore = StoreBlockAreaEnd();
  uint32_t place = static_cast<uint32_t>(StoreAllocBlocks(length));
  int32_t headerSize = HeaderSize();
  int32_t span = static_cast<int32_t>(n * STORE_BLOCK_SIZE);
  if (place == 0 || uint64_t(place) + span > STORE_OFFSET_LIMIT) {
    if (place) GiveBack(place, n, endBefore);
    return 0;
  }

  // The new copy is stamped later than the one it replaces, so that if the old copy is still
  // live after a crash, a rebuild takes the new one even within the same second.
  uint32_t now = DateGetNow(nullptr);
  if (oldValid && old.time >= now) now = old.time + 1;
  RecordHeader h{static_cast<int16_t>(n), type, REC_MAGIC_LIVE, length, number, now};
  if (gFileCtx->swapped) StoreSwapRecordHeader(h);
  // The record's whole image, so its blocks go out in one write.
  MemOwned block(MemAlloc(static_cast<uint32_t>(span)));
  bool ok = static_cast<bool>(block);
  if (ok) {
    MemLocked<uint8_t> image(block.get());
    std::memcpy(image.get(), &h, headerSize);
    if (length) std::memcpy(image.get() + headerSize, data, length);
    ok = WriteAt(place + kMagicEnd, image.get() + kMagicEnd, span - kMagicEnd) &&
         WriteAt(place, image.get(), kMagicEnd);
  }
  if (!ok) {
    GiveBack(place, n, endBefore);
    return 0;
  }
  // With write-through on, the new copy is on the disk before the old one is let go. Its
  // header is the one read above (nothing has written over it since, as the new copy went to
  // other blocks), and it is let go only within the block area as it was before this write:
  // a damaged old copy that reached past the end of the file must not take the new one's
  // blocks with it.
  if (gWriteThrough && !FileFlush(gFileCtx->file)) StoreNoteWriteFailure();
  // A damaged free table may have handed out the old copy's own blocks: they now hold the new
  // one, which must not be marked deleted.
  uint64_t oldEnd = uint64_t(oldOffset) + uint64_t(old.blocks) * STORE_BLOCK_SIZE;
  bool overlaps = place < oldEnd && uint64_t(place) + span > uint64_t(oldOffset);
  if (oldValid && !overlaps) FreeBlocks(static_cast<uint32_t>(oldOffset), old, endBefore);
  return static_cast<int32_t>(place);
}

int16_t StoreGetRecord(int32_t offset, int16_t type, void* buffer, int32_t maxLength,
                       int32_t number) {
  RecordHeader h;
  if (!ValidAt(static_cast<uint32_t>(offset), type, number, h)) return 1;
  int32_t n = std::clamp(maxLength, 0, h.length);
  uint32_t data = static_cast<uint32_t>(offset) + static_cast<uint32_t>(HeaderSize());
  if (n > 0 && (!buffer || FileReadAt(gFileCtx->file, data, buffer, n) != n)) return 1;
  return 0;
}

// The header and the usual record's data come in one read; only a record longer than that
// needs a second one for the rest.
bool StoreReadRecordInto(int32_t offset, int16_t type, int32_t number, MemHandle block) {
  uint32_t at = static_cast<uint32_t>(offset);
  if (!gFileCtx || gFileCtx->file == FILE_INVALID || !StoreIsBlockOffset(at)) return false;
  int32_t hs = HeaderSize();
  uint8_t first[kFirstRead];
  int32_t got = FileReadAt(gFileCtx->file, at, first, kFirstRead);
  if (got < hs) return false;
  RecordHeader h{};
  std::memcpy(&h, first, hs);
  if (gFileCtx->swapped) StoreSwapRecordHeader(h);
  if (!StoreHeaderValid(h, type, number)) return false;
  uint32_t capacity = static_cast<uint32_t>(h.blocks * STORE_BLOCK_SIZE - hs);
  if (MemSize(block) < capacity && !MemRealloc(block, capacity)) return false;
  if (h.length == 0) return true;
  MemLocked<uint8_t> p(block);
  int32_t have = std::min(got - hs, h.length);
  std::memcpy(p.get(), first + hs, have);
  if (have == h.length) return true;
  int32_t rest = h.length - have;
  return FileReadAt(gFileCtx->file, at + hs + have, p.get() + have, rest) == rest;
}

int32_t StoreCheckRecord(int32_t offset, int16_t type) {
  RecordHeader h;
  return ValidAt(static_cast<uint32_t>(offset), type, 0, h) ? h.length : 0;
}

int32_t StoreRecordCapacity(int32_t offset, int16_t type, int32_t number) {
  RecordHeader h;
  if (!ValidAt(static_cast<uint32_t>(offset), type, number, h)) return 0;
  return h.blocks * STORE_BLOCK_SIZE - HeaderSize();
}

int32_t StoreRecordSpan(int32_t offset, int16_t& type) {
  RecordHeader h;
  if (!ValidAt(static_cast<uint32_t>(offset), type, 0, h)) return 0;
  if (type == 0) type = h.type;
  return h.blocks * STORE_BLOCK_SIZE;
}

int16_t StoreFreeRecord(int32_t offset, int16_t type) {
  RecordHeader h;
  uint32_t at = static_cast<uint32_t>(offset);
  if (!StoreReadHeader(at, h)) return 1;
  if (h.magic != REC_MAGIC_LIVE && h.magic != REC_MAGIC_DELETED) return 1;
  if (type != 0 && h.type != type) return 1;
  return FreeBlocks(at, h, StoreBlockAreaEnd());
}

int16_t StoreMarkRecord(int32_t offset, int16_t live) {
  RecordHeader h;
  uint32_t at = static_cast<uint32_t>(offset);
  if (!StoreReadHeader(at, h)) return 1;
  if (h.magic != REC_MAGIC_LIVE && h.magic != REC_MAGIC_DELETED) return 1;
  uint32_t want = live ? REC_MAGIC_LIVE : REC_MAGIC_DELETED;
  if (h.magic == want) return 0;
  return WriteMagic(at, want) ? 0 : 1;
}

uint32_t StoreRecordTime(int32_t offset) {
  RecordHeader h;
  if (!StoreReadHeader(static_cast<uint32_t>(offset), h)) return 1;
  return h.time;
}
