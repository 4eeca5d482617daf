// Input: clicks and double clicks, focus and capture, polling loops and a modal loop driven
// to their end by queued test input, and the message filter hook.
#include "tests/platform/win_test_util.h"

using WinInput = WinFixture;

namespace {

// WM_MOUSEMOVE lies just below this range, so moves recorded along with the clicks do not disturb
// the comparisons.
std::vector<uint32_t> MouseMessages(WinHandle h) {
  std::vector<uint32_t> out;
  for (uint32_t m : RecordedFor(h))
    if (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) out.push_back(m);
  return out;
}

} // namespace

TEST_F(WinInput, SecondClickIsDoubleOnlyForDoubleClickClassesAndInTime) {
  // Time stands still except where the test advances it, so the quick clicks cannot drift apart on
  // a slow machine.
  WinTestUseManualClock(true);
  WinHandle dbl = Top(100, 100, 100, 100, "TestRecorderDbl");
  WinHandle plain = Top(300, 100, 100, 100);
  Drain();
  for (WinHandle h : {dbl, plain}) {
    WinTestClick(h, 10, 10);
    WinTestClick(h, 11, 11);
  }
  Drain();
  EXPECT_EQ(MouseMessages(dbl),
            (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  EXPECT_EQ(MouseMessages(plain),
            (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // Too late, or too far away: two single clicks.
  Recorded().clear();
  // The clock has not moved since the double click, so this first click also checks that a third
  // quick one starts over.
  WinTestClick(dbl, 10, 10);
  // The advance is queued among the clicks; called directly, it would move the clock before any of
  // them were delivered.
  WinTestCall([] { WinTestAdvanceClock(WinGetDoubleClickTime() + 1); });
  WinTestClick(dbl, 10, 10);
  WinTestCall([] { WinTestAdvanceClock(WinGetDoubleClickTime() + 1); });
  WinTestClick(dbl, 50, 50);
  // This comes at the same time as the click before it but 10 pixels away, so only the distance
  // keeps it single.
  WinTestClick(dbl, 60, 50);
  Drain();
  for (uint32_t m : MouseMessages(dbl))
    EXPECT_NE(m, static_cast<uint32_t>(WM_LBUTTONDBLCLK));
}

TEST_F(WinInput, ClickReachesTheChildUnderItInClientCoordinates) {
  WinHandle top = Top(100, 100, 200, 200);
  WinHandle child = Child(top, 3, WinRect{20, 30, 80, 90}, "TestRecorder", WS_BORDER);
  Drain();
  // The sum is top's origin, the child's offset, its one-pixel border and the point in its client
  // area: x is 100 + 20 + 1 + 5 = 126 and y is 137.
  WinPoint screen{100 + 20 + 1 + 5, 100 + 30 + 1 + 6};
  EXPECT_EQ(WinFromPoint(screen), child);
  WinTestClick(top, 20 + 1 + 5, 30 + 1 + 6);
  Drain();
  const RecordedMsg* down = nullptr;
  // down points into the recording, so it must not be used once Recorded() has been cleared.
  for (const RecordedMsg& r : Recorded())
    if (r.msg == WM_LBUTTONDOWN) down = &r;
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->hwnd, child);
  EXPECT_EQ(WinGetXLParam(down->lParam), 5);
  EXPECT_EQ(WinGetYLParam(down->lParam), 6);
  EXPECT_EQ(down->wParam & MK_LBUTTON, static_cast<WParam>(MK_LBUTTON));
  // A disabled child passes the click to its parent; a disabled top-level takes none.
  WinEnable(child, false);
  Recorded().clear();
  WinTestClick(top, 26, 37);
  Drain();
  EXPECT_EQ(MouseMessages(top), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  WinEnable(top, false);
  Recorded().clear();
  WinTestClick(top, 26, 37);
  Drain();
  EXPECT_TRUE(MouseMessages(top).empty());
}

TEST_F(WinInput, FocusMovesWithKillThenSetAndKeysGoToTheFocus) {
  WinHandle top = Top();
  WinHandle a = Child(top, 1, WinRect{0, 0, 50, 20});
  WinHandle b = Child(top, 2, WinRect{0, 30, 50, 50});
  WinSetFocus(a);
  Drain();
  Recorded().clear();
  EXPECT_EQ(WinSetFocus(b), a);
  // No Drain comes first: both messages are sent within WinSetFocus. Each names the other window
  // in wParam: the kill tells who gains the focus, the set who lost it.
  ASSERT_EQ(Recorded().size(), 2u);
  EXPECT_EQ(Recorded()[0].hwnd, a);
  EXPECT_EQ(Recorded()[0].msg, WM_KILLFOCUS);
  EXPECT_EQ(Recorded()[0].wParam, b);
  EXPECT_EQ(Recorded()[1].hwnd, b);
  EXPECT_EQ(Recorded()[1].msg, WM_SETFOCUS);
  EXPECT_EQ(Recorded()[1].wParam, a);
  WinTestKeyPress(VK_F2);
  Drain();
  EXPECT_EQ(RecordedFor(b).back(), WM_KEYUP);
  // Disabling or destroying the focus leaves no focus behind.
  WinEnable(b, false);
  EXPECT_EQ(WinGetFocus(), 0u);
  WinSetFocus(a);
  WinDestroy(a);
  EXPECT_EQ(WinGetFocus(), 0u);
}

TEST_F(WinInput, CaptureTakesTheMouseOutsideTheWindow) {
  WinHandle top = Top(100, 100, 300, 300);
  WinHandle child = Child(top, 1, WinRect{10, 10, 50, 50});
  Drain();
  WinSetCapture(child);
  WinTestMouseMove(top, 200, 250);
  Drain();
  const RecordedMsg& last = Recorded().back();
  EXPECT_EQ(last.hwnd, child);
  EXPECT_EQ(last.msg, WM_MOUSEMOVE);
  // The point (200, 250) in top less the child's origin (10, 10) gives (190, 240), well beyond the
  // child's own 40 by 40 area.
  EXPECT_EQ(WinGetXLParam(last.lParam), 190);
  EXPECT_EQ(WinGetYLParam(last.lParam), 240);
  Recorded().clear();
  WinReleaseCapture();
  EXPECT_EQ(RecordedFor(child), (std::vector<uint32_t>{WM_CAPTURECHANGED}));
  WinTestMouseMove(top, 200, 250);
  Drain();
  EXPECT_EQ(Recorded().back().hwnd, top);
}

namespace {

WinPoint gDragEnd;
int gPolls;

// Tracks a drag the way the program's lists do: polls the button and the cursor, dispatching
// nothing, until the button is up.
LResult DragProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_LBUTTONDOWN) {
    gPolls = 0;
    // Nothing here dispatches, so the loop can reach the release only if the polling calls
    // themselves take in queued input.
    while (WinGetAsyncKeyState(VK_LBUTTON) & 0x8000) {
      WinGetCursorPos(&gDragEnd);
      // The cap turns an endless loop into a failed check: gPolls is then 1001.
      if (++gPolls > 1000) break;
    }
    return 0;
  }
  return WinDefProc(h, m, wp, lp);
}

} // namespace

TEST_F(WinInput, PollingLoopSeesQueuedDragThroughToTheRelease) {
  WinClass c{};
  c.proc = DragProc;
  c.className = "TestDragger";
  WinRegisterClass(c);
  WinHandle w = WinCreate(0, "TestDragger", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, 0, 0, 0);
  Drain();
  WinTestDrag(w, WinPoint{10, 10}, WinPoint{110, 60}, 5);
  Drain();
  EXPECT_LT(gPolls, 1000);
  EXPECT_EQ(gDragEnd.x, 110);
  EXPECT_EQ(gDragEnd.y, 60);
  EXPECT_FALSE(WinGetAsyncKeyState(VK_LBUTTON) & 0x8000);
  EXPECT_EQ(WinTestPending(), 0u);
}

namespace {

WinProc gOldProc;
std::string gSeen;

LResult UpperCaseProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_CHAR && wp >= 'a' && wp <= 'z') wp -= 'a' - 'A';
  return WinCallProc(gOldProc, h, m, wp, lp);
}

LResult BaseProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_CHAR) gSeen += static_cast<char>(wp);
  // A fixed answer shows that the superclass really calls through: 41 here becomes 42 there.
  if (m == WM_USER) return 41;
  return WinDefProc(h, m, wp, lp);
}

LResult SuperProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_USER) return WinCallProc(gOldProc, h, m, wp, lp) + 1;
  return WinCallProc(gOldProc, h, m, wp, lp);
}

} // namespace

TEST_F(WinInput, SubclassAndSuperclassCallTheProcedureTheyReplace) {
  WinClass base{};
  base.proc = BaseProc;
  base.windowExtra = 8;
  base.background = 1 + 5; // the window colour
  base.className = "TestBase";
  WinRegisterClass(base);
  WinHandle w = WinCreate(0, "TestBase", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0);
  gOldProc = WinSetProc(w, UpperCaseProc);
  EXPECT_EQ(gOldProc, BaseProc);
  WinSetFocus(w);
  gSeen.clear();
  WinTestText("ab1");
  Drain();
  EXPECT_EQ(gSeen, "AB1");

  WinClass super{};
  ASSERT_TRUE(WinGetClassInfo("testbase", &super)); // names ignore case
  // The class still holds BaseProc, since subclassing changed one window only. The variable
  // therefore keeps its value, and the first window, still subclassed, goes on chaining to the
  // right procedure.
  gOldProc = super.proc;
  super.proc = SuperProc;
  // The copy still carries the name of the base class, and a name that is already registered is
  // refused.
  super.className = "TestSuper";
  ASSERT_TRUE(WinRegisterClass(super));
  EXPECT_FALSE(WinRegisterClass(super));
  WinHandle s = WinCreate(0, "TestSuper", "", WS_POPUP, 0, 0, 50, 50, 0, 0, 0);
  EXPECT_EQ(WinSendMessage(s, WM_USER, 0, 0), 42);
  EXPECT_EQ(WinGetClassLong(s, GCL_CBWNDEXTRA), 8u);
  EXPECT_EQ(WinGetClassLong(s, GCL_HBRBACKGROUND), 6u);
}

namespace {

bool gModalDone;
WinHandle gOkButton;

LResult ModalProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_LBUTTONUP && h == gOkButton) gModalDone = true;
  if (m == WM_CHAR) gSeen += static_cast<char>(wp);
  return WinDefProc(h, m, wp, lp);
}

// A modal loop as dialogs run one: the owner is disabled until the loop ends.
void RunModal(WinHandle owner) {
  WinEnable(owner, false);
  WinHandle dlg =
      WinCreate(0, "TestModal", "dialog", WS_POPUP | WS_VISIBLE, 200, 200, 200, 100, owner, 0, 0);
  gOkButton = WinCreate(0, "TestModal", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 60, 24, dlg, IDOK, 0);
  // ModalProc collects the typed characters, so the dialog takes the focus before the first
  // message is fetched.
  WinSetFocus(dlg);
  gModalDone = false;
  WinMsg msg;
  while (!gModalDone && WinGetMessage(&msg, 0, 0, 0)) {
    WinTranslateMessage(&msg);
    WinDispatchMessage(&msg);
  }
  // The owner is enabled before the dialog goes, because a disabled window could not take over the
  // activation from it.
  WinEnable(owner, true);
  WinDestroy(dlg);
}

} // namespace

TEST_F(WinInput, ModalLoopRunsToItsEndOnQueuedInput) {
  WinClass c{};
  c.proc = ModalProc;
  c.className = "TestModal";
  WinRegisterClass(c);
  WinHandle owner = Top(0, 0, 600, 500);
  WinSetActive(owner);
  Drain();
  gSeen.clear();
  // The dialog does not exist yet: the test finds it when the input is delivered.
  WinTestText("hi");
  // gOkButton is read when the call is delivered, inside the modal loop. Passed directly to
  // WinTestClick, it would be evaluated now, before the button is created.
  WinTestCall([] { WinTestClick(gOkButton, 5, 5); });
  // No Drain may come between the queuing and this call, or the text would be delivered before the
  // dialog exists.
  RunModal(owner);
  EXPECT_TRUE(gModalDone);
  EXPECT_EQ(gSeen, "hi");
  EXPECT_EQ(WinGetActive(), owner); // the owner is active again after the dialog
  EXPECT_TRUE(WinIsEnabled(owner));
}

namespace {

WinHook gHook;
int gHookCalls;

// Takes Ctrl+1 to Ctrl+8 from a dialog's loop. A nonzero result stops the message there; other
// messages go to the next hook with their arguments unchanged.
LResult FilterCtrlDigits(int32_t code, WParam wp, LParam lp) {
  ++gHookCalls;
  auto* msg = reinterpret_cast<WinMsg*>(lp);
  if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam >= '1' &&
      msg->wParam <= '8' && (WinGetKeyState(VK_CONTROL) & 0x8000))
    return 1;
  return WinCallNextHook(gHook, code, wp, lp);
}

// Calls no further hook, so the chain ends here; its 0 lets the message through.
LResult CountingHook(int32_t, WParam, LParam) {
  ++gHookCalls;
  return 0;
}

} // namespace

TEST_F(WinInput, MessageFilterHookConsumesWhatItTakesAndPassesTheRest) {
  // The hook set last runs first, so this one sees just what FilterCtrlDigits hands on.
  WinHook older = WinSetHook(WH_MSGFILTER, CountingHook);
  gHook = WinSetHook(WH_MSGFILTER, FilterCtrlDigits);
  WinHandle w = Top();
  WinSetFocus(w);
  WinMsg digit{w, WM_KEYDOWN, '3', 0, 0, {0, 0}};
  gHookCalls = 0;
  EXPECT_FALSE(WinCallMsgFilter(&digit, MSGF_DIALOGBOX)); // Ctrl is up: passed on
  EXPECT_EQ(gHookCalls, 2);
  WinTestKey(VK_CONTROL, true);
  // WinGetKeyState follows the key messages already taken from the queue, so Ctrl counts as down
  // only after this.
  Drain();
  gHookCalls = 0;
  EXPECT_TRUE(WinCallMsgFilter(&digit, MSGF_DIALOGBOX));
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_TRUE(WinUnhook(gHook));
  // Ctrl is still down, but only the counting hook is left to ask.
  EXPECT_FALSE(WinCallMsgFilter(&digit, MSGF_DIALOGBOX));
  EXPECT_TRUE(WinUnhook(older));
  EXPECT_FALSE(WinUnhook(older));
}

TEST_F(WinInput, TheCursorIsSetWhenAMouseMessageIsTakenNotWhenTheMouseMoves) {
  WinClass c{};
  c.proc = RecorderProc;
  c.cursor = IDC_ARROW;
  c.className = "TestArrowCursor";
  WinRegisterClass(c);
  WinHandle w =
      WinCreate(0, "TestArrowCursor", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0, 0, 0);
  Drain();
  // Set after the Drain, so that no message left from creating the window changes it back.
  WinSetCursor(IDC_WAIT); // a long operation starts
  WinTestMouseMove(w, 10, 10);
  // The operation takes only timers and paints: the move arrives but its message waits.
  WinMsg m;
  // The filter admits WM_TIMER alone. The peek still takes in the queued move, hence nothing is
  // pending, but it leaves WM_MOUSEMOVE undelivered and the wait cursor in place.
  EXPECT_FALSE(WinPeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(WinTestPending(), 0u);
  EXPECT_EQ(WinGetCursor(), IDC_WAIT);
  // Back in the loop, the window under the mouse shows its own cursor.
  Drain();
  EXPECT_EQ(WinGetCursor(), IDC_ARROW);
  // The window goes first, because a class cannot be unregistered while a window of it exists.
  WinDestroy(w);
  WinUnregisterClass("TestArrowCursor");
}
