// Windows: creation with its parameter, refusal, destruction order, the tree and z-order,
// coordinates, user data and extra bytes, and a headless screenshot.
#include <cairo.h>
#include <filesystem>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"

using WinWindow = WinFixture;

namespace {

// Drives the window layer through its own calls and checks the outcome in return values, in the
// shared message log and in pixels read back from surfaces. The local window procedures each add
// one behaviour; CreateProc and LimitsProc then hand on to RecorderProc, so their windows still
// appear in the log, while RedPainter records nothing. That log is a single global list, so a test
// that compares exact message sequences clears it right before the step in question. Classes are
// registered before the windows that name them.
LParam gCreateParam;
// While set, CreateProc refuses in WM_CREATE. The fixture does not reset it, so a test must set it
// before creating a window of that class.
bool gRefuse;

LResult CreateProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_NCCREATE || m == WM_CREATE) {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    gCreateParam = cs->createParam;
    // Refusing at WM_CREATE, after WM_NCCREATE has succeeded, leaves a half-made window that has
    // to be taken down again. The message is recorded here because the early return skips the
    // recorder below.
    if (m == WM_CREATE && gRefuse) {
      RecorderProc(h, m, wp, lp);
      return -1;
    }
  }
  return RecorderProc(h, m, wp, lp);
}

} // namespace

TEST_F(WinWindow, CreationPassesItsParameterAndARefusalDestroysTheWindow) {
  WinClass c{};
  c.proc = CreateProc;
  c.className = "TestCreate";
  WinRegisterClass(c);
  gRefuse = false;
  WinHandle w = WinCreate(0, "TestCreate", "Title", WS_POPUP, 5, 6, 70, 80, 0, 0, 1234);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(gCreateParam, 1234);
  EXPECT_EQ(RecordedFor(w), (std::vector<uint32_t>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(WinGetTextString(w), "Title");
  // The class name matches whatever its case, and a null title matches any title; a title that
  // differs finds nothing.
  EXPECT_EQ(WinFindWindow("testcreate", nullptr), w);
  EXPECT_EQ(WinFindWindow("TestCreate", "Other"), 0u);
  Recorded().clear();
  gRefuse = true;
  WinHandle r = WinCreate(0, "TestCreate", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0);
  EXPECT_EQ(r, 0u);
  // The refused creation returns 0, so there is no handle to filter by. The whole log, cleared
  // just before, stands for that window.
  std::vector<uint32_t> seen;
  for (const RecordedMsg& m : Recorded())
    seen.push_back(m.msg);
  EXPECT_EQ(seen, (std::vector<uint32_t>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(WinCreate(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0), 0u);
}

TEST_F(WinWindow, DestroyTellsParentsFirstAndFreesChildrenFirst) {
  WinHandle top = Top();
  WinHandle child = Child(top, 1, WinRect{0, 0, 10, 10});
  WinHandle grand = Child(child, 2, WinRect{0, 0, 5, 5});
  WinHandle owned = WinCreate(0, "TestRecorder", "", WS_POPUP, 0, 0, 10, 10, child, 0, 0);
  EXPECT_EQ(WinGetOwner(owned), top); // the owner is always a top-level window
  Recorded().clear();
  WinDestroy(top);
  std::vector<std::pair<WinHandle, uint32_t>> seen;
  for (const RecordedMsg& m : Recorded())
    if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY) seen.push_back({m.hwnd, m.msg});
  // The owned pop-up is gone completely before top hears anything. WM_DESTROY then travels down
  // from top to grand, and WM_NCDESTROY comes back up, so a parent still has its children while it
  // handles WM_DESTROY.
  std::vector<std::pair<WinHandle, uint32_t>> want{
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},     {child, WM_DESTROY},
      {grand, WM_DESTROY}, {grand, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(seen, want);
  for (WinHandle h : {top, child, grand, owned})
    EXPECT_FALSE(WinIsWindow(h));
  // A dead handle reads as 0, not as the value of a window that was.
  EXPECT_EQ(WinGetUserData(child), 0);
}

TEST_F(WinWindow, TreeOrderCoordinatesAndSlots) {
  WinHandle top = Top(100, 50, 300, 200);
  WinHandle a = Child(top, 10, WinRect{10, 10, 110, 60}, "TestRecorder", WS_BORDER);
  WinHandle b = Child(top, 11, WinRect{10, 70, 110, 120});
  // Children keep creation order from the top: the order dialogs tab through.
  EXPECT_EQ(WinGetWindow(top, GW_CHILD), a);
  EXPECT_EQ(WinGetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(WinGetWindow(b, GW_HWNDNEXT), 0u);
  EXPECT_EQ(WinGetItem(top, 11), b);
  EXPECT_TRUE(WinIsChild(top, b));
  // The zeros are ignored because of the two flags: only the z-order changes, and b keeps the
  // place the coordinate checks below rely on.
  WinSetPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WinGetWindow(top, GW_CHILD), b);

  WinRect rc;
  WinGetClientRect(a, &rc);
  EXPECT_EQ(rc.right, 98); // 100 less the border on both sides
  EXPECT_EQ(rc.bottom, 48);
  WinPoint p{0, 0};
  WinClientToScreen(a, &p);
  EXPECT_EQ(p.x, 100 + 10 + 1);
  EXPECT_EQ(p.y, 50 + 10 + 1);
  WinPoint q{5, 5};
  WinMapPoints(a, b, &q, 1);
  // The client origin of a is at (111, 61) on the screen and that of b, which has no border, at
  // (110, 120). So (5, 5) in a is (116, 66) on the screen and (6, -54) in b.
  EXPECT_EQ(q.x, 5 + 1);
  EXPECT_EQ(q.y, 5 + 1 - 60);
  WinGetWindowRect(b, &rc);
  EXPECT_EQ(rc.left, 110);
  EXPECT_EQ(rc.top, 120);

  Recorded().clear();
  WinMove(b, 20, 80, 50, 40, true);
  std::vector<uint32_t> moved = RecordedFor(b);
  // Place and size both change, so both messages are due, WM_MOVE first; creation sends them the
  // other way round.
  EXPECT_EQ(moved,
            (std::vector<uint32_t>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  EXPECT_EQ(WinGetWindowRect(b, &rc) ? rc.right - rc.left : 0, 50);

  // Setting returns the previous value, which is 0 in a new window.
  EXPECT_EQ(WinSetUserData(a, 77), 0);
  EXPECT_EQ(WinGetUserData(a), 77);
  EXPECT_EQ(WinGetLongPtr(a, GWL_USERDATA), 77);
  // The recorder's class reserves 16 extra bytes, so offsets 0 and 8 are separate slots and 16 is
  // the first offset outside.
  WinSetLongPtr(a, 8, -5);
  EXPECT_EQ(WinGetLongPtr(a, 8), -5);
  WinSetLong(a, 0, 99);
  EXPECT_EQ(WinGetLong(a, 0), 99);
  EXPECT_EQ(WinGetLong(a, 16), 0); // past the extra bytes: nothing read
  EXPECT_EQ(static_cast<uint32_t>(WinGetLong(a, GWL_ID)), 10u);

  WinShow(a, SW_HIDE);
  EXPECT_FALSE(WinIsVisible(a));
  // The point (120, 70) lies within a, but a hidden window is passed over. The move above took b
  // down to y = 130, so only top is left under the point.
  EXPECT_EQ(WinFromPoint(WinPoint{100 + 20, 50 + 20}), top);
}

namespace {

// Paints a red block at (10, 10)-(31, 21) of its client area, straight onto the surface.
LResult RedPainter(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  // Returning without WinDefProc is enough, since PaintBlock itself begins and ends the paint.
  // Other messages take the default handling.
  if (m == WM_PAINT) {
    PaintBlock(h, WinRect{10, 10, 31, 21}, 1, 0, 0);
    return 0;
  }
  return WinDefProc(h, m, wp, lp);
}

} // namespace

TEST_F(WinWindow, HeadlessWindowPaintsIntoItsSurfaceAndSavesAsPng) {
  WinClass c{};
  c.proc = RedPainter;
  GdiBrush sky = GdiCreateSolidBrush(GdiRgb(0, 128, 255));
  c.background = sky;
  c.className = "TestPainter";
  WinRegisterClass(c);
  WinHandle top = Top(0, 0, 100, 80);
  WinHandle child =
      WinCreate(0, "TestPainter", "", WS_CHILD | WS_VISIBLE, 20, 20, 50, 40, top, 1, 0);
  std::string path = TestFolder() + "/shot.png";
  // No Drain has run, so the child must get painted without the test's message loop.
  ASSERT_TRUE(WinSaveScreenshot(child, path));
  WinRect at;
  cairo_surface_t* s = WinGetSurface(child, &at);
  ASSERT_NE(s, nullptr);
  // The child draws on the surface of its top-level window, hence the 20 added to each coordinate.
  // Its own (15, 15) is inside the red block, and (45, 35) is outside the block but within the 50
  // x 40 child.
  EXPECT_EQ(PixelAt(s, 20 + 15, 20 + 15), 0xFF0000u);
  EXPECT_EQ(PixelAt(s, 20 + 45, 20 + 35), 0x0080FFu); // erased with the class brush
  EXPECT_EQ(PixelAt(s, 20 + 55, 20 + 35), 0xFFFFFFu); // outside the child: untouched
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 50);
  EXPECT_EQ(cairo_image_surface_get_height(png), 40);
  // The file holds the child alone, so its coordinates need no offset.
  EXPECT_EQ(PixelAt(png, 15, 15), 0xFF0000u);
  cairo_surface_destroy(png);
  // Taken down in reverse order: the window, its class, then the brush the class refers to.
  WinDestroy(top);
  WinUnregisterClass("TestPainter");
  GdiDeleteObject(sky);
}

TEST_F(WinWindow, MaximisedWindowFillsTheWorkAreaAndRestoresItsPlace) {
  WinHandle w = Top(30, 40, 200, 100);
  Recorded().clear();
  WinShow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(WinIsZoomed(w));
  WinRect r;
  WinGetWindowRect(w, &r);
  WinRect area = WinGetWorkArea();
  EXPECT_EQ(r.right - r.left, area.right - area.left);
  EXPECT_EQ(r.bottom - r.top, area.bottom - area.top);
  // Ends on the last WM_SIZE. The pointer leads into the log's vector, so it must be read before
  // the restore below records more messages and may move the storage.
  const RecordedMsg* size = nullptr;
  for (const RecordedMsg& m : Recorded())
    if (m.msg == WM_SIZE) size = &m;
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->wParam, static_cast<WParam>(SIZE_MAXIMIZED));
  WinShow(w, SW_RESTORE);
  EXPECT_FALSE(WinIsZoomed(w));
  WinGetWindowRect(w, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 200);
}

TEST_F(WinWindow, AnOversizedWindowKeepsItsSizeOnABoundedBackingStore) {
  struct Case {
    int32_t cx, cy, surfaceCx, surfaceCy;
  } cases[] = {{20000, 40, 16384, 40}, {40, 70000, 40, 16384}, {300, 200, 300, 200}};
  for (const Case& c : cases) {
    WinHandle w =
        WinCreate(0, "TestRecorder", "", WS_POPUP | WS_VISIBLE, 0, 0, c.cx, c.cy, 0, 0, 0);
    ASSERT_NE(w, 0u);
    // Sits in the bottom right corner: at x = 19980 in the first case, beyond the 16384 columns
    // stored, but at (280, 180) in the last, where the store covers it.
    WinHandle edge = Child(w, 1, WinRect{c.cx - 20, c.cy - 20, c.cx, c.cy});
    Drain();
    WinRect client;
    WinGetClientRect(w, &client);
    EXPECT_EQ(client.right, c.cx);
    EXPECT_EQ(client.bottom, c.cy);
    WinRect at;
    cairo_surface_t* s = WinGetSurface(w, &at);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(s), c.surfaceCx) << c.cx << " x " << c.cy;
    EXPECT_EQ(cairo_image_surface_get_height(s), c.surfaceCy) << c.cx << " x " << c.cy;
    // A child where the store does not reach draws nothing.
    bool stored = c.cx == c.surfaceCx && c.cy == c.surfaceCy;
    GdiDC dc = WinGetDC(edge);
    EXPECT_EQ(GdiPtVisible(dc, 5, 5), stored);
    // Filled in all cases with no check of the pixels: where the child lies past the store, the
    // call just has to draw nothing and return.
    GdiFillRect(dc, GdiRect{0, 0, 20, 20}, GdiGetStockObject(BLACK_BRUSH));
    WinReleaseDC(edge, dc);
    WinDestroy(w);
  }
}

namespace {

// Asks for a smallest size of 450 x 450, as the program's main frame does.
LResult LimitsProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_GETMINMAXINFO)
    reinterpret_cast<WinMinMaxInfo*>(lp)->minTrackSize = WinPoint{450, 450};
  return RecorderProc(h, m, wp, lp);
}

} // namespace

TEST_F(WinWindow, SizableWindowsKeepToTheSizeLimitsTheyAskFor) {
  WinClass c{};
  c.proc = LimitsProc;
  c.className = "TestLimits";
  WinRegisterClass(c);
  // A damaged saved size: nothing at all.
  WinHandle frame = WinCreate(0, "TestLimits", "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_NE(frame, 0u);
  // The size question already carries the new window's handle, so filtering by frame finds it
  // ahead of WM_NCCREATE.
  std::vector<uint32_t> first = RecordedFor(frame);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], WM_GETMINMAXINFO); // before anything else
  EXPECT_EQ(first[1], WM_NCCREATE);
  struct Case {
    int32_t cx, cy, wantCx, wantCy;
  } cases[] = {{0, 0, 450, 450},
               {100, 600, 450, 600},
               {800, 500, 800, 500},
               {5000, 5000, 1280, 1024}}; // the headless screen
  for (const Case& k : cases) {
    // The 0 x 0 case skips the move and checks the size given at creation. Width and height are
    // limited separately: 100 x 600 becomes 450 x 600.
    if (k.cx || k.cy) WinMove(frame, 10, 20, k.cx, k.cy, true);
    WinRect r;
    WinGetWindowRect(frame, &r);
    EXPECT_EQ(r.right - r.left, k.wantCx) << k.cx << " x " << k.cy;
    EXPECT_EQ(r.bottom - r.top, k.wantCy) << k.cx << " x " << k.cy;
  }
  // Without limits of its own a sizable window is at least the system's smallest.
  WinHandle plain = WinCreate(0, "TestRecorder", "", WS_POPUP | WS_THICKFRAME, 0, 0, 1, 1, 0, 0, 0);
  WinRect r;
  WinGetWindowRect(plain, &r);
  EXPECT_EQ(r.right - r.left, WinGetSystemMetrics(SM_CXMIN));
  EXPECT_EQ(r.bottom - r.top, WinGetSystemMetrics(SM_CYMIN));
  // A pop-up without a sizing frame (a menu, a dialog) has no limits.
  WinHandle popup = WinCreate(0, "TestLimits", "", WS_POPUP | WS_CAPTION, 0, 0, 10, 10, 0, 0, 0);
  // This class would answer 450 x 450 if asked, so keeping 12 x 8 shows that the limits were not
  // applied.
  WinMove(popup, 0, 0, 12, 8, true);
  WinGetWindowRect(popup, &r);
  EXPECT_EQ(r.right - r.left, 12);
  EXPECT_EQ(r.bottom - r.top, 8);
  for (uint32_t m : RecordedFor(popup))
    EXPECT_NE(m, WM_GETMINMAXINFO);
  WinDestroy(frame);
  WinDestroy(plain);
  WinDestroy(popup);
  WinUnregisterClass("TestLimits");
}
