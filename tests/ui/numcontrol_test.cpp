// The spin number field in a real dialog: keys that step and jump, typing that takes only
// digits, the range and its checks, and the arrows held down with their repeat.
#include "ui/numcontrol.h"

#include "core/services/messages.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tests/platform/dlg_test_util.h"
#include "tests/platform/win_test_util.h"
#include "ui/ctl_basics.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNumber = 50, kPadded = 51;
std::vector<LParam> gNotes; // lParam of the field's commands to the dialog

intptr_t Recording(WinHandle, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_COMMAND && WinLoWord(wp) == kNumber) gNotes.push_back(lp);
  return msg == WM_INITDIALOG;
}

class NumControl : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    MsgBoxTestReset(1);
    gNotes.clear();
    ResDlgTemplate t = DlgTestTemplate(160, 60);
    t.title = "Number";
    t.items.push_back(DlgTestItem("NUMCONTROL", WS_TABSTOP, kNumber, 10, 10, 50, 14, ""));
    t.items.push_back(DlgTestItem("NUMCONTROL", WS_TABSTOP, kPadded, 80, 10, 50, 14, "000"));
    t.items.push_back(DlgTestItem("BUTTON", WS_TABSTOP, IDOK, 100, 40, 50, 14, "OK"));
    dlg_ = DlgCreateIndirectParam(t, 0, Recording, 0);
    ASSERT_NE(dlg_, 0u);
    WinShow(dlg_, SW_SHOW);
    NumCtlSetRange(dlg_, kNumber, 1, 99);
    NumCtlSetValue(dlg_, kNumber, 5);
    Pump();
  }
  void TearDown() override {
    WinTestUseManualClock(false);
    MsgBoxTestReset(1);
    WinTestReset();
  }
  void Pump() { DlgTestPump(dlg_); }
  std::string Text(int32_t id = kNumber) { return DlgGetItemTextString(dlg_, id); }
  void Keys(std::vector<int32_t> vks) {
    for (int32_t vk : vks)
      WinTestKeyPress(vk);
    Pump();
  }
  void Focus(int32_t id = kNumber) {
    WinSetFocus(DlgGetItem(dlg_, id));
    Pump();
  }
  // A point of an arrow in the field's client coordinates.
  WinPoint Arrow(bool up, int32_t id = kNumber) {
    WinRect c;
    WinGetClientRect(DlgGetItem(dlg_, id), &c);
    return WinPoint{c.right - 10, up ? 6 : 17};
  }
  int32_t Repeats(uint16_t code) {
    int32_t n = 0;
    for (LParam lp : gNotes)
      n += static_cast<uint32_t>(lp) >> 16 == code;
    return n;
  }
  WinHandle dlg_ = 0;
};

TEST_F(NumControl, KeysStepAndJumpWithinTheRange) {
  Focus();
  struct Case {
    int32_t vk;
    const char* shown;
  } const cases[] = {{VK_UP, "6"},     {VK_PRIOR, "16"}, {VK_DOWN, "15"}, {VK_NEXT, "5"},
                     {VK_NEXT, "1"},   {VK_DOWN, "1"},   {VK_END, "99"},  {VK_UP, "99"},
                     {VK_PRIOR, "99"}, {VK_HOME, "1"}};
  for (const Case& c : cases) {
    Keys({c.vk});
    EXPECT_EQ(Text(), c.shown) << c.vk;
  }
  // Shift+Home selects text and leaves the number alone.
  Keys({VK_END});
  WinTestKey(VK_SHIFT, true);
  Keys({VK_HOME});
  WinTestKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Text(), "99");
  WinRect c;
  WinGetClientRect(DlgGetItem(dlg_, kNumber), &c);
  EXPECT_EQ(c.bottom, NUMCTL_HEIGHT);
}

TEST_F(NumControl, TypingTakesDigitsOnlyAndAllTenOfThem) {
  Focus();
  WinTestText("4-a2");
  Pump();
  EXPECT_EQ(Text(), "42");
  EXPECT_EQ(NumCtlGetValue(dlg_, kNumber), 42);
  ClipPutText(CF_TEXT, "7x", 2); // pasting is dropped like any other non-digit
  WinTestKey(VK_CONTROL, true);
  WinTestKeyPress('V');
  WinTestKey(VK_CONTROL, false);
  WinTestKey(VK_SHIFT, true);
  WinTestKeyPress(VK_INSERT);
  WinTestKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Text(), "42");
  WinTestKeyPress(VK_BACK);
  WinTestText("x");
  Pump();
  EXPECT_EQ(Text(), "4");
  WinSendMessage(WinGetWindow(DlgGetItem(dlg_, kNumber), GW_CHILD), EM_SETSEL, 0, -1);
  WinTestText("123456789012");
  Pump();
  EXPECT_EQ(Text(), "1234567890"); // the field takes ten
  EXPECT_EQ(NumCtlGetValue(dlg_, kNumber), 1234567890);
  DlgSetItemText(dlg_, kNumber, "9999999999");
  EXPECT_EQ(NumCtlGetValue(dlg_, kNumber), INT32_MAX);
  DlgSetItemText(dlg_, kNumber, "");
  EXPECT_EQ(NumCtlGetValue(dlg_, kNumber), 0);
  // The edit field's notifications reach the dialog with their code in the high word.
  bool change = false;
  for (LParam lp : gNotes)
    change |= static_cast<uint32_t>(lp) >> 16 == EN_CHANGE;
  EXPECT_TRUE(change);
}

TEST_F(NumControl, RangeAndValidation) {
  NumCtlSetRange(dlg_, kNumber, 1, 99);
  NumCtlSetValue(dlg_, kNumber, 40);
  NumCtlSetRange(dlg_, kNumber, 1, 12);
  EXPECT_EQ(Text(), "12");
  NumCtlSetRange(dlg_, kNumber, 10, 5); // crossed: the maximum wins
  EXPECT_EQ(Text(), "5");

  NumCtlSetRange(dlg_, kNumber, 1, 99);
  NumCtlSetValue(dlg_, kNumber, 30);
  DlgSetItemText(dlg_, kNumber, "150");
  EXPECT_EQ(NumCtlValidate(dlg_, kNumber, 0), 1);
  EXPECT_EQ(MsgBoxLastShown(), 76);
  EXPECT_EQ(Text(), "150"); // left for the user to mend
  EXPECT_EQ(NumCtlValidate(dlg_, kNumber, 1), 1);
  EXPECT_EQ(Text(), "30"); // the last value set
  EXPECT_EQ(NumCtlValidate(dlg_, kNumber, 0), 0);
  DlgSetItemText(dlg_, kNumber, "99");
  EXPECT_EQ(NumCtlValidate(dlg_, kNumber, 0), 0);
}

TEST_F(NumControl, HeldArrowRepeatsAfterTheDoubleClickTimeAndStopsAtTheEnd) {
  WinTestUseManualClock(true);
  NumCtlSetValue(dlg_, kNumber, 1);
  WinHandle field = DlgGetItem(dlg_, kNumber);
  WinPoint up = Arrow(true);
  WinTestMouseButton(VK_LBUTTON, true, field, up.x, up.y);
  Pump();
  EXPECT_EQ(Text(), "2"); // at once
  EXPECT_EQ(WinGetCapture(), field);
  WinTestAdvanceClock(WinGetDoubleClickTime());
  Pump();
  EXPECT_EQ(Text(), "3");
  for (int i = 0; i < 5; ++i) {
    WinTestAdvanceClock(40);
    Pump();
  }
  EXPECT_EQ(Text(), "8");
  EXPECT_EQ(Repeats(NUMN_REPEATUP), 6);
  // Off the arrow the ticks go on without stepping; back on, the steps resume.
  WinTestMouseMove(field, 5, 5);
  Pump();
  WinTestAdvanceClock(40);
  Pump();
  EXPECT_EQ(Text(), "8");
  WinTestMouseMove(field, up.x, up.y);
  Pump();
  for (int i = 0; i < 200; ++i) {
    WinTestAdvanceClock(40);
    Pump();
  }
  EXPECT_EQ(Text(), "99"); // stops at the maximum while the ticks go on
  EXPECT_GT(Repeats(NUMN_REPEATUP), 100);
  WinTestMouseButton(VK_LBUTTON, false, field, up.x, up.y);
  Pump();
  EXPECT_EQ(WinGetCapture(), 0u);
  // At the maximum the up arrow does nothing at all.
  WinTestMouseButton(VK_LBUTTON, true, field, up.x, up.y);
  Pump();
  EXPECT_EQ(WinGetCapture(), 0u);
  WinTestMouseButton(VK_LBUTTON, false, field, up.x, up.y);
  WinPoint down = Arrow(false);
  WinTestMouseButton(VK_LBUTTON, true, field, down.x, down.y);
  Pump();
  EXPECT_EQ(Text(), "98");
  WinTestMouseButton(VK_LBUTTON, false, field, down.x, down.y);
  Pump();
}

TEST_F(NumControl, RepeatPadsToTheTemplateTextsWidth) {
  WinTestUseManualClock(true);
  NumCtlSetRange(dlg_, kPadded, 0, 20);
  NumCtlSetValue(dlg_, kPadded, 6);
  EXPECT_EQ(Text(kPadded), "6");
  WinHandle field = DlgGetItem(dlg_, kPadded);
  WinPoint up = Arrow(true, kPadded);
  WinTestMouseButton(VK_LBUTTON, true, field, up.x, up.y);
  Pump();
  WinTestAdvanceClock(WinGetDoubleClickTime());
  Pump();
  EXPECT_EQ(Text(kPadded), "  8");
  WinTestMouseButton(VK_LBUTTON, false, field, up.x, up.y);
  Pump();
  EXPECT_EQ(NumCtlGetValue(dlg_, kPadded), 8); // the padding is read past
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(WinSaveScreenshot(dlg_, folder + "/number_fields.png"));
}

} // namespace
