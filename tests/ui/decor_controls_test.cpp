// The decorative controls on a dialog: CUSDRAW edges (etched, boxed, none again), OV_CTL
// presses and right clicks, the HTMLSAMPLE rules and backgrounds, and FACTBUTT clicks.
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/decor_controls.h"
#include "ui/services/view_preview.h"
#include "ui/sys_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<int, LParam>> gCommands;

intptr_t Proc(WinHandle, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_INITDIALOG) return 1;
  if (msg == WM_COMMAND) gCommands.emplace_back(WinLoWord(wParam), lParam);
  return msg == WM_COMMAND;
}

GdiColor GdiPaletteIndexColor(int16_t code) {
  ColorRgb c{};
  SysGetColorRgb(&c, code);
  return GdiRgb(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue));
}

int16_t gPreviewAnswer = 0;
int gPreviewPaints = 0;

class Decor : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    SysCreatePalette();
    gCommands.clear();
    ResDlgTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT | WS_VISIBLE;
    t.cx = 240, t.cy = 150;
    t.title = "Decor";
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "Helv";
    auto item = [&](const char* klass, int32_t id, int16_t x, int16_t y, int16_t cx, int16_t cy,
                    const char* text) {
      ResDlgItem i;
      i.klass = klass;
      i.style = WS_CHILD | WS_VISIBLE;
      i.id = id, i.x = x, i.y = y, i.cx = cx, i.cy = cy;
      i.text.text = text;
      t.items.push_back(i);
    };
    item("CUSDRAW", 100, 4, 4, 60, 20, "");
    item("OV_CTL", 101, 80, 4, 60, 14,
         "Mary\xB0"
         "B");
    item("HTMLSAMPLE", 102, 4, 30, 120, 80, "");
    item("FACTBUTT", 103, 140, 30, 80, 60, "");
    dlg_ = DlgCreateIndirectParam(t, 0, Proc, 0);
    ASSERT_NE(dlg_, 0u);
  }
  void TearDown() override {
    HtmlSampleSetStyle(dlg_, 102, 0);
    ViewPreviewInstall({});
    WinTestReset();
  }
  GdiColor Pixel(int32_t id, int32_t x, int32_t y) {
    WinHandle w = DlgGetItem(dlg_, id);
    WinUpdate(w);
    GdiDC dc = WinGetDC(w);
    GdiColor c = GdiGetPixel(dc, x, y);
    WinReleaseDC(w, dc);
    return c;
  }
  void Pump() {
    WinMsg m{};
    for (int guard = 0; guard < 10000; ++guard) {
      if (!WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (WinTestPending() == 0) return;
        continue;
      }
      if (!DlgIsMessage(dlg_, &m)) WinDispatchMessage(&m);
    }
  }
  WinHandle dlg_ = 0;
};

TEST_F(Decor, EdgesAreEtchedBoxedOrAPlainFace) {
  WinHandle c = DlgGetItem(dlg_, 100);
  EXPECT_FALSE(WinIsEnabled(c)) << "it never takes input";
  WinSendMessage(c, WM_COMMAND, CUSDRAW_SETEDGES, 0x0102);
  EXPECT_EQ(Pixel(100, 10, 0), GdiGetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(100, 10, 1), GdiRgb(255, 255, 255));
  EXPECT_EQ(Pixel(100, 0, 10), GdiGetSysColor(COLOR_BTNFACE)) << "no left edge";
  WinSendMessage(c, WM_COMMAND, CUSDRAW_SETEDGES, 0x0112);
  EXPECT_EQ(Pixel(100, 10, 0), GdiRgb(0, 0, 0)) << "a box ignores the etched bits";
  EXPECT_EQ(Pixel(100, 10, 1), GdiGetSysColor(COLOR_BTNHIGHLIGHT));
  WinSendMessage(c, WM_COMMAND, CUSDRAW_SETEDGES, 0);
  EXPECT_EQ(Pixel(100, 10, 0), GdiGetSysColor(COLOR_BTNFACE));
}

TEST_F(Decor, ANameBoxPostsItsIdOnlyWhenReleasedOverItAndRightClicksSay675) {
  WinHandle box = DlgGetItem(dlg_, 101);
  char text[32] = {};
  EXPECT_EQ(WinSendMessage(box, WM_GETTEXT, sizeof text, reinterpret_cast<LParam>(text)), 4);
  EXPECT_STREQ(text, "Mary") << "the option suffix is not kept";
  WinRect r{};
  WinGetClientRect(box, &r);
  WinTestMouseButton(VK_LBUTTON, true, box, 5, 5);
  WinTestMouseMove(box, r.right + 40, 5);
  WinTestMouseButton(VK_LBUTTON, false, box, r.right + 40, 5);
  Pump();
  EXPECT_TRUE(gCommands.empty()) << "released outside";
  WinTestClick(box, 5, 5);
  Pump();
  ASSERT_EQ(gCommands.size(), 1u);
  EXPECT_EQ(gCommands[0].first, 101);
  EXPECT_EQ(Pixel(101, 10, 5), GdiRgb(255, 255, 255)) << "drawn normally again";
  gCommands.clear();
  WinTestMouseButton(VK_RBUTTON, true, box, 5, 5);
  WinTestMouseButton(VK_RBUTTON, false, box, 5, 5);
  Pump();
  ASSERT_FALSE(gCommands.empty());
  EXPECT_EQ(gCommands[0].first, CMD_RIGHTCLICK);
  EXPECT_EQ(gCommands[0].second, 101) << "the plain id";
}

TEST_F(Decor, TheWebStylePreviewDrawsItsRuleAndBackground) {
  MemHandle style = MemAlloc(206);
  auto set = [&](size_t at, int16_t v) {
    MemLocked<uint8_t> p(style);
    std::memcpy(p.get() + at, &v, 2);
  };
  set(2, -1);
  set(4, 0);
  set(38, 3);
  HtmlSampleSetStyle(dlg_, 102, style);
  int32_t y0 = 1 + 92;
  EXPECT_EQ(Pixel(102, 20, y0), GdiPaletteIndexColor(100));
  EXPECT_EQ(Pixel(102, 20, y0 + 9), GdiPaletteIndexColor(102));
  WinSendMessage(DlgGetItem(dlg_, 100), WM_COMMAND, CUSDRAW_SETEDGES, 0x001D);
  WinUpdate(dlg_);
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(WinSaveScreenshot(dlg_, folder + "/decor_controls.png"));
  set(38, 8);
  HtmlSampleSetStyle(dlg_, 102, style);
  EXPECT_EQ(Pixel(102, 20, y0), Pixel(102, 20, y0 + 20)) << "no rule for style 8";
  // A background colour fills the box; a picture background then leaves what was there.
  {
    MemLocked<uint8_t> p(style);
    p.get()[6] = 1;
  }
  set(4, 110);
  HtmlSampleSetStyle(dlg_, 102, style);
  GdiColor filled = Pixel(102, 5, 5);
  EXPECT_EQ(filled, GdiPaletteIndexColor(110));
  {
    MemLocked<uint8_t> p(style);
    std::strcpy(reinterpret_cast<char*>(p.get() + 6), "paper.jpg");
  }
  HtmlSampleSetStyle(dlg_, 102, style);
  EXPECT_EQ(Pixel(102, 5, 5), filled) << "a picture background leaves the inside unfilled";
  HtmlSampleSetStyle(dlg_, 102, 0);
  MemFree(style);
}

TEST_F(Decor, TheViewPreviewCanvasForwardsClicksAndSendsOnlyPositiveAnswers) {
  ViewPreviewInstall({[](WinHandle, int16_t) { ++gPreviewPaints; },
                      [](WinHandle, int16_t id, int32_t, int32_t) {
                        return id == 103 ? gPreviewAnswer : int16_t(0);
                      }});
  WinHandle canvas = DlgGetItem(dlg_, 103);
  WinInvalidateRect(canvas, nullptr, true);
  WinUpdate(canvas);
  EXPECT_GT(gPreviewPaints, 0);
  EXPECT_EQ(Pixel(103, 0, 0), GdiRgb(0, 0, 0)) << "framed in black";
  gPreviewAnswer = 0;
  WinSendMessage(canvas, WM_LBUTTONDOWN, 0, WinMakeLParam(10, 10));
  EXPECT_TRUE(gCommands.empty());
  gPreviewAnswer = 42;
  WinSendMessage(canvas, WM_LBUTTONDOWN, 0, WinMakeLParam(10, 10));
  ASSERT_EQ(gCommands.size(), 1u);
  EXPECT_EQ(gCommands[0].first, 42);
}

} // namespace
