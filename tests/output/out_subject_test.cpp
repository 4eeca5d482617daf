// Reports about a person of the family file: the initials in the file name and the name in
// the title, whatever the name holds.
#include "tests/core/family_file_fixture.h"
#include "tests/output/out_capture.h"

#include "output/services/report_fields.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class OutSubject : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    base_ = gFileCtx->path.folder; // TestFolder() would empty it
    reports_ = base_ + "/Reports";
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    gReportCounter = 7;
  }
  void TearDown() override {
    gReportFolder[0] = 0;
    gReportCounter = 0;
    FamilyFileTest::TearDown();
  }
  // The files of the report folder after one Person Sheet about the person.
  std::vector<std::string> PersonSheetFiles(int32_t subject) {
    ReportJobTemplate t{};
    t.words[JOB_KIND] = REPORT_PERSON_SHEET;
    t.words[JOB_DEST] = OUT_WORDPROC_TEXT;
    MemOwned job(OutMakeJob(t));
    MemLocked<ReportJob> locked(job.get());
    gReportJob = locked.get();
    EXPECT_EQ(OutOpenReport(0, subject), 1);
    EXPECT_EQ(OutCloseReport(0), OUT_AFTER_WORDPROC);
    gReportJob = nullptr;
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(base_))
      if (e.is_regular_file() && e.path().extension() == ".doc")
        files.push_back(fs::relative(e.path(), reports_).string());
    return files;
  }
  std::string base_, reports_;
};

TEST_F(OutSubject, FileNameCarriesTheSubjectsInitials) {
  int32_t p = Person(1, "John Quincy", "Adams");
  EXPECT_EQ(PersonSheetFiles(p), std::vector<std::string>{"Report 007- JQA PersonSheet.doc"});
}

TEST_F(OutSubject, NoNameCanLeadTheFileOutOfTheReportFolder) {
  int32_t p = Person(1, "../../etc \\x", "/passwd");
  std::vector<std::string> files = PersonSheetFiles(p);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], "Report 007- E PersonSheet.doc");
}

TEST_F(OutSubject, RelativesTitleTakesTheFullName) {
  int32_t p = Person(2, "Abigail", "Smith");
  char title[OUT_TITLE_SIZE];
  OutMakeTitle(title, REPORT_RELATIVES, p);
  EXPECT_STREQ(title, "Relatives of Abigail Smith");
}

} // namespace
