// The Date Feasibility Report over a new family file: one line per person a rule fails, on
// the plain-text and the word-processor destinations, and message 14 for a file without any.
#include "tests/editing/edit_dialogs_fixture.h"

#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "reports/list_report.h"
#include "tools/services/feasibility_report.h"

#include <filesystem>

namespace {

TEST_F(EditDialogs, TheFeasibilityReportWritesOneLinePerProblemOrSaysThereIsNone) {
  std::string folder = std::string(spec_.folder) + "/reports";
  std::filesystem::create_directories(folder);
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", folder.c_str());
  FeasSetSettings({FEAS_ALL, 110, 12, 12, 70, 110});
  Person("Bob", "Fine", 1, {{FIELD_BIRTH, "1900"}, {FIELD_DEATH, "1970"}});
  auto run = [&](OutDestination dest) {
    ReportJobTemplate job{};
    job.words[JOB_KIND] = REPORT_FEASIBILITY;
    job.words[JOB_DEST] = dest;
    std::snprintf(job.title, sizeof job.title, "Date Feasibility");
    ListReportJobPut(job);
    MsgBoxTestReset(1);
    return FeasWriteReport(0);
  };
  // Reports are numbered as they are made: the last one is the highest.
  auto newest = [&] {
    std::filesystem::path last;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (last.empty() || e.path().filename() > last.filename()) last = e.path();
    std::ifstream in(last, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(run(OUT_WORDPROC_TEXT), 0) << "nothing to open";
  EXPECT_EQ(MsgBoxLastShown(), 14);

  int32_t ada = Person("Ada", "Byron", 2, {{FIELD_BIRTH, "1900"}, {FIELD_DEATH, "1899"}});
  for (OutDestination dest : {OUT_WORDPROC_TEXT, OUT_WORDPROC}) {
    EXPECT_EQ(run(dest), OUT_AFTER_WORDPROC) << dest;
    EXPECT_NE(MsgBoxLastShown(), 14) << dest;
    std::string text = newest();
    EXPECT_NE(text.find(std::to_string(ada)), std::string::npos) << dest;
    EXPECT_NE(text.find("The birth date for Ada Byron is after the death date."), std::string::npos)
        << dest;
    EXPECT_EQ(text.find("Bob"), std::string::npos) << dest;
  }
  gReportFolder[0] = '\0';
}

} // namespace
