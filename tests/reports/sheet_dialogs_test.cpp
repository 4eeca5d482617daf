// The Person Sheet, Family Group Sheet and Blank Forms dialogs driven through their shells:
// whom the sheets cover, what each destination shows, OK storing the choices and running the
// builder, a report that cannot be written keeping the dialog open, Blank Forms borrowing the
// sheet's template and putting it back; and sheets of a small family written to RTF, text,
// web pages and the print file.
#include "reports/sheet_build.h"

#include "core/date_today.h"
#include "core/date_value.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/pref_dialogs.h"
#include "editing/sources.h"
#include "output/print_engine.h"
#include "output/print_file.h"
#include "output/printer_setup.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/sheet_writer.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/new_family_file.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "tools/name_index.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/gattab.h"
#include "ui/msgbox.h"
#include "ui/progress.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"
#include "ui/services/pick_services.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Radio(WinHandle dlg, int32_t first, int32_t last, int32_t id) {
  DlgCheckRadioButton(dlg, first, last, id);
  Command(dlg, id);
}
void Shot(WinHandle dlg, const std::string& file) {
  WinUpdate(dlg);
  EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/" + file));
}

uint8_t gWebMenu = 0;
std::string gStatus; // the frame's status bar as the dialog shells see it

class SheetDialogs : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    folder_ = TestFolder();
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder_));
    DateTestSetToday(27, 12, 2026);
    DlgRegisterClasses();
    CtlRegisterClasses();
    gWebMenu = 0;
    SheetInstallDialogLogic(&gWebMenu);
    PickListServices pick;
    pick.wordProcessorPath = [] { return "/bin/sh"; }; // programs that are there
    pick.browserPath = [] { return "/bin/sh"; };
    PickListInstallServices(pick);
    savedProgram_ = gProgramFolder;
    program_ = folder_ + "/Program";
    reports_ = folder_ + "/Reports";
    fs::create_directories(program_);
    fs::create_directories(reports_);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program_.c_str());
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    gOutMinFree = 0;
    MakeFamily();
  }
  void TearDown() override {
    gReportFolder[0] = '\0';
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgram_.c_str());
    PickListInstallServices({});
    DlgLogicRemoveAll();
    ProgressClose();
    IndexFree();
    DateTestSetToday(0, 0, 0);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    gFamilyFileName[0] = '\0';
    WinTestReset();
  }

  static int32_t Person(int16_t sex, const char* first, const char* last) {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  }
  static void Born(int32_t id, int16_t month, int16_t day, int16_t year, const char* place) {
    ListReadRecord(REC_PERSON, gPersonRec, id);
    DateEntry d{};
    d.value = DateMake(month, day, year, 0, nullptr);
    ASSERT_EQ(RecSetEvent(gPersonRec, FIELD_BIRTH, &d, place, ""), 0);
    ListWriteRecord(REC_PERSON, gPersonRec);
  }
  static void Note(int16_t type, int32_t id, int16_t field, const std::string& text) {
    MemHandle rec = type == REC_PERSON ? gPersonRec : gFamilyRec;
    ListReadRecord(type, rec, id);
    RecSetNoteId(rec, field, ListWriteText(REC_TEXT, 0, text.c_str(), 0));
    ListWriteRecord(type, rec);
  }
  // John Smith and Mary Jones with their son William; Hank Lone without a wife.
  void MakeFamily() {
    john_ = Person(1, "John", "Smith");
    mary_ = Person(2, "Mary", "Jones");
    will_ = Person(1, "William", "Smith");
    hank_ = Person(1, "Hank", "Lone");
    family_ = FamilyNew(john_, mary_);
    FamilyAddChild(family_, will_);
    lone_ = FamilyNew(hank_, 0);
    Born(john_, 3, 12, 1850, "Boston, Suffolk");
    Born(will_, 9, 4, 1880, "Salem");
    Note(REC_PERSON, john_, DEF_ID_PERSON_NOTES, "John kept the village shop.");
    Note(REC_FAMILY, family_, DEF_ID_FAMILY_NOTES, "They married in the spring.");
    ASSERT_EQ(IndexRebuild(), 0); // the name order of sorted reports
  }
  static void StoreJob(ReportKind kind, std::function<void(ReportJobTemplate&)> change) {
    ReportJobTemplate t = SheetJobGet(kind);
    change(t);
    SheetJobPut(kind, t);
  }
  // A sheet report of the stored template run from its dialog's OK, a Save dialog (when the
  // destination asks for one) taking its proposal; the dialog's end code.
  static int16_t RunSheets(ReportKind kind, int32_t family) {
    Inside(kind == REPORT_PERSON_SHEET ? "Person Sheet" : "Family Group Sheet", [](WinHandle dlg) {
      WinTestKeyPress(VK_RETURN); // for a Save dialog
      Command(dlg, IDOK);
      Wake(dlg);
    });
    return kind == REPORT_PERSON_SHEET ? ShowPersonSheetDlg(family)
                                       : ShowFamilyGroupSheetDlg(family);
  }
  std::vector<fs::path> Files(const std::string& ext) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(reports_))
      if (e.path().extension() == ext) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<uint8_t> PrintFile() const {
    std::ifstream in(program_ + "/~Print.fil", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  std::string folder_, program_, reports_, savedProgram_;
  int32_t john_ = 0, mary_ = 0, will_ = 0, hank_ = 0, family_ = 0, lone_ = 0;
};

TEST_F(SheetDialogs, PersonSheetWhoRadiosNameThePartnersAndFallBack) {
  // "Marked People Only" remembered while nobody is marked: the dialog opens on "Both".
  StoreJob(REPORT_PERSON_SHEET, [](ReportJobTemplate& t) { t.words[JOB_WHO] = 4; });
  std::string husband, wife, marked, everybody, title;
  bool markedEnabled = true, bothChecked = false;
  Inside("Person Sheet", [&](WinHandle dlg) {
    husband = DlgGetItemTextString(dlg, 100);
    wife = DlgGetItemTextString(dlg, 101);
    marked = DlgGetItemTextString(dlg, 103);
    everybody = DlgGetItemTextString(dlg, 104);
    title = DlgGetItemTextString(dlg, 113);
    markedEnabled = Enabled(dlg, 103);
    bothChecked = DlgButtonIsOn(dlg, 102);
    Shot(dlg, "sheet_dlg_162.png");
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowPersonSheetDlg(family_), IDCANCEL);
  EXPECT_NE(husband.find("John Smith"), std::string::npos) << husband;
  EXPECT_NE(wife.find("Mary Jones"), std::string::npos) << wife;
  EXPECT_EQ(marked, "&Marked People Only (0)");
  EXPECT_EQ(everybody, "&Everybody (4)");
  EXPECT_FALSE(markedEnabled);
  EXPECT_TRUE(bothChecked);
  EXPECT_EQ(title, "Person Sheet");
  EXPECT_EQ(SheetJobGet(REPORT_PERSON_SHEET).words[JOB_WHO], 4); // Cancel stores nothing

  // A family with only a husband: "Both" is disabled and his own button is chosen.
  StoreJob(REPORT_PERSON_SHEET, [](ReportJobTemplate& t) { t.words[JOB_WHO] = 3; });
  bool bothEnabled = true, husbandChecked = false, wifeEnabled = true;
  Inside("Person Sheet", [&](WinHandle dlg) {
    bothEnabled = Enabled(dlg, 102);
    wifeEnabled = Enabled(dlg, 101);
    husbandChecked = DlgButtonIsOn(dlg, 100);
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowPersonSheetDlg(lone_), IDCANCEL);
  EXPECT_FALSE(bothEnabled);
  EXPECT_FALSE(wifeEnabled);
  EXPECT_TRUE(husbandChecked);

  // No family on the card: neither partner nor "Both"; everybody is chosen.
  bool everybodyChecked = false, husbandEnabled = true;
  Inside("Person Sheet", [&](WinHandle dlg) {
    everybodyChecked = DlgButtonIsOn(dlg, 104);
    husbandEnabled = Enabled(dlg, 100);
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowPersonSheetDlg(0), IDCANCEL);
  EXPECT_TRUE(everybodyChecked);
  EXPECT_FALSE(husbandEnabled);

  // With somebody marked the choice is kept and counted.
  ListSetFlag(REC_PERSON, will_, 1, 1);
  StoreJob(REPORT_PERSON_SHEET, [](ReportJobTemplate& t) { t.words[JOB_WHO] = 4; });
  bool markedChecked = false;
  Inside("Person Sheet", [&](WinHandle dlg) {
    marked = DlgGetItemTextString(dlg, 103);
    markedChecked = DlgButtonIsOn(dlg, 103);
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowPersonSheetDlg(family_), IDCANCEL);
  EXPECT_EQ(marked, "&Marked People Only (1)");
  EXPECT_TRUE(markedChecked);
}

// What each destination shows: web style and cover page on the web, fonts on paper, pictures on
// both, the order only for several people off the web, the room only for questionnaires.
TEST_F(SheetDialogs, RefreshShowsWhatTheDestinationUses) {
  struct Case {
    uint8_t webMenu;
    int16_t stored, dest;
    bool style, fonts, pictures, sort;
  };
  const Case cases[] = {
      {0, OUT_PREVIEW, OUT_PREVIEW, false, true, true, true},
      {0, OUT_RTF_FILE, OUT_RTF_FILE, false, false, false, true},
      {0, OUT_WEB_FOLDER, OUT_WORDPROC, false, false, false, true}, // not offered: the first
      {1, OUT_WEB_FOLDER, OUT_WEB_FOLDER, true, false, true, false},
      {1, OUT_PREVIEW, OUT_BROWSER, true, false, true, false}, // the web menu opens on the web
  };
  for (const Case& c : cases) {
    gWebMenu = c.webMenu;
    StoreJob(REPORT_PERSON_SHEET, [&](ReportJobTemplate& t) {
      t.words[JOB_DEST] = c.stored;
      t.words[JOB_WHO] = 5;
    });
    bool style = false, styleLabel = false, cover = false, fonts = false, pictures = false,
         sort = false, roomBefore = true, roomAfter = false, sortForBoth = true;
    Inside("Person Sheet", [&](WinHandle dlg) {
      style = Visible(dlg, 116);
      styleLabel = Visible(dlg, 115);
      cover = Visible(dlg, 118);
      fonts = Visible(dlg, 120);
      pictures = Visible(dlg, 112);
      sort = Visible(dlg, 106) && Visible(dlg, 105);
      roomBefore = Visible(dlg, 110);
      Radio(dlg, 107, 108, 108);
      roomAfter = Visible(dlg, 110) && Visible(dlg, 109);
      if (c.webMenu && c.stored == OUT_WEB_FOLDER) Shot(dlg, "sheet_dlg_162_web.png");
      Radio(dlg, 100, 104, 102);
      sortForBoth = Visible(dlg, 106);
      Close(dlg, IDCANCEL);
    });
    EXPECT_EQ(ShowPersonSheetDlg(family_), IDCANCEL);
    SCOPED_TRACE(testing::Message() << "web menu " << int(c.webMenu) << " dest " << c.stored);
    EXPECT_EQ(style, c.style);
    EXPECT_EQ(styleLabel, c.style);
    EXPECT_EQ(cover, c.style);
    EXPECT_EQ(fonts, c.fonts);
    EXPECT_EQ(pictures, c.pictures);
    EXPECT_EQ(sort, c.sort);
    EXPECT_FALSE(roomBefore);
    EXPECT_TRUE(roomAfter);
    EXPECT_FALSE(sortForBoth);
  }

  // The Family Group Sheet: the order for every choice but the current family; "Families with
  // a Marked Spouse" only when somebody is marked.
  gWebMenu = 0;
  StoreJob(REPORT_FAMILY_GROUP, [](ReportJobTemplate& t) {
    t.words[JOB_WHO] = 4;
    t.words[JOB_DEST] = OUT_PRINTER;
  });
  std::string all;
  bool markedEnabled = true, currentChecked = false, sortCurrent = true, sortAll = false,
       fonts = false;
  Inside("Family Group Sheet", [&](WinHandle dlg) {
    all = DlgGetItemTextString(dlg, 102);
    markedEnabled = Enabled(dlg, 101);
    currentChecked = DlgButtonIsOn(dlg, 100);
    sortCurrent = Visible(dlg, 104);
    fonts = Visible(dlg, 118);
    Radio(dlg, 100, 102, 102);
    sortAll = Visible(dlg, 104) && Visible(dlg, 103);
    Shot(dlg, "sheet_dlg_196.png");
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowFamilyGroupSheetDlg(family_), IDCANCEL);
  EXPECT_EQ(all, "&All Families (2)");
  EXPECT_FALSE(markedEnabled);
  EXPECT_TRUE(currentChecked);
  EXPECT_FALSE(sortCurrent);
  EXPECT_TRUE(sortAll);
  EXPECT_TRUE(fonts);
}

// "Fonts..." opens the Fonts dialog on its Sheets tab over the sheet dialog, which stays.
TEST_F(SheetDialogs, FontsButtonOpensTheFontsDialogOnTheSheetsTab) {
  DlgShellServices services;
  services.statusText = [](const char* text) { gStatus = text; };
  DlgShellInstallServices(services);
  PrefDialogsInstall();
  gStatus.clear();
  StoreJob(REPORT_PERSON_SHEET, [](ReportJobTemplate& t) { t.words[JOB_DEST] = OUT_PREVIEW; });
  bool stillOpen = false;
  int16_t tab = -1;
  Inside("Person Sheet", [&](WinHandle dlg) {
    Inside("Fonts", [&](WinHandle fonts) {
      tab = GatTabGetSel(DlgGetItem(fonts, 100));
      Close(fonts, IDCANCEL);
    });
    Command(dlg, 120);
    stillOpen = WinFindWindow(nullptr, "Person Sheet") == dlg;
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowPersonSheetDlg(family_), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(tab, 2) << "Sheets";
  EXPECT_EQ(gStatus, "");
  PageLogicInstall(471, nullptr); // the Startup and Dates pages came with the dialogs
  PageLogicInstall(475, nullptr);
  // The same for "Cover Page..." on the web while the cover page dialog's logic is not there.
  gWebMenu = 1;
  stillOpen = false;
  Inside("Person Sheet", [&](WinHandle dlg) {
    Command(dlg, 118);
    stillOpen = WinFindWindow(nullptr, "Person Sheet") == dlg;
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowPersonSheetDlg(family_), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(gStatus, "The Cover Page dialog is not available yet.");
  DlgShellInstallServices({});
}

TEST_F(SheetDialogs, OkStoresTheChoicesAndWritesTheSheets) {
  StoreJob(REPORT_PERSON_SHEET, [](ReportJobTemplate& t) { t.words[JOB_DEST] = OUT_WORDPROC; });
  Inside("Person Sheet", [&](WinHandle dlg) {
    Radio(dlg, 100, 104, 104);
    Radio(dlg, 107, 108, 108);
    DlgSetButtonOn(dlg, 111, true);
    DlgSetItemText(dlg, 113, "Our People");
    Close(dlg, IDOK);
  });
  EXPECT_EQ(ShowPersonSheetDlg(family_), OUT_AFTER_WORDPROC);
  ReportJobTemplate t = SheetJobGet(REPORT_PERSON_SHEET);
  EXPECT_EQ(t.words[JOB_KIND], REPORT_PERSON_SHEET);
  EXPECT_EQ(t.words[JOB_DEST], OUT_WORDPROC);
  EXPECT_EQ(t.words[JOB_WHO], 5);
  EXPECT_EQ(t.words[JOB_SHEET_FORMAT], SHEET_QUESTIONNAIRE);
  EXPECT_EQ(t.words[JOB_SOURCES], 1);
  EXPECT_EQ(t.words[JOB_PICTURES], 0);
  EXPECT_EQ(t.words[JOB_SORT], 4);
  EXPECT_STREQ(t.title, "Our People");
  std::vector<fs::path> rtf = Files(".rtf");
  ASSERT_EQ(rtf.size(), 1u);
  EXPECT_EQ(ReadAll(rtf[0]).rfind("{\\rtf", 0), 0u);
  EXPECT_EQ(gReportJob, nullptr);
}

// A report that cannot be written answers 0: the dialog stays open for another try.
TEST_F(SheetDialogs, AReportThatCannotBeWrittenKeepsTheDialogOpen) {
  std::ofstream(folder_ + "/plain").put('x');
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s/plain/Reports", folder_.c_str());
  for (ReportKind kind : {REPORT_PERSON_SHEET, REPORT_FAMILY_GROUP}) {
    StoreJob(kind, [](ReportJobTemplate& t) { t.words[JOB_DEST] = OUT_WORDPROC; });
    const char* caption = kind == REPORT_PERSON_SHEET ? "Person Sheet" : "Family Group Sheet";
    bool stillOpen = false;
    Inside(caption, [&](WinHandle dlg) {
      Command(dlg, IDOK);
      stillOpen = WinFindWindow(nullptr, caption) == dlg;
      Close(dlg, IDCANCEL);
    });
    int16_t result = kind == REPORT_PERSON_SHEET ? ShowPersonSheetDlg(family_)
                                                 : ShowFamilyGroupSheetDlg(family_);
    EXPECT_EQ(result, IDCANCEL) << kind;
    EXPECT_TRUE(stillOpen) << kind;
    EXPECT_EQ(gReportJob, nullptr);
  }
}

// Esc while the set of subjects is built (everybody) or between two sheets (the couple): the
// run stops, nothing is handed on, the dialog stays open and the run leaves nothing behind.
TEST_F(SheetDialogs, EscStopsTheRunAndKeepsTheDialogOpen) {
  for (ReportKind kind : {REPORT_PERSON_SHEET, REPORT_FAMILY_GROUP}) {
    for (int16_t who : {int16_t(5), int16_t(3)}) {
      StoreJob(kind, [&](ReportJobTemplate& t) {
        t.words[JOB_DEST] = OUT_WORDPROC;
        t.words[JOB_WHO] = who;
        t.words[JOB_SOURCES] = 1;
      });
      const char* caption = kind == REPORT_PERSON_SHEET ? "Person Sheet" : "Family Group Sheet";
      bool stillOpen = false;
      const uint32_t blocks = MemLiveBlocks();
      Inside(caption, [&](WinHandle dlg) {
        WinTestKeyPress(VK_ESCAPE);
        Command(dlg, IDOK);
        stillOpen = WinFindWindow(nullptr, caption) == dlg;
        Close(dlg, IDCANCEL);
      });
      int16_t result = kind == REPORT_PERSON_SHEET ? ShowPersonSheetDlg(family_)
                                                   : ShowFamilyGroupSheetDlg(family_);
      SCOPED_TRACE(testing::Message() << "kind " << kind << " who " << who);
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_TRUE(stillOpen);
      EXPECT_EQ(gReportJob, nullptr);
      EXPECT_EQ(gProgressDlg, 0u);
      EXPECT_EQ(MemLiveBlocks(), blocks);
      EXPECT_EQ(CiteNumExists(), 0);
      EXPECT_EQ(gReportIndex, 0u);
    }
  }
}

TEST_F(SheetDialogs, BlankFormsBorrowTheSheetTemplateAndPutItBack) {
  StoreJob(REPORT_FAMILY_GROUP, [](ReportJobTemplate& t) {
    t.words[JOB_WHO] = 5;
    t.words[JOB_DEST] = OUT_RTF_FILE;
    t.words[JOB_SHEET_FORMAT] = SHEET_QUESTIONNAIRE;
    std::snprintf(t.title, sizeof t.title, "Kept");
  });
  const ReportJobTemplate before = SheetJobGet(REPORT_FAMILY_GROUP);
  BlankFormsSettings s = BlankFormsGet();
  EXPECT_EQ(s.destination, OUT_PREVIEW); // the new file's default
  s.destination = OUT_PRINTER;
  s.familyForm = 1;
  s.room = 2;
  BlankFormsPut(s);
  bool childrenShown = false, spousesShown = true, spousesAfter = false, childrenAfter = true;
  std::string title;
  Inside("Blank Forms", [&](WinHandle dlg) {
    childrenShown = Visible(dlg, 106);
    spousesShown = Visible(dlg, 107);
    title = DlgGetItemTextString(dlg, 109);
    Radio(dlg, 103, 104, 103);
    spousesAfter = Visible(dlg, 107);
    childrenAfter = Visible(dlg, 106);
    Shot(dlg, "sheet_dlg_224.png");
    Radio(dlg, 103, 104, 104);
    DlgSetItemText(dlg, 109, "Forms to fill in");
    Close(dlg, IDOK);
  });
  EXPECT_EQ(ShowBlankFormsDlg(), OUT_AFTER_PRINT);
  EXPECT_TRUE(childrenShown);
  EXPECT_FALSE(spousesShown);
  EXPECT_TRUE(spousesAfter);
  EXPECT_FALSE(childrenAfter);
  EXPECT_FALSE(title.empty());
  const ReportJobTemplate after = SheetJobGet(REPORT_FAMILY_GROUP);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  s = BlankFormsGet();
  EXPECT_EQ(s.reserved, 0);
  EXPECT_EQ(s.familyForm, 1);
  EXPECT_EQ(s.room, 2);
  EXPECT_EQ(s.destination, OUT_PRINTER);
  EXPECT_STREQ(s.title, "Forms to fill in");
  std::vector<uint8_t> file = PrintFile();
  ASSERT_FALSE(file.empty());
  std::vector<PrintFileRecord> records = PrintFileReadRecords(file);
  EXPECT_FALSE(records.empty());
  // Room for four children on Letter paper fills the one page: the writing room under the
  // last notes heading ends with the page instead of spilling onto a second one.
  s.room = 4;
  BlankFormsPut(s);
  Inside("Blank Forms", [&](WinHandle dlg) { Close(dlg, IDOK); });
  EXPECT_EQ(ShowBlankFormsDlg(), OUT_AFTER_PRINT);
  ASSERT_TRUE(PrinterMakeChoice(gPrinter, PRINTER_TO_FILE, 1, 1));
  const std::string pdf = folder_ + "/blank.pdf";
  int32_t printed = 0;
  ASSERT_EQ(PrintEngineToPdf(PrintFile(), pdf.c_str(), 0, 0, &printed), 0);
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(gPrinter.paperHeight, 792);
  PrinterFreeSetup(gPrinter);
  if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0)
    std::system(("pdftoppm -png -r 60 -f 1 -l 2 '" + pdf + "' '" + Artifacts() +
                 "/sheet_blank_family_letter'")
                    .c_str());
}

} // namespace

namespace {

size_t At(const std::string& text, const std::string& what) {
  return text.find(what);
}

// Everybody's Person Sheets to the word processor, in name order, one page each; the couple's
// Family Group Sheet to a text file; the family's sheets on paper through the print file.
TEST_F(SheetDialogs, SheetsOfTheFamilyGoToRtfTextAndThePrintFile) {
  StoreJob(REPORT_PERSON_SHEET, [](ReportJobTemplate& t) {
    t.words[JOB_DEST] = OUT_WORDPROC;
    t.words[JOB_WHO] = 5;
    t.words[JOB_SORT] = 1;
  });
  EXPECT_EQ(RunSheets(REPORT_PERSON_SHEET, family_), OUT_AFTER_WORDPROC);
  std::vector<fs::path> rtf = Files(".rtf");
  ASSERT_EQ(rtf.size(), 1u);
  std::string doc = ReadAll(rtf[0]);
  std::ofstream(Artifacts() + "/sheet_people.rtf", std::ios::binary) << doc;
  // Jones, Lone, Smith John, Smith William.
  size_t mary = At(doc, "Name:\\tab Mary Jones"), hank = At(doc, "Name:\\tab Hank Lone"),
         john = At(doc, "Name:\\tab John Smith"), will = At(doc, "Name:\\tab William Smith");
  EXPECT_NE(mary, std::string::npos);
  EXPECT_LT(mary, hank);
  EXPECT_LT(hank, john);
  EXPECT_LT(john, will);
  EXPECT_NE(will, std::string::npos);
  EXPECT_NE(At(doc, "John kept the village shop."), std::string::npos);
  size_t pages = 0;
  for (size_t at = doc.find("\\page"); at != std::string::npos; at = doc.find("\\page", at + 1))
    ++pages;
  EXPECT_GE(pages, 3u) << "a page break after each of the first three sheets";

  StoreJob(REPORT_FAMILY_GROUP, [](ReportJobTemplate& t) {
    t.words[JOB_DEST] = OUT_TEXT_FILE;
    t.words[JOB_WHO] = 3;
  });
  EXPECT_EQ(RunSheets(REPORT_FAMILY_GROUP, family_), OUT_AFTER_NOTHING);
  std::vector<fs::path> txt = Files(".txt");
  ASSERT_EQ(txt.size(), 1u);
  std::string text = ReadAll(txt[0]);
  std::ofstream(Artifacts() + "/sheet_family.txt", std::ios::binary) << text;
  EXPECT_NE(At(text, "Family Group Sheet"), std::string::npos) << text;
  EXPECT_NE(At(text, "John Smith"), std::string::npos) << text;
  EXPECT_NE(At(text, "Mary Jones"), std::string::npos) << text;
  EXPECT_NE(At(text, "William Smith"), std::string::npos) << text;
  EXPECT_NE(At(text, "John kept the village shop."), std::string::npos) << text;

  StoreJob(REPORT_PERSON_SHEET, [](ReportJobTemplate& t) {
    t.words[JOB_DEST] = OUT_PRINTER;
    t.words[JOB_WHO] = 3;
  });
  EXPECT_EQ(RunSheets(REPORT_PERSON_SHEET, family_), OUT_AFTER_PRINT);
  std::vector<uint8_t> file = PrintFile();
  std::string all(file.begin(), file.end());
  EXPECT_NE(all.find("John"), std::string::npos);
  EXPECT_NE(all.find("Mary"), std::string::npos);
  EXPECT_FALSE(PrintFileReadRecords(file).empty());
  // The print engine lays the couple's two sheets out on a page each.
  const std::string pdf = folder_ + "/sheets.pdf";
  int32_t printed = 0;
  ASSERT_EQ(PrintEngineToPdf(file, pdf.c_str(), 0, 0, &printed), 0);
  EXPECT_EQ(printed, 2);
  PrinterFreeSetup(gPrinter);
  if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0)
    std::system(("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + Artifacts() +
                 "/sheet_person_printed'")
                    .c_str());
}

} // namespace

namespace {

// From the Internet menu: a web page for every person, each titled "Person Sheet", a spouse's
// row linking to the spouse's own page, and the name index written at the end.
TEST_F(SheetDialogs, WebPersonSheetsGiveAPageEachAndTheNameIndex) {
  gWebMenu = 1;
  StoreJob(REPORT_PERSON_SHEET, [](ReportJobTemplate& t) {
    t.words[JOB_DEST] = OUT_WEB_FOLDER;
    t.words[JOB_WHO] = 5;
    std::snprintf(t.title, sizeof t.title, "Our Family");
  });
  EXPECT_EQ(RunSheets(REPORT_PERSON_SHEET, family_), OUT_AFTER_NOTHING);
  std::vector<fs::path> pages = Files(".htm");
  std::vector<std::string> people;
  std::string john, index, names;
  for (const fs::path& p : pages) {
    std::string html = ReadAll(p);
    if (html.find("<B>Name</B>") != std::string::npos) {
      people.push_back(html);
      EXPECT_NE(html.find("<H2><CENTER>Person Sheet</CENTER></H2>"), std::string::npos);
      if (html.find("<B>John Smith</B>") != std::string::npos) john = html;
    }
    if (p.parent_path().filename() == "PS_IDX" && p.filename() == "IDX001.htm") index = html;
    names += p.filename().string() + " ";
  }
  ASSERT_EQ(people.size(), 4u) << names;
  EXPECT_NE(names.find("PS_TOC.htm"), std::string::npos) << "no contents page: " << names;
  // Every page is well-formed enough for tidy, and every link inside the site resolves.
  const bool tidy = std::system("command -v tidy >/dev/null 2>&1") == 0;
  for (const fs::path& p : pages) {
    if (tidy) {
      int rc = std::system(("tidy -errors -q '" + p.string() + "' >/dev/null 2>&1").c_str());
      EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) < 2) << p;
    }
    std::string html = ReadAll(p);
    for (size_t at = html.find("HREF=\""); at != std::string::npos;
         at = html.find("HREF=\"", at + 1)) {
      std::string target = html.substr(at + 6, html.find('"', at + 6) - at - 6);
      target = target.substr(0, target.find('#'));
      if (target.empty() || target.rfind("http", 0) == 0 || target.rfind("mailto:", 0) == 0)
        continue; // the maker's page and addresses lead out of the site
      EXPECT_TRUE(fs::exists(p.parent_path() / target)) << p << " -> " << target;
    }
  }
  EXPECT_NE(john.find("<A HREF=\"PS01_002.htm\">Mary Jones</A>"), std::string::npos) << john;
  // The index, in name order, points at each person's page.
  size_t mary = index.find("PS01_002.htm\">Mary"), hank = index.find("PS01_004.htm\">Hank"),
         johnAt = index.find("PS01_001.htm\">John"), will = index.find("PS01_003.htm\">William");
  EXPECT_NE(mary, std::string::npos) << index;
  EXPECT_LT(mary, hank);
  EXPECT_LT(hank, johnAt);
  EXPECT_LT(johnAt, will);
  EXPECT_NE(will, std::string::npos);
}

// Blank Forms to the word processor: one form for nobody, with the dotted places to fill in.
TEST_F(SheetDialogs, BlankPersonFormForNobodyToRtf) {
  BlankFormsSettings s = BlankFormsGet();
  s.destination = OUT_WORDPROC;
  s.familyForm = 0;
  s.room = 1;
  BlankFormsPut(s);
  Inside("Blank Forms", [](WinHandle dlg) { Close(dlg, IDOK); });
  EXPECT_EQ(ShowBlankFormsDlg(), OUT_AFTER_WORDPROC);
  std::vector<fs::path> rtf = Files(".rtf");
  ASSERT_EQ(rtf.size(), 1u);
  std::string doc = ReadAll(rtf[0]);
  std::ofstream(Artifacts() + "/sheet_blank.rtf", std::ios::binary) << doc;
  EXPECT_EQ(doc.find("Smith"), std::string::npos);
  EXPECT_EQ(doc.find("Jones"), std::string::npos);
  EXPECT_NE(doc.find("Name:"), std::string::npos);
  EXPECT_NE(doc.find("Birth:\\tab ......"), std::string::npos) << doc.substr(0, 3000);
}

} // namespace

namespace {

// A word processor reads the sheet: the couple's Family Group Sheet as RTF, converted by
// LibreOffice to PDF, has its title, rows and notes as text; its first page is kept as a PNG.
TEST_F(SheetDialogs, FamilyGroupSheetRtfReadsInLibreOffice) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "soffice (Debian package libreoffice-writer-nogui) is not installed";
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftotext (Debian package poppler-utils) is not installed";
  StoreJob(REPORT_FAMILY_GROUP, [](ReportJobTemplate& t) {
    t.words[JOB_DEST] = OUT_WORDPROC;
    t.words[JOB_WHO] = 3;
  });
  ASSERT_EQ(RunSheets(REPORT_FAMILY_GROUP, family_), OUT_AFTER_WORDPROC);
  std::vector<fs::path> rtf = Files(".rtf");
  ASSERT_EQ(rtf.size(), 1u);
  const fs::path out = fs::path(folder_) / "converted";
  fs::create_directories(out);
  const fs::path source = out / "sheet.rtf";
  fs::copy_file(rtf[0], source);
  const std::string o = out.string();
  std::string cmd = "cd '" + o + "' && HOME='" + o +
                    "' timeout 180 soffice -env:UserInstallation=file://" + o +
                    "/profile --headless --convert-to pdf --outdir '" + o + "' '" +
                    source.string() + "' >/dev/null 2>&1";
  std::system(cmd.c_str());
  const fs::path pdf = out / "sheet.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice made no PDF";
  std::system(("pdftotext -layout '" + pdf.string() + "' '" + o + "/sheet.txt'").c_str());
  std::string text = ReadAll(out / "sheet.txt");
  for (const char* want :
       {"Family Group Sheet", "Name:", "John Smith", "Birth:", "Boston, Suffolk", "Mary Jones",
        "Children:", "William Smith", "Salem", "John kept the village shop.", "Page 1"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0)
    std::system(("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
                 Artifacts() + "/sheet_family_libreoffice'")
                    .c_str());
}

} // namespace

namespace {

// Family Group Sheets of all families on the web: a page for each family and the name index.
TEST_F(SheetDialogs, WebFamilyGroupSheetsGiveAPageEachFamily) {
  gWebMenu = 1;
  StoreJob(REPORT_FAMILY_GROUP, [](ReportJobTemplate& t) {
    t.words[JOB_DEST] = OUT_WEB_FOLDER;
    t.words[JOB_WHO] = 5;
  });
  EXPECT_EQ(RunSheets(REPORT_FAMILY_GROUP, family_), OUT_AFTER_NOTHING);
  int sheets = 0;
  bool smith = false, lone = false, index = false;
  for (const fs::path& p : Files(".htm")) {
    std::string html = ReadAll(p);
    if (html.find("<H2><CENTER>Family Group Sheet</CENTER></H2>") != std::string::npos) {
      ++sheets;
      smith |= html.find("<B>John Smith</B>") != std::string::npos &&
               html.find("William Smith") != std::string::npos;
      lone |= html.find("<B>Hank Lone</B>") != std::string::npos;
    }
    index |= p.parent_path().filename().string().find("_IDX") != std::string::npos &&
             html.find("Hank") != std::string::npos;
  }
  EXPECT_EQ(sheets, 2);
  EXPECT_TRUE(smith);
  EXPECT_TRUE(lone);
  EXPECT_TRUE(index);
}

} // namespace

namespace {

// "Sources": a cited birth gets its endnote number, and the endnotes come at the end of the
// report as a source list; without "Sources" neither appears.
TEST_F(SheetDialogs, SourcesNumberTheCitationsAndListTheEndnotes) {
  const int32_t source = SourceCreate(SOURCE_TYPE_FREE_FORM);
  ASSERT_GT(source, 0);
  {
    ListReadRecord(REC_SOURCE, gPersonRec2, source);
    int16_t kind = DEF_SOURCE_FIELD;
    int16_t field = FieldFindByTag(&kind, "TITL");
    MemOwned item(ItemNew(1, 0));
    ItemSetPart(item.get(), 0, 2, &field);
    const char title[] = "Parish register of Boston";
    ItemSetPart(item.get(), 1, sizeof title, title);
    RecPutItem(gPersonRec2, SOURCE_TAG_FIELDS, item.get());
    ListWriteRecord(REC_SOURCE, gPersonRec2);
  }
  ListReadRecord(REC_PERSON, gPersonRec, john_);
  int16_t index = RecGetEvent(gPersonRec, FIELD_BIRTH, nullptr, nullptr, nullptr, nullptr);
  const int16_t tag = static_cast<int16_t>(TAG_EVENTS + index);
  MemOwned item(RecGetItem(gPersonRec, tag));
  MemOwned cites(ValueListNew());
  ValueListInsert(cites.get(), -1, source, "page 12");
  ValueListStore(item.get(), CITE_PART_EVENT, cites.get(), VALUE_LIST_IN_PART);
  RecPutItem(gPersonRec, tag, item.get());
  ListWriteRecord(REC_PERSON, gPersonRec);

  for (int32_t sources : {1, 0}) {
    fs::remove_all(reports_);
    fs::create_directories(reports_);
    StoreJob(REPORT_PERSON_SHEET, [&](ReportJobTemplate& t) {
      t.words[JOB_DEST] = OUT_WORDPROC;
      t.words[JOB_WHO] = 1;
      std::memcpy(&t.words[JOB_SOURCES], &sources, sizeof sources);
    });
    ASSERT_EQ(RunSheets(REPORT_PERSON_SHEET, family_), OUT_AFTER_WORDPROC);
    std::vector<fs::path> rtf = Files(".rtf");
    ASSERT_EQ(rtf.size(), 1u);
    std::string doc = ReadAll(rtf[0]);
    SCOPED_TRACE(testing::Message() << "sources " << sources);
    if (sources) std::ofstream(Artifacts() + "/sheet_sources.rtf", std::ios::binary) << doc;
    EXPECT_EQ(doc.find("Parish register of Boston") != std::string::npos, sources == 1)
        << doc.substr(0, 4000);
    EXPECT_EQ(doc.find("Boston, Suffolk{\\fs16\\up6 1}") != std::string::npos, sources == 1);
    EXPECT_EQ(CiteNumExists(), 0);
  }
}

} // namespace
