// Stored record bytes as the program reads them back: the input is a tagged record buffer
// (first byte picks a tag), which is walked, read by every accessor, read for its items, value
// lists and short sets, changed, and converted between byte orders. Every answer must stay
// inside the block.
#include "core/date_value.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/rec_swap.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/short_set.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "fuzz/fuzz_env.h"
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

MemHandle BlockOf(std::span<const uint8_t> b) {
  MemHandle h = MemAlloc(static_cast<uint32_t>(b.size()));
  if (!h) std::abort();
  void* p = MemLock(h);
  if (!b.empty()) std::memcpy(p, b.data(), b.size());
  MemUnlock(h);
  return h;
}

Bytes BytesOf(MemHandle h) {
  Bytes b(MemSize(h));
  const void* p = MemLock(h);
  if (!b.empty()) std::memcpy(b.data(), p, b.size());
  MemUnlock(h);
  return b;
}

void Expect(bool ok) {
  if (!ok) std::abort();
}

void ReadItem(MemHandle item, size_t limit) {
  std::vector<char> out(70000);
  ItemGetSize(item);
  ItemGetKind(item);
  ItemGetId(item);
  for (int16_t part = 0; part < 8; ++part) {
    int16_t n = ItemGetPart(item, part, 32767, out.data());
    Expect(n >= 0 && static_cast<size_t>(n) <= limit);
    ItemGetPart(item, part, -1, out.data());
    DateEntry date;
    ItemGetDate(item, part, &date);
    Expect(strnlen(date.text, sizeof date.text) < sizeof date.text);
  }
}

void ReadValueList(MemHandle list) {
  std::vector<char> out(40000);
  int16_t count = ValueListCount(list);
  Expect(count >= 0);
  for (int16_t i = 0; i <= std::min<int16_t>(count, 200); ++i) {
    int32_t value = 0;
    char small[8];
    ValueListGet(list, i, &value, small, sizeof small);
    Expect(std::strlen(small) < sizeof small);
    ValueListGet(list, i, &value, out.data(), static_cast<int32_t>(out.size()));
  }
  ValueListFind(list, 9);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 40000) return 0;
  const int16_t tag = static_cast<int16_t>(data[0]);
  std::span<const uint8_t> body(data + 1, size - 1);
  std::vector<char> text(40000);

  int16_t length = -1;
  int16_t at = RecFindTag(body, tag, &length);
  Expect(at >= 0);
  if (length > 0) Expect(length >= 4 && at + length <= static_cast<int32_t>(body.size()));

  MemHandle rec = BlockOf(body);
  Expect(RecGetLength(rec) <= static_cast<int32_t>(body.size()));
  int16_t s = 0;
  int32_t l = 0;
  RecGetShort(rec, tag, &s);
  RecGetLong(rec, tag, &l);
  int16_t got = RecGetString(rec, tag, text.data(), 32767);
  Expect(got >= 0 && text[static_cast<size_t>(got)] == 0);
  Expect(RecGetBytes(rec, tag, 32767, text.data()) >= 0);
  RecNextFreeTag(rec, 1, 12);

  // The same bytes as the items, value lists and short sets a record holds.
  if (MemHandle item = RecGetItem(rec, tag)) {
    ReadItem(item, MemSize(item));
    MemFree(item);
  }
  if (MemHandle set = ShortSetLoad(rec, tag)) {
    for (int16_t i = 0; i < SHORT_SET_MAX + 2; ++i)
      ShortSetGet(set, i);
    ShortSetHas(set, 5);
    ShortSetAdd(set, 7);
    ShortSetRemove(set, 5);
    MemFree(set);
  }
  if (MemHandle list = ValueListLoad(rec, tag, VALUE_LIST_IN_FIELD)) {
    ReadValueList(list);
    ValueListInsert(list, 1, 3, "three");
    ValueListDelete(list, 0);
    ReadValueList(list);
    MemFree(list);
  }
  for (int16_t field = 0; field < 4; ++field) {
    DateEntry date;
    char place[ITEM_TEXT_MAX], memo[ITEM_TEXT_MAX];
    MemHandle cites = 0;
    RecGetEvent(rec, field, &date, place, memo, &cites);
    MemFree(cites);
    cites = 0;
    RecGetFact(rec, field, text.data(), &cites);
    MemFree(cites);
    RecGetNoteId(rec, field);
  }
  // The bare bytes as an item block and a value list of their own.
  {
    MemHandle raw = BlockOf(body);
    ReadItem(raw, body.size());
    ReadValueList(raw);
    MemFree(raw);
  }

  // Changes on a damaged record keep a record that walks cleanly.
  switch (tag % 4) {
  case 0: RecDeleteTags(rec, 1, 6); break;
  case 1: RecSetShort(rec, tag, 7); break;
  case 2: RecSetLong(rec, static_cast<int16_t>(tag + 20), 0x01020304); break;
  default: {
    char t[] = "text";
    RecSetString(rec, tag, t);
    break;
  }
  }
  Expect(RecGetLength(rec) <= static_cast<int32_t>(MemSize(rec)));
  RecGetString(rec, tag, text.data(), 32767);

  // Byte-order conversion both ways, and the field conversion of each record kind.
  Bytes c = BytesOf(rec);
  RecSwapTagged(c, static_cast<int16_t>(tag & 1));
  RecSwapTagged(c, static_cast<int16_t>(1 - (tag & 1)));
  MemFree(rec);
  static const int16_t kKinds[] = {REC_PERSON, REC_FAMILY, REC_DEFINITION, REC_SOURCE};
  MemHandle swapped = BlockOf(body);
  RecSwapBytes(swapped, kKinds[tag % 4]);
  MemFree(swapped);
  Bytes d(body.begin(), body.end());
  static const int16_t kParts[] = {SWAP_DATE, SWAP_TEXT, SWAP_TEXT, SWAP_LONG};
  RecSwapItem(kParts, d);
  d.assign(body.begin(), body.end());
  RecSwapValueList(d);
  d.assign(body.begin(), body.end());
  RecSwapPlacement(d);
  return 0;
}
