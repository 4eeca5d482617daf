// The table of name texts: unique upper-cased texts in byte order, numbered from 0 by their
// place, with an offsets table beside it so any text is reached at once and a lookup is a
// binary search. Inserting a text renumbers every entry that names a later text.
#include "tools/name_index_internal.h"

#include <algorithm>
#include <cstring>

MemHandle gIndexStrings = 0;
MemHandle gIndexTextOffsets = 0;

namespace {

constexpr int32_t kEntryHead = 3; // i16 length, and the NUL after the text
constexpr int32_t kTextMax = 32000;

uint32_t RoundToStep(int64_t bytes) {
  int64_t steps = (bytes + INDEX_STRINGS_STEP - 1) / INDEX_STRINGS_STEP;
  return static_cast<uint32_t>(std::max<int64_t>(steps, 1) * INDEX_STRINGS_STEP);
}

int16_t ReadI16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void WriteEntry(uint8_t* at, std::string_view text) {
  int16_t length = static_cast<int16_t>(text.size() + kEntryHead);
  std::memcpy(at, &length, 2);
  std::memcpy(at + 2, text.data(), text.size());
  at[2 + text.size()] = 0;
}

// Raises every name number at or above n of every existing entry by one.
void RenumberFrom(int32_t n) {
  IndexTableView t;
  if (!t) return;
  for (int32_t id = 1; id <= t.head->count; ++id) {
    IndexEntry* e = t.Entry(id);
    if (!e || !(e->flags & INDEX_ENTRY_EXISTS)) continue;
    if (e->firstName >= n) ++e->firstName;
    if (e->lastName >= n) ++e->lastName;
    if (e->marriedName >= n) ++e->marriedName;
  }
}

} // namespace

int IndexCollate(std::string_view a, std::string_view b) {
  return a.compare(b);
}

IndexStringsView::IndexStringsView() : lock(gIndexStrings), offsets(gIndexTextOffsets) {
  if (!lock || !offsets) return;
  head = reinterpret_cast<IndexStringsHead*>(lock.get());
  count = head->textCount;
}

std::string_view IndexStringsView::Text(int32_t n) const {
  if (!head || n < 0 || n >= count) return {};
  const uint8_t* at = lock.get() + offsets[n];
  return {reinterpret_cast<const char*>(at + 2), static_cast<size_t>(ReadI16(at) - kEntryHead)};
}

int32_t IndexStringsView::Find(std::string_view text, int32_t* insertAt) const {
  int32_t lo = 0, hi = count;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (IndexCollate(Text(mid), text) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (insertAt) *insertAt = lo;
  return lo < count && IndexCollate(Text(lo), text) == 0 ? lo : -1;
}

bool IndexNewStrings(const std::string_view* texts, int32_t count) {
  int64_t used = INDEX_STRINGS_HEAD;
  for (int32_t i = 0; i < count; ++i)
    used += static_cast<int64_t>(texts[i].size()) + kEntryHead;
  if (used > INT32_MAX / 2) return false;
  MemOwned strings(MemAlloc(RoundToStep(used)));
  MemOwned offsets(MemAlloc(4u * static_cast<uint32_t>(std::max(count, 1))));
  if (!strings || !offsets) return false;
  {
    MemLocked<uint8_t> p(strings.get());
    MemLocked<int32_t> o(offsets.get());
    auto* head = reinterpret_cast<IndexStringsHead*>(p.get());
    head->version = INDEX_VERSION;
    head->textCount = count;
    head->usedBytes = static_cast<int32_t>(used);
    int32_t at = INDEX_STRINGS_HEAD;
    for (int32_t i = 0; i < count; ++i) {
      o[i] = at;
      WriteEntry(p.get() + at, texts[i]);
      at += static_cast<int32_t>(texts[i].size()) + kEntryHead;
    }
  }
  gIndexStrings = strings.release();
  gIndexTextOffsets = offsets.release();
  return true;
}

bool IndexMakeOffsets() {
  int32_t count = 0;
  {
    MemLocked<IndexStringsHead> head(gIndexStrings);
    if (!head) return false;
    count = head->textCount;
  }
  MemOwned offsets(MemAlloc(4u * static_cast<uint32_t>(std::max(count, 1))));
  if (!offsets) return false;
  {
    MemLocked<uint8_t> p(gIndexStrings);
    MemLocked<int32_t> o(offsets.get());
    int32_t at = INDEX_STRINGS_HEAD;
    for (int32_t i = 0; i < count; ++i) {
      o[i] = at;
      at += ReadI16(p.get() + at);
    }
  }
  if (gIndexTextOffsets) MemFree(gIndexTextOffsets);
  gIndexTextOffsets = offsets.release();
  return true;
}

int32_t IndexAddString(std::string_view text, int32_t* inserted) {
  if (inserted) *inserted = 0;
  if (text.size() > static_cast<size_t>(kTextMax)) return -1;
  int32_t at = 0, used = 0, count = 0;
  {
    IndexStringsView s;
    if (!s) return -1;
    int32_t found = s.Find(text, &at);
    if (found >= 0) return found;
    used = s.head->usedBytes;
    count = s.count;
  }
  int32_t length = static_cast<int32_t>(text.size()) + kEntryHead;
  if (MemSize(gIndexStrings) < static_cast<uint32_t>(used + length) &&
      !MemRealloc(gIndexStrings, RoundToStep(static_cast<int64_t>(used) + length)))
    return -1;
  if (MemSize(gIndexTextOffsets) < 4u * static_cast<uint32_t>(count + 1) &&
      !MemRealloc(gIndexTextOffsets, 4u * static_cast<uint32_t>(count + 1) + 4096))
    return -1;
  {
    IndexStringsView s;
    int32_t byteAt = at < count ? s.offsets[at] : used;
    uint8_t* p = s.lock.get();
    std::memmove(p + byteAt + length, p + byteAt, used - byteAt);
    WriteEntry(p + byteAt, text);
    int32_t* o = s.offsets.get();
    std::memmove(o + at + 1, o + at, static_cast<size_t>(count - at) * 4);
    o[at] = byteAt;
    for (int32_t i = at + 1; i <= count; ++i)
      o[i] += length;
    s.head->textCount = count + 1;
    s.head->usedBytes = used + length;
  }
  RenumberFrom(at);
  if (inserted) *inserted = 1;
  return at;
}

void IndexFindStringRange(std::string_view prefix, int32_t* first, int32_t* last) {
  *first = *last = -1;
  IndexStringsView s;
  if (!s) return;
  auto begins = [&](int32_t n) { return s.Text(n).substr(0, prefix.size()) == prefix; };
  int32_t lo = 0;
  s.Find(prefix, &lo);
  if (lo >= s.count || !begins(lo)) return;
  // Texts that begin with the prefix follow each other in byte order.
  int32_t hi = s.count;
  int32_t a = lo;
  while (a < hi) {
    int32_t mid = a + (hi - a) / 2;
    if (begins(mid))
      a = mid + 1;
    else
      hi = mid;
  }
  *first = lo;
  *last = a - 1;
}

uint16_t IndexStringsChecksum(MemHandle strings, int32_t blobSize) {
  MemLocked<uint8_t> p(strings);
  if (!p || MemSize(strings) < static_cast<uint32_t>(INDEX_STRINGS_HEAD)) return 0xFFFF;
  const auto* head = reinterpret_cast<const IndexStringsHead*>(p.get());
  int32_t used = head->usedBytes;
  if (used > blobSize || used < INDEX_STRINGS_HEAD ||
      static_cast<uint32_t>(used) > MemSize(strings))
    return 0xFFFF;
  uint16_t sum = static_cast<uint16_t>(head->version + 18);
  for (int32_t i = 4; i < used; ++i)
    sum = static_cast<uint16_t>(sum + static_cast<int8_t>(p[i]));
  return sum;
}

bool IndexStringsAreSound(MemHandle strings, int32_t blobSize) {
  MemLocked<uint8_t> p(strings);
  if (!p || blobSize < INDEX_STRINGS_HEAD || MemSize(strings) < static_cast<uint32_t>(blobSize))
    return false;
  const auto* head = reinterpret_cast<const IndexStringsHead*>(p.get());
  if (head->version != INDEX_VERSION || head->usedBytes != blobSize || head->textCount < 0)
    return false;
  int32_t at = INDEX_STRINGS_HEAD, n = 0;
  std::string_view previous;
  while (at < blobSize) {
    if (blobSize - at < kEntryHead) return false;
    int16_t length = ReadI16(p.get() + at);
    if (length < kEntryHead || length > blobSize - at) return false;
    std::string_view text(reinterpret_cast<const char*>(p.get() + at + 2), length - kEntryHead);
    if (p[at + length - 1] != 0 || text.find('\0') != std::string_view::npos) return false;
    if (n > 0 && IndexCollate(previous, text) >= 0) return false;
    previous = text;
    at += length;
    ++n;
  }
  return n == head->textCount;
}
