/*
 * Checks that records written in the other byte order are converted to the order of this machine.
 * The work has two steps that must run in this sequence: RecSwapTagged makes the record total and
 * the field heads native, then RecSwapBytes walks the fields and converts their values by record
 * kind. Several tests build one record in both orders and compare the bytes after conversion.
 * Others give short or overstated lengths to show where the conversion stops, and the last one
 * reads a record through a store file.
 */
#include "core/rec_swap.h"

#include "core/record_items.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "tests/core/store_fixture.h"
#include "tests/core/tagged_record_fixture.h"

#include <gtest/gtest.h>

namespace {

// Writes the stored structures in either byte order, so that a test can hold a record as
// this machine writes it next to the same record as the other order writes it.
struct Order {
  // True gives big-endian bytes. W16 and W32 write little-endian ones, which the tests take as
  // this machine's order.
  bool big;
  Bytes S(int32_t v) const {
    Bytes b = W16(v);
    if (big) std::swap(b[0], b[1]);
    return b;
  }
  Bytes L(int64_t v) const {
    Bytes b = W32(v);
    if (big) std::reverse(b.begin(), b.end());
    return b;
  }
  // A field's length includes its own 4-byte head, so a short is stored with length 6.
  Bytes FieldOf(int16_t tag, const Bytes& data) const {
    return Cat({S(static_cast<int32_t>(data.size() + 4)), S(tag), data});
  }
  // The total includes its own two bytes, so a record holding one short has total 8.
  Bytes Record(std::initializer_list<Bytes> fields) const {
    Bytes body = Cat(fields);
    return Cat({S(static_cast<int32_t>(body.size() + 2)), body});
  }
  // An item starts with 12 bytes, four shorts and the long id, and its first short counts all used
  // bytes including these. Each part then has a 4-byte head, which its length includes. The second
  // word of that head is zero and so is the same in both orders.
  Bytes Item(std::initializer_list<Bytes> parts, int32_t id = 0) const {
    Bytes body;
    for (const Bytes& p : parts)
      body = Cat({body, S(static_cast<int32_t>(p.size() + 4)), W16(0), p});
    return Cat({S(static_cast<int32_t>(body.size() + 12)), S(117), S(1), S(0), L(id), body});
  }
  // An entry takes 8 bytes without text. With text it adds the characters and the ending zero, so
  // "p. 4" gives 13.
  Bytes Entry(int32_t value, const char* text) const {
    size_t n = std::strlen(text);
    int32_t size = n ? static_cast<int32_t>(n + 9) : 8;
    return Cat({S(size), S(0x464C), L(value), n ? Text(text, true) : Bytes{}});
  }
  // The total includes the two longs at the front: a list with the one 13-byte entry stores 21 and
  // the count 1.
  Bytes List(std::initializer_list<Bytes> entries) const {
    Bytes body = Cat(entries);
    return Cat(
        {L(static_cast<int64_t>(body.size() + 8)), L(static_cast<int64_t>(entries.size())), body});
  }
};

// Covers the kinds of value a person holds: short, long, short set, text, value list and items.
// The long 0x01020304 has four different bytes, so a wrong swap shows. In the second event the
// date part is a long followed by text, and only the long may change.
Bytes PersonIn(const Order& o) {
  return o.Record({
      o.FieldOf(27, o.S(2)),
      o.FieldOf(26, o.L(0x01020304)),
      o.FieldOf(28, Cat({o.S(3), o.S(3), o.S(7), o.S(9)})),
      o.FieldOf(30, Text("Anna")),
      o.FieldOf(32, o.List({o.Entry(12, "p. 4")})),
      o.FieldOf(60, o.L(77)),
      o.FieldOf(
          1000,
          o.Item({o.S(10), o.L(0x1F4A0A00), Text("Bergen", true), {}, o.List({o.Entry(5, "")})})),
      o.FieldOf(1001, o.Item({o.S(11), Cat({o.L(0x1F400002), Text("spring", true)})})),
      o.FieldOf(3000, o.Item({o.S(3), Text("Farmer", true), o.List({o.Entry(7, "x")})})),
      o.FieldOf(200, o.Item({o.S(4), o.L(1234)})),
  });
}

const Order NATIVE{false};
const Order OTHER{true};

// A record read from a file of the other order: its heads made native as the store does.
MemHandle ReadFromOtherOrder(Bytes bytes) {
  // The lengths must be native first, since RecSwapBytes uses them to find each field.
  RecSwapTagged(bytes, 0);
  return BlockOf(bytes, bytes.size() + 64);
}

} // namespace

TEST(RecSwap, PersonFromTheOtherOrderReadsAsInItsOwnFile) {
  TestBlock rec(ReadFromOtherOrder(PersonIn(OTHER)));
  RecSwapBytes(rec, REC_PERSON);
  EXPECT_EQ(RecordBytes(rec), PersonIn(NATIVE));
}

TEST(RecSwap, FamilyDefinitionAndSourceTablesConvertTheirOwnTags) {
  struct Case {
    int16_t kind;
    Bytes (*make)(const Order&);
  } cases[] = {
      {REC_FAMILY,
       [](const Order& o) {
         return o.Record({o.FieldOf(80, o.L(5)), o.FieldOf(150, o.L(0x10000009)),
                          o.FieldOf(95, o.Item({o.L(0x1F4A0A00), Text("Kirkwall", true)}, 14)),
                          o.FieldOf(35, Text("Tait"))});
       }},
      {REC_DEFINITION,
       [](const Order& o) {
         // Field 110 has the same bytes in both orders, so the conversion must leave it alone.
         // Field 100 is a short here but a long in a source record, so the tag alone does not tell
         // the type.
         return o.Record({o.FieldOf(10, o.S(2)), o.FieldOf(20, Text("Birth")),
                          o.FieldOf(100, o.S(300)), o.FieldOf(110, {1, 2, 3, 4})});
       }},
      {REC_SOURCE,
       [](const Order& o) {
         return o.Record({o.FieldOf(10, o.S(3)), o.FieldOf(100, o.L(99)),
                          o.FieldOf(1000, o.Item({o.S(150), Text("Archive", true)}))});
       }},
  };
  for (const Case& c : cases) {
    TestBlock rec(ReadFromOtherOrder(c.make(OTHER)));
    RecSwapBytes(rec, c.kind);
    EXPECT_EQ(RecordBytes(rec), c.make(NATIVE)) << c.kind;
  }
}

TEST(RecSwap, OtherRecordKindsAreLeftAlone) {
  // In a person record this same field would be swapped, so the record kind alone decides.
  Bytes record = RecordOf({Field(27, {1, 2})});
  TestBlock rec(BlockOf(record));
  RecSwapBytes(rec, REC_TEXT);
  EXPECT_EQ(RecordBytes(rec), record);
}

// The heads here are already native and only the value of field 27 is in the other order.
// Conversion ends at the first invalid field and lowers the total to what came before: 2 bytes for
// the total and 6 for field 27 give 8.
TEST(RecSwap, InvalidFieldCutsTheRecord) {
  struct Case {
    const char* name;
    Bytes record;
    int16_t total;
  } cases[] = {
      {"field length 0", Cat({W16(14), Field(27, {0, 1}), W16(0), W16(28), W16(0)}), 8},
      {"tag 0", Cat({W16(14), Field(27, {0, 1}), Field(0, {5, 6})}), 8},
      {"negative tag", Cat({W16(14), Field(27, {0, 1}), Field(-4, {5, 6})}), 8},
      {"field past the total", Cat({W16(14), Field(27, {0, 1}), W16(30), W16(28), W16(0)}), 8},
      {"total beyond the block", Cat({W16(900), Field(27, {0, 1})}), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock rec(BlockOf(c.record));
    RecSwapBytes(rec, REC_PERSON);
    EXPECT_EQ(RecGetLength(rec), c.total);
    EXPECT_EQ(BlockBytes(rec, 8), RecordOf({Field(27, {1, 0})}));
  }
}

// A value too short for its type is skipped, but it does not cut the record as an invalid length
// or tag does.
TEST(RecSwap, ValuesTooShortForTheirTypeAreLeftUnchanged) {
  Bytes record = RecordOf({Field(27, {9}), Field(26, {1, 2, 3}), Field(28, {1})});
  TestBlock rec(BlockOf(record));
  RecSwapBytes(rec, REC_PERSON);
  EXPECT_EQ(RecordBytes(rec), record);
}

TEST(RecSwap, ItemConversionStopsAtItsUsedBytes) {
  // The used bytes end after part 0; the date part behind them is not converted.
  Bytes item = OTHER.Item({OTHER.S(10), OTHER.L(0x1F4A0A00)});
  // The item header takes 12 bytes and part 0 takes 6, which gives 18, while the whole item has
  // 26. Behind that point even the length of the date part stays in the other order.
  Bytes expected =
      Cat({NATIVE.S(18), NATIVE.S(117), NATIVE.S(1), NATIVE.S(0), NATIVE.L(0), NATIVE.S(6), W16(0),
           NATIVE.S(10), OTHER.S(8), W16(0), OTHER.L(0x1F4A0A00)});
  item[1] = 18; // used bytes (big-endian) cover the header and part 0 only
  // Part types are listed by position, so the first part is converted as a short and the second as
  // a date.
  const int16_t eventParts[] = {SWAP_SHORT, SWAP_DATE};
  RecSwapItem(eventParts, item);
  EXPECT_EQ(item, expected);
}

TEST(RecSwap, PlacementBlockSwapsEveryField) {
  // Family id and window tag (longs), then the reserved word and seven shorts.
  Bytes block = {0, 0, 0, 1, 4, 5, 6, 7, 8, 9, 0, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 16};
  // The distinct bytes show the width of each swap: 4 5 6 7 becomes 7 6 5 4 as one long, where two
  // shorts would give 5 4 7 6.
  Bytes expected = {1, 0, 0, 0, 7, 6, 5, 4, 9, 8, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0};
  TestBlock rec(ReadFromOtherOrder(OTHER.Record(
      {OTHER.FieldOf(300, OTHER.Item({OTHER.S(1), Text("a.jpg", true), OTHER.S(2), OTHER.S(3),
                                      OTHER.S(4), Text("", true), Text("", true), block}))})));
  RecSwapBytes(rec, REC_FAMILY);
  EXPECT_EQ(RecordBytes(rec),
            NATIVE.Record({NATIVE.FieldOf(
                300, NATIVE.Item({NATIVE.S(1), Text("a.jpg", true), NATIVE.S(2), NATIVE.S(3),
                                  NATIVE.S(4), Text("", true), Text("", true), expected}))}));
}

TEST(RecSwap, DamagedCountsAndLengthsStayInsideTheirField) {
  // Each field claims more than it holds; the conversion must stay inside it (the sanitizer
  // build reports any read or write outside).
  struct Case {
    const char* name;
    Bytes field;
  } cases[] = {
      {"short set count", OTHER.FieldOf(28, Cat({OTHER.S(500), OTHER.S(3)}))},
      {"value list total", OTHER.FieldOf(32, Cat({OTHER.L(5000), OTHER.L(9), OTHER.S(8),
                                                  OTHER.S(0x464C), OTHER.L(1)}))},
      {"value list entry size", OTHER.FieldOf(34, Cat({OTHER.L(16), OTHER.L(1), OTHER.S(3000),
                                                       OTHER.S(0x464C), OTHER.L(1)}))},
      {"item used bytes",
       OTHER.FieldOf(1000, Cat({OTHER.S(4000), OTHER.S(117), OTHER.S(1), OTHER.S(0), OTHER.L(0),
                                OTHER.S(6), W16(0), OTHER.S(10)}))},
      {"item part length",
       OTHER.FieldOf(3000, Cat({OTHER.S(20), OTHER.S(117), OTHER.S(1), OTHER.S(0), OTHER.L(0),
                                OTHER.S(900), W16(0), OTHER.S(10)}))},
      {"item shorter than its header", OTHER.FieldOf(200, {0, 40, 0, 117})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the contents of the first field are damaged. Its own length is right, so the walk must
    // go on to field 27, and a sex of 1 shows that this field was reached and converted.
    Bytes record = OTHER.Record({c.field, OTHER.FieldOf(27, OTHER.S(1))});
    TestBlock rec(ReadFromOtherOrder(record));
    RecSwapBytes(rec, REC_PERSON);
    int16_t sex = 0;
    RecGetShort(rec, 27, &sex);
    EXPECT_EQ(sex, 1);
  }
}

class RecSwapFile : public StoreTest {};

TEST_F(RecSwapFile, PersonReadFromAFileOfTheOtherOrderReadsAsInItsOwn) {
  SetBytes(FileWithOnePerson(PersonIn(OTHER), true));
  ASSERT_EQ(Open(0), 0);
  ASSERT_EQ(StoreIsSwapped(), 1);
  // The record is longer than 64 bytes, so the read has to enlarge the block.
  TestBlock rec(MemAlloc(64));
  ASSERT_EQ(ListReadRecord(REC_PERSON, rec, 1), 0);
  // The store makes only the heads native, so the caller still has to convert the values before
  // reading them.
  RecSwapBytes(rec, REC_PERSON);
  EXPECT_EQ(RecordBytes(rec), PersonIn(NATIVE));

  DateEntry date = {};
  char place[ITEM_TEXT_MAX];
  MemHandle cites = 0;
  EXPECT_EQ(RecGetEvent(rec, 10, &date, place, nullptr, &cites), 0);
  EXPECT_EQ(date.value, 0x1F4A0A00u);
  EXPECT_STREQ(place, "Bergen");
  EXPECT_EQ(ValueListFind(cites, 5), 0);
  // The citation list belongs to the caller, and the handle is used again below, so it is freed
  // first.
  MemFree(cites);
  EXPECT_EQ(RecGetEvent(rec, 11, &date, nullptr, nullptr, nullptr), 1);
  EXPECT_STREQ(date.text, "spring");
  char text[ITEM_TEXT_MAX];
  // The result 6 matches the length of "Farmer".
  EXPECT_EQ(RecGetFact(rec, 3, text, &cites), 6);
  EXPECT_STREQ(text, "Farmer");
  EXPECT_EQ(ValueListFind(cites, 7), 0);
  MemFree(cites);
  TestBlock flags(ShortSetLoad(rec, 28));
  EXPECT_EQ(ShortSetGet(flags, 0), 3);
  EXPECT_EQ(ShortSetGet(flags, 2), 9);
  TestBlock list(ValueListLoad(rec, 32, VALUE_LIST_IN_FIELD));
  int32_t source = 0;
  char detail[16];
  EXPECT_EQ(ValueListGet(list, 0, &source, detail, sizeof detail), 1);
  EXPECT_EQ(source, 12);
  EXPECT_STREQ(detail, "p. 4");
}
