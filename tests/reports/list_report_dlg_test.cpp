// The List Report dialog over the Index: its title made anew, OK filling the job template, and
// the Index's rows written as an RTF report in the report folder (read back, and converted
// by LibreOffice where it is installed); web destinations and the source list take no table
// mode.
#include "tests/tools/index_dlg_fixture.h"

#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "reports/list_report.h"
#include "ui/services/pick_services.h"

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class ListReportDialog : public IndexDialog {
protected:
  void SetUp() override {
    IndexDialog::SetUp();
    ListReportInstallDialogLogic();
    PickListServices pick;
    pick.wordProcessorPath = [] { return "/bin/sh"; }; // a word processor that is there
    PickListInstallServices(pick);
    std::string path = FullPath();
    folder_ = path.substr(0, path.rfind('/')) + "/reports";
    fs::create_directories(folder_);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", folder_.c_str());
  }
  void TearDown() override {
    gReportFolder[0] = '\0';
    PickListInstallServices({});
    IndexDialog::TearDown();
  }
  std::vector<fs::path> Reports() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.path().extension() == ".rtf") out.push_back(e.path());
    return out;
  }
  std::string folder_;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ListReportDialog, TheIndexReportGoesToTheWordProcessorAsAnRtfTable) {
  Family();
  std::string title;
  Steps({ClickOn(103), Await("List Report"), [&](WinHandle dlg) {
           title = DlgGetItemTextString(dlg, 100);
           DlgSetItemText(dlg, 100, "Everybody");
           Click(dlg, IDOK);
         }});
  int32_t result = 0;
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), OUT_AFTER_WORDPROC);
  EXPECT_FALSE(title.empty());
  ReportJobTemplate job = ListReportJobGet();
  EXPECT_EQ(job.words[JOB_KIND], REPORT_INDEX);
  EXPECT_EQ(job.words[JOB_DEST], OUT_WORDPROC);
  EXPECT_EQ(job.words[JOB_TABLE_MODE], 1);
  EXPECT_STREQ(job.title, "Everybody");

  std::vector<fs::path> files = Reports();
  ASSERT_EQ(files.size(), 1u);
  std::string rtf = ReadAll(files[0]);
  EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
  EXPECT_NE(rtf.find("Smythe\\tab Rose"), std::string::npos) << rtf.substr(0, 2000);
  EXPECT_NE(rtf.find("Total: 33"), std::string::npos);

  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no soffice";
  fs::path out = fs::path(folder_) / "converted";
  fs::create_directories(out);
  std::string cmd = "cd '" + out.string() + "' && HOME='" + out.string() +
                    "' timeout 180 soffice -env:UserInstallation=file://" + out.string() +
                    "/profile --headless --convert-to txt:Text --outdir '" + out.string() + "' '" +
                    files[0].string() + "' >/dev/null 2>&1";
  std::system(cmd.c_str());
  fs::path txt = out / (files[0].stem().string() + ".txt");
  ASSERT_TRUE(fs::exists(txt));
  std::string text = ReadAll(txt);
  EXPECT_NE(text.find("Smythe\tRose"), std::string::npos) << text;
  EXPECT_NE(text.find("Total: 33"), std::string::npos);
}

TEST_F(ListReportDialog, CancelEndsWithNothingAndOkFillsTheTemplateByKind) {
  Family();
  // Cancel: the Index stays, and nothing is written.
  Steps({ClickOn(103), Await("List Report"), ClickOn(IDCANCEL), Await("Index"), Key(VK_ESCAPE)});
  EXPECT_EQ(ShowIndexDlg(0, INDEX_MODE_GO), IDCANCEL);
  EXPECT_TRUE(Reports().empty());

  // The source list and the user log have no table mode, whatever the box says.
  for (int16_t kind : {REPORT_SOURCES, REPORT_USER_LOG, REPORT_FOUND}) {
    bool tabsShown = false;
    Steps({[&](WinHandle dlg) {
      tabsShown = WinIsVisible(DlgGetItem(dlg, 104));
      Click(dlg, IDOK);
    }});
    EXPECT_EQ(ShowListReportDlg(kind, 0), 1) << kind;
    EXPECT_EQ(ListReportJobGet().words[JOB_TABLE_MODE], kind == REPORT_FOUND ? 1 : 0) << kind;
    EXPECT_EQ(tabsShown, kind == REPORT_FOUND) << kind;
  }
}

} // namespace
