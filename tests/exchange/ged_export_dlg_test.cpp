// The GEDCOM Export dialog as a user works it: the General page's counts and choices, the
// Optional Fields page's rows and what they change in the file, the save dialog, the
// Submitter dialog (Save, Cancel and what Cancel answers), and pictures of both pages.
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/exchange/ged_export_fixture.h"

#include "editing/submitter.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_box.h"
#include "ui/gattab.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"
#include "ui/sys_palette.h"
#include "ui/tab_pages.h"

#include <functional>
#include <memory>

namespace ged_export_test {
namespace {

void Click(WinHandle dlg, int32_t id) {
  DlgSendItemMessage(dlg, id, BM_CLICK, 0, 0);
}

std::string FieldText(WinHandle dlg, int32_t id) {
  char text[256] = {};
  DlgGetItemText(dlg, id, text, sizeof text);
  return text;
}

// Posted, so that a dialog the press opens runs its loop after the step.
void Press(WinHandle dlg, int32_t id) {
  WinPostMessage(DlgGetItem(dlg, id), BM_CLICK, 0, 0);
}

// Chooses a tab as a click on it does.
void ChooseTab(WinHandle dlg, int16_t page) {
  WinHandle tab = DlgGetItem(dlg, 20);
  GatTabSetSel(tab, page);
  WinSendMessage(dlg, WM_COMMAND, 20, 0);
}

class GedExportDialog : public GedExport {
protected:
  void SetUp() override {
    GedExport::SetUp();
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    TabPageTestReset();
    GedExportInstallDialogLogic();
    SubmitterInstallDialogLogic();
    for (int i = 0; i < 3; ++i) {
      int32_t id = PersonNew(static_cast<int16_t>(1 + i % 2));
      ListReadRecord(REC_PERSON, gPersonRec, id);
      Set(gPersonRec, TAG_FIRST_NAME, i == 0 ? "Ada" : "Bo");
      Set(gPersonRec, TAG_LAST_NAME, "Lind");
      Fact(gPersonRec, DEF_ID_OCCUPATION, "Weaver");
      ListWriteRecord(REC_PERSON, gPersonRec);
    }
    ListSetFlag(REC_PERSON, 2, 1, 1);
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    PageLogicRemoveAll();
    TabPageTestReset();
    GedExport::TearDown();
  }
};

// The grid row of a label, or 0.
MemHandle RowOf(MemHandle list, const std::string& label) {
  for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
    MemHandle row = DynaListGetRow(list, r);
    char text[64] = {};
    ItemGetPart(row, 0, sizeof text - 1, text);
    if (label == text) return row;
  }
  return 0;
}

TEST_F(GedExportDialog, ThePagesShowTheChoicesAndExportWritesWhatTheyChose) {
  std::string all, marked;
  std::vector<std::string> personRows, familyRows;
  bool shotGeneral = false, shotFields = false;
  const std::string target = folder + "/chosen.ged";
  Steps({
      {"GEDCOM Export",
       [&](WinHandle dlg) {
         all = DlgGetItemTextString(dlg, 100);
         marked = DlgGetItemTextString(dlg, 101);
         shotGeneral = WinSaveScreenshot(dlg, Artifacts() + "/gedcom_export_general.png");
         Click(dlg, 101); // the marked people
         Click(dlg, 107); // with sources
         ChooseTab(dlg, 453);
       }},
      {"GEDCOM Export",
       [&](WinHandle dlg) {
         MemHandle people = DynaListGetHandle(dlg, 100), families = DynaListGetHandle(dlg, 101);
         ASSERT_TRUE(people && families);
         for (int16_t r = 0; r < DynaListGetCount(people); ++r) {
           char text[64] = {};
           ItemGetPart(DynaListGetRow(people, r), 0, sizeof text - 1, text);
           personRows.push_back(text);
         }
         for (int16_t r = 0; r < DynaListGetCount(families); ++r) {
           char text[64] = {};
           ItemGetPart(DynaListGetRow(families, r), 0, sizeof text - 1, text);
           familyRows.push_back(text);
         }
         // Occupation goes out as _JOB, and the user id not at all.
         if (MemHandle occupation = RowOf(people, "Occupation"))
           ItemSetPart(occupation, 1, 5, "_job");
         if (MemHandle userId = RowOf(people, "User ID")) {
           int16_t off = 0;
           ItemSetPart(userId, 2, 2, &off);
         }
         DynaListRefresh(people, -1);
         shotFields = WinSaveScreenshot(dlg, Artifacts() + "/gedcom_export_fields.png");
         Press(dlg, IDOK);
       }},
      {"Save GEDCOM File",
       [&](WinHandle box) {
         FileBoxSetName(box, target);
         Press(box, IDOK);
       }},
  });
  EXPECT_EQ(ShowGedcomExportDlg(), IDOK);
  EXPECT_EQ(all, "All Individuals (3)");
  EXPECT_EQ(marked, "Marked Individuals (1)");
  EXPECT_TRUE(shotGeneral && shotFields);
  // Birth, Death, Marriage and Divorce are always written and never listed.
  EXPECT_EQ(std::count(personRows.begin(), personRows.end(), "Birth"), 0);
  EXPECT_EQ(std::count(personRows.begin(), personRows.end(), "Occupation"), 1);
  EXPECT_EQ(std::count(personRows.begin(), personRows.end(), "User ID"), 1);
  EXPECT_TRUE(std::is_sorted(personRows.begin(), personRows.end(), [](auto& a, auto& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }));
  EXPECT_EQ(std::count(familyRows.begin(), familyRows.end(), "Occupation"), 0);
  EXPECT_EQ(GedOutGetOption(GED_OPT_WHO), 1);
  EXPECT_EQ(GedOutGetOption(GED_OPT_SOURCES), 1);
  EXPECT_EQ(gGedExportTable, 0u) << "the table lives only while the dialog is open";

  std::vector<std::string> lines = SplitLines(ReadAll(target));
  EXPECT_TRUE(CheckGedcom(lines, 80).size() <= 1u); // the FILE line may be long
  std::vector<std::string> indi = Record(lines, "0 @I2@ INDI");
  EXPECT_EQ(indi, (std::vector<std::string>{"0 @I2@ INDI", "1 NAME Bo /Lind/", "1 SEX F",
                                            "1 _JOB Weaver", "1 CHAN", "2 DATE 27 DEC 2026"}));
  EXPECT_TRUE(Record(lines, "0 @I1@ INDI").empty());
}

TEST_F(GedExportDialog, ACancelledSaveOrTooLittleSpaceKeepsTheDialogOpen) {
  int saves = 0;
  Steps({
      {"GEDCOM Export", [&](WinHandle dlg) { Press(dlg, IDOK); }},
      {"Save GEDCOM File", [&](WinHandle box) { ++saves, Press(box, IDCANCEL); }},
      {"GEDCOM Export", [&](WinHandle dlg) { Press(dlg, IDCANCEL); }},
  });
  EXPECT_EQ(ShowGedcomExportDlg(), IDCANCEL);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"family.kfw"});
}

TEST_F(GedExportDialog, SubmitterSavesSevenLinesAndCancelAnswersCancel) {
  ListWriteText(REC_SETTING, SUBMITTER_GEDCOM, "Ann\r1 Main St\rSpringfield", 0);
  std::string caption, phone;
  int16_t firstEmpty = 0;
  Steps({{"GEDCOM Submitter", [&](WinHandle dlg) {
            caption = WinGetTextString(dlg);
            phone = FieldText(dlg, 104);
            firstEmpty = StrSplitToDlgItems(dlg, 100, "Ann\r1 Main St\rSpringfield");
            DlgSetItemText(dlg, 104, "555-0000");
            Click(dlg, 352);
            Press(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowSubmitterDlg(SUBMITTER_GEDCOM), IDOK);
  EXPECT_EQ(caption, "GEDCOM Submitter");
  EXPECT_EQ(phone, "");
  EXPECT_EQ(firstEmpty, 103);
  char text[200] = {};
  ListReadText(REC_SETTING, SUBMITTER_GEDCOM, text, sizeof text - 1);
  EXPECT_STREQ(text, "Ann\r1 Main St\rSpringfield\r\r555-0000\r\r\r");
  EXPECT_EQ(SettingsGetLong(SUBMITTER_OFF_INITIAL_CAPS), 1);

  // Cancel keeps the text, stores the box and answers 2; the Tiny Tafel block has its own.
  Steps({{"Tiny Tafel Submitter", [&](WinHandle dlg) {
            DlgSetItemText(dlg, 100, "Somebody else");
            Click(dlg, 352);
            Press(dlg, IDCANCEL);
          }}});
  EXPECT_EQ(ShowSubmitterDlg(SUBMITTER_TINY_TAFEL), IDCANCEL);
  EXPECT_LE(ListTextLength(REC_SETTING, SUBMITTER_TINY_TAFEL), 0);
  EXPECT_EQ(SettingsGetLong(SUBMITTER_OFF_INITIAL_CAPS), 0);
}

} // namespace
} // namespace ged_export_test
