// Definitions listed in grid lists: one kind, and the active person events with Marriage.
#include "editing/definitions.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "core/str_compare.h"
#include "tests/test_util.h"
#include "ui/dynalist.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The catalogue is built last because it needs the open store, and TearDown releases everything in
// the reverse order, closing the store last.
struct DefLists : testing::Test {
  void SetUp() override {
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    list = DynaListCreate(0, 100, 4, 0); // no window: the model alone
  }
  void TearDown() override {
    DynaListDestroy(list);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
      // One byte more than the 299 asked for, and zeroed, so a part that fills the request still
      // ends in a null.
      char text[300] = {};
      ItemGetPart(DynaListGetRow(list, i), 0, 299, text);
      names.push_back(text);
    }
    return names;
  }
  MemHandle list = 0;
};

// Equal neighbours pass, since a difference above zero is what fails; an empty list or a single
// name counts as ordered.
bool InNameOrder(const std::vector<std::string>& names) {
  for (size_t i = 1; i < names.size(); ++i)
    if (StrCompareNoCase(names[i - 1].c_str(), names[i].c_str()) > 0) return false;
  return true;
}

} // namespace

TEST_F(DefLists, AKindListHoldsEveryDefinitionOfTheKindByName) {
  int16_t flags = DefCountKind(DEF_FLAG);
  // Without a flag in the file the loop below would check nothing and still pass.
  ASSERT_GT(flags, 0);
  EXPECT_EQ(DefFillKindList(list, DEF_FLAG), flags);
  EXPECT_EQ(DynaListGetCount(list), flags);
  EXPECT_TRUE(InNameOrder(Names()));
  for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
    MemHandle row = DynaListGetRow(list, i);
    char name[FIELD_NAME_MAX + 1];
    EXPECT_EQ(FieldGetKindAndName(static_cast<int16_t>(ItemGetId(row)), name), DEF_FLAG);
    EXPECT_EQ(Names()[i], name);
  }
  // Refilling empties the list first.
  EXPECT_EQ(DefFillKindList(list, DEF_FLAG), flags);
  EXPECT_EQ(DynaListGetCount(list), flags);
}

TEST_F(DefLists, TheEventListHoldsTheActiveEventsAndMarriage) {
  int16_t rows = DefFillEventList(list);
  EXPECT_EQ(rows, DynaListGetCount(list));
  bool marriage = false;
  for (int16_t i = 0; i < rows; ++i) {
    int32_t id = ItemGetId(DynaListGetRow(list, i));
    // Marriage, id 14, is a couple status and would fail the DEF_EVENT check below, so it is noted
    // and skipped.
    if (id == 14) {
      marriage = true;
      continue;
    }
    char name[FIELD_NAME_MAX + 1];
    EXPECT_EQ(FieldGetKindAndName(static_cast<int16_t>(id), name), DEF_EVENT);
    EXPECT_TRUE(ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE)) << id;
  }
  EXPECT_TRUE(marriage);
  EXPECT_TRUE(InNameOrder(Names()));
  // The bound is the whole event kind plus the Marriage row. A new file has 29 events with three
  // active (10, 11 and the burial), so 4 rows against a bound of 30.
  EXPECT_LT(rows, DefCountKind(DEF_EVENT) + 1); // inactive events are left out
}
