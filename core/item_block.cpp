// Item blocks: the header, the bounded walk over the parts, and part replacement with the
// block's growth. Nothing here trusts a stored length further than the block it lies in.
#include "core/item_block.h"

#include "core/tagged_record_walk.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int32_t ITEM_GROWTH_SPARE = 16;

// The used bytes that can be trusted: from the header to the block's end at most; 0 when the
// block cannot even hold a header.
int32_t ItemTrustedUsed(const uint8_t* p, uint32_t blockSize) {
  if (blockSize < static_cast<uint32_t>(ITEM_HEADER_SIZE)) return 0;
  int32_t limit = static_cast<int32_t>(std::min<uint32_t>(blockSize, ITEM_MAX_SIZE));
  return std::clamp<int32_t>(RecRead16(p), ITEM_HEADER_SIZE, limit);
}

struct ItemPartAt {
  int32_t pos;    // where part n begins, or where the trusted parts end when it is missing
  int32_t length; // with its head; 0 when missing
  int32_t index;  // parts that exist before pos
};

ItemPartAt ItemLocate(const uint8_t* p, int32_t used, int32_t n) {
  int32_t pos = ITEM_HEADER_SIZE;
  int32_t index = 0;
  while (pos + 4 <= used) {
    int32_t length = RecRead16(p + pos);
    if (length < 4 || pos + length > used) break;
    if (index == n) return {pos, length, index};
    pos += length;
    ++index;
  }
  return {pos, 0, index};
}

// Writers begin here: a block too small for a header is grown to one, and parts that no
// reader can reach are dropped so that new parts follow the trusted ones. Answers the used
// bytes, or 0 when the block could not be grown.
int32_t ItemRepair(MemHandle item) {
  if (MemSize(item) < static_cast<uint32_t>(ITEM_HEADER_SIZE)) {
    if (!MemRealloc(item, ITEM_HEADER_SIZE + ITEM_GROWTH_SPARE)) return 0;
    MemLocked<uint8_t> p(item);
    RecWrite16(p.get(), ITEM_HEADER_SIZE);
    RecWrite16(p.get() + 2, ITEM_TAG);
  }
  MemLocked<uint8_t> p(item);
  int32_t used = ItemTrustedUsed(p.get(), MemSize(item));
  int32_t end = ItemLocate(p.get(), used, -1).pos;
  RecWrite16(p.get(), static_cast<int16_t>(end));
  return end;
}

// Room for bytes in use: the block grows to exactly 16 bytes more when it would be full.
bool ItemMakeRoom(MemHandle item, int32_t newUsed) {
  if (static_cast<uint32_t>(newUsed + ITEM_GROWTH_SPARE) < MemSize(item)) return true;
  return MemRealloc(item, static_cast<uint32_t>(newUsed + ITEM_GROWTH_SPARE));
}

// Part n read as a text, up to its first NUL.
std::string ItemReadText(MemHandle item, int16_t n) {
  std::string text(static_cast<size_t>(ItemGetPart(item, n, -1, nullptr)), '\0');
  ItemGetPart(item, n, static_cast<int16_t>(text.size()), text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
}

} // namespace

MemHandle ItemNew(int16_t kind, int32_t id) {
  MemHandle item = MemAlloc(ITEM_NEW_SIZE);
  if (item) ItemInitHeader(item, kind, id);
  return item;
}

void ItemInitHeader(MemHandle item, int16_t kind, int32_t id) {
  if (MemSize(item) < static_cast<uint32_t>(ITEM_HEADER_SIZE) &&
      !MemRealloc(item, ITEM_HEADER_SIZE + ITEM_GROWTH_SPARE))
    return;
  MemLocked<uint8_t> p(item);
  RecWrite16(p.get(), ITEM_HEADER_SIZE);
  RecWrite16(p.get() + 2, ITEM_TAG);
  RecWrite16(p.get() + 4, kind);
  RecWrite16(p.get() + 6, 0);
  RecWrite32(p.get() + 8, id);
}

int16_t ItemGetSize(MemHandle item) {
  MemLocked<uint8_t> p(item);
  return static_cast<int16_t>(ItemTrustedUsed(p.get(), MemSize(item)));
}

int16_t ItemGetKind(MemHandle item) {
  MemLocked<uint8_t> p(item);
  return ItemTrustedUsed(p.get(), MemSize(item)) ? RecRead16(p.get() + 4) : 0;
}

int32_t ItemGetId(MemHandle item) {
  MemLocked<uint8_t> p(item);
  return ItemTrustedUsed(p.get(), MemSize(item)) ? RecRead32(p.get() + 8) : 0;
}

void ItemSetId(MemHandle item, int32_t id) {
  if (MemSize(item) < static_cast<uint32_t>(ITEM_HEADER_SIZE)) return;
  MemLocked<uint8_t> p(item);
  RecWrite32(p.get() + 8, id);
}

int16_t ItemSetPart(MemHandle item, int16_t n, int16_t length, const void* data) {
  if (n < 0 || length < 0) return 1;
  int32_t used = ItemRepair(item);
  if (used == 0) return 1;
  ItemPartAt at;
  {
    MemLocked<uint8_t> p(item);
    at = ItemLocate(p.get(), used, n);
  }
  int32_t missing = at.length ? 0 : n - at.index; // empty parts to make below n
  int32_t newPart = length + 4;
  int32_t newUsed = used + missing * 4 + newPart - at.length;
  if (newUsed > ITEM_MAX_SIZE) return 1;
  if (!ItemMakeRoom(item, newUsed)) return 1;

  MemLocked<uint8_t> p(item);
  for (int32_t i = 0; i < missing; ++i) {
    RecWrite16(p.get() + at.pos, 4);
    RecWrite16(p.get() + at.pos + 2, 0);
    at.pos += 4;
    used += 4;
  }
  int32_t behind = at.pos + at.length;
  if (newPart != at.length && behind < used)
    std::memmove(p.get() + at.pos + newPart, p.get() + behind, used - behind);
  RecWrite16(p.get() + at.pos, static_cast<int16_t>(newPart));
  RecWrite16(p.get() + at.pos + 2, 0);
  if (length > 0) {
    if (data)
      std::memcpy(p.get() + at.pos + 4, data, length);
    else
      std::memset(p.get() + at.pos + 4, 0, length);
  }
  RecWrite16(p.get(), static_cast<int16_t>(newUsed));
  return 0;
}

int16_t ItemGetPart(MemHandle item, int16_t n, int16_t maxLength, void* out) {
  MemLocked<uint8_t> p(item);
  int32_t used = ItemTrustedUsed(p.get(), MemSize(item));
  ItemPartAt at = n >= 0 && used ? ItemLocate(p.get(), used, n) : ItemPartAt{0, 0, 0};
  int32_t dataLength = at.length ? at.length - 4 : 0;
  int32_t copy = maxLength < 0 ? dataLength : std::min<int32_t>(dataLength, maxLength);
  if (copy <= 0) {
    if (out) {
      int32_t clear = maxLength == 4 ? 4 : maxLength < 0 ? 2 : std::min<int32_t>(2, maxLength);
      std::memset(out, 0, clear);
    }
    return 0;
  }
  if (out) std::memcpy(out, p.get() + at.pos + 4, copy);
  return static_cast<int16_t>(copy);
}

int16_t ItemSetDate(MemHandle item, int16_t n, const DateEntry* date) {
  if (!date || date->value == 0) return ItemSetPart(item, n, 0, nullptr);
  if (DateKindOf(date->value) != DATE_KIND_TEXT) return ItemSetPart(item, n, 4, &date->value);
  // A text date keeps its text, which the entry may hold without its NUL when full.
  DateEntry stored = {};
  stored.value = date->value;
  size_t length = strnlen(date->text, DATE_ENTRY_TEXT - 1);
  std::memcpy(stored.text, date->text, length);
  return ItemSetPart(item, n, static_cast<int16_t>(4 + length + 1), &stored);
}

int16_t ItemGetDate(MemHandle item, int16_t n, DateEntry* date) {
  date->value = 0;
  date->text[0] = '\0';
  DateEntry stored = {};
  int16_t got = ItemGetPart(item, n, ITEM_DATE_MAX, &stored);
  if (got < 4) return 0; // too short to hold a value: read as no date
  stored.text[DATE_ENTRY_TEXT - 1] = '\0';
  std::memcpy(date, &stored, got);
  if (got < ITEM_DATE_MAX) reinterpret_cast<char*>(date)[got] = '\0';
  date->text[DATE_ENTRY_TEXT - 1] = '\0';
  return got;
}

int16_t ItemAppendText(MemHandle item, int16_t n, const char* separator, const char* text) {
  // The whole text: reading only what the place and memo readers show would cut a longer one.
  std::string joined = ItemReadText(item, n);
  if (separator && *separator && !joined.empty()) joined += separator;
  if (text) joined += text;
  if (joined.size() + 1 > static_cast<size_t>(ITEM_MAX_SIZE)) return 1;
  return ItemSetPart(item, n, static_cast<int16_t>(joined.size() + 1), joined.c_str());
}

int16_t ItemPrependShort(int16_t value, MemHandle item) {
  int32_t used = ItemRepair(item);
  if (used == 0 || used + 6 > ITEM_MAX_SIZE) return 1;
  if (!ItemMakeRoom(item, used + 6)) return 1;
  MemLocked<uint8_t> p(item);
  std::memmove(p.get() + ITEM_HEADER_SIZE + 6, p.get() + ITEM_HEADER_SIZE, used - ITEM_HEADER_SIZE);
  RecWrite16(p.get() + ITEM_HEADER_SIZE, 6);
  RecWrite16(p.get() + ITEM_HEADER_SIZE + 2, 0);
  RecWrite16(p.get() + ITEM_HEADER_SIZE + 4, value);
  RecWrite16(p.get(), static_cast<int16_t>(used + 6));
  return 0;
}
