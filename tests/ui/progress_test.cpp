/*
 * Checks the progress dialog and the controls that come with it by driving them with queued input
 * and reading back texts, pixels, return values and parent commands. The dialog is one global
 * window, gProgressDlg, so the Progress fixture closes it and resets the window layer after each
 * test. Steps poll for Esc, and the bar draws either a proportion or, for a range of 0, stripes
 * limited by a clock that the tests can move by hand. The RSB tests build their own dialog, whose
 * procedure records commands through gRsbCommands while Pump delivers the input.
 */
#include "ui/progress.h"

#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int16_t kValidating = 41; // string 1341

class Progress : public testing::Test {
protected:
  void SetUp() override { WinTestReset(); }
  // The dialog is closed before the reset, also when a test closed it already or opened none, and
  // the manual clock is switched off for the next test.
  void TearDown() override {
    ProgressClose();
    WinTestUseManualClock(false);
    WinTestReset();
  }
  static WinHandle Bar() { return DlgGetItem(gProgressDlg, 102); }
  // The bar's colour at x (client coordinates), in its middle row.
  static GdiColor BarPixel(int32_t x) {
    WinUpdate(gProgressDlg);
    GdiDC dc = WinGetDC(Bar());
    WinRect rc;
    WinGetClientRect(Bar(), &rc);
    GdiColor c = GdiGetPixel(dc, x, rc.bottom / 2);
    WinReleaseDC(Bar(), dc);
    return c;
  }
};

} // namespace

TEST_F(Progress, ShowsTextAndCancelLineAndReportsEsc) {
  ProgressOpen(kValidating, 100, 1);
  ASSERT_NE(gProgressDlg, 0u);
  EXPECT_EQ(DlgGetItemTextString(gProgressDlg, 101), "Validating...");
  {
    // Centred by its suffix: the ink of the text sits around the label's middle.
    WinHandle label = DlgGetItem(gProgressDlg, 101);
    WinUpdate(gProgressDlg);
    WinRect rc;
    WinGetClientRect(label, &rc);
    GdiDC dc = WinGetDC(label);
    // Columns of the first and last dark pixel; both stay -1 when no ink is found. Ink from 40 to
    // 99 has its middle at 69, which passes in a label 140 wide, whose half is 70.
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < rc.right; ++x)
      for (int32_t y = 0; y < rc.bottom; ++y)
        if (GdiRed(GdiGetPixel(dc, x, y)) < 0x60) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    WinReleaseDC(label, dc);
    ASSERT_GE(first, 0);
    EXPECT_LE(std::abs((first + last) / 2 - rc.right / 2), 2);
  }
  EXPECT_TRUE(WinIsVisible(DlgGetItem(gProgressDlg, 103)));
  EXPECT_EQ(DlgGetItemTextString(gProgressDlg, 103), "Press Esc to cancel");
  EXPECT_EQ(ProgressStep(10), 0);
  // The test runs no message loop here, so the next step has to find the waiting key itself.
  WinTestKeyPress(VK_ESCAPE);
  EXPECT_EQ(ProgressStep(20), 1);
  EXPECT_EQ(ProgressStep(30), 0); // seen once
  ProgressClose();
  EXPECT_EQ(gProgressDlg, 0u);
  ProgressSetText(kValidating); // no dialog: nothing happens
  EXPECT_EQ(ProgressStep(40), 0);
}

TEST_F(Progress, NonCancellableHidesTheLineAndIgnoresEsc) {
  ProgressOpen(kValidating, 10, 0);
  EXPECT_FALSE(WinIsVisible(DlgGetItem(gProgressDlg, 103)));
  WinTestKeyPress(VK_ESCAPE);
  EXPECT_EQ(ProgressStep(1), 0);
}

TEST_F(Progress, EscTypedBeforeTheFirstStepIsSeen) {
  ProgressOpen(kValidating, 10, 1);
  WinTestKeyPress(VK_ESCAPE);
  EXPECT_EQ(ProgressStep(1), 1);
}

TEST_F(Progress, LargeRangesFillInProportion) {
  ProgressOpen(kValidating, 5000000, 1);
  ProgressStep(2500000);
  WinRect rc;
  WinGetClientRect(Bar(), &rc);
  GdiColor caption = GdiGetSysColor(COLOR_ACTIVECAPTION);
  EXPECT_EQ(BarPixel(rc.right / 4), caption);
  EXPECT_EQ(BarPixel(rc.right * 3 / 4), GdiRgb(255, 255, 255));
  // Half of the inner width, one pixel in from the frame.
  int32_t inner = rc.right - 2;
  // With rc.right at 202, inner is 200 and the edge falls at x = 101; the probes at 99 and 103
  // leave two pixels for rounding.
  EXPECT_EQ(BarPixel(1 + inner / 2 - 2), caption);
  EXPECT_NE(BarPixel(1 + inner / 2 + 2), caption);
}

TEST_F(Progress, StripesMoveAtMostEvery150Ms) {
  WinTestUseManualClock(true);
  ProgressOpen(kValidating, 0, 1);
  WinHandle bar = Bar();
  // Sent straight to the bar, because its result tells whether the stripes moved, while
  // ProgressStep answers about Esc.
  EXPECT_EQ(WinSendMessage(bar, PROG_SETPOS, 0, 1), 1);
  EXPECT_EQ(WinSendMessage(bar, PROG_SETPOS, 0, 2), 0);
  WinTestAdvanceClock(149);
  EXPECT_EQ(WinSendMessage(bar, PROG_SETPOS, 0, 3), 0);
  // Now 150 ms after the first move; the two refused calls in between did not restart the wait, or
  // the next one would give 0 too.
  WinTestAdvanceClock(1);
  EXPECT_EQ(WinSendMessage(bar, PROG_SETPOS, 0, 4), 1);
}

TEST_F(Progress, CheckedButtonOfAGroup) {
  ProgressOpen(kValidating, 10, 0);
  // The dialog's own items serve as a group without checked buttons.
  EXPECT_EQ(CtlGetCheckedButton(gProgressDlg, 101, 104), 104);
}

namespace {

std::vector<std::pair<WParam, LParam>>* gRsbCommands = nullptr;

intptr_t RsbHostProc(WinHandle, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_INITDIALOG) return 1;
  if (msg == WM_COMMAND && gRsbCommands) gRsbCommands->push_back({wp, lp});
  return msg == WM_COMMAND;
}

// A dialog holding one RSB with id 20 and the given style bits.
WinHandle RsbDialog(uint32_t style) {
  ResDlgTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.cx = 120, t.cy = 60;
  t.hasFont = true, t.pointSize = 8, t.faceName = "Helv";
  ResDlgItem r;
  r.klass = "RSB", r.style = WS_CHILD | WS_VISIBLE | style, r.id = 20;
  r.x = 10, r.y = 10, r.cx = 60, r.cy = 20;
  r.text.text = "Box";
  t.items.push_back(r);
  return DlgCreateIndirectParam(t, 0, RsbHostProc, 0);
}

// Delivers input until none is pending; WM_PAINT lies outside the message filters, so a waiting
// paint cannot keep the loop running.
void Pump() {
  WinMsg m{};
  while (WinTestPending() || WinPeekMessage(&m, 0, WM_KEYFIRST, WM_MOUSELAST, PM_NOREMOVE) ||
         WinPeekMessage(&m, 0, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) {
    // Pending input need not have become a message yet; then the loop looks again instead of
    // dispatching an empty m.
    if (!WinPeekMessage(&m, 0, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE) &&
        !WinPeekMessage(&m, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      continue;
    WinTranslateMessage(&m);
    WinDispatchMessage(&m);
  }
}

} // namespace

TEST_F(Progress, RsbReportsClicksPressesAndDoubleClicksToItsParent) {
  ProgressRegisterClasses();
  std::vector<std::pair<WParam, LParam>> seen;
  gRsbCommands = &seen;
  using Seen = std::vector<std::pair<WParam, LParam>>;

  WinHandle dlg = RsbDialog(1 | RSB_STYLE_PRESSNOTIFY);
  ASSERT_NE(dlg, 0u);
  WinHandle rsb = DlgGetItem(dlg, 20);
  EXPECT_EQ(DlgGetItemTextString(dlg, 20), "Box");
  EXPECT_EQ(WinSendMessage(rsb, WM_GETDLGCODE, 0, 0), static_cast<LResult>(DLGC_STATIC));
  WinTestClick(rsb, 5, 5);
  Pump();
  // The press carries the id in its LParam and the release 0; the click comes last, with the id in
  // its WParam.
  EXPECT_EQ(seen, (Seen{{CMD_RSBPRESS, 20}, {CMD_RSBPRESS, 0}, {20, 0}}));

  seen.clear(); // released outside: no click (pressed away from the first click, so no double)
  WinTestMouseButton(VK_LBUTTON, true, rsb, 40, 15);
  WinTestMouseMove(rsb, 200, 5);
  WinTestMouseButton(VK_LBUTTON, false, rsb, 200, 5);
  Pump();
  EXPECT_EQ(seen, (Seen{{CMD_RSBPRESS, 20}, {CMD_RSBPRESS, 0}}));
  WinDestroy(dlg);

  seen.clear(); // without the style bit only the click and the double click are told
  dlg = RsbDialog(4);
  rsb = DlgGetItem(dlg, 20);
  WinTestClick(rsb, 5, 5);
  WinTestClick(rsb, 5, 5);
  Pump();
  EXPECT_EQ(seen, (Seen{{20, 0}, {20, 0}}));
  WinDestroy(dlg);
  // The vector ends with this test, and later dialogs share RsbHostProc, so the global must not
  // keep pointing at it.
  gRsbCommands = nullptr;
}

TEST_F(Progress, RsbLeavesTheFontsItIsGivenToTheirOwners) {
  ProgressRegisterClasses();
  WinHandle dlg = RsbDialog(1);
  ASSERT_NE(dlg, 0u);
  auto dialogFont = static_cast<GdiFont>(WinSendMessage(dlg, WM_GETFONT, 0, 0));
  ASSERT_NE(dialogFont, 0u);
  GdiFont mine = GdiCreateFont(-12, FW_BOLD, false, false, "Arial");
  WinHandle rsb = DlgGetItem(dlg, 20);
  WinSendMessage(rsb, WM_SETFONT, mine, 0); // replaces the dialog's font in the RSB
  EXPECT_EQ(GdiGetObjectType(dialogFont), OBJ_FONT);
  // The control goes before its dialog, so a font freed by the control would show while the dialog
  // still holds its own.
  WinDestroy(rsb);
  EXPECT_EQ(GdiGetObjectType(mine), OBJ_FONT);
  EXPECT_EQ(GdiGetObjectType(dialogFont), OBJ_FONT);
  WinDestroy(dlg);
  GdiDeleteObject(mine);
}

TEST_F(Progress, PhasesSwitchTextAndRangeUnderTheHourglass) {
  WinTestUseManualClock(true);
  ProgressOpen(kValidating, 10, 1);
  EXPECT_EQ(WinGetCursor(), IDC_WAIT);
  ProgressSetText(2);
  EXPECT_EQ(DlgGetItemTextString(gProgressDlg, 101), "Building Index...");
  ProgressSetRange(-5); // sent as 0: the striped bar, which moves at most every 150 ms
  EXPECT_EQ(WinSendMessage(Bar(), PROG_SETPOS, 0, 1), 1);
  EXPECT_EQ(WinSendMessage(Bar(), PROG_SETPOS, 0, 2), 0);
  ProgressClose();
  EXPECT_EQ(WinGetCursor(), IDC_ARROW);
}

TEST_F(Progress, CheckedButtonIsTheFirstCheckedBeforeTheEndId) {
  ResDlgTemplate t;
  t.style = WS_POPUP | DS_SETFONT;
  t.cx = 120, t.cy = 60;
  t.hasFont = true, t.pointSize = 8, t.faceName = "Helv";
  for (int32_t id : {10, 11, 12}) {
    ResDlgItem r;
    r.klass = "BUTTON", r.style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, r.id = id;
    r.x = 10, r.y = static_cast<int16_t>(10 * (id - 9)), r.cx = 60, r.cy = 10;
    t.items.push_back(r);
  }
  WinHandle dlg = DlgCreateIndirectParam(t, 0, RsbHostProc, 0);
  ASSERT_NE(dlg, 0u);
  // DlgCheckButton leaves the other radio buttons alone, so 11 and 12 are both checked and the
  // start id decides which one is found.
  DlgCheckButton(dlg, 11, BST_CHECKED);
  DlgCheckButton(dlg, 12, BST_CHECKED);
  EXPECT_EQ(CtlGetCheckedButton(dlg, 10, 13), 11);
  EXPECT_EQ(CtlGetCheckedButton(dlg, 10, 11), 11); // the end id itself is not looked at
  EXPECT_EQ(CtlGetCheckedButton(dlg, 12, 13), 12);
  WinDestroy(dlg);
}
