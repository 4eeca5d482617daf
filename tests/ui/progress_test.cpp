#include "ui/progress.h"

#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

constexpr int16_t kValidating = 41; // string 1341

class Progress : public testing::Test {
protected:
  void SetUp() override { WinTestReset(); }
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
  EXPECT_EQ(WinGetStyle(DlgGetItem(gProgressDlg, 101)) & 3u, SS_CENTER); // from its suffix
  EXPECT_TRUE(WinIsVisible(DlgGetItem(gProgressDlg, 103)));
  EXPECT_EQ(DlgGetItemTextString(gProgressDlg, 103), "Press Esc to cancel");
  EXPECT_EQ(ProgressStep(10), 0);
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
  EXPECT_EQ(BarPixel(1 + inner / 2 - 2), caption);
  EXPECT_NE(BarPixel(1 + inner / 2 + 2), caption);
}

TEST_F(Progress, StripesMoveAtMostEvery150Ms) {
  WinTestUseManualClock(true);
  ProgressOpen(kValidating, 0, 1);
  WinHandle bar = Bar();
  EXPECT_EQ(WinSendMessage(bar, PROG_SETPOS, 0, 1), 1);
  EXPECT_EQ(WinSendMessage(bar, PROG_SETPOS, 0, 2), 0);
  WinTestAdvanceClock(149);
  EXPECT_EQ(WinSendMessage(bar, PROG_SETPOS, 0, 3), 0);
  WinTestAdvanceClock(1);
  EXPECT_EQ(WinSendMessage(bar, PROG_SETPOS, 0, 4), 1);
}

TEST_F(Progress, CheckedButtonOfAGroup) {
  ProgressOpen(kValidating, 10, 0);
  // The dialog's own items serve as a group without checked buttons.
  EXPECT_EQ(CtlGetCheckedButton(gProgressDlg, 101, 104), 104);
}
