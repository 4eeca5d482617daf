// The Timeline chart: spans estimated from the not-living age where a year is missing, the
// span asked for, the chart data of everybody (TIME) and of the descendants with spouses
// (TIMD) read back column by column, and nobody to chart (message 28, no file).
#include "reports/timeline_chart.h"

#include "core/date_today.h"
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
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/descend_lines.h"
#include "tests/dialog_driving.h"
#include "tests/new_family_file.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "tools/feasibility.h"
#include "tools/name_index.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/services/dialog_logic.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps empty parts, and text ending in the separator gives a last empty part: "a\r" becomes "a"
// and "". The record counts below allow for that one extra entry, and empty text gives a single
// empty part.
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

// Runs the chart builder against a new family file, with the program folder redirected to a test
// folder where Chart reads the result back. A test adds its people, rebuilds the name index if it
// builds a chart, stores its choices with Template and then calls TimelineBuildChart.
class Timeline : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    DlgRegisterClasses();
    CtlRegisterClasses();
    folder_ = TestFolder();
    // A fatal failure inside a helper ends only that helper; the wrapper makes SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder_, nullptr));
    StoreSetWriteThrough(0);
    DateTestSetToday(27, 12, 2026);
    // The string takes a copy of the path, since the buffer itself is overwritten a few lines
    // down.
    savedProgramFolder_ = gProgramFolder;
    program_ = folder_ + "/Prog";
    fs::create_directories(program_);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/", program_.c_str());
    gOutMinFree = 0;
  }
  void TearDown() override {
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgramFolder_.c_str());
    IndexFree();
    DateTestSetToday(0, 0, 0);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    WinTestReset();
  }
  // A year of 0 means that the event is not recorded at all, which is how the tests ask for a
  // missing birth or death. Everybody gets the last name Grey, so titles read like "Both Grey".
  static int32_t Person(int16_t sex, const char* first, int16_t born, int16_t died) {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = "Grey";
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    for (auto [field, year] : {std::pair{FIELD_BIRTH, born}, std::pair{FIELD_DEATH, died}}) {
      if (!year) continue;
      DateEntry d{};
      d.value = DateMake(1, 1, year, 0, nullptr);
      RecSetEvent(gPersonRec, field, &d, "", "");
    }
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  }
  // Overwrites the timeline job inside the file's settings, starting from zeroes so that nothing
  // carries over from an earlier call. With the default arguments "Alive Between" is off and both
  // years are 0.
  static void Template(int16_t who, int32_t spouses, int16_t alive = 0, int16_t from = 0,
                       int16_t to = 0) {
    ReportJobTemplate t{};
    t.words[JOB_WHO] = who;
    t.words[JOB_DESCEND_GENERATIONS] = 99;
    // The spouses flag is a 32-bit value and is copied by its bytes, unlike the words assigned
    // singly around it.
    std::memcpy(&t.words[JOB_TIMELINE_SPOUSES], &spouses, sizeof spouses);
    t.words[JOB_TIMELINE_ALIVE_BETWEEN] = alive;
    t.words[JOB_TIMELINE_FROM] = from;
    t.words[JOB_TIMELINE_TO] = to;
    std::memcpy(gFileSettings + FS_OFF_TIMELINE_JOB, &t, sizeof t);
  }
  // A missing file reads as empty text, so a chart that was not written shows up as too few
  // records.
  std::string Chart() const {
    std::ifstream in(fs::path(program_) / "~Chart.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string folder_, program_, savedProgramFolder_;
};

// Who is charted and how the missing years are estimated (the not-living age is the file's).
TEST_F(Timeline, EverybodysSpansReadBackColumnByColumn) {
  // Taken from the settings, so that the expected years below follow the file's value instead of a
  // fixed number.
  const int16_t age = FeasGetSettings().notLivingAge;
  const int32_t both = Person(1, "Both", 1800, 1870);
  const int32_t born = Person(2, "Born", 1990, 0); // alive: stops this year
  const int32_t old = Person(1, "Old", 1700, 0);   // stops at the not-living age
  const int32_t died = Person(2, "Died", 0, 1900); // starts at death minus that age
  Person(1, "Nothing", 0, 0);                      // no year: left out
  Person(1, "Early", 50, 90);                      // before the year 100: left out
  ASSERT_EQ(IndexRebuild(), 0);
  Template(TIMELINE_WHO_EVERYBODY, 0);
  EXPECT_EQ(TimelineBuildChart(0, 0), OUT_AFTER_CHART);
  const std::vector<std::string> records = Split(Chart(), '\r');
  ASSERT_GE(records.size(), 10u);
  EXPECT_EQ(records[2], "CURY\t2026");
  EXPECT_EQ(records[3], "DAGE\t" + std::to_string(age));
  // The earliest start is either Old's recorded birth or Died's estimated one. With an age of 110,
  // for example, the latter would be 1900 - 110 = 1790, so 1700 wins.
  EXPECT_EQ(records[4], "MINY\t" + std::to_string(std::min(1700, 1900 - age)));
  // Born has no death year, so that bar runs to the pinned current year and sets the upper end.
  EXPECT_EQ(records[5], "MAXY\t2026");
  EXPECT_EQ(records[6], "TYPE\tTIME");
  EXPECT_EQ(records[8], "START\tNOB\tSTOP\tNOD\tLNAME\tSEX\tBOLD\tGLINK\tTITLE");
  struct Row {
    int32_t id;
    int start, nob, stop, nod;
    char sex;
    const char* name;
  };
  // Rows are expected in the order the people were created. NOB is 1 where the start is estimated,
  // and NOD is 1 where no death year is recorded, whether the bar ends at the not-living age or at
  // this year.
  const Row rows[] = {{both, 1800, 0, 1870, 0, 'M', "Both Grey"},
                      {born, 1990, 0, 2026, 1, 'F', "Born Grey"},
                      {old, 1700, 0, 1700 + age, 1, 'M', "Old Grey"},
                      {died, 1900 - age, 1, 1900, 0, 'F', "Died Grey"}};
  // Nine records come before the rows, the last of them the column titles, and the final separator
  // leaves an empty one: 9 + 4 + 1 = 14. Nothing and Early therefore have no row.
  ASSERT_EQ(records.size(), 9u + std::size(rows) + 1);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    const std::vector<std::string> cols = Split(records[9 + i], '\t');
    ASSERT_EQ(cols.size(), 9u);
    EXPECT_EQ(std::stoi(cols[0]), r.start);
    EXPECT_EQ(std::stoi(cols[1]), r.nob);
    EXPECT_EQ(std::stoi(cols[2]), r.stop);
    EXPECT_EQ(std::stoi(cols[3]), r.nod);
    EXPECT_GE(std::stoi(cols[4]), 0) << "indexed";
    EXPECT_EQ(cols[5], std::string(1, r.sex));
    EXPECT_EQ(cols[6], "0");
    EXPECT_EQ(std::stol(cols[7]), r.id);
    EXPECT_EQ(cols[8], r.name);
  }
  EXPECT_EQ(records.back(), "");
}

// The descendants with their spouses, each with generation and place; "Alive Between"
// leaving out who does not meet the span; nobody left: message 28 and no chart.
TEST_F(Timeline, DescendantsWithSpousesAndTheSpanAskedFor) {
  const int32_t father = Person(1, "Father", 1800, 1860), mother = Person(2, "Mother", 1805, 0);
  const int32_t son = Person(1, "Son", 1830, 1890), wife = Person(2, "Wife", 1835, 1900);
  // FamilyNew returns the family, not a person, and that family is the starting point handed to
  // the chart.
  const int32_t root = FamilyNew(father, mother);
  FamilyAddChild(root, son);
  FamilyNew(son, wife);
  ASSERT_EQ(IndexRebuild(), 0);
  Template(TIMELINE_WHO_DESCENDANTS, 1);
  EXPECT_EQ(TimelineBuildChart(0, root), OUT_AFTER_CHART);
  const std::vector<std::string> records = Split(Chart(), '\r');
  ASSERT_EQ(records[6], "TYPE\tTIMD");
  ASSERT_EQ(records[8], "GEN\tSTART\tNOB\tSTOP\tNOD\tSEQU\tLNAME\tSEX\tBOLD\tGLINK\tTITLE");
  // Each descendant is followed at once by the spouse, who has the same generation and an "& "
  // before the name.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"1", "Father Grey"}, {"1", "& Mother Grey"}, {"2", "Son Grey"}, {"2", "& Wife Grey"}};
  ASSERT_EQ(records.size(), 9u + expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::vector<std::string> cols = Split(records[9 + i], '\t');
    ASSERT_EQ(cols.size(), 11u);
    EXPECT_EQ(cols[0], expected[i].first);
    // The place counts from 0 across all rows, spouses included, and does not start again at a new
    // generation.
    EXPECT_EQ(cols[5], std::to_string(i)) << "SEQU is the row's place";
    EXPECT_EQ(cols[10], expected[i].second);
  }

  // Spouses are off, which leaves Father and Son as candidates. Their spans end in 1860 and 1890,
  // both before 1895, so nobody remains.
  Template(TIMELINE_WHO_DESCENDANTS, 0, 1, 1895,
           1950); // only the wife lived then, not a descendant
  // The first half of the test left a chart here; without removing it, the last check could not
  // tell whether the failed build wrote one.
  fs::remove(fs::path(program_) / "~Chart.txt");
  MsgBoxTestReset(1);
  EXPECT_EQ(TimelineBuildChart(0, root), 2);
  EXPECT_EQ(MsgBoxLastShown(), 28);
  EXPECT_FALSE(fs::exists(fs::path(program_) / "~Chart.txt"));
}

// The dialog: the counts, the marked people's choice off while nobody is marked, the
// descendants' choices only with their radio, the span's years only with "Alive Between".
TEST_F(Timeline, DialogEnablesItsChoicesByWhoAndSpan) {
  const int32_t father = Person(1, "Father", 1800, 1860), son = Person(1, "Son", 1830, 0);
  const int32_t root = FamilyNew(father, 0);
  FamilyAddChild(root, son);
  TimelineInstallDialogLogic();
  bool looked = false;
  // The checks run while the modal dialog is up, so they are set up before it is shown.
  Inside("Timeline Chart", [&](WinHandle dlg) {
    auto enabled = [&](int32_t id) { return WinIsEnabled(DlgGetItem(dlg, id)); };
    EXPECT_EQ(DlgGetItemTextString(dlg, 100), "&Everybody (2)");
    EXPECT_FALSE(enabled(101)) << "nobody is marked";
    EXPECT_FALSE(enabled(105));
    EXPECT_FALSE(enabled(103));
    EXPECT_FALSE(enabled(109));
    DlgCheckRadioButton(dlg, 100, 102, 102);
    // Setting the radio button only changes the marks; the command tells the dialog of the choice.
    // It is sent, not posted, so the controls are updated before they are checked below.
    WinSendMessage(dlg, WM_COMMAND, 102, 0);
    DlgSetButtonOn(dlg, 108, true);
    WinSendMessage(dlg, WM_COMMAND, 108, 0);
    EXPECT_TRUE(enabled(103));
    EXPECT_TRUE(enabled(107));
    EXPECT_TRUE(enabled(109));
    // The picture is saved only when the environment names a folder for it; an ordinary run skips
    // this.
    if (const char* a = std::getenv("KW_ARTIFACTS")) {
      fs::create_directories(a);
      EXPECT_TRUE(WinTestSaveScreenPng({dlg}, std::string(a) + "/timeline_chart_dlg_145.png"));
    }
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(ShowTimelineChartDlg(root), IDCANCEL);
  // Guards against the dialog closing without the checks inside it having run.
  EXPECT_TRUE(looked);
  // This test installed the dialog logic itself, and the fixture's TearDown does not remove it.
  DlgLogicRemoveAll();
}

} // namespace
