// The Tiny Tafel report of a small family written by hand: the exchange text of the husband's
// ancestors byte for byte (submitter lines, program line, count, one line per surname in
// Soundex order with the interest characters and places, date line), a birth without a year
// left out, a surname with accented letters coded as the name index codes it, an ancestor the
// index lost counted but not listed; an ancestry wider than 2,000 people walked to its end;
// Esc while the ancestors are collected; the dialog's partners, destinations and choices.
#include "reports/tiny_tafel.h"

#include "core/date_today.h"
#include "core/date_value.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/submitter.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/new_family_file.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "tools/name_index.h"
#include "tools/name_index_internal.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/progress.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/pick_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr char kCaption[] = "Tiny Tafel Report";
uint8_t gWebMenu = 0;

class TinyTafel : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    folder_ = TestFolder();
    // The system's name of the file (UTF-8): the report shows it in Windows-1252.
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder_, "Gen\xC3\xA8ve"));
    StoreSetWriteThrough(0);
    DateTestSetToday(27, 12, 2026);
    DlgRegisterClasses();
    CtlRegisterClasses();
    gWebMenu = 0;
    TafelInstallDialogLogic(&gWebMenu);
    SubmitterInstallDialogLogic();
    PickListServices pick;
    pick.wordProcessorPath = [] { return "/bin/sh"; }; // programs that are there
    pick.browserPath = [] { return "/bin/sh"; };
    PickListInstallServices(pick);
    reports_ = folder_ + "/Reports";
    fs::create_directories(reports_);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    gOutMinFree = 0;
  }
  void TearDown() override {
    gReportFolder[0] = '\0';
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
  static int32_t Parents(int32_t child, int32_t father, int32_t mother) {
    int32_t family = FamilyNew(father, mother);
    FamilyAddChild(family, child);
    return family;
  }

  // William Smith (no birth date) and Ellen Baker (no parents known). William's ancestors:
  //   John Smith 1820 Boston and Maria Ñúñez 1825 Sevilla;
  //   John's parents Thomas Smith 1750 York and Jane Ashcraft (no birth date);
  //   Jane's parents Peter Ashcraft 1730 Leeds and Olga Zeller 1735 Bern;
  //   Maria's parents Diego Ñúñez 1799 Cádiz and Rosa Lopez (born on 12 March, no year);
  //   Rosa's father Luis Lopez 1770 Toledo.
  // Hank Lone (no parents) married Rosa later.
  void MakeFamily() {
    william_ = Person(1, "William", "Smith");
    ellen_ = Person(2, "Ellen", "Baker");
    family_ = FamilyNew(william_, ellen_);
    Born(ellen_, 1, 2, 1882, "Hull");
    const int32_t john = Person(1, "John", "Smith"), maria = Person(2, "Maria",
                                                                    "\xD1\xFA\xF1"
                                                                    "ez");
    Parents(william_, john, maria);
    Born(john, 3, 12, 1820, "Boston");
    Born(maria, 5, 1, 1825, "Sevilla");
    const int32_t thomas = Person(1, "Thomas", "Smith"), jane = Person(2, "Jane", "Ashcraft");
    Parents(john, thomas, jane);
    Born(thomas, 0, 0, 1750, "York");
    const int32_t peter = Person(1, "Peter", "Ashcraft");
    olga_ = Person(2, "Olga", "Zeller");
    Parents(jane, peter, olga_);
    Born(peter, 0, 0, 1730, "Leeds");
    Born(olga_, 0, 0, 1735, "Bern");
    const int32_t diego = Person(1, "Diego",
                                 "\xD1\xFA\xF1"
                                 "ez");
    rosa_ = Person(2, "Rosa", "Lopez");
    Parents(maria, diego, rosa_);
    Born(diego, 0, 0, 1799,
         "C\xE1"
         "diz");
    Born(rosa_, 3, 12, 0, "Madrid");
    const int32_t luis = Person(1, "Luis", "Lopez");
    Parents(rosa_, luis, 0);
    Born(luis, 0, 0, 1770, "Toledo");
    hank_ = Person(1, "Hank", "Lone");
    late_ = FamilyNew(hank_, rosa_);
    ASSERT_EQ(IndexRebuild(), 0);
  }
  static void Store(std::function<void(TafelSettings&)> change) {
    TafelSettings s = TafelSettingsGet();
    change(s);
    TafelSettingsPut(s);
  }
  std::vector<fs::path> Files(const std::string& ending) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(reports_)) {
      const std::string name = e.path().filename().string();
      if (name.size() >= ending.size() &&
          name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string folder_, reports_;
  int32_t william_ = 0, ellen_ = 0, family_ = 0, olga_ = 0, rosa_ = 0, hank_ = 0, late_ = 0;
};

// The exchange text, written here line by line as the format lays it out.
TEST_F(TinyTafel, TextFileFollowsTheExchangeLayoutByteForByte) {
  MakeFamily();
  // The index has lost Olga: her surname is counted on the "Z" line, but no line names it.
  {
    IndexTableView t;
    ASSERT_NE(t.Entry(olga_), nullptr);
    t.Entry(olga_)->flags &= ~INDEX_ENTRY_EXISTS;
  }
  // Name, two address lines of three (the second empty), no phone, e-mail, no web page.
  ListWriteText(REC_SETTING, SUBMITTER_TINY_TAFEL,
                "Ann Researcher\r12 High Street\r\rSpringfield\r\rann@example.org\r\r", 0);
  Store([](TafelSettings& s) {
    s.destination = OUT_TEXT_FILE;
    s.ancestorLevel = 2;
    s.descendantLevel = 0;
    s.birthPlaces = 1;
  });
  Inside(kCaption, [](WinHandle dlg) {
    WinTestKeyPress(VK_RETURN); // the Save dialog takes its proposal
    Command(dlg, IDOK);
    Wake(dlg);
  });
  EXPECT_EQ(ShowTinyTafelReportDlg(family_), OUT_AFTER_NOTHING);
  const std::vector<fs::path> files = Files(".txt");
  ASSERT_EQ(files.size(), 1u);
  const std::string expected = "N Ann Researcher\r\n"
                               "A 12 High Street\r\n"
                               "A Springfield\r\n"
                               "S ann@example.org\r\n"
                               "F Kinweave 7.0\r\n"
                               "Z 5 Gen\xE8ve\r\n"
                               "A226 1730:1730 ASHCRAFT\\Leeds/Leeds\r\n"
                               "L120 1770:1770 LOPEZ\\Toledo/Toledo\r\n"
                               "N520 1799:1825 \xD1\xDA\xD1"
                               "EZ\\C\xE1"
                               "diz/Sevilla\r\n"
                               "S530 1750:1820 SMITH\\York/Boston\r\n"
                               "W 27 Dec 2026\r\n";
  EXPECT_EQ(ReadAll(files[0]), expected);

  // Without places, with the other levels, from the wife's side of Hank's marriage: Rosa
  // (born without a year) adds nothing, her father does.
  Store([](TafelSettings& s) {
    s.ancestorLevel = 3;
    s.descendantLevel = 1;
    s.birthPlaces = 0;
  });
  ListWriteText(REC_SETTING, SUBMITTER_TINY_TAFEL,
                "Ann Researcher\r\r\r\r\r\rhttp://ann.example/\r", 0);
  Inside(kCaption, [](WinHandle dlg) {
    WinTestKeyPress(VK_RETURN);
    Command(dlg, IDOK);
    Wake(dlg);
  });
  EXPECT_EQ(ShowTinyTafelReportDlg(late_), OUT_AFTER_NOTHING);
  const std::vector<fs::path> both = Files(".txt");
  ASSERT_EQ(both.size(), 2u);
  const fs::path second = both[0] == files[0] ? both[1] : both[0];
  EXPECT_EQ(ReadAll(second), "N Ann Researcher\r\n"
                             "B http://ann.example/\r\n"
                             "F Kinweave 7.0\r\n"
                             "Z 1 Gen\xE8ve\r\n"
                             "L120 1770*1770.LOPEZ\r\n"
                             "W 27 Dec 2026\r\n");
  const TafelSettings s = TafelSettingsGet();
  EXPECT_EQ(s.who, 2);
  EXPECT_EQ(s.kind, REPORT_TINY_TAFEL);
}

// A birth of a day and a month but no year dates nothing: the surname is taken from the next
// ancestor who has a year, never as the year -8000.
TEST_F(TinyTafel, BirthWithoutYearIsSkipped) {
  MakeFamily();
  Store([](TafelSettings& s) { s.who = 2; });
  std::optional<TafelTable> table = TafelCollect(late_);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->entries.size(), 1u);
  const TafelEntry& lopez = table->entries[0];
  EXPECT_EQ(lopez.surname, "Lopez");
  EXPECT_EQ(lopez.earliestYear, 1770);
  EXPECT_EQ(lopez.firstFoundYear, 1770);
  EXPECT_EQ(lopez.earliestPlace, "Toledo");
  EXPECT_NE(lopez.firstPerson, rosa_);
}

// Twelve generations of ancestors: the walk reaches 2,048 at once in the last one. The
// parents of the last of them, the Farthings, are still found.
TEST_F(TinyTafel, AncestryWiderThanTwoThousandIsWalkedToTheEnd) {
  const int32_t root = PersonNew(1);
  std::vector<int32_t> generation{root};
  for (int level = 1; level <= 11; ++level) {
    std::vector<int32_t> next;
    for (int32_t child : generation) {
      const int32_t father = PersonNew(1), mother = PersonNew(2);
      Parents(child, father, mother);
      next.push_back(father);
      next.push_back(mother);
    }
    generation = std::move(next);
  }
  ASSERT_EQ(generation.size(), 2048u);
  const int32_t father = Person(1, "Adam", "Farthing"), mother = Person(2, "Eve", "Farthing");
  Born(father, 0, 0, 1600, "Ely");
  Born(mother, 0, 0, 1602, "Wells");
  Parents(generation.back(), father, mother);
  const int32_t family = FamilyNew(root, 0);
  Store([](TafelSettings& s) { s.who = 1; });
  std::optional<TafelTable> table = TafelCollect(family);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->entries.size(), 1u);
  EXPECT_EQ(table->entries[0].surname, "Farthing");
  EXPECT_EQ(table->entries[0].firstPerson, father);
  EXPECT_EQ(table->entries[0].earliestYear, 1600);
  EXPECT_EQ(table->entries[0].firstFoundYear, 1600);
  EXPECT_EQ(gProgressDlg, 0u);
}

// Esc while the ancestors are collected: nothing is written after the file's head, nothing is
// handed on, and the dialog stays open.
TEST_F(TinyTafel, EscWhileCollectingWritesNoLinesAndKeepsTheDialog) {
  MakeFamily();
  ListWriteText(REC_SETTING, SUBMITTER_TINY_TAFEL, "Ann Researcher\r", 0);
  Store([](TafelSettings& s) { s.destination = OUT_WORDPROC; });
  bool stillOpen = false;
  const uint32_t blocks = MemLiveBlocks();
  Inside(kCaption, [&](WinHandle dlg) {
    WinTestKeyPress(VK_ESCAPE);
    Command(dlg, IDOK);
    stillOpen = WinFindWindow(nullptr, kCaption) == dlg;
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowTinyTafelReportDlg(family_), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(gReportJob, nullptr);
  EXPECT_EQ(gProgressDlg, 0u);
  EXPECT_EQ(MemLiveBlocks(), blocks);
  const std::vector<fs::path> files = Files(".rtf");
  ASSERT_EQ(files.size(), 1u); // the output was open when Esc came
  const std::string text = ReadAll(files[0]);
  EXPECT_EQ(text.find("Ann Researcher"), std::string::npos);
  EXPECT_EQ(text.find("SMITH"), std::string::npos);
}

// The partners by name, a partner without known parents disabled, the web style only on the
// web, the submitter's own dialog, and a web page of the same lines.
TEST_F(TinyTafel, DialogOffersThePartnersWithAncestorsAndTheWebStyleOnTheWeb) {
  MakeFamily();
  std::string husband, wife;
  bool husbandOn = false, wifeEnabled = true, styleShown = true, styleLabelShown = true;
  std::string submitterCaption;
  Inside(kCaption, [&](WinHandle dlg) {
    husband = DlgGetItemTextString(dlg, 100);
    wife = DlgGetItemTextString(dlg, 101);
    husbandOn = DlgButtonIsOn(dlg, 100);
    wifeEnabled = Enabled(dlg, 101);
    styleShown = Visible(dlg, 107);
    styleLabelShown = Visible(dlg, 106);
    WinUpdate(dlg);
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/tiny_tafel_dlg_214.png"));
    Inside("Tiny Tafel Submitter", [&](WinHandle submitter) {
      submitterCaption = WinGetTextString(submitter);
      Close(submitter, IDCANCEL);
    });
    Command(dlg, 108);
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowTinyTafelReportDlg(family_), IDCANCEL);
  EXPECT_NE(husband.find("William Smith"), std::string::npos) << husband;
  EXPECT_NE(wife.find("Ellen Baker"), std::string::npos) << wife;
  EXPECT_TRUE(husbandOn);
  EXPECT_FALSE(wifeEnabled);
  EXPECT_FALSE(styleShown);
  EXPECT_FALSE(styleLabelShown);
  EXPECT_EQ(submitterCaption, "Tiny Tafel Submitter");
  EXPECT_EQ(TafelSettingsGet().kind, 0); // Cancel stores nothing

  // Hank has no parents: his wife's ancestors are the ones offered.
  bool husbandEnabled = true, wifeOn = false;
  Inside(kCaption, [&](WinHandle dlg) {
    husbandEnabled = Enabled(dlg, 100);
    wifeOn = DlgButtonIsOn(dlg, 101);
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowTinyTafelReportDlg(late_), IDCANCEL);
  EXPECT_FALSE(husbandEnabled);
  EXPECT_TRUE(wifeOn);

  // From the Internet menu the dialog opens on the web, with the style, and writes the page.
  gWebMenu = 1;
  ListWriteText(REC_SETTING, SUBMITTER_TINY_TAFEL, "Ann Researcher\r", 0);
  Store([](TafelSettings& s) { s.destination = OUT_WORDPROC; });
  Inside(kCaption, [&](WinHandle dlg) {
    styleShown = Visible(dlg, 107) && Visible(dlg, 106);
    WinUpdate(dlg);
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/tiny_tafel_dlg_214_web.png"));
    WinTestKeyPress(VK_RETURN); // the folder the site goes to
    Command(dlg, IDOK);
    Wake(dlg);
  });
  EXPECT_EQ(ShowTinyTafelReportDlg(family_), OUT_AFTER_BROWSER);
  EXPECT_TRUE(styleShown);
  EXPECT_EQ(TafelSettingsGet().destination, OUT_BROWSER);
  const std::vector<fs::path> pages = Files("_TT.htm");
  ASSERT_EQ(pages.size(), 1u);
  const std::string page = ReadAll(pages[0]);
  EXPECT_NE(page.find("N Ann Researcher<BR>"), std::string::npos) << page;
  EXPECT_NE(page.find("SMITH"), std::string::npos);
  EXPECT_NE(page.find("W 27 Dec 2026<BR>"), std::string::npos);
}

} // namespace
