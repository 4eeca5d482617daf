// Random and damaged bytes in the blocks records are read from: tagged records, item blocks,
// value lists and short sets. Every accessor stays inside the block and gives sane answers;
// the sanitizer builds catch any read or write out of bounds.
#include "core/item_block.h"
#include "core/rec_swap.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "platform/memory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Block {
  MemHandle h;
  explicit Block(const Bytes& b) : h(MemAlloc(static_cast<uint32_t>(b.size()))) {
    void* p = MemLock(h);
    if (!b.empty()) std::memcpy(p, b.data(), b.size());
    MemUnlock(h);
  }
  ~Block() { MemFree(h); }
  Bytes bytes() const {
    Bytes b(MemSize(h));
    const void* p = MemLock(h);
    if (!b.empty()) std::memcpy(b.data(), p, b.size());
    MemUnlock(h);
    return b;
  }
};

void Put16(Bytes& b, size_t at, int16_t v) {
  if (at + 2 <= b.size()) std::memcpy(b.data() + at, &v, 2);
}

// A block that looks like a tagged record most of the time: a plausible total and field heads
// with small tags, their lengths sometimes wrong, over random bytes.
Bytes RandomRecord(std::mt19937& rng) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  Bytes b(static_cast<size_t>(pick(200)));
  for (auto& x : b)
    x = static_cast<uint8_t>(pick(256));
  if (pick(4) == 0) return b;
  size_t pos = 2;
  while (pos + 4 <= b.size()) {
    int16_t length = static_cast<int16_t>(4 + pick(20));
    if (pick(10) == 0) length = static_cast<int16_t>(pick(65536) - 32768);
    Put16(b, pos, length);
    Put16(b, pos + 2, static_cast<int16_t>(pick(10) == 0 ? pick(65536) - 32768 : 1 + pick(12)));
    pos += static_cast<size_t>(std::max<int16_t>(length, 4));
  }
  int16_t total =
      static_cast<int16_t>(pick(3) == 0 ? pick(65536) - 32768 : std::min(pos, b.size()));
  Put16(b, 0, total);
  return b;
}

} // namespace

TEST(RecordBytesDamage, TaggedRecordAccessorsStayInsideTheBlock) {
  std::mt19937 rng(1221);
  std::vector<char> text(40000);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    Bytes b = RandomRecord(rng);
    int16_t tag = static_cast<int16_t>(1 + round % 12);
    {
      int16_t length = -1;
      int16_t at = RecFindTag(b, tag, &length);
      EXPECT_GE(at, 0);
      EXPECT_LE(at, static_cast<int32_t>(std::max<size_t>(b.size(), 2)));
      if (length > 0) {
        EXPECT_GE(length, 4);
        EXPECT_LE(at + length, static_cast<int32_t>(b.size()));
      }
    }
    Block rec(b);
    EXPECT_LE(RecGetLength(rec.h), static_cast<int32_t>(b.size()));
    int16_t s = 0;
    int32_t l = 0;
    RecGetShort(rec.h, tag, &s);
    RecGetLong(rec.h, tag, &l);
    int16_t got = RecGetString(rec.h, tag, text.data(), 32767);
    EXPECT_GE(got, 0);
    EXPECT_LT(got, static_cast<int32_t>(std::max<size_t>(b.size(), 1)));
    EXPECT_EQ(text[static_cast<size_t>(got)], 0);
    EXPECT_GE(RecGetBytes(rec.h, tag, 32767, text.data()), 0);
    int16_t next = RecNextFreeTag(rec.h, 1, 12);
    EXPECT_GE(next, 1);
    if (MemHandle set = ShortSetLoad(rec.h, tag)) {
      for (int16_t i = 0; i < SHORT_SET_MAX + 2; ++i)
        ShortSetGet(set, i);
      ShortSetHas(set, 5);
      MemFree(set);
    }
    // Changes on a damaged record keep a record that walks cleanly.
    switch (round % 4) {
    case 0: RecDeleteTags(rec.h, 1, 6); break;
    case 1: RecSetShort(rec.h, tag, 7); break;
    case 2: RecSetLong(rec.h, static_cast<int16_t>(tag + 20), 0x01020304); break;
    default: {
      char t[] = "text";
      RecSetString(rec.h, tag, t);
      break;
    }
    }
    EXPECT_LE(RecGetLength(rec.h), static_cast<int32_t>(MemSize(rec.h)));
    RecGetString(rec.h, tag, text.data(), 32767);
    // Byte-order conversion both ways, and the data conversion of each record kind.
    {
      Bytes c = rec.bytes();
      RecSwapTagged(c, static_cast<int16_t>(round % 2));
      RecSwapTagged(c, static_cast<int16_t>(1 - round % 2));
    }
    Block swapped(b);
    static const int16_t kKinds[] = {REC_PERSON, REC_FAMILY, REC_DEFINITION, REC_SOURCE};
    RecSwapBytes(swapped.h, kKinds[round % 4]);
  }
}

TEST(RecordBytesDamage, ItemsAndValueListsStayInsideTheBlock) {
  std::mt19937 rng(2112);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<char> out(70000);
  // A valid item and list to damage, as well as plain random blocks.
  Bytes goodItem, goodList;
  {
    MemOwned item(ItemNew(11, 5));
    DateEntry date = {};
    date.value = 0x1F4A0A00;
    ItemSetDate(item.get(), 0, &date);
    ItemSetPart(item.get(), 1, 5, "Oslo");
    ItemSetPart(item.get(), 2, 8, "at sea!");
    goodItem.resize(MemSize(item.get()));
    std::memcpy(goodItem.data(), MemLock(item.get()), goodItem.size());
    MemUnlock(item.get());
    MemOwned list(ValueListNew());
    ValueListInsert(list.get(), -1, 7, "seven");
    ValueListInsert(list.get(), -1, 8, nullptr);
    ValueListInsert(list.get(), -1, 9, "nine");
    goodList.resize(MemSize(list.get()));
    std::memcpy(goodList.data(), MemLock(list.get()), goodList.size());
    MemUnlock(list.get());
  }
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    Bytes b;
    switch (round % 3) {
    case 0:
      b.resize(static_cast<size_t>(pick(64)));
      for (auto& x : b)
        x = static_cast<uint8_t>(pick(256));
      break;
    case 1: b = goodItem; break;
    default: b = goodList; break;
    }
    if (round % 3 != 0) {
      for (int i = 0, n = 1 + pick(4); i < n && !b.empty(); ++i)
        b[static_cast<size_t>(pick(static_cast<int>(std::min<size_t>(b.size(), 64))))] =
            static_cast<uint8_t>(pick(256));
      if (pick(4) == 0) b.resize(static_cast<size_t>(pick(static_cast<int>(b.size()) + 1)));
    }
    Block block(b);
    ItemGetSize(block.h);
    ItemGetKind(block.h);
    ItemGetId(block.h);
    for (int16_t part = 0; part < 5; ++part) {
      int16_t n = ItemGetPart(block.h, part, 32767, out.data());
      EXPECT_GE(n, 0);
      EXPECT_LE(n, static_cast<int32_t>(b.size()));
      EXPECT_LE(ItemGetPart(block.h, part, -1, out.data()), static_cast<int32_t>(b.size()));
      DateEntry date;
      ItemGetDate(block.h, part, &date);
      EXPECT_LT(std::strlen(date.text), sizeof date.text);
    }
    int16_t count = ValueListCount(block.h);
    EXPECT_GE(count, 0);
    for (int16_t i = 0; i <= std::min<int16_t>(count, 100); ++i) {
      int32_t value = 0;
      char small[8];
      ValueListGet(block.h, i, &value, small, sizeof small);
      EXPECT_LT(std::strlen(small), sizeof small);
      ValueListGet(block.h, i, &value, out.data(), 32768);
    }
    ValueListFind(block.h, 9);
    Bytes c = b;
    static const int16_t kParts[] = {SWAP_DATE, SWAP_TEXT, SWAP_TEXT, SWAP_LONG};
    RecSwapItem(kParts, c);
    c = b;
    RecSwapValueList(c);
    c = b;
    RecSwapPlacement(c);
  }
}
