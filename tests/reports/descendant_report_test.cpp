// The descendants of a couple as lines, outline numbers and pages (a son married twice, a
// cousin marriage, a childless and unmarried child, 101 lines on two pages, "Direct Lines
// Only"), the walk's limits (a family wider than the old queue of 10,000, a damaged file where
// someone is their own descendant), the user's family marks left alone; the chart-data file
// read back by a parser of its own (header, columns, ids, links, no broken rows); the report
// to a text file and to a web site with its pages, anchors, index and outline links.
#include "reports/descendant_report.h"

#include "core/date_today.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/definitions.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "output/html_writer.h"
#include "output/print_engine.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/chart_data.h"
#include "reports/descend_lines.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/new_family_file.h"
#include "tests/output/out_capture.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/numcontrol.h"
#include "ui/progress.h"
#include "ui/services/dialog_logic.h"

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
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With KW_ARTIFACTS set, a copy of what a test wrote, to look at.
void KeepArtifact(const fs::path& file, const char* name) {
  if (const char* folder = std::getenv("KW_ARTIFACTS")) {
    fs::create_directories(folder);
    fs::copy_file(file, fs::path(folder) / name, fs::copy_options::overwrite_existing);
  }
}

std::vector<std::string> Split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

class Descendants : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    DlgRegisterClasses();
    CtlRegisterClasses();
    folder_ = TestFolder();
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder_, nullptr));
    StoreSetWriteThrough(0);
    DateTestSetToday(27, 12, 2026);
    reports_ = folder_ + "/Reports";
    fs::create_directories(reports_);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    savedProgramFolder_ = gProgramFolder;
    program_ = folder_ + "/Prog";
    fs::create_directories(program_);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/", program_.c_str());
    gOutMinFree = 0;
    gReportCounter = 1;
  }
  void TearDown() override {
    DescendFree();
    DropJob();
    gReportFolder[0] = '\0';
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgramFolder_.c_str());
    ProgressClose();
    DateTestSetToday(0, 0, 0);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    WinTestReset();
  }

  static int32_t Person(int16_t sex, const char* first, const char* last = "Smith") {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  }
  static int32_t Family(int32_t husband, int32_t wife, std::initializer_list<int32_t> children) {
    int32_t f = FamilyNew(husband, wife);
    for (int32_t c : children)
      FamilyAddChild(f, c);
    return f;
  }
  static void Born(int32_t id, int16_t year, const char* place) {
    ListReadRecord(REC_PERSON, gPersonRec, id);
    DateEntry d{};
    d.value = DateMake(3, 12, year, 0, nullptr);
    RecSetEvent(gPersonRec, FIELD_BIRTH, &d, place, "");
    ListWriteRecord(REC_PERSON, gPersonRec);
  }

  void DropJob() {
    if (job_) MemUnlock(job_.get());
    job_.reset();
    gReportJob = nullptr;
  }
  // A running job for building the table by hand: generations and the two checks.
  void Job(int16_t generations, int16_t directOnly = 0, int16_t markedOnly = 0) {
    ReportJobTemplate t{};
    t.words[JOB_KIND] = REPORT_DESCENDANT;
    t.words[JOB_DESCEND_GENERATIONS] = generations;
    t.words[JOB_DESCEND_DIRECT_ONLY] = directOnly;
    t.words[JOB_DESCEND_MARKED_ONLY] = markedOnly;
    DropJob();
    job_.reset(OutMakeJob(t));
    gReportJob = static_cast<ReportJob*>(MemLock(job_.get()));
  }

  // Adam and Eve's children: Cain, married twice (Ada with Enoch, then Zillah with Jabal),
  // Awan (married to Seth, with Irad) and Abel (unmarried, childless). Enoch married his
  // cousin Irad; their son Lamech has a childless marriage.
  void MakeFamily() {
    adam_ = Person(1, "Adam");
    eve_ = Person(2, "Eve");
    cain_ = Person(1, "Cain");
    awan_ = Person(2, "Awan");
    abel_ = Person(1, "Abel");
    root_ = Family(adam_, eve_, {cain_, awan_, abel_});
    enoch_ = Person(1, "Enoch");
    jabal_ = Person(1, "Jabal");
    first_ = Family(cain_, Person(2, "Ada"), {enoch_});
    second_ = Family(cain_, Person(2, "Zillah"), {jabal_});
    irad_ = Person(2, "Irad");
    awanFamily_ = Family(Person(1, "Seth"), awan_, {irad_});
    lamech_ = Person(1, "Lamech");
    cousins_ = Family(enoch_, irad_, {lamech_});
    lamechFamily_ = Family(lamech_, Person(2, "Adah"), {});
  }

  // A layout with the birth of person and spouse and the marriage checked, stored and named
  // in the template; its name setup and switches as given.
  int16_t MakeLayout(ReportKind kind, int16_t nameSetup, int16_t orderSwitch) {
    MemHandle layout = LayoutReadRecord(0);
    auto* l = static_cast<ReportLayout*>(MemLock(layout));
    l->kind = kind;
    l->nameSetup = nameSetup;
    l->orderSwitch = orderSwitch;
    l->boldMode = 2;
    l->indent = 1;
    MemUnlock(layout);
    const LayoutFieldRow birth[] = {{FIELD_BIRTH, 1}};
    const LayoutFieldRow marriage[] = {{LAYOUT_PSEUDO_MARRIAGE, 1}};
    LayoutStoreFields(layout, LAYOUT_PERSON, birth);
    LayoutStoreFields(layout, LAYOUT_SPOUSE, birth);
    LayoutStoreFields(layout, LAYOUT_FAMILY, marriage);
    int32_t number = LayoutWriteRecord(layout, 0);
    MemFree(layout);
    return static_cast<int16_t>(number);
  }

  std::string folder_, reports_, program_, savedProgramFolder_;
  MemOwned job_;
  int32_t adam_ = 0, eve_ = 0, cain_ = 0, awan_ = 0, abel_ = 0, enoch_ = 0, jabal_ = 0, irad_ = 0,
          lamech_ = 0;
  int32_t root_ = 0, first_ = 0, second_ = 0, awanFamily_ = 0, cousins_ = 0, lamechFamily_ = 0;
};

int32_t LastFamily() {
  int32_t last = 0;
  ListScan(REC_FAMILY, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

// The whole table in outline order, with both outline forms and the generation prefix.
TEST_F(Descendants, OutlineNumbersOfTwoMarriagesAndACousinMarriage) {
  MakeFamily();
  struct Row {
    int32_t person, family;
    const char *legal, *shortForm, *prefixed;
    int32_t prevMarriage; // -3: the index of Cain's first line
    bool newChartNumber;
  };
  for (int16_t removeDuplicates : {1, 0}) {
    SCOPED_TRACE(removeDuplicates ? "duplicates removed" : "duplicates kept");
    Job(99);
    DescendCreate();
    std::vector<Row> rows = {
        {adam_, root_, "1", "1", "(1) 1", -1, false},
        {cain_, first_, "1.1a", "1a", "(2) 1.1a", -2, false},
        {enoch_, cousins_, "1.1a.1", "1", "(3) 1.1a.1", -1, false},
        {lamech_, lamechFamily_, "1.1a.1.1", "1", "(4) 1.1a.1.1", -1, false},
        {cain_, second_, "1.1b", "1b", "(2) 1.1b", -3, false},
        {awan_, awanFamily_, "1.2", "2", "(2) 1.2", -1, false},
        {irad_, cousins_, "1.2.1", "1", "(3) 1.2.1", -1, true},
    };
    if (!removeDuplicates) // the cousins' son is shown under both parents
      rows.push_back({lamech_, lamechFamily_, "1.2.1.1", "1", "(4) 1.2.1.1", -1, true});
    ASSERT_EQ(DescendBuild(root_, 100, removeDuplicates, 0), static_cast<int32_t>(rows.size()));
    int32_t cainFirst = -1, nextNew = LastFamily() + 1;
    for (size_t p = 0; p < rows.size(); ++p) {
      const Row& r = rows[p];
      SCOPED_TRACE(r.legal);
      const int32_t index = DescendOrderAt(static_cast<int32_t>(p));
      DescendLine line{};
      ASSERT_EQ(DescendGetLine(line, index), 0);
      EXPECT_EQ(line.personId, r.person);
      EXPECT_EQ(line.familyId, r.family);
      EXPECT_EQ(line.page, 1);
      std::string text;
      DescendFormatOutline(text, index, 2, 0);
      EXPECT_EQ(text, r.legal);
      DescendFormatOutline(text, index, 1, 0);
      EXPECT_EQ(text, r.shortForm);
      EXPECT_EQ(DescendFormatOutline(text, index, 2, 1), '(');
      EXPECT_EQ(text, r.prefixed);
      EXPECT_EQ(DescendFormatOutline(text, index, 0, 1), 0) << "no number, no prefix";
      if (r.prevMarriage == -2) cainFirst = index;
      EXPECT_EQ(line.prevMarriage, r.prevMarriage == -3 ? cainFirst : r.prevMarriage);
      EXPECT_EQ(line.chartNumber, r.newChartNumber ? nextNew++ : r.family);
    }
    EXPECT_EQ(DescendFindPerson(abel_), -1) << "an unmarried, childless child has no line";
    const int32_t second = DescendFindPersonFamily(irad_, cousins_);
    EXPECT_EQ(DescendIsDuplicateLine(second), removeDuplicates != 0);
    EXPECT_EQ(DescendIsDuplicateFamily(cousins_), removeDuplicates != 0);
    EXPECT_FALSE(DescendIsDuplicateLine(DescendFindPersonFamily(enoch_, cousins_)));
    DescendFree();
  }
}

// Which children and families make lines: the generation count, every family, the direct
// line, and the child numbers of those skipped.
TEST_F(Descendants, TheChoicesDecideWhichLinesThereAre) {
  MakeFamily();
  // Awan's link is made a direct-line one.
  ListReadRecord(REC_FAMILY, gFamilyRec, root_);
  RecSetLong(gFamilyRec, TAG_CHILDREN + 1, static_cast<int32_t>(awan_ | LINK_DIRECT));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  const int32_t childless = Family(abel_, Person(2, "Naamah"), {});
  ListSetFlag(REC_PERSON, cain_, 1, 1);
  ListSetFlag(REC_PERSON, jabal_, 1, 1);
  struct Case {
    const char* what;
    int16_t generations, directOnly, allFamilies;       // directOnly 2: marked descendants only
    std::vector<std::pair<int32_t, std::string>> lines; // person and outline in order
  };
  const Case cases[] = {
      {"two generations: Cain's last family only, Abel's childless one",
       2,
       0,
       0,
       {{adam_, "1"}, {cain_, "1.1"}, {awan_, "1.2"}, {abel_, "1.3"}}},
      {"two generations, every family",
       2,
       0,
       1,
       {{adam_, "1"}, {cain_, "1.1a"}, {cain_, "1.1b"}, {awan_, "1.2"}, {abel_, "1.3"}}},
      {"direct lines only: Awan is the first counted child",
       3,
       1,
       0,
       {{adam_, "1"}, {awan_, "1.1"}}},
      {"marked descendants only: Cain with both families, not Awan, Abel or Enoch",
       3,
       2,
       0,
       {{adam_, "1"}, {cain_, "1.1a"}, {cain_, "1.1b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Job(c.generations, c.directOnly == 1, c.directOnly == 2);
    DescendCreate();
    ASSERT_EQ(DescendBuild(root_, 100, 1, c.allFamilies), static_cast<int32_t>(c.lines.size()));
    for (size_t p = 0; p < c.lines.size(); ++p) {
      DescendLine line{};
      const int32_t index = DescendOrderAt(static_cast<int32_t>(p));
      DescendGetLine(line, index);
      std::string text;
      DescendFormatOutline(text, index, 2, 0);
      EXPECT_EQ(line.personId, c.lines[p].first) << p;
      EXPECT_EQ(text, c.lines[p].second) << p;
    }
    DescendFree();
  }
  (void)childless;
}

// 101 lines at 100 a page: the last alone on page 2, and the pages' neighbours.
TEST_F(Descendants, PagesOfAHundredLinesAndTheirNeighbours) {
  const int32_t father = Person(1, "Father");
  const int32_t root = Family(father, 0, {});
  for (int i = 0; i < 50; ++i) { // each child with a family of one married child
    const int32_t child = Person(1, "Child"), grandchild = Person(1, "Grandchild");
    FamilyAddChild(root, child);
    Family(child, 0, {grandchild});
    FamilyNew(grandchild, 0);
  }
  Job(99);
  DescendCreate();
  ASSERT_EQ(DescendBuild(root, 100, 1, 0), 101);
  EXPECT_EQ(DescendPageCount(), 2);
  DescendLine line{};
  DescendGetLine(line, DescendOrderAt(99));
  EXPECT_EQ(line.page, 1);
  DescendGetLine(line, DescendOrderAt(100));
  EXPECT_EQ(line.page, 2);
  const int32_t expected[][3] = {{1, 0, 2}, {2, 1, 0}};
  for (const auto& e : expected) {
    int32_t previous = -1, next = -1;
    DescendGetAdjacentPages(e[0], &previous, &next);
    EXPECT_EQ(previous, e[1]);
    EXPECT_EQ(next, e[2]);
  }
}

// Wider than the old queue of 10,000 lines: everyone gets a line, nothing beeps or stops.
TEST_F(Descendants, AWideFamilyKeepsEveryDescendant) {
  const int32_t root = Family(Person(1, "Root"), 0, {});
  int32_t expected = 1;
  std::vector<int32_t> families{root};
  for (int generation = 0; generation < 3; ++generation) {
    const int width = generation < 2 ? 50 : 5;
    std::vector<int32_t> next;
    for (int32_t f : families)
      for (int i = 0; i < width; ++i) {
        const int32_t child = PersonNew(1);
        FamilyAddChildLink(f, child);
        PersonAddParentFamily(child, f);
        next.push_back(FamilyNew(child, 0));
        ++expected;
      }
    families = std::move(next);
  }
  ASSERT_GT(expected, 12000);
  Job(4);
  DescendCreate();
  EXPECT_EQ(DescendBuild(root, 100, 1, 0), expected);
  EXPECT_EQ(MsgBoxShownCount(), 0);
}

// A damaged file where Adam is his own grandson: the walk ends, each line once.
TEST_F(Descendants, SomeoneWhoIsTheirOwnDescendantEndsTheWalk) {
  const int32_t adam = Person(1, "Adam"), seth = Person(1, "Seth");
  const int32_t root = Family(adam, Person(2, "Eve"), {seth});
  const int32_t seths = Family(seth, Person(2, "Azura"), {});
  FamilyAddChildLink(seths, adam); // what no link operation allows
  PersonAddParentFamily(adam, seths);
  Job(99);
  DescendCreate();
  EXPECT_EQ(DescendBuild(root, 100, 0, 0), 3);
  const int32_t again = DescendFindChildLine(1, adam);
  ASSERT_GT(again, 0);
  EXPECT_TRUE(DescendIsDuplicateLine(again));
}

// The user's marks on families and their work bits are the same after a build as before.
TEST_F(Descendants, TheBuildLeavesTheFamilyMarksAlone) {
  MakeFamily();
  ListSetFlag(REC_FAMILY, first_, 1, 1);
  ListSetFlag(REC_FAMILY, lamechFamily_, 0, 1);
  std::vector<int16_t> before;
  for (int32_t f = 1; f <= LastFamily(); ++f)
    before.push_back(
        static_cast<int16_t>(ListTestFlag(REC_FAMILY, f, 1) * 2 + ListTestFlag(REC_FAMILY, f, 0)));
  Job(99);
  DescendCreate();
  DescendBuild(root_, 100, 1, 1);
  DescendFree();
  std::vector<int16_t> after;
  for (int32_t f = 1; f <= LastFamily(); ++f)
    after.push_back(
        static_cast<int16_t>(ListTestFlag(REC_FAMILY, f, 1) * 2 + ListTestFlag(REC_FAMILY, f, 0)));
  EXPECT_EQ(after, before);
}

// The chart-data file read back: header records, the column line, one row per line with the
// columns it names, ids unique, every parent and earlier-marriage id a row above, and user
// text that held a tab, line breaks and the box separator kept on its row.
TEST_F(Descendants, ChartDataFileReadsBackRowByRow) {
  MakeFamily();
  ListReadRecord(REC_PERSON, gPersonRec, enoch_);
  char odd[] = "Enoch\tthe\r\nElder\xC2";
  RecSetString(gPersonRec, TAG_FIRST_NAME, odd);
  ListWriteRecord(REC_PERSON, gPersonRec);
  Born(cain_, 1820, "Nod\tEast");
  ReportJobTemplate t{};
  t.words[JOB_DESCEND_GENERATIONS] = 99;
  t.words[JOB_DESCEND_NO_DUPLICATES] = 1;
  t.words[JOB_LAYOUT] = MakeLayout(CHART_DESCENDANT, 6, 2); // dates, spouse on its own line
  std::snprintf(t.title, sizeof t.title, "Adam's Line");
  DescendJobPut(CHART_DESCENDANT, t);
  EXPECT_EQ(DescendantBuildChart(0, root_), OUT_AFTER_CHART);
  const std::string data = ReadAll(fs::path(program_) / "~Chart.txt");
  KeepArtifact(fs::path(program_) / "~Chart.txt", "descendant_chart.txt");
  ASSERT_FALSE(data.empty());

  const std::vector<std::string> records = Split(data, "\r\n");
  const std::vector<std::string> head = Split(records.front(), "\r");
  ASSERT_EQ(head.size(), 6u);
  EXPECT_EQ(head[0].rfind("LOGO\t", 0), 0u);
  EXPECT_EQ(head[1], "RUFF\t" + folder_ + "/family.kfw");
  EXPECT_EQ(head[2], "TYPE\tDESC");
  EXPECT_EQ(head[3], "STRT\tAdam's Line");
  EXPECT_EQ(head[4], "GEN\tID\tPARENT\tSPOUSE\tBOLD\tGLINK\tTITLE");
  std::vector<std::string> rows{head[5]};
  rows.insert(rows.end(), records.begin() + 1, records.end() - 1);
  EXPECT_EQ(records.back(), "") << "the last row ends with CR LF";
  ASSERT_EQ(rows.size(), 7u);
  std::set<long> ids;
  std::map<long, int> generationOf;
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    const std::vector<std::string> cols = Split(row, "\t");
    ASSERT_EQ(cols.size(), 7u);
    EXPECT_EQ(row.find('\r'), std::string::npos);
    EXPECT_EQ(row.find('\n'), std::string::npos);
    const int gen = std::stoi(cols[0]);
    const long id = std::stol(cols[1]), parent = std::stol(cols[2]), spouse = std::stol(cols[3]);
    EXPECT_TRUE(ids.insert(id).second) << "ids are unique";
    if (parent) {
      ASSERT_TRUE(generationOf.count(parent)) << "the parent's box comes first";
      EXPECT_EQ(generationOf[parent], gen - 1);
    } else {
      EXPECT_EQ(gen, 1);
    }
    if (spouse) {
      EXPECT_TRUE(ids.count(spouse)) << "the earlier marriage's box comes first";
    }
    EXPECT_GT(std::stol(cols[5]), 0);
    EXPECT_LE(std::stol(cols[5]), LastFamily()) << "GLINK is a family";
    generationOf[id] = gen;
  }
  // Cain's second marriage names his first; the cousins' second box repeats with "**".
  EXPECT_EQ(Split(rows[4], "\t")[3], std::to_string(first_));
  EXPECT_NE(rows[6].find("Irad Smith**"), std::string::npos);
  EXPECT_EQ(Split(rows[6], "\t")[1], std::to_string(LastFamily() + 1));
  EXPECT_NE(rows[2].find("Enoch the  Elder "), std::string::npos) << "blanks for the breaks";
  EXPECT_NE(rows[1].find("Nod East"), std::string::npos);
  EXPECT_NE(rows[1].find("\xC2& Ada Smith"), std::string::npos)
      << "the spouse on a line of its own";
  const std::string root = std::to_string(root_);
  EXPECT_EQ(rows[0].rfind("1\t" + root + "\t0\t0\t1\t" + root + "\t1 Adam Smith", 0), 0u);
}

// The box texts of one event, as the layout's switches place them.
TEST_F(Descendants, EventTextsFollowTheLayoutSwitches) {
  const int32_t p = Person(1, "John");
  ListReadRecord(REC_PERSON, gPersonRec, p);
  DateEntry none{};
  RecSetEvent(gPersonRec, FIELD_BIRTH, &none, "Boston", "a note {secret} here");
  ListWriteRecord(REC_PERSON, gPersonRec);
  char b[DEF_LABEL_MAX + 1], bp[DEF_LABEL_MAX + 1], bm[DEF_LABEL_MAX + 1];
  DefGetFieldLabel(FIELD_BIRTH, b, 5);
  DefGetFieldLabel(FIELD_BIRTH, bp, 6);
  DefGetFieldLabel(FIELD_BIRTH, bm, 7);
  const std::string B = b, BP = bp, BM = bm, S = "\xC2";
  struct Case {
    int32_t excludeEmpty, placesOwnLine, includeMemo;
    std::string expected;
  };
  const Case cases[] = {
      {1, 0, 0, S + BP + ". Boston"},
      {0, 0, 0, S + B + ". Boston"},
      {0, 1, 0, S + B + "." + S + BP + ". Boston"},
      {1, 0, 1, S + BP + ". Boston" + S + BM + ". a note here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Job(99);
    auto* l = reinterpret_cast<ReportLayout*>(ReportJobLayout(gReportJob));
    l->excludeEmpty = c.excludeEmpty;
    l->placesOwnLine = c.placesOwnLine;
    l->includeMemo = c.includeMemo;
    gReportJob->layoutLength = LAYOUT_HEADER_BYTES;
    // The memo's sensitive stretch ({} delimiters) goes as in every report.
    const int16_t on = 1, braces = 3;
    std::memcpy(gFileSettings + RPT_OPT_SENSITIVE_ON, &on, sizeof on);
    std::memcpy(gFileSettings + RPT_OPT_SENSITIVE_DELIMS, &braces, sizeof braces);
    ListReadRecord(REC_PERSON, gPersonRec, p);
    std::string out;
    int16_t field = 0;
    ChartEventText(out, gPersonRec, 0, 0, RecFindFieldSlot(gPersonRec, DEF_EVENT, FIELD_BIRTH),
                   &field);
    EXPECT_EQ(field, FIELD_BIRTH);
    EXPECT_EQ(out, c.expected);
  }
}

// The report as text: outline numbers, names, spouses, and indentation by generation.
TEST_F(Descendants, ReportToATextFile) {
  MakeFamily();
  ReportJobTemplate t{};
  t.words[JOB_DEST] = OUT_TEXT_FILE;
  t.words[JOB_DESCEND_GENERATIONS] = 99;
  t.words[JOB_DESCEND_NO_DUPLICATES] = 1;
  t.words[JOB_LAYOUT] = MakeLayout(REPORT_DESCENDANT, 1, 2); // spouse, no fields; legal
  std::snprintf(t.title, sizeof t.title, "Descendants of Adam");
  DescendJobPut(REPORT_DESCENDANT, t);
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(DescendantBuildReport(0, root_), OUT_AFTER_NOTHING);
  WinTestReset();
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(reports_))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string text = ReadAll(files[0]);
  KeepArtifact(files[0], "descendant_report.txt");
  EXPECT_NE(text.find("Descendants of Adam"), std::string::npos);
  EXPECT_NE(text.find("\r\n1 Adam Smith & Eve Smith"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n 1.1a Cain Smith* & Ada Smith"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n  1.1a.1 Enoch Smith & Irad Smith"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n  1.2.1 Irad Smith**"), std::string::npos) << text;
  EXPECT_EQ(text.find("Abel"), std::string::npos);
}

// The report as a web site of two pages: each page links its neighbour, every line carries
// its anchor, an outline number links the line of the parents' family (across the page
// break too), and every index entry links an anchor that is there.
TEST_F(Descendants, ReportToTheWebLinksItsPagesLinesAndIndex) {
  const int32_t father = Person(1, "Father");
  const int32_t root = Family(father, Person(2, "Mother"), {});
  for (int i = 0; i < 50; ++i) {
    const int32_t child = Person(1, "Child"), grandchild = Person(1, "Grandchild");
    FamilyAddChild(root, child);
    Family(child, 0, {grandchild});
    FamilyNew(grandchild, 0);
  }
  ReportJobTemplate t{};
  t.words[JOB_DEST] = OUT_WEB_FOLDER;
  t.words[JOB_DESCEND_GENERATIONS] = 99;
  t.words[JOB_LAYOUT] = MakeLayout(REPORT_DESCENDANT, 3, 2);
  std::snprintf(t.title, sizeof t.title, "Descendants of Father");
  DescendJobPut(REPORT_DESCENDANT, t);
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(DescendantBuildReport(0, root), OUT_AFTER_NOTHING);
  WinTestReset();
  const fs::path site = PathGetFullName(gWebFolder);
  if (const char* folder = std::getenv("KW_ARTIFACTS"))
    fs::copy(site, fs::path(folder) / "descendant_site",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::map<std::string, std::string> pages; // path inside the site -> text
  for (const auto& e : fs::recursive_directory_iterator(site))
    if (e.is_regular_file() && e.path().extension() == ".htm")
      pages[fs::relative(e.path(), site).string()] = ReadAll(e.path());
  auto pageName = [](int32_t page) {
    char folder[PATH_FULL_MAX + 1], name[PATH_FULL_MAX + 1];
    WebMakePageName(folder, name, page, REPORT_DESCENDANT, 0, nullptr);
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    return n;
  };
  const std::string first = pageName(1), second = pageName(2);
  ASSERT_TRUE(pages.count(first)) << first;
  ASSERT_TRUE(pages.count(second)) << second;
  EXPECT_EQ(pages.count(pageName(3)), 0u);
  // Every link to an anchor names a page of the site and an anchor on it.
  size_t anchorLinks = 0, lineAnchors = 0;
  for (const auto& [path, html] : pages) {
    for (size_t at = html.find("NAME=\"P"); at != std::string::npos;
         at = html.find("NAME=\"P", at + 1))
      ++lineAnchors;
    for (size_t at = html.find("HREF=\""); at != std::string::npos;
         at = html.find("HREF=\"", at + 1)) {
      const size_t start = at + 6;
      const std::string target = html.substr(start, html.find('"', start) - start);
      const size_t hash = target.find('#');
      if (hash == std::string::npos || target.find(':') != std::string::npos) continue;
      const std::string anchor = target.substr(hash + 1);
      if (anchor.empty() || anchor[0] != 'P') continue;
      const fs::path linked =
          target.substr(0, hash).empty()
              ? fs::path(path)
              : (fs::path(path).parent_path() / target.substr(0, hash)).lexically_normal();
      SCOPED_TRACE(path + " -> " + target);
      ASSERT_TRUE(pages.count(linked.string()));
      EXPECT_NE(pages[linked.string()].find("NAME=\"" + anchor + "\""), std::string::npos);
      ++anchorLinks;
    }
  }
  EXPECT_EQ(lineAnchors, 101u);
  EXPECT_GE(anchorLinks, 100u + 100u) << "the outline links and the index entries";
  EXPECT_NE(pages["DR_TOC.htm"].find("HREF=\"" + first + "\""), std::string::npos)
      << "the contents page links the first page";
  // The neighbours: page 1 links page 2 and back.
  EXPECT_NE(pages[first].find(fs::path(second).filename().string()), std::string::npos);
  EXPECT_NE(pages[second].find(fs::path(first).filename().string()), std::string::npos);
}

// The two dialogs as the Reports and Charts menus open them: the couple, the count of marked
// people, generations outside 2 to 99 refused with message 76, the web style only for the
// web, and Chart writing the chart data for the charting program.
TEST_F(Descendants, DialogsShowTheirChoicesAndRunTheirBuilders) {
  MakeFamily();
  ListSetFlag(REC_PERSON, cain_, 1, 1);
  ListSetFlag(REC_PERSON, awan_, 1, 1);
  uint8_t fromWeb = 0;
  DescendantInstallDialogLogic(&fromWeb);
  bool looked = false;
  Inside("Descendant Chart", [&](WinHandle dlg) {
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/descendant_chart_dlg_168.png"));
    EXPECT_EQ(DlgGetItemTextString(dlg, 100), "Adam Smith");
    EXPECT_EQ(DlgGetItemTextString(dlg, 101), "& Eve Smith");
    EXPECT_EQ(DlgGetItemTextString(dlg, 103), "&Marked Descendants Only (2)");
    WinSetText(WinGetItem(DlgGetItem(dlg, 105), NUMCTL_EDIT_ID), "100");
    MsgBoxTestReset(1);
    Command(dlg, IDOK);
    EXPECT_EQ(MsgBoxLastShown(), 76) << "100 generations are refused";
    NumCtlSetValue(dlg, 105, 3);
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ShowDescendantChartDlg(root_), OUT_AFTER_CHART);
  EXPECT_TRUE(looked);
  EXPECT_EQ(DescendJobGet(CHART_DESCENDANT).words[JOB_DESCEND_GENERATIONS], 3);
  const std::string data = ReadAll(fs::path(program_) / "~Chart.txt");
  EXPECT_NE(data.find("TYPE\tDESC\r"), std::string::npos);
  EXPECT_EQ(data.find("Lamech"), std::string::npos) << "the fourth generation is left out";

  looked = false;
  Inside("Descendant Report", [&](WinHandle dlg) {
    EXPECT_FALSE(Visible(dlg, 111)) << "no web style off the web";
    DlgSetItemText(dlg, 107, "Adam's Children");
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(ShowDescendantReportDlg(root_), IDCANCEL);
  EXPECT_TRUE(looked);
  fromWeb = 1;
  ReportJobTemplate t = DescendJobGet(REPORT_DESCENDANT);
  t.words[JOB_DEST] = OUT_WEB_FOLDER;
  DescendJobPut(REPORT_DESCENDANT, t);
  looked = false;
  Inside("Descendant Report", [&](WinHandle dlg) {
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/descendant_report_dlg_169_web.png"));
    EXPECT_TRUE(Visible(dlg, 111)) << "the web style for the web";
    EXPECT_TRUE(Visible(dlg, 112));
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(ShowDescendantReportDlg(root_), IDCANCEL);
  EXPECT_TRUE(looked);
  DlgLogicRemoveAll();
}

// The report on paper: the print file's pages laid out by the print engine, the first page
// saved as a picture (KW_ARTIFACTS) to look at; no name index on paper.
TEST_F(Descendants, ReportOnPaperPrintsItsLines) {
  MakeFamily();
  Born(cain_, 1820, "Nod");
  ReportJobTemplate t{};
  t.words[JOB_DEST] = OUT_PRINTER;
  t.words[JOB_DESCEND_GENERATIONS] = 99;
  t.words[JOB_DESCEND_NO_DUPLICATES] = 1;
  t.words[JOB_LAYOUT] = MakeLayout(REPORT_DESCENDANT, 6, 2);
  std::snprintf(t.title, sizeof t.title, "Descendants of Adam");
  DescendJobPut(REPORT_DESCENDANT, t);
  EXPECT_EQ(DescendantBuildReport(0, root_), OUT_AFTER_PRINT);
  std::ifstream in(program_ + "/~Print.fil", std::ios::binary);
  const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(file.empty());
  std::string texts;
  for (const PrintFileRecord& r : PrintFileReadRecords(file))
    texts.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  for (const char* name : {"Adam Smith", "1.1a", "Cain Smith*", "1.2.1", "Irad Smith", "**"})
    EXPECT_NE(texts.find(name), std::string::npos) << name;
  const std::string pdf = folder_ + "/descendants.pdf";
  int32_t pages = 0;
  ASSERT_EQ(PrintEngineToPdf(file, pdf.c_str(), 0, 0, &pages), 0);
  EXPECT_EQ(pages, 1);
  if (std::getenv("KW_ARTIFACTS") && std::system("command -v pdftoppm >/dev/null 2>&1") == 0)
    std::system(
        ("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + Artifacts() + "/descendant_report_page'")
            .c_str());
}

// The indentation of a generation's line: blanks or tabs per level, with "Text Lines" a bar
// before each, and two blanks more for a line of fields.
TEST_F(Descendants, LinesAreIndentedByGeneration) {
  struct Case {
    int16_t indent;
    int32_t textLines;
    int16_t generation, extra;
    const char* expected;
  };
  const Case cases[] = {
      {7, 1, 3, 0, "\r\n|\t|\t"},
      {2, 0, 3, 1, "\r\n      "},
      {1, 1, 1, 0, "\r\n"},
      {0, 1, 2, 1, "\r\n|  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Job(99);
    auto* l = reinterpret_cast<ReportLayout*>(ReportJobLayout(gReportJob));
    l->indent = c.indent;
    l->notesLast = c.textLines;
    EXPECT_EQ(Capture(OUT_TEXT_FILE, [&] { DescendNewLine(c.generation, c.extra); }), c.expected);
  }
}

} // namespace
