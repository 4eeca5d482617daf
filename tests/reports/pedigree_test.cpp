// The ancestor charts: the Cascading Pedigree's pages and chart numbers against a hand count
// (one page, one level and two levels of continuation pages), duplicates, the blank chart,
// the substitute birth event, a queue larger than the old ring; the page printed to a
// picture; the Overview dialog driven headless (ancestors, navigation, history, its print).
#include "reports/pedigree.h"

#include "core/date_today.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/history.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "output/print_engine.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "ui/buttons.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/numcontrol.h"
#include "ui/progress.h"
#include "ui/services/dialog_logic.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// KW_ARTIFACTS, else a folder of the test area, so a plain run leaves nothing behind.
std::string Artifacts() {
  const char* a = std::getenv("KW_ARTIFACTS");
  const char* tmp = std::getenv("KW_TEST_TMP");
  std::string folder = a ? a : (fs::path(tmp ? tmp : ".") / "artifacts").string();
  fs::create_directories(folder);
  return folder;
}

void Command(WinHandle dlg, int32_t id) {
  WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
}
// Runs fn inside the dialog with that caption once it is up.
void Inside(const char* caption, std::function<void(WinHandle)> fn) {
  WinTestCall([caption, fn] {
    WinHandle dlg = WinGetActive();
    if (!dlg || !WinIsVisible(dlg) || WinGetTextString(dlg) != caption) return Inside(caption, fn);
    fn(dlg);
  });
}
bool Visible(WinHandle dlg, int32_t id) {
  return (WinGetStyle(DlgGetItem(dlg, id)) & WS_VISIBLE) != 0;
}

// What the print file holds of the charts: each page's numbering and its boxes.
struct Box {
  int16_t index, number, continuation;
  std::string text;
};
struct Page {
  bool numbered = false;
  int16_t chart = 0, sameAs = 0, onChart = 0;
  std::vector<Box> boxes;
};

class Pedigree : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    DlgRegisterClasses();
    CtlRegisterClasses();
    ButtonsRegisterClasses();
    folder_ = TestFolder();
    PathSpec spec;
    PathSplit(spec, (folder_ + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    gFamilyFilePath = spec;
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    StoreSetWriteThrough(0);
    NavCreateHistories();
    DateTestSetToday(27, 12, 2026);
    savedProgramFolder_ = gProgramFolder;
    program_ = folder_ + "/Prog";
    fs::create_directories(program_);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/", program_.c_str());
    gOutMinFree = 0;
  }
  void TearDown() override {
    CascadeQueueFree();
    DlgLogicRemoveAll();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgramFolder_.c_str());
    ProgressClose();
    DateTestSetToday(0, 0, 0);
    NavFreeHistories();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    WinTestReset();
  }

  static int32_t Person(int16_t sex, const std::string& first, const char* last = "Smith") {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  }
  static int32_t Parents(int32_t child, int32_t father, int32_t mother) {
    int32_t family = FamilyNew(father, mother);
    FamilyAddChild(family, child);
    return family;
  }
  static void Event(int32_t id, int16_t field, int16_t year, const char* place) {
    ListReadRecord(REC_PERSON, gPersonRec, id);
    DateEntry d{};
    d.value = DateMake(3, 12, year, 0, nullptr);
    RecSetEvent(gPersonRec, field, &d, place, "");
    ListWriteRecord(REC_PERSON, gPersonRec);
  }
  // A complete tree of the given generations in ancestor numbering: person n (from 1) has
  // father 2n and mother 2n + 1; the person's own family with a wife is home_.
  void Tree(int generations) {
    const int people = (1 << generations) - 1;
    p_.assign(static_cast<size_t>(people + 1), 0);
    for (int n = 1; n <= people; ++n)
      p_[static_cast<size_t>(n)] = Person(n % 2 == 0 || n == 1 ? 1 : 2, "P" + std::to_string(n));
    for (int n = 1; 2 * n + 1 <= people; ++n)
      Parents(p_[static_cast<size_t>(n)], p_[static_cast<size_t>(2 * n)],
              p_[static_cast<size_t>(2 * n + 1)]);
    home_ = FamilyNew(p_[1], Person(2, "Wife"));
  }
  void Template(int16_t total, int16_t perPage, int16_t noDuplicates = 0) {
    ReportJobTemplate t{};
    t.words[JOB_DEST] = OUT_PRINTER;
    t.words[JOB_WHO] = 1;
    t.words[CASCADE_JOB_TOTAL] = total;
    t.words[CASCADE_JOB_PER_PAGE] = perPage;
    t.words[CASCADE_JOB_NO_DUPLICATES] = noDuplicates;
    std::snprintf(t.title, sizeof t.title, "Ancestors of P1");
    CascadeJobPut(t);
  }
  std::vector<uint8_t> PrintFile() const {
    std::ifstream in(program_ + "/~Print.fil", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // The pages: a title record starts each one.
  std::vector<Page> Pages() const {
    std::vector<Page> pages;
    const std::vector<uint8_t> file = PrintFile();
    for (const PrintFileRecord& r : PrintFileReadRecords(file)) {
      if (r.code == PRINT_CODE_TITLE) pages.emplace_back();
      if (pages.empty()) continue;
      if (r.code == PRINT_CODE_CHART_INFO)
        pages.back().numbered = true, pages.back().chart = static_cast<int16_t>(r.Word(4)),
        pages.back().sameAs = static_cast<int16_t>(r.Word(6)),
        pages.back().onChart = static_cast<int16_t>(r.Word(8));
      if (r.code == PRINT_CODE_CHART_ENTRY)
        pages.back().boxes.push_back({static_cast<int16_t>(r.Word(4)),
                                      static_cast<int16_t>(r.Word(6)),
                                      static_cast<int16_t>(r.Word(8)), std::string(r.Text(10))});
    }
    return pages;
  }

  std::string folder_, program_, savedProgramFolder_;
  std::vector<int32_t> p_;
  int32_t home_ = 0;
};

using Numbering = std::tuple<int16_t, int16_t, int16_t>; // chart, same as box, on chart

// Pages are made breadth-first: the hand count of a complete tree of eight generations.
TEST_F(Pedigree, ChartNumbersFollowTheHandCount) {
  Tree(8);
  struct Case {
    int16_t total, perPage;
    size_t pages;
    std::vector<std::pair<size_t, Numbering>> numbering;             // page index -> its numbering
    std::vector<std::pair<int16_t, int16_t>> firstPageContinuations; // box number -> chart
  };
  const Case cases[] = {
      // One page: nothing continues.
      {5, 5, 1, {{0, {1, 0, 0}}}, {}},
      // Page 1 holds generations 1 to 4; its eight fourth-generation people go on, on charts
      // 2 to 9, holding generations 4 to 7; nothing goes further.
      {7, 4, 9, {{0, {1, 0, 0}}, {1, {2, 8, 1}}, {8, {9, 15, 1}}}, {{8, 2}, {15, 9}}},
      // Ten generations: the 64 pages of the second level follow all eight of the first, in
      // the order of the pages and boxes they continue.
      {10, 4, 73, {{1, {2, 8, 1}}, {9, {10, 8, 2}}, {17, {18, 8, 3}}, {72, {73, 15, 9}}}, {{8, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " by " << c.perPage);
    Template(c.total, c.perPage);
    ASSERT_EQ(CascadeBuildChart(0, p_[1], home_), OUT_AFTER_PRINT);
    const std::vector<Page> pages = Pages();
    ASSERT_EQ(pages.size(), c.pages);
    for (const Page& page : pages) {
      EXPECT_TRUE(page.numbered);
      EXPECT_EQ(page.boxes.size(), c.perPage == 5 ? 31u : 15u);
    }
    for (const auto& [index, numbering] : c.numbering)
      EXPECT_EQ(std::make_tuple(pages[index].chart, pages[index].sameAs, pages[index].onChart),
                numbering)
          << "page " << index;
    int continued = 0;
    for (const Box& b : pages[0].boxes)
      continued += b.continuation > 0;
    EXPECT_EQ(continued, c.pages > 1 ? 8 : 0);
    for (const auto& [box, chart] : c.firstPageContinuations)
      EXPECT_EQ(pages[0].boxes[static_cast<size_t>(box - 1)].continuation, chart);
    // Page 2's first box repeats page 1's box 8: P8, and its top boxes are P8's ancestors.
    if (c.pages > 1) {
      EXPECT_EQ(pages[1].boxes[0].text.rfind("P8 Smith", 0), 0u);
      EXPECT_EQ(pages[1].boxes[7].text.rfind("P64 Smith", 0), 0u);
    }
    // The last page of the last level continues nowhere.
    for (const Box& b : pages.back().boxes)
      EXPECT_EQ(b.continuation, 0);
  }
}

// A person met twice: with "Remove Duplicates" the second box is marked "**", shows no
// parents and is never continued; without, both go on.
TEST_F(Pedigree, DuplicatesAreMarkedAndNotContinued) {
  Tree(4); // P8 .. P15 the fourth generation
  // P8's parents also stand for P14 (a cousin marriage two generations up).
  const int32_t father = Person(1, "Old"), mother = Person(2, "Older");
  Parents(p_[8], father, mother);
  // Make P14 the same person as P8: P7's father is P8.
  const int32_t p7Parents = PersonGetParentFamily(p_[7]);
  FamilySetPartner(p7Parents, p_[8], 1);
  for (int16_t noDuplicates : {0, 1}) {
    SCOPED_TRACE(noDuplicates);
    Template(7, 4, noDuplicates);
    ASSERT_EQ(CascadeBuildChart(0, p_[1], home_), OUT_AFTER_PRINT);
    const std::vector<Page> pages = Pages();
    const Box& first = pages[0].boxes[7];
    const Box& second = pages[0].boxes[13];
    EXPECT_EQ(first.text.rfind("P8 Smith\t", 0), 0u);
    EXPECT_EQ(second.text.rfind("P8 Smith\t", 0), 0u);
    EXPECT_EQ(first.continuation, 2);
    EXPECT_EQ(first.text.find("**"), std::string::npos);
    if (noDuplicates) {
      EXPECT_EQ(second.text.rfind("P8 Smith\t**", 0), 0u) << second.text;
      EXPECT_EQ(second.continuation, 0);
      EXPECT_EQ(pages.size(), 2u);
    } else {
      EXPECT_EQ(second.continuation, 3);
      EXPECT_EQ(pages.size(), 3u);
    }
  }
}

// "Blank": one page of empty boxes with their labels, chart number 0 and blank numbers.
TEST_F(Pedigree, BlankChartHasLabelsOnly) {
  Tree(2);
  Template(9, 5);
  ASSERT_EQ(CascadeBuildChart(0, 0, 0), OUT_AFTER_PRINT);
  const std::vector<Page> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(std::make_tuple(pages[0].chart, pages[0].sameAs, pages[0].onChart),
            Numbering(0, 0, -1));
  ASSERT_EQ(pages[0].boxes.size(), 31u);
  const std::string& top = pages[0].boxes[0].text;
  EXPECT_EQ(top.rfind("\t\t", 0), 0u) << "no name: " << top;
  EXPECT_NE(top.find(". "), std::string::npos) << "the labels stay: " << top;
  EXPECT_EQ(pages[0].boxes[30].continuation, -1) << "a line to write the chart number on";
  EXPECT_EQ(pages[0].boxes[14].continuation, 0);
}

// The lines of a box: birth, marriage (the fathers and the first person), death; places only
// in the fifteen upper boxes; a missing birth date is taken from the substitute event.
TEST_F(Pedigree, BoxLinesAndTheSubstituteBirthEvent) {
  Tree(5);
  Event(p_[1], FIELD_BIRTH, 1900, "Leeds");
  Event(p_[16], FIELD_BIRTH, 1790, "York");
  RecClear(gDefRec);
  RecSetShort(gDefRec, DEF_TAG_KIND, DEF_EVENT);
  std::string abbrev = "chr";
  RecSetString(gDefRec, DEF_TAG_DATE_ABBREV, abbrev.data());
  ListReadRecord(REC_DEFINITION, 0, 30);
  ListWriteRecord(REC_DEFINITION, gDefRec);
  Event(p_[2], 30, 1870, "Hull");
  Template(5, 5);
  SettingsSetShort(FS_OFF_SUBSTITUTE_BIRTH_EVENT, 0);
  ASSERT_EQ(CascadeBuildChart(0, p_[1], home_), OUT_AFTER_PRINT);
  std::vector<Page> pages = Pages();
  auto parts = [&](size_t box) {
    std::vector<std::string> out;
    std::string t = pages[0].boxes[box].text;
    for (size_t from = 0, at;; from = at + 1) {
      at = t.find('\t', from);
      out.push_back(t.substr(from, at - from));
      if (at == std::string::npos) break;
    }
    return out;
  };
  // name, extras, birth date, birth place, marriage date, marriage place, death, death place
  EXPECT_EQ(parts(0).size(), 8u);
  EXPECT_NE(parts(0)[2].find("1900"), std::string::npos);
  EXPECT_NE(parts(0)[3].find("Leeds"), std::string::npos);
  EXPECT_EQ(parts(2).size(), 6u) << "a mother: no marriage";
  EXPECT_EQ(parts(1).size(), 8u) << "a father: the parents' marriage";
  EXPECT_EQ(parts(15).size(), 4u) << "the fifth generation: dates only";
  EXPECT_NE(parts(15)[2].find("1790"), std::string::npos);
  EXPECT_EQ(parts(1)[2].find("1870"), std::string::npos) << "no substitute chosen";
  SettingsSetShort(FS_OFF_SUBSTITUTE_BIRTH_EVENT, 30);
  ASSERT_EQ(CascadeBuildChart(0, p_[1], home_), OUT_AFTER_PRINT);
  pages = Pages();
  EXPECT_EQ(parts(1)[2].rfind("chr. ", 0), 0u) << parts(1)[2];
  EXPECT_NE(parts(1)[2].find("1870"), std::string::npos);
  EXPECT_NE(parts(1)[3].find("Hull"), std::string::npos);
  SettingsSetShort(FS_OFF_SUBSTITUTE_BIRTH_EVENT, 0);
}

// The queue keeps every page however many are pending (the old ring held 4047).
TEST_F(Pedigree, QueueGrowsAndKeepsItsOrder) {
  ASSERT_EQ(CascadeQueueCreate(), 0);
  CascadeQueueEntry e;
  EXPECT_EQ(CascadeQueueGet(&e), 1) << "empty";
  for (int16_t round = 0; round < 2; ++round) {
    for (int32_t i = 0; i < 10000; ++i)
      ASSERT_EQ(CascadeQueuePut({i, 0, static_cast<int16_t>(i % 30000), 0, 0, 1}), 0);
    EXPECT_EQ(CascadeQueueCount(), 10000);
    for (int32_t i = 0; i < 10000; ++i) {
      ASSERT_EQ(CascadeQueueGet(&e), 0);
      ASSERT_EQ(e.personId, i);
    }
    EXPECT_EQ(CascadeQueueGet(&e), 1);
  }
  CascadeQueueFree();
}

// A printed page laid out by the print engine, saved as a picture to look at (KW_ARTIFACTS).
TEST_F(Pedigree, PrintedPageRendersThroughThePrintEngine) {
  Tree(6);
  Event(p_[1], FIELD_BIRTH, 1900, "Leeds");
  Event(p_[2], FIELD_BIRTH, 1870, "Hull");
  Template(9, 5);
  ASSERT_EQ(CascadeBuildChart(0, p_[1], home_), OUT_AFTER_PRINT);
  const std::vector<uint8_t> file = PrintFile();
  const std::string pdf = folder_ + "/cascade.pdf";
  int32_t pages = 0;
  ASSERT_EQ(PrintEngineToPdf(file, pdf.c_str(), 0, 0, &pages), 0);
  EXPECT_EQ(pages, 17) << "page 1 and the sixteen fifth-generation people's pages";
  if (std::getenv("KW_ARTIFACTS") && std::system("command -v pdftoppm >/dev/null 2>&1") == 0)
    std::system(
        ("pdftoppm -png -r 60 -f 1 -l 2 '" + pdf + "' '" + Artifacts() + "/cascade_page'").c_str());
}

constexpr const char* kOverview = "Overview - Click Names To Navigate";

// The Overview of a person with four generations of ancestors: every name box filled, three
// clicks up the father's line, two steps back, one forward; OK ends with the centre's family.
TEST_F(Pedigree, OverviewNavigatesAndEndsWithTheFamily) {
  Tree(6);
  const int32_t child = Person(1, "Kid");
  FamilyAddChild(home_, child);
  OverviewInstallDialogLogic();
  bool looked = false;
  Inside(kOverview, [&](WinHandle dlg) {
    EXPECT_EQ(DlgGetItemTextString(dlg, 6), "P1 Smith");
    for (int slot : {1, 2, 14, 30})
      EXPECT_EQ(DlgGetItemTextString(dlg, 7 + slot - 1), "P" + std::to_string(slot + 1) + " Smith");
    for (int id = 7; id <= 36; ++id)
      EXPECT_TRUE(Visible(dlg, id)) << id;
    EXPECT_TRUE(Visible(dlg, 37)) << "a wife and a child to list";
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 4)));
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 5)));
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/overview_dlg_141.png"));
    for (int i = 0; i < 3; ++i)
      Command(dlg, 7); // the father of whoever is in the centre
    EXPECT_EQ(DlgGetItemTextString(dlg, 6), "P8 Smith");
    // P8 has two generations above him in the file: slots 1 to 6.
    EXPECT_EQ(DlgGetItemTextString(dlg, 7), "P16 Smith");
    EXPECT_EQ(DlgGetItemTextString(dlg, 12), "P35 Smith");
    EXPECT_FALSE(Visible(dlg, 13));
    EXPECT_FALSE(Visible(dlg, 36));
    Command(dlg, 4);
    Command(dlg, 4);
    EXPECT_EQ(DlgGetItemTextString(dlg, 6), "P2 Smith");
    EXPECT_TRUE(WinIsEnabled(DlgGetItem(dlg, 5)));
    EXPECT_TRUE(WinIsEnabled(DlgGetItem(dlg, 4)));
    Command(dlg, 5);
    EXPECT_EQ(DlgGetItemTextString(dlg, 6), "P4 Smith");
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  int32_t inOut = p_[1];
  EXPECT_EQ(ShowOverviewDlg(reinterpret_cast<intptr_t>(&inOut)), 1);
  EXPECT_TRUE(looked);
  EXPECT_EQ(inOut, PersonGetParentFamily(p_[2])) << "P4's own family: with P5, P2's parents";
}

// Someone without parents: only the centre box; the family button only with a family to list;
// "Print..." prints one Pedigree Overview page without chart numbers and ends the dialog.
TEST_F(Pedigree, OverviewOfSomeoneWithoutParentsAndItsPrint) {
  const int32_t lone = Person(1, "Lone");
  const int32_t married = Person(1, "Wed");
  FamilyNew(married, Person(2, "Bride"));
  OverviewInstallDialogLogic();
  struct Case {
    int32_t person;
    bool familyButton;
    bool ctrl; // held at "Print...": the print preview
  };
  for (const Case& c : {Case{lone, false, false}, Case{married, true, true}}) {
    bool looked = false;
    Inside(kOverview, [&](WinHandle dlg) {
      EXPECT_TRUE(Visible(dlg, 6));
      for (int id = 7; id <= 36; ++id)
        EXPECT_FALSE(Visible(dlg, id)) << id;
      for (int id = 38; id <= 43; ++id)
        EXPECT_FALSE(Visible(dlg, id)) << id;
      EXPECT_EQ(Visible(dlg, 37), c.familyButton);
      EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 4)));
      EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 5)));
      Command(dlg, 7); // an empty box does nothing
      EXPECT_TRUE(WinIsVisible(dlg));
      looked = true;
      WinPostMessage(dlg, WM_COMMAND, 3, 0);
    });
    int32_t inOut = c.person;
    MsgBoxTestReset(1);
    OsSetKeyDown(VK_CONTROL, c.ctrl);
    EXPECT_EQ(ShowOverviewDlg(reinterpret_cast<intptr_t>(&inOut)),
              c.ctrl ? OUT_AFTER_PREVIEW : OUT_AFTER_PRINT);
    OsSetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(MsgBoxLastShown(), 59);
    EXPECT_TRUE(looked);
    const std::vector<Page> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0].numbered) << "no chart numbers on the Overview's page";
    EXPECT_EQ(pages[0].boxes.size(), 31u);
    EXPECT_EQ(pages[0].boxes[0].text.rfind(c.person == lone ? "Lone Smith" : "Wed Smith", 0), 0u);
  }
}

// The Cascading Pedigree dialog as the Charts menu opens it: the couple, the totals stepped by
// the page size, and Print writing the pages and keeping the choices in the family file.
TEST_F(Pedigree, CascadingPedigreeDialogPrints) {
  Tree(3);
  CascadeInstallDialogLogic();
  Template(13, 5);
  bool looked = false;
  Inside("Cascading Pedigree", [&](WinHandle dlg) {
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/cascading_pedigree_dlg_161.png"));
    EXPECT_EQ(DlgGetItemTextString(dlg, 103), "P1 Smith");
    EXPECT_EQ(DlgGetItemTextString(dlg, 104), "Wife Smith");
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 104))) << "the wife has no parents";
    EXPECT_EQ(DlgButtonIsOn(dlg, 103), true);
    EXPECT_EQ(DlgGetItemTextString(dlg, 111), "Ancestors of P1");
    DlgCheckRadioButton(dlg, 103, 109, 109);
    Command(dlg, 109);
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 107))) << "a blank chart has no generations";
    DlgCheckRadioButton(dlg, 103, 109, 103);
    Command(dlg, 103);
    EXPECT_TRUE(WinIsEnabled(DlgGetItem(dlg, 107)));
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 105))) << "no marked ancestors to keep";
    DlgSetItemText(dlg, 111, "The Smiths");
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ShowCascadingPedigreeDlg(home_), OUT_AFTER_PRINT);
  EXPECT_TRUE(looked);
  const ReportJobTemplate t = CascadeJobGet();
  EXPECT_EQ(t.words[JOB_KIND], REPORT_CASCADING_PEDIGREE);
  EXPECT_EQ(t.words[JOB_WHO], 1);
  EXPECT_EQ(t.words[CASCADE_JOB_TOTAL], 13);
  EXPECT_EQ(t.words[CASCADE_JOB_PER_PAGE], 5);
  EXPECT_EQ(t.words[JOB_LAYOUT], CASCADE_LAYOUT);
  EXPECT_STREQ(t.title, "The Smiths");
  EXPECT_EQ(Pages().size(), 1u);

  // A family without a husband: his radio says so and the wife is chosen.
  const int32_t mother = Person(2, "Mum"), daughter = Person(2, "Ann");
  Parents(daughter, p_[1], mother);
  const int32_t alone = FamilyNew(0, daughter);
  looked = false;
  Inside("Cascading Pedigree", [&](WinHandle dlg) {
    EXPECT_EQ(DlgGetItemTextString(dlg, 103), "Husband (None)");
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 103)));
    EXPECT_TRUE(DlgButtonIsOn(dlg, 104));
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(ShowCascadingPedigreeDlg(alone), IDCANCEL);
  EXPECT_TRUE(looked);
}

// The chart-data rows of a pedigree read back: column by column, keyed by GLINK.
struct ChartRow {
  long gen, id, father, mother, bold, person, sequ;
  std::string title;
};
std::vector<ChartRow> ReadChartRows(const std::string& path, std::string* type) {
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<ChartRow> rows;
  bool body = false;
  size_t from = 0;
  for (size_t at; (at = data.find('\r', from)) != std::string::npos; from = at + 1) {
    const std::string line = data.substr(from, at - from);
    if (line.rfind("TYPE\t", 0) == 0 && type) *type = line.substr(5);
    if (line.rfind("GEN\t", 0) == 0) {
      body = true;
      continue;
    }
    if (!body) continue;
    std::vector<std::string> c;
    for (size_t f = 0, t;; f = t + 1) {
      t = line.find('\t', f);
      c.push_back(line.substr(f, t - f));
      if (t == std::string::npos) break;
    }
    EXPECT_EQ(c.size(), 8u) << line;
    if (c.size() != 8) continue;
    rows.push_back({std::stol(c[0]), std::stol(c[1]), std::stol(c[2]), std::stol(c[3]),
                    std::stol(c[4]), std::stol(c[5]), std::stol(c[6]), c[7]});
  }
  return rows;
}

// Three generations: the source (GEN 1, as the file counts), the parents and grandparents,
// depth-first with the father's line first; the grandparents name no parents though they have
// them; every FATHER and MOTHER is the ID of a row.
TEST_F(Pedigree, PedigreeChartRowsAreDepthFirstFromGenerationOne) {
  Tree(4);
  ReportJobTemplate t{};
  t.words[PEDIGREE_JOB_GENERATIONS] = 3;
  PedigreeJobPut(t);
  ASSERT_EQ(PedigreeBuildChart(0, p_[1]), OUT_AFTER_CHART);
  std::string type;
  const std::vector<ChartRow> rows = ReadChartRows(program_ + "/~Chart.txt", &type);
  EXPECT_EQ(type, "PEDI");
  ASSERT_EQ(rows.size(), 7u);
  const int order[] = {1, 2, 4, 5, 3, 6, 7};
  const long gens[] = {1, 2, 3, 3, 2, 3, 3}, sequ[] = {1, 1, 1, 2, 2, 3, 4};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const int n = order[i];
    EXPECT_EQ(rows[i].person, p_[static_cast<size_t>(n)]);
    EXPECT_EQ(rows[i].id, rows[i].person);
    EXPECT_EQ(rows[i].gen, gens[i]);
    EXPECT_EQ(rows[i].sequ, sequ[i]);
    EXPECT_EQ(rows[i].father, gens[i] < 3 ? p_[static_cast<size_t>(2 * n)] : 0);
    EXPECT_EQ(rows[i].mother, gens[i] < 3 ? p_[static_cast<size_t>(2 * n + 1)] : 0);
    EXPECT_EQ(rows[i].title.rfind("P" + std::to_string(n) + " Smith", 0), 0u);
  }
}

// Pedigree collapse: P8 is also P7's father. Kept, his second box gets a new id above every
// person id and his parents are repeated under new ids; removed, the second box is one row
// marked "**" without parents.
TEST_F(Pedigree, PedigreeChartCollapseWithAndWithoutDuplicates) {
  Tree(4);
  const int32_t old = Person(1, "Old"), older = Person(2, "Older");
  Parents(p_[8], old, older);
  FamilySetPartner(PersonGetParentFamily(p_[7]), p_[8], 1);
  const int32_t last = older;
  for (int16_t noDuplicates : {0, 1}) {
    SCOPED_TRACE(noDuplicates);
    ReportJobTemplate t{};
    t.words[PEDIGREE_JOB_GENERATIONS] = 5;
    t.words[PEDIGREE_JOB_NO_DUPLICATES] = noDuplicates;
    PedigreeJobPut(t);
    ASSERT_EQ(PedigreeBuildChart(0, p_[1]), OUT_AFTER_CHART);
    const std::vector<ChartRow> rows = ReadChartRows(program_ + "/~Chart.txt", nullptr);
    std::vector<const ChartRow*> p8, olds;
    std::set<long> ids;
    for (const ChartRow& r : rows) {
      if (r.person == p_[8]) p8.push_back(&r);
      if (r.person == old) olds.push_back(&r);
      EXPECT_TRUE(ids.insert(r.id).second) << "ids are unique: " << r.id;
    }
    for (const ChartRow& r : rows)
      for (long parent : {r.father, r.mother})
        EXPECT_TRUE(parent == 0 || ids.count(parent)) << "a parent link names a row: " << parent;
    ASSERT_EQ(p8.size(), 2u);
    EXPECT_EQ(p8[0]->id, p_[8]);
    EXPECT_GT(p8[1]->id, last);
    EXPECT_EQ(p8[1]->gen, 4);
    if (noDuplicates) {
      EXPECT_NE(p8[1]->title.find("**"), std::string::npos);
      EXPECT_EQ(p8[1]->father, 0);
      EXPECT_EQ(olds.size(), 1u);
    } else {
      EXPECT_EQ(p8[1]->title.find("**"), std::string::npos);
      EXPECT_GT(p8[1]->father, last) << "his father repeated under a new id";
      ASSERT_EQ(olds.size(), 2u);
      EXPECT_EQ(olds[1]->id, p8[1]->father);
    }
  }
}

// The Pedigree Chart dialog: the couple, the marked count, one page narrowing the generations,
// and Chart writing the chart data.
TEST_F(Pedigree, PedigreeChartDialogWritesTheChartData) {
  Tree(3);
  ListSetFlag(REC_PERSON, p_[2], 1, 1);
  PedigreeInstallDialogLogic();
  bool looked = false;
  Inside("Pedigree Chart", [&](WinHandle dlg) {
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/pedigree_chart_dlg_167.png"));
    EXPECT_EQ(DlgGetItemTextString(dlg, 100), "P1 Smith");
    EXPECT_EQ(DlgGetItemTextString(dlg, 102), "&Marked Cards Only (1)");
    EXPECT_TRUE(WinIsEnabled(DlgGetItem(dlg, 102)));
    EXPECT_FALSE(Visible(dlg, 108));
    DlgSetButtonOn(dlg, 106, true);
    Command(dlg, 106);
    EXPECT_TRUE(Visible(dlg, 108)) << "Box Setup for the one-page form";
    EXPECT_FALSE(Visible(dlg, 105));
    NumCtlSetValue(dlg, 104, 3);
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ShowPedigreeChartDlg(home_), OUT_AFTER_CHART);
  EXPECT_TRUE(looked);
  const ReportJobTemplate t = PedigreeJobGet();
  EXPECT_EQ(t.words[PEDIGREE_JOB_ONE_PAGE], 1);
  EXPECT_EQ(t.words[PEDIGREE_JOB_GENERATIONS], 3);
  std::string type;
  EXPECT_EQ(ReadChartRows(program_ + "/~Chart.txt", &type).size(), 7u);
  EXPECT_EQ(type, "PED1");
}

} // namespace
