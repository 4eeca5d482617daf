/*
 * Checks records made of a 16-bit total followed by tagged fields, where the total counts its own
 * two bytes and a field length counts its four-byte head. Tests build a record byte by byte,
 * change it through the setters and compare the whole block with a record built the same way, so a
 * wrong length or a misplaced field shows up. Later tests feed in damaged records, then a file
 * stored in the other byte order, where long values are converted on the way in and out.
 */
#include "core/tagged_record.h"

#include "tests/core/store_fixture.h"
#include "tests/core/tagged_record_fixture.h"

#include <gtest/gtest.h>
#include <string>

TEST(TaggedRecord, ClearedRecordIsEmptyAndEveryGetterAnswersNothing) {
  TestBlock rec(BlockOf(RecordOf({Field(30, Text("Anna"))}), 64));
  // Only the total goes back to 2; the block keeps its 64 bytes for later fields.
  EXPECT_EQ(RecClear(rec), 0);
  EXPECT_EQ(RecGetLength(rec), 2);
  EXPECT_EQ(MemSize(rec), 64u);
  // The outputs start with other values to show that a getter overwrites them even when the field
  // is missing.
  int16_t s = 5;
  int32_t l = 5;
  char text[8] = "xx";
  EXPECT_EQ(RecGetShort(rec, 30, &s), 0);
  EXPECT_EQ(RecGetLong(rec, 30, &l), 0);
  EXPECT_EQ(RecGetString(rec, 30, text, 7), 0);
  EXPECT_EQ(RecGetBytes(rec, 30, 7, text), 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(l, 0);
  EXPECT_STREQ(text, "");
}

TEST(TaggedRecord, ValueFieldsAreAppendedInOrderAndRewrittenInPlace) {
  // A total of 2 is the empty record. The block of 16 holds exactly what follows: 2 + 6 for the
  // short + 8 for the long.
  TestBlock rec(BlockOf(W16(2), 16));
  ASSERT_EQ(RecSetShort(rec, 27, 2), 0);
  ASSERT_EQ(RecSetLong(rec, 80, 300), 0);
  ASSERT_EQ(RecSetShort(rec, 27, 1), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(27, W16(1)), Field(80, W32(300))}));
  int16_t s;
  int32_t l;
  RecGetShort(rec, 27, &s);
  RecGetLong(rec, 80, &l);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(l, 300);
}

TEST(TaggedRecord, ShortSetOnALongerFieldKeepsItsLengthAndOverwritesTheFirstBytes) {
  TestBlock rec(BlockOf(RecordOf({Field(27, W32(0x11223344)), Field(28, W16(9))})));
  // The data starts as 44 33 22 11; the short replaces the first two bytes with 07 00 and the
  // other two stay.
  ASSERT_EQ(RecSetShort(rec, 27, 7), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(27, {7, 0, 0x22, 0x11}), Field(28, W16(9))}));
}

TEST(TaggedRecord, ValueFieldTooShortForItsValueIsRemadeAtFullSize) {
  // A 5-byte short field would make a 2-byte write spill into the next field.
  TestBlock rec(BlockOf(RecordOf({Field(27, {1}), Field(28, W16(9))})));
  // The field grows from 5 to 6 bytes in its old place, so tag 28 moves up by one and the total
  // goes from 13 to 14.
  ASSERT_EQ(RecSetShort(rec, 27, 0x0102), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(27, W16(0x0102)), Field(28, W16(9))}));
}

TEST(TaggedRecord, SettingZeroDeletesAPresentFieldAndLeavesAnAbsentOneAlone) {
  Bytes start = RecordOf({Field(27, W16(1)), Field(80, W32(5)), Field(90, W16(3))});
  TestBlock rec(BlockOf(start));
  // A missing field already reads as 0, so zero is never stored: setting it removes the field or
  // does nothing.
  RecSetShort(rec, 28, 0);
  RecSetLong(rec, 81, 0);
  EXPECT_EQ(RecordBytes(rec), start);
  RecSetLong(rec, 80, 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(27, W16(1)), Field(90, W16(3))}));
  RecSetShort(rec, 27, 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(90, W16(3))}));
}

TEST(TaggedRecord, SetStringTrimsTheCallersTextAndStoresItWithoutNul) {
  TestBlock rec(BlockOf(W16(2), 8));
  char name[] = "Maria  \r\n";
  ASSERT_EQ(RecSetString(rec, 30, name), 0);
  EXPECT_STREQ(name, "Maria");
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(30, Text("Maria"))}));
  int16_t length = 0;
  {
    MemLocked<uint8_t> p(rec);
    // The offset counts from the start of the block, so the first field is at 2, right behind the
    // total. The length includes the head: 4 + 5 letters = 9.
    EXPECT_EQ(RecFindTag({p.get(), MemSize(rec)}, 30, &length), 2);
  }
  EXPECT_EQ(length, 9);

  char blanks[] = " \t \r\n";
  // Trimming leaves nothing, and an empty text deletes the field.
  ASSERT_EQ(RecSetString(rec, 30, blanks), 0);
  EXPECT_STREQ(blanks, "");
  EXPECT_EQ(RecGetLength(rec), 2);
}

TEST(TaggedRecord, GetStringCopiesAtMostMaxLengthAndZeroMeansAll) {
  TestBlock rec(BlockOf(RecordOf({Field(35, Text("Smith"))})));
  struct Case {
    int16_t maxLength;
    int16_t copied;
    const char* text;
  } cases[] = {{3, 3, "Smi"}, {0, 5, "Smith"}, {5, 5, "Smith"}, {40, 5, "Smith"}, {1, 1, "S"}};
  // The limit does not count the NUL, so a buffer needs one byte more than maxLength.
  for (const Case& c : cases) {
    char out[64];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(RecGetString(rec, 35, out, c.maxLength), c.copied) << c.maxLength;
    EXPECT_STREQ(out, c.text) << c.maxLength;
  }
}

TEST(TaggedRecord, ReplacingATextKeepsItsPlaceAndMovesLaterFieldsDown) {
  TestBlock rec(BlockOf(RecordOf({Field(27, W16(1)), Field(30, Text("Maximilian")),
                                  Field(35, Text("Smith")), Field(80, W32(4))})));
  char shorter[] = "Mo";
  ASSERT_EQ(RecSetString(rec, 30, shorter), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(27, W16(1)), Field(30, Text("Mo")),
                                        Field(35, Text("Smith")), Field(80, W32(4))}));
  MemLocked<uint8_t> p(rec);
  // 2 for the total, 6 for the short field and 4 + 2 for "Mo" put tag 35 at 14.
  EXPECT_EQ(RecFindTag({p.get(), MemSize(rec)}, 35), 6 + 2 + 6);
}

TEST(TaggedRecord, SetBytesReplacesGrowsAndDeletes) {
  TestBlock rec(BlockOf(RecordOf({Field(32, {1, 2}), Field(90, W16(3))})));
  const uint8_t data[] = {9, 8, 7, 6, 5};
  ASSERT_EQ(RecSetBytes(rec, 32, 5, data), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(32, {9, 8, 7, 6, 5}), Field(90, W16(3))}));
  uint8_t out[8] = {};
  EXPECT_EQ(RecGetBytes(rec, 32, 3, out), 3);
  // Without a destination the call only answers the length, here the 5 bytes present and not the
  // 100 asked for.
  EXPECT_EQ(RecGetBytes(rec, 32, 100, nullptr), 5);
  EXPECT_EQ(Bytes(out, out + 3), (Bytes{9, 8, 7}));
  // Either a count of zero or, further down, a null data pointer deletes the field.
  ASSERT_EQ(RecSetBytes(rec, 32, 0, data), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(90, W16(3))}));
  ASSERT_EQ(RecSetBytes(rec, 90, 4, nullptr), 0);
  EXPECT_EQ(RecGetLength(rec), 2);
}

TEST(TaggedRecord, GrowingKeepsTheHandleAndFailureLeavesTheRecordUnchanged) {
  TestBlock rec(BlockOf(W16(2), 4));
  std::string big(300, 'a');
  // The field needs 4 + 300 bytes, far beyond the block of 4. The block must grow under the same
  // handle, because the test and its cleanup go on using it.
  ASSERT_EQ(RecSetString(rec, 200, big.data()), 0);
  EXPECT_TRUE(MemIsValid(rec));
  EXPECT_GE(MemSize(rec), 306u);
  EXPECT_EQ(RecGetLength(rec), 306);

  Bytes before = RecordBytes(rec);
  std::string bigger(2000, 'b');
  MemFailAfter(1);
  // The new field would bring the total to 306 + 2004 = 2310, so the setter has to ask for memory
  // and reports the failure with 1.
  EXPECT_EQ(RecSetString(rec, 201, bigger.data()), 1);
  EXPECT_EQ(RecSetLong(rec, 80, 1), 0); // fits in the block, no allocation
  MemFailAfter(0);
  // 306 + 8 = 314: the long was added directly behind the old bytes and the failed text left no
  // trace.
  EXPECT_EQ(RecordBytes(rec),
            Cat({W16(314), Bytes(before.begin() + 2, before.end()), Field(80, W32(1))}));
}

TEST(TaggedRecord, ChangeBeyondTheSixteenBitTotalIsRefused) {
  TestBlock rec(BlockOf(W16(2)));
  std::string text(32000, 'n');
  ASSERT_EQ(RecSetString(rec, 200, text.data()), 0);
  std::string more(800, 'm');
  // 32006 + 804 = 32810 is more than a signed 16-bit total can hold, so nothing is written.
  EXPECT_EQ(RecSetString(rec, 201, more.data()), 1);
  std::vector<uint8_t> data(32767 - 4 - 2);
  // The check must use the total after the replacement: 2 + 4 + 32761 is exactly 32767. Adding the
  // new field to the old total would refuse it wrongly.
  EXPECT_EQ(RecSetBytes(rec, 200, static_cast<int16_t>(data.size()), data.data()), 0);
  EXPECT_EQ(RecGetLength(rec), 32767);
  EXPECT_EQ(RecSetShort(rec, 27, 1), 1);
  EXPECT_EQ(RecGetLength(rec), 32767);
  // Shrinking is always possible.
  EXPECT_EQ(RecSetBytes(rec, 200, 10, data.data()), 0);
  EXPECT_EQ(RecGetLength(rec), 16);
}

TEST(TaggedRecord, NextFreeTagRaisesPastEveryTagOfTheRangeInStoredOrder) {
  struct Case {
    std::vector<int16_t> tags;
    int16_t expected;
  } cases[] = {
      {{1000, 1001, 1002}, 1003},
      {{}, 1000},
      {{1002, 1000}, 1003},
      {{27, 1000, 3000}, 1001},
      {{1001}, 1002}, // a gap below is not looked for
      {{2499}, 2500},
  };
  // Tags outside the range are ignored, and a smaller tag stored later does not lower the answer.
  // With 2499 in use the answer is 2500, past the upper bound, so a caller must check the result
  // against its range.
  for (const Case& c : cases) {
    TestBlock rec(BlockOf(W16(2)));
    // The value is 1 because setting 0 would create no field.
    for (int16_t t : c.tags)
      RecSetShort(rec, t, 1);
    EXPECT_EQ(RecNextFreeTag(rec, 1000, 2499), c.expected) << c.tags.size();
  }
}

TEST(TaggedRecord, DeleteTagsRemovesExactlyTheHalfOpenRange) {
  TestBlock rec(BlockOf(RecordOf({Field(27, W16(1)), Field(200, W32(1)), Field(150, W32(2)),
                                  Field(201, W32(3)), Field(299, W32(4)), Field(300, W32(5))})));
  // Tags 201 and 299 stand side by side. After a deletion the next field slides into the same
  // offset, so a walk that stepped on at once would skip 299.
  EXPECT_EQ(RecDeleteTags(rec, 200, 300), 0);
  EXPECT_EQ(RecordBytes(rec),
            RecordOf({Field(27, W16(1)), Field(150, W32(2)), Field(300, W32(5))}));
}

TEST(TaggedRecord, StructureConversionSwapsHeadsOnlyAndRoundTrips) {
  Bytes native = RecordOf({Field(27, W16(1)), Field(0x0102, {0xAA, 0xBB, 0xCC})});
  Bytes file = {0x00, 0x0F, 0x00, 0x06, 0x00, 0x1B, 1, 0, 0x00, 0x07, 0x01, 0x02, 0xAA, 0xBB, 0xCC};
  Bytes b = native;
  // The flag tells which order the heads are in: 1 goes from native to file order, 0 comes back.
  // The walk needs it to read each length correctly, since that length leads to the next head.
  // Data bytes such as 1, 0 stay as they are.
  RecSwapTagged(b, 1);
  EXPECT_EQ(b, file);
  RecSwapTagged(b, 0);
  EXPECT_EQ(b, native);
}

// Damaged records: every walk must end inside the record and the block.
namespace {

// One damaged record with the name shown on failure. A block size of 0 gives a block just as long
// as the bytes.
struct Damaged {
  const char* name;
  Bytes bytes;
  size_t block;
  int16_t trusted; // total after a setter drops what cannot be reached
};

// Where field 27 can be reached it occupies bytes 2 to 7, hence a trusted total of 8. A length
// below 4 cannot even cover its head: zero would hold a walk on one spot forever, and a negative
// one would send it backwards.
std::vector<Damaged> DamagedRecords() {
  return {
      {"zero field length", Cat({W16(14), Field(27, W16(1)), W16(0), W16(28), W16(0)}), 0, 8},
      {"field length 2", Cat({W16(14), Field(27, W16(1)), W16(2), W16(28), W16(0)}), 0, 8},
      {"negative field length", Cat({W16(14), Field(27, W16(1)), W16(-6), W16(28), W16(0)}), 0, 8},
      {"field past the total", Cat({W16(14), Field(27, W16(1)), W16(40), W16(28), W16(0)}), 0, 8},
      {"total beyond the block", Cat({W16(5000), Field(27, W16(1)), W16(6), W16(28)}), 0, 8},
      {"negative total", Cat({W16(-2), Field(27, W16(1))}), 0, 2},
      {"stray bytes after the fields", Cat({W16(10), Field(27, W16(1)), {1, 2}}), 0, 8},
      {"block of one byte", Bytes{7}, 0, 2},
  };
}

} // namespace

TEST(TaggedRecord, DamagedRecordsStopEveryWalkAtTheDamage) {
  for (const Damaged& d : DamagedRecords()) {
    SCOPED_TRACE(d.name);
    {
      TestBlock rec(BlockOf(d.bytes, d.block));
      int16_t s = -1;
      char text[16];
      // Tag 28 lies behind the damage or is absent, so it must read as missing.
      RecGetShort(rec, 28, &s);
      EXPECT_EQ(s, 0);
      EXPECT_EQ(RecGetString(rec, 28, text, 15), 0);
      // If field 27 can be reached the next free tag is 28; otherwise the range looks empty and
      // its lower bound comes back.
      EXPECT_EQ(RecNextFreeTag(rec, 20, 40), d.trusted > 2 ? 28 : 20);
      // A total such as 5000 must not be believed beyond the size of the block.
      EXPECT_LE(RecGetLength(rec), static_cast<int16_t>(std::max<size_t>(MemSize(rec), 2)));
      MemLocked<uint8_t> p(rec);
      EXPECT_LE(RecFindTag({p.get(), MemSize(rec)}, 28), static_cast<int16_t>(MemSize(rec)));
    }
    {
      TestBlock rec(BlockOf(d.bytes, d.block));
      EXPECT_EQ(RecDeleteTags(rec, 0, 100), 0);
      // A block of one byte has no room for a total and answers 0.
      EXPECT_EQ(RecGetLength(rec), MemSize(rec) < 2 ? 0 : 2);
    }
    {
      // A setter drops the unreachable tail so that the new field can be read back.
      TestBlock rec(BlockOf(d.bytes, d.block));
      ASSERT_EQ(RecSetLong(rec, 80, 77), 0);
      int32_t l = 0;
      RecGetLong(rec, 80, &l);
      EXPECT_EQ(l, 77);
      // A long field takes 4 + 4 bytes and starts where the trusted part ends. For the block of
      // one byte the setter must first make room for 10.
      EXPECT_EQ(RecGetLength(rec), d.trusted + 8);
    }
    // The one-byte case is left out because the comparisons below step over a two-byte total.
    if (d.bytes.size() >= 2) {
      // To the file and back cuts the record where the damage begins, in both orders alike.
      Bytes b = d.bytes;
      RecSwapTagged(b, 1);
      RecSwapTagged(b, 0);
      EXPECT_EQ(Bytes(b.begin(), b.begin() + 2), W16(d.trusted));
      // Heads before the damage are swapped twice and so restored, and bytes behind it are never
      // touched.
      EXPECT_EQ(Bytes(b.begin() + 2, b.end()), Bytes(d.bytes.begin() + 2, d.bytes.end()));
      Bytes fromFile = d.bytes;
      // There is no expected result here. Read in the other order, a total of 14 becomes 0x0E00 =
      // 3584, far more than the bytes present.
      RecSwapTagged(fromFile, 0); // read as if from the other order: must stay in bounds
    }
  }
}

class TaggedRecordSwappedFile : public StoreTest {};

// With a swapped store open, the record's heads arrive in native order but its values keep the
// order of the file.
TEST_F(TaggedRecordSwappedFile, LongValuesAreConvertedForAFileOfTheOtherOrder) {
  // Total 16; a long field 00 00 01 2C at tag 80 and a short at tag 27, heads in file order.
  std::vector<uint8_t> stored = {0x00, 0x10, 0x00, 0x08, 0x00, 0x50, 0x00, 0x00,
                                 0x01, 0x2C, 0x00, 0x06, 0x00, 0x1B, 0x00, 0x02};
  SetBytes(FileWithOnePerson(stored, true));
  ASSERT_EQ(Open(0), 0);
  ASSERT_EQ(StoreIsSwapped(), 1);
  TestBlock rec(MemAlloc(64));
  ASSERT_EQ(ListReadRecord(REC_PERSON, rec, 1), 0);
  int32_t value = 0;
  RecGetLong(rec, 80, &value);
  // RecGetLong turns the bytes 00 00 01 2C into 0x12C = 300 as it reads them.
  EXPECT_EQ(value, 300);
  int16_t sex = 0;
  RecGetShort(rec, 27, &sex);
  EXPECT_EQ(sex, 0x0200); // shorts are never converted
  ASSERT_EQ(RecSetLong(rec, 81, 300), 0);
  uint8_t data[4];
  // Reading raw bytes shows that the setter stored 300 in file order, so the record can hold old
  // and new long values alike.
  EXPECT_EQ(RecGetBytes(rec, 81, 4, data), 4);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x2C}));
}
