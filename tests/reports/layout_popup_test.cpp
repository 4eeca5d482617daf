// The layout popup of the report dialogs: the name shown at initialisation, a layout chosen
// by the pointer, dismissal, and the define entry (whose dialog is not built yet: Cancel).
#include "reports/report_layout.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "core/value_list.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "ui/popup_menu.h"
#include "ui/sys_palette.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

LResult PlainProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  return WinDefProc(h, m, wp, lp);
}

void WhenOpen(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = WinFindWindow(POPUP_CLASS, nullptr))
      fn(p);
    else
      WhenOpen(fn);
  });
}

// Clicks row r of an open popup of rows rows.
void ClickRow(WinHandle popup, int16_t rows, int16_t r) {
  WinRect w{};
  WinGetWindowRect(popup, &w);
  int32_t height = (w.bottom - w.top - 2) / rows;
  WinPoint at{20, 1 + r * height + height / 2};
  WinPoint screen = at;
  WinClientToScreen(popup, &screen);
  WinTestMouseMove(popup, at.x, at.y);
  WinTestMouseButton(VK_LBUTTON, true, popup, at.x, at.y);
  WinTestMouseButton(VK_LBUTTON, false, 0, screen.x, screen.y);
}

struct LayoutPopup : testing::Test {
  void SetUp() override {
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    WinTestReset();
    SysCreatePalette();
    PopupRegisterClass();
    WinClass c{};
    c.proc = PlainProc;
    c.className = "LayoutPopupHost";
    WinRegisterClass(c);
    host_ = WinCreate(0, "LayoutPopupHost", "", WS_POPUP, 100, 100, 300, 200, 0, 0, 0);
    WinShow(host_, SW_SHOW);
    ASSERT_NE(WinCreate(0, "LayoutPopupHost", "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 20, host_,
                        kControl, 0),
              0u);
    // Two layouts of the Register: the default and a second one.
    MemHandle list = LayoutLoadNameList(113);
    ValueListGet(list, 0, &first_, nullptr, 0);
    MemHandle copy = LayoutReadRecord(first_);
    second_ = LayoutWriteRecord(copy, 0);
    MemFree(copy);
    ValueListInsert(list, -1, second_, "Short Register");
    LayoutStoreNameList(113, list);
    MemFree(list);
  }
  void TearDown() override {
    OsSetKeyDown(VK_LBUTTON, false);
    OsSetKeyDown(VK_SHIFT, false);
    WinTestReset();
    SysDeletePalette();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
  }
  std::string Shown() const { return DlgGetItemTextString(host_, kControl); }
  // A press on the control: the button is down when the popup is asked for, and let go.
  void Press() {
    OsSetKeyDown(VK_LBUTTON, true);
    WinTestMouseButton(VK_LBUTTON, false, 0, 120, 120);
  }

  static constexpr int16_t kControl = 104;
  WinHandle host_ = 0;
  int32_t first_ = 0, second_ = 0;
};

TEST_F(LayoutPopup, AtInitialisationTheCurrentNameIsShown) {
  int16_t number = static_cast<int16_t>(second_);
  EXPECT_EQ(LayoutChoosePopup(host_, kControl, 113, &number), second_);
  EXPECT_EQ(Shown(), "Short Register");
  number = 999; // no longer there: the first entry stands for it
  EXPECT_EQ(LayoutChoosePopup(host_, kControl, 113, &number), first_);
  EXPECT_EQ(number, first_);
  EXPECT_EQ(Shown(), "Default");
}

TEST_F(LayoutPopup, ALayoutIsChosenByThePointerAndDismissalKeepsTheOldOne) {
  int16_t number = static_cast<int16_t>(first_);
  Press();
  WhenOpen([](WinHandle p) { ClickRow(p, 4, 1); }); // two layouts, a separator, Define
  EXPECT_EQ(LayoutChoosePopup(host_, kControl, 113, &number), second_);
  EXPECT_EQ(number, second_);
  EXPECT_EQ(Shown(), "Short Register");
  Press();
  WhenOpen([](WinHandle) { WinTestKeyPress(VK_ESCAPE); });
  EXPECT_EQ(LayoutChoosePopup(host_, kControl, 113, &number), second_);
  EXPECT_EQ(number, second_);
}

TEST_F(LayoutPopup, TheDefineEntryCancelledChoosesNothing) {
  int16_t number = static_cast<int16_t>(second_);
  Press();
  WhenOpen([](WinHandle p) { ClickRow(p, 4, 3); });
  EXPECT_EQ(LayoutChoosePopup(host_, kControl, 113, &number), second_);
  EXPECT_EQ(number, second_);
  // Shift takes the define entry at once, without a popup.
  OsSetKeyDown(VK_LBUTTON, true);
  OsSetKeyDown(VK_SHIFT, true);
  WinTestMouseButton(VK_LBUTTON, false, 0, 120, 120);
  EXPECT_EQ(LayoutChoosePopup(host_, kControl, 113, &number), second_);
  EXPECT_EQ(WinFindWindow(POPUP_CLASS, nullptr), 0u);
}

} // namespace
