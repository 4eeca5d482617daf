// The drop-down button in a real dialog, driven by queued mouse and keys: the press reaches
// the dialog while the button is held, a list pops up over it and the choice (or nothing,
// when dismissed) comes back as its text; its width follows the text within the template
// width, the suffix's icon stays, disabling greys it, and what it paints is saved as a PNG.
#include "ui/buttons.h"

#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/platform/dlg_test_util.h"
#include "tests/platform/gdi_pixels.h"
#include "tests/platform/win_test_util.h"
#include "ui/ctl_basics.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int32_t kSex = 10, kEvent = 11, kEmpty = 12, kRaised = 13, kFixed = 14;

struct Seen {
  int32_t commands = 0;
  bool focused = false, captured = false, pressed = false;
  int16_t chosen = -1;
} gSeen;
std::function<void()> gWhileOpen; // runs once the popup is open, while the test chooses

WinHandle OpenPopup() {
  return WinFindWindow(POPUP_CLASS, nullptr);
}

void WhenOpen(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = OpenPopup())
      fn(p);
    else
      WhenOpen(fn);
  });
}

// The dialog's side: what a pick list does with the press, over the button it came from.
intptr_t PickProc(WinHandle dlg, uint32_t msg, WParam wp, LParam) {
  if (msg == WM_INITDIALOG) return 1;
  if (msg != WM_COMMAND || WinLoWord(wp) != kSex) return 0;
  WinHandle button = DlgGetItem(dlg, kSex);
  ++gSeen.commands;
  gSeen.focused = WinGetFocus() == button;
  gSeen.captured = WinGetCapture() == button;
  GdiRect at{};
  gSeen.pressed = CtlGetPressedRect(dlg, kSex, at) == 1;
  if (!gSeen.pressed) return 1;
  ItemList list = ItemListCreate();
  for (const char* t : {"Male", "Female", "Unknown"})
    ItemListAddText(list, t);
  WinRect r{at.left, at.top, at.right, at.bottom};
  gSeen.chosen = PopupChoose(list, &r, 0);
  if (gSeen.chosen > 0) {
    char text[40];
    ItemListGetText(list, gSeen.chosen, text, sizeof text);
    DlgSetItemText(dlg, kSex, text);
  }
  ItemListFree(list);
  return 1;
}

ResDlgTemplate PickTemplate() {
  ResDlgTemplate t = DlgTestTemplate(240, 120);
  t.title = "Drop-down buttons";
  t.items.push_back(DlgTestItem("POPUPCTRL", 0, kSex, 10, 10, 80, 12, "Unknown"));
  t.items.push_back(DlgTestItem("POPUPCTRL", 0, kEvent, 10, 30, 100, 12,
                                "Add Field\xB0"
                                "P1229"));
  t.items.push_back(DlgTestItem("POPUPCTRL", 0, kEmpty, 10, 50, 90, 12, "\xB0M9"));
  t.items.push_back(DlgTestItem("POPUPCTRL", 0, kRaised, 120, 10, 40, 12, "Sort\xB0Z"));
  t.items.push_back(DlgTestItem("POPUPCTRL", POPS_FIXEDWIDTH, kFixed, 120, 50, 100, 12, "Birth"));
  return t;
}

class PopupCtrl : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    gSeen = Seen{};
    dlg_ = DlgCreateIndirectParam(PickTemplate(), 0, PickProc, 0);
    ASSERT_NE(dlg_, 0u);
    WinShow(dlg_, SW_SHOW);
    WinSetForeground(dlg_);
    Pump();
  }
  void TearDown() override { WinTestReset(); }
  void Pump() {
    DlgTestPump(dlg_);
    WinUpdate(dlg_);
  }
  WinHandle Item(int32_t id) const { return DlgGetItem(dlg_, id); }
  int32_t Width(int32_t id) const {
    WinRect r;
    WinGetWindowRect(Item(id), &r);
    return r.right - r.left;
  }
  int32_t TemplateWidth(int32_t dialogUnits) const {
    WinRect r{0, 0, dialogUnits, 12};
    DlgMapRect(dlg_, &r);
    return r.right;
  }
  int32_t TextWidth(int32_t id, const char* text) const {
    GdiDC dc = WinGetDC(Item(id));
    // The dialog gave its font to every control.
    uint32_t font = static_cast<uint32_t>(WinSendMessage(dlg_, WM_GETFONT, 0, 0));
    GdiObject old = font ? GdiSelectObject(dc, font) : 0;
    int32_t w = GdiGetTextExtent(dc, text).cx;
    if (old) GdiSelectObject(dc, old);
    WinReleaseDC(Item(id), dc);
    return w;
  }
  uint32_t Pixel(int32_t id, int32_t x, int32_t y) {
    WinUpdate(dlg_);
    WinRect r;
    cairo_surface_t* s = WinGetSurface(Item(id), &r);
    return PixelAt(s, r.left + x, r.top + y);
  }
  int32_t Count(int32_t id, const std::function<bool(uint32_t)>& is) {
    WinUpdate(dlg_);
    WinRect r;
    cairo_surface_t* s = WinGetSurface(Item(id), &r);
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        n += is(PixelAt(s, x, y));
    return n;
  }
  // Clicks the button in its middle: the dialog's pick list runs inside the press, and its
  // popup opens once the button is released; fn then works the open popup.
  void Press(int32_t id, std::function<void(WinHandle)> fn) {
    WinRect r;
    WinGetWindowRect(Item(id), &r);
    WinPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    WinScreenToClient(dlg_, &p);
    WinTestMouseButton(VK_LBUTTON, true, dlg_, p.x, p.y);
    WinTestMouseButton(VK_LBUTTON, false, dlg_, p.x, p.y);
    WhenOpen(fn);
    Pump();
  }
  WinHandle dlg_ = 0;
};

} // namespace

TEST_F(PopupCtrl, APressPopsTheListOverTheButtonAndTheChoiceBecomesItsText) {
  WinRect button;
  WinGetWindowRect(Item(kSex), &button);
  WinRect seen{};
  Press(kSex, [&seen](WinHandle p) {
    WinGetWindowRect(p, &seen);
    WinRect r;
    WinGetWindowRect(p, &r);
    int32_t row = (r.bottom - r.top - 2) / 3;
    WinPoint at{20, 1 + row + row / 2}; // "Female"
    WinTestMouseMove(p, at.x, at.y);
    WinTestKeyPress(VK_RETURN);
  });
  Pump();
  EXPECT_EQ(gSeen.commands, 1);
  EXPECT_TRUE(gSeen.focused);
  EXPECT_TRUE(gSeen.captured) << "the button holds the mouse while the dialog works";
  EXPECT_TRUE(gSeen.pressed);
  EXPECT_EQ(gSeen.chosen, 2);
  EXPECT_EQ(seen.left, button.left);
  EXPECT_EQ(seen.top, button.top);
  EXPECT_EQ(WinGetCapture(), 0u) << "given up once the command is handled";
  EXPECT_EQ(Width(kSex), TextWidth(kSex, "Female") + 30);
  EXPECT_EQ(WinSendMessage(Item(kSex), WM_GETDLGCODE, 0, 0), static_cast<LResult>(DLGC_STATIC));

  // Esc dismisses: the dialog writes nothing and the button keeps its text and width.
  int32_t width = Width(kSex);
  Press(kSex, [](WinHandle) { WinTestKeyPress(VK_ESCAPE); });
  Pump();
  EXPECT_EQ(gSeen.commands, 2);
  EXPECT_EQ(gSeen.chosen, 0);
  EXPECT_EQ(Width(kSex), width);
  EXPECT_EQ(OpenPopup(), 0u);

  // A disabled button sends nothing.
  WinEnable(Item(kSex), false);
  WinRect r;
  WinGetWindowRect(Item(kSex), &r);
  WinPoint p{r.left + 5, r.top + 5};
  WinScreenToClient(dlg_, &p);
  WinTestClick(dlg_, p.x, p.y);
  Pump();
  EXPECT_EQ(gSeen.commands, 2);
}

TEST_F(PopupCtrl, WidthFollowsTheTextWithinTheTemplateWidthUnlessRaisedOrFixed) {
  // An empty "°M9" button keeps its template width until its first new text.
  EXPECT_EQ(Width(kEmpty), TemplateWidth(90));
  DlgSetItemText(dlg_, kEmpty, "Wife");
  EXPECT_EQ(Width(kEmpty), TextWidth(kEmpty, "Wife") + 30);

  const char* wide = "A text far wider than any template width here";
  ASSERT_GT(TextWidth(kSex, wide) + 30, TemplateWidth(80));
  DlgSetItemText(dlg_, kSex, wide);
  EXPECT_EQ(Width(kSex), TemplateWidth(80)) << "held at the template width";
  DlgSetItemText(dlg_, kSex, "M");
  EXPECT_EQ(Width(kSex), TextWidth(kSex, "M") + 30);

  DlgSetItemText(dlg_, kRaised, wide);
  EXPECT_EQ(Width(kRaised), TextWidth(kRaised, wide) + 30) << "the raised look is not held";

  int32_t fixed = Width(kFixed);
  EXPECT_EQ(fixed, TemplateWidth(100));
  for (const char* t : {"B", wide}) {
    DlgSetItemText(dlg_, kFixed, t);
    EXPECT_EQ(Width(kFixed), fixed) << t;
  }
}

TEST_F(PopupCtrl, PaintsItsIconBoxArrowAndGreyWhenDisabled) {
  Pump();
  int32_t w = Width(kEvent);
  WinRect c;
  WinGetClientRect(Item(kEvent), &c);
  int32_t h = c.bottom;
  EXPECT_EQ(w, TemplateWidth(100)) << "the template's text does not size the button";
  // The box and its shadow, with the shadow's two ends cut back to the face colour.
  EXPECT_EQ(Pixel(kEvent, 0, 0), 0x000000u);
  EXPECT_EQ(Pixel(kEvent, w - 2, h - 2), 0x000000u);
  EXPECT_EQ(Pixel(kEvent, w - 1, h - 1), 0x000000u);
  EXPECT_EQ(Pixel(kEvent, w - 1, 1), 0xC0C0C0u);
  EXPECT_EQ(Pixel(kEvent, 1, h - 1), 0xC0C0C0u);
  EXPECT_EQ(Pixel(kEvent, 3, h / 2), 0xFFFFFFu) << "a white face";
  // The icon at (5, 3): the card's black frame and the green plus; white around it.
  EXPECT_EQ(Pixel(kEvent, 5, 4), 0x000000u);
  EXPECT_EQ(Pixel(kEvent, 5 + 10, 3 + 7), 0x008000u);
  EXPECT_EQ(Pixel(kEvent, 5 + 11, 3), 0xFFFFFFu) << "the mask keeps the face";
  // The arrow: its widest row at arrow top + 6, from m - 5 to m + 4.
  int32_t m = ((w - h - 3) + (w - 6)) / 2;
  EXPECT_EQ(Pixel(kEvent, m - 5, 1 + 6), 0x000000u);
  EXPECT_EQ(Pixel(kEvent, m + 4, 1 + 6), 0x000000u);
  EXPECT_EQ(Pixel(kEvent, m - 6, 1 + 6), 0xFFFFFFu);
  EXPECT_EQ(Pixel(kEvent, m, 1 + 10), 0x000000u);

  // A new text without a suffix keeps the icon.
  DlgSetItemText(dlg_, kEvent, "Add Event");
  if (const char* a = std::getenv("KW_ARTIFACTS")) {
    std::filesystem::create_directories(a);
    WinSaveScreenshot(dlg_, std::string(a) + "/popupctrl_buttons.png");
  }
  EXPECT_EQ(Pixel(kEvent, 5 + 10, 3 + 7), 0x008000u);

  auto black = [](uint32_t p) { return p == 0x000000u; };
  auto lightGrey = [](uint32_t p) { return p == 0xC0C0C0u; };
  int32_t blackBefore = Count(kEvent, black);
  WinEnable(Item(kEvent), false);
  EXPECT_EQ(Pixel(kEvent, 0, 0), 0x808080u) << "a grey box";
  EXPECT_EQ(Pixel(kEvent, m - 5, 1 + 6), 0xC0C0C0u) << "a light-grey arrow";
  EXPECT_LT(Count(kEvent, black), blackBefore / 2) << "the text is grey too";
  EXPECT_GT(Count(kEvent, lightGrey), 20);

  // Telling an enabled button it is enabled paints nothing again.
  WinEnable(Item(kEvent), true);
  WinUpdate(dlg_);
  WinSendMessage(Item(kEvent), WM_ENABLE, 1, 0);
  EXPECT_FALSE(WinGetUpdateRect(Item(kEvent), nullptr, false));
  WinSendMessage(Item(kEvent), WM_ENABLE, 0, 0);
  EXPECT_TRUE(WinGetUpdateRect(Item(kEvent), nullptr, false));

  // The raised look: a button face with a white top edge and a grey right edge.
  WinRect rc;
  WinGetClientRect(Item(kRaised), &rc);
  EXPECT_EQ(Pixel(kRaised, 3, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(kRaised, rc.right - 1, 3), 0x808080u);
  EXPECT_EQ(Pixel(kRaised, 3, 3), 0xC0C0C0u);
}

TEST_F(PopupCtrl, ScreenshotWithTheListOpen) {
  const char* a = std::getenv("KW_ARTIFACTS");
  std::string shot;
  if (a) {
    std::filesystem::create_directories(a);
    shot = std::string(a) + "/popupctrl.png";
  }
  bool saved = false;
  Press(kSex, [&](WinHandle p) {
    WinRect r;
    WinGetWindowRect(p, &r);
    int32_t row = (r.bottom - r.top - 2) / 3;
    WinTestMouseMove(p, 20, 1 + row + row / 2);
    WinTestCall([&, p] {
      WinTestCall([&, p] {
        if (!shot.empty()) WinTestSaveScreenPng({dlg_, p}, shot);
        saved = true;
        WinTestKeyPress(VK_ESCAPE);
      });
    });
  });
  Pump();
  EXPECT_TRUE(saved);
  if (!shot.empty()) {
    EXPECT_TRUE(std::filesystem::exists(shot));
  }
}
