// Byte-order conversion of the store's own structures for a file written in the other byte
// order. The magic, the open flag and the title are bytes and stay as they are.
#include "core/store.h"
#include "core/store_internal.h"

uint16_t StoreSwap16(uint16_t v) {
  return static_cast<uint16_t>((v >> 8) | (v << 8));
}

uint32_t StoreSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

namespace {
void Swap(int16_t& v) {
  v = static_cast<int16_t>(StoreSwap16(static_cast<uint16_t>(v)));
}
void Swap(int32_t& v) {
  v = static_cast<int32_t>(StoreSwap32(static_cast<uint32_t>(v)));
}
void Swap(uint32_t& v) {
  v = StoreSwap32(v);
}
} // namespace

void StoreSwapHeader(FamilyFileHeader& h) {
  Swap(h.reserved);
  Swap(h.format);
  Swap(h.byteOrder);
  Swap(h.dataVersion);
}

void StoreSwapFreeEntry(FreeEntry& e) {
  Swap(e.blocks);
  Swap(e.offset);
}

void StoreSwapDirEntry(DirEntry& e) {
  Swap(e.type);
  Swap(e.offset);
}

void StoreSwapRecordHeader(RecordHeader& h) {
  Swap(h.blocks);
  Swap(h.type);
  Swap(h.magic);
  Swap(h.length);
  if (!gFileCtx || gFileCtx->format != STORE_FORMAT_OLD) {
    Swap(h.number);
    Swap(h.time);
  }
}

void StoreSwapListIndex(ListIndex& index) {
  Swap(index.totalBytes);
  Swap(index.type);
  Swap(index.step);
  Swap(index.reserved);
  Swap(index.current);
  Swap(index.slotCount);
}
