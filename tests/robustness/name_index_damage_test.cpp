// Randomly damaged copies of the stored name index (its entries, its texts and its stored
// orders), usually with checksums made to match so the damage gets past them: the index loads
// or is rebuilt, and every order still lists each person once.
#include "tests/tools/name_index_fixture.h"

#include <algorithm>
#include <random>

namespace {

using ByteVec = std::vector<uint8_t>;

class NameIndexDamage : public NameIndexTest {
protected:
  // The stored order's checksum even when its count is extreme.
  static uint16_t OrderSum(const ByteVec& b) {
    int64_t n = 40 + 4 * static_cast<int64_t>(Get<int32_t>(b, 20));
    uint16_t sum = static_cast<uint16_t>(n);
    for (int64_t i = 2; i < n && i < static_cast<int64_t>(b.size()); ++i)
      sum = static_cast<uint16_t>(sum + static_cast<int8_t>(b[static_cast<size_t>(i)]));
    return sum;
  }
  void Mutate(ByteVec& b, std::mt19937& rng) {
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    if (b.empty()) return;
    switch (pick(4)) {
    case 0: b.resize(pick(b.size())); break;
    case 1:
      for (size_t i = 0, n = 1 + pick(4); i < n; ++i)
        b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
      break;
    case 2: {
      // A whole word of a count, a length or an id made extreme.
      static const int32_t kWords[] = {0, -1, 1, 0x7FFFFFFF, INT32_MIN, 0x7FFF, 0x8000, 5000};
      size_t at = pick(b.size()) & ~size_t{3};
      if (at + 4 <= b.size()) Put<int32_t>(b, at, kWords[pick(std::size(kWords))]);
      break;
    }
    default:
      for (size_t i = 0, n = 1 + pick(6); i < n; ++i)
        b[pick(b.size())] = static_cast<uint8_t>(pick(256));
      break;
    }
  }
};

} // namespace

TEST_F(NameIndexDamage, RandomlyDamagedIndexLoadsOrRebuildsAndListsEveryoneOnce) {
  CreateFamilyFile();
  Person(1, "John", "Smith", 1);
  Person(2, "Ann", "Smith", 2, 1);
  Person(3, "Mary", "Brown", 2);
  Person(4, "Carl", "Adams", 1);
  Person(5, "Ola", "Nordmann", 1);
  OpenIndex();
  Order(INDEX_FIRST_LAST);
  Order(INDEX_LAST_FIRST);
  CloseAll();
  const ByteVec good = Bytes();
  const std::vector<int32_t> everyone = {1, 2, 3, 4, 5};

  std::mt19937 rng(1006);
  for (int round = 0; round < 250; ++round) {
    SCOPED_TRACE(round);
    SetBytes(good);
    ASSERT_EQ(Open(), 0);
    bool fixSum = round % 4 != 3;
    switch (round % 3) {
    case 0: {
      ByteVec b = Blob(BLOB_INDEX_ENTRIES);
      Mutate(b, rng);
      if (fixSum && b.size() >= 12) Put<uint16_t>(b, 2, TableSum(b));
      StorePutBlob(BLOB_INDEX_ENTRIES, b.data(), static_cast<int32_t>(b.size()));
      break;
    }
    case 1: {
      ByteVec b = Blob(BLOB_INDEX_STRINGS);
      Mutate(b, rng);
      if (fixSum && b.size() >= 16) Put<uint16_t>(b, 2, StringsSum(b));
      StorePutBlob(BLOB_INDEX_STRINGS, b.data(), static_cast<int32_t>(b.size()));
      break;
    }
    default: {
      int16_t kind = round % 2 ? INDEX_FIRST_LAST : INDEX_LAST_FIRST;
      ByteVec b = Item(kind);
      Mutate(b, rng);
      if (fixSum && b.size() >= 24) Put<uint16_t>(b, 0, OrderSum(b));
      PutItem(kind, b);
      break;
    }
    }
    Close();
    OpenAll();
    for (int16_t kind : {INDEX_LAST_FIRST, INDEX_FIRST_LAST, INDEX_SOUNDEX_LAST}) {
      std::vector<int32_t> ids = Order(kind);
      std::sort(ids.begin(), ids.end());
      EXPECT_EQ(ids, everyone) << kind;
    }
    char prefix[] = "SM";
    MemOwned list(IndexGetOrderedList(INDEX_LAST_FIRST, 0, 0));
    IndexFindPrefix(list.get(), prefix);
    CloseAll();
  }
}

TEST_F(NameIndexDamage, EntryCountThatWrapsToTheBlobSizeIsRebuilt) {
  CreateFamilyFile();
  Person(1, "John", "Smith", 1);
  Person(2, "Ann", "Smith", 2);
  OpenIndex();
  CloseAll();
  ASSERT_EQ(Open(), 0);
  ByteVec b = Blob(BLOB_INDEX_ENTRIES);
  // 16 x (count + 1) wraps past 2^32 to the size of the two real entries.
  Put<int32_t>(b, 4, Get<int32_t>(b, 4) + 0x10000000);
  Put<uint16_t>(b, 2, TableSum(b));
  StorePutBlob(BLOB_INDEX_ENTRIES, b.data(), static_cast<int32_t>(b.size()));
  Close();
  OpenAll();
  EXPECT_EQ(Order(INDEX_LAST_FIRST), (std::vector<int32_t>{2, 1}));
  IndexStats stats;
  ASSERT_EQ(IndexGetStats(&stats), 0);
  EXPECT_LT(stats.entries, 10);
  CloseAll();
}
