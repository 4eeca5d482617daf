// The single-message pumps take only what they promise, in their order of preference.
#include "tests/platform/win_test_util.h"
#include "ui/sys_messages.h"

using SysMessages = WinFixture;

TEST_F(SysMessages, PaintPumpPrefersTimerThenPaintThenEraseAndLeavesCommands) {
  WinTestUseManualClock(true);
  WinHandle w = Top();
  Drain();
  // Posted first, yet expected last: the order below comes from the pump's preference, not from
  // arrival.
  WinPostMessage(w, WM_COMMAND, 101, 0);
  WinPostMessage(w, WM_ERASEBKGND, 0, 0);
  WinInvalidateRect(w, nullptr, false);
  WinSetTimer(w, 3, 50, nullptr);
  WinTestAdvanceClock(50);
  Recorded().clear();
  // One call more than there are messages to take; the fourth finds just the WM_COMMAND and has to
  // return without it.
  for (int i = 0; i < 4; ++i)
    SysPumpPaintMessage();
  EXPECT_EQ(RecordedFor(w), (std::vector<uint32_t>{WM_TIMER, WM_PAINT, WM_ERASEBKGND}));
  WinMsg m;
  ASSERT_TRUE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_COMMAND);
}

TEST_F(SysMessages, WindowPumpTakesOneMessageOfThatWindowOnly) {
  WinHandle a = Top(), b = Top(400);
  Drain();
  // The other window's message is the oldest, so taking it, or both of a's, would show in the
  // recorded lists.
  WinPostMessage(b, WM_USER + 1, 0, 0);
  WinPostMessage(a, WM_USER + 2, 0, 0);
  WinPostMessage(a, WM_USER + 3, 0, 0);
  Recorded().clear();
  SysPumpWindowMessage(a);
  EXPECT_EQ(RecordedFor(a), (std::vector<uint32_t>{WM_USER + 2}));
  EXPECT_TRUE(RecordedFor(b).empty());
  EXPECT_EQ(SysWorkAreaWidth(), 1280); // the headless desktop
  EXPECT_EQ(SysWorkAreaHeight(), 1024);
}
