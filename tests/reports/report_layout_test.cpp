// Report layouts: defaults made for a new family file, records and name lists read and
// written back byte for byte, the field selection, and damaged records read safely.
#include "reports/report_layout.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "tests/test_util.h"
#include "ui/dynalist.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Fixture with a new family file for each test, opened and with its catalogue built. No dialog is
// needed: the lists used here are made without a parent window.
struct ReportLayouts : testing::Test {
  // The order matters: the file must exist before it is opened, and the catalogue is built from
  // the open file's definitions.
  void SetUp() override {
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
  }
  void TearDown() override {
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
  }
  // Looks the id up in the current catalogue instead of fixing it in the tests. A tag the file
  // does not hold gives 0.
  static int16_t Tag(const char* tag) {
    int16_t kind = 0;
    return FieldFindByTag(&kind, tag);
  }
  // The raw stored bytes of a record, for exact comparison. A missing record and an empty one both
  // give an empty string, so tests that compare two results first make sure that there is
  // something to compare.
  static std::string Item(int16_t type, int32_t number) {
    int32_t length = ListTextLength(type, number);
    if (length <= 0) return {};
    std::string bytes(static_cast<size_t>(length), '\0');
    ListReadText(type, number, bytes.data(), length);
    return bytes;
  }
  // The checked fields of a section, in order.
  static std::vector<int16_t> Checked(MemHandle layout, int16_t section) {
    MemLocked<uint8_t> p(layout);
    std::span<const uint8_t> bytes(p.get(), MemSize(layout));
    std::vector<int16_t> ids;
    int16_t count = LayoutGetCheckedField(bytes, section, -1);
    for (int16_t i = 0; i < count; ++i)
      ids.push_back(LayoutGetCheckedField(bytes, section, i));
    // Each use also checks that one index past the last gives 0.
    EXPECT_EQ(LayoutGetCheckedField(bytes, section, count), 0);
    return ids;
  }
};

// Loading the names of a kind that has none yet creates its default layout and stores both the
// record and the list, so the load has a lasting effect on the file.
TEST_F(ReportLayouts, ANewFileGetsTheRegisterDefaultOnce) {
  MemHandle list = LayoutLoadNameList(int16_t(113));
  ASSERT_NE(list, 0u);
  ASSERT_EQ(ValueListCount(list), 1);
  int32_t number = 0;
  char name[64];
  ValueListGet(list, 0, &number, name, sizeof name);
  MemFree(list);
  EXPECT_STREQ(name, "Default");
  EXPECT_GT(number, 52); // past the reserved name-list items
  MemHandle layout = LayoutReadRecord(number);
  ASSERT_NE(layout, 0u);
  {
    MemLocked<ReportLayout> head(layout);
    EXPECT_EQ(head->kind, int16_t(113));
    EXPECT_EQ(head->generationsDefault, 6);
    EXPECT_EQ(head->notesLast, 0);
  }
  // These lists also fix the order of the fields, which is the order of the entries in the layout.
  EXPECT_EQ(Checked(layout, LAYOUT_PERSON),
            (std::vector<int16_t>{Tag("BIRT"), Tag("OCCU"), Tag("EDUC"), Tag("RELI"), Tag("DEAT"),
                                  Tag("BURI")}));
  EXPECT_EQ(Checked(layout, LAYOUT_FAMILY),
            (std::vector<int16_t>{LAYOUT_PSEUDO_MARRIAGE, LAYOUT_PSEUDO_DIVORCE}));
  EXPECT_EQ(Checked(layout, LAYOUT_SPOUSE), (std::vector<int16_t>{Tag("BIRT"), Tag("DEAT")}));
  EXPECT_EQ(Checked(layout, LAYOUT_CHILDREN), std::vector<int16_t>{});
  // An empty layout takes 184 bytes. The default adds 6 person, 2 family and 2 spouse entries of 8
  // bytes, so 184 + 80 = 264; fields that are not checked take no entry here.
  EXPECT_EQ(LayoutGetSize(layout), 184 + 8 * 10);
  EXPECT_EQ(LayoutGetInfo(number, 2), 2);
  MemFree(layout);
  // Loading again finds the stored list and makes nothing more.
  int32_t firstFree = ListFirstFree(REC_LAYOUT);
  list = LayoutLoadNameList(int16_t(113));
  EXPECT_EQ(ValueListCount(list), 1);
  MemFree(list);
  EXPECT_EQ(ListFirstFree(REC_LAYOUT), firstFree);
}

TEST_F(ReportLayouts, DefaultsOfOtherKinds) {
  // The Descendant report's switches; a web style; Tiny Tafel has no default layout.
  MemHandle list = LayoutLoadNameList(116);
  int32_t number = 0;
  // No name buffer is given, as only the record number is wanted.
  ValueListGet(list, 0, &number, nullptr, 0);
  MemFree(list);
  MemHandle layout = LayoutReadRecord(number);
  {
    MemLocked<ReportLayout> head(layout);
    EXPECT_EQ(head->notesLast, 1);
    EXPECT_EQ(head->excludeEmpty, 1);
    EXPECT_EQ(head->indent, 7);
  }
  MemFree(layout);
  list = LayoutLoadNameList(LAYOUT_STYLE_KIND);
  ASSERT_EQ(ValueListCount(list), 1);
  char name[64];
  ValueListGet(list, 0, &number, name, sizeof name);
  MemFree(list);
  EXPECT_STREQ(name, "Web Style");
  // A style is a record of its own fixed form and not a head followed by field entries, hence the
  // different size.
  EXPECT_EQ(ListTextLength(REC_LAYOUT, number), 206);
  int32_t firstFree = ListFirstFree(REC_LAYOUT);
  // Kind 115 gives an empty list instead of failing, and it must leave nothing behind: no record
  // takes the first free number and the list's own item, 15, stays absent.
  list = LayoutLoadNameList(115);
  EXPECT_EQ(ValueListCount(list), 0);
  MemFree(list);
  EXPECT_EQ(ListFirstFree(REC_LAYOUT), firstFree);
  EXPECT_LE(ListTextLength(REC_LAYOUT, 15), 0);
}

// A default names its fields by tag, so a file lacking one of them must still get a usable layout,
// with the remaining fields in their usual order.
TEST_F(ReportLayouts, ATagTheFileDoesNotHoldIsSkipped) {
  ASSERT_EQ(ListDeleteRecord(REC_DEFINITION, Tag("OCCU")), 0);
  // The catalogue does not follow the deletion by itself; until it is built again it could still
  // find the tag.
  FieldCatalogueBuild();
  ASSERT_EQ(Tag("OCCU"), 0);
  MemHandle block = MemAlloc(LAYOUT_DEFAULT_BYTES);
  char name[256];
  ASSERT_EQ(LayoutParseDefault(block, int16_t(113), name, 0), 1);
  EXPECT_EQ(
      Checked(block, LAYOUT_PERSON),
      (std::vector<int16_t>{Tag("BIRT"), Tag("EDUC"), Tag("RELI"), Tag("DEAT"), Tag("BURI")}));
  // Cleared so that the next two calls do not start from the layout just parsed.
  std::memset(MemLock(block), 0, LAYOUT_DEFAULT_BYTES);
  MemUnlock(block);
  EXPECT_EQ(LayoutParseDefault(block, int16_t(113), name, 1), 0); // only one default
  EXPECT_EQ(LayoutParseDefault(block, 115, name, 0), 0);
  MemFree(block);
}

// Stores a list, loads it, stores it again and compares the bytes, for layout kinds as well as the
// other named lists that use the same functions.
TEST_F(ReportLayouts, NameListsRoundTripByteForByte) {
  for (int16_t kind : {int16_t(113), int16_t(122), REPORT_CARD_VIEW, NAMED_USER_LOGS,
                       NAMED_MARKED_SETS, NAMED_FIND_PRESETS}) {
    MemHandle list = ValueListNew();
    ValueListInsert(list, -1, 60, "Short");
    // The name has a byte above 0x7F, which must pass through unchanged. The escape ends after FC
    // because l is not a hex digit.
    ValueListInsert(list, -1, 61, "M\xFCller family, with a longer name");
    // An empty name must not end the list early, and a number that uses all four bytes shows that
    // none is cut off.
    ValueListInsert(list, -1, 0x12345678, "");
    ASSERT_EQ(LayoutStoreNameList(kind, list), 0) << kind;
    MemFree(list);
    int16_t type = 0;
    // The record type comes back along with the item number, because not every list has to be kept
    // among the layout records.
    int32_t item = LayoutNameListItem(kind, &type);
    std::string stored = Item(type, item);
    // Without this check, two missing items would compare as equal further down.
    ASSERT_FALSE(stored.empty()) << kind;
    list = LayoutLoadNameList(kind);
    ASSERT_EQ(ValueListCount(list), 3) << kind;
    ASSERT_EQ(LayoutStoreNameList(kind, list), 0);
    MemFree(list);
    EXPECT_EQ(Item(type, item), stored) << kind;
    // Emptied: the item goes and its slot stays reserved for the list.
    list = ValueListNew();
    EXPECT_EQ(LayoutStoreNameList(kind, list), 0);
    MemFree(list);
    EXPECT_LE(ListTextLength(type, item), 0) << kind;
    EXPECT_NE(ListFirstFree(type), item) << kind;
  }
}

TEST_F(ReportLayouts, LayoutRecordsRoundTripByteForByte) {
  MemHandle list = LayoutLoadNameList(110);
  int32_t number = 0;
  ValueListGet(list, 0, &number, nullptr, 0);
  MemFree(list);
  std::string stored = Item(REC_LAYOUT, number);
  MemHandle layout = LayoutReadRecord(number);
  // The block has 500 bytes to spare after the record, room for 62 more entries of 8 bytes before
  // it has to grow.
  EXPECT_EQ(MemSize(layout), stored.size() + 500);
  // A given number is overwritten and returned; number 0 makes a new record and returns the number
  // it got. In both cases the spare bytes of the block must not reach the file, which the
  // comparisons show.
  EXPECT_EQ(LayoutWriteRecord(layout, number), number);
  EXPECT_EQ(Item(REC_LAYOUT, number), stored);
  int32_t copy = LayoutWriteRecord(layout, 0);
  EXPECT_GT(copy, 52);
  EXPECT_EQ(Item(REC_LAYOUT, copy), stored);
  MemFree(layout);
  // A missing record reads as an empty layout.
  layout = LayoutReadRecord(999);
  ASSERT_NE(layout, 0u);
  // The size of a layout without any field entry.
  EXPECT_EQ(LayoutGetSize(layout), 184);
  MemFree(layout);
  EXPECT_EQ(LayoutGetInfo(999, 2), 1);
  EXPECT_EQ(LayoutGetInfo(0, 2), 0);
}

// A layout holds at most 2000 entries over all its sections. The person section is given 2100
// rows, so it has to be cut short without harming the others, and the block has to grow under the
// same handle.
TEST_F(ReportLayouts, StoringTwoThousandFieldsGrowsANewLayoutsBlock) {
  MemHandle block = MemAlloc(LAYOUT_DEFAULT_BYTES);
  char name[256];
  ASSERT_EQ(LayoutParseDefault(block, 111, name, 0), 1);
  std::vector<int16_t> children = Checked(block, LAYOUT_CHILDREN);
  std::vector<LayoutFieldRow> rows;
  // Odd ids are checked and even ones are not, so both kinds of entry are stored.
  for (int16_t id = 1; id <= 2100; ++id)
    rows.push_back({id, static_cast<int16_t>(id % 2)});
  int32_t checked = LayoutStoreFields(block, LAYOUT_PERSON, rows);
  // The other sections' entries stay; the person section takes what room is left of 2000.
  size_t others = children.size() + 2; // the family's Marriage and Divorce
  // That is 16184 bytes, which still fits a 16-bit size.
  EXPECT_EQ(LayoutGetSize(block), 184 + 8 * 2000);
  // The head of 176 bytes, 2000 entries and the ending entry: 2001 times 8 bytes.
  EXPECT_GE(MemSize(block), 176u + 8 * 2001);
  // The rows that fit are ids 1 to 2000 - others, and the odd ones among them are counted. If
  // others were 5, ids 1 to 1995 would fit and (1995 + 1) / 2 = 998 would be checked.
  EXPECT_EQ(checked, static_cast<int32_t>((2000 - others + 1) / 2));
  EXPECT_EQ(Checked(block, LAYOUT_CHILDREN), children);
  {
    MemLocked<uint8_t> p(block);
    std::span<const uint8_t> bytes(p.get(), MemSize(block));
    EXPECT_EQ(LayoutIsFieldChecked(bytes, LAYOUT_PERSON, 1), 1);
    // Field 2 has an entry but is not checked, and the next line shows that a check in one section
    // does not count in another.
    EXPECT_EQ(LayoutIsFieldChecked(bytes, LAYOUT_PERSON, 2), 0);
    EXPECT_EQ(LayoutIsFieldChecked(bytes, LAYOUT_SPOUSE, 1), 0);
  }
  // Storing fewer shrinks the section again.
  std::vector<LayoutFieldRow> few = {{Tag("BIRT"), 1}, {Tag("DEAT"), 0}};
  // The result counts the checked rows, while the size below counts both, since an unchecked row
  // keeps its entry.
  EXPECT_EQ(LayoutStoreFields(block, LAYOUT_PERSON, few), 1);
  EXPECT_EQ(Checked(block, LAYOUT_PERSON), (std::vector<int16_t>{Tag("BIRT")}));
  EXPECT_EQ(LayoutGetSize(block), static_cast<int16_t>(184 + 8 * (others + 2)));
  MemFree(block);
}

// Follows the list through fill, edit, save and free several times. Records are loaded into the
// rows when first asked for, and saving writes the records and then can be checked against the
// file.
TEST_F(ReportLayouts, TheLayoutListEditsAndSavesRecordsAndNames) {
  MemHandle list = DynaListCreate(0, 20, 7, 0); // the model alone
  LayoutFillNameList(list, 0, 113);
  ASSERT_EQ(DynaListGetCount(list), 1);
  char name[256];
  MemHandle first = LayoutGetEntryRecord(list, 0, name);
  ASSERT_NE(first, 0u);
  EXPECT_STREQ(name, "Default");
  // Asking again gives the same handle, so edits made through it are the ones that saving finds.
  EXPECT_EQ(LayoutGetEntryRecord(list, 0, name), first); // loaded once
  // The temporary lock lasts until the end of the statement, so the block is unlocked again before
  // it is copied.
  MemLocked<ReportLayout>(first)->excludeEmpty = 1;
  // A copy under a new name, not stored yet.
  MemHandle copy = MemAlloc(MemSize(first));
  std::memcpy(MemLocked<uint8_t>(copy).get(), MemLocked<uint8_t>(first).get(), MemSize(first));
  // A row carries the handle of its record's block as its item id. The test does not free the copy
  // itself; it stays with the row.
  MemHandle row = ItemNew(1, static_cast<int32_t>(copy));
  int32_t zero = 0;
  // Part 0 is the name with its ending zero: 12 characters and 1. Part 1 is the record number,
  // where 0 marks a layout not stored yet.
  ItemSetPart(row, 0, 13, "Default Copy");
  ItemSetPart(row, 1, 4, &zero);
  ASSERT_EQ(DynaListInsertRow(list, row, -1), 1);
  // The second argument picks the row whose record number is returned, here the new row, which had
  // no number before saving.
  int32_t saved = LayoutSaveNameList(list, 1);
  EXPECT_GT(saved, 52);
  LayoutFreeNameList(list);

  MemHandle names = LayoutLoadNameList(113);
  ASSERT_EQ(ValueListCount(names), 2);
  int32_t number = 0;
  ValueListGet(names, 1, &number, name, sizeof name);
  EXPECT_EQ(number, saved);
  EXPECT_STREQ(name, "Default Copy");
  // From here on number is the record of the first row, the edited default.
  ValueListGet(names, 0, &number, nullptr, 0);
  MemFree(names);
  MemHandle back = LayoutReadRecord(number);
  EXPECT_EQ(MemLocked<ReportLayout>(back)->excludeEmpty, 1);
  MemFree(back);

  // Opened and saved without a change, nothing moves by a byte.
  std::string listBytes = Item(REC_LAYOUT, 13);
  std::string a = Item(REC_LAYOUT, number), b = Item(REC_LAYOUT, saved);
  LayoutFillNameList(list, saved, 113);
  // Filling with a record number selects the row that has it; the copy is the second row.
  EXPECT_EQ(DynaListGetSel(list), 1);
  // Both records are loaded so that saving has them at hand; a list saved without loading them
  // would prove less.
  LayoutGetEntryRecord(list, 0, name);
  LayoutGetEntryRecord(list, 1, name);
  EXPECT_EQ(LayoutSaveNameList(list, 0), number);
  LayoutFreeNameList(list);
  EXPECT_EQ(Item(REC_LAYOUT, 13), listBytes);
  EXPECT_EQ(Item(REC_LAYOUT, number), a);
  EXPECT_EQ(Item(REC_LAYOUT, saved), b);

  // A web style keeps every byte of its record.
  LayoutFillNameList(list, 0, LAYOUT_STYLE_KIND);
  MemHandle style = LayoutGetEntryRecord(list, 0, name);
  ASSERT_NE(style, 0u);
  {
    MemLocked<uint8_t> bytes(style);
    // A byte that differs from the default, so the test can tell a record kept whole from one made
    // afresh.
    bytes[66] = 0x5A;
  }
  int32_t styleNumber = LayoutSaveNameList(list, 0);
  LayoutFreeNameList(list);
  std::string styleBytes = Item(REC_LAYOUT, styleNumber);
  ASSERT_EQ(styleBytes.size(), 206u);
  EXPECT_EQ(styleBytes[66], 0x5A);
  // A second round of load and save with no change must give the same bytes again.
  LayoutFillNameList(list, 0, LAYOUT_STYLE_KIND);
  LayoutGetEntryRecord(list, 0, name);
  LayoutSaveNameList(list, 0);
  LayoutFreeNameList(list);
  EXPECT_EQ(Item(REC_LAYOUT, styleNumber), styleBytes);

  // Empty lists: a log list offers a new log, marked sets nothing.
  LayoutFillNameList(list, 0, NAMED_USER_LOGS);
  ASSERT_EQ(DynaListGetCount(list), 1);
  char text[64] = {};
  ItemGetPart(DynaListGetRow(list, 0), 0, sizeof text, text);
  EXPECT_STREQ(text, "New Log");
  LayoutFillNameList(list, 0, NAMED_MARKED_SETS);
  EXPECT_EQ(DynaListGetCount(list), 0);
  DynaListDestroy(list);
}

// For this kind the rows stand for field definitions and not for layouts: saving renames the
// definitions and makes new ones, and the catalogue sees the result once it is rebuilt.
TEST_F(ReportLayouts, SourceFieldsAreListedAndSavedAsDefinitions) {
  MemHandle list = DynaListCreate(0, 20, 7, 0);
  LayoutFillNameList(list, 0, NAMED_SOURCE_FIELDS);
  int16_t rows = DynaListGetCount(list);
  ASSERT_GT(rows, 3); // Author, Title, ...
  int16_t author = 0;
  // Finds the row by its name, since its place in the list is not fixed here. If it were missing,
  // author would stay 0 and the name check below would fail.
  for (int16_t i = 0; i < rows; ++i) {
    char text[64] = {};
    ItemGetPart(DynaListGetRow(list, i), 0, sizeof text, text);
    if (std::string(text) == "Author") author = i;
  }
  int32_t id = 0;
  ItemGetPart(DynaListGetRow(list, author), 1, 4, &id);
  // Remembered before the save, because both the renamed field and its copy must come out with the
  // same flag.
  bool active = ListTestFlag(REC_DEFINITION, id, 0) != 0;
  char name[256];
  MemHandle record = LayoutGetEntryRecord(list, author, name);
  ASSERT_NE(record, 0u);
  EXPECT_STREQ(name, "Author");
  // Renamed in the list, and a copy added as a new row.
  ItemSetPart(DynaListGetRow(list, author), 0, 8, "Writers");
  MemHandle copy = MemAlloc(500);
  std::memcpy(MemLocked<uint8_t>(copy).get(), MemLocked<uint8_t>(record).get(), 500);
  MemHandle row = ItemNew(1, static_cast<int32_t>(copy));
  int32_t zero = 0;
  ItemSetPart(row, 0, 8, "Editors");
  ItemSetPart(row, 1, 4, &zero);
  ASSERT_GE(DynaListInsertRow(list, row, -1), 0);
  // Unlike for layouts, the result is 0 here, so the new id has to be read from the row.
  EXPECT_EQ(LayoutSaveNameList(list, 0), 0);
  int32_t added = 0;
  // The old row count is the index of the row added at the end. Saving has put the new
  // definition's number in its part 1, in place of the 0.
  ItemGetPart(DynaListGetRow(list, rows), 1, 4, &added);
  EXPECT_GT(added, 30);
  LayoutFreeNameList(list);
  DynaListDestroy(list);
  // The names are checked through a new catalogue, so they come from the stored definitions and
  // not from the list.
  FieldCatalogueBuild();
  char text[FIELD_NAME_MAX + 1];
  EXPECT_EQ(FieldGetKindAndName(static_cast<int16_t>(id), text), NAMED_SOURCE_FIELDS);
  EXPECT_STREQ(text, "Writers");
  EXPECT_EQ(FieldGetKindAndName(static_cast<int16_t>(added), text), NAMED_SOURCE_FIELDS);
  EXPECT_STREQ(text, "Editors");
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, id, 0) != 0, active);
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, added, 0) != 0, active);
  // The working tags do not reach the stored definition.
  MemHandle stored = MemAlloc(500);
  ListReadRecord(REC_DEFINITION, stored, id);
  int16_t scratch = 0;
  // A result of 0 means that tag 3 is not in the record read back from the file.
  EXPECT_EQ(RecGetShort(stored, 3, &scratch), 0);
  MemFree(stored);
}

// The field ids of a field list's rows, and which are checked.
std::vector<std::pair<int16_t, bool>> FieldRows(MemHandle list) {
  std::vector<std::pair<int16_t, bool>> rows;
  for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
    MemHandle row = DynaListGetRow(list, i);
    int16_t id = 0, checked = 0;
    // Part 1 is a 16-bit field id here, while in a name list it is a 32-bit record number; reading
    // it with the wrong size would give a wrong value.
    ItemGetPart(row, 1, sizeof id, &id);
    ItemGetPart(row, 2, sizeof checked, &checked);
    // The id is kept twice, as the row's item id and as part 1, and the two must agree.
    EXPECT_EQ(ItemGetId(row), id);
    rows.push_back({id, checked != 0});
  }
  return rows;
}

// In the layout's order, the entries the layout holds come first and the other available fields
// follow unchecked.
TEST_F(ReportLayouts, FieldListsInTheLayoutsOrderKeepAnUncheckedFieldInPlace) {
  MemHandle layout = MemAlloc(LAYOUT_DEFAULT_BYTES);
  char name[256];
  ASSERT_EQ(LayoutParseDefault(layout, 110, name, 0), 1);
  MemHandle list = DynaListCreate(0, 100, 13, 0);
  // The 0 keeps the extras, meaning notes and address fields, and the 1 asks for the layout's
  // order instead of the catalogue's.
  LayoutFillFieldList(list, layout, LAYOUT_PERSON, 0, 1, 110);
  auto rows = FieldRows(list);
  std::vector<int16_t> first = {Tag("BIRT"), Tag("OCCU"), Tag("EDUC"), Tag("RELI"),
                                Tag("DEAT"), Tag("BURI"), Tag("NOTE")};
  // The 5 are the four address fields, 500 to 503, and Flags.
  ASSERT_GE(rows.size(), first.size() + 5); // the address fields and Flags at least
  std::set<int16_t> seen;
  for (size_t i = 0; i < rows.size(); ++i) {
    // insert reports false for an id already in the set, so a field listed both from the layout
    // and from the catalogue would be caught.
    EXPECT_TRUE(seen.insert(rows[i].first).second) << "listed twice: " << rows[i].first;
    if (i < first.size()) {
      EXPECT_EQ(rows[i].first, first[i]);
      EXPECT_TRUE(rows[i].second);
    } else {
      EXPECT_FALSE(rows[i].second);
    }
    EXPECT_NE(rows[i].first, LAYOUT_PSEUDO_MARRIAGE); // family-side: not in a person section
  }
  EXPECT_EQ(rows.back().first, LAYOUT_PSEUDO_FLAGS);
  EXPECT_TRUE(seen.count(500) && seen.count(503));
  // Occupation unchecked, stored and listed again: it keeps its place.
  int16_t off = 0;
  ItemSetPart(DynaListGetRow(list, 1), 2, sizeof off, &off);
  // Seven fields were checked and one was taken off, which leaves 6.
  EXPECT_EQ(LayoutStoreFieldList(list, layout, LAYOUT_PERSON), 6);
  LayoutFillFieldList(list, layout, LAYOUT_PERSON, 0, 1, 110);
  rows = FieldRows(list);
  // The entry is stored with its check off instead of being dropped. Without it, Occupation would
  // move behind the checked fields among the unlisted ones.
  EXPECT_EQ(rows[1], std::make_pair(Tag("OCCU"), false));
  EXPECT_EQ(rows[2], std::make_pair(Tag("EDUC"), true));
  // Without extras: no notes and no address fields.
  LayoutFillFieldList(list, layout, LAYOUT_PERSON, 1, 1, 110);
  for (const auto& r : FieldRows(list)) {
    // Notes are left out even though the layout itself has them checked.
    EXPECT_NE(r.first, Tag("NOTE"));
    EXPECT_FALSE(r.first >= 500 && r.first <= 503);
  }
  DynaListDestroy(list);
  MemFree(layout);
}

TEST_F(ReportLayouts, FieldListsInTheCataloguesOrder) {
  MemHandle layout = MemAlloc(LAYOUT_DEFAULT_BYTES);
  char name[256];
  ASSERT_EQ(LayoutParseDefault(layout, 113, name, 0), 1);
  MemHandle list = DynaListCreate(0, 100, 35, 0);
  LayoutFillFieldList(list, layout, LAYOUT_FAMILY, 0, 0, 113);
  auto rows = FieldRows(list);
  ASSERT_FALSE(rows.empty());
  // The default for this kind does have Marriage checked, yet the list does not offer it, so the
  // first row is Divorce.
  EXPECT_EQ(rows[0], std::make_pair(LAYOUT_PSEUDO_DIVORCE, true)); // no Marriage in a Register
  LayoutFillFieldList(list, layout, LAYOUT_PERSON, 0, 0, 113);
  rows = FieldRows(list);
  // Events first (Birth checked), facts, Flags, the addresses, then notes.
  int flags = -1, address = -1, note = -1, birth = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].first == LAYOUT_PSEUDO_FLAGS) flags = static_cast<int>(i);
    if (rows[i].first == 500) address = static_cast<int>(i);
    if (rows[i].first == Tag("NOTE")) note = static_cast<int>(i);
    if (rows[i].first == Tag("BIRT")) {
      birth = static_cast<int>(i);
      EXPECT_TRUE(rows[i].second);
    }
  }
  EXPECT_GE(birth, 0);
  EXPECT_LT(birth, flags);
  EXPECT_LT(flags, address);
  EXPECT_LT(address, note);
  DynaListDestroy(list);
  MemFree(layout);
}

TEST(ReportLayoutFields, DamagedEntriesAreReadSafely) {
  // Room for three entries and no ending entry. Bytes of 0xFF make an entry that was not set read
  // as -1 throughout.
  std::vector<uint8_t> bytes(LAYOUT_HEADER_BYTES + 3 * 8, 0xFF);
  auto put = [&](int n, int16_t section, int16_t id, int16_t checked) {
    LayoutField f{section, id, checked, 0};
    std::memcpy(bytes.data() + LAYOUT_HEADER_BYTES + n * 8, &f, 8);
  };
  put(0, 1, 10, 1);
  put(1, 7, 11, 1); // no page knows section 7: the walk ends there
  put(2, 1, 12, 1);
  EXPECT_EQ(LayoutGetCheckedField(bytes, 1, -1), 1);
  // Field 12 is checked in the third entry, but the walk has already ended at the second.
  EXPECT_EQ(LayoutIsFieldChecked(bytes, 1, 12), 0);
  // No ending entry within the bytes: the walk stops at their end.
  put(1, 1, 11, 1);
  put(2, 1, 12, 1);
  EXPECT_EQ(LayoutGetCheckedField(bytes, 1, -1), 3);
  std::vector<uint8_t> tiny(20, 1);
  // Twenty bytes end inside the head, so there is no entry to read and the count is 0.
  EXPECT_EQ(LayoutGetCheckedField(tiny, 1, -1), 0);
}

// The five places must hold the numbers 1 to 5 once each, in any order, followed by 0. The top bit
// of a place may be set and is not part of its number: 0x85 is 5 with the bit on, while 0x86 is 6
// and resets the set to 1, 2, 3, 4, 5.
TEST(ReportLayoutFields, NameExtrasOfSixOrMoreResetTheSet) {
  const struct {
    uint8_t in[6];
    int16_t reset;
    uint8_t out[6];
  } cases[] = {
      {{1, 2, 3, 4, 5, 0}, 0, {1, 2, 3, 4, 5, 0}},
      {{0x85, 0x81, 3, 0x82, 4, 0}, 0, {0x85, 0x81, 3, 0x82, 4, 0}},
      {{1, 2, 3, 4, 6, 0}, 1, {1, 2, 3, 4, 5, 0}},
      {{0x86, 2, 3, 4, 5, 0}, 1, {1, 2, 3, 4, 5, 0}},
      {{1, 2, 0, 4, 5, 0}, 1, {1, 2, 3, 4, 5, 0}},
      {{0x7F, 2, 3, 4, 5, 0}, 1, {1, 2, 3, 4, 5, 0}},
      {{0, 0, 0, 0, 0, 0}, 1, {1, 2, 3, 4, 5, 0}},
      {{0x81, 1, 3, 4, 5, 0}, 1, {1, 2, 3, 4, 5, 0}}, // Soundex could never be shown again
  };
  for (const auto& c : cases) {
    // The check corrects the bytes in place, so it works on a copy. Comparing all six bytes also
    // shows that an accepted set keeps its order and top bits.
    uint8_t extras[6];
    std::memcpy(extras, c.in, 6);
    EXPECT_EQ(LayoutCheckNameExtras(extras), c.reset);
    EXPECT_EQ(0, std::memcmp(extras, c.out, 6));
  }
}

} // namespace
