// The GEDCOM Import dialog driven as a user would: File > Import GEDCOM's file dialog takes the
// file, the dialog shows the header, counts and tags on its two tabs (screenshots saved), and
// Import brings the people in; a file that is no GEDCOM file gives the message and no dialog.
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/exchange/ged_import_fixture.h"

#include "core/services/messages.h"
#include "exchange/ged_import_dlg.h"
#include "platform/dlg.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_box.h"
#include "ui/file_dialogs.h"
#include "ui/gattab.h"
#include "ui/services/dialog_logic.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

class GedImportDialog : public GedImportTest {
protected:
  void SetUp() override {
    GedImportTest::SetUp();
    CtlRegisterClasses();
    ExchangeInstallImportDialog();
    std::snprintf(gStartFolder, sizeof gStartFolder, "%s", folder.c_str());
  }
  void TearDown() override {
    gStartFolder[0] = '\0';
    DlgLogicRemoveAll();
    GedImportTest::TearDown();
  }
  static bool IsImportDialog(WinHandle w) { return WinGetTextString(w) == "GEDCOM Import"; }

  static std::vector<std::string> Column(MemHandle list, int16_t part) {
    std::vector<std::string> out;
    for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
      char text[256] = "";
      ItemGetPart(DynaListGetRow(list, r), part, 255, text);
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(GedImportDialog, ShowsTheFileAndImportsIt) {
  WriteGed("0 HEAD\r\n1 SOUR Other\r\n1 DATE 1 JAN 2024\r\n1 GEDC\r\n2 VERS 5.5.1\r\n"
           "1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 OCCU Baker\r\n1 _HOBBY Chess\r\n"
           "1 NAME \xD0\x98 /X/\r\n1 FAMS @F1@\r\n0 @F1@ FAM\r\n1 WIFE @I1@\r\n1 _SEPR\r\n"
           "2 DATE 1950\r\n0 @S1@ SOUR\r\n1 TITL Book\r\n0 TRLR\r\n",
           "family.ged");
  std::vector<std::string> labels, values, tags;
  std::string fileShown;
  bool shotGeneral = false, shotTags = false;
  ChooseFile("family.ged");
  WhenActive(IsImportDialog, [&](WinHandle dlg) {
    fileShown = DlgGetItemTextString(dlg, 101);
    MemHandle info = DynaListGetHandle(dlg, 104);
    labels = Column(info, 0);
    values = Column(info, 1);
    shotGeneral = WinSaveScreenshot(dlg, Artifacts() + "/ged_import_general.png");
    GatTabSetSel(DlgGetItem(dlg, 100), 1);
    WinSendMessage(dlg, WM_COMMAND, 100, 1);
    OnActive([&](WinHandle dlg) {
      tags = Column(DynaListGetHandle(dlg, 105), 1);
      EXPECT_TRUE(WinIsVisible(DlgGetItem(dlg, 105)));
      EXPECT_FALSE(WinIsVisible(DlgGetItem(dlg, 104)));
      shotTags = WinSaveScreenshot(dlg, Artifacts() + "/ged_import_tags.png");
      // Posted: the dialog's own loop takes it, as it takes a user's click.
      WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
    });
  });
  EXPECT_EQ(ShowGedcomImportDlg(), 1);
  EXPECT_TRUE(shotGeneral && shotTags);
  EXPECT_EQ(fileShown, folder + "/family.ged");
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Date", "Source", "GEDCOM Version", "People", "Families",
                                      "O SOUR Records", "Characters without a Windows form"}));
  EXPECT_EQ(values, (std::vector<std::string>{"1 JAN 2024", "Other", "5.5.1", "1", "1", "1", "1"}));
  EXPECT_NE(std::find(tags.begin(), tags.end(), "OCCU"), tags.end());
  EXPECT_NE(std::find(tags.begin(), tags.end(), "_HOBBY"), tags.end());
  EXPECT_GT(FindPerson("Ann/?", "Lee/X"), 0);
  ExpectLinksConsistent();
  EXPECT_EQ(ListGetCurrent(REC_FAMILY), GedInFirstFamily());
}

TEST_F(GedImportDialog, AFileThatIsNoGedcomGivesTheMessageOnly) {
  WriteGed("just some text\nand more\n", "notes.ged");
  MsgBoxTestReset(0); // the message dialog as the user sees it
  ChooseFile("notes.ged");
  std::string said;
  WhenActive([](WinHandle w) { return WinGetTextString(w) == "Message"; },
             [&](WinHandle box) {
               said = DlgGetItemTextString(box, 100);
               WinPostMessage(box, WM_COMMAND, IDOK, 0);
             });
  EXPECT_EQ(ShowGedcomImportDlg(), 0);
  EXPECT_EQ(MsgBoxLastShown(), 16);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(said, "That was not a valid GEDCOM file, and/or was not formatted according to the "
                  "GEDCOM specifications (4.0 or 5.5).");
  EXPECT_TRUE(Ids(REC_PERSON).empty());
  MsgBoxTestReset(1);
}

} // namespace
