// The index's two blobs in the family file. The entries of more than about 262,000 people
// (16 bytes each) or a very large table of texts no longer fit one record (32,767 blocks):
// such a blob keeps as many of its first bytes as one record holds, and the rest follows in
// items of REC_INDEX_SORT after the stored orders, each as long as an item can be (entries
// from item 11, texts from item 31). What fits one record is stored as the blob alone, and
// no pieces are left behind it. The whole length comes from the blob's own head, and the
// pieces must add up to exactly that, or the blob counts as damaged.
#include "tools/name_index_internal.h"

#include "core/list.h"
#include "core/store.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kRecordMax = STORE_MAX_HOLE_BLOCKS * STORE_BLOCK_SIZE - 20; // one record's data
constexpr int32_t kPieceMax = kRecordMax - 4; // an item: a length word, then its bytes
constexpr int32_t kItemSizeQuery = 0x7FFFFFF;

// The item before the first piece, and the last item a piece may take.
int32_t PieceBase(int16_t type) {
  return type == BLOB_INDEX_ENTRIES ? 10 : 30;
}
int32_t PieceLast(int16_t type) {
  return type == BLOB_INDEX_ENTRIES ? 29 : 0x3FFFFFFF;
}

// The whole length the blob's head names: the table by its count, the texts by their used
// bytes; -1 when the head cannot be read.
int64_t WholeLength(int16_t type) {
  uint8_t head[INDEX_STRINGS_HEAD] = {};
  if (StoreGetBlob(type, head, sizeof head) != 0) return -1;
  int32_t n = 0;
  if (type == BLOB_INDEX_ENTRIES) {
    std::memcpy(&n, head + 4, 4);
    return n < 0 ? -1 : IndexTableBytes(0) + int64_t(sizeof(IndexEntry)) * n;
  }
  std::memcpy(&n, head + 12, 4);
  return n;
}

int32_t PieceLength(int32_t item) {
  if (ListRecordExists(REC_INDEX_SORT, item) == 0) return -1;
  return ListReadText(REC_INDEX_SORT, item, nullptr, kItemSizeQuery);
}

} // namespace

void IndexDropPieces(int16_t type, int32_t from) {
  for (int32_t item = PieceBase(type) + from;
       item <= PieceLast(type) && ListRecordExists(REC_INDEX_SORT, item); ++item)
    ListWriteText(REC_INDEX_SORT, item, nullptr, 0);
}

bool IndexPutBlob(int16_t type, const void* data, int32_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  int32_t first = std::min(length, kRecordMax);
  bool ok = StorePutBlob(type, data, first) == 0;
  int32_t piece = 1;
  for (int32_t at = first; ok && at < length; at += kPieceMax, ++piece) {
    int32_t item = PieceBase(type) + piece;
    int32_t n = std::min(kPieceMax, length - at);
    ok = item <= PieceLast(type) &&
         ListWriteText(REC_INDEX_SORT, item, reinterpret_cast<const char*>(bytes + at), n) == item;
  }
  IndexDropPieces(type, piece);
  return ok;
}

IndexLoaded IndexReadBlob(int16_t type, int32_t minSize, int32_t spare, MemOwned& out,
                          int32_t& size) {
  size = 0;
  int32_t stored = 0;
  if (StoreGetBlobSize(type, stored) != 0 || stored < minSize) return IndexLoaded::Damaged;
  int64_t whole = stored;
  if (stored == kRecordMax) {
    int64_t named = WholeLength(type);
    if (named > stored) whole = named;
  }
  // The pieces are measured before anything is allocated: a damaged head must not ask for
  // more memory than the file holds.
  int64_t found = stored;
  int32_t pieces = 0;
  for (int32_t item = PieceBase(type) + 1; found < whole; ++item, ++pieces) {
    int32_t n = item <= PieceLast(type) ? PieceLength(item) : -1;
    if (n < 1) return IndexLoaded::Damaged;
    found += n;
  }
  if (found != whole || whole + spare > INT32_MAX) return IndexLoaded::Damaged;
  out.reset(MemAlloc(static_cast<uint32_t>(whole + spare)));
  if (!out) return IndexLoaded::NoMemory;
  MemLocked<uint8_t> p(out.get());
  if (StoreGetBlob(type, p.get(), stored) != 0) return IndexLoaded::Damaged;
  int64_t at = stored;
  for (int32_t i = 1; i <= pieces; ++i) {
    int32_t item = PieceBase(type) + i;
    int32_t n = PieceLength(item);
    if (n < 1 || at + n > whole ||
        ListReadText(REC_INDEX_SORT, item, reinterpret_cast<char*>(p.get() + at), n) != n)
      return IndexLoaded::Damaged;
    at += n;
  }
  size = static_cast<int32_t>(whole);
  return IndexLoaded::Ok;
}
