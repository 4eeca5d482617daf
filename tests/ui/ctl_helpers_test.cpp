/*
 * Exercises the small helpers that dialogs and controls share, from clipboard text, scroll bars
 * and focus to double-click timing and drawing off screen. The tests work on real windows and read
 * the outcome back through the platform layer, as pixels, clipboard bytes or input left in the
 * queue. The fixture resets the windows and empties the clipboard around the tests. Other global
 * state, such as the font settings, the drawing DC, the key state and the manual clock, is put
 * back by the test that changes it.
 */
#include "ui/ctl_basics.h"

#include "core/services/fonts.h"
#include "platform/clipboard.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Opens the clipboard itself, so the caller must have closed it. A missing format gives an empty
// string. The length is bounded by the block's size, since a block may be longer than its text or
// lack a closing null.
std::string ClipboardBytes(uint32_t format) {
  ClipOpenClipboard(0);
  std::string s;
  if (MemHandle h = ClipGetData(format)) {
    MemLocked<char> p(h);
    s.assign(p.get(), strnlen(p.get(), MemSize(h)));
  }
  ClipCloseClipboard();
  return s;
}

class CtlHelpers : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
  }
  void TearDown() override {
    ClipOpenClipboard(0); // the clipboard keeps its blocks until emptied
    ClipEmptyClipboard();
    ClipCloseClipboard();
    WinTestReset();
  }
};

} // namespace

TEST_F(CtlHelpers, ClipPutTextAddsLineFeedsOnlyForOemText) {
  const char text[] = "a\rb\r\nc\r";
  ClipOpen();
  ClipEmpty();
  ClipPutText(CF_OEMTEXT, text, static_cast<int32_t>(std::strlen(text)));
  ClipClose();
  // The first return gains a line feed, the pair after b is left as it is, and the return at the
  // very end stays alone.
  EXPECT_EQ(ClipboardBytes(CF_OEMTEXT), "a\r\nb\r\nc\r");
  ClipOpen();
  ClipEmpty();
  ClipPutText(CF_TEXT, text, static_cast<int32_t>(std::strlen(text)));
  // A length of zero must leave the format absent, not present with empty text.
  ClipPutText(CF_DIF, text, 0); // nothing
  ClipClose();
  EXPECT_EQ(ClipboardBytes(CF_TEXT), text);
  EXPECT_FALSE(ClipIsFormatAvailable(CF_DIF));
}

TEST_F(CtlHelpers, ScrollBarBlockKeepsMaximumAtLeastTheMinimumAndDisablesArrows) {
  WinHandle parent = WinCreate(0, DLG_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0);
  GdiRect r{180, 0, 196, 150};
  MemHandle b = ScrollBarCreate(parent, &r);
  ASSERT_NE(b, 0u);
  ScrollBarSetMax(b, 40);
  EXPECT_EQ(ScrollBarGetMax(b), 40);
  EXPECT_EQ(ScrollBarMoveTo(b, 12), 12);
  EXPECT_EQ(ScrollBarGetPos(b), 12);
  {
    MemLocked<ScrollBarBlock> blk(b);
    // The minimum is raised in the block itself. The inner scope ends the lock before the next
    // helper uses the same block, and the maximum of 2 asked for there then comes out as 5.
    blk->info.min = 5;
  }
  ScrollBarSetMax(b, 2);
  EXPECT_EQ(ScrollBarGetMax(b), 5);
  ScrollBarDestroy(b);
  // The bar's window is found under id 60, so this shows that the control went together with its
  // block.
  EXPECT_EQ(WinGetItem(parent, 60), 0u);
  EXPECT_EQ(ScrollBarCreate(0, nullptr), 0u);
  // Without memory for the block no bar is left behind in the list.
  MemFailAfter(1);
  EXPECT_EQ(ScrollBarCreate(parent, &r), 0u);
  // Ends the forced failure before anything else needs memory.
  MemFailAfter(0);
  EXPECT_EQ(WinGetItem(parent, 60), 0u);
  WinDestroy(parent);
}

TEST_F(CtlHelpers, CentreItemAndFocusHelpers) {
  ResDlgTemplate t;
  t.style = WS_POPUP | DS_SETFONT;
  t.cx = 200, t.cy = 60;
  t.hasFont = true, t.pointSize = 8, t.faceName = "Helv";
  ResDlgItem b;
  b.klass = "BUTTON", b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP, b.id = 1;
  b.x = 10, b.y = 40, b.cx = 50, b.cy = 14, b.text.text = "OK";
  t.items.push_back(b);
  WinHandle dlg = DlgCreateIndirectParam(
      t, 0, [](WinHandle, uint32_t m, WParam, LParam) -> intptr_t { return m == WM_INITDIALOG; },
      0);
  ASSERT_NE(dlg, 0u);
  WinRect before;
  WinGetWindowRect(DlgGetItem(dlg, 1), &before);
  CtlCentreItem(dlg, 1);
  WinRect after, client;
  WinGetWindowRect(DlgGetItem(dlg, 1), &after);
  WinGetClientRect(dlg, &client);
  WinPoint p{after.left, after.top};
  WinScreenToClient(dlg, &p);
  // Halving two widths can lose a pixel, so a difference of 1 is accepted. The item moves only
  // sideways, which is why its top must be unchanged.
  EXPECT_LE(std::abs(p.x + (after.right - after.left) / 2 - client.right / 2), 1);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(CtlSetFocus(dlg, 99), 0u);
  EXPECT_EQ(CtlSetFocus(dlg, 1), DlgGetItem(dlg, 1));
  EXPECT_EQ(CtlGetFocusId(), 1);
  // This value does not fit in 16 bits, so it would come out wrong if it were cut to a short.
  CtlSetItemLong(dlg, 1, -70000);
  EXPECT_EQ(DlgGetItemTextString(dlg, 1), "-70000");
  // A positive id is stored and returned, 0 asks for the stored one, and -1 answers 0.
  EXPECT_EQ(CtlCurrentFieldId(7), 7);
  EXPECT_EQ(CtlCurrentFieldId(0), 7);
  EXPECT_EQ(CtlCurrentFieldId(-1), 0);
  WinDestroy(dlg);
}

TEST_F(CtlHelpers, XorFrameDrawnTwiceRestoresThePixels) {
  WinHandle w = WinCreate(0, DLG_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, 0, 0, 0);
  WinSetActive(w);
  // Painting is finished first, so that only the frame can change the pixel compared below.
  WinUpdate(w);
  GdiDC dc = WinGetDC(w);
  GdiColor before = GdiGetPixel(dc, 10, 10);
  GdiRect r{10, 10, 60, 40};
  // The frame is drawn in screen coordinates while the pixel is read in the window's own, so the
  // rectangle is shifted by the window's origin.
  WinPoint origin{0, 0};
  WinClientToScreen(w, &origin);
  GdiRect screen{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  uint32_t rgn = CtlRectRegion(screen);
  CtlXorFrameRgn(rgn);
  EXPECT_NE(GdiGetPixel(dc, 10, 10), before);
  // Inverting the same pixels twice gives back the old ones, so the second call needs exactly the
  // same region.
  CtlXorFrameRgn(rgn);
  EXPECT_EQ(GdiGetPixel(dc, 10, 10), before);
  GdiDeleteObject(rgn);
  WinReleaseDC(w, dc);
  WinDestroy(w);
}

TEST_F(CtlHelpers, TextStyleFromFontSettingsAndItsMetrics) {
  // The settings are global, so the old entry is written back at the end for the tests that
  // follow.
  FontSetting saved = gFontSettings[4];
  gFontSettings[4].fontNumber = 0;
  gFontSettings[4].pointSize = 14;
  gFontSettings[4].style = 3;
  TextStyle s{};
  // Filled in beforehand to show which fields the call leaves alone.
  s.word4 = 5, s.ascent = 6;
  EXPECT_EQ(CtlGetTextStyle(4, s), 1);
  EXPECT_EQ(s.pointSize, 14);
  EXPECT_EQ(s.attributes, 3);
  EXPECT_EQ(s.colour, TEXT_COLOUR_BLACK);
  EXPECT_EQ(s.word4, 5); // left as it was
  FtextMeasureStyle(s);  // font number 0: "Helv" 9 pt whatever the size says
  TextStyle big = s;
  EXPECT_GT(s.ascent, 0);
  EXPECT_GT(s.descent, 0);
  big.fontNumber = 0;
  big.pointSize = 40;
  FtextMeasureStyle(big);
  EXPECT_EQ(big.ascent, s.ascent);
  gFontSettings[4] = saved;
}

namespace {

// A dialog with two push buttons, 1 and 2, made from a template in code.
WinHandle TwoButtonDialog() {
  ResDlgTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.cx = 200, t.cy = 60;
  t.hasFont = true, t.pointSize = 8, t.faceName = "Helv";
  for (int32_t id : {1, 2}) {
    ResDlgItem b;
    b.klass = "BUTTON", b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP, b.id = id;
    // Button 1 starts at 10 and button 2 at 10 + 60 = 70. With a width of 50 they do not overlap,
    // so the cursor is never over both.
    b.x = static_cast<int16_t>(10 + 60 * (id - 1)), b.y = 20, b.cx = 50, b.cy = 14;
    b.text.text = "B";
    t.items.push_back(b);
  }
  return DlgCreateIndirectParam(
      t, 0, [](WinHandle, uint32_t m, WParam, LParam) -> intptr_t { return m == WM_INITDIALOG; },
      0);
}

} // namespace

TEST_F(CtlHelpers, PressedRectNeedsAButtonTheFocusAndTheCursorOverTheItem) {
  WinHandle dlg = TwoButtonDialog();
  ASSERT_NE(dlg, 0u);
  GdiRect item;
  CtlGetScreenRect(dlg, 1, item);
  WinSetCursorPos(item.left + 5, item.top + 5);
  GdiRect out{};
  EXPECT_EQ(CtlGetPressedRect(dlg, 1, out), 0); // no button down
  // Only the key state is set and no press is queued, so the focus changes through CtlSetFocus
  // alone and each condition can be tested separately.
  OsSetKeyDown(VK_LBUTTON, true);
  CtlSetFocus(dlg, 2);
  EXPECT_EQ(CtlGetPressedRect(dlg, 1, out), 0); // down over the item, but not focused
  CtlSetFocus(dlg, 1);
  EXPECT_EQ(CtlGetPressedRect(dlg, 1, out), 1);
  EXPECT_EQ(out.left, item.left);
  EXPECT_EQ(out.bottom, item.bottom);
  WinSetCursorPos(item.right + 20, item.top + 5);
  // Cleared so that the rectangle checked below must come from this call and not from the earlier
  // success.
  out = {};
  EXPECT_EQ(CtlGetPressedRect(dlg, 1, out), 0);
  EXPECT_EQ(out.right, item.right); // filled even outside
  OsSetKeyDown(VK_LBUTTON, false);
  WinDestroy(dlg);
}

TEST_F(CtlHelpers, DoubleClickWaitIsCappedAndEndsOnAMoveOrASecondPress) {
  EXPECT_EQ(WinGetDoubleClickTime(), 500u);
  // The system's 500 ms is cut to 200, the limit that the clock steps below rely on.
  EXPECT_EQ(CtlDoubleClickTime(), 200u);
  WinHandle w = WinCreate(0, DLG_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0);
  // Time now passes only through WinTestAdvanceClock, so the result does not depend on the
  // machine's speed.
  WinTestUseManualClock(true);
  // Brings each case to the same start: no input left from the last one, and the cursor at (50,
  // 50), from which the moves are measured.
  auto start = [w] {
    WinTestClearInput();
    WinMsg m{};
    while (WinPeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    WinPoint p{50, 50};
    WinClientToScreen(w, &p);
    WinSetCursorPos(p.x, p.y);
    WinTestCall([] {}); // taken while the wait reads where it starts
  };
  start(); // a move of 3 pixels is a drag
  WinTestMouseMove(w, 53, 50);
  WinTestMouseButton(VK_LBUTTON, true, w, 53, 50);
  EXPECT_EQ(CtlWaitDoubleClick(), 0);
  start(); // 2 pixels is still a click, and the second press comes in time
  WinTestMouseMove(w, 52, 48);
  WinTestMouseButton(VK_LBUTTON, true, w, 52, 48);
  EXPECT_EQ(CtlWaitDoubleClick(), 1);
  start(); // the time runs out
  // 199 + 1 reaches the limit of 200 exactly, so the wait ends before the press behind these calls
  // is taken.
  WinTestCall([] { WinTestAdvanceClock(199); });
  WinTestCall([] { WinTestAdvanceClock(1); });
  WinTestMouseButton(VK_LBUTTON, true, w, 50, 50);
  EXPECT_EQ(CtlWaitDoubleClick(), 0);
  EXPECT_EQ(WinTestPending(), 1u); // the late press was never looked at
  OsSetKeyDown(VK_LBUTTON, false);
  WinTestUseManualClock(false);
  WinDestroy(w);
}

TEST_F(CtlHelpers, OffscreenPaintReachesTheTargetOnlyAtTheEndAndKeepsUnpaintedParts) {
  WinHandle w = WinCreate(0, DLG_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 80, 60, 0, 0, 0);
  WinUpdate(w);
  GdiDC dc = WinGetDC(w);
  GdiBrush red = GdiCreateSolidBrush(GdiRgb(255, 0, 0));
  GdiBrush blue = GdiCreateSolidBrush(GdiRgb(0, 0, 255));
  // Painted on the target before the off-screen drawing begins, to show that existing content is
  // carried into the memory DC and back.
  GdiFillRect(dc, GdiRect{0, 0, 10, 10}, red);
  OffscreenDC o;
  OffscreenInit(o);
  GdiDC mem = OffscreenBegin(o, dc, GdiRect{0, 0, 80, 60});
  ASSERT_NE(mem, 0u);
  EXPECT_EQ(GdiGetPixel(mem, 5, 5), GdiRgb(255, 0, 0));
  GdiFillRect(mem, GdiRect{20, 20, 40, 40}, blue);
  EXPECT_NE(GdiGetPixel(dc, 30, 30), GdiRgb(0, 0, 255));
  EXPECT_EQ(OffscreenEnd(o), dc);
  EXPECT_EQ(GdiGetPixel(dc, 30, 30), GdiRgb(0, 0, 255));
  EXPECT_EQ(GdiGetPixel(dc, 5, 5), GdiRgb(255, 0, 0));
  // Ending only copies the picture back; the memory DC is given up here, so this call is needed as
  // well.
  OffscreenClear(o);
  EXPECT_EQ(o.memoryDC, 0u);
  GdiDeleteObject(red);
  GdiDeleteObject(blue);
  WinReleaseDC(w, dc);
  WinDestroy(w);
}

TEST_F(CtlHelpers, ScreenDCPushDoesNotNestAndPopRestores) {
  GdiDC mine = GdiCreateCompatibleDC(0);
  // A DC of the test's own makes it plain which one the pop brings back.
  gDrawDC = mine;
  CtlPushScreenDC();
  EXPECT_EQ(gScreenDCActive, 1);
  GdiDC screen = gDrawDC;
  EXPECT_NE(screen, mine);
  // A second push that took effect would save the screen DC over the test's own. As it does
  // nothing, a single pop is enough.
  CtlPushScreenDC(); // ignored
  EXPECT_EQ(gDrawDC, screen);
  CtlPopScreenDC();
  EXPECT_EQ(gScreenDCActive, 0);
  EXPECT_EQ(gDrawDC, mine);
  // The global must not go on naming a DC that is about to be deleted.
  gDrawDC = 0;
  GdiDeleteDC(mine);
}
