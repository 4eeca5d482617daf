// Value lists: the bounded walk over the entries, the entry operations and moving lists to
// and from text items, record fields and item parts.
#include "core/value_list.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/tagged_record.h"
#include "core/tagged_record_walk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t VALUE_LIST_SPARE = 1000;
constexpr int32_t VALUE_LIST_GROWTH = 50;
constexpr int32_t VALUE_LIST_MAX_COUNT = 32767;

uint16_t VlRead16(const uint8_t* p) {
  return static_cast<uint16_t>(RecRead16(p));
}

// Steps over the entries that can be trusted; pos and index then tell where they end.
struct VlWalk {
  const uint8_t* p;
  int32_t total = 0;
  int32_t count = 0;
  int32_t pos = VALUE_LIST_HEADER_SIZE;
  int32_t index = 0;
  int32_t size = 0;

  VlWalk(const uint8_t* bytes, uint32_t blockSize) : p(bytes) {
    if (blockSize < static_cast<uint32_t>(VALUE_LIST_HEADER_SIZE)) return;
    int32_t limit = static_cast<int32_t>(std::min<uint32_t>(blockSize, INT32_MAX));
    total = std::clamp<int32_t>(RecRead32(p), VALUE_LIST_HEADER_SIZE, limit);
    count = std::clamp<int32_t>(RecRead32(p + 4), 0, VALUE_LIST_MAX_COUNT);
  }
  bool Entry() {
    if (index >= count || pos + 8 > total) return false;
    size = VlRead16(p + pos);
    return VlRead16(p + pos + 2) == VALUE_LIST_ENTRY_TAG && size >= 8 && pos + size <= total;
  }
  void Next() {
    pos += size;
    ++index;
  }
  int32_t Value() const { return RecRead32(p + pos + 4); }
};

VlWalk VlOpen(const MemLocked<uint8_t>& p, MemHandle list) {
  return VlWalk(p.get(), MemSize(list));
}

// Changes begin here: total and count are made to match the entries that can be read.
// Answers the total, 0 when the block could not even be given a header.
int32_t VlRepair(MemHandle list) {
  if (MemSize(list) < static_cast<uint32_t>(VALUE_LIST_HEADER_SIZE) &&
      !MemRealloc(list, VALUE_LIST_NEW_SIZE))
    return 0;
  MemLocked<uint8_t> p(list);
  VlWalk w = VlOpen(p, list);
  while (w.Entry())
    w.Next();
  RecWrite32(p.get(), w.pos);
  RecWrite32(p.get() + 4, w.index);
  return w.pos;
}

// The entries that can be read, under a header that matches them (empty when the block
// cannot hold a list).
std::vector<uint8_t> VlBytes(MemHandle list) {
  MemLocked<uint8_t> p(list);
  VlWalk w = VlOpen(p, list);
  if (w.total == 0) return {};
  while (w.Entry())
    w.Next();
  std::vector<uint8_t> bytes(p.get(), p.get() + w.pos);
  RecWrite32(bytes.data(), w.pos);
  RecWrite32(bytes.data() + 4, w.index);
  return bytes;
}

MemHandle VlFromBytes(const uint8_t* data, int32_t length) {
  if (length < VALUE_LIST_HEADER_SIZE + 1 || RecRead32(data) != length) return ValueListNew();
  MemHandle list = MemAlloc(static_cast<uint32_t>(length + VALUE_LIST_SPARE));
  if (!list) return 0;
  MemLocked<uint8_t> p(list);
  std::memcpy(p.get(), data, length);
  return list;
}

} // namespace

MemHandle ValueListNew() {
  MemHandle list = MemAlloc(VALUE_LIST_NEW_SIZE);
  if (list) ValueListClear(list);
  return list;
}

void ValueListClear(MemHandle list) {
  if (MemSize(list) < static_cast<uint32_t>(VALUE_LIST_HEADER_SIZE) &&
      !MemRealloc(list, VALUE_LIST_NEW_SIZE))
    return;
  MemLocked<uint8_t> p(list);
  RecWrite32(p.get(), VALUE_LIST_HEADER_SIZE);
  RecWrite32(p.get() + 4, 0);
}

int16_t ValueListCount(MemHandle list) {
  MemLocked<uint8_t> p(list);
  VlWalk w = VlOpen(p, list);
  while (w.Entry())
    w.Next();
  return static_cast<int16_t>(w.index);
}

int16_t ValueListFind(MemHandle list, int32_t value) {
  MemLocked<uint8_t> p(list);
  for (VlWalk w = VlOpen(p, list); w.Entry(); w.Next())
    if (w.Value() == value) return static_cast<int16_t>(w.index);
  return -1;
}

int16_t ValueListGet(MemHandle list, int16_t index, int32_t* value, char* textOut,
                     int32_t textSize) {
  MemLocked<uint8_t> p(list);
  for (VlWalk w = VlOpen(p, list); index >= 0 && w.Entry(); w.Next()) {
    if (w.index != index) continue;
    if (value) *value = w.Value();
    if (textOut && textSize > 0) {
      const char* text = reinterpret_cast<const char*>(p.get() + w.pos + 8);
      size_t length = strnlen(text, static_cast<size_t>(w.size - 8));
      length = std::min<size_t>(length, static_cast<size_t>(textSize - 1));
      std::memcpy(textOut, text, length);
      textOut[length] = '\0';
    }
    return 1;
  }
  return 0;
}

int16_t ValueListInsert(MemHandle list, int16_t index, int32_t value, const char* text) {
  size_t textLength = text ? std::strlen(text) : 0;
  if (textLength + 9 > UINT16_MAX) return 1;
  int32_t entrySize = textLength ? static_cast<int32_t>(textLength + 9) : 8;
  int32_t total = VlRepair(list);
  if (total == 0 || total > INT32_MAX - entrySize - VALUE_LIST_GROWTH) return 1;
  if (static_cast<uint32_t>(total + entrySize) > MemSize(list) &&
      !MemRealloc(list, static_cast<uint32_t>(total + entrySize + VALUE_LIST_GROWTH)))
    return 1;
  MemLocked<uint8_t> p(list);
  VlWalk w = VlOpen(p, list);
  if (w.count >= VALUE_LIST_MAX_COUNT) return 1;
  while (w.index != index && w.Entry())
    w.Next();
  uint8_t* at = p.get() + w.pos;
  std::memmove(at + entrySize, at, total - w.pos);
  RecWrite16(at, static_cast<int16_t>(entrySize));
  RecWrite16(at + 2, static_cast<int16_t>(VALUE_LIST_ENTRY_TAG));
  RecWrite32(at + 4, value);
  if (textLength) std::memcpy(at + 8, text, textLength + 1);
  RecWrite32(p.get(), total + entrySize);
  RecWrite32(p.get() + 4, w.count + 1);
  return 0;
}

void ValueListDelete(MemHandle list, int16_t index) {
  if (index < 0) return;
  int32_t total = VlRepair(list);
  if (total == 0) return;
  MemLocked<uint8_t> p(list);
  for (VlWalk w = VlOpen(p, list); w.Entry(); w.Next()) {
    if (w.index != index) continue;
    std::memmove(p.get() + w.pos, p.get() + w.pos + w.size, total - w.pos - w.size);
    RecWrite32(p.get(), total - w.size);
    RecWrite32(p.get() + 4, w.count - 1);
    return;
  }
}

MemHandle ValueListLoad(uint32_t source, int16_t which, int16_t from) {
  std::vector<uint8_t> data;
  switch (from) {
  case VALUE_LIST_IN_TEXT: {
    int32_t length = ListTextLength(which, static_cast<int32_t>(source));
    if (length <= 0) return ValueListNew();
    data.resize(static_cast<size_t>(length));
    int32_t got = ListReadText(which, static_cast<int32_t>(source),
                               reinterpret_cast<char*>(data.data()), length);
    data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    break;
  }
  case VALUE_LIST_IN_FIELD:
    data.resize(static_cast<size_t>(RecGetBytes(source, which, REC_MAX_LENGTH, nullptr)));
    RecGetBytes(source, which, static_cast<int16_t>(data.size()), data.data());
    break;
  case VALUE_LIST_IN_PART:
    data.resize(static_cast<size_t>(ItemGetPart(source, which, -1, nullptr)));
    ItemGetPart(source, which, static_cast<int16_t>(data.size()), data.data());
    break;
  default: return 0;
  }
  return VlFromBytes(data.data(), static_cast<int32_t>(data.size()));
}

int32_t ValueListStore(uint32_t destination, int16_t which, MemHandle list, int16_t to) {
  std::vector<uint8_t> bytes = VlBytes(list);
  bool empty = bytes.size() < static_cast<size_t>(VALUE_LIST_HEADER_SIZE + 1) ||
               RecRead32(bytes.data() + 4) <= 0;
  switch (to) {
  case VALUE_LIST_IN_TEXT:
    if (empty) return ListWriteText(which, static_cast<int32_t>(destination), nullptr, 0);
    return ListWriteText(which, static_cast<int32_t>(destination),
                         reinterpret_cast<const char*>(bytes.data()),
                         static_cast<int32_t>(bytes.size()));
  case VALUE_LIST_IN_FIELD:
    if (empty) return RecSetBytes(destination, which, 0, nullptr);
    if (bytes.size() > static_cast<size_t>(REC_MAX_LENGTH)) return 1;
    return RecSetBytes(destination, which, static_cast<int16_t>(bytes.size()), bytes.data());
  case VALUE_LIST_IN_PART:
    if (empty) return ItemSetPart(destination, which, 0, nullptr);
    if (bytes.size() > static_cast<size_t>(ITEM_MAX_SIZE)) return 1;
    return ItemSetPart(destination, which, static_cast<int16_t>(bytes.size()), bytes.data());
  default: return 1;
  }
}
