#include "ui/item_block_dlg.h"

#include "tests/platform/dlg_test_util.h"

#include <string>

class ItemDlg : public DlgTest {
protected:
  WinHandle dlg = 0;
  MemHandle item = 0;
  void SetUp() override {
    DlgTest::SetUp();
    ResDlgTemplate t = DlgTestTemplate();
    t.items = {DlgTestItem("EDIT", ES_AUTOHSCROLL, 10, 4, 4, 100, 12)};
    dlg = DlgCreateIndirectParam(
        t, 0, [](WinHandle, uint32_t, WParam, LParam) -> intptr_t { return 0; }, 0);
    ASSERT_NE(dlg, 0u);
    item = ItemNew(1, 0);
  }
  void TearDown() override {
    MemFree(item);
    if (dlg) WinDestroy(dlg);
    DlgTest::TearDown();
  }
};

TEST_F(ItemDlg, ControlTextGoesInWithItsNulAndComesBack) {
  DlgSetItemText(dlg, 10, "Bergen, Norway");
  EXPECT_EQ(ItemSetPartFromDlg(item, 2, dlg, 10), 14);
  EXPECT_EQ(ItemGetPart(item, 2, -1, nullptr), 15);
  DlgSetItemText(dlg, 10, "");
  EXPECT_EQ(ItemPartToDlg(item, 2, dlg, 10), 15);
  EXPECT_EQ(DlgGetItemTextString(dlg, 10), "Bergen, Norway");
  EXPECT_EQ(ItemPartToDlg(item, 5, dlg, 10), 0);
  EXPECT_EQ(DlgGetItemTextString(dlg, 10), "");
}

TEST_F(ItemDlg, TextsAreMovedAtMost5000BytesAtATime) {
  std::string longText(6000, 'm');
  DlgSetItemText(dlg, 10, longText);
  EXPECT_EQ(ItemSetPartFromDlg(item, 0, dlg, 10), 5000);
  EXPECT_EQ(ItemGetPart(item, 0, -1, nullptr), 5001);
  // A part without its NUL, longer than a control takes: shown cut, nothing read past it.
  std::string raw(7000, 'r');
  ItemSetPart(item, 1, static_cast<int16_t>(raw.size()), raw.data());
  EXPECT_EQ(ItemPartToDlg(item, 1, dlg, 10), 5000);
  EXPECT_EQ(DlgGetItemTextString(dlg, 10), std::string(5000, 'r'));
}
