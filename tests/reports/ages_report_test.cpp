// The Ages report over a couple built here: both partners' names as headings, each followed by
// that partner's rows, on the plain-text destination; nothing is written for a report that
// cannot be opened.
#include "tests/editing/edit_dialogs_fixture.h"

#include "core/date_today.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "reports/list_report.h"
#include "tools/services/ages_report.h"
#include "tools/tools_dialogs.h"
#include "ui/dynalist.h"

#include <filesystem>

namespace {

// Runs the report from inside the open Ages dialog, because its rows come from the two lists the
// dialog has filled. The job is put first and names the destination and title; the first step then
// writes the file and the second closes the dialog. The order of names and ages in the text shows
// which rows belong to which partner.
TEST_F(EditDialogs, TheAgesReportWritesBothPartnersUnderTheirNames) {
  std::string folder = std::string(spec_.folder) + "/reports";
  std::filesystem::create_directories(folder);
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", folder.c_str());
  ToolsInstallDialogLogic();
  DateTestSetToday(27, 12, 2026);
  int32_t john = Person("John", "Smith", 1, {{FIELD_BIRTH, "15 Mar 1950"}});
  int32_t mary = Person("Mary", "Jones", 2, {{FIELD_BIRTH, "2 Jul 1952"}});
  int32_t family = FamilyNew(john, mary);
  ASSERT_GT(family, 0);
  ReportJobTemplate job{};
  job.words[JOB_KIND] = 148;
  job.words[JOB_DEST] = OUT_WORDPROC_TEXT;
  std::snprintf(job.title, sizeof job.title, "Ages");
  ListReportJobPut(job);
  // A value the report is not expected to return, so a step that never ran fails the check below.
  int16_t result = -1;
  Steps({[&](WinHandle dlg) {
           result = AgesWriteReport(dlg, DynaListGetHandle(dlg, 102), DynaListGetHandle(dlg, 103));
         },
         ClickOn(IDOK)});
  EXPECT_EQ(ShowAgesDlg(family), IDOK);
  EXPECT_EQ(result, OUT_AFTER_WORDPROC);
  std::filesystem::path last;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (last.empty() || e.path().filename() > last.filename()) last = e.path();
  std::ifstream in(last, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  size_t him = text.find("John Smith"), her = text.find("Mary Jones");
  // Counted to the fixed day, 27 Dec 2026: John turned 76 on 15 Mar, 287 days before, and Mary 74
  // on 2 Jul, 178 days before.
  size_t hisAge = text.find("76 years 287 days"), herAge = text.find("74 years 178 days");
  ASSERT_NE(him, std::string::npos) << text;
  ASSERT_NE(her, std::string::npos) << text;
  EXPECT_LT(him, hisAge);
  EXPECT_LT(hisAge, her);
  EXPECT_LT(her, herAge);
  // Needed besides the order check, which a missing age would pass, as npos is the largest size_t.
  EXPECT_NE(herAge, std::string::npos) << text;
  EXPECT_EQ(AgesWriteReport(0, 0, 0), 0);
  DateTestSetToday(0, 0, 0);
  gReportFolder[0] = '\0';
}

} // namespace
