// The "who" radio groups of report dialogs: checking a who code, its fallback when the
// button is disabled, and reading the choice back.
#include "output/report_job.h"
#include "tests/platform/dlg_test_util.h"

#include <initializer_list>

namespace {

class OutWhoRadios : public DlgTest {
protected:
  WinHandle Dialog(int32_t last) {
    ResDlgTemplate t = DlgTestTemplate();
    for (int32_t id = 100; id <= last; ++id) {
      uint32_t style = BS_AUTORADIOBUTTON | (id == 100 ? WS_GROUP | WS_TABSTOP : 0);
      t.items.push_back(DlgTestItem("BUTTON", style, id, 8, int16_t(8 + 12 * (id - 100)), 80, 10));
    }
    WinHandle dlg = DlgCreateIndirectParam(t, 0, nullptr, 0);
    EXPECT_NE(dlg, 0u);
    return dlg;
  }
  int32_t CheckedButton(WinHandle dlg) {
    int32_t found = 0;
    for (int32_t id = 100; id <= 104; ++id)
      if (DlgGetItem(dlg, id) && DlgIsButtonChecked(dlg, id) == BST_CHECKED) {
        EXPECT_EQ(found, 0) << "two buttons checked";
        found = id;
      }
    return found;
  }
};

TEST_F(OutWhoRadios, PersonSheetChecksTheCodesButtonOrItsFallback) {
  const struct {
    int16_t who;
    std::initializer_list<int32_t> disabled;
    int32_t checked;
    int16_t readBack;
  } cases[] = {
      {1, {}, 100, 1},    {1, {100}, 101, 2}, {2, {}, 101, 2},         {2, {101}, 100, 1},
      {3, {}, 102, 3},    {3, {102}, 100, 1}, {3, {102, 100}, 101, 2}, {3, {102, 100, 101}, 104, 5},
      {4, {}, 103, 4},    {4, {103}, 102, 3}, {5, {}, 104, 5},         {9, {}, 100, 1},
      {9, {100}, 101, 2},
  };
  for (const auto& c : cases) {
    WinHandle dlg = Dialog(104);
    for (int32_t id : c.disabled)
      WinEnable(DlgGetItem(dlg, id), false);
    OutSetWhoRadios(dlg, REPORT_PERSON_SHEET, c.who);
    EXPECT_EQ(CheckedButton(dlg), c.checked) << c.who;
    EXPECT_EQ(OutGetWhoRadios(dlg, REPORT_PERSON_SHEET), c.readBack) << c.who;
    WinDestroy(dlg);
  }
}

TEST_F(OutWhoRadios, FamilyKindsAndTheWebTree) {
  const struct {
    int16_t kind, who;
    std::initializer_list<int32_t> disabled;
    int32_t checked;
    int16_t readBack;
  } cases[] = {
      {REPORT_FAMILY_GROUP, 3, {}, 100, 3},    {REPORT_FAMILY_GROUP, 4, {}, 101, 4},
      {REPORT_FAMILY_GROUP, 4, {101}, 100, 3}, {REPORT_CARD_SHEET, 5, {}, 102, 5},
      {REPORT_CARD_SHEET, 1, {}, 100, 3},      {REPORT_WEB_TREE, 4, {}, 100, 4},
      {REPORT_WEB_TREE, 4, {100}, 101, 5},     {REPORT_WEB_TREE, 5, {}, 101, 5},
  };
  for (const auto& c : cases) {
    WinHandle dlg = Dialog(c.kind == REPORT_WEB_TREE ? 101 : 102);
    for (int32_t id : c.disabled)
      WinEnable(DlgGetItem(dlg, id), false);
    OutSetWhoRadios(dlg, c.kind, c.who);
    EXPECT_EQ(CheckedButton(dlg), c.checked) << c.kind << " " << c.who;
    EXPECT_EQ(OutGetWhoRadios(dlg, c.kind), c.readBack) << c.kind << " " << c.who;
    WinDestroy(dlg);
  }
}

TEST_F(OutWhoRadios, NothingCheckedAndOtherKinds) {
  WinHandle dlg = Dialog(104);
  EXPECT_EQ(OutGetWhoRadios(dlg, REPORT_FAMILY_GROUP), 3);
  EXPECT_EQ(OutGetWhoRadios(dlg, REPORT_WEB_TREE), 0);
  EXPECT_EQ(OutGetWhoRadios(dlg, REPORT_PERSON_SHEET), 0);
  OutSetWhoRadios(dlg, REPORT_REGISTER, 1);
  EXPECT_EQ(CheckedButton(dlg), 0);
  DlgCheckButton(dlg, 102, BST_CHECKED);
  EXPECT_EQ(OutGetWhoRadios(dlg, REPORT_REGISTER), 0);
  WinDestroy(dlg);
}

} // namespace
