// The Statistics table printed: a heading row of the sex columns, the section labels as
// headings without their bold marker, and the rows as the table shows them.
#include "tests/ui/dynalist_fixture.h"

#include "core/date_today.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "reports/list_report.h"
#include "tests/test_util.h"
#include "tools/services/statistics_report.h"
#include "tools/statistics.h"

#include <filesystem>
#include <fstream>

namespace {

// Prints the Statistics table from a small family file built for each test, on top of the grid
// dialog that GridList provides. SetUp opens the store, then allocates the record buffers that
// Person fills; TearDown releases them in the reverse order and ends with the base class. Today's
// date is pinned so that results do not depend on the day of the run.
class StatsReport : public GridList {
protected:
  void SetUp() override {
    GridList::SetUp();
    // Copied before StoreResetSettings overwrites the shared settings block, and put back in
    // TearDown for the tests that follow.
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    DateTestSetToday(1, 6, 2026);
  }
  void TearDown() override {
    DateTestSetToday(0, 0, 0);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
    GridList::TearDown();
  }
  // Birth and death fall on the same day and month, so the age at death is exactly the difference
  // of the years. The record goes through the shared gPersonRec, one person at a time.
  static void Person(int16_t sex, int16_t born, int16_t died) {
    int32_t id = PersonNew(sex);
    ASSERT_EQ(ListReadRecord(REC_PERSON, gPersonRec, id), 0);
    DateEntry b{DateMake(6, 1, born, 0), {}}, d{DateMake(6, 1, died, 0), {}};
    RecSetEvent(gPersonRec, FIELD_BIRTH, &b, nullptr, nullptr);
    RecSetEvent(gPersonRec, FIELD_DEATH, &d, nullptr, nullptr);
    ASSERT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
  }
  uint8_t savedSettings_[FS_SIZE] = {};
};

TEST_F(StatsReport, TheTableIsWrittenUnderTheSexColumns) {
  Person(1, 1900, 1950);
  Person(2, 1902, 1983);
  Open(STATS_LIST_KIND);
  ASSERT_EQ(StatsFillTable(list_, 0), 1);
  // Changing a copy of the stored job and putting it back keeps the words not set here.
  ReportJobTemplate job = ListReportJobGet();
  job.words[JOB_DEST] = OUT_WORDPROC_TEXT;
  job.words[JOB_KIND] = REPORT_STATISTICS;
  job.words[JOB_TABLE_MODE] = 1;
  ListReportJobPut(job);
  const std::string reports = TestFolder() + "/reports";
  std::filesystem::create_directories(reports);
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
  EXPECT_EQ(StatsWriteReport(dlg_, list_), OUT_AFTER_WORDPROC);
  gReportFolder[0] = '\0';
  std::string printed;
  for (auto& e : std::filesystem::directory_iterator(reports)) {
    std::ifstream in(e.path(), std::ios::binary);
    printed.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(printed.find("\tAll\tMale\tFemale"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Age at death..."), std::string::npos) << printed;
  // This absence means something only because the searches above have already found text in the
  // file.
  EXPECT_EQ(printed.find("\xB0"), std::string::npos) << "headings lose their marker";
  // Ages 1950 - 1900 = 50 and 1983 - 1902 = 81 average 65.5, printed as 66 under All; each sex
  // column holds its one person's age.
  EXPECT_NE(printed.find("Average\t66\t50\t81"), std::string::npos) << printed;
  EXPECT_NE(printed.find(">100\t0\t0\t0"), std::string::npos) << printed;
}

} // namespace
