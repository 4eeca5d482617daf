// The Enhanced Hourglass chart read back from the chart-data file: column counts, unique ids,
// every PARENT, SPOUSE and SPOUSEA naming a box, the rows a small family gives at two depths,
// a second marriage and a pedigree collapse, damaged files whose walks must end, "Marked
// Relatives Only" with nobody to chart, the user's marks untouched on every way a run ends,
// and the dialog.
#include "reports/hourglass_chart.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/numcontrol.h"
#include "ui/services/dialog_logic.h"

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

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == by) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

struct Row {
  int gen;
  long id, parent, spouse, spouseA;
  int bold;
  long family;
  std::string title;
  std::string Name() const { return Split(title, '\xC2')[0]; }
};

// The file's rows after checking its header and that every row has its eight columns and
// every link names a box.
std::vector<Row> ParseChart(const std::string& data, long home) {
  std::vector<Row> rows;
  const std::vector<std::string> records = Split(data, '\r');
  EXPECT_GE(records.size(), 6u);
  if (records.size() < 6) return rows;
  EXPECT_EQ(records[0].rfind("LOGO\t", 0), 0u);
  EXPECT_EQ(records[1].rfind("RUFF\t", 0), 0u);
  EXPECT_EQ(records[2], "HOME\t" + std::to_string(home));
  EXPECT_EQ(records[3], "TYPE\tALL1");
  EXPECT_EQ(records[4].rfind("STRT\t", 0), 0u);
  EXPECT_EQ(records[5], "GEN\tID\tPARENT\tSPOUSE\tSPOUSEA\tBOLD\tGLINK\tTITLE");
  EXPECT_EQ(records.back(), "") << "the last row ends with CR";
  std::set<long> ids;
  for (size_t i = 6; i + 1 < records.size(); ++i) {
    const std::vector<std::string> c = Split(records[i], '\t');
    EXPECT_EQ(c.size(), 8u) << records[i];
    if (c.size() != 8) continue;
    Row r{std::stoi(c[0]), std::stol(c[1]), std::stol(c[2]), std::stol(c[3]),
          std::stol(c[4]), std::stoi(c[5]), std::stol(c[6]), c[7]};
    EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " twice";
    if (!rows.empty()) {
      EXPECT_LE(rows.back().gen, r.gen) << "rows go up level by level";
    }
    rows.push_back(r);
  }
  if (!rows.empty()) {
    EXPECT_EQ(rows.front().gen, 1);
  }
  for (const Row& r : rows)
    for (long link : {r.parent, r.spouse, r.spouseA})
      EXPECT_TRUE(link == 0 || ids.count(link)) << r.title << " links to " << link;
  return rows;
}

// Runs fn inside the dialog with that caption once it is up.
void Inside(const char* caption, std::function<void(WinHandle)> fn) {
  WinTestCall([caption, fn] {
    WinHandle dlg = WinGetActive();
    if (!dlg || !WinIsVisible(dlg) || WinGetTextString(dlg) != caption) return Inside(caption, fn);
    fn(dlg);
  });
}

class Hourglass : public testing::Test {
public:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    DlgRegisterClasses();
    CtlRegisterClasses();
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
    savedProgramFolder_ = gProgramFolder;
    program_ = folder_ + "/Prog";
    fs::create_directories(program_);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/", program_.c_str());
    gOutMinFree = 0;
  }
  void TearDown() override {
    MemFailAfter(0);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgramFolder_.c_str());
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    WinTestReset();
  }
  int32_t Person(int16_t sex, const char* first) {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = "Grey";
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    ListWriteRecord(REC_PERSON, gPersonRec);
    names_[id] = std::string(first) + " Grey";
    return id;
  }
  static int32_t Family(int32_t husband, int32_t wife, std::initializer_list<int32_t> kids) {
    const int32_t f = FamilyNew(husband, wife);
    for (int32_t k : kids)
      FamilyAddChild(f, k);
    return f;
  }
  static void Template(int16_t up, int16_t down, int16_t markedOnly = 0) {
    ReportJobTemplate t{};
    t.words[JOB_WHO] = HOURGLASS_WHO_HUSBAND;
    t.words[JOB_HOURGLASS_UP] = up;
    t.words[JOB_HOURGLASS_DOWN] = down;
    t.words[JOB_HOURGLASS_MARKED_ONLY] = markedOnly;
    std::memcpy(gFileSettings + FS_OFF_HOURGLASS_JOB, &t, sizeof t);
  }
  std::string Chart() const {
    std::ifstream in(fs::path(program_) / "~Chart.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<Row> Run(int32_t source) {
    fs::remove(fs::path(program_) / "~Chart.txt");
    EXPECT_EQ(HourglassBuildChart(0, source), OUT_AFTER_CHART);
    return ParseChart(Chart(), source);
  }
  // "name@GEN<parent's name" per row, the parent's name found through its id.
  std::vector<std::string> Shape(const std::vector<Row>& rows) const {
    std::map<long, std::string> byId;
    for (const Row& r : rows)
      byId[r.id] = r.Name();
    std::vector<std::string> out;
    for (const Row& r : rows)
      out.push_back(r.Name() + "@" + std::to_string(r.gen) +
                    (r.parent ? "<" + byId[r.parent] : std::string()));
    return out;
  }
  std::map<int32_t, std::string> names_;
  std::string folder_, program_, savedProgramFolder_;
};

// Three generations up from the source: both grandparents' families, an uncle's line and a
// sister's, the source's child; then Up 1 and Down 0 keep only the parents and the source's
// generation.
TEST_F(Hourglass, ASmallFamilyReadsBackAsOneLinkedChart) {
  const int32_t gf1 = Person(1, "Gf1"), gm1 = Person(2, "Gm1");
  const int32_t gf2 = Person(1, "Gf2"), gm2 = Person(2, "Gm2");
  const int32_t fa = Person(1, "Fa"), mo = Person(2, "Mo"), uncle = Person(1, "Uncle");
  const int32_t aunt = Person(2, "Aunt"), cousin = Person(2, "Cousin");
  const int32_t me = Person(1, "Me"), wife = Person(2, "Wife"), kid = Person(1, "Kid");
  const int32_t sis = Person(2, "Sis"), sisH = Person(1, "SisH"), niece = Person(2, "Niece");
  Family(gf1, gm1, {fa, uncle});
  Family(gf2, gm2, {mo});
  const int32_t parents = Family(fa, mo, {me, sis});
  Family(uncle, aunt, {cousin});
  const int32_t mine = Family(me, wife, {kid});
  Family(sisH, sis, {niece});

  Template(2, 1);
  std::vector<Row> rows = Run(me);
  EXPECT_EQ(Shape(rows), (std::vector<std::string>{
                             "Kid Grey@1<Me Grey", "Niece Grey@1<Sis Grey", "Me Grey@2<Fa Grey",
                             "Sis Grey@2<Fa Grey", "Cousin Grey@2<Uncle Grey", "Fa Grey@3<Gf1 Grey",
                             "Uncle Grey@3<Gf1 Grey", "Mo Grey@3<Gf2 Grey", "Gf1 Grey@4",
                             "Gm1 Grey@4", "Gf2 Grey@4", "Gm2 Grey@4"}));
  // Direct ancestors carry their partner's box in SPOUSEA; the others the spouse's name.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    const std::map<std::string, long> partnerOf = {{"Fa Grey", mo},   {"Mo Grey", fa},
                                                   {"Gf1 Grey", gm1}, {"Gm1 Grey", gf1},
                                                   {"Gf2 Grey", gm2}, {"Gm2 Grey", gf2}};
    auto it = partnerOf.find(r.Name());
    EXPECT_EQ(r.spouseA, it == partnerOf.end() ? 0 : it->second);
    if (r.Name() == "Me Grey") {
      EXPECT_EQ(r.id, me);
      EXPECT_EQ(r.family, mine);
      EXPECT_NE(r.title.find("\xC2& Wife Grey"), std::string::npos);
    }
    if (r.Name() == "Fa Grey") {
      EXPECT_EQ(r.family, parents);
    }
    EXPECT_EQ(r.title.find("**"), std::string::npos) << "nobody is shown twice";
  }

  Template(1, 0);
  rows = Run(me);
  EXPECT_EQ(Shape(rows), (std::vector<std::string>{"Me Grey@1<Fa Grey", "Sis Grey@1<Fa Grey",
                                                   "Fa Grey@2", "Mo Grey@2"}));
}

// A father with an earlier marriage gets two boxes, the second naming the first in SPOUSE;
// the half-brother hangs from the first. Parents who are cousins: the common grandparents'
// family is walked once, and the mother's father, met again as a child there, is shown with
// the repeat mark and not expanded a second time.
TEST_F(Hourglass, SecondMarriagesAndPedigreeCollapse) {
  const int32_t t1 = Person(1, "T1"), t2 = Person(2, "T2");
  const int32_t gf1 = Person(1, "Gf1"), gm1 = Person(2, "Gm1");
  const int32_t gf2 = Person(1, "Gf2"), gm2 = Person(2, "Gm2");
  const int32_t fa = Person(1, "Fa"), mo = Person(2, "Mo"), ex = Person(2, "Ex");
  const int32_t half = Person(1, "Half"), me = Person(1, "Me");
  Family(t1, t2, {gf1, gf2});
  Family(gf1, gm1, {fa});
  Family(gf2, gm2, {mo});
  Family(fa, ex, {half});
  Family(fa, mo, {me});

  Template(3, 0);
  const std::vector<Row> rows = Run(me);
  std::vector<const Row*> faRows, gf2Rows;
  int t1Rows = 0;
  for (const Row& r : rows) {
    if (r.Name().rfind("Fa Grey", 0) == 0) faRows.push_back(&r);
    if (r.Name().rfind("Gf2 Grey", 0) == 0) gf2Rows.push_back(&r);
    if (r.Name().rfind("T1 Grey", 0) == 0) ++t1Rows;
  }
  EXPECT_EQ(t1Rows, 1) << "the shared family is walked once";
  ASSERT_EQ(faRows.size(), 2u);
  const Row& first = *faRows[0];
  const Row& second = *faRows[1];
  EXPECT_GT(first.id, me) << "the earlier marriage's box has a number of its own";
  EXPECT_EQ(first.spouse, 0);
  EXPECT_EQ(second.id, fa);
  EXPECT_EQ(second.spouse, first.id);
  EXPECT_EQ(second.spouseA, mo);
  for (const Row& r : rows)
    if (r.Name() == "Half Grey") {
      EXPECT_EQ(r.parent, first.id);
    }
  ASSERT_EQ(gf2Rows.size(), 2u);
  int repeatsNotExpanded = 0;
  for (const Row* r : gf2Rows) {
    EXPECT_NE(r->Name().find("**"), std::string::npos);
    if (r->id != gf2) ++repeatsNotExpanded;
  }
  EXPECT_EQ(repeatsNotExpanded, 1);
  int moRows = 0;
  for (const Row& r : rows)
    if (r.Name() == "Mo Grey") {
      ++moRows;
      EXPECT_EQ(r.parent, gf2) << "the mother hangs from her father's own box";
    }
  EXPECT_EQ(moRows, 1);
}

// Damaged files: a man who is his own grandfather, a woman who is her own daughter, and a
// family without husband above the source (the mother's line is not walked). Each run ends
// with a chart whose links all name boxes.
TEST_F(Hourglass, DamagedFilesEndTheWalk) {
  struct Case {
    const char* what;
    std::function<int32_t(Hourglass&)> build;
    size_t rows;
  };
  const Case cases[] = {
      {"own grandfather",
       [](Hourglass& h) {
         const int32_t gf = h.Person(1, "Gf"), fa = h.Person(1, "Fa"), me = h.Person(1, "Me");
         const int32_t top = Family(gf, 0, {fa});
         Family(fa, 0, {me});
         FamilyAddChild(top, gf); // Gf is his own father's son
         return me;
       },
       3},
      {"own daughter",
       [](Hourglass& h) {
         const int32_t mo = h.Person(2, "Mo"), fa = h.Person(1, "Fa"), me = h.Person(1, "Me");
         const int32_t f = Family(fa, mo, {me});
         FamilyAddChild(f, mo); // Mo is a child of her own family
         return me;
       },
       3},
      {"no husband above",
       [](Hourglass& h) {
         const int32_t gm = h.Person(2, "Gm"), gp = h.Person(1, "Gp");
         const int32_t mo = h.Person(2, "Mo"), me = h.Person(1, "Me");
         Family(gp, gm, {mo});
         Family(0, mo, {me});
         return me;
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const int32_t source = c.build(*this);
    Template(10, 5);
    const std::vector<Row> rows = Run(source);
    if (c.rows) {
      EXPECT_EQ(rows.size(), c.rows);
    }
    EXPECT_LT(rows.size(), 20u);
    for (const Row& r : rows)
      EXPECT_EQ(r.Name().find("Gp Grey"), std::string::npos) << "the mother's line is not walked";
  }
}

// With "Marked Relatives Only" and nobody marked but the source, nobody qualifies: message 28
// and 0, so the dialog stays. On every way a run ends (out of memory at each allocation
// included) the marks and work flags of people and families are what they were.
TEST_F(Hourglass, TheUsersMarksAreTheSameAfterEveryRun) {
  const int32_t gf = Person(1, "Gf"), gm = Person(2, "Gm"), fa = Person(1, "Fa");
  const int32_t mo = Person(2, "Mo"), me = Person(1, "Me"), sis = Person(2, "Sis");
  const int32_t top = Family(gf, gm, {fa});
  const int32_t parents = Family(fa, mo, {me, sis});
  Template(3, 2, 1);
  MsgBoxTestReset(1);
  EXPECT_EQ(HourglassBuildChart(0, me), 0);
  EXPECT_EQ(MsgBoxLastShown(), 28);

  // Some marks and work flags of the user's, on people and families alike.
  ListSetFlag(REC_PERSON, gm, 1, 1);
  ListSetFlag(REC_PERSON, fa, 1, 1);
  ListSetFlag(REC_PERSON, sis, 0, 1);
  ListSetFlag(REC_FAMILY, top, 1, 1);
  ListSetFlag(REC_FAMILY, parents, 0, 1);
  auto marks = [&] {
    std::string s;
    for (int32_t p : {gf, gm, fa, mo, me, sis})
      for (int16_t bit : {0, 1})
        s += ListTestFlag(REC_PERSON, p, bit) ? '1' : '0';
    for (int32_t f : {top, parents})
      for (int16_t bit : {0, 1})
        s += ListTestFlag(REC_FAMILY, f, bit) ? '1' : '0';
    return s;
  };
  const std::string before = marks();
  for (int16_t markedOnly : {0, 1}) {
    Template(3, 2, markedOnly);
    EXPECT_EQ(HourglassBuildChart(0, me), OUT_AFTER_CHART);
    EXPECT_EQ(marks(), before);
  }
  bool failed = false;
  for (uint32_t n = 1; n < 400; ++n) {
    SCOPED_TRACE(n);
    MsgBoxTestReset(1);
    MemFailAfter(n);
    const int16_t result = HourglassBuildChart(0, me);
    MemFailAfter(0);
    EXPECT_EQ(marks(), before);
    if (result == OUT_AFTER_CHART) break;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(MsgBoxLastShown(), 26) << "a chart not written says why";
    failed = true;
  }
  EXPECT_TRUE(failed);
}

// The dialog: a partner without parents cannot be chosen, the marked choice is off while
// nobody is marked, an Up out of range keeps the dialog, and Chart writes the file with the
// choices kept in the settings block.
TEST_F(Hourglass, DialogOffersOnlyPartnersWithParents) {
  const int32_t gf = Person(1, "Gf"), fa = Person(1, "Fa"), mo = Person(2, "Mo");
  const int32_t me = Person(1, "Me");
  Family(gf, 0, {fa});
  const int32_t couple = Family(fa, mo, {me});
  Template(2, 1);
  HourglassInstallDialogLogic();
  bool looked = false;
  Inside("Enhanced Hourglass Chart", [&](WinHandle dlg) {
    auto enabled = [&](int32_t id) { return WinIsEnabled(DlgGetItem(dlg, id)); };
    EXPECT_EQ(DlgGetItemTextString(dlg, 100), "Fa Grey");
    EXPECT_EQ(DlgGetItemTextString(dlg, 101), "Mo Grey");
    EXPECT_TRUE(enabled(100));
    EXPECT_FALSE(enabled(101)) << "the mother has no parents";
    EXPECT_TRUE(DlgButtonIsOn(dlg, 100));
    EXPECT_FALSE(enabled(102)) << "nobody is marked";
    EXPECT_EQ(NumCtlGetValue(dlg, 103), 2);
    EXPECT_EQ(NumCtlGetValue(dlg, 104), 1);
    if (const char* a = std::getenv("KW_ARTIFACTS")) {
      fs::create_directories(a);
      EXPECT_TRUE(WinTestSaveScreenPng({dlg}, std::string(a) + "/hourglass_chart_dlg_149.png"));
    }
    DlgSetItemText(dlg, 103, "0");
    WinSendMessage(dlg, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WinIsVisible(dlg)) << "Up 0 keeps the dialog";
    DlgSetItemText(dlg, 103, "1");
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ShowEnhancedHourglassChartDlg(couple), OUT_AFTER_CHART);
  EXPECT_TRUE(looked);
  DlgLogicRemoveAll();
  ReportJobTemplate t{};
  std::memcpy(&t, gFileSettings + FS_OFF_HOURGLASS_JOB, sizeof t);
  EXPECT_EQ(t.words[JOB_KIND], CHART_HOURGLASS);
  EXPECT_EQ(t.words[JOB_DEST], OUT_CHART_DATA);
  EXPECT_EQ(t.words[JOB_WHO], HOURGLASS_WHO_HUSBAND);
  EXPECT_EQ(t.words[JOB_HOURGLASS_UP], 1);
  const std::vector<Row> rows = ParseChart(Chart(), fa);
  EXPECT_EQ(rows.size(), 3u) << "Gf; Fa with Mo; Me";
}

} // namespace

namespace {

// One level wider than a fixed queue of 10000 values holds (5000 families to expand below
// the grandchildren): every family is expanded, down to the very last one's child.
TEST_F(Hourglass, AWideLevelIsExpandedToItsLastFamily) {
  const int32_t fa = Person(1, "Fa"), mo = Person(2, "Mo"), me = Person(1, "Me");
  Family(fa, mo, {me});
  int32_t lastFamily = 0, lastGrandchild = 0;
  for (int m = 0; m < 2; ++m) {
    const int32_t marriage = FamilyNew(me, 0);
    for (int k = 0; k < 50; ++k) {
      lastGrandchild = Person(1, "Grandchild");
      FamilyAddChild(marriage, lastGrandchild);
      for (int s = 0; s < 50; ++s)
        lastFamily = FamilyNew(lastGrandchild, 0);
    }
  }
  const int32_t last = Person(2, "Last");
  FamilyAddChild(lastFamily, last);
  Template(1, 2);
  const std::vector<Row> rows = Run(me);
  ASSERT_EQ(rows.size(), 2u + 2u + 100u * 50u + 1u);
  const Row& bottom = rows.front();
  EXPECT_EQ(bottom.Name(), "Last Grey");
  const Row* parent = nullptr;
  for (const Row& r : rows)
    if (r.id == bottom.parent) parent = &r;
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->family, lastFamily);
}

} // namespace
