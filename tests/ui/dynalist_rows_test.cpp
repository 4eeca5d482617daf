// What the record model and the definitions put into grid lists and take out of them.
#include "tests/ui/dynalist_fixture.h"

#include "core/record_items.h"
#include "core/tagged_record.h"
#include "core/value_list.h"

TEST_F(GridList, RecordItemsGoToRowsAndBackInOrder) {
  Open(2);
  MemOwned rec(MemAlloc(200));
  RecClear(rec.get());
  for (int16_t i = 0; i < 3; ++i) {
    MemHandle item = TextRow({"", i == 1 ? "Carpenter" : "Farmer"}, 0);
    int16_t field = static_cast<int16_t>(60 + i);
    ItemSetPart(item, 0, 2, &field);
    ASSERT_EQ(RecPutItem(rec.get(), static_cast<int16_t>(3000 + i), item), 0);
    MemFree(item);
  }
  EXPECT_EQ(RecItemsToList(list_, rec.get(), 3000, 1000), 3);
  ASSERT_EQ(DynaListGetCount(list_), 3);
  EXPECT_EQ(Text(DynaListGetRow(list_, 1), 1), "Carpenter");
  MemFree(DynaListRemoveRow(list_, 0));
  DynaListMoveRow(list_, 1, 0);
  EXPECT_EQ(RecItemsFromList(list_, rec.get(), 3000, 1000), 2);
  MemHandle first = RecGetItem(rec.get(), 3000);
  MemHandle second = RecGetItem(rec.get(), 3001);
  EXPECT_EQ(Short(first, 0), 62);
  EXPECT_EQ(Text(second, 1), "Carpenter");
  EXPECT_EQ(RecGetItem(rec.get(), 3002), 0u);
  MemFree(first), MemFree(second);
  // A list that takes no rows leaves nothing behind.
  MemHandle refused = DynaListCreate(dlg_, 999, 40, 0);
  EXPECT_EQ(RecItemsToList(refused, rec.get(), 3000, 1000), 0);
  DynaListDestroy(refused);
}

TEST_F(GridList, ValueListsBecomeRowsOfTextAndValue) {
  Open(29);
  MemHandle values = ValueListNew();
  ValueListInsert(values, -1, 12, "Jno");
  ValueListInsert(values, -1, -7, "Wm");
  EXPECT_EQ(ValueListToRows(values, list_), 2);
  MemHandle row = DynaListGetRow(list_, 1);
  EXPECT_EQ(ItemGetKind(row), 1);
  EXPECT_EQ(ItemGetId(row), 0);
  EXPECT_EQ(Text(row, 0), "Wm");
  DynaListMoveRow(list_, 1, 0);
  MemHandle back = ValueListFromRows(list_);
  int32_t value = 0;
  char text[64];
  ASSERT_EQ(ValueListCount(back), 2);
  ValueListGet(back, 0, &value, text, sizeof text);
  EXPECT_EQ(value, -7);
  EXPECT_STREQ(text, "Wm");
  MemFree(values), MemFree(back);
}
