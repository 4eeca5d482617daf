// The colour picker run headless: choices by pointer and keys, placement at screen edges, and
// the swatches and frames it paints.
#include "ui/color_pick.h"

#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/sys_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr uint32_t kItemId = 7;

LResult PlainProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  return WinDefProc(h, m, wp, lp);
}

class ColorPick : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    SysCreatePalette();
    ColorPickRegisterClass();
    WinClass c{};
    c.proc = PlainProc;
    c.className = "PickTestHost";
    WinRegisterClass(c); // a second registration fails harmlessly
  }
  void TearDown() override {
    WinTestReset();
    SysDeletePalette();
  }
  // A shown dialog-like window at (x, y) holding item kItemId, 60 x 20 at (10, 10).
  void MakeHost(int32_t x, int32_t y) {
    host_ = WinCreate(0, "PickTestHost", "", WS_POPUP, x, y, 200, 100, 0, 0, 0);
    item_ =
        WinCreate(0, "PickTestHost", "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, host_, kItemId, 0);
    WinShow(host_, SW_SHOW);
  }
  int16_t Choose(int16_t code) { return ColorPickChoose(host_, kItemId, code); }

  WinHandle host_ = 0, item_ = 0;
};

WinHandle Picker() {
  return WinFindWindow("MYCOLORCLASS", nullptr);
}

// Runs fn with the picker once it is open; the chooser's wait for the mouse buttons reads the
// test input queue too, so a call delivered before the picker exists is queued again.
void WhenOpen(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = Picker())
      fn(p);
    else
      WhenOpen(fn);
  });
}

GdiColor PixelOf(WinHandle picker, int32_t x, int32_t y) {
  WinUpdate(picker);
  GdiDC dc = WinGetDC(picker);
  GdiColor c = GdiGetPixel(dc, x, y);
  WinReleaseDC(picker, dc);
  return c;
}

// The press closes the picker, so the release is queued in screen coordinates: one queued for
// the picker would be dropped with it and leave the button down.
void MoveAndClick(WinHandle picker, int32_t x, int32_t y) {
  WinPoint screen{x, y};
  WinClientToScreen(picker, &screen);
  WinTestMouseMove(picker, x, y);
  WinTestMouseButton(VK_LBUTTON, true, picker, x, y);
  WinTestMouseButton(VK_LBUTTON, false, 0, screen.x, screen.y);
}

} // namespace

TEST_F(ColorPick, ClickingASwatchAnswersItsCode) {
  MakeHost(100, 100);
  struct {
    int32_t x, y;
    int16_t code;
  } cases[] = {
      {20, 5, 12},    // row 0, column 1: black
      {1, 1, 11},     // first pixel that counts
      {5, 111, 88},   // row 7, column 0
      {153, 111, 98}, // last swatch
      {150, 50, 54},  // column 10, row 3
  };
  for (auto c : cases) {
    WhenOpen([c](WinHandle p) { MoveAndClick(p, c.x, c.y); });
    EXPECT_EQ(Choose(-1), c.code) << c.x << "," << c.y;
    EXPECT_EQ(Picker(), 0u);
  }
}

TEST_F(ColorPick, PointerOffTheGridChoosesNothing) {
  MakeHost(100, 100);
  struct {
    int32_t x, y;
  } cases[] = {{5, 112}, {154, 5}, {0, 5}, {5, 0}, {156, 114}};
  for (auto c : cases) {
    WhenOpen([c](WinHandle p) { MoveAndClick(p, c.x, c.y); });
    EXPECT_EQ(Choose(30), -1) << c.x << "," << c.y;
  }
}

TEST_F(ColorPick, KeysCloseWithOrWithoutTheHoverChoice) {
  MakeHost(100, 100);
  // Enter without a pointer over the grid answers nothing, though the current swatch is framed.
  WhenOpen([](WinHandle) { WinTestKeyPress(VK_RETURN); });
  EXPECT_EQ(Choose(12), -1);
  // Enter after hovering takes the hovered swatch; Esc, Tab and Alt drop it; Space only beeps.
  WhenOpen([](WinHandle p) {
    WinTestMouseMove(p, 20, 5);
    WinTestKeyPress(VK_SPACE);
    WinTestKeyPress(VK_RETURN);
  });
  uint32_t beeps = OsBeepCount();
  EXPECT_EQ(Choose(-1), 12);
  EXPECT_EQ(OsBeepCount(), beeps + 1);
  for (int32_t vk : {VK_ESCAPE, VK_TAB, VK_MENU}) {
    WhenOpen([vk](WinHandle p) {
      WinTestMouseMove(p, 20, 5);
      WinTestKeyPress(vk);
    });
    EXPECT_EQ(Choose(-1), -1) << vk;
  }
}

TEST_F(ColorPick, ActivatingAnotherWindowClosesWithoutAChoice) {
  MakeHost(100, 100);
  WinHandle other = WinCreate(0, "PickTestHost", "", WS_POPUP, 400, 400, 50, 50, 0, 0, 0);
  WhenOpen([other](WinHandle p) {
    WinTestMouseMove(p, 20, 5);
    WinTestCall([other] { WinShow(other, SW_SHOW); });
  });
  EXPECT_EQ(Choose(-1), -1);
  EXPECT_EQ(Picker(), 0u);
}

TEST_F(ColorPick, OpensRightOfTheItemOrMovedAwayFromScreenEdges) {
  int32_t sw = WinGetSystemMetrics(SM_CXSCREEN), sh = WinGetSystemMetrics(SM_CYSCREEN);
  struct {
    int32_t hostX, hostY, wantX, wantY;
  } cases[] = {
      {100, 100, 100 + 70, 100 + 10},                               // beside the item's right edge
      {sw - 120, 100, sw - 120 + 10 - 157, 100 + 10},               // ends at the item's left edge
      {100, sh - 60, 100 + 70, sh - 60 + 10 - 115},                 // moved up by its height
      {sw - 120, sh - 60, sw - 120 + 10 - 157, sh - 60 + 10 - 115}, // both
  };
  for (auto c : cases) {
    WinTestReset();
    MakeHost(c.hostX, c.hostY);
    WinRect at{};
    WhenOpen([&at](WinHandle p) {
      WinGetWindowRect(p, &at);
      WinTestKeyPress(VK_ESCAPE);
    });
    Choose(-1);
    EXPECT_EQ(at.left, c.wantX);
    EXPECT_EQ(at.top, c.wantY);
    EXPECT_EQ(at.right - at.left, 157);
    EXPECT_EQ(at.bottom - at.top, 116);
  }
}

TEST_F(ColorPick, PaintsSwatchesAndFramesTheCurrentAndHoveredOnes) {
  MakeHost(100, 100);
  const GdiColor black = GdiRgb(0, 0, 0), white = GdiRgb(255, 255, 255);
  struct Seen {
    GdiColor topLine, inside98, outline98, initialRing, otherRing, hoverRing;
    GdiColor initialRingAfter, hoverRingAfter, secondRing;
  } s{};
  // The current code 24 is row 1, column 2: its ring runs from (30, 16).
  WhenOpen([&s](WinHandle p) {
    s.topLine = PixelOf(p, 50, 0);
    s.inside98 = PixelOf(p, 3 + 140 + 5, 3 + 98 + 5);
    s.outline98 = PixelOf(p, 3 + 140, 3 + 98 + 5);
    s.initialRing = PixelOf(p, 30, 16);
    s.otherRing = PixelOf(p, 2, 2);
    WinTestMouseMove(p, 5, 5); // over code 11
    WinTestCall([&s, p] {
      s.hoverRing = PixelOf(p, 2, 2);
      WinTestMouseMove(p, 5, 20); // over code 22
      WinTestCall([&s, p] {
        s.hoverRingAfter = PixelOf(p, 2, 2);
        s.secondRing = PixelOf(p, 2, 16);
        s.initialRingAfter = PixelOf(p, 30, 16);
        WinTestKeyPress(VK_ESCAPE);
      });
    });
  });
  Choose(24);
  EXPECT_EQ(s.topLine, black);
  EXPECT_EQ(s.inside98, GdiRgb(93, 146, 146));
  EXPECT_EQ(s.outline98, black);
  EXPECT_EQ(s.initialRing, black);
  EXPECT_EQ(s.otherRing, white);
  EXPECT_EQ(s.hoverRing, black);
  EXPECT_EQ(s.hoverRingAfter, white); // the frame followed the pointer
  EXPECT_EQ(s.secondRing, black);
  EXPECT_EQ(s.initialRingAfter, black); // the current swatch keeps its frame
}

TEST_F(ColorPick, CurrentCodeOutsideThePickerRangeFramesTheFirstSwatchNegativeFramesNone) {
  MakeHost(100, 100);
  struct {
    int16_t code;
    GdiColor firstRing;
  } cases[] = {{-1, GdiRgb(255, 255, 255)},
               {5, GdiRgb(0, 0, 0)},
               {105, GdiRgb(0, 0, 0)},
               {11, GdiRgb(0, 0, 0)},
               {12, GdiRgb(255, 255, 255)}};
  for (auto c : cases) {
    GdiColor seen = GDI_CLR_INVALID;
    WhenOpen([&seen](WinHandle p) {
      seen = PixelOf(p, 2, 2);
      WinTestKeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(Choose(c.code), -1);
    EXPECT_EQ(seen, c.firstRing) << "code " << c.code;
  }
}

TEST_F(ColorPick, ThePickerAsTheUserSeesIt) {
  MakeHost(100, 100);
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  bool saved = false;
  // The current colour (code 24) framed, the pointer over code 59 (row 4, column 4).
  WhenOpen([&saved, folder](WinHandle p) {
    WinTestMouseMove(p, 3 + 14 * 4 + 6, 3 + 14 * 4 + 6);
    WinTestCall([&saved, folder, p] {
      WinUpdate(p);
      saved = WinSaveScreenshot(p, folder + "/color_picker.png");
      WinTestKeyPress(VK_RETURN);
    });
  });
  EXPECT_EQ(Choose(24), 59);
  EXPECT_TRUE(saved);
}
