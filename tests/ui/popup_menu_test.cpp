// The popup menu run headless: choices by pointer and keys, dismissals, separators and
// disabled items, scrolling, placement at the screen's edges, the held-button variant and what
// it paints (saved as a PNG for a person to look at).
#include "ui/popup_menu.h"

#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/sys_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Runs popup menus against scripted mouse and key input and checks the item number they answer,
// where they open and what they paint. The choosing call does not return until its popup closes,
// so a test first queues a WhenOpen callback, which measures the window and queues the input that
// will close it. Results come back through the return value or through locals the callbacks fill
// by reference, and are checked after the call. The fixture supplies a host window and a five-item
// list. Rows are counted from 0, items from 1.
LResult PlainProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  return WinDefProc(h, m, wp, lp);
}

// Looks the window up by class and gives 0 when there is none, which is how tests confirm that the
// popup is gone after a choice.
WinHandle Popup() {
  return WinFindWindow(POPUP_CLASS, nullptr);
}

// Runs fn with the popup once it is open (the wait for the buttons reads test input too).
void WhenOpen(std::function<void(WinHandle)> fn) {
  // Must be queued before the choosing call, since nothing after that call runs while the popup is
  // open. While no popup exists the callback queues itself again, so fn runs once, on the first
  // turn that finds the window.
  WinTestCall([fn] {
    if (WinHandle p = Popup())
      fn(p);
    else
      WhenOpen(fn);
  });
}

// Runs fn once the input queued before it has been dispatched: a filtered look at the queue
// can deliver the next test event before the popup has handled the one before.
void AfterInput(std::function<void()> fn) {
  // The inner call is queued only when the outer one is reached, which puts fn a further turn
  // behind the input queued ahead of it.
  WinTestCall([fn] { WinTestCall(fn); });
}

// The row height and the client rectangle of an open popup.
struct Geometry {
  // In screen coordinates and including the frame.
  WinRect window;
  int32_t rowHeight;
};
// rows must be the number of visible rows and not zero. The 2 is the one-pixel frame at top and
// bottom: a window 82 high with 5 rows gives (82 - 2) / 5 = 16.
Geometry Measure(WinHandle p, int16_t rows) {
  Geometry g{};
  WinGetWindowRect(p, &g.window);
  g.rowHeight = (g.window.bottom - g.window.top - 2) / rows;
  return g;
}

// The middle of row r (0-based) in client coordinates.
WinPoint RowPoint(WinHandle p, int16_t rows, int16_t r) {
  // The leading 1 skips the top frame line. With rows 16 high, row 3 gives y = 1 + 48 + 8 = 57.
  Geometry g = Measure(p, rows);
  return {20, 1 + r * g.rowHeight + g.rowHeight / 2};
}

// The press closes the popup, so the release is queued in screen coordinates.
void MoveAndClick(WinHandle popup, WinPoint at) {
  // A copy, because the conversion overwrites its argument and the move and press still need
  // client coordinates.
  WinPoint screen = at;
  WinClientToScreen(popup, &screen);
  WinTestMouseMove(popup, at.x, at.y);
  WinTestMouseButton(VK_LBUTTON, true, popup, at.x, at.y);
  WinTestMouseButton(VK_LBUTTON, false, 0, screen.x, screen.y);
}

// Pending painting is forced out first, so the pixel shows the current state and not the one
// before the last input.
GdiColor PixelOf(WinHandle w, int32_t x, int32_t y) {
  WinUpdate(w);
  GdiDC dc = WinGetDC(w);
  GdiColor c = GdiGetPixel(dc, x, y);
  WinReleaseDC(w, dc);
  return c;
}

class PopupMenu : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    SysCreatePalette();
    PopupRegisterClass();
    WinClass c{};
    c.proc = PlainProc;
    c.className = "PopupTestHost";
    WinRegisterClass(c);
    host_ = WinCreate(0, "PopupTestHost", "", WS_POPUP, 100, 100, 300, 200, 0, 0, 0);
    WinShow(host_, SW_SHOW);
    // The separator takes a number too: Plain 1, Bold 2, separator 3, Italic 4, Underline 5. The
    // calls below therefore disable Underline and check Bold.
    list_ = ItemListCreate();
    ItemListAddText(list_, "Plain");
    ItemListAddText(list_, "Bold");
    ItemListAddSeparator(list_);
    ItemListAddText(list_, "Italic");
    ItemListAddText(list_, "Underline");
    ItemListEnable(list_, 5, 0);
    ItemListSetCheck(list_, 2, ITEM_CHECK_MARK);
  }
  void TearDown() override {
    ItemListFree(list_);
    WinTestReset();
    SysDeletePalette();
  }
  // Blocks until the popup closes, so input must already be queued. Without a rectangle the popup
  // opens at the pointer.
  int16_t Choose(const WinRect* at = nullptr) { return PopupChoose(list_, at, 0); }

  WinHandle host_ = 0;
  ItemList list_ = 0;
  const WinRect at_{150, 150, 200, 170};
};

} // namespace

TEST_F(PopupMenu, ClickingARowAnswersItsItemAndNothingForSeparatorsOrDisabledItems) {
  // The answer is the row plus one: row 3 is Italic, item 4. Row 2 is the separator and row 4 the
  // disabled item, so both answer 0.
  struct {
    int16_t row, want;
  } cases[] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 0}};
  for (auto c : cases) {
    WhenOpen([c](WinHandle p) { MoveAndClick(p, RowPoint(p, 5, c.row)); });
    EXPECT_EQ(Choose(&at_), c.want) << "row " << c.row;
    EXPECT_EQ(Popup(), 0u);
  }
}

TEST_F(PopupMenu, KeysChooseTheHoveredItemOrDismiss) {
  // Enter before the pointer was over the popup chooses nothing.
  WhenOpen([](WinHandle) { WinTestKeyPress(VK_RETURN); });
  EXPECT_EQ(Choose(&at_), 0);
  // The arrow keys and Space leave it open (Space beeps); Enter takes the hovered item.
  uint32_t beeps = OsBeepCount();
  // All the keys are queued together, so an answer of 4 is possible only if the popup survived the
  // first three.
  WhenOpen([](WinHandle p) {
    WinPoint at = RowPoint(p, 5, 3);
    WinTestMouseMove(p, at.x, at.y);
    WinTestKeyPress(VK_DOWN);
    WinTestKeyPress(VK_UP);
    WinTestKeyPress(VK_SPACE);
    WinTestKeyPress(VK_RETURN);
  });
  EXPECT_EQ(Choose(&at_), 4);
  EXPECT_EQ(OsBeepCount(), beeps + 1);
  // Every other key, Esc included, dismisses.
  for (int32_t vk : {VK_ESCAPE, VK_TAB, int32_t{'A'}}) {
    // The pointer rests on an enabled item first, so a 0 comes from the key and not from having
    // nothing hovered.
    WhenOpen([vk](WinHandle p) {
      WinPoint at = RowPoint(p, 5, 0);
      WinTestMouseMove(p, at.x, at.y);
      WinTestKeyPress(vk);
    });
    EXPECT_EQ(Choose(&at_), 0) << vk;
    EXPECT_EQ(Popup(), 0u);
  }
}

TEST_F(PopupMenu, DismissedByAClickOutsideOrAnotherWindowBecomingActive) {
  // Bold is hovered before the click outside, which shows that an earlier hover is dropped and not
  // answered.
  WhenOpen([](WinHandle p) {
    WinPoint in = RowPoint(p, 5, 1);
    WinTestMouseMove(p, in.x, in.y);
    MoveAndClick(p, {-30, 5}); // the captured pointer left the popup before the press
  });
  EXPECT_EQ(Choose(&at_), 0);
  WinHandle other = WinCreate(0, "PopupTestHost", "", WS_POPUP, 600, 600, 50, 50, 0, 0, 0);
  WhenOpen([other](WinHandle p) {
    WinPoint in = RowPoint(p, 5, 1);
    WinTestMouseMove(p, in.x, in.y);
    // Queued behind the move, so the other window appears while an item is hovered.
    WinTestCall([other] { WinShow(other, SW_SHOW); });
  });
  EXPECT_EQ(Choose(&at_), 0);
  EXPECT_EQ(Popup(), 0u);
}

TEST_F(PopupMenu, NothingToShowOrNoWindowAnswersZeroAtOnce) {
  ItemList empty = ItemListCreate();
  // No WhenOpen is queued for these calls: if a popup did open, no input would be there to close
  // it and the test would hang.
  EXPECT_EQ(PopupChoose(0, &at_, 0), 0);
  EXPECT_EQ(PopupChoose(empty, &at_, 0), 0);
  EXPECT_EQ(PopupChooseWhileHeld(empty, nullptr, 0), 0);
  ItemListFree(empty);
  // A popup whose window cannot be made has chosen nothing.
  ASSERT_TRUE(WinUnregisterClass(POPUP_CLASS));
  EXPECT_EQ(Choose(&at_), 0);
  EXPECT_EQ(PopupChooseWhileHeld(list_, &at_, 0), 0);
  // The class has to be back before the next part, which needs a real window.
  PopupRegisterClass();
  // A list of separators and disabled items opens and never chooses.
  ItemList dead = ItemListCreate();
  ItemListAddSeparator(dead);
  ItemListAddText(dead, "Off");
  ItemListEnable(dead, 2, 0);
  for (int16_t row : {0, 1}) {
    bool opened = false;
    // The flag tells a popup that opened and chose nothing from one that did not open, since both
    // answer 0.
    WhenOpen([row, &opened](WinHandle p) {
      opened = true;
      WinPoint at = RowPoint(p, 2, row);
      WinTestMouseMove(p, at.x, at.y);
      WinTestKeyPress(VK_RETURN);
    });
    EXPECT_EQ(PopupChoose(dead, &at_, 0), 0);
    EXPECT_TRUE(opened);
  }
  ItemListFree(dead);
}

TEST_F(PopupMenu, SizeFollowsTheColumnsAndPlacementAvoidsTheScreenEdges) {
  int32_t sw = WinGetSystemMetrics(SM_CXSCREEN), sh = WinGetSystemMetrics(SM_CYSCREEN);
  WinRect plain{};
  WhenOpen([&plain](WinHandle p) {
    WinGetWindowRect(p, &plain);
    WinTestKeyPress(VK_ESCAPE);
  });
  // The answer is ignored; the popup is opened only to be measured and is closed with Esc.
  Choose(&at_);
  EXPECT_EQ(plain.left, 150);
  EXPECT_EQ(plain.top, 150);
  int32_t w = plain.right - plain.left, h = plain.bottom - plain.top;
  // The height inside the frame is a whole number of rows.
  EXPECT_EQ((h - 2) % 5, 0);
  // An icon column adds 17 pixels.
  ItemListSetIcon(list_, 1, 1229);
  WinRect withIcons{};
  WhenOpen([&withIcons](WinHandle p) {
    WinGetWindowRect(p, &withIcons);
    WinTestKeyPress(VK_ESCAPE);
  });
  Choose(&at_);
  EXPECT_EQ(withIcons.right - withIcons.left, w + 17);
  // The icon stays on the list, so the placements below are worked out from the wider popup.
  w += 17;

  // The popup normally starts at the rectangle's top left corner. On a screen 1000 wide with a
  // popup 120 wide, the first case expects left = 990 - 120 = 870, so the popup ends where the
  // rectangle begins.
  struct {
    WinRect at;
    int32_t wantX, wantY;
  } cases[] = {
      {{sw - 10, 300, sw, 320}, sw - 10 - w, 300},            // moved left by its width
      {{300, sh - 10, 340, sh}, 300, sh - 10 - h},            // moved up by its height
      {{sw - 10, sh - 10, sw, sh}, sw - 10 - w, sh - 10 - h}, // both
      {{300, -40, 340, -20}, 300, 6},                         // down from above the top
  };
  for (auto c : cases) {
    WinRect seen{};
    WhenOpen([&seen](WinHandle p) {
      WinGetWindowRect(p, &seen);
      WinTestKeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(Choose(&c.at), 0);
    EXPECT_EQ(seen.left, c.wantX) << c.at.left << "," << c.at.top;
    EXPECT_EQ(seen.top, c.wantY) << c.at.left << "," << c.at.top;
    EXPECT_EQ(seen.right - seen.left, w);
  }
}

TEST_F(PopupMenu, OpensAtThePointerWithoutARectangle) {
  // The expected corner equals this point only while the popup fits there without being shifted.
  WinSetCursorPos(420, 333);
  WinRect seen{};
  WhenOpen([&seen](WinHandle p) {
    WinGetWindowRect(p, &seen);
    WinTestKeyPress(VK_ESCAPE);
  });
  Choose(nullptr);
  EXPECT_EQ(seen.left, 420);
  EXPECT_EQ(seen.top, 333);
}

TEST_F(PopupMenu, ATallListScrollsOneRowPerMovementOverItsArrowsAndNeverPastTheEnd) {
  ItemList tall = ItemListCreate();
  for (int i = 1; i <= 300; ++i)
    ItemListAddText(tall, ("Person " + std::to_string(i)).c_str());
  WinRect screen{0, 0, 0, 0};
  // Filled by the first popup and used as a divisor by the two later ones; the ASSERT_GT below
  // stops the test before a zero could reach them.
  struct {
    int16_t rows = 0;
  } seen;
  // Five movements over the last row scroll five rows; the middle row then holds item
  // 5 + middle + 1.
  int16_t middle = 0;
  WhenOpen([&](WinHandle p) {
    WinRect r;
    WinGetWindowRect(p, &r);
    // The number of visible rows is not known yet, so Measure cannot be used; the row height comes
    // from the font instead.
    int32_t height = r.bottom - r.top - 2;
    // The row height is the text height of font 101.
    GdiFont f = static_cast<GdiFont>(CtlCreateFont(101));
    GdiDC sdc = GdiCreateScreenDC();
    GdiSelectObject(sdc, f);
    int32_t H = GdiGetTextExtent(sdc, "Person 1").cy;
    // The font has to be out of the device context before it is deleted.
    GdiSelectObject(sdc, GdiGetStockObject(SYSTEM_FONT));
    GdiDeleteDC(sdc);
    GdiDeleteObject(f);
    seen.rows = static_cast<int16_t>(height / H);
    middle = static_cast<int16_t>(seen.rows / 2);
    int32_t lastY = 1 + (seen.rows - 1) * H + H / 2;
    for (int i = 0; i < 5; ++i)
      WinTestMouseMove(p, 30, lastY - (i % 2)); // each movement a new position
    WinPoint mid{30, 1 + middle * H + H / 2};
    // The click waits until the scrolling moves have been handled. p and mid are copied because
    // this callback runs after the enclosing one has returned.
    AfterInput([p, mid] {
      if (const char* a = std::getenv("KW_ARTIFACTS")) {
        std::filesystem::create_directories(a);
        WinSaveScreenshot(p, std::string(a) + "/popup_menu_scrolled.png");
      }
      MoveAndClick(p, mid);
    });
  });
  int16_t got = PopupChoose(tall, &screen, 0);
  ASSERT_GT(seen.rows, 10);
  EXPECT_LT(seen.rows, 300);
  // With 40 visible rows, five scrolls put item 6 in row 0, so the middle row 20 holds item 26 = 5
  // + 20 + 1.
  EXPECT_EQ(got, 5 + middle + 1);

  // Many movements stop at the end: the last row then shows the last item.
  WhenOpen([&](WinHandle p) {
    WinRect r;
    WinGetWindowRect(p, &r);
    int32_t H = (r.bottom - r.top - 2) / seen.rows;
    int32_t lastY = 1 + (seen.rows - 1) * H + H / 2;
    // More moves than there are rows to scroll: with 40 visible, 260 are enough and the other 60
    // must change nothing.
    for (int i = 0; i < 320; ++i)
      WinTestMouseMove(p, 30, lastY - (i % 2));
    MoveAndClick(p, {30, lastY});
  });
  EXPECT_EQ(PopupChoose(tall, &screen, 0), 300);

  // A row carrying an arrow chooses nothing.
  WhenOpen([&](WinHandle p) {
    WinRect r;
    WinGetWindowRect(p, &r);
    int32_t H = (r.bottom - r.top - 2) / seen.rows;
    int32_t lastY = 1 + (seen.rows - 1) * H + H / 2;
    // Three moves leave most of the list below, so the last row still carries its arrow when it is
    // clicked.
    for (int i = 0; i < 3; ++i)
      WinTestMouseMove(p, 30, lastY - (i % 2));
    MoveAndClick(p, {30, lastY});
  });
  EXPECT_EQ(PopupChoose(tall, &screen, 0), 0);
  ItemListFree(tall);
}

TEST_F(PopupMenu, WhileHeldTheItemUnderThePointerAtTheReleaseIsTheChoice) {
  struct {
    int16_t row;
    bool outside;
    int16_t want;
  } cases[] = {{1, false, 2}, {3, false, 4}, {2, false, 0}, {1, true, 0}};
  for (auto c : cases) {
    // The button goes down over the host before the popup exists, because this variant is ended by
    // the release.
    WinTestMouseButton(VK_LBUTTON, true, host_, 10, 10);
    WinTestCall([] {}); // the press is delivered first
    WinGetAsyncKeyState(VK_LBUTTON);
    WhenOpen([c](WinHandle p) {
      WinPoint at = RowPoint(p, 5, c.row);
      WinTestMouseMove(p, at.x, at.y);
      // The pointer crosses the row before leaving, so the 0 shows that the item under the release
      // counts and not the last one hovered.
      if (c.outside) WinTestMouseMove(p, -50, at.y);
      WinPoint screen = c.outside ? WinPoint{-50, at.y} : at;
      WinClientToScreen(p, &screen);
      WinTestMouseButton(VK_LBUTTON, false, 0, screen.x, screen.y);
    });
    EXPECT_EQ(PopupChooseWhileHeld(list_, nullptr, 0), c.want) << "row " << c.row;
    EXPECT_EQ(Popup(), 0u);
  }
}

TEST_F(PopupMenu, PaintsChecksSeparatorsGreyTextAndTheHighlight) {
  ItemList l = ItemListCreate();
  ItemListAddText(l, "Bold");
  ItemListAddText(l, "Italic");
  ItemListAddSeparator(l);
  ItemListAddText(l, "Grey");
  // The literal is split because a hex escape takes in all the hex digits that follow it; unsplit,
  // 1238 would become part of the character code.
  ItemListAddText(l, "Picture\xB0"
                     "1238");
  ItemListSetCheck(l, 1, ITEM_CHECK_MARK);
  ItemListSetCheck(l, 2, ITEM_CHECK_DOT);
  ItemListEnable(l, 4, 0);
  const GdiColor black = GdiRgb(0, 0, 0), white = GdiRgb(255, 255, 255);
  // Filled by the callbacks while PopupChoose is running and checked after it returns, when the
  // window no longer exists to be read.
  struct {
    GdiColor frame, checkStroke, dot, separator, plain, lit, unlit;
    bool greyText = false, blackText = false;
    int32_t H = 0, width = 0;
  } s{};
  std::string shot;
  if (const char* a = std::getenv("KW_ARTIFACTS")) {
    std::filesystem::create_directories(a);
    shot = std::string(a) + "/popup_menu.png";
  }
  WhenOpen([&](WinHandle p) {
    WinRect r;
    WinGetWindowRect(p, &r);
    s.H = (r.bottom - r.top - 2) / 5;
    s.width = r.right - r.left;
    int32_t H = s.H;
    s.frame = PixelOf(p, 0, 3);
    s.checkStroke = PixelOf(p, 1 + 5, 1 + 7); // first stroke, row 0
    s.dot = PixelOf(p, 1 + 8, 1 * H + 1 + 6); // filled dot, row 1
    // With rows 16 high the separator's row starts at y = 33. The line is expected at 41, and the
    // sample at 34 must still be background.
    s.separator = PixelOf(p, 40, 1 + 2 * H + H / 2);
    s.plain = PixelOf(p, 40, 1 + 2 * H + 1);
    int32_t textX = 6 + 17 + 12;
    GdiDC dc = WinGetDC(p);
    // Where glyph pixels fall depends on the font, so a box is searched for one light grey pixel;
    // white is excluded by name because it also passes the brightness test.
    for (int32_t x = textX; x < textX + 25; ++x)
      for (int32_t y = 1 + 3 * H; y < 1 + 4 * H; ++y) {
        GdiColor c = GdiGetPixel(dc, x, y);
        if (c != white && GdiRed(c) == GdiGreen(c) && GdiRed(c) > 150) s.greyText = true;
      }
    for (int32_t x = textX; x < textX + 25; ++x)
      for (int32_t y = 1; y < 1 + H; ++y)
        if (GdiGetPixel(dc, x, y) == black) s.blackText = true;
    WinReleaseDC(p, dc);
    WinTestMouseMove(p, 20, 1 + 4 * H + H / 2); // over "Picture", row 4
    // p and H are copied since they belong to the enclosing callback; s and shot live in the test
    // body, which is still waiting in PopupChoose.
    AfterInput([&, p, H] {
      // Close to the right edge and the top of the row, clear of the text. The same pixel is read
      // again once the highlight has moved off.
      s.lit = PixelOf(p, s.width - 3, 1 + 4 * H + 1);
      if (!shot.empty()) WinSaveScreenshot(p, shot);
      WinTestMouseMove(p, 20, 1 + 3 * H + H / 2); // over the disabled item: no highlight
      AfterInput([&, p, H] {
        s.unlit = PixelOf(p, s.width - 3, 1 + 4 * H + 1);
        // Esc is queued only after the last reading, as it closes the window being read.
        WinTestKeyPress(VK_ESCAPE);
      });
    });
  });
  EXPECT_EQ(PopupChoose(l, &at_, 0), 0);
  EXPECT_EQ(s.frame, black);
  EXPECT_EQ(s.checkStroke, black);
  EXPECT_EQ(s.dot, black);
  EXPECT_EQ(s.separator, black);
  EXPECT_EQ(s.plain, white);
  EXPECT_TRUE(s.greyText);
  EXPECT_TRUE(s.blackText);
  EXPECT_EQ(s.lit, black); // inverted white
  EXPECT_EQ(s.unlit, white);
  ItemListFree(l);
}

TEST_F(PopupMenu, WhileHeldUnderAControlOpensBesideItAndClosesOnTheRelease) {
  WinSetForeground(host_);
  WinRect f;
  WinGetWindowRect(WinGetForeground(), &f);
  // A control-sized rectangle in screen coordinates inside the foreground window; the press below
  // lands just within its corner.
  WinRect cell{f.left + 40, f.top + 60, f.left + 120, f.top + 76};
  WinTestMouseButton(VK_LBUTTON, true, host_, 41, 61);
  WinTestCall([] {});
  WinGetAsyncKeyState(VK_LBUTTON);
  WinRect seen{};
  WhenOpen([&seen](WinHandle p) {
    WinGetWindowRect(p, &seen);
    WinPoint at = RowPoint(p, 5, 0);
    WinTestMouseMove(p, at.x, at.y);
    // Converted in place, so this must follow the move, which takes client coordinates.
    WinClientToScreen(p, &at);
    WinTestMouseButton(VK_LBUTTON, false, 0, at.x, at.y);
  });
  EXPECT_EQ(PopupChooseWhileHeld(list_, &cell, 0), 1);
  // Unlike PopupChoose, this variant opens up and to the left of the rectangle's corner. With a
  // border of 1 and a menu height of 18, it is 5 pixels left and 28 up.
  EXPECT_EQ(seen.left, cell.left - (WinGetSystemMetrics(SM_CXBORDER) + 4));
  EXPECT_EQ(seen.top,
            cell.top - (WinGetSystemMetrics(SM_CYBORDER) + WinGetSystemMetrics(SM_CYMENU) + 9));
}

TEST(X11Smoke, PopupShowsOnTheDesktopAndIsChosenByPointerAndKey) {
  const char* backend = std::getenv("KW_BACKEND");
  // Skips, and does not fail, unless the x11 backend was asked for and is really in use. The check
  // comes before any window or palette is created.
  if (!backend || std::string(backend) != "x11" || WinBackendIsHeadless())
    GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  // A plain TEST has no fixture, so it does its own setup here and its own cleanup at the end.
  WinTestReset();
  SysCreatePalette();
  PopupRegisterClass();
  WinClass c{};
  c.proc = PlainProc;
  c.className = "PopupTestHost";
  WinRegisterClass(c);
  WinHandle host = WinCreate(0, "PopupTestHost", "Kinweave popup test", WS_POPUP | WS_CAPTION, 120,
                             120, 300, 200, 0, 0, 0);
  WinShow(host, SW_SHOW);
  ItemList l = ItemListCreate();
  for (const char* t : {"New Male Child...", "New Female Child..."})
    ItemListAddText(l, t);
  ItemListAddSeparator(l);
  ItemListAddText(l, "No Children");
  ItemListSetCheck(l, 4, ITEM_CHECK_MARK);
  std::string shot;
  if (const char* a = std::getenv("KW_ARTIFACTS")) {
    std::filesystem::create_directories(a);
    shot = std::string(a) + "/popup_menu_x11.png";
  }
  // Row 1 is the second text, so Enter must answer item 2. The picture is taken after the move is
  // handled and before the key closes the popup.
  WhenOpen([shot](WinHandle p) {
    WinPoint at = RowPoint(p, 4, 1);
    WinTestMouseMove(p, at.x, at.y);
    AfterInput([p, shot] {
      if (!shot.empty()) WinSaveScreenshot(p, shot);
      WinTestKeyPress(VK_RETURN);
    });
  });
  WinRect at{200, 200, 260, 220};
  EXPECT_EQ(PopupChoose(l, &at, 0), 2);
  EXPECT_EQ(Popup(), 0u);
  ItemListFree(l);
  WinTestReset();
  SysDeletePalette();
}
