// Id lists: sorted insertion, finding and removing, the text block and the checksum, and
// lists whose stored counts cannot be trusted.
#include "tools/id_list.h"

#include "platform/memory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Reads through IdListGetCount, which limits the count to what the block holds, so it also works
// on the damaged list below.
std::vector<uint32_t> Entries(MemHandle list) {
  std::vector<uint32_t> out;
  for (int32_t i = 0; i < IdListGetCount(list); ++i)
    out.push_back(IdListGetAt(list, i));
  return out;
}

// Reads the stored field as it is, without any limit.
int32_t Capacity(MemHandle list) {
  MemLocked<IdListHeader> h(list);
  return h->capacity;
}

// Texts of a text block in order, and each entry's length word.
std::vector<std::pair<std::string, int16_t>> Texts(MemHandle block) {
  // A text block starts with two 32-bit words, its total size and the number of entries. Each
  // entry has an 8-byte head, beginning with the length of the whole entry, then the text and a
  // zero. "Smith" takes 8 + 5 + 1 = 14 bytes, so after an entry at 8 the next one starts at 22.
  std::vector<std::pair<std::string, int16_t>> out;
  MemLocked<uint8_t> p(block);
  int32_t header[2];
  std::memcpy(header, p.get(), 8);
  int32_t at = 8;
  for (int32_t i = 0; i < header[1]; ++i) {
    int16_t length;
    // Copied with memcpy because an entry may start at an odd address.
    std::memcpy(&length, p.get() + at, 2);
    out.push_back({reinterpret_cast<const char*>(p.get() + at + 8), length});
    at += length;
  }
  return out;
}

int32_t Total(MemHandle block) {
  MemLocked<int32_t> p(block);
  return p[0];
}

TEST(IdListTest, InsertSortedGrowsByOneAndPutsEqualsAfter) {
  MemOwned list(IdListCreate(0));
  for (uint32_t v : {5u, 3u, 9u})
    IdListInsertSorted(list.get(), v);
  EXPECT_EQ(Capacity(list.get()), 3);
  // A 40-byte header and 4 bytes for each of the three entries.
  EXPECT_EQ(MemSize(list.get()), 40u + 12u);
  // Equal to 5: goes after the existing 5, and the block grows by exactly one entry.
  EXPECT_EQ(IdListInsertSorted(list.get(), 5 | 0), 2);
  EXPECT_EQ(Capacity(list.get()), 4);
  EXPECT_EQ(MemSize(list.get()), 40u + 16u);
  // Signed order: a family entry (top bit set) is below every person.
  EXPECT_EQ(IdListInsertSorted(list.get(), IDLIST_FAMILY | 2), 0);
  EXPECT_EQ(Entries(list.get()), (std::vector<uint32_t>{IDLIST_FAMILY | 2, 3, 5, 5, 9}));
  // Without a list there is nothing to insert into, and the place returned is 0.
  EXPECT_EQ(IdListInsertSorted(0, 4), 0);
}

TEST(IdListTest, FindAndRemove) {
  MemOwned list(IdListCreate(4));
  for (uint32_t v : {7u, IDLIST_FAMILY | 25, IDLIST_GROUP | 1, 7u})
    IdListAppend(list.get(), v);
  // Searching by number ignores the type bits, so family 25 is found. Searching by id compares the
  // whole entry, and person 25 is not in the list.
  EXPECT_EQ(IdListFindNumber(list.get(), 25), 1);
  EXPECT_EQ(IdListFindId(list.get(), 25), -1);
  EXPECT_EQ(IdListFindId(list.get(), IDLIST_FAMILY | 25), 1);
  IdListRemoveId(list.get(), 99);
  EXPECT_EQ(Entries(list.get()).size(), 4u);
  // The first 7 goes and the second stays; later entries move down in order and the capacity is
  // kept.
  IdListRemoveId(list.get(), 7);
  EXPECT_EQ(Entries(list.get()), (std::vector<uint32_t>{IDLIST_FAMILY | 25, IDLIST_GROUP | 1, 7}));
  EXPECT_EQ(Capacity(list.get()), 4);
  int32_t n = -1;
  // Of the three entries left, the family and the person count and the group does not.
  EXPECT_EQ(IdListCountRecords(list.get(), &n), 2);
  EXPECT_EQ(n, 2);
  IdListRemoveId(0, 7);
  EXPECT_EQ(IdListFindId(0, 7), -1);
}

TEST(IdListTest, TextsStayInCaseBlindOrderAndRenumber) {
  MemOwned block(IdListCreateTextBlock());
  int32_t n = 0;
  // The result tells whether the text was added, and n receives its number, counted from 1.
  EXPECT_EQ(IdListAddText(block.get(), "Smith", &n), 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(IdListAddText(block.get(), "smith", &n), 0);
  EXPECT_EQ(n, 1);
  // Brown sorts before Smith and takes number 1. Smith becomes 2, so a number handed out earlier
  // may no longer fit after another text is added.
  EXPECT_EQ(IdListAddText(block.get(), "Brown", &n), 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(IdListAddText(block.get(), "Zed", &n), 1);
  EXPECT_EQ(n, 3);
  auto texts = Texts(block.get());
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].first, "Brown");
  EXPECT_EQ(texts[1].first, "Smith");
  EXPECT_EQ(texts[1].second, 8 + 5 + 1);
  EXPECT_EQ(Total(block.get()), 8 + 14 + 14 + 12);
  // A marker value: empty text or a missing block must leave n as it was.
  n = 42;
  EXPECT_EQ(IdListAddText(block.get(), "", &n), 0);
  EXPECT_EQ(IdListAddText(0, "x", &n), 0);
  EXPECT_EQ(n, 42);

  MemOwned list(IdListCreate(0));
  {
    MemLocked<IdListHeader> h(list.get());
    // The list takes over the block, hence the release; two owners would free it twice.
    h->textBlock = block.release();
  }
  char out[4];
  EXPECT_EQ(IdListGetText(list.get(), 2, out, sizeof out), 3);
  EXPECT_STREQ(out, "Smi"); // cut to the buffer
  EXPECT_EQ(IdListGetText(list.get(), 4, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  IdListFree(list.release()); // frees the text block too
}

TEST(IdListTest, StrippingKeysKeepsPlacesAndShrinks) {
  MemOwned block(IdListCreateTextBlock());
  int32_t n = 0;
  // The key before the @ sets the order, so Father comes first although it was added second.
  IdListAddText(block.get(), "003@Uncle", &n);
  IdListAddText(block.get(), "001@Father", &n);
  IdListStripTextKeys(block.get());
  auto texts = Texts(block.get());
  ASSERT_EQ(texts.size(), 2u);
  // Without the four key characters the entries are 8 + 6 + 1 = 15 and 8 + 5 + 1 = 14 bytes long,
  // and 8 + 15 + 14 makes the total of 37.
  EXPECT_EQ(texts[0], (std::pair<std::string, int16_t>{"Father", 15}));
  EXPECT_EQ(texts[1], (std::pair<std::string, int16_t>{"Uncle", 14}));
  EXPECT_EQ(Total(block.get()), 37);
  EXPECT_EQ(MemSize(block.get()), 37u);
}

TEST(IdListTest, ChecksumAddsSignedBytesAfterTheFirstWord) {
  MemOwned list(IdListCreate(0));
  {
    MemLocked<IdListHeader> h(list.get());
    h->checksum = 0x1234; // not summed
    h->upToDate = 1;
    h->listKind = 142; // byte 0x8E counts as -114
    h->param = 0x01FF; // 0xFF counts as -1, 0x01 as 1
  }
  // The sum starts from the list's size, 40 bytes here. It comes to -73, which is 65463 as an
  // unsigned 16-bit number.
  EXPECT_EQ(IdListChecksum(list.get()), static_cast<uint16_t>(40 + 1 - 114 - 1 + 1));
  {
    MemLocked<IdListHeader> h(list.get());
    h->capacity = 2; // n = 48 and two zero entries
  }
  // The block has to grow with the capacity: 40 + 2 * 4 bytes. The capacity byte itself adds the
  // final 2 to the sum.
  MemRealloc(list.get(), 48);
  EXPECT_EQ(IdListChecksum(list.get()), static_cast<uint16_t>(48 + 1 - 114 - 1 + 1 + 2));
}

TEST(IdListTest, StoredCountsBeyondTheBlockAreNotTrusted) {
  MemOwned list(IdListCreate(2));
  IdListAppend(list.get(), 1);
  IdListAppend(list.get(), 2);
  {
    MemLocked<IdListHeader> h(list.get());
    h->count = 1000000;
    h->capacity = 1000000;
  }
  // The 48-byte block has room for two entries after its header, whatever the count says.
  EXPECT_EQ(IdListGetCount(list.get()), 2);
  EXPECT_EQ(IdListFindId(list.get(), 77), -1);
  // No value is compared; the call just has to stay within the block.
  IdListChecksum(list.get());
  EXPECT_EQ(IdListInsertSorted(list.get(), 3), 2);
  EXPECT_EQ(Entries(list.get()), (std::vector<uint32_t>{1, 2, 3}));

  // A text block whose entry claims more than the block holds reads as ending there.
  MemHandle block = IdListCreateTextBlock();
  int32_t n = 0;
  IdListAddText(block, "Alpha", &n);
  {
    MemLocked<uint8_t> p(block);
    int32_t total = 100000;
    std::memcpy(p.get(), &total, 4);
    int16_t length = 30000;
    // The first entry starts at byte 8, and its length now reaches far beyond the block.
    std::memcpy(p.get() + 8, &length, 2);
  }
  {
    MemLocked<IdListHeader> h(list.get());
    h->textBlock = block;
  }
  char out[32];
  EXPECT_EQ(IdListGetText(list.get(), 1, out, sizeof out), 0);
  // The damaged entry no longer counts, so Beta becomes number 1.
  EXPECT_EQ(IdListAddText(block, "Beta", &n), 1);
  EXPECT_EQ(n, 1);
  IdListStripTextKeys(block);
  // The list owns the text block since textBlock was set, so this frees both.
  IdListFree(list.release());
}

} // namespace
