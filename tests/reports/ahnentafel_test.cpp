// The Ahnentafel report over pedigrees built in the test: a line of 99 generations numbered
// as wide integers number it, a pedigree collapse with and without "Remove Duplication", an
// unknown father, "Marked Ancestors Only"; the report as text, RTF and print preview, the web
// site's pages with their links (every one resolving, tidy clean), and the dialog.
#include "reports/ahnentafel.h"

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
#include "core/value_list.h"
#include "editing/sources.h"
#include "output/html_writer.h"
#include "output/print_preview.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "reports/web_graphics.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/new_family_file.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "tools/name_index.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/numcontrol.h"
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
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using U128 = unsigned __int128;

std::string Decimal(U128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v);
  return s;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Text(const AhnenNumber& n) {
  char text[BCD_TEXT_SIZE];
  BcdToText(n, text);
  return text;
}

constexpr char kCaption[] = "Ahnentafel Report";
uint8_t gWebMenu = 0;

// Every local link target of a page (HREF, SRC), anchors dropped, %20 undone.
std::vector<std::string> LocalLinks(const std::string& html) {
  std::vector<std::string> links;
  for (const char* attr : {"HREF=\"", "SRC=\""}) {
    const size_t n = std::strlen(attr);
    for (size_t at = html.find(attr); at != std::string::npos; at = html.find(attr, at + 1)) {
      size_t start = at + n;
      std::string target = html.substr(start, html.find('"', start) - start);
      if (target.find(':') != std::string::npos) continue;
      target = target.substr(0, target.find('#'));
      if (target.empty()) continue;
      for (size_t p; (p = target.find("%20")) != std::string::npos;)
        target.replace(p, 3, " ");
      links.push_back(target);
    }
  }
  return links;
}

std::vector<std::pair<std::string, std::string>> AnchorLinks(const std::string& html) {
  std::vector<std::pair<std::string, std::string>> links;
  for (size_t at = html.find("HREF=\""); at != std::string::npos;
       at = html.find("HREF=\"", at + 1)) {
    size_t start = at + 6;
    std::string target = html.substr(start, html.find('"', start) - start);
    size_t hash = target.find('#');
    if (hash == std::string::npos || target.find(':') != std::string::npos) continue;
    links.emplace_back(target.substr(0, hash), target.substr(hash + 1));
  }
  return links;
}

class Ahnentafel : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    folder_ = TestFolder();
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder_));
    StoreSetWriteThrough(0);
    DateTestSetToday(27, 12, 2026);
    DlgRegisterClasses();
    CtlRegisterClasses();
    gWebMenu = 0;
    AhnenInstallDialogLogic(&gWebMenu);
    PickListServices pick;
    pick.wordProcessorPath = [] { return "/bin/sh"; };
    pick.browserPath = [] { return "/bin/sh"; };
    PickListInstallServices(pick);
    savedProgram_ = gProgramFolder;
    program_ = folder_ + "/Program";
    reports_ = folder_ + "/Reports";
    fs::create_directories(program_);
    fs::create_directories(reports_);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program_.c_str());
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    gReportCounter = 1;
    gOutMinFree = 0;
    Job([](ReportJobTemplate& t) {
      t.words[JOB_DEST] = OUT_TEXT_FILE;
      t.words[AHNEN_JOB_GENERATIONS] = 99;
      t.words[AHNEN_JOB_NO_DUPLICATES] = 1;
    });
  }
  void TearDown() override {
    AhnenFree();
    gAhnenPage = 0;
    gReportFolder[0] = '\0';
    gReportCounter = 0;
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

  // The first Ahnentafel layout, with the switches given, chosen for the report.
  static void UseLayout(int16_t subtitles, int16_t pageBreaks, int16_t children) {
    MemHandle layouts = LayoutLoadNameList(REPORT_AHNENTAFEL);
    int32_t number = 0;
    ValueListGet(layouts, 0, &number, nullptr, 0);
    MemFree(layouts);
    ASSERT_GT(number, 0);
    MemOwned layout(LayoutReadRecord(number));
    auto* l = static_cast<ReportLayout*>(MemLock(layout.get()));
    l->subtitles = subtitles;
    l->lineSwitch = pageBreaks;
    l->childrenSwitch = children;
    MemUnlock(layout.get());
    ASSERT_EQ(LayoutWriteRecord(layout.get(), number), number);
    Job([number](ReportJobTemplate& t) { t.words[JOB_LAYOUT] = static_cast<int16_t>(number); });
  }
  static void Job(std::function<void(ReportJobTemplate&)> change) {
    ReportJobTemplate t = AhnenJobGet();
    change(t);
    AhnenJobPut(t);
  }
  static int32_t Person(int16_t sex, const std::string& first, const std::string& last,
                        int16_t year = 0, const char* place = nullptr) {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    if (year) {
      DateEntry d{};
      d.value = DateMake(4, 12, year, 0, nullptr);
      RecSetEvent(gPersonRec, FIELD_BIRTH, &d, place ? place : "", "");
    }
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  }
  static int32_t Parents(int32_t child, int32_t father, int32_t mother) {
    int32_t family = FamilyNew(father, mother);
    FamilyAddChild(family, child);
    return family;
  }
  static void Mark(int32_t person, bool on) { ListSetFlag(REC_PERSON, person, 1, on ? 1 : 0); }

  // Ann Carter (1) married Bob Dale, who has no parents. Her ancestors:
  //   2 Carl Carter, 3 Dora Evans; 4 Ed Carter, 5 Fay Gray, 6 Hal Evans, 7 Ivy Jones;
  //   8 Sam Carter, 9 Tia Ross (Ed's parents);
  //   Max Gray is the father of Fay (with Nan Hill) and of Ivy (with Ola King): 10 and 14;
  //   Max's parents Pat Gray and Rue Lane: 20, 21 (and 28, 29 when repeats are not removed).
  void MakeCollapse() {
    ann_ = Person(2, "Ann", "Carter", 1900, "Boston");
    bob_ = Person(1, "Bob", "Dale", 1898, "Salem");
    home_ = FamilyNew(bob_, ann_);
    carl_ = Person(1, "Carl", "Carter", 1870, "Boston");
    dora_ = Person(2, "Dora", "Evans", 1872, "Lynn");
    annParents_ = Parents(ann_, carl_, dora_);
    ed_ = Person(1, "Ed", "Carter", 1840, "York");
    fay_ = Person(2, "Fay", "Gray", 1845, "Leeds");
    Parents(carl_, ed_, fay_);
    hal_ = Person(1, "Hal", "Evans", 1842, "Hull");
    ivy_ = Person(2, "Ivy", "Jones", 1846, "Bath");
    Parents(dora_, hal_, ivy_);
    sam_ = Person(1, "Sam", "Carter", 1810);
    tia_ = Person(2, "Tia", "Ross", 1812);
    Parents(ed_, sam_, tia_);
    max_ = Person(1, "Max", "Gray", 1815, "Ely");
    nan_ = Person(2, "Nan", "Hill", 1818);
    ola_ = Person(2, "Ola", "King", 1820);
    fayParents_ = Parents(fay_, max_, nan_);
    ivyParents_ = Parents(ivy_, max_, ola_);
    pat_ = Person(1, "Pat", "Gray", 1790);
    rue_ = Person(2, "Rue", "Lane", 1792);
    Parents(max_, pat_, rue_);
    ASSERT_EQ(IndexRebuild(), 0);
  }

  // Six complete generations (63 people) above Kim, except that the man at 62 is the man at
  // 32 again, so that a repeat links into another page.
  void MakeSixGenerations() {
    std::vector<int32_t> p(64);
    for (int32_t n = 1; n < 64; ++n) {
      if (n == 62) {
        p[n] = p[32];
        continue;
      }
      const int16_t sex = n == 1 ? 2 : (n % 2 ? 2 : 1);
      p[n] = Person(sex, "P" + std::to_string(n), n % 3 ? "Smith" : "Jones",
                    static_cast<int16_t>(1990 - 25 * (31 - __builtin_clz(n))), "Springfield");
    }
    for (int32_t n = 1; n < 32; ++n)
      Parents(p[n], p[2 * n], p[2 * n + 1]);
    kim_ = p[1];
    kimHome_ = FamilyNew(0, kim_);
    ASSERT_EQ(IndexRebuild(), 0);
  }

  // The table as "number person firstNumber family" lines.
  std::vector<std::string> Table() {
    std::vector<std::string> rows;
    AhnenEntry e;
    for (int32_t i = 0; AhnenGetEntry(i, &e); ++i) {
      std::string row = Text(e.number) + " " + std::to_string(e.personId);
      if (e.firstOccurrence >= 0) {
        AhnenNumber first;
        AhnenGetNumber(e.firstOccurrence, &first);
        row += " =" + Text(first);
      }
      row += " f" + std::to_string(e.familyId);
      rows.push_back(row);
    }
    return rows;
  }
  std::string R(int n, int32_t person, int32_t family, int same = 0) {
    std::string row = std::to_string(n) + " " + std::to_string(person);
    if (same) row += " =" + std::to_string(same);
    return row + " f" + std::to_string(family);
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
  // The report from the dialog as the user starts it, on the card's couple.
  int16_t RunDialog(int32_t family) {
    Inside(kCaption, [](WinHandle dlg) {
      WinTestKeyPress(VK_RETURN); // a web folder is taken as proposed
      Command(dlg, IDOK);
      Wake(dlg);
    });
    return ShowAhnentafelReportDlg(family);
  }

  std::string folder_, reports_, program_, savedProgram_;
  int32_t ann_ = 0, bob_ = 0, home_ = 0, carl_ = 0, dora_ = 0, annParents_ = 0, ed_ = 0, fay_ = 0,
          hal_ = 0, ivy_ = 0, sam_ = 0, tia_ = 0, max_ = 0, nan_ = 0, ola_ = 0, fayParents_ = 0,
          ivyParents_ = 0, pat_ = 0, rue_ = 0, kim_ = 0, kimHome_ = 0;
};

// One line of 99 generations, turning to the father or the mother by a pattern, each
// generation's other parent present too: every number as a 128-bit integer makes it.
TEST_F(Ahnentafel, NinetyNineGenerationsAreNumberedAsWideIntegersNumberThem) {
  int32_t person = Person(1, "G1", "Line");
  const int32_t first = person;
  std::map<int32_t, U128> expected{{person, 1}};
  int32_t last = 0;                // the mother the line reaches in generation 99
  for (int g = 2; g <= 100; ++g) { // generation 100 lies beyond the report's 99
    const int32_t father = Person(1, "F" + std::to_string(g), "Line");
    const int32_t mother = Person(2, "M" + std::to_string(g), "Line");
    Parents(person, father, mother);
    const U128 child = expected[person];
    if (g <= 99) {
      expected[father] = 2 * child;
      expected[mother] = 2 * child + 1;
    }
    person = (g * 7) % 5 < 2 || g > 92 ? mother : father;
    if (g == 99) last = person;
  }
  ASSERT_EQ(AhnenCreate(), 0);
  EXPECT_EQ(AhnenBuild(first, 0), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(expected.size(), 1u + 2u * 98u);
  AhnenEntry e;
  int16_t lastGeneration = 0;
  size_t longest = 0;
  for (int32_t i = 0; AhnenGetEntry(i, &e); ++i) {
    ASSERT_TRUE(expected.count(e.personId)) << i;
    EXPECT_EQ(Text(e.number), Decimal(expected[e.personId])) << "entry " << i;
    EXPECT_GE(e.generation, lastGeneration);
    lastGeneration = e.generation;
    longest = std::max(longest, Text(e.number).size());
  }
  EXPECT_EQ(lastGeneration, 99);
  EXPECT_EQ(longest, 30u);
  AhnenFree();
  // The report writes the 30 digits of the last mother's number.
  Job([](ReportJobTemplate& t) { t.words[JOB_DEST] = OUT_WORDPROC_TEXT; });
  ASSERT_EQ(AhnenBuildReport(0, first, 0), OUT_AFTER_WORDPROC);
  const std::vector<fs::path> files = Files(".doc");
  ASSERT_EQ(files.size(), 1u);
  const std::string number = Decimal(expected[last]);
  EXPECT_EQ(number.size(), 30u);
  EXPECT_NE(ReadAll(files[0]).find(number + " M99 Line."), std::string::npos) << number;
  // Nobody to start from: no entries.
  ASSERT_EQ(AhnenCreate(), 0);
  EXPECT_EQ(AhnenBuild(0, 0), 0);
}

// The collapse: Max Gray is 10 and 14. Removing duplication lists him at 14 as a reference and
// his parents once; without, his line is listed twice. The mother of a full entry leaves the
// couple to the father; at 15 the father is a reference, so Ola carries her marriage.
TEST_F(Ahnentafel, APedigreeCollapseIsListedOnceOrTwice) {
  MakeCollapse();
  ASSERT_EQ(AhnenCreate(), 0);
  AhnenBuild(ann_, home_);
  std::vector<std::string> once = Table();
  int32_t carlParents = PersonGetParentFamily(carl_), doraParents = PersonGetParentFamily(dora_),
          edParents = PersonGetParentFamily(ed_), maxParents = PersonGetParentFamily(max_);
  EXPECT_EQ(once, (std::vector<std::string>{
                      R(1, ann_, home_), R(2, carl_, annParents_), R(3, dora_, 0),
                      R(4, ed_, carlParents), R(5, fay_, 0), R(6, hal_, doraParents), R(7, ivy_, 0),
                      R(8, sam_, edParents), R(9, tia_, 0), R(10, max_, fayParents_),
                      R(11, nan_, 0), R(14, max_, ivyParents_, 10), R(15, ola_, ivyParents_),
                      R(20, pat_, maxParents), R(21, rue_, 0)}));
  AhnenFree();
  Job([](ReportJobTemplate& t) { t.words[AHNEN_JOB_NO_DUPLICATES] = 0; });
  ASSERT_EQ(AhnenCreate(), 0);
  AhnenBuild(ann_, home_);
  std::vector<std::string> twice = Table();
  ASSERT_EQ(twice.size(), once.size() + 2);
  EXPECT_EQ(twice[11], R(14, max_, ivyParents_));
  EXPECT_EQ(twice[12], R(15, ola_, 0));
  EXPECT_EQ(twice[15], R(28, pat_, maxParents));
  EXPECT_EQ(twice[16], R(29, rue_, 0));
}

TEST_F(Ahnentafel, AnUnknownFatherOrAnUnmarkedAncestorLeavesItsNumberOut) {
  // The father unknown: the mother is 3 and her entry carries the family.
  const int32_t zed = Person(1, "Zed", "Ames"), una = Person(2, "Una", "Ames");
  const int32_t zedParents = Parents(zed, 0, una);
  ASSERT_EQ(AhnenCreate(), 0);
  AhnenBuild(zed, 0);
  EXPECT_EQ(Table(), (std::vector<std::string>{R(1, zed, 0), R(3, una, zedParents)}));
  AhnenFree();

  // Marked Ancestors Only with Ed Carter unmarked: he and his parents, marked, are left out.
  MakeCollapse();
  EXPECT_EQ(PedigreeHasMarkedParent(bob_, ann_), 0);
  for (int32_t p : {carl_, dora_, fay_, hal_, ivy_, sam_, tia_, max_, nan_, ola_, pat_, rue_})
    Mark(p, true);
  EXPECT_EQ(PedigreeHasMarkedParent(bob_, ann_), 1);
  EXPECT_EQ(PedigreeHasMarkedParent(bob_, 0), 0);
  Job([](ReportJobTemplate& t) { t.words[AHNEN_JOB_MARKED_ONLY] = 1; });
  ASSERT_EQ(AhnenCreate(), 0);
  AhnenBuild(ann_, home_);
  std::vector<std::string> numbers;
  for (const std::string& row : Table())
    numbers.push_back(row.substr(0, row.find(' ')));
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "5", "6", "7", "10", "11", "14", "15",
                                               "20", "21"}));
  // Generations 3: only the grandparents.
  AhnenFree();
  Job([](ReportJobTemplate& t) {
    t.words[AHNEN_JOB_MARKED_ONLY] = 0;
    t.words[AHNEN_JOB_GENERATIONS] = 3;
  });
  ASSERT_EQ(AhnenCreate(), 0);
  EXPECT_EQ(AhnenBuild(ann_, home_), 7);
}

// The text of the report: each first entry with its number, name and sentences, the
// marriage written with the father, the repeat as a reference, the generation headings and
// the name index giving each person's number.
TEST_F(Ahnentafel, TheTextTellsEachAncestorOnceAndRefersTheRepeat) {
  MakeCollapse();
  EXPECT_EQ(RunDialog(home_), OUT_AFTER_NOTHING);
  const std::vector<fs::path> files = Files(".txt");
  ASSERT_EQ(files.size(), 1u);
  const std::string text = ReadAll(files[0]);
  std::ofstream(Artifacts() + "/ahnentafel.txt", std::ios::binary) << text;
  EXPECT_EQ(MsgBoxShownCount(), 0);
  for (const char* line : {"1 Ann Carter.", "2 Carl Carter.", "10 Max Gray.",
                           "14 same as ahnentafel number 10", "20 Pat Gray.", "21 Rue Lane."})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("28 "), std::string::npos);
  // Max's first marriage is told at 10 with the children, his second at 15 with Ola.
  const size_t at10 = text.find("10 Max Gray."), at11 = text.find("11 Nan Hill.");
  const size_t at15 = text.find("15 Ola King."), at20 = text.find("20 Pat Gray.");
  ASSERT_LT(at10, at11);
  EXPECT_NE(text.substr(at10, at11 - at10).find("Born on 12 Apr 1815 in Ely."), std::string::npos);
  EXPECT_NE(text.substr(at10, at11 - at10).find("Max married Nan Hill."), std::string::npos);
  EXPECT_NE(text.substr(at15, at20 - at15).find("Ola married Max Gray."), std::string::npos);
  EXPECT_EQ(text.find("Dora married"), std::string::npos); // told with Carl
  // The stored choices came from the dialog.
  EXPECT_EQ(AhnenJobGet().words[JOB_KIND], REPORT_AHNENTAFEL);
  EXPECT_EQ(AhnenJobGet().words[JOB_WHO], 2);
  EXPECT_EQ(gAhnenTable, 0u);
  EXPECT_EQ(gReportJob, nullptr);
}

// RTF and the print preview: headings of the generations and page breaks between them as
// the layout asks, the numbers bold, and the paper name index giving each person's number.
TEST_F(Ahnentafel, RtfAndPreviewCarryHeadingsAndTheIndexNumbers) {
  MakeCollapse();
  // Ann's name is cited: the mark follows her name, the endnote comes after the entries.
  ListReadRecord(REC_PERSON, gPersonRec, ann_);
  MemOwned names(ValueListNew());
  ValueListInsert(names.get(), -1, SourceCreate(SOURCE_TYPE_FREE_FORM), "p. 12");
  ValueListStore(gPersonRec, TAG_NAME_CITATIONS, names.get(), VALUE_LIST_IN_FIELD);
  ListWriteRecord(REC_PERSON, gPersonRec);
  SettingsSetLong(CITE_OPT_ENDNOTES, 1);
  Job([](ReportJobTemplate& t) {
    t.words[JOB_DEST] = OUT_WORDPROC;
    t.words[JOB_SOURCES] = 1;
  });
  // The layout: generation headings in relationship words, page breaks, children listed.
  UseLayout(2, 1, 1);
  ASSERT_EQ(AhnenBuildReport(0, ann_, home_), OUT_AFTER_WORDPROC);
  std::vector<fs::path> files = Files(".rtf");
  ASSERT_EQ(files.size(), 1u);
  std::string rtf = ReadAll(files[0]);
  std::ofstream(Artifacts() + "/ahnentafel.rtf", std::ios::binary) << rtf;
  EXPECT_NE(rtf.find("\\b 10 Max Gray."), std::string::npos) << rtf.substr(0, 3000);
  EXPECT_NE(rtf.find("same as ahnentafel number 10"), std::string::npos);
  const size_t mark = rtf.find("1 Ann Carter.\\b0 ");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_EQ(rtf.find("{\\fs16\\up6 1}", mark), mark + 17) << rtf.substr(mark, 200);
  EXPECT_NE(rtf.find("1. \\b0  p. 12.", rtf.find("21 Rue Lane")), std::string::npos);
  // Headings in relationship words, each generation after a page break.
  EXPECT_LT(rtf.find("Source"), mark);
  for (const char* heading : {"Parents", "Grandparents"}) {
    const size_t at = rtf.find(heading, mark);
    ASSERT_NE(at, std::string::npos) << heading;
    const size_t pageBreak = rtf.rfind("\\page ", at);
    EXPECT_GT(pageBreak, mark) << heading;
    EXPECT_LT(at - pageBreak, 300u) << heading;
  }
  // The name index: Max at 10, Bob as the spouse of 1.
  const size_t index = rtf.find("Gray", rtf.find("21 Rue Lane"));
  ASSERT_NE(index, std::string::npos);
  EXPECT_NE(rtf.find("\\tab 10", index), std::string::npos) << rtf.substr(index);
  EXPECT_NE(rtf.find("Bob\\tab spouse of 1", rtf.find("21 Rue Lane")), std::string::npos);

  Job([](ReportJobTemplate& t) { t.words[JOB_DEST] = OUT_PREVIEW; });
  ASSERT_EQ(AhnenBuildReport(0, ann_, home_), OUT_AFTER_PREVIEW);
  const std::string print = program_ + "/~Print.fil";
  ASSERT_TRUE(fs::exists(print));
  PreviewRegisterClasses();
  ASSERT_EQ(PreviewOpen(print.c_str()), 0);
  ASSERT_NE(gPreviewWnd, 0u);
  WinUpdate(gPreviewWnd);
  EXPECT_TRUE(WinTestSaveScreenPng({gPreviewWnd}, Artifacts() + "/ahnentafel_preview.png"));
  WinDestroy(gPreviewWnd);
}

// The web site of six generations: pages of whole generations (or of 21 people), each with
// its generation's heading, "Previous" and "Next" links, the parent icon linking the father's
// entry, the repeat linking into another page; the contents page's generation rows; the
// index linking every entry. Every page declares its character set and passes tidy, and every
// link resolves to a file and an anchor.
TEST_F(Ahnentafel, TheWebSiteLinksItsPagesEntriesAndIndex) {
  MakeSixGenerations();
  Job([](ReportJobTemplate& t) {
    t.words[JOB_DEST] = OUT_BROWSER;
    t.words[AHNEN_JOB_GENERATIONS] = 6;
  });
  UseLayout(0, 0, 1);
  WebInstallGraphics();       // the icons the pages use
  WinTestKeyPress(VK_RETURN); // the folder the site goes to
  ASSERT_EQ(AhnenBuildReport(0, kim_, kimHome_), OUT_AFTER_BROWSER) << MsgBoxLastShown();
  WinTestReset();
  EXPECT_EQ(MsgBoxShownCount(), 0);
  const fs::path root = std::string(PathGetFullName(gWebFolder));
  std::vector<fs::path> pages;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".htm") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  auto page = [&](int n) {
    char name[PATH_FULL_MAX + 1] = {};
    char folder[PATH_FULL_MAX + 1] = {};
    WebMakePageName(folder, name, n, REPORT_AHNENTAFEL, 0, nullptr);
    return ReadAll(root / name);
  };
  // Generations 1 to 4, 5, and 6 on two pages (the repeat at 62 takes no room).
  const std::string p1 = page(1), p2 = page(2), p3 = page(3), p4 = page(4);
  ASSERT_FALSE(p4.empty());
  EXPECT_TRUE(page(5).empty());
  EXPECT_NE(p1.find(">15 "), std::string::npos);
  EXPECT_EQ(p1.find(">16 "), std::string::npos);
  EXPECT_NE(p2.find(">16 "), std::string::npos);
  EXPECT_NE(p2.find(">31 "), std::string::npos);
  EXPECT_NE(p3.find(">52 "), std::string::npos);
  EXPECT_NE(p4.find(">53 "), std::string::npos);
  // Each page begins with its generation's heading, the second page of one "(Continued)".
  EXPECT_NE(p2.find("NAME=\"G5\""), std::string::npos);
  EXPECT_NE(p4.find("(Continued)"), std::string::npos);
  EXPECT_EQ(p3.find("(Continued)"), std::string::npos);
  // Neighbours: the first page has no "Previous", the last no "Next".
  EXPECT_EQ(p1.find(">Previous<"), std::string::npos);
  EXPECT_NE(p1.find("HREF=\"AT01_002.htm\">Next<"), std::string::npos);
  EXPECT_NE(p4.find("HREF=\"AT01_003.htm\">Previous<"), std::string::npos);
  EXPECT_EQ(p4.find(">Next<"), std::string::npos);
  // The repeat at 62 refers to 32 on page 3; 31's father link is that entry too.
  char repeat[96];
  const int32_t man32 = [&] {
    int32_t n = kim_;
    for (int i = 0; i < 5; ++i) {
      int32_t father = 0, mother = 0;
      PersonGetParents(n, &father, &mother);
      n = father;
    }
    return n;
  }();
  std::snprintf(repeat, sizeof repeat, "HREF=\"AT01_003.htm#P%d\">same as ahnentafel number 32",
                static_cast<int>(man32));
  EXPECT_NE(p4.find(repeat), std::string::npos) << p4;
  EXPECT_NE(p1.find("I_Parent.gif"), std::string::npos);
  // The contents page's rows: one per generation, to its page and heading.
  const std::string contents = ReadAll(root / "AT_TOC.htm");
  EXPECT_NE(contents.find("AT01/AT01_001.htm#G1"), std::string::npos) << contents;
  EXPECT_NE(contents.find("AT01/AT01_003.htm#G6"), std::string::npos);
  EXPECT_EQ(contents.find("#G7"), std::string::npos);
  // The index links every person's entry.
  const std::string index = ReadAll(root / "AT_IDX" / "IDX001.htm");
  EXPECT_NE(index.find("../AT01/AT01_001.htm#P" + std::to_string(kim_)), std::string::npos)
      << index;
  std::set<std::string> broken;
  for (const fs::path& p : pages) {
    const std::string html = ReadAll(p);
    EXPECT_NE(html.find("charset=windows-1252"), std::string::npos) << p;
    for (const std::string& link : LocalLinks(html))
      if (!fs::exists(p.parent_path() / link)) broken.insert(p.filename().string() + " " + link);
    for (const auto& [file, anchor] : AnchorLinks(html)) {
      const std::string target = file.empty() ? html : ReadAll(p.parent_path() / file);
      if (target.find("NAME=\"" + anchor + "\"") == std::string::npos)
        broken.insert(p.filename().string() + " " + file + "#" + anchor);
    }
  }
  EXPECT_TRUE(broken.empty()) << broken.size() << " broken, first " << *broken.begin();
  std::ofstream(Artifacts() + "/ahnentafel_page4.htm", std::ios::binary) << p4;
  if (std::system("command -v tidy >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "tidy (Debian package tidy) is not installed";
  const std::string out = reports_ + "/tidy.txt";
  const std::string cmd = "find '" + root.string() +
                          "' -name '*.htm' -exec tidy -errors -quiet -win1252 {} + >'" + out +
                          "' 2>&1";
  std::system(cmd.c_str());
  const std::string report = ReadAll(out);
  EXPECT_EQ(report.find("Error:"), std::string::npos) << report.substr(0, 2000);
}

// The dialog: the partners by name, one without parents disabled, "Marked Ancestors Only"
// only when a parent is marked, the generations refused outside 2 to 99, the style and cover
// page only on the web.
TEST_F(Ahnentafel, TheDialogOffersThePartnersWithAncestorsAndChecksTheGenerations) {
  MakeCollapse();
  Job([](ReportJobTemplate& t) { t.words[AHNEN_JOB_GENERATIONS] = 5; });
  std::string husband, wife, title;
  bool husbandEnabled = true, wifeOn = false, markedEnabled = true, styleShown = true,
       coverShown = true, stillOpen = false;
  int32_t generations = 0;
  Inside(kCaption, [&](WinHandle dlg) {
    husband = DlgGetItemTextString(dlg, 100);
    wife = DlgGetItemTextString(dlg, 101);
    title = DlgGetItemTextString(dlg, 107);
    husbandEnabled = Enabled(dlg, 100);
    wifeOn = DlgButtonIsOn(dlg, 101);
    markedEnabled = Enabled(dlg, 102);
    styleShown = Visible(dlg, 111);
    coverShown = Visible(dlg, 112);
    generations = NumCtlGetValue(dlg, 104);
    WinUpdate(dlg);
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/ahnentafel_dlg_182.png"));
    WinSetText(WinGetItem(DlgGetItem(dlg, 104), NUMCTL_EDIT_ID), "150"); // typed
    Command(dlg, IDOK);
    stillOpen = WinFindWindow(nullptr, kCaption) == dlg;
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowAhnentafelReportDlg(home_), IDCANCEL);
  EXPECT_NE(husband.find("Bob Dale"), std::string::npos) << husband;
  EXPECT_NE(wife.find("Ann Carter"), std::string::npos) << wife;
  EXPECT_EQ(title, "Ahnentafel Report") << title;
  EXPECT_FALSE(husbandEnabled);
  EXPECT_TRUE(wifeOn);
  EXPECT_FALSE(markedEnabled);
  EXPECT_FALSE(styleShown);
  EXPECT_FALSE(coverShown);
  EXPECT_EQ(generations, 5);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(MsgBoxLastShown(), 76);
  EXPECT_EQ(AhnenJobGet().words[JOB_KIND], 0); // nothing stored

  // From the Internet menu, with a parent marked: the web choices and the prune.
  gWebMenu = 1;
  Mark(carl_, true);
  Inside(kCaption, [&](WinHandle dlg) {
    markedEnabled = Enabled(dlg, 102);
    styleShown = Visible(dlg, 111) && Visible(dlg, 110);
    coverShown = Visible(dlg, 112);
    Close(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowAhnentafelReportDlg(home_), IDCANCEL);
  EXPECT_TRUE(markedEnabled);
  EXPECT_TRUE(styleShown);
  EXPECT_TRUE(coverShown);
}

// Esc while the entries are written: no follow-up, so the dialog stays, and nothing the run
// made is left behind.
TEST_F(Ahnentafel, EscWhileWritingHandsNothingOnAndLeavesNothingBehind) {
  MakeCollapse();
  Job([](ReportJobTemplate& t) { t.words[JOB_DEST] = OUT_WORDPROC; });
  UseLayout(1, 0, 1);
  const uint32_t blocks = MemLiveBlocks();
  WinTestKeyPress(VK_ESCAPE);
  EXPECT_EQ(AhnenBuildReport(0, ann_, home_), 0);
  WinTestReset();
  EXPECT_EQ(gAhnenTable, 0u);
  EXPECT_EQ(gAhnenPage, -1);
  EXPECT_EQ(gReportJob, nullptr);
  EXPECT_EQ(gProgressDlg, 0u);
  EXPECT_EQ(MemLiveBlocks(), blocks);
  // The next runs are whole and leave nothing either (the first keeps what the writers keep
  // for the file, once).
  EXPECT_EQ(AhnenBuildReport(0, ann_, home_), OUT_AFTER_WORDPROC);
  const uint32_t after = MemLiveBlocks();
  EXPECT_EQ(AhnenBuildReport(0, ann_, home_), OUT_AFTER_WORDPROC);
  EXPECT_EQ(MemLiveBlocks(), after);
}

} // namespace
