/*
 * Checks the value list and the short set, two containers kept as raw bytes in a memory block,
 * against byte strings built by hand. Entry and ListOf spell out the expected layout, and
 * ListBytes cuts a block back to the length its own header gives, so the two can be compared
 * exactly. The tests go from edits in memory to round trips through a record field, an item part
 * and a text item, with damaged bytes fed in between.
 */
#include "core/value_list.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/short_set.h"
#include "core/tagged_record.h"
#include "tests/core/store_fixture.h"
#include "tests/core/tagged_record_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// An entry is a two-byte size, two tag bytes, a four-byte value and then the text with its NUL.
// The size counts the whole entry: "a" gives 1 + 9 = 10, while an empty text gives 8, as not even
// its NUL is stored.
Bytes Entry(int32_t value, const char* text = "") {
  size_t n = std::strlen(text);
  int32_t size = n ? static_cast<int32_t>(n + 9) : 8;
  return Cat({W16(size), {0x4C, 0x46}, W32(value), n ? Text(text, true) : Bytes{}});
}
// The total counts the 8 bytes of the header too: one entry with the six-character text "vol. 2"
// is 15 bytes, so its list has a total of 23.
Bytes ListOf(std::initializer_list<Bytes> entries) {
  Bytes body = Cat(entries);
  return Cat({W32(static_cast<int64_t>(body.size() + 8)), W32(static_cast<int64_t>(entries.size())),
              body});
}
// The block may be larger than the list in it, so only the bytes up to the stored total are
// returned. Just the low two bytes of the total are used, enough for lists below 65536 bytes.
Bytes ListBytes(MemHandle list) {
  Bytes head = BlockBytes(list, 4);
  int32_t total = head[0] | head[1] << 8;
  return BlockBytes(list, static_cast<size_t>(total));
}
std::string TextAt(MemHandle list, int16_t index, int32_t* value = nullptr) {
  char text[128];
  EXPECT_EQ(ValueListGet(list, index, value, text, sizeof text), 1);
  return text;
}

} // namespace

TEST(ValueList, NewListIsEmpty) {
  TestBlock list(ValueListNew());
  EXPECT_EQ(MemSize(list), 1000u);
  EXPECT_EQ(ListBytes(list), ListOf({}));
  EXPECT_EQ(ValueListCount(list), 0);
  EXPECT_EQ(ValueListGet(list, 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(ValueListFind(list, 0), -1);
}

TEST(ValueList, InsertAppendsOrGoesBeforeTheIndexAsStored) {
  TestBlock list(ValueListNew());
  ValueListInsert(list, -1, 12, "p. 4");
  // Index 5 is past the single entry and appends, just as -1 does. The values are then 12, 7, 30,
  // and the insert at 0 puts 99 in front, which leaves 12 at index 1 and 30 at index 3.
  ValueListInsert(list, 5, 7, nullptr);
  ValueListInsert(list, -1, 30, "");
  ValueListInsert(list, 0, 99, "first");
  EXPECT_EQ(ListBytes(list), ListOf({Entry(99, "first"), Entry(12, "p. 4"), Entry(7), Entry(30)}));
  int32_t value = 0;
  EXPECT_EQ(TextAt(list, 2, &value), "");
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ValueListFind(list, 12), 1);
  EXPECT_EQ(ValueListFind(list, 30), 3);
}

TEST(ValueList, DeleteRemovesOneEntryAndIgnoresBadIndexes) {
  TestBlock list(BlockOf(ListOf({Entry(1, "a"), Entry(2), Entry(3, "ccc")}), 100));
  // Index 3 is one past the last entry, and -1 does not stand for the end here as it does for an
  // insert.
  ValueListDelete(list, 3);
  ValueListDelete(list, -1);
  EXPECT_EQ(ValueListCount(list), 3);
  ValueListDelete(list, 1);
  EXPECT_EQ(ListBytes(list), ListOf({Entry(1, "a"), Entry(3, "ccc")}));
  ValueListClear(list);
  EXPECT_EQ(ListBytes(list), ListOf({}));
}

TEST(ValueList, GrowingPastTheBlockKeepsEveryEntry) {
  TestBlock list(ValueListNew());
  // Each entry takes 40 + 9 = 49 bytes, so 40 of them and the header need 1968 bytes and cannot
  // fit the first 1000.
  std::string text(40, 't');
  for (int32_t i = 0; i < 40; ++i)
    ASSERT_EQ(ValueListInsert(list, -1, i, text.c_str()), 0);
  EXPECT_GT(MemSize(list), 1000u);
  EXPECT_EQ(ValueListCount(list), 40);
  for (int16_t i = 0; i < 40; ++i) {
    int32_t value = -1;
    EXPECT_EQ(TextAt(list, i, &value), text);
    EXPECT_EQ(value, i);
  }
}

TEST(ValueList, TextIsCutToTheCallersBuffer) {
  TestBlock list(BlockOf(ListOf({Entry(1, "Parish register")})));
  char out[7];
  // Filled first so that a forgotten NUL would show. Seven bytes hold six letters and the NUL, and
  // a cut text still counts as found.
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(ValueListGet(list, 0, nullptr, out, sizeof out), 1);
  EXPECT_STREQ(out, "Parish");
}

TEST(ValueList, FieldRoundTripAndEmptyListDeletesTheField) {
  TestBlock rec(BlockOf(W16(2), 16));
  TestBlock list(ValueListNew());
  ValueListInsert(list, -1, 5, "vol. 2");
  ASSERT_EQ(ValueListStore(rec, 32, list, VALUE_LIST_IN_FIELD), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(32, ListOf({Entry(5, "vol. 2")}))}));
  TestBlock back(ValueListLoad(rec, 32, VALUE_LIST_IN_FIELD));
  EXPECT_EQ(ListBytes(back), ListOf({Entry(5, "vol. 2")}));
  // 8 for the header, 15 for the entry and 1000 of spare room for later inserts.
  EXPECT_EQ(MemSize(back), 8u + 15u + 1000u);

  ValueListClear(list);
  ASSERT_EQ(ValueListStore(rec, 32, list, VALUE_LIST_IN_FIELD), 0);
  // A bare record is 2 long, its length word alone, so nothing of the field is left.
  EXPECT_EQ(RecGetLength(rec), 2);
  TestBlock none(ValueListLoad(rec, 32, VALUE_LIST_IN_FIELD));
  EXPECT_EQ(ValueListCount(none), 0);
}

TEST(ValueList, ItemPartRoundTripAndEmptyListEmptiesThePart) {
  TestBlock item(ItemNew(1, 0));
  TestBlock list(ValueListNew());
  ValueListInsert(list, -1, 9, nullptr);
  ASSERT_EQ(ValueListStore(item, 4, list, VALUE_LIST_IN_PART), 0);
  TestBlock back(ValueListLoad(item, 4, VALUE_LIST_IN_PART));
  EXPECT_EQ(ListBytes(back), ListOf({Entry(9)}));
  ValueListClear(list);
  ValueListStore(item, 4, list, VALUE_LIST_IN_PART);
  EXPECT_EQ(ItemGetPart(item, 4, -1, nullptr), 0);
  EXPECT_EQ(ItemGetSize(item), 12 + 5 * 4);
}

TEST(ValueList, LoadRefusesDataThatDoesNotMatchItsTotal) {
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"total above the length", Cat({W32(40), W32(1), Entry(1, "abc")})},
      {"total below the length", Cat({W32(10), W32(1), Entry(1, "abc")})},
      {"header only", ListOf({})},
      {"shorter than a header", Bytes{9, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock rec(BlockOf(RecordOf({Field(32, c.data)})));
    TestBlock list(ValueListLoad(rec, 32, VALUE_LIST_IN_FIELD));
    // The bad totals are 40 and 10 where the data is 8 + 12 = 20 bytes long. A refused load still
    // returns a block, and that block holds an empty list.
    ASSERT_NE(list.h, 0u);
    EXPECT_EQ(ListBytes(list), ListOf({}));
  }
  TestBlock rec(BlockOf(W16(2)));
  EXPECT_EQ(ValueListLoad(rec, 32, 3), 0u);
}

// Damaged lists: counts and sizes are trusted only as far as the bytes go.
TEST(ValueList, DamagedListsReadAsCutAndChangesPutThemRight) {
  struct Case {
    const char* name;
    Bytes bytes;
    // How many entries can be read from the front. Reading ends at the first entry with a bad size
    // or tag, whatever the count says: a count of 50 over two good entries gives 2. A text that
    // lacks its NUL still counts.
    int16_t readable;
  } cases[] = {
      {"count above the entries", Cat({W32(8 + 8 + 10), W32(50), Entry(1), Entry(2, "x")}), 2},
      {"negative count", Cat({W32(16), W32(-3), Entry(1)}), 0},
      {"total beyond the block", Cat({W32(100000), W32(2), Entry(1), Entry(2)}), 2},
      {"entry size below 8", Cat({W32(24), W32(2), Entry(1), W16(4), {0x4C, 0x46}, W32(2)}), 1},
      {"entry past the total", Cat({W32(24), W32(2), Entry(1), W16(60), {0x4C, 0x46}, W32(2)}), 1},
      {"foreign entry tag", Cat({W32(24), W32(2), Entry(1), W16(8), {0x4C, 0x47}, W32(2)}), 1},
      {"text without its NUL",
       Cat({W32(8 + 11), W32(1), W16(11), {0x4C, 0x46}, W32(7), {'a', 'b', 'c'}}), 1},
      {"block shorter than a header", Bytes{8, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock list(BlockOf(c.bytes));
    EXPECT_EQ(ValueListCount(list), c.readable);
    EXPECT_EQ(ValueListFind(list, 2), c.readable >= 2 ? 1 : -1);
    char text[8];
    for (int16_t i = 0; i < c.readable; ++i)
      EXPECT_EQ(ValueListGet(list, i, nullptr, text, sizeof text), 1);
    EXPECT_EQ(ValueListGet(list, c.readable, nullptr, text, sizeof text), 0);
    // The insert goes right after the last readable entry, so its index equals readable and the
    // damaged rest no longer matters.
    ASSERT_EQ(ValueListInsert(list, -1, 42, "new"), 0);
    EXPECT_EQ(ValueListCount(list), c.readable + 1);
    EXPECT_EQ(ValueListFind(list, 42), c.readable);
    EXPECT_EQ(TextAt(list, c.readable), "new");
  }
}

TEST(ValueList, StoringADamagedListWritesOnlyWhatCanBeRead) {
  TestBlock list(BlockOf(Cat({W32(24), W32(9), Entry(1), W16(60), {0x4C, 0x46}, W32(2)})));
  TestBlock rec(BlockOf(W16(2)));
  ASSERT_EQ(ValueListStore(rec, 34, list, VALUE_LIST_IN_FIELD), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(34, ListOf({Entry(1)}))}));
}

TEST(ShortSet, StoredAsCountAndValuesAndReadBackInOrder) {
  TestBlock set(ShortSetNew());
  EXPECT_EQ(MemSize(set), 202u);
  ShortSetAdd(set, 9);
  ShortSetAdd(set, 3);
  // A value already in the set is not added again, so the stored count is 3. The order is that of
  // adding, not of size.
  ShortSetAdd(set, 9);
  ShortSetAdd(set, 7);
  TestBlock rec(BlockOf(W16(2)));
  ASSERT_EQ(ShortSetStore(rec, 28, set), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(28, Cat({W16(3), W16(9), W16(3), W16(7)}))}));
  TestBlock back(ShortSetLoad(rec, 28));
  EXPECT_EQ(ShortSetGet(back, 0), 9);
  EXPECT_EQ(ShortSetGet(back, 1), 3);
  EXPECT_EQ(ShortSetGet(back, 2), 7);
  EXPECT_EQ(ShortSetGet(back, 3), 0);
  EXPECT_EQ(ShortSetGet(back, -1), 0);
  EXPECT_EQ(ShortSetHas(back, 3), 1);
  EXPECT_EQ(ShortSetHas(back, 4), 0);

  EXPECT_EQ(ShortSetRemove(back, 3), 1);
  EXPECT_EQ(ShortSetRemove(back, 3), 0);
  EXPECT_EQ(ShortSetGet(back, 1), 7);
  ShortSetRemove(back, 9);
  ShortSetRemove(back, 7);
  ASSERT_EQ(ShortSetStore(rec, 28, back), 0);
  EXPECT_EQ(RecGetLength(rec), 2);
}

TEST(ShortSet, AFullSetTakesNoMoreValues) {
  TestBlock set(ShortSetNew());
  for (int16_t v = 1; v <= 100; ++v)
    ASSERT_EQ(ShortSetAdd(set, v), 0);
  EXPECT_EQ(ShortSetAdd(set, 101), 1);
  EXPECT_EQ(ShortSetHas(set, 101), 0);
  // Adding a value that is already there succeeds even when the set is full, as it needs no room.
  EXPECT_EQ(ShortSetAdd(set, 50), 0);
  EXPECT_EQ(ShortSetGet(set, 99), 100);
}

TEST(ShortSet, DamagedFieldsGiveOnlyTheValuesThere) {
  struct Case {
    const char* name;
    Bytes data;
    std::vector<int16_t> values;
  } cases[] = {
      {"count above the values", Cat({W16(40), W16(5), W16(6)}), {5, 6}},
      {"negative count", Cat({W16(-1), W16(5)}), {}},
      {"too short", W16(1), {}},
      {"odd length", Cat({W16(2), W16(5), {6}}), {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock rec(BlockOf(RecordOf({Field(28, c.data)})));
    TestBlock set(ShortSetLoad(rec, 28));
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(ShortSetGet(set, static_cast<int16_t>(i)), c.values[i]);
    EXPECT_EQ(ShortSetGet(set, static_cast<int16_t>(c.values.size())), 0);
  }
  // A set block whose count claims more than the block holds.
  TestBlock set(BlockOf(Cat({W16(90), W16(4)})));
  // The block has room for one value only. Looking for 0 must not succeed on what would be read
  // beyond it.
  EXPECT_EQ(ShortSetHas(set, 0), 0);
  EXPECT_EQ(ShortSetGet(set, 0), 4);
  EXPECT_EQ(ShortSetGet(set, 1), 0);
}

TEST(ShortSet, UserFlagWritesOnlyWhenItChanges) {
  Bytes flags37 = RecordOf({Field(28, Cat({W16(2), W16(3), W16(7)}))});
  struct Case {
    Bytes start;
    // 1 sets the flag, 0 clears it and -1 only asks. The result is the state before the call, and
    // clearing the last flag takes the whole field out of the record.
    int16_t mode;
    int16_t wasSet;
    Bytes after;
  } cases[] = {
      {flags37, 1, 1, flags37},
      {flags37, 0, 1, RecordOf({Field(28, Cat({W16(1), W16(3)}))})},
      {flags37, -1, 1, flags37},
      {RecordOf({Field(28, Cat({W16(1), W16(3)}))}), -1, 0,
       RecordOf({Field(28, Cat({W16(1), W16(3)}))})},
      {RecordOf({Field(28, Cat({W16(1), W16(3)}))}), 0, 0,
       RecordOf({Field(28, Cat({W16(1), W16(3)}))})},
      {RecordOf({Field(28, Cat({W16(1), W16(3)}))}), 1, 0, flags37},
      {RecordOf({Field(28, Cat({W16(1), W16(7)}))}), 0, 1, W16(2)},
      {W16(2), 1, 0, RecordOf({Field(28, Cat({W16(1), W16(7)}))})},
  };
  for (const Case& c : cases) {
    TestBlock rec(BlockOf(c.start));
    EXPECT_EQ(RecSetUserFlag(rec, 7, c.mode), c.wasSet) << c.mode;
    EXPECT_EQ(RecordBytes(rec), c.after) << c.mode;
  }
}

class ValueListFile : public StoreTest {};

TEST_F(ValueListFile, TextItemRoundTripAndEmptyListDeletesTheItem) {
  CreateFamilyFile();
  TestBlock list(ValueListNew());
  ValueListInsert(list, -1, 3, "Smith");
  // Number 0 asks for a new text item, and the result is its number, which later calls pass to
  // reach the same item.
  int32_t number = ValueListStore(0, REC_SETTING, list, VALUE_LIST_IN_TEXT);
  ASSERT_GT(number, 0);
  TestBlock back(ValueListLoad(static_cast<uint32_t>(number), REC_SETTING, VALUE_LIST_IN_TEXT));
  EXPECT_EQ(ListBytes(back), ::ListOf({Entry(3, "Smith")}));
  ValueListClear(list);
  EXPECT_EQ(ValueListStore(static_cast<uint32_t>(number), REC_SETTING, list, VALUE_LIST_IN_TEXT),
            0);
  EXPECT_LE(ListTextLength(REC_SETTING, number), 0);
}
