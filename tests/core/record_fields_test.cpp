// The fixed-field tables: each tag once, clear of the record's item and link ranges, every text
// within the item limit and kept whole by the record buffer, and labels that are the field
// codes' own.
#include "core/record_fields.h"

#include "core/field_codes.h"
#include "core/item_block.h"
#include "core/res_strings.h"
#include "core/tagged_record.h"
#include "platform/memory.h"

#include <gtest/gtest.h>
#include <set>
#include <span>
#include <string>

namespace {

struct Table {
  const char* name;
  std::span<const RecordField> rows;
};
const Table kTables[] = {{"person", kPersonFields},
                         {"family", kFamilyFields},
                         {"source", kSourceFields},
                         {"event item", kEventItemFields}};

// Tags of the ranges and links the tables never hold: [first, last].
struct Range {
  int16_t first, last;
};
constexpr Range kRanges[] = {
    {TAG_PARENTS, TAG_PARENTS + LINK_MAX_PARENTS - 1},
    {TAG_HUSBAND, TAG_WIFE},
    {TAG_MARRIAGE, TAG_COUPLE_END},
    {TAG_SPOUSES, TAG_SPOUSES + LINK_MAX_SPOUSES - 1},
    {TAG_CHILDREN, TAG_CHILDREN + LINK_MAX_CHILDREN - 1},
    {TAG_NOTES, TAG_NOTES + REC_MAX_NOTES - 1},
    {TAG_IMAGES, 599},
    {TAG_EVENTS, TAG_EVENTS + REC_MAX_EVENTS - 1},
    {TAG_FACTS, TAG_FACTS + REC_MAX_FACTS - 1},
};

TEST(RecordFields, EachTagOnceWithinTheItemLimit) {
  for (const Table& t : kTables) {
    std::set<int16_t> tags;
    for (const RecordField& f : t.rows) {
      SCOPED_TRACE(std::string(t.name) + " " + std::to_string(f.tag));
      EXPECT_TRUE(tags.insert(f.tag).second);
      EXPECT_GE(f.maxLength, 0);
      EXPECT_LE(f.maxLength, ITEM_TEXT_MAX - 1);
      if (f.type == FIELD_VALUE_TEXT) {
        EXPECT_GT(f.maxLength, 0);
      }
      EXPECT_TRUE(f.gedTag[0] || !f.gedAlias[0]); // an alias only beside a tag of its own
      EXPECT_EQ(f.page != 0, f.control != 0);
      if (f.gedIn == FIELD_IN_CONTACT) {
        EXPECT_LE(f.tag + f.slots - 1, TAG_WEB_PAGE);
      }
      if (t.rows.data() == kPersonFields || t.rows.data() == kFamilyFields) {
        for (const Range& r : kRanges)
          EXPECT_FALSE(f.tag >= r.first && f.tag <= r.last);
      }
    }
  }
  EXPECT_EQ(RecordFieldExportCount(), 11);
}

// A text of the longest length the import keeps is stored and read back whole.
TEST(RecordFields, RecordsKeepTheLongestTexts) {
  MemOwned rec(MemAlloc(8000));
  RecClear(rec.get());
  for (const Table& t : {kTables[0], kTables[1], kTables[2]})
    for (const RecordField& f : t.rows) {
      if (f.type != FIELD_VALUE_TEXT) continue;
      std::string text(static_cast<size_t>(f.maxLength), static_cast<char>('a' + f.tag % 26));
      RecSetString(rec.get(), f.tag, text.data());
      char back[ITEM_TEXT_MAX] = {};
      EXPECT_EQ(RecGetString(rec.get(), f.tag, back, ITEM_TEXT_MAX - 1), f.maxLength);
      EXPECT_EQ(back, text) << f.tag;
    }
}

// Each label piece is its field's own "Label,S<tag>" entry, so lists, sorts and views name the
// field as the row does; and every stored field the lists offer has a row.
TEST(RecordFields, LabelsAreTheFieldCodesEntries) {
  std::set<int16_t> labelled;
  for (const Table& t : {kTables[0], kTables[1]})
    for (const RecordField& f : t.rows) {
      if (!f.labelString) continue;
      char spec[RES_STRING_MAX + 1];
      ResLoadField(spec, f.labelString, 0, f.labelPiece);
      EXPECT_EQ(FieldCodeParseSpec(spec), 0x7000 | f.tag) << t.name << " " << f.tag;
      char label[FIELD_TITLE_SIZE];
      FieldCodeGetLabel(static_cast<FieldCode>(0x7000 | f.tag), label);
      EXPECT_STREQ(label, spec);
      labelled.insert(f.tag);
    }
  for (int16_t id = 2405; id <= 2409; ++id)
    for (int16_t piece = 0; piece < 20; ++piece) {
      char spec[RES_STRING_MAX + 1];
      ResLoadField(spec, id, 0, piece);
      FieldCode code = FieldCodeParseSpec(spec);
      if (code >> 12 == 7) {
        EXPECT_TRUE(labelled.count(code & 0xFFF)) << spec;
      }
    }
}

} // namespace
