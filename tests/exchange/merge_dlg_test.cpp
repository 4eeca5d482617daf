// The Import Family File dialog driven as a user would: the file dialog takes the other
// family file, the dialog says what the open file holds and offers the other file's people
// (screenshot saved), and Import merges them; Cancel changes nothing; a file that cannot be
// opened beside this one gives its message and no dialog.
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/exchange/family_merge_fixture.h"

#include "core/services/messages.h"
#include "platform/dlg.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/file_box.h"
#include "ui/file_dialogs.h"
#include "ui/services/dialog_logic.h"

#include <functional>

namespace {

// Runs the import from one family file into another through its dialog, checking the texts and
// buttons shown and the people left afterwards. The fixture makes two files in one folder: a
// closed one with three people, one of them marked, and the open one with a single person. Each
// test queues the file choice and, where a dialog is expected, a handler for it before the modal
// call, because that call returns only when the dialog has gone.
class MergeDialog : public FamilyMergeTest {
protected:
  void SetUp() override {
    FamilyMergeTest::SetUp();
    CtlRegisterClasses();
    ExchangeInstallMergeDialog();
    // The tests name files without a path, so the file dialog must start in the test folder;
    // TearDown empties this again for later tests.
    std::snprintf(gStartFolder, sizeof gStartFolder, "%s", folder.c_str());
    MakeFile(
        otherSpec,
        [] {
          int32_t a = Person(1, "Ole", "Hansen"), b = Person(2, "Kari", "Olsdatter");
          FamilyNew(a, b);
          Person(2, "Lone", "Vik");
          ListSetFlag(REC_PERSON, a, 1, 1);
        },
        false);
    MakeFile(
        currentSpec, [] { Person(1, "Old", "Timer"); }, true);
  }
  void TearDown() override {
    gStartFolder[0] = '\0';
    DlgLogicRemoveAll();
    FamilyMergeTest::TearDown();
  }
  static bool IsMergeDialog(WinHandle w) { return WinGetTextString(w) == "Import Family File"; }
};

TEST_F(MergeDialog, ShowsBothFilesAndImportsTheMarkedPeople) {
  std::string explain, marked, everybody;
  bool shot = false, markedEnabled = false;
  ChooseFile("other.kfw");
  WhenActive(IsMergeDialog, [&](WinHandle dlg) {
    explain = DlgGetItemTextString(dlg, 100);
    marked = DlgGetItemTextString(dlg, 101);
    everybody = DlgGetItemTextString(dlg, 102);
    markedEnabled = WinIsEnabled(DlgGetItem(dlg, 101));
    EXPECT_TRUE(DlgButtonIsOn(dlg, 102));
    EXPECT_TRUE(DlgButtonIsOn(dlg, 103));
    shot = WinSaveScreenshot(dlg, Artifacts() + "/import_family_file.png");
    // Everybody was on to begin with; this switches to the marked people.
    DlgCheckRadioButton(dlg, 101, 102, 101);
    // Posted rather than sent, so the handler ends before the command closes the dialog it is
    // using.
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ShowImportFamilyFileDlg(), 1);
  EXPECT_TRUE(shot);
  EXPECT_NE(explain.find("(current) contains"), std::string::npos) << explain;
  EXPECT_NE(explain.find("1"), std::string::npos);
  EXPECT_EQ(marked, "&Marked People Only (1)");
  EXPECT_EQ(everybody, "&Everybody (3)");
  EXPECT_TRUE(markedEnabled);
  // Ole is the marked one. Kari comes along as his partner in the family, while Lone Vik, unmarked
  // and in no family, stays out.
  EXPECT_EQ(People(), (std::vector<std::string>{"Old Timer", "Ole Hansen", "Kari Olsdatter"}));
  EXPECT_EQ(StoreIsOpen(), 1) << "the other file is closed, this one stays";
  EXPECT_EQ(Find("Old Timer"), 1);
}

TEST_F(MergeDialog, CancelChangesNothing) {
  auto before = Snapshot();
  ChooseFile("other.kfw");
  WhenActive(IsMergeDialog, [](WinHandle dlg) { WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(ShowImportFamilyFileDlg(), 2);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MergeDialog, AFileThatCannotBeOpenedGivesItsMessageOnly) {
  FILE* f = std::fopen((folder + "/notes.kfw").c_str(), "wb");
  std::fputs("just some text, no family file", f);
  std::fclose(f);
  struct Case {
    const char* name;
    int16_t message;
  } cases[] = {{"notes.kfw", 64}, {"current.kfw", 35}};
  // Plain text under the right extension gives message 64, and the file that is already open gives
  // 35.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the message of the case before, so the number read below belongs to this one.
    MsgBoxTestReset(1);
    ChooseFile(c.name);
    EXPECT_EQ(ShowImportFamilyFileDlg(), 0);
    EXPECT_EQ(MsgBoxLastShown(), c.message);
    EXPECT_EQ(People(), std::vector<std::string>{"Old Timer"});
  }
}

} // namespace
