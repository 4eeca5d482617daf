// The Import Text File dialog driven as a user would: the file dialog takes the sheet, the
// dialog shows the columns of the record chosen, the counts and what differs between records
// (screenshot saved); records are left out one by one or, with Ctrl, all at once; Import
// brings in the records kept with the fields the columns were given.
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/exchange/text_import_fixture.h"
#include "tests/platform/dlg_test_util.h"

#include "core/item_block.h"
#include "core/record_items.h"
#include "core/services/messages.h"
#include "editing/define_fields.h"
#include "platform/dlg.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_box.h"
#include "ui/file_dialogs.h"
#include "ui/numcontrol.h"
#include "ui/services/dialog_logic.h"

#include <functional>

namespace {

// Imports small text sheets through the dialog and checks the columns shown, the records left out
// and the people stored. Write makes the sheet, ChooseFile answers the file dialog, and a handler
// queued with WhenShown works the import dialog while the modal call blocks. The helpers change a
// control and then send the command a user's action would cause, so the dialog has reacted when
// they return. The sheet being imported is the global gTextImport, which tests may look at only
// while the dialog is open.
class TextInDialog : public TextImportTest {
protected:
  void SetUp() override {
    TextImportTest::SetUp();
    CtlRegisterClasses();
    ExchangeInstallTextImportDialog();
    std::snprintf(gStartFolder, sizeof gStartFolder, "%s", folder.c_str());
    MsgBoxTestReset(1);
  }
  void TearDown() override {
    gStartFolder[0] = '\0';
    DlgLogicRemoveAll();
    MsgBoxTestReset(1);
    TextImportTest::TearDown();
  }
  static void WhenShown(std::function<void(WinHandle)> fn) {
    WhenActive([](WinHandle w) { return WinGetTextString(w) == "Import Text File"; }, fn);
  }
  static void WhenDefining(std::function<void(WinHandle)> fn) {
    // rfind from position 0 can match only at the start, so this accepts titles beginning with
    // "Define".
    WhenActive([](WinHandle w) { return WinGetTextString(w).rfind("Define", 0) == 0; }, fn);
  }
  // Reads the first part of each row in list 100: the text that the record on show has in that
  // column.
  static std::vector<std::string> Shown(WinHandle dlg) {
    MemHandle list = DynaListGetHandle(dlg, 100);
    std::vector<std::string> out;
    for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
      char text[128] = "";
      ItemGetPart(DynaListGetRow(list, r), 0, 127, text);
      out.push_back(text);
    }
    return out;
  }
  // Numbers count from 1 and include a line of column titles. Setting the value is followed by the
  // control's command, on which the dialog fills the list anew.
  static void ShowRecord(WinHandle dlg, int32_t number) {
    NumCtlSetValue(dlg, 101, number);
    WinSendMessage(dlg, WM_COMMAND, 101, 0);
  }
  // The row stores a choice counted from 0, while TextInFieldItem counts from 1, so item 5 is kept
  // as 4. Only the row's data changes; the list has to be refreshed before the choice can be seen.
  static void Assign(WinHandle dlg, int16_t row, int16_t code) {
    int16_t choice = static_cast<int16_t>(TextInFieldItem(code) - 1);
    ItemSetPart(DynaListGetRow(DynaListGetHandle(dlg, 100), row), 1, 2, &choice);
  }
  // Sets the button first, because the dialog reads its state when the command arrives.
  static void ClickImportThis(WinHandle dlg, bool on) {
    DlgSetButtonOn(dlg, 103, on);
    WinSendMessage(dlg, WM_COMMAND, 103, 0);
  }
};

TEST_F(TextInDialog, ShowsTheRecordsColumnsAndImportsTheOnesKept) {
  // The first line has three fields, Bob's four and Cy's two, so one record is longer and one
  // shorter than the first. The longest sets the number of columns, 4.
  Write("First,Last,Born\r\nAnn,Lee,1901\r\nBob,Ray,1902,twins\r\nCy,Doe\r\n", "people.csv");
  std::vector<std::string> header, second;
  std::string records, fields, notice;
  bool shot = false, importThis = false, mark = false;
  ChooseFile("people.csv");
  WhenShown([&](WinHandle dlg) {
    records = DlgGetItemTextString(dlg, 102);
    fields = DlgGetItemTextString(dlg, 104);
    notice = DlgGetItemTextString(dlg, 107);
    mark = DlgButtonIsOn(dlg, 105);
    header = Shown(dlg);
    ClickImportThis(dlg, false); // the column titles are no person
    ShowRecord(dlg, 3);
    second = Shown(dlg);
    importThis = DlgButtonIsOn(dlg, 103);
    // Fields are given to columns, not to the record on show: all three people are imported with
    // them.
    Assign(dlg, 0, TextInCode(TEXTIN_PERSON_TEXT, TAG_FIRST_NAME));
    Assign(dlg, 1, TextInCode(TEXTIN_PERSON_TEXT, TAG_LAST_NAME));
    Assign(dlg, 2, TextInCode(TEXTIN_EVENT_DATE, FIELD_BIRTH));
    Assign(dlg, 3, TextInCode(TEXTIN_NOTE, 13));
    DynaListRefresh(DynaListGetHandle(dlg, 100), -1);
    shot = WinSaveScreenshot(dlg, Artifacts() + "/text_import.png");
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ShowImportTextFileDlg(), 1);
  EXPECT_TRUE(shot);
  EXPECT_EQ(records, "4 Records");
  EXPECT_EQ(fields, "4 Fields");
  EXPECT_EQ(notice, "Records with more fields than the first one: 1.  Records with fewer fields "
                    "than the first one: 1 (their missing fields stay empty).");
  EXPECT_TRUE(mark);
  // The title line has no fourth field, so its last column shows empty.
  EXPECT_EQ(header, (std::vector<std::string>{"First", "Last", "Born", ""}));
  EXPECT_EQ(second, (std::vector<std::string>{"Bob", "Ray", "1902", "twins"}));
  EXPECT_TRUE(importThis);
  EXPECT_EQ(gTextImport.text, 0u); // freed with the dialog
  ASSERT_EQ(Ids(REC_PERSON), (std::vector<int32_t>{1, 2, 3}));
  // Bob is the third record of the sheet but the second person, as the title line was left out.
  ListReadRecord(REC_PERSON, gPersonRec, 2);
  EXPECT_EQ(Str(gPersonRec, TAG_FIRST_NAME), "Bob");
  EXPECT_EQ(Str(gPersonRec, TAG_LAST_NAME), "Ray");
  DateEntry born{};
  EXPECT_EQ(RecGetEvent(gPersonRec, FIELD_BIRTH, &born, nullptr, nullptr, nullptr), 0);
  // A value other than 0 shows that "1902" was understood as a date.
  EXPECT_NE(born.value, 0u);
  EXPECT_GT(RecGetNoteId(gPersonRec, 13), 0);
  // The mark button, 105, was on, so the people brought in are marked.
  EXPECT_TRUE(ListTestFlag(REC_PERSON, 2, 1));
}

TEST_F(TextInDialog, CtrlLeavesOutEveryRecordAndNoFieldAtAllIsSaidBeforeImporting) {
  Write("Ann\tLee\r\nBob\tRay\r\nCy\tDoe\r\n", "people.txt");
  std::vector<bool> skipped, included;
  int16_t messageOnImport = 0;
  ChooseFile("people.txt");
  WhenShown([&](WinHandle dlg) {
    ShowRecord(dlg, 2);
    // The click waits for a handler of its own, queued after the key change. Letting go of Ctrl is
    // kept apart from Import in the same way.
    WinTestKey(VK_CONTROL, true);
    OnActive([&](WinHandle dlg) {
      ClickImportThis(dlg, false);
      // Asked of the import data directly, where records count from 0, not from 1 as in the
      // dialog.
      for (int32_t r = 0; r < 3; ++r)
        skipped.push_back(TextInIsSkipped(gTextImport, r));
      ClickImportThis(dlg, true);
      for (int32_t r = 0; r < 3; ++r)
        included.push_back(!TextInIsSkipped(gTextImport, r));
      WinTestKey(VK_CONTROL, false);
      OnActive([&](WinHandle dlg) {
        // Every column is still "Ignore": Import says so and the dialog stays.
        WinSendMessage(dlg, WM_COMMAND, IDOK, 0);
        messageOnImport = MsgBoxLastShown();
        WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
      });
    });
  });
  // The call answers 2 for Cancel, 1 after an import and 0 when no dialog came up.
  EXPECT_EQ(ShowImportTextFileDlg(), 2);
  EXPECT_EQ(skipped, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(included, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(messageOnImport, 2603);
  EXPECT_TRUE(Ids(REC_PERSON).empty());
}

TEST_F(TextInDialog, AFileThatCannotBeImportedGivesItsMessageAndNoDialog) {
  // The length 10 is given because the bytes end in two zeros; built from the literal alone, the
  // string would stop before them.
  Write(std::string("\x89PNG\r\n\x1A\n\0\0", 10), "picture.txt");
  ChooseFile("picture.txt");
  EXPECT_EQ(ShowImportTextFileDlg(), 0);
  EXPECT_EQ(MsgBoxLastShown(), TEXTIN_ERR_BINARY);
  EXPECT_TRUE(Ids(REC_PERSON).empty());
}

TEST_F(TextInDialog, NewDefinitionsJoinTheFieldListAndEachColumnKeepsItsField) {
  EditingInstallDefinitionDialogs();
  Write("Lund\t1901\r\n", "places.txt");
  const int16_t place = TextInCode(TEXTIN_EVENT_PLACE, FIELD_BIRTH);
  int16_t before = 0, after = 0, codeAfter = 0, added = 0;
  ChooseFile("places.txt");
  WhenShown([&](WinHandle dlg) {
    Assign(dlg, 0, place);
    before = TextInFieldItem(place);
    // Posted, so that this handler can go on to queue the one for the definitions dialog before it
    // opens.
    WinPostMessage(dlg, WM_COMMAND, 106, 0);
    // A new event whose name comes before Birth moves Birth's items down the list.
    WhenDefining([&](WinHandle define) {
      WinSendMessage(define, WM_COMMAND, 17, 0);
      WinTestText("Adoption rite");
      // Confirms the name in whichever window is active by then, after the typed text.
      WinTestCall([] { WinPostMessage(WinGetActive(), WM_COMMAND, IDOK, 0); });
      // Queued for the moment when the definitions are closed and the import dialog is active
      // again.
      WhenShown([&](WinHandle dlg) {
        int16_t kind = DEF_EVENT;
        added = FieldFindByName(&kind, "Adoption rite");
        after = TextInFieldItem(place);
        int16_t choice = -1;
        ItemGetPart(DynaListGetRow(DynaListGetHandle(dlg, 100), 0), 1, 2, &choice);
        // Adds back the 1 that Assign took off, to turn the stored choice into a list item.
        codeAfter = TextInFieldCode(static_cast<int16_t>(choice + 1));
        WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
      });
    });
  });
  EXPECT_EQ(ShowImportTextFileDlg(), 2);
  EXPECT_GT(added, 0);
  EXPECT_EQ(after, before + 2); // its date and its place
  // The stored choice must have moved with the list: if the place was item 10, kept as 9, it is
  // now item 12, kept as 11.
  EXPECT_EQ(codeAfter, place);
}

TEST_F(TextInDialog, TheSeparatorChooserAnswersTheCurrentCode) {
  ResDlgTemplate t = DlgTestTemplate(200, 60);
  t.items.push_back(DlgTestItem("POPUPCTRL", 0, 100, 10, 10, 150, 12, ""));
  // This call returns with the dialog still open, so the chooser can be tried straight from the
  // test, without a queued handler.
  WinHandle dlg = DlgCreateIndirectParam(t, 0, nullptr, 0);
  ASSERT_NE(dlg, 0u);
  // Not pressed, no menu pops up: the current code's item stands, the first for an unknown one.
  const struct {
    int16_t current, answer;
  } cases[] = {{235, 235}, {32, 32}, {166, 166}, {253, 253}, {99, 11}, {0, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_EQ(TextInPickSeparator(dlg, 100, c.current), c.answer);
  }
  // No command ends this dialog, so the test removes it itself.
  WinDestroy(dlg);
}

} // namespace
