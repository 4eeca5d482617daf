// The message queue: ordering of sent and posted messages, filtered peeks, paint coalescing,
// timers on a test clock, translation of keys.
#include "platform/gdi.h"
#include "tests/platform/win_test_util.h"

using WinQueue = WinFixture;

TEST_F(WinQueue, SendRunsAtOncePostWaitsInOrder) {
  WinHandle w = Top();
  Drain();
  Recorded().clear();
  WinPostMessage(w, WM_USER + 1, 1, 0);
  WinPostMessage(w, WM_USER + 2, 2, 0);
  WinSendMessage(w, WM_USER + 3, 3, 0);
  ASSERT_EQ(RecordedFor(w), (std::vector<uint32_t>{WM_USER + 3}));
  Drain();
  EXPECT_EQ(RecordedFor(w), (std::vector<uint32_t>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

TEST_F(WinQueue, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  WinHandle a = Top(), b = Top(400);
  Drain();
  WinPostMessage(a, WM_USER + 1, 0, 0);
  WinPostMessage(b, WM_USER + 2, 0, 0);
  WinPostMessage(a, WM_USER + 3, 0, 0);
  WinPostMessage(0, WM_USER + 4, 0, 0);
  WinMsg m;
  ASSERT_TRUE(WinPeekMessage(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  ASSERT_TRUE(WinPeekMessage(&m, 0, WM_USER + 3, WM_USER + 4, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 3);
  ASSERT_TRUE(WinPeekMessage(&m, static_cast<WinHandle>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 4); // only the thread's own
  EXPECT_FALSE(WinPeekMessage(&m, b, 0, 0, PM_REMOVE));
  ASSERT_TRUE(WinPeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(WinPeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3); // left in place by the look without removal
  EXPECT_FALSE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(WinQueue, PaintComesAfterPostedMessagesAsOneCoalescedUpdate) {
  WinHandle w = Top();
  Drain();
  Recorded().clear();
  WinRect r1{10, 10, 20, 20}, r2{50, 40, 60, 70};
  WinInvalidateRect(w, &r1, true);
  WinInvalidateRect(w, &r2, false);
  WinPostMessage(w, WM_USER, 0, 0);
  WinMsg m;
  ASSERT_TRUE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  // Painting validates; the paint message is not repeated.
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(w, &ps);
  EXPECT_NE(dc, 0u);
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.top, 10);
  EXPECT_EQ(ps.rcPaint.right, 60);
  EXPECT_EQ(ps.rcPaint.bottom, 70);
  // The DC is clipped to the two rectangles, not their bounds.
  EXPECT_TRUE(GdiPtVisible(dc, 15, 15));
  EXPECT_FALSE(GdiPtVisible(dc, 30, 30));
  WinEndPaint(w, &ps);
  EXPECT_EQ(RecordedFor(w), (std::vector<uint32_t>{WM_ERASEBKGND}));
  EXPECT_FALSE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(WinQueue, ChildPaintsAfterItsParentAndOnlyWhereInvalid) {
  WinHandle top = Top();
  WinHandle child = Child(top, 5, WinRect{10, 10, 60, 60});
  Drain();
  Recorded().clear();
  WinRect outside{100, 100, 120, 120};
  WinInvalidateRect(top, &outside, true);
  Drain();
  EXPECT_TRUE(RecordedFor(child).empty());
  WinInvalidateRect(top, nullptr, true);
  Drain();
  std::vector<WinHandle> painted;
  for (const RecordedMsg& r : Recorded())
    if (r.msg == WM_PAINT) painted.push_back(r.hwnd);
  EXPECT_EQ(painted, (std::vector<WinHandle>{top, top, child}));
}

TEST_F(WinQueue, TimersFireOnTheTestClockAndStopWhenKilled) {
  WinTestUseManualClock(true);
  WinHandle w = Top();
  Drain();
  EXPECT_EQ(WinSetTimer(w, 7, 100, nullptr), 7u);
  WinMsg m;
  WinTestAdvanceClock(99);
  EXPECT_FALSE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  WinTestAdvanceClock(1);
  ASSERT_TRUE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 7u);
  // One message per period, however late it is taken.
  WinTestAdvanceClock(350);
  EXPECT_TRUE(WinPeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(WinPeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  // A loop waiting for the timer moves the test clock to it.
  uint32_t before = WinGetTickCount();
  ASSERT_TRUE(WinGetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(WinGetTickCount() - before, 100u);
  EXPECT_TRUE(WinKillTimer(w, 7));
  EXPECT_FALSE(WinKillTimer(w, 7));
  WinTestAdvanceClock(1000);
  EXPECT_FALSE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  // With nothing that could ever arrive, a headless wait ends instead of hanging.
  EXPECT_FALSE(WinGetMessage(&m, 0, 0, 0));
}

TEST_F(WinQueue, TimerWithRealClockArrives) {
  WinHandle w = Top();
  Drain();
  WinSetTimer(w, 1, 20, nullptr);
  WinMsg m;
  ASSERT_TRUE(WinGetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
}

TEST_F(WinQueue, QuitEndsTheLoopAfterWaitingMessages) {
  WinHandle w = Top();
  Drain();
  WinPostQuit(3);
  WinPostMessage(w, WM_USER, 0, 0);
  WinMsg m;
  ASSERT_TRUE(WinGetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(WinGetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WinQueue, TranslateTypesCharactersOfKeysHeld) {
  WinHandle w = Top();
  WinSetFocus(w);
  Drain();
  Recorded().clear();
  struct Case {
    std::vector<int32_t> held;
    int32_t vk;
    WParam ch;
  } cases[] = {
      {{}, 'A', 'a'},         {{VK_SHIFT}, 'A', 'A'}, {{VK_CONTROL}, 'C', 3},
      {{VK_SHIFT}, '1', '!'}, {{}, VK_RETURN, '\r'},  {{}, VK_OEM_PERIOD, '.'},
      {{}, VK_ESCAPE, 0x1B},  {{VK_CONTROL}, '5', 0},
  };
  for (const Case& c : cases) {
    for (int32_t h : c.held)
      WinTestKey(h, true);
    WinTestKeyPress(c.vk);
    for (int32_t h : c.held)
      WinTestKey(h, false);
    Recorded().clear();
    Drain();
    WParam got = 0;
    for (const RecordedMsg& r : Recorded())
      if (r.msg == WM_CHAR) got = r.wParam;
    EXPECT_EQ(got, c.ch) << "key " << c.vk;
  }
  // Text typed through the test queue arrives as it is, Windows-1252 included.
  Recorded().clear();
  WinTestText("Zo\xE9");
  Drain();
  std::string typed;
  for (const RecordedMsg& r : Recorded())
    if (r.msg == WM_CHAR) typed += static_cast<char>(r.wParam);
  EXPECT_EQ(typed, "Zo\xE9");
}

TEST_F(WinQueue, WindowlessTimerIsReplacedThroughItsIdAndOtherIdsMakeNewOnes) {
  WinTestUseManualClock(true);
  uint32_t a = WinSetTimer(0, 0, 100, nullptr);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(WinSetTimer(0, a, 300, nullptr), a); // the same timer, now every 300 ms
  uint32_t b = WinSetTimer(0, 12345, 1000, nullptr);
  EXPECT_NE(b, a);
  EXPECT_NE(b, 12345u); // an id no timer has is not taken
  WinMsg m;
  WinTestAdvanceClock(299);
  EXPECT_FALSE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  WinTestAdvanceClock(1);
  ASSERT_TRUE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, 0u);
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, a);
  EXPECT_FALSE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_TRUE(WinKillTimer(0, a));
  EXPECT_TRUE(WinKillTimer(0, b));
  EXPECT_FALSE(WinKillTimer(0, a));
}

TEST_F(WinQueue, AWaitCountsOnlyTheTimersItCouldTake) {
  WinTestUseManualClock(true);
  WinHandle a = Top(), b = Top(400);
  Drain();
  WinSetTimer(a, 1, 100, nullptr);
  uint32_t own = WinSetTimer(0, 0, 100, nullptr);
  WinTestAdvanceClock(100);
  WinMsg m;
  // A window-less timer is one of the thread's own messages.
  ASSERT_TRUE(WinPeekMessage(&m, static_cast<WinHandle>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, own);
  EXPECT_EQ(m.hwnd, 0u);
  EXPECT_TRUE(WinKillTimer(0, own));
  // Waiting for b's messages, or for keys, a's due timer cannot end the wait; with nothing
  // else that could come, the headless wait ends instead of spinning.
  EXPECT_FALSE(WinGetMessage(&m, b, 0, 0));
  EXPECT_FALSE(WinGetMessage(&m, 0, WM_KEYFIRST, WM_KEYLAST));
  ASSERT_TRUE(WinGetMessage(&m, a, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.hwnd, a);
}

TEST_F(WinQueue, AltMakesSystemKeysButCtrlAltTypesCharacters) {
  WinHandle w = Top();
  WinSetFocus(w);
  Drain();
  struct Case {
    const char* what;
    std::vector<int32_t> held;
    int32_t vk;       // 0: the key that types "@" (as AltGr+Q does on a German keyboard)
    uint32_t down;    // the key's message
    uint32_t charMsg; // 0: no character
    WParam ch;
  } cases[] = {
      {"plain", {}, 'Q', WM_KEYDOWN, WM_CHAR, 'q'},
      {"Alt", {VK_MENU}, 'Q', WM_SYSKEYDOWN, WM_SYSCHAR, 'q'},
      {"F10", {}, VK_F10, WM_SYSKEYDOWN, 0, 0},
      {"Ctrl+Alt", {VK_CONTROL, VK_MENU}, 'Q', WM_KEYDOWN, 0, 0},
      {"AltGr", {VK_LCONTROL, VK_RMENU}, 0, WM_KEYDOWN, WM_CHAR, '@'},
  };
  for (const Case& c : cases) {
    for (int32_t h : c.held)
      WinTestKey(h, true);
    Drain();
    Recorded().clear();
    if (c.vk)
      WinTestKeyPress(c.vk);
    else
      WinTestText("@");
    Drain();
    for (int32_t h : c.held)
      WinTestKey(h, false);
    uint32_t down = 0, charMsg = 0;
    WParam ch = 0;
    for (const RecordedMsg& r : Recorded()) {
      if (!down && (r.msg == WM_KEYDOWN || r.msg == WM_SYSKEYDOWN)) down = r.msg;
      if (r.msg == WM_CHAR || r.msg == WM_SYSCHAR) charMsg = r.msg, ch = r.wParam;
    }
    EXPECT_EQ(down, c.down) << c.what;
    EXPECT_EQ(charMsg, c.charMsg) << c.what;
    EXPECT_EQ(ch, c.ch) << c.what;
    Drain();
  }
}
