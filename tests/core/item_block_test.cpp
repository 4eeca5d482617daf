/*
 * Pins the byte layout of an item block and checks how the item functions read, change and repair
 * it. An item is a 12-byte header followed by parts that are found by counting from the first, so
 * even an empty part takes its 4 bytes to keep the later ones in place. Expected bytes are built
 * by hand with Header, Part and ItemOf and compared with the used bytes only, since a block may be
 * larger than its item. Tests that make memory run out set MemFailAfter back to 0 before they go
 * on.
 */
#include "core/item_block.h"

#include "tests/core/tagged_record_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The used count includes these 12 bytes, so an item without parts says 12, not 0.
Bytes Header(int32_t used, int16_t kind = 1, int32_t id = 0) {
  return Cat({W16(used), W16(117), W16(kind), W16(0), W32(id)});
}
// A part's length counts its own 4 bytes: two bytes of data give 6, and an empty part gives 4, the
// smallest length a walk can step over.
Bytes Part(const Bytes& data) {
  return Cat({W16(static_cast<int32_t>(data.size() + 4)), W16(0), data});
}
// Leaves out the spare bytes behind the item, whose content is not part of the layout.
Bytes ItemBytes(MemHandle item) {
  return BlockBytes(item, static_cast<size_t>(ItemGetSize(item)));
}
// An item block from its header fields and parts, as stored.
Bytes ItemOf(std::initializer_list<Bytes> parts, int16_t kind = 1, int32_t id = 0) {
  Bytes body = Cat(parts);
  return Cat({Header(static_cast<int32_t>(body.size() + 12), kind, id), body});
}

} // namespace

TEST(ItemBlock, NewItemHasItsHeaderAndNoParts) {
  TestBlock item(ItemNew(1, 77));
  ASSERT_NE(item.h, 0u);
  // The block starts with 188 bytes to spare, so small parts can be added without growing it.
  EXPECT_EQ(MemSize(item), 200u);
  EXPECT_EQ(ItemBytes(item), Header(12, 1, 77));
  EXPECT_EQ(ItemGetKind(item), 1);
  EXPECT_EQ(ItemGetId(item), 77);
  char text[8] = "abc";
  EXPECT_EQ(ItemGetPart(item, 0, 7, text), 0);
  EXPECT_STREQ(text, "");
  ItemSetId(item, 15);
  EXPECT_EQ(ItemGetId(item), 15);
}

TEST(ItemBlock, NewItemFailsWhenMemoryRunsOut) {
  MemFailAfter(1);
  EXPECT_EQ(ItemNew(1, 0), 0u);
  MemFailAfter(0);
}

// Part 3 can only be found by stepping over parts 0 to 2, so the setter writes 4-byte empty parts
// for them: 12 + 12 + 4 + 5 = 33 bytes in use.
TEST(ItemBlock, SettingAHighPartMakesTheLowerPartsEmpty) {
  TestBlock item(ItemNew(1, 0));
  ASSERT_EQ(ItemSetPart(item, 3, 5, "Rome"), 0);
  EXPECT_EQ(ItemGetSize(item), 12 + 3 * 4 + 4 + 5);
  EXPECT_EQ(ItemBytes(item), ItemOf({Part({}), Part({}), Part({}), Part(Text("Rome", true))}));
}

TEST(ItemBlock, PartsAreReplacedInPlaceAndLaterPartsMoveAsOne) {
  TestBlock item(ItemNew(1, 0));
  ItemSetPart(item, 0, 2, "\x0a\x00");
  ItemSetPart(item, 1, 11, "Long place");
  ItemSetPart(item, 2, 5, "Memo");
  ASSERT_EQ(ItemSetPart(item, 1, 3, "Ab"), 0);
  EXPECT_EQ(ItemBytes(item),
            ItemOf({Part(W16(10)), Part(Text("Ab", true)), Part(Text("Memo", true))}));
  // These 20 bytes leave out the literal's NUL; a part is as long as the caller says, and the
  // setter adds no end to a text.
  ASSERT_EQ(ItemSetPart(item, 1, 20, "Much longer place..."), 0);
  char memo[8];
  EXPECT_EQ(ItemGetPart(item, 2, 8, memo), 5);
  EXPECT_STREQ(memo, "Memo");
  // Length 0 empties the part but keeps its 4 bytes, otherwise the memo would slide from part 2 to
  // part 1.
  ASSERT_EQ(ItemSetPart(item, 1, 0, nullptr), 0);
  EXPECT_EQ(ItemBytes(item), ItemOf({Part(W16(10)), Part({}), Part(Text("Memo", true))}));
}

TEST(ItemBlock, GrowingPastTheBlockLeavesSixteenSpareBytesAndKeepsTheHandle) {
  TestBlock item(ItemNew(1, 0));
  std::string text(300, 'x');
  MemHandle before = item.h;
  ASSERT_EQ(ItemSetPart(item, 0, static_cast<int16_t>(text.size() + 1), text.c_str()), 0);
  // The block has to grow from 200 to 333 bytes, yet callers keep using the handle they hold,
  // because the setter returns only a status and could not tell them of a new one.
  EXPECT_EQ(item.h, before);
  EXPECT_EQ(ItemGetSize(item), 12 + 4 + 301);
  EXPECT_EQ(MemSize(item), static_cast<uint32_t>(12 + 4 + 301 + 16));
  // With -1 and no output the reader only reports the stored length, here 300 letters and the NUL.
  EXPECT_EQ(ItemGetPart(item, 0, -1, nullptr), 301);
}

TEST(ItemBlock, FailedGrowthOrOversizeLeavesTheItemUnchanged) {
  TestBlock item(BlockOf(ItemOf({Part(Text("a", true))}), 40));
  Bytes before = ItemBytes(item);
  std::string text(100, 'y');
  // The new part would take the item from 18 to 122 bytes, so it needs memory that is refused; the
  // setter must get it before it moves any byte.
  MemFailAfter(1);
  EXPECT_EQ(ItemSetPart(item, 1, 100, text.c_str()), 1);
  MemFailAfter(0);
  EXPECT_EQ(ItemBytes(item), before);
  // Memory is available again here, so the size alone is refused: 18 + 4 + 32760 = 32782 does not
  // fit the signed 16-bit used count, which ends at 32767.
  std::string huge(32760, 'z');
  EXPECT_EQ(ItemSetPart(item, 1, static_cast<int16_t>(huge.size()), huge.c_str()), 1);
  EXPECT_EQ(ItemBytes(item), before);
}

// A reader that finds nothing cannot know the caller's type, so the width decides: 4 clears a
// whole 32-bit value, other widths clear at most two bytes, which ends a text or zeroes a short.
// Width 450 thus clears 2 bytes, width 1 clears 1 and width 0 none. An empty part (0) and one past
// the end (5) are treated alike.
TEST(ItemBlock, MissingPartsClearTheCallersValueByItsWidth) {
  TestBlock item(ItemNew(1, 0));
  ItemSetPart(item, 1, 0, nullptr);
  struct Case {
    int16_t part;
    int16_t maxLength;
    size_t cleared;
  } cases[] = {{0, 4, 4}, {0, 2, 2}, {5, 4, 4}, {5, 450, 2}, {5, -1, 2}, {5, 1, 1}, {5, 0, 0}};
  for (const Case& c : cases) {
    uint8_t out[6];
    // The 0xEE filling shows a byte cleared too many as well as one cleared too few.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(ItemGetPart(item, c.part, c.maxLength, out), 0);
    for (size_t i = 0; i < sizeof out; ++i)
      EXPECT_EQ(out[i], i < c.cleared ? 0 : 0xEE) << c.part << "/" << c.maxLength << " @" << i;
  }
}

// A date without a value takes no data, a calendar date takes its 4-byte value, and a text date
// adds its text with the NUL, here 4 + 14 = 18 bytes.
TEST(ItemBlock, DatesAreStoredAtTheirOwnSize) {
  TestBlock item(ItemNew(1, 0));
  DateEntry none = {};
  DateEntry calendar = {};
  calendar.value = 0x1F4A0A00; // kind 0
  DateEntry textDate = {};
  textDate.value = 0x1F400002; // kind 2
  std::strcpy(textDate.text, "in the spring");
  ItemSetDate(item, 0, &none);
  ItemSetDate(item, 1, &calendar);
  ItemSetDate(item, 2, &textDate);
  EXPECT_EQ(ItemBytes(item), ItemOf({Part({}), Part(W32(0x1F4A0A00)),
                                     Part(Cat({W32(0x1F400002), Text("in the spring", true)}))}));
  DateEntry back = {};
  // Old content in the entry shows that the reader also clears the text when the stored date has
  // none.
  std::strcpy(back.text, "stale");
  back.value = 9;
  ItemGetDate(item, 0, &back);
  EXPECT_EQ(back.value, 0u);
  EXPECT_STREQ(back.text, "");
  ItemGetDate(item, 1, &back);
  EXPECT_EQ(back.value, 0x1F4A0A00u);
  EXPECT_STREQ(back.text, "");
  ItemGetDate(item, 2, &back);
  EXPECT_EQ(back.value, 0x1F400002u);
  EXPECT_STREQ(back.text, "in the spring");
}

TEST(ItemBlock, DateReaderTakesAtMostTheEntryAndEndsItsText) {
  // A damaged text date of 80 bytes without a NUL.
  TestBlock item(BlockOf(ItemOf({Cat({W16(84), W16(0), W32(2), Bytes(76, 'q')})})));
  uint8_t entry[64];
  std::memset(entry, 0xEE, sizeof entry);
  // Of the 80 stored bytes 56 are taken: 4 for the value and 52 for the text, whose last one
  // becomes the NUL, leaving 51 letters. Byte 56 lies behind the entry and must stay untouched.
  EXPECT_EQ(ItemGetDate(item, 0, reinterpret_cast<DateEntry*>(entry)), 56);
  EXPECT_EQ(entry[55], 0);
  EXPECT_EQ(entry[56], 0xEE);
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(entry + 4)), 51u);
}

TEST(ItemBlock, AppendTextPutsTheSeparatorOnlyBetweenTexts) {
  TestBlock item(ItemNew(1, 0));
  // Part 2 does not exist yet, so the first text goes in without a separator in front.
  ItemAppendText(item, 2, "; ", "first");
  ItemAppendText(item, 2, "; ", "second");
  ItemAppendText(item, 2, nullptr, "!");
  char out[32];
  ItemGetPart(item, 2, 32, out);
  EXPECT_STREQ(out, "first; second!");
  // A text longer than the place and memo readers take is kept whole.
  std::string memo(600, 'm');
  ItemSetPart(item, 3, static_cast<int16_t>(memo.size() + 1), memo.c_str());
  ASSERT_EQ(ItemAppendText(item, 3, "; ", "end"), 0);
  std::string back(700, '\0');
  // 600 letters, the 5 of "; end" and the NUL make 606.
  EXPECT_EQ(ItemGetPart(item, 3, 700, back.data()), 606);
  EXPECT_STREQ(back.c_str(), (memo + "; end").c_str());
}

// Events keep their type in part 0 while a couple item has its date there. The short goes in as a
// new first part of 6 bytes and the others move up by one; the header keeps its id.
TEST(ItemBlock, PrependShortGivesACoupleItemTheShapeOfAnEvent) {
  TestBlock item(BlockOf(ItemOf({Part(W32(5)), Part(Text("Oslo", true))}, 1, 14), 31));
  ASSERT_EQ(ItemPrependShort(14, item), 0);
  EXPECT_EQ(ItemBytes(item),
            ItemOf({Part(W16(14)), Part(W32(5)), Part(Text("Oslo", true))}, 1, 14));
}

TEST(ItemBlock, InitHeaderDropsEveryPart) {
  TestBlock item(BlockOf(ItemOf({Part(W32(5)), Part(Text("Oslo", true))}, 1, 14)));
  ItemInitHeader(item, 0, 3);
  EXPECT_EQ(ItemBytes(item), Header(12, 0, 3));
}

// Damaged items: the walk over the parts ends inside the used bytes and the block.
TEST(ItemBlock, DamagedPartsReadAsMissingAndWritersDropThem) {
  // trustedParts is how many leading parts the walk may still believe. A length below 4 would not
  // carry the walk past the part's own header, and with 0 it would never move on. A used count of
  // 9000 is held to the block, so both real parts survive, while one below 12 leaves no part at
  // all.
  struct Case {
    const char* name;
    Bytes bytes;
    int16_t trustedParts;
  } cases[] = {
      {"part length 0", Cat({Header(24), Part(W16(7)), W16(0), W16(0), W16(9)}), 1},
      {"part length 3", Cat({Header(24), Part(W16(7)), W16(3), W16(0), W16(9)}), 1},
      {"part past used bytes", Cat({Header(24), Part(W16(7)), W16(90), W16(0), W16(9)}), 1},
      {"used bytes beyond the block", Cat({Header(9000), Part(W16(7)), Part(W16(8))}), 2},
      {"used bytes below the header", Cat({Header(3), Part(W16(7))}), 0},
      {"negative used bytes", Cat({Header(-20), Part(W16(7))}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock item(BlockOf(c.bytes));
    int16_t v = -1;
    EXPECT_EQ(ItemGetPart(item, 0, 2, &v), c.trustedParts > 0 ? 2 : 0);
    EXPECT_EQ(v, c.trustedParts > 0 ? 7 : 0);
    EXPECT_EQ(ItemGetPart(item, 2, 2, &v), 0);
    EXPECT_LE(ItemGetSize(item), static_cast<int16_t>(MemSize(item)));
    // A new part lands right behind the trusted ones and can be read back.
    int16_t at = c.trustedParts;
    // Writing at the first index that is not trusted overwrites the damaged rest, so the used
    // count becomes exact again: with one trusted part, 12 + 6 * 2 = 24.
    ASSERT_EQ(ItemSetPart(item, at, 2, "\x2a\x00"), 0);
    EXPECT_EQ(ItemGetPart(item, at, 2, &v), 2);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(ItemGetSize(item), 12 + 6 * (at + 1));
  }
}

TEST(ItemBlock, BlockTooSmallForAHeaderReadsAsEmpty) {
  // The first two bytes would read as a used count of 20, but with 3 bytes there is no whole
  // header to believe.
  TestBlock item(BlockOf(Bytes{20, 0, 117}));
  EXPECT_EQ(ItemGetSize(item), 0);
  EXPECT_EQ(ItemGetKind(item), 0);
  EXPECT_EQ(ItemGetId(item), 0);
  EXPECT_EQ(ItemGetPart(item, 0, -1, nullptr), 0);
  // The setter writes a fresh header before the part, which gives 12 + 6 = 18 bytes.
  ASSERT_EQ(ItemSetPart(item, 0, 2, "\x01\x00"), 0);
  EXPECT_EQ(ItemGetSize(item), 18);
}
