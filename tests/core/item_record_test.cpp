/*
 * Checks how items are kept as fields of a record and found again by what they hold. Notes, events
 * and facts fill tag ranges that start at 200, 1000 and 3000; a lookup walks the range from its
 * first slot, compares the number in part 0 and ends at a gap or at a field that is no item.
 * Couple items sit in the fixed slots 95 and 96 instead and carry their status in the header id.
 * Readers work on copies or fill the caller's outputs, and a changed item reaches the record only
 * when it is put back.
 */
#include "core/item_block.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "tests/core/tagged_record_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Takes the bare data of each part and puts the 4-byte part header in front itself, so tests list
// contents only: a 2-byte and a 4-byte part give 12 + 6 + 8 = 26 bytes.
Bytes ItemOf(std::initializer_list<Bytes> parts, int32_t id = 0) {
  Bytes body;
  for (const Bytes& p : parts)
    body = Cat({body, W16(static_cast<int32_t>(p.size() + 4)), W16(0), p});
  return Cat(
      {W16(static_cast<int32_t>(body.size() + 12)), W16(117), W16(1), W16(0), W32(id), body});
}
// A citation list with one source. The bytes add up to the leading 16, and the entry from the W16
// on is the 8 bytes it names.
Bytes Citations(int32_t source) {
  return Cat({W32(16), W32(1), W16(8), {0x4C, 0x46}, W32(source)});
}

} // namespace

TEST(RecordItems, ItemCopiesComeWithSpareBytesAndGoBackAsTheirUsedBytes) {
  Bytes event = ItemOf({W16(10), W32(0x1F4A0A00), Text("Bergen", true)});
  TestBlock rec(BlockOf(RecordOf({Field(27, W16(1)), Field(1000, event)})));
  TestBlock item(RecGetItem(rec, 1000));
  ASSERT_NE(item.h, 0u);
  // The 100 extra bytes let a caller add parts to the copy without growing it at once.
  EXPECT_EQ(MemSize(item), event.size() + 100);
  EXPECT_EQ(ItemGetSize(item), static_cast<int16_t>(event.size()));
  EXPECT_EQ(RecGetItem(rec, 1001), 0u);
  EXPECT_EQ(RecGetItem(rec, 27), 0u); // too short to be an item

  ItemSetPart(item, 3, 3, "Ok");
  // Only the used bytes are stored, 37 + 7 = 44 here; the spare ones would otherwise swell the
  // record with each edit.
  ASSERT_EQ(RecPutItem(rec, 1000, item), 0);
  EXPECT_EQ(
      RecordBytes(rec),
      RecordOf({Field(27, W16(1)), Field(1000, ItemOf({W16(10), W32(0x1F4A0A00),
                                                       Text("Bergen", true), Text("Ok", true)}))}));
}

TEST(RecordItems, ItemCopyTrustsNoUsedBytesBeyondItsField) {
  Bytes event = ItemOf({W16(10), Text("Bergen", true)});
  // Changes the low byte of the used count; the high byte is already 0.
  event[0] = 0x40; // claims 64 bytes, the field holds 29
  TestBlock rec(BlockOf(RecordOf({Field(1000, event)})));
  TestBlock item(RecGetItem(rec, 1000));
  // The copy has spare bytes behind the 29 real ones, so a count of 64 would fit the block and
  // turn those bytes into parts. It has to be cut to the field's length while that is still known.
  EXPECT_EQ(ItemGetSize(item), 29);
  char place[16];
  EXPECT_EQ(ItemGetPart(item, 1, 16, place), 7);
  EXPECT_EQ(ItemGetPart(item, 2, 16, place), 0);
}

TEST(RecordItems, NotesFillTheirRangeFromTheFirstSlot) {
  // A record without fields: just the two bytes that hold its size.
  TestBlock rec(BlockOf(W16(2)));
  EXPECT_EQ(RecSetNoteId(rec, 4, 17), 0);
  EXPECT_EQ(RecSetNoteId(rec, 12, 30), 0);
  // The setter answers the id it replaced, or 0 when the type had none. The slot is reused, so
  // type 4 stays in 200.
  EXPECT_EQ(RecSetNoteId(rec, 4, 18), 17);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(200, ItemOf({W16(4), W32(18)})),
                                        Field(201, ItemOf({W16(12), W32(30)}))}));
  EXPECT_EQ(RecGetNoteId(rec, 4), 18);
  EXPECT_EQ(RecGetNoteId(rec, 12), 30);
  EXPECT_EQ(RecGetNoteId(rec, 5), 0);
}

// Slot 200 has the right type but id 0, so the search goes on to 201. Slot 202 is missing, which
// ends the range, and the note in 203 is not found.
TEST(RecordItems, NoteReaderSkipsItemsWithoutATextAndStopsAtTheFirstGap) {
  TestBlock rec(
      BlockOf(RecordOf({Field(200, ItemOf({W16(4), W32(0)})), Field(201, ItemOf({W16(4), W32(9)})),
                        Field(203, ItemOf({W16(6), W32(5)}))})));
  EXPECT_EQ(RecGetNoteId(rec, 4), 9);
  EXPECT_EQ(RecGetNoteId(rec, 6), 0);
}

TEST(RecordItems, AFullRangeTakesNoNewItem) {
  TestBlock rec(BlockOf(W16(2)));
  // Fills the slots 200 to 299 with the types 1000 to 1099 and the ids 1 to 100.
  for (int16_t i = 0; i < 100; ++i)
    ASSERT_EQ(RecSetNoteId(rec, static_cast<int16_t>(1000 + i), i + 1), 0);
  Bytes full = RecordBytes(rec);
  // The 0 is the same answer as for a new note that was stored, so it does not tell a caller that
  // the range was full.
  EXPECT_EQ(RecSetNoteId(rec, 4, 7), 0);
  EXPECT_EQ(RecordBytes(rec), full);
  // A type that already has a slot can still be changed in a full range; it gives back its old id,
  // 100.
  EXPECT_EQ(RecSetNoteId(rec, 1099, 555), 100);
}

TEST(RecordItems, FactsKeepTheirTextAndCitations) {
  TestBlock rec(BlockOf(W16(2)));
  ASSERT_EQ(RecSetFact(rec, 3, "Farmer"), 0);
  // An empty text is stored as a lone NUL, so the fact itself exists and takes a slot.
  ASSERT_EQ(RecSetFact(rec, 8, ""), 0);
  EXPECT_EQ(RecordBytes(rec), RecordOf({Field(3000, ItemOf({W16(3), Text("Farmer", true)})),
                                        Field(3001, ItemOf({W16(8), Bytes{0}}))}));
  char text[ITEM_TEXT_MAX];
  MemHandle cites = 0;
  EXPECT_EQ(RecGetFact(rec, 3, text, &cites), 6);
  EXPECT_STREQ(text, "Farmer");
  // A caller who asks for citations gets a list even when the fact has none, and frees it in both
  // cases.
  ASSERT_NE(cites, 0u);
  EXPECT_EQ(ValueListCount(cites), 0);
  MemFree(cites);
  EXPECT_EQ(RecGetFact(rec, 9, text, nullptr), 0);
  EXPECT_STREQ(text, "");

  TestBlock withCites(
      BlockOf(RecordOf({Field(3000, ItemOf({W16(3), Text("Smith", true), Citations(12)}))})));
  EXPECT_EQ(RecGetFact(withCites, 3, text, &cites), 5);
  int32_t source = 0;
  EXPECT_EQ(ValueListGet(cites, 0, &source, nullptr, 0), 1);
  EXPECT_EQ(source, 12);
  MemFree(cites);
}

TEST(RecordItems, LongTextsAreReadAsAtMost449Characters) {
  std::string longText(600, 'w');
  TestBlock rec(BlockOf(W16(2)));
  ASSERT_EQ(RecSetFact(rec, 3, longText.c_str()), 0);
  char text[ITEM_TEXT_MAX + 8];
  // The filling shows where writing ends: 449 letters leave text[449] for the NUL, and text[450]
  // must still be 'x'.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(RecGetFact(rec, 3, text, nullptr), 449);
  EXPECT_EQ(text[450], 'x');
}

// The outputs start with old content because callers use them without looking at the answer. The
// citation list is a new, empty one that the caller still has to free.
TEST(RecordItems, MissingEventAnswersMinusOneWithEveryOutputCleared) {
  TestBlock rec(BlockOf(RecordOf({Field(1000, ItemOf({W16(10), W32(5)}))})));
  DateEntry date = {};
  date.value = 77;
  std::strcpy(date.text, "old");
  char place[ITEM_TEXT_MAX] = "old";
  char memo[ITEM_TEXT_MAX] = "old";
  MemHandle cites = 0;
  EXPECT_EQ(RecGetEvent(rec, 11, &date, place, memo, &cites), -1);
  EXPECT_EQ(date.value, 0u);
  EXPECT_STREQ(date.text, "");
  EXPECT_STREQ(place, "");
  EXPECT_STREQ(memo, "");
  ASSERT_NE(cites, 0u);
  EXPECT_EQ(ValueListCount(cites), 0);
  MemFree(cites);
}

TEST(RecordItems, EventsAreMadeInTheFirstEmptySlotAndChangedPartByPart) {
  TestBlock rec(BlockOf(RecordOf({Field(1000, ItemOf({W16(10), W32(5)}))})));
  DateEntry date = {};
  date.value = 0x1F4A0A00;
  // A null argument means "leave this part as it is". The new event therefore gets no memo part,
  // and the later call that gives only a memo keeps date and place.
  ASSERT_EQ(RecSetEvent(rec, 11, &date, "Oslo", nullptr), 0);
  EXPECT_EQ(RecordBytes(rec),
            RecordOf({Field(1000, ItemOf({W16(10), W32(5)})),
                      Field(1001, ItemOf({W16(11), W32(0x1F4A0A00), Text("Oslo", true)}))}));
  ASSERT_EQ(RecSetEvent(rec, 11, nullptr, nullptr, "buried at sea"), 0);
  DateEntry back = {};
  char place[ITEM_TEXT_MAX];
  char memo[ITEM_TEXT_MAX];
  // The answer is the slot's place in the range, 1 for tag 1001 and 0 for tag 1000, so 0 means
  // found and only a negative answer means missing.
  EXPECT_EQ(RecGetEvent(rec, 11, &back, place, memo, nullptr), 1);
  EXPECT_EQ(back.value, 0x1F4A0A00u);
  EXPECT_STREQ(place, "Oslo");
  EXPECT_STREQ(memo, "buried at sea");
  EXPECT_EQ(RecGetEvent(rec, 10, nullptr, place, nullptr, nullptr), 0);
  EXPECT_STREQ(place, "");
}

// An empty slot 95 or a stored status 0 is filled in from the partner fields 80 and 81: with both
// the status is 14. With one partner the plain reader answers 0, while the loader gives 15. Slot
// 96 has no such default and stays 0.
TEST(RecordItems, CoupleStatusFollowsThePartnersWhenTheSlotIsEmpty) {
  Bytes both = Cat({Field(80, W32(1)), Field(81, W32(2))});
  Bytes one = Field(80, W32(1));
  struct Case {
    const char* name;
    Bytes fields;
    int16_t which;
    int16_t read;
    int16_t loaded;
  } cases[] = {
      {"both partners, no event", both, 0, 14, 14},
      {"one partner, no event", one, 0, 0, 15},
      {"status 0 with both partners", Cat({both, Field(95, ItemOf({}, 0))}), 0, 14, 14},
      {"status 0 with one partner", Cat({one, Field(95, ItemOf({}, 0))}), 0, 0, 15},
      {"stored status", Field(95, ItemOf({}, 16)), 0, 16, 16},
      {"end of the couple", Cat({one, Field(96, ItemOf({W32(0)}, 19))}), 1, 19, 19},
      {"no end event", both, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock rec(BlockOf(RecordOf({c.fields})));
    EXPECT_EQ(FamilyRecGetCoupleEvent(rec, c.which, nullptr, nullptr, nullptr, nullptr), c.read);
    int16_t status = -1;
    TestBlock item(FamilyRecLoadCoupleItem(rec, c.which, &status));
    // The loader hands out an item even when the slot is empty, so its caller can fill one in
    // without a special case.
    ASSERT_NE(item.h, 0u);
    EXPECT_EQ(status, c.loaded);
  }
}

// No type number comes first: the 14 is in the header, so date, place, memo and citations are
// parts 0 to 3, one lower than in an event from the 1000 range.
TEST(RecordItems, CoupleEventPartsStartWithTheDate) {
  TestBlock rec(BlockOf(RecordOf({Field(
      95, ItemOf({W32(0x1F4A0A00), Text("Kirkwall", true), Text("by banns", true), Citations(4)},
                 14))})));
  DateEntry date = {};
  char place[ITEM_TEXT_MAX];
  char memo[ITEM_TEXT_MAX];
  MemHandle cites = 0;
  EXPECT_EQ(FamilyRecGetCoupleEvent(rec, 0, &date, place, memo, &cites), 14);
  EXPECT_EQ(date.value, 0x1F4A0A00u);
  EXPECT_STREQ(place, "Kirkwall");
  EXPECT_STREQ(memo, "by banns");
  EXPECT_EQ(ValueListFind(cites, 4), 0);
  MemFree(cites);
}

// Status 15 with fewer than two partners is what the loader answers for an empty slot 95 anyway,
// so storing it would add nothing and the slot is deleted. With both partners an empty slot would
// read as 14, so 15 has to be stored. Slot 96 has no default and keeps it too.
TEST(RecordItems, PuttingACoupleItemSetsItsStatusOrDeletesTheSlot) {
  Bytes both = Cat({Field(80, W32(1)), Field(81, W32(2))});
  Bytes one = Field(81, W32(2));
  Bytes oldEvent = Field(95, ItemOf({W32(7)}, 14));
  struct Case {
    const char* name;
    Bytes fields;
    int16_t which;
    int16_t status;
    bool withItem;
    Bytes after;
  } cases[] = {
      {"store", both, 0, 16, true, Cat({both, Field(95, ItemOf({W32(9)}, 16))})},
      {"unmarried with both partners", both, 0, 15, true,
       Cat({both, Field(95, ItemOf({W32(9)}, 15))})},
      {"unmarried with one partner", Cat({one, oldEvent}), 0, 15, true, one},
      {"unmarried end event is kept", one, 1, 15, true,
       Cat({one, Field(96, ItemOf({W32(9)}, 15))})},
      {"no item", Cat({both, oldEvent}), 0, 14, false, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock rec(BlockOf(RecordOf({c.fields})));
    // The id 3 must give way to the status passed in, and the spare bytes of the block must not
    // reach the record.
    TestBlock item(BlockOf(ItemOf({W32(9)}, 3), 64));
    ASSERT_EQ(FamilyRecPutCoupleItem(rec, c.which, c.status, c.withItem ? item.h : 0), 0);
    EXPECT_EQ(RecordBytes(rec), RecordOf({c.after}));
  }
}

// The kind picks the place to search and the field number what to match there: part 0 in the event
// and fact ranges, the header id in slots 95 and 96. Event 12 sits in 1003 behind the gap at 1002
// and gives 0, and fact 10 gives 0 although an event has that number.
TEST(RecordItems, FieldSlotIsFoundByTheDefinitionKind) {
  TestBlock rec(BlockOf(RecordOf({Field(1000, ItemOf({W16(10)})), Field(1001, ItemOf({W16(11)})),
                                  Field(1003, ItemOf({W16(12)})), Field(3000, ItemOf({W16(3)})),
                                  Field(95, ItemOf({}, 14)), Field(96, ItemOf({}, 19))})));
  struct Case {
    int16_t kind;
    int16_t field;
    int16_t tag;
  } cases[] = {
      {DEF_EVENT, 11, 1001},       {DEF_FAMILY_EVENT, 10, 1000},
      {DEF_EVENT, 12, 0},          {DEF_FACT, 3, 3000},
      {DEF_FACT, 10, 0},           {DEF_COUPLE_STATUS, 14, 95},
      {DEF_COUPLE_STATUS, 19, 96}, {DEF_COUPLE_STATUS, 15, 0},
      {DEF_NOTE, 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecFindFieldSlot(rec, c.kind, c.field), c.tag) << c.kind << "/" << c.field;
}

TEST(RecordItems, DamagedSlotEndsTheRangeAndASetterReplacesIt) {
  // Slot 3001 holds 6 bytes: no item, so readers stop there and a new fact takes the slot.
  TestBlock rec(
      BlockOf(RecordOf({Field(3000, ItemOf({W16(3), Text("a", true)})), Field(3001, W16(5)),
                        Field(3002, ItemOf({W16(8), Text("b", true)}))})));
  char text[ITEM_TEXT_MAX];
  EXPECT_EQ(RecGetFact(rec, 8, text, nullptr), 0);
  // The damaged slot counts as the first free one, so the new fact goes to 3001 and not behind
  // 3002.
  ASSERT_EQ(RecSetFact(rec, 9, "c"), 0);
  EXPECT_EQ(RecFindFieldSlot(rec, DEF_FACT, 9), 3001);
  EXPECT_EQ(RecGetFact(rec, 9, text, nullptr), 1);
}

// Field 500 joins the tags 83 to 85 and field 501 the tags 86 and 87. The town alone in 85 gets no
// ", " in front, since a separator needs a text before it.
TEST(RecordItems, AddressFieldsJoinOnlyTheTextsThatAreThere) {
  TestBlock rec(BlockOf(RecordOf({Field(85, Text("Bergen")), Field(86, Text("55 12 34")),
                                  Field(87, Text("55 12 35")), Field(88, Text("a@b.no"))})));
  struct Case {
    int16_t field;
    const char* text;
  } cases[] = {{500, "Bergen"}, {501, "55 12 34, 55 12 35"}, {502, "a@b.no"}, {503, ""}, {504, ""}};
  for (const Case& c : cases) {
    char text[64] = "old";
    char link[64] = "old";
    EXPECT_EQ(RecGetAddressField(rec, c.field, text, link),
              static_cast<int16_t>(std::strlen(c.text)));
    EXPECT_STREQ(text, c.text) << c.field;
    // Field 502 is left out because a mail address does get a link.
    if (c.field != 502) {
      EXPECT_STREQ(link, "") << c.field;
    }
  }
  TestBlock lines(BlockOf(RecordOf(
      {Field(83, Text("1 High Street")), Field(84, Text("Leith")), Field(85, Text("Edinburgh"))})));
  // Room for 15 characters and the NUL: the first line takes 13 and the separator 2, so the joined
  // text is cut right there.
  char text[16];
  char link[4];
  EXPECT_EQ(RecGetAddressField(lines, 500, text, link), 15);
  EXPECT_STREQ(text, "1 High Street, ");
}

TEST(RecordItems, AddressLinksGetTheirTargets) {
  struct Case {
    int16_t field;
    const char* stored;
    const char* link;
  } cases[] = {
      {502, "ann@example.org", "mailto:ann@example.org"},
      {503, "example.org/ann", "http://example.org/ann"},
      {503, "https://example.org", "https://example.org"}, // a full link is its own target
  };
  for (const Case& c : cases) {
    // Field 502 is read from tag 88 and field 503 from tag 89.
    TestBlock rec(BlockOf(RecordOf({Field(c.field == 502 ? 88 : 89, Text(c.stored))})));
    char text[64];
    char link[64];
    RecGetAddressField(rec, c.field, text, link);
    // The prefix goes into the link only; the shown text stays as it was stored.
    EXPECT_STREQ(text, c.stored);
    EXPECT_STREQ(link, c.link) << c.stored;
  }
}
