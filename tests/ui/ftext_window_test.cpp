// The FTEXT_EDIT and FTEXT_STATIC windows: focus movement and dialog keys, edges, the caret
// of nested fields, scrolling a long text, the label's options, and screenshots of a field
// with styled text, a selection and the caret.
#include "ftext_fixture.h"

#include "platform/gdi.h"
#include "ui/caret.h"
#include "ui/ftext_window.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int32_t kFirst = 100, kSecond = 101, kMemo = 102, kLabel = 103;

GdiColor PixelOf(WinHandle w, int32_t x, int32_t y) {
  WinUpdate(w);
  GdiDC dc = WinGetDC(w);
  GdiColor c = GdiGetPixel(dc, x, y);
  WinReleaseDC(w, dc);
  return c;
}

std::string Artifact(const char* name) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

class FtextWindows : public FtextDialog {
protected:
  void OpenFields() {
    Open({{"FTEXT_EDIT", kFirst, "Smith\xB0L25", 8, 8, 120, 14},
          {"FTEXT_EDIT", kSecond, "\xB0L25", 8, 26, 120, 14, WS_BORDER},
          {"FTEXT_EDIT", kMemo, "\xB0SRKL64000", 8, 44, 160, 40}});
  }
};

TEST_F(FtextWindows, TabShiftTabAndCtrlTabMoveTheFocus) {
  OpenFields();
  Focus(kFirst);
  Keys("{TAB}");
  EXPECT_EQ(WinGetFocus(), Field(kSecond));
  Keys("{S-TAB}");
  EXPECT_EQ(WinGetFocus(), Field(kFirst));
  Keys("{C-TAB}");
  EXPECT_EQ(WinGetFocus(), Field(kSecond));
  EXPECT_EQ(Text(kFirst), "Smith");
}

TEST_F(FtextWindows, EnterAndEscCloseTheDialogExceptEnterInAMultiLineField) {
  OpenFields();
  Focus(kFirst);
  Keys("{ENTER}");
  EXPECT_TRUE(Heard(IDOK));
  Keys("{ESC}");
  EXPECT_TRUE(Heard(IDCANCEL));
  gFtextCommands.clear();
  Focus(kMemo);
  Keys("a{ENTER}b");
  EXPECT_FALSE(Heard(IDOK));
  EXPECT_EQ(Text(kMemo), "a\rb");
  EXPECT_TRUE(Heard(kMemo)); // each consumed key tells the dialog
  Keys("{C-ENTER}");
  EXPECT_TRUE(Heard(IDOK));
  EXPECT_EQ(Text(kMemo), "a\rb");
}

TEST_F(FtextWindows, ATemplateBorderMeansNoFrameAndNoneMeansASunkenEdge) {
  OpenFields();
  GdiColor white = GdiRgb(255, 255, 255);
  EXPECT_NE(PixelOf(Field(kFirst), 0, 0), white);  // the sunken edge
  EXPECT_EQ(PixelOf(Field(kSecond), 0, 0), white); // no frame at all
  EXPECT_EQ(WinGetStyle(Field(kSecond)) & WS_BORDER, 0u);
}

TEST_F(FtextWindows, FocusPassingBetweenFieldsLeavesOneCaret) {
  OpenFields();
  Focus(kFirst);
  Focus(kSecond);
  Focus(kMemo);
  WinSendMessage(Field(kMemo), WM_TIMER, FTEXT_CARET_TIMER, 0);
  EXPECT_EQ(CaretGetState().shown, 1);
  EXPECT_EQ(CaretGetState().active, 1);
  Focus(kFirst);
  // The memo's caret went with its focus: the state is the first field's now.
  WinPoint p;
  {
    GdiDC previous = FtextSetDC(WinGetDC(Field(kFirst)));
    MemLocked<FtextEditState> s(State(kFirst));
    FtextCaretPoint(*s.get(), 5, p);
    FtextSetDC(previous);
  }
  EXPECT_EQ(CaretGetState().x, p.x + 1);
}

TEST_F(FtextWindows, ALongTextScrollsByItsBarAndFollowsTheCaret) {
  OpenFields();
  Focus(kMemo);
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "Line " + std::to_string(i) + "\r";
  WinSetText(Field(kMemo), text);
  Keys("{C-END}");
  {
    MemLocked<FtextEditState> s(State(kMemo));
    ASSERT_NE(s->scrollBar, 0u);
    EXPECT_EQ(s->firstVisibleLine, 0);
  }
  Select(kMemo, 0, 0);
  Keys("{PGDN}");
  int16_t first;
  {
    MemLocked<FtextEditState> s(State(kMemo));
    first = s->firstVisibleLine;
    EXPECT_GT(first, 0);
  }
  // Typing at the end scrolls the last line into view.
  Select(kMemo, -1, -1);
  Keys("x");
  MemLocked<FtextEditState> s(State(kMemo));
  EXPECT_GE(s->firstVisibleLine + s->linesPerPage, s->lineCount);
}

TEST_F(FtextWindows, AStyledFieldWithSelectionAndCaretScreenshot) {
  Open({{"FTEXT_EDIT", kFirst, "\xB0L50", 8, 8, 150, 14},
        {"FTEXT_EDIT", kMemo, "\xB0SRKL64000", 8, 28, 200, 60},
        {"FTEXT_STATIC", kLabel,
         "Notes\xB0"
         "BL",
         8, 94, 200, 10}});
  WinSetText(Field(kMemo), Marked("John [b]Smith[b0] was born in [i]Boston[i0], "
                                  "[c35]Massachusetts[c117] [s12 p. 4]in 1850.\r"
                                  "He married [u]Mary Jones[u0]."));
  Focus(kFirst);
  Keys("Caret here");
  Focus(kMemo);
  Select(kMemo, 5, 10);
  Focus(kFirst);
  WinSendMessage(Field(kFirst), WM_TIMER, FTEXT_CARET_TIMER, 0);
  EXPECT_EQ(CaretGetState().shown, 1);
  std::string path = Artifact("ftext_edit_fields.png");
  EXPECT_TRUE(WinSaveScreenshot(dlg_, path));
  EXPECT_GT(std::filesystem::file_size(path), 500u);
}

TEST_F(FtextWindows, StaticLabelsKeepTheirTextAndDrawRulesAndFrames) {
  Open({{"FTEXT_STATIC", kLabel,
         "Word\xB0"
         "BL",
         8, 8, 200, 10},
        {"FTEXT_STATIC", kLabel + 1,
         "Group\xB0"
         "BF",
         8, 24, 200, 40},
        {"FTEXT_STATIC", kLabel + 2,
         "centred\xB0"
         "C",
         8, 70, 200, 10}});
  EXPECT_EQ(DlgGetItemTextString(dlg_, kLabel), "Word\xB0"
                                                "BL");
  EXPECT_FALSE(WinIsEnabled(Field(kLabel)));
  EXPECT_TRUE(WinGetStyle(Field(kLabel + 1)) & WS_CLIPSIBLINGS);
  EXPECT_TRUE(WinIsEnabled(Field(kLabel + 2)));
  WinRect rc;
  WinGetClientRect(Field(kLabel), &rc);
  GdiColor face = GdiGetSysColor(COLOR_BTNFACE);
  // The rule reaches to the right edge.
  bool rule = false;
  for (int32_t y = 0; y < rc.bottom; ++y)
    if (PixelOf(Field(kLabel), rc.right - 2, y) != face) rule = true;
  EXPECT_TRUE(rule);
  // The frame runs down the left side of the group.
  WinGetClientRect(Field(kLabel + 1), &rc);
  EXPECT_NE(PixelOf(Field(kLabel + 1), 0, rc.bottom - 6), face);
  // Setting the text repaints it; at most 512 bytes are kept.
  WinSetText(Field(kLabel + 2), std::string(600, 'x'));
  EXPECT_EQ(DlgGetItemTextString(dlg_, kLabel + 2).size(), 512u);
  std::string path = Artifact("ftext_static_labels.png");
  EXPECT_TRUE(WinSaveScreenshot(dlg_, path));
}

TEST_F(FtextWindows, AStaticLabelShowsAtMostTenLines) {
  std::string text;
  for (int i = 1; i <= 12; ++i)
    text += "L" + std::to_string(i) + "\r";
  Open({{"FTEXT_STATIC", kLabel, text.c_str(), 4, 4, 100, 140}}, 120, 160);
  WinRect rc;
  WinGetClientRect(Field(kLabel), &rc);
  ASSERT_GT(rc.bottom, 12 * 14 + 4);
  GdiColor face = GdiGetSysColor(COLOR_BTNFACE);
  auto inked = [&](int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 0; x < 30; ++x)
        if (PixelOf(Field(kLabel), x, y) != face) return true;
    return false;
  };
  EXPECT_TRUE(inked(9 * 14, 10 * 14));     // the tenth line
  EXPECT_FALSE(inked(10 * 14, rc.bottom)); // nothing after it
}

} // namespace

namespace {

TEST(FtextMessageDialog, TheMessageTextIsAFormattedLabelScreenshot) {
  WinTestReset();
  CtlRegisterClasses();
  SysCreatePalette();
  MsgBoxTestReset(0);
  std::string text, path = Artifact("ftext_message_dialog.png");
  WinTestCall([&] {
    WinHandle box = WinGetActive();
    text = DlgGetItemTextString(box, 100);
    WinSaveScreenshot(box, path);
  });
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(MsgBoxShow(75, 0), 1);
  EXPECT_NE(text.find("\xAB"
                      "b\xBBIndex\xAB"
                      "b0\xBB"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(path));
  MsgBoxTestReset(1);
  SysDeletePalette();
  WinTestReset();
}

} // namespace
