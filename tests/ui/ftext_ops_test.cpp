// The field operations dialogs call by control id: buffers swapped in and out, inserted text,
// a text file import, citations, styles and dates.
#include "ftext_fixture.h"

#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/path.h"
#include "ui/file_box.h"
#include "ui/ftext_ops.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// kLabel names a STATIC control, there to show what the operations do when the id is not a
// formatted-text field.
constexpr int16_t kMemo = 100, kName = 101, kLabel = 102, kDate = 103;

// Answers the Open dialog the import shows by typing the file's full name.
void ChooseInOpenDialog(const std::string& path) {
  // Call this before the import, which does not return until its dialog closes. The queued call
  // runs once the box is up, so WinGetActive finds the box and not the test's dialog. Selecting
  // everything lets the typed path replace whatever the name field holds.
  WinTestCall([] {
    WinHandle box = WinGetActive();
    WinSetFocus(DlgGetItem(box, FILEBOX_NAME));
    DlgSendItemMessage(box, FILEBOX_NAME, EM_SETSEL, 0, -1);
  });
  WinTestText(path);
  WinTestKeyPress(VK_RETURN);
}

// Opens the same dialog for each test: a tall memo, a one-line name field, a plain label and a
// date field. The helpers make and free the memory blocks that a FtextBuffer points to.
class FtextOps : public FtextDialog {
protected:
  void SetUp() override {
    // The base goes first: it resets the windows and registers the control classes that Open
    // needs.
    FtextDialog::SetUp();
    Open({{"FTEXT_EDIT", kMemo, "\xB0SRKL64000", 8, 8, 200, 50},
          {"FTEXT_EDIT", kName, "\xB0L150", 8, 62, 200, 14},
          {"STATIC", kLabel, "label", 8, 80, 100, 10},
          {"FTEXT_EDIT", kDate, "\xB0L50D", 8, 94, 100, 14}});
  }

  // The caller owns the block. The extra byte holds the terminator, which storedLength leaves out.
  static MemHandle Block(const std::string& text) {
    MemHandle h = MemAlloc(static_cast<uint32_t>(text.size() + 1));
    MemLocked<char> p(h);
    std::memcpy(p.get(), text.c_str(), text.size() + 1);
    return h;
  }
  static std::string Of(MemHandle h) {
    MemLocked<char> p(h);
    return p ? std::string(p.get()) : std::string();
  }
  // The layout in lines is released as well as the text, since reading a field back fills both.
  // Clearing the struct leaves no stale handles behind.
  static void Free(FtextBuffer& b) {
    for (MemHandle h : {b.text, b.lines})
      if (h) MemFree(h);
    FtextFreeUndo(b.undo);
    b = FtextBuffer{};
  }
};

TEST_F(FtextOps, BuffersSwapInAndOutKeepingSelectionAndScroll) {
  std::string longText;
  for (int i = 0; i < 20; ++i)
    longText += "Line " + std::to_string(i) + "\r";
  FtextBuffer first{}, second{};
  first.text = Block(longText);
  first.storedLength = static_cast<int32_t>(longText.size());
  second.text = Block("Second note");
  second.storedLength = 11;

  // A buffer never shown: wrapped, caret at the end, modified.
  FtextAttachBuffer(dlg_, kMemo, &first);
  EXPECT_EQ(FtextIsModified(dlg_, kMemo), 1);
  int32_t a, e;
  Selection(kMemo, a, e);
  // Ten lines of 7 characters and ten of 8, breaks included, put the caret at 150. With no marks
  // in the text, visible and stored indices agree.
  EXPECT_EQ(a, static_cast<int32_t>(longText.size()));
  Select(kMemo, 3, 7);
  WinSendMessage(Field(kMemo), WM_VSCROLL, WinMakeWParam(SB_THUMBPOSITION, 5), 0);
  EXPECT_EQ(FtextReadBuffer(dlg_, kMemo, &first), 1);
  EXPECT_NE(first.lines, 0u);
  EXPECT_EQ(first.firstVisibleLine, 5);

  FtextAttachBuffer(dlg_, kMemo, &second);
  EXPECT_EQ(Text(kMemo), "Second note");
  FtextReadBuffer(dlg_, kMemo, &second);

  // Shown before: its selection and scroll position come back.
  FtextAttachBuffer(dlg_, kMemo, &first);
  Selection(kMemo, a, e);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(e, 7);
  {
    MemLocked<FtextEditState> s(State(kMemo));
    EXPECT_EQ(s->firstVisibleLine, 5);
  }
  FtextReadBuffer(dlg_, kMemo, &first);
  // Attaching null empties the field but does not free the block read back before it, so the test
  // still checks first.text and frees it itself.
  FtextAttachBuffer(dlg_, kMemo, nullptr);
  EXPECT_EQ(Text(kMemo), "");
  EXPECT_EQ(Of(first.text), longText);
  Free(first);
  Free(second);
}

TEST_F(FtextOps, ReadingBackDropsATrailingMarkWithNothingAfterIt) {
  FtextBuffer b{};
  b.text = Block("Born in Boston");
  b.storedLength = 14;
  FtextAttachBuffer(dlg_, kMemo, &b);
  Focus(kMemo);
  Keys("{C-B}"); // bold on at the end, nothing typed after it
  FtextReadBuffer(dlg_, kMemo, &b);
  EXPECT_EQ(Of(b.text), "Born in Boston");
  EXPECT_EQ(b.storedLength, 14);
  FtextAttachBuffer(dlg_, kMemo, nullptr);
  Free(b);
}

TEST_F(FtextOps, CitationsAreInsertedReplacedReadAndDeletedAtTheCaret) {
  WinSetText(Field(kMemo), "Born 1850.");
  Select(kMemo, 4, 4);
  FtextInsertCite(dlg_, kMemo, 12, "p. 4");
  EXPECT_EQ(Text(kMemo), Marked("Born[s12 p. 4] 1850."));
  int32_t visible;
  {
    MemLocked<FtextEditState> s(State(kMemo));
    // A citation counts as one index, so this is 11: the ten characters of "Born 1850." and the
    // mark. The inner braces release the lock before the next operation on the field.
    visible = s->visibleLength;
  }
  // The same source again: its detail is replaced, nothing grows.
  Select(kMemo, 4, 4);
  FtextInsertCite(dlg_, kMemo, 12, "p. 9");
  EXPECT_EQ(Text(kMemo), Marked("Born[s12 p. 9] 1850."));
  {
    MemLocked<FtextEditState> s(State(kMemo));
    EXPECT_EQ(s->visibleLength, visible);
  }
  // Another source goes before it.
  Select(kMemo, 4, 4);
  FtextInsertCite(dlg_, kMemo, 3, "");
  EXPECT_EQ(Text(kMemo), Marked("Born[s3][s12 p. 9] 1850."));
  char detail[8] = "keep";
  // The two citations now hold indices 4 and 5, so 5 is the caret position just before source 12.
  Select(kMemo, 5, 5);
  EXPECT_EQ(FtextGetCite(dlg_, kMemo, detail, sizeof detail), 12);
  EXPECT_STREQ(detail, "p. 9");
  // The detail is cut to the caller's buffer.
  char small[3];
  // Three bytes leave room for two characters and the terminator. The source number is returned in
  // full even when the detail is cut.
  EXPECT_EQ(FtextGetCite(dlg_, kMemo, small, sizeof small), 12);
  EXPECT_STREQ(small, "p.");
  // A known value shows that a caret with no citation after it leaves the caller's buffer
  // untouched.
  std::strcpy(detail, "keep");
  Select(kMemo, 0, 0);
  EXPECT_EQ(FtextGetCite(dlg_, kMemo, detail, sizeof detail), 0);
  EXPECT_STREQ(detail, "keep");
  Select(kMemo, 4, 4);
  FtextDeleteCite(dlg_, kMemo);
  EXPECT_EQ(Text(kMemo), Marked("Born[s12 p. 9] 1850."));
  EXPECT_EQ(FtextIsModified(dlg_, kMemo), 1);
  // The result is not the earlier flag, which was 1 just above.
  EXPECT_EQ(FtextSetModified(dlg_, kMemo, 0), 0);
  EXPECT_EQ(FtextIsModified(dlg_, kMemo), 0);
}

TEST_F(FtextOps, InsertedTextTakesABreakFirstOnlyAfterText) {
  FtextInsertText(dlg_, kMemo, "first", 1);
  EXPECT_EQ(Text(kMemo), "first");
  // The caret stands after "first", so the last argument, 1, now puts a break in. The same
  // argument added none in the empty field.
  FtextInsertText(dlg_, kMemo, "second", 1);
  EXPECT_EQ(Text(kMemo), "first\rsecond");
  Keys("");
  FtextInsertText(dlg_, kName, "a\tb", 0);
  EXPECT_EQ(Text(kName), "a b");
}

TEST_F(FtextOps, StylesAreReadAndAppliedToTheSelection) {
  WinSetText(Field(kMemo), "one two three");
  Select(kMemo, 4, 7);
  // The members are bold, italic, underline and colour. The -1 leaves italic alone, so no italic
  // mark is written. Closing marks follow the selection, so " three" does not take on the new
  // style.
  FtextApplyStyle(dlg_, kMemo, FtextStyleSpec{1, -1, 1, 35});
  EXPECT_EQ(Text(kMemo), Marked("one [b][u][c35]two[b0][u0][c117] three"));
  FtextStyleSpec got{};
  FtextGetStyle(dlg_, kMemo, got);
  EXPECT_EQ(got.bold, 1);
  EXPECT_EQ(got.italic, 0);
  // Underline was applied as 1 but reads back as 4, so test it for non-zero and not for equality
  // with 1.
  EXPECT_EQ(got.underline, 4);
  EXPECT_EQ(got.colour, 35);
}

TEST_F(FtextOps, AnImportTooLargeForTheRoomAsksAndInsertsThePartThatFits) {
  std::string path = (std::filesystem::temp_directory_path() / "kw_ftext_import.txt").string();
  {
    // Binary mode keeps each line end a single LF, so the file is 20 * 9 + 20 = 200 bytes on any
    // platform, 50 more than the field's room.
    std::ofstream f(path, std::ios::binary);
    for (int i = 0; i < 20; ++i)
      f << "abcdefgh\n"; // 180 bytes with Unix line ends
    f << "0123456789abcdefghij";
  }
  Select(kName, 0, 0);
  MsgBoxTestReset(1);
  ChooseInOpenDialog(path);
  FtextImportFile(dlg_, kName); // a single-line field of room 150
  EXPECT_EQ(MsgBoxLastShown(), 32);
  std::string text = Text(kName);
  EXPECT_EQ(text.size(), 150u);
  // Each LF is stored as one CR, so a line still takes 9 characters. The 150 kept are 16 whole
  // lines and the first 6 characters of the next.
  EXPECT_EQ(text.substr(0, 18), "abcdefgh\rabcdefgh\r");
  EXPECT_EQ(WinGetFocus(), Field(kName));
  // Any answer but the first button leaves the field alone.
  MsgBoxTestReset(2);
  WinSetText(Field(kName), "");
  ChooseInOpenDialog(path);
  FtextImportFile(dlg_, kName);
  EXPECT_EQ(Text(kName), "");
  // Cancel in the Open dialog does nothing.
  MsgBoxTestReset(1);
  WinTestCall([] { DlgSendItemMessage(WinGetActive(), IDCANCEL, BM_CLICK, 0, 0); });
  FtextImportFile(dlg_, kName);
  EXPECT_EQ(Text(kName), "");
  std::filesystem::remove(path);
}

TEST_F(FtextOps, OtherControlsAreLeftAloneAndTheImportBeeps) {
  EXPECT_EQ(FtextIsModified(dlg_, kLabel), 0);
  EXPECT_EQ(FtextSetModified(dlg_, kLabel, 1), 0);
  EXPECT_EQ(FtextReadBuffer(dlg_, kLabel, nullptr), 0);
  char detail[4] = "x";
  EXPECT_EQ(FtextGetCite(dlg_, kLabel, detail, sizeof detail), 0);
  FtextInsertText(dlg_, kLabel, "no", 0);
  EXPECT_EQ(DlgGetItemTextString(dlg_, kLabel), "label");
  // Beeps are compared as a difference because the fixture does not reset the count. Nothing is
  // queued to answer an Open dialog here.
  uint32_t beeps = OsBeepCount();
  FtextImportFile(dlg_, kLabel);
  EXPECT_EQ(OsBeepCount() - beeps, 1u);
}

TEST_F(FtextOps, DatesAreShownInTheUsersStyleAndReadBackOnlyWhenChanged) {
  DateEntry entry{};
  ASSERT_EQ(DateParseQuiet("4 jul 1776", &entry, 0, 0), 0);
  FtextSetDate(State(kDate), entry);
  char shown[DATE_FORMAT_SIZE];
  // The expected text is formatted with the current gDateStyle, so the check holds for whichever
  // style is set.
  DateFormat(shown, &entry, gDateStyle, 0);
  EXPECT_EQ(Text(kDate), shown);
  EXPECT_EQ(FtextIsModified(dlg_, kDate), 0);
  // Not modified: the stored date, the text not read.
  WinSetText(Field(kDate), "rubbish");
  DateEntry out{};
  EXPECT_EQ(FtextGetDate(State(kDate), out), 0);
  EXPECT_EQ(out.value, entry.value);
  // Modified: read and rewritten.
  FtextSetModified(dlg_, kDate, 1);
  WinSetText(Field(kDate), "1 jan 1900");
  EXPECT_EQ(FtextGetDate(State(kDate), out), 0);
  DateEntry expected{};
  DateParseQuiet("1 jan 1900", &expected, 0, 0);
  EXPECT_EQ(out.value, expected.value);
  EXPECT_EQ(FtextIsModified(dlg_, kDate), 0);
}

} // namespace
