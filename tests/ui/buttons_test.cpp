// The push buttons and labels in a real dialog, driven by queued mouse and keys: commands at
// release, press and right click, Space, the icons through their masks, the three frames of
// a bitmap button, the labels' suffixes, and the colour swatch.
#include "ui/buttons.h"

#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/platform/dlg_test_util.h"
#include "tests/platform/gdi_pixels.h"
#include "tests/platform/win_test_util.h"
#include "ui/ctl_basics.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The message is kept whole, because the tests compare the id in wParam and the extra data in
// lParam as well as the message number.
struct Heard {
  uint32_t msg;
  WParam wParam;
  LParam lParam;
};
// Filled by RecordingProc in order of arrival and shared by all tests here. The fixture empties it
// around each test, and a test clears it between gestures so that its counts start from zero
// again.
std::vector<Heard> gHeard;

// WM_KEYUP is recorded beside the commands for the page key that a button hands on to its dialog.
// The result is true for WM_INITDIALOG, which lets the dialog set its own first focus, and zero
// otherwise, which leaves the message to the default handling.
intptr_t RecordingProc(WinHandle, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_COMMAND || msg == WM_KEYUP) gHeard.push_back(Heard{msg, wp, lp});
  return msg == WM_INITDIALOG;
}

// Leaves out the key releases, so a count of commands is not disturbed by Space. The result is a
// copy, which means it does not grow when more messages arrive: call it again after each step.
std::vector<Heard> Commands() {
  std::vector<Heard> out;
  for (const Heard& h : gHeard)
    if (h.msg == WM_COMMAND) out.push_back(h);
  return out;
}

// Item and At find the controls by these ids and each command carries its id in wParam, so every
// id in the dialog has to be unique, IDOK and IDCANCEL included.
constexpr int32_t kButton = 10, kIconButton = 11, kDropDown = 12, kArrow = 20, kArrowPlain = 21,
                  kSwatch = 30, kSwatchSwap = 31, kLabel = 40, kLabelRight = 41, kLabelBold = 42;

ResDlgTemplate ButtonsTemplate() {
  ResDlgTemplate t = DlgTestTemplate(240, 150);
  t.title = "Buttons";
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, kButton, 10, 10, 60, 14, "&Save"));
  // The text after the 0xB0 byte is the suffix, here an icon number. The literal is split because
  // a hex escape swallows every hex digit that follows: unsplit, the digits 1230 would become part
  // of the escape. The suffixes C and B need the split too, while G and R are no hex digits and
  // can follow directly.
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, kIconButton, 80, 10, 80, 14,
                                "Remove Link\xB0"
                                "1230"));
  t.items.push_back(
      DlgTestItem("RWBUTT", WS_TABSTOP | RWBS_DROPDOWN, kDropDown, 170, 10, 60, 14, "Add Field"));
  t.items.push_back(DlgTestItem("BITMAPBTN", BMBS_SENDONPRESS, kArrow, 10, 40, 30, 30,
                                "\xB0"
                                "1400"));
  // Same picture and size as kArrow but without BMBS_SENDONPRESS, so the two differ only in when
  // they send.
  t.items.push_back(DlgTestItem("BITMAPBTN", 0, kArrowPlain, 50, 40, 30, 30,
                                "\xB0"
                                "1400"));
  t.items.push_back(DlgTestItem("PICTBTN", 0, kSwatch, 90, 40, 20, 12, ""));
  t.items.push_back(DlgTestItem("PICTBTN", 0, kSwatchSwap, 120, 40, 20, 12, "\xB0G"));
  t.items.push_back(DlgTestItem("NEWSTATIC", 0, kLabel, 10, 80, 100, 10,
                                "Date\xB0"
                                "C"));
  t.items.push_back(DlgTestItem("NEWSTATIC", 0, kLabelRight, 10, 95, 100, 10, "Place:\xB0R"));
  t.items.push_back(DlgTestItem("NEWSTATIC", 0, kLabelBold, 10, 110, 100, 10,
                                "Name\xB0"
                                "B"));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDOK, 120, 130, 50, 14,
                                "OK\xB0"
                                "1027"));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDCANCEL, 180, 130, 50, 14, "Cancel"));
  return t;
}

// Gives each test a fresh, shown dialog. The helpers turn item coordinates into the dialog's, and
// read back what was painted from the surface.
class Buttons : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    // The classes must exist before the dialog is created, since the template names them for its
    // items. The palette and the bold font are made only while their globals are empty, so they
    // can be shared between tests.
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    if (!gDialogBoldFont) gDialogBoldFont = CtlCreateFont(102);
    gHeard.clear();
    dlg_ = DlgCreateIndirectParam(ButtonsTemplate(), 0, RecordingProc, 0);
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use dlg_
    // without checking it.
    ASSERT_NE(dlg_, 0u);
    WinShow(dlg_, SW_SHOW);
    Pump();
  }
  void TearDown() override {
    WinTestReset();
    gHeard.clear();
  }
  // Queued mouse and key input, and posted commands, take effect only here. A message given to
  // WinSendMessage acts at once and needs no pump. The update afterwards brings the pixels in line
  // with the new state.
  void Pump() {
    DlgTestPump(dlg_);
    WinUpdate(dlg_);
  }
  // Looked up on each call, so an item destroyed and created again under the same id is found in
  // its new window.
  WinHandle Item(int32_t id) const { return DlgGetItem(dlg_, id); }
  // A point of the item in the dialog's client coordinates.
  WinPoint At(int32_t id, int32_t dx, int32_t dy) const {
    WinRect r;
    WinGetWindowRect(Item(id), &r);
    WinPoint p{r.left + dx, r.top + dy};
    // The window rectangle is in screen coordinates, but the mouse helpers are given dialog
    // coordinates. The offsets may leave the item: dx = -20 is a point 20 pixels left of its edge.
    WinScreenToClient(dlg_, &p);
    return p;
  }
  // The item's pixels on the dialog's surface.
  uint32_t Pixel(int32_t id, int32_t x, int32_t y) {
    WinUpdate(dlg_);
    WinRect r;
    // WinGetSurface also fills r with the item's place on that surface, so r.left and r.top must
    // be added to item coordinates.
    cairo_surface_t* s = WinGetSurface(Item(id), &r);
    return PixelAt(s, r.left + x, r.top + y);
  }
  // Counts exact matches only; a pixel blended with its background is not counted. That is why the
  // tests ask for a minimum number and not for a full shape.
  int32_t CountColour(int32_t id, uint32_t rgb) {
    WinUpdate(dlg_);
    WinRect r;
    cairo_surface_t* s = WinGetSurface(Item(id), &r);
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        n += PixelAt(s, x, y) == rgb;
    return n;
  }
  // The leftmost and rightmost columns of the item holding a dark pixel (-1 when none).
  std::pair<int32_t, int32_t> InkColumns(int32_t id) {
    WinUpdate(dlg_);
    WinRect r;
    cairo_surface_t* s = WinGetSurface(Item(id), &r);
    int32_t first = -1, last = -1;
    // Going column by column, first is set once and last moves on with each column that holds ink,
    // so ink in columns 3, 4 and 9 gives {3, 9}. Dark is judged by the blue byte alone: below 0x60
    // passes for black text and fails for the grey 0xC0C0C0.
    for (int32_t x = r.left; x < r.right; ++x)
      for (int32_t y = r.top; y < r.bottom; ++y)
        if ((PixelAt(s, x, y) & 0xFF) < 0x60) {
          if (first < 0) first = x - r.left;
          last = x - r.left;
          break;
        }
    return {first, last};
  }
  WinHandle dlg_ = 0;
};

} // namespace

TEST_F(Buttons, PushButtonSendsItsCommandOnlyWhenReleasedInside) {
  WinPoint in = At(kButton, 5, 5), out = At(kButton, -20, 5);
  WinTestClick(dlg_, in.x, in.y);
  Pump();
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].wParam, WinMakeWParam(kButton, 0));
  // The lParam is zero, where a standard Windows button would pass its window handle.
  EXPECT_EQ(Commands()[0].lParam, 0);

  gHeard.clear();
  WinTestMouseButton(VK_LBUTTON, true, dlg_, in.x, in.y);
  Pump();
  // The corner pixel tells the two states apart: black for the sunken edge, white for the raised
  // one.
  EXPECT_EQ(Pixel(kButton, 0, 0), 0x000000u) << "sunken while held";
  WinTestMouseMove(dlg_, out.x, out.y);
  Pump();
  EXPECT_EQ(Pixel(kButton, 0, 0), 0xFFFFFFu) << "raised again once the cursor left";
  WinTestMouseButton(VK_LBUTTON, false, dlg_, out.x, out.y);
  Pump();
  EXPECT_TRUE(Commands().empty());
  // The capture has to end even though no command was sent, or later mouse input would still go to
  // this button.
  EXPECT_EQ(WinGetCapture(), 0u);

  // The whole drag is queued before one pump. Leaving and coming back with the button held counts
  // as a release inside, and gives one command, not two.
  WinTestMouseButton(VK_LBUTTON, true, dlg_, in.x, in.y);
  WinTestMouseMove(dlg_, out.x, out.y);
  WinTestMouseMove(dlg_, in.x + 1, in.y);
  WinTestMouseButton(VK_LBUTTON, false, dlg_, in.x + 1, in.y);
  Pump();
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(Buttons, SpaceSendsOneCommandAndPageKeysReachTheDialog) {
  WinSetFocus(Item(kButton));
  WinTestKey(VK_SPACE, true);
  Pump();
  // Space takes the mouse capture just as a press does, and the command waits for the key's
  // release.
  EXPECT_EQ(WinGetCapture(), Item(kButton));
  EXPECT_EQ(Pixel(kButton, 0, 0), 0x000000u) << "sunken while Space is held";
  EXPECT_TRUE(Commands().empty());
  WinTestKey(VK_SPACE, false);
  Pump();
  EXPECT_EQ(Commands().size(), 1u);
  EXPECT_EQ(WinGetCapture(), 0u);
  EXPECT_EQ(Pixel(kButton, 0, 0), 0xFFFFFFu);

  gHeard.clear();
  // The key press given to the button must reach the dialog as WM_KEYUP with both parameters
  // unchanged. It must also arrive during the call, as there is no pump before the check.
  WinSendMessage(Item(kButton), WM_KEYDOWN, VK_PRIOR, 0x490001);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].msg, static_cast<uint32_t>(WM_KEYUP));
  EXPECT_EQ(gHeard[0].wParam, static_cast<WParam>(VK_PRIOR));
  EXPECT_EQ(gHeard[0].lParam, 0x490001);
}

TEST_F(Buttons, RightClickPostsItsCommandUnlessTheButtonHoldsTheMouse) {
  WinPoint in = At(kIconButton, 5, 5);
  WinTestMouseButton(VK_RBUTTON, true, dlg_, in.x, in.y);
  WinTestMouseButton(VK_RBUTTON, false, dlg_, in.x, in.y);
  Pump();
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].wParam, static_cast<WParam>(CMD_RIGHTCLICK));
  // The low word is the button's id and the high word is 1: 11 + 65536 = 65547.
  EXPECT_EQ(Commands()[0].lParam, kIconButton | 0x10000);

  gHeard.clear();
  WinHandle b = Item(kIconButton);
  // Sent directly, so the right press surely arrives while the left one is held. The release at x
  // = 500 lies outside the button and sends nothing itself, so any command found after the pump
  // could only come from the right click.
  WinSendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, WinMakeLParam(5, 5));
  WinSendMessage(b, WM_RBUTTONDOWN, MK_RBUTTON, WinMakeLParam(5, 5));
  WinSendMessage(b, WM_LBUTTONUP, 0, WinMakeLParam(500, 5));
  Pump();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Buttons, PostOnPressSendsAtThePressWithoutTakingTheMouse) {
  WinHandle b = WinCreate(0, "RWBUTT", "Go", WS_CHILD | WS_VISIBLE | RWBS_POSTONPRESS, 10, 150, 50,
                          20, dlg_, 77, 0);
  WinSendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, WinMakeLParam(5, 5));
  EXPECT_EQ(WinGetCapture(), 0u);
  EXPECT_TRUE(Commands().empty()); // posted, not sent
  Pump();
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].wParam, WinMakeWParam(77, 0));
  // The command already went out at the press, so the release must not add a second one.
  WinSendMessage(b, WM_LBUTTONUP, 0, WinMakeLParam(5, 5));
  Pump();
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(Buttons, TextKeepsItsIconUnlessANewMarkerNamesOne) {
  WinHandle b = Item(kIconButton);
  EXPECT_EQ(WinGetTextString(b), "Remove Link");
  // The length covers the shown text only: "Remove Link" has 11 characters, and the marker with
  // its number is not counted.
  EXPECT_EQ(WinSendMessage(b, WM_GETTEXTLENGTH, 0, 0), 11);
  char small[5];
  // A buffer of 5 holds four characters and the closing null, and the result leaves out the null.
  EXPECT_EQ(WinSendMessage(b, WM_GETTEXT, sizeof small, reinterpret_cast<LParam>(small)), 4);
  EXPECT_STREQ(small, "Remo");
  // This colour belongs to the chain in icon 1230, so its count shows whether that icon is still
  // drawn.
  int32_t chain = CountColour(kIconButton, 0x204080);
  EXPECT_GT(chain, 10);
  WinSetText(b, "Unlink");
  EXPECT_EQ(WinGetTextString(b), "Unlink");
  EXPECT_EQ(CountColour(kIconButton, 0x204080), chain);
  WinSetText(b, "Go\xB0"
                "1027");
  EXPECT_EQ(CountColour(kIconButton, 0x204080), 0);
  EXPECT_GT(CountColour(kIconButton, 0x00C000), 10);
  WinSendMessage(b, WM_SETTEXT, 0, 0); // ignored
  EXPECT_EQ(WinGetTextString(b), "Go");
}

TEST_F(Buttons, DisabledButtonDrawsGreyTextOnItsRaisedFace) {
  // No such grey before disabling, so what is counted afterwards comes from the disabled text.
  EXPECT_EQ(CountColour(kButton, 0x7F7F7F), 0);
  WinEnable(Item(kButton), false);
  EXPECT_GT(CountColour(kButton, 0x7F7F7F), 3);
  EXPECT_EQ(Pixel(kButton, 0, 0), 0xFFFFFFu); // the raised face's light edge
}

TEST_F(Buttons, IconsAreCopiedOrDrawnThroughTheirMask) {
  // The blue ground makes every pixel that a drawing call left alone recognisable.
  TestSurface s(30, 14, GdiRgb(0, 0, 255));
  RwButtDrawIcon(s.dc(), 0, 0, 1027);                     // 12 wide: copied whole
  RwButtDrawIcon(s.dc(), 15, 0, 1230);                    // 24 wide: masked
  RwButtDrawIcon(s.dc(), 15, 0, 9999);                    // missing: nothing
  EXPECT_EQ(PixelAt(s.surface(), 0, 0), 0xC0C0C0u);       // the picture's own background
  EXPECT_EQ(PixelAt(s.surface(), 15, 0), 0x0000FFu);      // the mask keeps what was there
  EXPECT_EQ(PixelAt(s.surface(), 16, 1), 0x204080u);      // the chain shows
  EXPECT_EQ(PixelAt(s.surface(), 15 + 12, 0), 0x0000FFu); // 12 wide only
}

TEST_F(Buttons, BitmapButtonSizesToOneFrameAndShowsItsFrames) {
  WinRect r;
  WinGetClientRect(Item(kArrowPlain), &r);
  // The template asks for 30 x 30 dialog units; the button replaces that with the size of one
  // frame of its picture.
  EXPECT_EQ(r.right, 21);
  EXPECT_EQ(r.bottom, 16);
  EXPECT_EQ(WinSendMessage(Item(kArrowPlain), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  EXPECT_EQ(Pixel(kArrowPlain, 0, 0), 0xFFFFFFu); // up frame: light top-left edge

  // The frame is 21 pixels wide, so x = 40 is well outside the button.
  WinPoint in = At(kArrowPlain, 3, 3), out = At(kArrowPlain, 40, 3);
  WinTestMouseButton(VK_LBUTTON, true, dlg_, in.x, in.y);
  Pump();
  EXPECT_EQ(Pixel(kArrowPlain, 0, 0), 0x808080u); // down frame
  WinTestMouseMove(dlg_, out.x, out.y);
  WinTestMouseButton(VK_LBUTTON, false, dlg_, out.x, out.y);
  Pump();
  EXPECT_EQ(Pixel(kArrowPlain, 0, 0), 0xFFFFFFu);
  EXPECT_TRUE(Commands().empty());
  WinTestClick(dlg_, in.x, in.y);
  Pump();
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].wParam, WinMakeWParam(kArrowPlain, 0));

  WinEnable(Item(kArrowPlain), false);
  EXPECT_EQ(Pixel(kArrowPlain, 10, 6), 0x808080u); // the disabled frame's grey arrow
  gHeard.clear();
  // Sent straight to the control, so its own handling of the disabled state is tested and not the
  // routing of mouse input.
  WinSendMessage(Item(kArrowPlain), WM_LBUTTONDOWN, MK_LBUTTON, WinMakeLParam(3, 3));
  WinSendMessage(Item(kArrowPlain), WM_LBUTTONUP, 0, WinMakeLParam(3, 3));
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Buttons, SendOnPressBitmapButtonSendsAtThePressAndStaysUp) {
  WinHandle b = Item(kArrow);
  WinSendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, WinMakeLParam(3, 3));
  // No pump comes before this check: the command is sent during the press, unlike the posted one
  // of RWBS_POSTONPRESS.
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(WinGetCapture(), 0u);
  EXPECT_EQ(Pixel(kArrow, 0, 0), 0xFFFFFFu);
  WinSendMessage(b, WM_LBUTTONUP, 0, WinMakeLParam(3, 3));
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(Buttons, SwatchKeepsItsColourAndSwapsFrameAndFill) {
  WinHandle s = Item(kSwatch), g = Item(kSwatchSwap);
  EXPECT_EQ(WinSendMessage(s, PICTBTN_GETCOLOR, 0, 0), 0);
  WinSendMessage(s, PICTBTN_SETCOLOR, 0x10000 | 117, 0); // only the low word counts
  WinSendMessage(g, PICTBTN_SETCOLOR, 117, 0);
  EXPECT_EQ(WinSendMessage(s, PICTBTN_GETCOLOR, 0, 0), 117);
  // Code 117 is black. Both swatches are black at the corner, so the inner pixel tells them apart:
  // grey in the plain one, black in the one with suffix G.
  EXPECT_EQ(Pixel(kSwatch, 0, 0), 0x000000u);
  EXPECT_EQ(Pixel(kSwatch, 5, 5), 0xC0C0C0u);
  EXPECT_EQ(Pixel(kSwatchSwap, 0, 0), 0x000000u);
  EXPECT_EQ(Pixel(kSwatchSwap, 5, 5), 0x000000u);
}

TEST_F(Buttons, LabelsAlignBoldAndKeepWhatALaterTextLeavesOut) {
  EXPECT_EQ(WinGetTextString(Item(kLabel)), "Date");
  EXPECT_EQ(WinGetTextString(Item(kLabelRight)), "Place:");
  WinRect r;
  // This width serves for kLabelRight too, because both labels are 100 units wide in the template.
  WinGetClientRect(Item(kLabel), &r);
  auto [cl, cr] = InkColumns(kLabel);
  // Letters rarely fill their cells evenly, hence the tolerance. In a label 160 wide, ink from 70
  // to 89 has its middle at 79 against 80, which passes.
  EXPECT_LE(std::abs((cl + cr) / 2 - r.right / 2), 2) << "centred";
  auto [rl, rr] = InkColumns(kLabelRight);
  EXPECT_GE(rr, r.right - 3) << "right-aligned";
  WinSetText(Item(kLabelRight), "Town");
  EXPECT_EQ(WinGetTextString(Item(kLabelRight)), "Town");
  auto [tl, tr] = InkColumns(kLabelRight);
  EXPECT_GE(tr, r.right - 3) << "a text without a suffix keeps the alignment";
  (void)rl, (void)tl;
  WinSendMessage(Item(kLabelRight), WM_SETFONT, GdiGetStockObject(SYSTEM_FONT), 1);
  EXPECT_EQ(InkColumns(kLabelRight).second, tr); // ignored

  // The text before the suffix is kept: the macron is looked for first.
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"Abbreviation:\xB0"
                "BR",
                "Abbreviation:"},
               {"Cut\xAFR here\xB0"
                "C",
                "Cut"},
               {"Plain", "Plain"}};
  for (const Case& c : cases) {
    WinHandle w =
        WinCreate(0, "NEWSTATIC", c.text, WS_CHILD | WS_VISIBLE, 0, 0, 50, 10, dlg_, 99, 0);
    EXPECT_EQ(WinGetTextString(w), c.shown);
    WinDestroy(w);
  }

  // An ampersand shows only with option X; otherwise it underlines the next letter.
  WinSetText(Item(kLabel), "A&B\xB0X");
  auto [xl, xr] = InkColumns(kLabel);
  // A new label is needed here: a text without a suffix keeps the earlier options, so setting
  // "A&B" on the old one could keep X in force.
  WinDestroy(Item(kLabel));
  WinCreate(0, "NEWSTATIC", "A&B", WS_CHILD | WS_VISIBLE, 20, 130, 100, 16, dlg_, kLabel, 0);
  auto [pl, pr] = InkColumns(kLabel);
  // Widths are compared and not positions, so the alignment of the two labels does not matter. The
  // extra 3 pixels stand for the ampersand that only the first one shows.
  EXPECT_GT(xr - xl, pr - pl + 3);
}

TEST_F(Buttons, DialogWithButtonsScreenshot) {
  WinSetFocus(Item(kButton));
  DlgSendItemMessage(dlg_, kSwatch, PICTBTN_SETCOLOR, 40, 0);
  DlgSendItemMessage(dlg_, kSwatchSwap, PICTBTN_SETCOLOR, 60, 0);
  WinEnable(Item(IDCANCEL), false);
  Pump();
  // Without the variable the picture goes to the current directory.
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  std::string path = folder + "/buttons_dialog.png";
  EXPECT_TRUE(WinSaveScreenshot(dlg_, path));
  // Guards against an empty or cut-off file; the picture itself is not compared with anything.
  EXPECT_GT(std::filesystem::file_size(path), 500u);
}
