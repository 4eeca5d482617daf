/*
 * Puts up numbered message boxes and checks their wording, icon, buttons, sound and answer.
 * MsgBoxShow does not return until its dialog ends, so a test that looks at the dialog queues its
 * work first: Inspect queues a callback that copies the open dialog into a Shown, and a key or
 * click queued after it ends the dialog. The number given to MsgBoxTestReset picks the mode: 0 for
 * real dialogs, 1 or 2 for a preset answer, -1 to leave the choice to the layer. The fixture
 * starts a test in mode 0 and leaves mode 1 behind.
 */
#include "ui/msgbox.h"

#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct Shown {
  std::string text, okText, cancelText;
  bool cancelVisible = true;
  WinIcon icon = 0;
  int32_t okCentre = 0, dialogCentre = 0;
};

// Reads the message dialog while its modal loop runs.
void Inspect(Shown& s) {
  // Queue this before the key or click that ends the dialog, or there is no dialog left to read.
  // The callback holds a reference to s, so s must live until MsgBoxShow returns.
  WinTestCall([&s] {
    WinHandle dlg = WinGetActive();
    s.text = DlgGetItemTextString(dlg, 100);
    s.okText = DlgGetItemTextString(dlg, IDOK);
    s.cancelText = DlgGetItemTextString(dlg, IDCANCEL);
    s.cancelVisible = WinIsVisible(DlgGetItem(dlg, IDCANCEL));
    s.icon = static_cast<WinIcon>(DlgSendItemMessage(dlg, 101, STM_GETICON, 0, 0));
    WinRect ok, client;
    WinGetWindowRect(DlgGetItem(dlg, IDOK), &ok);
    WinPoint p{ok.left, ok.top};
    WinScreenToClient(dlg, &p);
    WinGetClientRect(dlg, &client);
    // A button from 75 to 125 in a client area 201 wide gives 75 + 50 / 2 = 100 against 201 / 2 =
    // 100. The halving drops odd pixels, so the tests allow a difference of 1.
    s.okCentre = p.x + (ok.right - ok.left) / 2;
    s.dialogCentre = client.right / 2;
  });
}

class MsgBox : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(0); // real dialogs, driven by queued keys
  }
  void TearDown() override {
    WinTestReset();
    MsgBoxTestReset(1);
  }
};

} // namespace

TEST_F(MsgBox, ShowsIconOneCentredButtonAndTheNumberArgument) {
  Shown s;
  Inspect(s);
  WinTestKeyPress(VK_RETURN);
  uint32_t beeps = OsBeepCount();
  EXPECT_EQ(MsgBoxShow(79, 16000000), 1);
  EXPECT_EQ(s.text, "This file cannot be opened because it has more than 16000000 people.");
  EXPECT_EQ(s.icon, WinLoadIcon(IDI_HAND));
  EXPECT_FALSE(s.cancelVisible);
  EXPECT_EQ(s.okText, "OK");
  EXPECT_LE(std::abs(s.okCentre - s.dialogCentre), 1);
  EXPECT_EQ(MsgBoxLastShown(), 79);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(OsBeepCount() - beeps, 1u);
}

TEST_F(MsgBox, EscEndsWithTwoEvenWhenCancelIsHidden) {
  Shown s;
  Inspect(s);
  WinTestKeyPress(VK_ESCAPE);
  EXPECT_EQ(MsgBoxShow(35, 0), 2);
  EXPECT_EQ(s.text, "That file is already open.");
  EXPECT_EQ(s.icon, WinLoadIcon(IDI_EXCLAMATION));
  EXPECT_FALSE(s.cancelVisible);
}

TEST_F(MsgBox, ArgumentZeroLeavesTheFormatAsWritten) {
  Shown s;
  Inspect(s);
  WinTestKeyPress(VK_RETURN);
  // Zero counts as no argument for this message, so %ld stays in the text; message 6 in the table
  // of cases below does print a zero.
  MsgBoxShow(79, 0);
  EXPECT_EQ(s.text, "This file cannot be opened because it has more than %ld people.");
}

TEST_F(MsgBox, TestAnswerGoesThroughTheRealDialog) {
  MsgBoxTestReset(2);
  EXPECT_EQ(MsgBoxShow(35, 0), 2);
  // The reset also clears the shown count: this test shows two boxes, yet the count read below is
  // 1.
  MsgBoxTestReset(1);
  EXPECT_EQ(MsgBoxShow(26, 0), 1);
  EXPECT_EQ(MsgBoxLastShown(), 26);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(WinTestPending(), 0u);
}

TEST_F(MsgBox, HeadlessLayerAnswersByItselfWhateverTheEnvironmentSays) {
  if (!WinBackendIsHeadless()) GTEST_SKIP() << "needs the headless back end";
  // The value is copied because a later setenv or unsetenv may invalidate the pointer from getenv.
  // An empty optional keeps an unset variable apart from one set to empty text.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  std::optional<std::string> backend = saved("KW_BACKEND"), display = saved("DISPLAY");
  // A display the layer does not use: no back end named and an empty DISPLAY.
  unsetenv("KW_BACKEND");
  setenv("DISPLAY", "", 1);
  MsgBoxTestReset(-1);
  int16_t answer = MsgBoxShow(35, 0);
  restore("KW_BACKEND", backend);
  restore("DISPLAY", display);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(WinTestPending(), 0u);
}

TEST_F(MsgBox, MoveChildUsesItsOwnDialogAndAnswersDuplicate) {
  std::string fixed;
  WinTestCall([&fixed] {
    WinHandle dlg = WinGetActive();
    fixed = DlgGetItemTextString(dlg, 0xFFFF);
    EXPECT_TRUE(WinIsVisible(DlgGetItem(dlg, 2)));
    // Clicking button 7 ends the dialog with that id, a third answer beside 1 and 2.
    DlgSendItemMessage(dlg, 7, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(MsgBoxShowPair(18, 1, 2), 7);
  EXPECT_EQ(fixed,
            "You can move the child button to this card or create a duplicate child button.");
}

TEST_F(MsgBox, HeaderChoosesButtonsAndLabelsAndTheAnswerFollowsTheButton) {
  struct Case {
    int16_t n;
    int32_t arg;
    int32_t key; // a key typed, or 0 to click Cancel
    int16_t answer;
    const char* ok;
    bool cancel; // Cancel shown
    const char* text;
  } cases[] = {
      {2, 0, VK_ESCAPE, 2, "OK", false, "There are no events checked in the list."},
      {4, 0, VK_RETURN, 1, "Clear", true, "Clear the entire list?"},
      {4, 0, 0, 2, "Clear", true, "Clear the entire list?"},
      {60, 0, VK_RETURN, 1, "OK", true,
       "In order to fit this chart on one page, you will be asked to change the Page Setup to "
       "horizontal orientation."},
      {6, 0, VK_RETURN, 1, "OK", false, "There were 0 changes made."}, // a count, even 0
      {6, 12, VK_RETURN, 1, "OK", false, "There were 12 changes made."},
  };
  for (const Case& c : cases) {
    Shown s;
    Inspect(s);
    if (c.key)
      WinTestKeyPress(c.key);
    else
      WinTestCall([] { DlgSendItemMessage(WinGetActive(), IDCANCEL, BM_CLICK, 0, 0); });
    EXPECT_EQ(MsgBoxShow(c.n, c.arg), c.answer) << c.n;
    EXPECT_EQ(s.text, c.text) << c.n;
    EXPECT_EQ(s.okText, c.ok) << c.n;
    EXPECT_EQ(s.cancelVisible, c.cancel) << c.n;
    if (c.cancel) {
      EXPECT_EQ(s.cancelText, "Cancel") << c.n;
    } else {
      EXPECT_LE(std::abs(s.okCentre - s.dialogCentre), 1) << c.n;
    }
  }
}

TEST_F(MsgBox, EveryMessageBeepsOnceButFortySevenAndFiftyNine) {
  MsgBoxTestReset(1);
  for (auto [n, beeps] : {std::pair<int16_t, uint32_t>{47, 0}, {59, 0}, {2, 1}, {35, 1}}) {
    uint32_t before = OsBeepCount();
    MsgBoxShow(n, 0);
    EXPECT_EQ(OsBeepCount() - before, beeps) << n;
  }
}

TEST(X11Smoke, MessageDialogScreenshot) {
  const char* backend = std::getenv("KW_BACKEND");
  if (!backend || std::string(backend) != "x11") GTEST_SKIP() << "needs KW_BACKEND=x11";
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  std::string path = folder + "/message_dialog.png";
  // A picture left by an earlier run would otherwise satisfy the size check below.
  std::filesystem::remove(path);
  MsgBoxTestReset(0);
  bool saved = false;
  WinTestCall([&] { saved = WinSaveScreenshot(WinGetActive(), path); });
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(MsgBoxShow(79, 16000000), 1);
  // This test has no fixture to tidy up after it, so it restores the preset answer itself.
  MsgBoxTestReset(1);
  EXPECT_TRUE(saved);
  EXPECT_GT(std::filesystem::file_size(path), 200u);
}
