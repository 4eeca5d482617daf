// Drawing reaches only what of a window shows: children and siblings clip where their styles
// say, the screen DC lands on the active window at its screen position, and a window's own
// scroll bar turns presses and thumb drags into scroll requests.
#include <climits>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "tests/platform/win_test_util.h"

using WinPaint = WinFixture;

TEST_F(WinPaint, DeviceContextsClipChildrenAndSiblingsAsTheStylesSay) {
  WinHandle top = WinCreate(0, "TestRecorder", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                            200, 200, 0, 0, 0);
  WinHandle upper = Child(top, 1, WinRect{10, 10, 60, 60});
  WinHandle lower = Child(top, 2, WinRect{40, 40, 90, 90}, "TestRecorder", WS_CLIPSIBLINGS);
  Drain();
  GdiDC dc = WinGetDC(top);
  EXPECT_TRUE(GdiPtVisible(dc, 5, 5));
  EXPECT_FALSE(GdiPtVisible(dc, 20, 20)); // under a child
  WinReleaseDC(top, dc);
  dc = WinGetDC(lower);
  EXPECT_FALSE(GdiPtVisible(dc, 5, 5));   // (45, 45): under the sibling above it
  EXPECT_TRUE(GdiPtVisible(dc, 30, 30));  // (70, 70)
  EXPECT_FALSE(GdiPtVisible(dc, 60, 10)); // outside its own client area
  WinReleaseDC(lower, dc);
  dc = WinGetDC(upper);
  EXPECT_TRUE(GdiPtVisible(dc, 45, 45)); // no clip-siblings style: draws over the lower one
  WinReleaseDC(upper, dc);
}

TEST_F(WinPaint, ScreenDeviceContextDrawsOnTheActiveWindowAtItsScreenPlace) {
  WinHandle top = Top(300, 200, 100, 100);
  WinSetActive(top);
  Drain();
  GdiDC dc = WinGetDC(0);
  GdiBrush black = GdiGetStockObject(BLACK_BRUSH);
  GdiFillRect(dc, GdiRect{310, 220, 311, 221}, black); // screen coordinates
  WinReleaseDC(0, dc);
  WinRect at;
  cairo_surface_t* s = WinGetSurface(top, &at);
  EXPECT_EQ(PixelAt(s, 10, 20), 0u);
  EXPECT_EQ(PixelAt(s, 11, 20), 0xFFFFFFu);
}

TEST_F(WinPaint, PressesOnAWindowsScrollBarBecomeScrollRequests) {
  WinHandle top = Top(0, 0, 300, 300);
  WinHandle list = Child(top, 1, WinRect{10, 10, 110, 210}, "TestRecorder", WS_VSCROLL);
  WinScrollInfo si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  EXPECT_EQ(WinSetScrollInfo(list, SB_VERT, &si, true), 0);
  WinRect client;
  WinGetClientRect(list, &client);
  EXPECT_EQ(client.right, 100 - 16);
  Drain();
  struct Case {
    int32_t y;
    WParam code;
  } cases[] = {{5, SB_LINEUP}, {195, SB_LINEDOWN}, {150, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    Recorded().clear();
    WinTestClick(top, 10 + 92, 10 + c.y);
    Drain();
    std::vector<WParam> codes;
    for (const RecordedMsg& r : Recorded())
      if (r.hwnd == list && r.msg == WM_VSCROLL) codes.push_back(r.wParam);
    EXPECT_EQ(codes, (std::vector<WParam>{c.code, SB_ENDSCROLL})) << "at " << c.y;
  }
  // Dragging the thumb (16 pixels at 16..32 of the bar) tracks, then sets the position.
  Recorded().clear();
  WinTestDrag(top, WinPoint{10 + 92, 10 + 20}, WinPoint{10 + 92, 10 + 96}, 4);
  Drain();
  std::vector<std::pair<uint16_t, uint16_t>> drag;
  for (const RecordedMsg& r : Recorded())
    if (r.hwnd == list && r.msg == WM_VSCROLL)
      drag.push_back({WinLoWord(r.wParam), WinHiWord(r.wParam)});
  ASSERT_GE(drag.size(), 3u);
  EXPECT_EQ(drag[drag.size() - 3], (std::pair<uint16_t, uint16_t>{SB_THUMBTRACK, 45}));
  EXPECT_EQ(drag[drag.size() - 2], (std::pair<uint16_t, uint16_t>{SB_THUMBPOSITION, 45}));
  EXPECT_EQ(drag.back().first, SB_ENDSCROLL);
  // Positions are kept within the range less the page.
  si.mask = SIF_POS;
  si.pos = 500;
  EXPECT_EQ(WinSetScrollInfo(list, SB_VERT, &si, false), 90);
  WinScrollInfo back{sizeof back, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(WinGetScrollInfo(list, SB_VERT, &back));
  EXPECT_EQ(back.max, 99);
  EXPECT_EQ(back.page, 10u);
  EXPECT_EQ(back.pos, 90);
}

TEST_F(WinPaint, ClickingAnInactiveWindowActivatesItAndItsDefaultTakesTheFocus) {
  WinHandle a = Top(0, 0, 100, 100), b = Top(200, 0, 100, 100);
  WinSetActive(a);
  Drain();
  Recorded().clear();
  WinTestClick(b, 10, 10);
  Drain();
  EXPECT_EQ(WinGetActive(), b);
  EXPECT_EQ(WinGetFocus(), b);
  std::vector<uint32_t> forA = RecordedFor(a);
  ASSERT_FALSE(forA.empty());
  EXPECT_EQ(forA.front(), WM_ACTIVATE);
  EXPECT_EQ(WinGetTopWindow(0), b); // raised
}

namespace {

int gNcPaints;

// Draws nothing and validates nothing: only its frame is the layer's business.
LResult LazyProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_PAINT) return 0;
  if (m == WM_NCPAINT) ++gNcPaints;
  return WinDefProc(h, m, wp, lp);
}

} // namespace

TEST_F(WinPaint, AFrameThatNeedsDrawingCausesNoPaintMessage) {
  WinClass c{};
  c.proc = LazyProc;
  c.className = "TestLazy";
  WinRegisterClass(c);
  WinHandle top = Top();
  WinHandle bar =
      WinCreate(0, "TestLazy", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 50, 50, top, 1, 0);
  WinValidateRect(bar, nullptr);
  Drain();
  gNcPaints = 0;
  WinScrollInfo si{sizeof si, SIF_RANGE, 0, 10, 0, 0, 0};
  WinSetScrollInfo(bar, SB_VERT, &si, true);
  WinMsg m;
  EXPECT_FALSE(WinPeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(gNcPaints, 1);
}

TEST_F(WinPaint, ScrollBarsOverTheWholeIntegerRangeKeepTheThumbWhereThePositionIs) {
  WinHandle top = Top(0, 0, 300, 300);
  WinHandle list = Child(top, 1, WinRect{10, 10, 110, 210}, "TestRecorder", WS_VSCROLL);
  Drain();
  // The track runs from 16 to 184 of the bar; a press at 100 lies above a thumb at the end
  // and below one at the start.
  struct Case {
    int32_t min, max, pos;
    WParam press;
  } cases[] = {
      {0, INT32_MAX, INT32_MAX, SB_PAGEUP},
      {INT32_MIN, INT32_MAX, INT32_MIN, SB_PAGEDOWN},
      {INT32_MIN, INT32_MAX, INT32_MAX, SB_PAGEUP},
      {INT32_MIN, -1, -1, SB_PAGEUP},
  };
  for (const Case& c : cases) {
    WinScrollInfo si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, 0, c.pos, 0};
    EXPECT_EQ(WinSetScrollInfo(list, SB_VERT, &si, true), c.pos);
    Drain(); // draws the bar
    Recorded().clear();
    WinTestClick(top, 10 + 92, 10 + 100);
    Drain();
    std::vector<WParam> codes;
    for (const RecordedMsg& r : Recorded())
      if (r.hwnd == list && r.msg == WM_VSCROLL) codes.push_back(r.wParam);
    EXPECT_EQ(codes, (std::vector<WParam>{c.press, SB_ENDSCROLL})) << c.min << ".." << c.max;
  }
  // A page larger than the whole range leaves one position.
  WinScrollInfo si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, INT32_MAX, 0xFFFFFFFFu, 9, 0};
  EXPECT_EQ(WinSetScrollInfo(list, SB_VERT, &si, true), 0);
  WinScrollInfo back{sizeof back, SIF_PAGE, 0, 0, 0, 0, 0};
  WinGetScrollInfo(list, SB_VERT, &back);
  EXPECT_EQ(back.page, 0x80000000u);
}

namespace {

std::vector<std::pair<uint16_t, int32_t>> gTracked; // the 16-bit position and the full one

LResult TrackingProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_VSCROLL && (WinLoWord(wp) == SB_THUMBTRACK || WinLoWord(wp) == SB_THUMBPOSITION)) {
    WinScrollInfo si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    WinGetScrollInfo(h, SB_VERT, &si);
    gTracked.push_back({WinHiWord(wp), si.trackPos});
  }
  return WinDefProc(h, m, wp, lp);
}

} // namespace

TEST_F(WinPaint, DraggedThumbReportsItsFullTrackPositionUntilLetGo) {
  WinClass c{};
  c.proc = TrackingProc;
  c.className = "TestTracking";
  WinRegisterClass(c);
  WinHandle top = Top(0, 0, 300, 300);
  WinHandle list = WinCreate(0, "TestTracking", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, 100,
                             200, top, 1, 0);
  WinScrollInfo si{sizeof si, SIF_RANGE | SIF_POS, 0, 99999, 0, 0, 0};
  WinSetScrollInfo(list, SB_VERT, &si, true);
  Drain();
  gTracked.clear();
  // The thumb (16..32 of the bar) dragged to the far end of the track.
  WinTestDrag(top, WinPoint{10 + 92, 10 + 20}, WinPoint{10 + 92, 10 + 190}, 3);
  Drain();
  ASSERT_GE(gTracked.size(), 2u);
  EXPECT_EQ(gTracked.back().second, 99999); // beyond what the message's 16 bits carry
  EXPECT_EQ(gTracked.back().first, static_cast<uint16_t>(99999));
  EXPECT_GT(gTracked.front().second, 0);
  // The procedure never took the position: let go, the track position is the position again.
  WinScrollInfo after{sizeof after, SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
  WinGetScrollInfo(list, SB_VERT, &after);
  EXPECT_EQ(after.pos, 0);
  EXPECT_EQ(after.trackPos, 0);
  WinDestroy(top);
  WinUnregisterClass("TestTracking");
}

namespace {

LResult RedBlockProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_PAINT) {
    PaintBlock(h, WinRect{0, 0, 40, 20}, 1, 0, 0);
    return 0;
  }
  return RecorderProc(h, m, wp, lp);
}

uint32_t SurfacePixel(WinHandle h, int32_t x, int32_t y) {
  return PixelAt(WinGetSurface(h, nullptr), x, y);
}

} // namespace

TEST_F(WinPaint, WindowsInsideAClippingChildRepaintWhateverCoversOrMovesThem) {
  GdiBrush green = GdiCreateSolidBrush(GdiRgb(0, 255, 0));
  WinClass erase{};
  erase.proc = RecorderProc;
  erase.background = green;
  erase.className = "TestErase";
  WinRegisterClass(erase);
  WinClass red{};
  red.proc = RedBlockProc;
  red.className = "TestRedBlock";
  WinRegisterClass(red);
  // A dialog, a page that clips its controls, and a control on the page at (20, 20).
  WinHandle top = WinCreate(0, "TestErase", "", WS_POPUP, 0, 0, 200, 200, 0, 0, 0);
  WinHandle page = Child(top, 1, WinRect{10, 10, 160, 160}, "TestErase", WS_CLIPCHILDREN);
  WinHandle ctl = Child(page, 2, WinRect{10, 10, 50, 30}, "TestRedBlock");
  WinShow(top, SW_SHOW);
  Drain();
  EXPECT_EQ(SurfacePixel(top, 25, 25), 0xFF0000u) << "shown";
  // The dialog erases over its children: the control paints again.
  WinInvalidateRect(top, nullptr, true);
  Drain();
  EXPECT_EQ(SurfacePixel(top, 25, 25), 0xFF0000u) << "dialog repainted";
  // Repainting the page alone leaves the control as it is.
  Recorded().clear();
  WinInvalidateRect(page, nullptr, true);
  Drain();
  EXPECT_TRUE(RecordedFor(ctl).empty());
  // The page moves with its control.
  WinMove(page, 60, 60, 130, 130, true);
  Drain();
  EXPECT_EQ(SurfacePixel(top, 75, 75), 0xFF0000u) << "moved";
  EXPECT_EQ(SurfacePixel(top, 25, 25), 0x00FF00u);
  WinDestroy(top);
  WinUnregisterClass("TestErase");
  WinUnregisterClass("TestRedBlock");
  GdiDeleteObject(green);
}

TEST_F(WinPaint, AWindowBackFromMinimisedPaintsWhatChangedMeanwhile) {
  WinHandle top = Top();
  WinHandle child = Child(top, 1, WinRect{10, 10, 60, 60});
  Drain();
  WinShow(top, SW_MINIMIZE);
  ASSERT_TRUE(WinIsIconic(top));
  WinInvalidateRect(child, nullptr, true); // its content changed; nothing shows to paint
  Drain();
  Recorded().clear();
  WinShow(top, SW_RESTORE);
  EXPECT_FALSE(WinIsIconic(top));
  Drain();
  std::vector<WinHandle> painted;
  for (const RecordedMsg& r : Recorded())
    if (r.msg == WM_PAINT) painted.push_back(r.hwnd);
  EXPECT_EQ(painted, (std::vector<WinHandle>{top, child}));
}

// A class with its own DC hands out one DC per window for the window's life: what is
// selected into it stays, painting limits it to the update region for the time of the paint,
// and the DC keeps drawing at the window's place after the window moves or its top-level is
// resized (a new backing surface).
TEST_F(WinPaint, OwnDeviceContextIsKeptPerWindowAndFollowsItsWindow) {
  RegisterRecorder("TestOwnDC", CS_OWNDC);
  WinHandle top = Top(0, 0, 200, 200);
  WinHandle a = Child(top, 1, WinRect{10, 10, 60, 60}, "TestOwnDC");
  WinHandle b = Child(top, 2, WinRect{100, 10, 150, 60}, "TestOwnDC");
  Drain();
  GdiDC dc = WinGetDC(a);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(WinReleaseDC(a, dc), 1);
  EXPECT_EQ(WinGetDC(a), dc);
  EXPECT_NE(WinGetDC(b), dc);
  EXPECT_TRUE(GdiIsDC(dc)); // a release leaves it the window's
  GdiSetBkMode(dc, TRANSPARENT);
  EXPECT_EQ(WinGetDC(a), dc);
  EXPECT_EQ(GdiGetBkMode(dc), TRANSPARENT);

  WinRect part{0, 0, 10, 10};
  WinValidateRect(a, nullptr);
  WinInvalidateRect(a, &part, false);
  WinPaintStruct ps;
  EXPECT_EQ(WinBeginPaint(a, &ps), dc);
  EXPECT_TRUE(GdiPtVisible(dc, 5, 5));
  EXPECT_FALSE(GdiPtVisible(dc, 20, 20)); // outside the update region while painting
  WinEndPaint(a, &ps);
  EXPECT_TRUE(GdiIsDC(dc));
  EXPECT_TRUE(GdiPtVisible(dc, 20, 20));

  // Moved without asking for the DC again, it still draws on the window.
  WinMove(a, 30, 100, 50, 50, true);
  Drain();
  GdiBrush black = GdiGetStockObject(BLACK_BRUSH);
  GdiFillRect(dc, GdiRect{0, 0, 2, 2}, black);
  WinRect at;
  cairo_surface_t* s = WinGetSurface(top, &at);
  EXPECT_EQ(PixelAt(s, 30, 100), 0u);
  EXPECT_FALSE(GdiPtVisible(dc, 60, 0)); // still its own client area only

  // The top-level grows: a new backing surface, and the DC draws on that one.
  WinMove(top, 0, 0, 300, 300, true);
  Drain();
  GdiFillRect(dc, GdiRect{4, 4, 6, 6}, black);
  s = WinGetSurface(top, &at);
  EXPECT_EQ(PixelAt(s, 34, 104), 0u);

  WinDestroy(a);
  EXPECT_FALSE(GdiIsDC(dc)); // gone with its window
}

// A child of a CS_PARENTDC class draws within its parent's area, unless the parent clips its
// children; painting still keeps to the child's update region.
TEST_F(WinPaint, ParentDeviceContextClipsToTheParent) {
  RegisterRecorder("TestParentDC", CS_PARENTDC);
  WinHandle top = Top(0, 0, 200, 200);
  WinHandle c = Child(top, 1, WinRect{50, 50, 100, 100}, "TestParentDC");
  Drain();
  GdiDC dc = WinGetDC(c);
  EXPECT_TRUE(GdiPtVisible(dc, 60, 0)); // (110, 50): the parent's, beside the child
  EXPECT_TRUE(GdiPtVisible(dc, -40, -40));
  WinReleaseDC(c, dc);
  WinInvalidateRect(c, nullptr, false);
  WinPaintStruct ps;
  dc = WinBeginPaint(c, &ps);
  EXPECT_FALSE(GdiPtVisible(dc, 60, 0));
  EXPECT_TRUE(GdiPtVisible(dc, 10, 10));
  WinEndPaint(c, &ps);

  WinHandle clipping = WinCreate(0, "TestRecorder", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                 300, 0, 200, 200, 0, 0, 0);
  WinHandle d = Child(clipping, 1, WinRect{50, 50, 100, 100}, "TestParentDC");
  Drain();
  dc = WinGetDC(d);
  EXPECT_FALSE(GdiPtVisible(dc, 60, 0));
  WinReleaseDC(d, dc);
}
