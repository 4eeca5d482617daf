// Reports opened, written and closed on their destinations: names, headers, follow-up codes,
// and the failures that must leave nothing behind.
#include "tests/output/out_capture.h"

#include "editing/font_settings.h"
#include "output/html_writer.h"
#include "output/out_emit.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "ui/msgbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ReportJobTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = TestFolder() + "/Reports";
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", folder_.c_str());
    gReportCounter = 7;
    gRtfFont = 2;
    gRtfColors = 0;
    gOutMinFree = 0;
    MsgBoxTestReset();
  }
  void TearDown() override {
    if (job_) {
      gReportJob = nullptr;
      MemUnlock(job_);
      MemFree(job_);
    }
    OsSimulateDiskFull(-1);
    MemFailAfter(0);
    gReportFolder[0] = 0;
    gReportCounter = 0;
    gRtfFont = 0;
    gOutDest = OUT_NONE;
  }

  // Makes and locks the job of a template, as a builder does.
  bool MakeJob(int16_t kind, int16_t dest, const char* title) {
    ReportJobTemplate t{};
    t.words[JOB_KIND] = kind;
    t.words[JOB_DEST] = dest;
    std::snprintf(t.title, sizeof t.title, "%s", title);
    job_ = OutMakeJob(t);
    if (!job_) return false;
    gReportJob = static_cast<ReportJob*>(MemLock(job_));
    return true;
  }

  std::string OnlyFile() {
    std::vector<fs::path> files;
    if (fs::exists(folder_))
      for (const auto& e : fs::directory_iterator(folder_))
        files.push_back(e.path());
    return files.size() == 1 ? files[0].string() : std::string();
  }

  std::string folder_;
  MemHandle job_ = 0;
};

TEST_F(ReportJobTest, RtfReportIsNamedWrittenAndHandedToTheWordProcessor) {
  ASSERT_TRUE(MakeJob(REPORT_PERSON_SHEET, OUT_WORDPROC, "Sheet of {John}"));
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  EXPECT_EQ(gOutDest, OUT_WORDPROC);
  OutWriteTitle(REPORT_PERSON_SHEET, gReportJob->tmpl.title, 0);
  OutWriteLine("Born 1735", 0, 0);
  EXPECT_EQ(OutCloseReport(0), OUT_AFTER_WORDPROC);
  EXPECT_EQ(gOutFile, FILE_INVALID);
  EXPECT_EQ(gReportCounter, 8);

  std::string path = OnlyFile();
  EXPECT_EQ(fs::path(path).filename(), "Report 007-  PersonSheet.rtf");
  char remembered[OUT_NAME_MAX + 1];
  OutMakeFileName(remembered, 0, 0);
  EXPECT_STREQ(remembered, "Report 007-  PersonSheet");

  std::string rtf = ReadFileBytes(path);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252 \\deff2\\deflang1033{\\fonttbl", 0), 0u);
  EXPECT_NE(rtf.find("{\\b Sheet of \\{John\\}}\r\\par}"), std::string::npos);
  EXPECT_NE(rtf.find("\\pard\\plain\\sl240 \\tx1800\\tx3600\\tx4320\\tx5760 \\f2\\fs20 Born 1735"
                     "\r\\par }"),
            std::string::npos);
  EXPECT_EQ(rtf.back(), '}');
  EXPECT_STREQ(gReportJob->tmpl.title, "Sheet of {John}");
}

TEST_F(ReportJobTest, HeaderWrittenTwiceEscapesTheTitleOnceEachTime) {
  ASSERT_TRUE(MakeJob(REPORT_REGISTER, OUT_RTF_FILE, "A\\B {C}"));
  std::string first = Capture(OUT_RTF_FILE, [] { OutWriteHeader(); });
  std::string second = Capture(OUT_RTF_FILE, [] { OutWriteHeader(); });
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("{\\b A\\\\B \\{C\\}}"), std::string::npos);
  EXPECT_STREQ(gReportJob->tmpl.title, "A\\B {C}");
}

TEST_F(ReportJobTest, TextReportsBreakThePageBeforeEverySecondTitle) {
  ASSERT_TRUE(MakeJob(REPORT_AGES, OUT_WORDPROC_TEXT, ""));
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  OutWriteTitle(REPORT_AGES, "Ages", 0);
  OutWriteText("one");
  OutEndPage(0, 0);
  OutBeginPage(2, 0);
  OutBeginPage(3, 0); // no break is owed twice
  OutWriteTitle(REPORT_AGES, "Ages", 0);
  EXPECT_EQ(OutCloseReport(0), OUT_AFTER_WORDPROC);
  std::string path = OnlyFile();
  EXPECT_EQ(fs::path(path).filename(), "Report 007- Ages.doc");
  EXPECT_EQ(ReadFileBytes(path), "Ages\r\n\r\none\r\n\r\nAges\r\n\r\n");
}

TEST_F(ReportJobTest, NoFollowUpAnswersZeroAndOtherDestinationsAnswerOne) {
  ASSERT_TRUE(MakeJob(REPORT_INDEX, 4, ""));
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  OutWriteText("nothing is written here");
  EXPECT_EQ(OutCloseReport(0), OUT_AFTER_NOTHING);
  EXPECT_EQ(ReadFileBytes(OnlyFile()), "");
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  EXPECT_EQ(OutCloseReport(1), 0);
}

// The file is written through a buffer: runs shorter, as long as and longer than the buffer
// all reach the file, in order, by the time the report is answered as written.
TEST_F(ReportJobTest, EveryByteIsInTheFileWhenTheReportCloses) {
  ASSERT_TRUE(MakeJob(REPORT_PERSON_SHEET, OUT_WORDPROC_TEXT, "Sheet"));
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  EXPECT_EQ(OutCloseReport(1), 0);
  std::string head = ReadFileBytes(OnlyFile());
  fs::remove(OnlyFile());

  ASSERT_EQ(OutOpenReport(0, 0), 1);
  std::string written;
  const size_t runs[] = {1, 100, OUT_EMIT_BUFFER - 1, OUT_EMIT_BUFFER, 2 * OUT_EMIT_BUFFER + 5, 7};
  char c = 'a';
  for (size_t n : runs) {
    std::string run;
    for (size_t i = 0; i < n; ++i, c = c == 'z' ? 'a' : static_cast<char>(c + 1))
      run.push_back(c);
    OutWriteText(run.c_str());
    written += run;
    EXPECT_EQ(static_cast<size_t>(fs::file_size(OnlyFile())) + OutEmitBuffered(),
              head.size() + written.size())
        << n;
  }
  EXPECT_EQ(OutCloseReport(0), OUT_AFTER_WORDPROC);
  EXPECT_EQ(OutEmitBuffered(), 0u);
  EXPECT_EQ(ReadFileBytes(OnlyFile()), head + written);
}

TEST_F(ReportJobTest, FullDiskGivesMessage36NoFollowUpAndNoFile) {
  ASSERT_TRUE(MakeJob(REPORT_FAMILY_GROUP, OUT_WORDPROC, "Family Group Sheet"));
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  OsSimulateDiskFull(100);
  for (int i = 0; i < 50; ++i)
    OutWriteLine("a line of the family group sheet", 0, 0);
  EXPECT_EQ(OutCloseReport(0), 0);
  EXPECT_EQ(MsgBoxLastShown(), 36);
  EXPECT_EQ(OnlyFile(), "");
  EXPECT_EQ(gOutFile, FILE_INVALID);
}

TEST_F(ReportJobTest, FullDiskWhileTheHeadIsWrittenFailsTheSameWay) {
  ASSERT_TRUE(MakeJob(REPORT_FAMILY_GROUP, OUT_WORDPROC_TEXT, "x"));
  OsSimulateDiskFull(0);
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  OutWriteTitle(REPORT_FAMILY_GROUP, "x", 0);
  EXPECT_EQ(OutCloseReport(0), 0);
  EXPECT_EQ(MsgBoxLastShown(), 36);
  EXPECT_EQ(OnlyFile(), "");
}

TEST_F(ReportJobTest, WriteErrorOtherThanAFullDiskGivesMessage63AndNoFile) {
  ASSERT_TRUE(MakeJob(REPORT_REGISTER, OUT_RTF_FILE, "Register"));
  gReportJob->tmpl.words[JOB_DEST] = OUT_WORDPROC;
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  // The handle turns read-only under the report, as when the medium goes away.
  FileClose(gOutFile);
  gOutFile = FileOpen(gOutPath, 1);
  ASSERT_NE(gOutFile, FILE_INVALID);
  OutWriteLine("a line that cannot be written", 0, 0);
  EXPECT_EQ(OutCloseReport(0), 0);
  EXPECT_EQ(MsgBoxLastShown(), 63);
  EXPECT_EQ(OnlyFile(), "");
  EXPECT_EQ(gOutFile, FILE_INVALID);
}

TEST_F(ReportJobTest, EachDestinationClosesWithItsFollowUpCode) {
  const struct {
    int16_t dest, file, report;
  } cases[] = {
      {OUT_WORDPROC, OUT_AFTER_WORDPROC, OUT_AFTER_WORDPROC},
      {OUT_WORDPROC_TEXT, OUT_AFTER_WORDPROC, OUT_AFTER_WORDPROC},
      {OUT_BROWSER, OUT_AFTER_BROWSER, OUT_AFTER_BROWSER},
      {OUT_RTF_FILE, OUT_AFTER_NOTHING, OUT_AFTER_NOTHING},
      {OUT_TEXT_FILE, OUT_AFTER_NOTHING, OUT_AFTER_NOTHING},
      // A web folder's pages are closed page by page: the report closes nothing more.
      {OUT_WEB_FOLDER, OUT_AFTER_NOTHING, OUT_AFTER_NOTHING},
      {OUT_PRINTER, OUT_AFTER_PRINT, OUT_AFTER_PRINT},
      {OUT_PREVIEW, OUT_AFTER_PREVIEW, OUT_AFTER_PREVIEW},
      {OUT_CHART_DATA, OUT_AFTER_CHART, OUT_AFTER_CHART},
      {4, OUT_AFTER_NOTHING, OUT_AFTER_NOTHING},
      {OUT_MEM_TEXT, OUT_AFTER_NOTHING, OUT_AFTER_NOTHING},
  };
  OutEmitReset();
  for (const auto& c : cases) {
    gOutDest = c.dest;
    EXPECT_EQ(OutCloseFile(0), c.file) << c.dest;
    EXPECT_EQ(OutCloseFile(1), 0) << c.dest;
    EXPECT_EQ(OutCloseReport(0), c.report) << c.dest;
    EXPECT_EQ(OutCloseReport(1), 0) << c.dest;
    EXPECT_EQ(gOutDest, c.dest); // kept until the next open
  }
  EXPECT_EQ(MsgBoxShownCount(), 0);
}

TEST_F(ReportJobTest, CancelledSaveDialogUsesUpNoNumberAndOpensNothing) {
  for (int16_t dest : {OUT_RTF_FILE, OUT_TEXT_FILE}) {
    ASSERT_TRUE(MakeJob(REPORT_DESCENDANT, dest, "x"));
    WinTestKeyPress(VK_ESCAPE); // cancels the Save dialog
    EXPECT_EQ(OutOpenReport(0, 0), 2) << dest;
    WinTestReset();
    EXPECT_EQ(gReportCounter, 7) << dest;
    EXPECT_EQ(gOutDest, OUT_NONE) << dest;
    EXPECT_EQ(gOutFile, FILE_INVALID) << dest;
    EXPECT_EQ(MsgBoxShownCount(), 0) << dest;
    gReportJob = nullptr;
    MemUnlock(job_);
    MemFree(job_);
    job_ = 0;
  }
  // The same without header or extension, as the Cascading Pedigree opens its file.
  for (int16_t dest : {OUT_RTF_FILE, OUT_TEXT_FILE}) {
    ASSERT_TRUE(MakeJob(REPORT_CASCADING_PEDIGREE, dest, "x"));
    WinTestKeyPress(VK_ESCAPE);
    EXPECT_EQ(OutOpenPlain(0, 0), 0) << dest;
    WinTestReset();
    EXPECT_EQ(gReportCounter, 7) << dest;
    EXPECT_EQ(gOutDest, OUT_NONE) << dest;
    EXPECT_EQ(gOutFile, FILE_INVALID) << dest;
    gReportJob = nullptr;
    MemUnlock(job_);
    MemFree(job_);
    job_ = 0;
  }
  EXPECT_EQ(OnlyFile(), "");
}

TEST_F(ReportJobTest, FileThatCannotBeCreatedGivesMessage63AndKeepsTheCounter) {
  std::string blocker = TestFolder() + "/plain-file";
  { std::ofstream(blocker) << "x"; }
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s/sub", blocker.c_str());
  ASSERT_TRUE(MakeJob(REPORT_PERSON_SHEET, OUT_WORDPROC, "x"));
  MsgBoxTestReset(0);
  std::string text;
  WinTestCall([&text] { text = DlgGetItemTextString(WinGetActive(), 100); });
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(OutOpenReport(0, 0), 2);
  EXPECT_EQ(MsgBoxLastShown(), 63);
  MsgBoxTestReset(1);
  WinTestReset();
  EXPECT_EQ(text, "Unable to create " + blocker + "/sub/Report 007-  PersonSheet.rtf");
  EXPECT_EQ(gReportCounter, 7);
  EXPECT_EQ(gOutDest, OUT_NONE);
  EXPECT_EQ(gOutFile, FILE_INVALID);
}

TEST_F(ReportJobTest, TheMessageShowsAFolderNamedInGreekWithQuestionMarks) {
  std::string base = TestFolder();
  // Two levels that do not exist (a create makes one only), short enough to show whole.
  std::string missing = "/\xCE\xA3\xCF\x80\xCE\xAF\xCF\x84\xCE\xB9 M\xC3\xBCller";
  ASSERT_FALSE(fs::exists(missing));
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s/sub", missing.c_str());
  ASSERT_TRUE(MakeJob(REPORT_PERSON_SHEET, OUT_WORDPROC, "x"));
  MsgBoxTestReset(0);
  std::string text;
  // The dialog as drawn, for a person to look at, saved under a Greek name of its own.
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string png = std::string(artifacts ? artifacts : base.c_str()) +
                    "/message_\xCE\xA3\xCF\x80\xCE\xAF\xCF\x84\xCE\xB9.png";
  bool saved = false;
  WinTestCall([&] {
    text = DlgGetItemTextString(WinGetActive(), 100);
    saved = WinSaveScreenshot(WinGetActive(), png);
  });
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(OutOpenReport(0, 0), 2);
  MsgBoxTestReset(1);
  WinTestReset();
  EXPECT_EQ(text, "Unable to create /????? M\xFCller/sub/Report 007-  PersonSheet.rtf");
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(saved);
  EXPECT_TRUE(fs::is_regular_file(png));
}

TEST_F(ReportJobTest, WebDestinationsCancelledAtTheFolderDialogOpenNothing) {
  for (int16_t dest : {OUT_BROWSER, OUT_WEB_FOLDER}) {
    ASSERT_TRUE(MakeJob(REPORT_REGISTER, dest, "x"));
    MsgBoxTestReset();
    WinTestKeyPress(VK_ESCAPE); // cancels the Save dialog
    EXPECT_EQ(OutOpenReport(0, 0), 2) << dest;
    WinTestReset();
    EXPECT_EQ(MsgBoxShownCount(), 0) << dest;
    EXPECT_EQ(gOutDest, OUT_NONE);
    gReportJob = nullptr;
    MemUnlock(job_);
    MemFree(job_);
    job_ = 0;
  }
  EXPECT_EQ(gReportCounter, 7);
  EXPECT_EQ(OnlyFile(), "");
}

TEST_F(ReportJobTest, TheWebBrowserDestinationWritesASiteOfPages) {
  fs::create_directories(folder_);
  ASSERT_TRUE(MakeJob(REPORT_REGISTER, OUT_BROWSER, "Smith & <Jones>"));
  WinTestKeyPress(VK_RETURN); // takes the proposed web folder
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  WinTestReset();
  EXPECT_EQ(gOutDest, OUT_BROWSER);
  EXPECT_EQ(gOutFile, FILE_INVALID); // pages are opened one by one
  std::string site = PathGetFullName(gWebFolder);
  if (!site.empty() && site.back() == '/') site.pop_back();
  EXPECT_EQ(site, folder_ + "/Report 007,  Register");
  OutBeginPage(-10, 0);
  OutWriteTitle(REPORT_REGISTER, gReportJob->tmpl.title, 0);
  OutEndPage(0, 0);
  OutBeginPage(501, 0);
  OutWriteText("Ann");
  OutEndPage(0, 0);
  EXPECT_EQ(OutCloseReport(0), OUT_AFTER_BROWSER);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  std::string contents = ReadFileBytes(site + "/RR_TOC.htm");
  EXPECT_EQ(
      contents.rfind(
          "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<HTML>\r\n<HEAD>\r\n<META "
          "HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
          "<TITLE>Smith &amp; &lt;Jones&gt;</TITLE>",
          0),
      0u);
  EXPECT_EQ(contents.substr(contents.size() - 16), "</BODY></HTML>\r\n");
  EXPECT_NE(ReadFileBytes(site + "/RR02/RR02_001.htm").find("Ann</BODY>"), std::string::npos);
  PathSpec start;
  WebKeepStartPage(start, 0);
  EXPECT_EQ(std::string(PathGetFullName(start)), site + "/RR_TOC.htm");
}

TEST_F(ReportJobTest, PrinterAndPreviewWriteThePrintFileInTheProgramFolder) {
  std::string saved = gProgramFolder;
  std::string program = TestFolder() + "/Program";
  fs::create_directories(program);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program.c_str());
  for (int16_t dest : {OUT_PRINTER, OUT_PREVIEW}) {
    ASSERT_TRUE(MakeJob(REPORT_REGISTER, dest, "x"));
    ASSERT_EQ(OutOpenReport(0, 0), 1) << dest;
    OutWriteText("Born 1735");
    EXPECT_EQ(OutCloseReport(0), dest == OUT_PRINTER ? OUT_AFTER_PRINT : OUT_AFTER_PREVIEW);
    std::string bytes = ReadFileBytes(program + "/~Print.fil");
    // Header, setup, one text run, the end.
    EXPECT_EQ(bytes, std::string("\x0C\0\x01\0PRTF\x01\0\0\0", 12) +
                         std::string("\x12\0\x03\0\xF0\0\x36\0\x6C\0\x24\0\x24\0\x24\0\x24\0", 18) +
                         std::string("\x12\0\x24\0\0\0\0\0Born 1735\0", 18) +
                         std::string("\x04\0\x2C\0", 4));
    gReportJob = nullptr;
    MemUnlock(job_);
    MemFree(job_);
    job_ = 0;
  }
  EXPECT_EQ(MsgBoxShownCount(), 0);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", saved.c_str());
}

TEST_F(ReportJobTest, JobThatCouldNotBeMadeFailsTheReportCleanly) {
  uint32_t blocks = MemLiveBlocks();
  ReportJobTemplate t{};
  t.words[JOB_KIND] = REPORT_PERSON_SHEET;
  t.words[JOB_DEST] = OUT_WORDPROC;
  MemFailAfter(1);
  EXPECT_EQ(OutMakeJob(t), 0u);
  MemFailAfter(0);
  EXPECT_EQ(MemLiveBlocks(), blocks);
  gReportJob = nullptr;
  EXPECT_EQ(OutOpenReport(0, 0), 2);
  EXPECT_EQ(MsgBoxLastShown(), 26);
  EXPECT_EQ(OutOpenPlain(0, 0), 0);
  EXPECT_EQ(gReportCounter, 7);
  EXPECT_EQ(OnlyFile(), "");
}

TEST_F(ReportJobTest, JobCopiesItsTemplateAndHasRoomForALayout) {
  ReportJobTemplate t{};
  t.words[JOB_KIND] = REPORT_DESCENDANT;
  t.words[JOB_DEST] = OUT_WORDPROC;
  t.words[JOB_LAYOUT] = 3;
  std::memset(t.title, 'x', sizeof t.title); // not ended: the job ends it
  MemHandle h = OutMakeJob(t);
  ASSERT_NE(h, 0u);
  {
    MemLocked<ReportJob> job(h);
    EXPECT_EQ(job->kind, REPORT_DESCENDANT);
    EXPECT_EQ(job->tmpl.words[JOB_LAYOUT], 3);
    EXPECT_EQ(job->styleId, 0);
    EXPECT_EQ(std::strlen(job->tmpl.title), static_cast<size_t>(OUT_TITLE_SIZE - 1));
    EXPECT_GE(job->layoutRoom, OUT_LAYOUT_MIN);
    EXPECT_GE(MemSize(h), sizeof(ReportJob) + OUT_LAYOUT_MIN);
  }
  MemFree(h);
}

TEST_F(ReportJobTest, SheetFontsStandAsideWhileAnRtfReportIsOpen) {
  for (int i = 4; i <= 6; ++i)
    gFontSettings[i].fontNumber = static_cast<int16_t>(i * 10);
  ASSERT_TRUE(MakeJob(REPORT_PERSON_SHEET, OUT_WORDPROC, "x"));
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  for (int i = 4; i <= 6; ++i)
    EXPECT_EQ(gFontSettings[i].fontNumber, -1);
  OsSimulateDiskFull(0);
  OutWriteText("lost");
  EXPECT_EQ(OutCloseReport(0), 0);
  for (int i = 4; i <= 6; ++i)
    EXPECT_EQ(gFontSettings[i].fontNumber, i * 10);
  for (int i = 4; i <= 6; ++i)
    gFontSettings[i].fontNumber = 0;
}

TEST_F(ReportJobTest, ReportLeftOpenDoesNotCostTheSheetFontsAtTheNextOpen) {
  for (int i = 4; i <= 6; ++i)
    gFontSettings[i].fontNumber = static_cast<int16_t>(i * 10);
  ASSERT_TRUE(MakeJob(REPORT_PERSON_SHEET, OUT_WORDPROC, "x"));
  ASSERT_EQ(OutOpenReport(0, 0), 1); // its builder never closes it
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  EXPECT_EQ(OutCloseReport(0), OUT_AFTER_WORDPROC);
  for (int i = 4; i <= 6; ++i)
    EXPECT_EQ(gFontSettings[i].fontNumber, i * 10);
  for (int i = 4; i <= 6; ++i)
    gFontSettings[i].fontNumber = 0;
}

TEST_F(ReportJobTest, DiskCheckRemembersItsMinimum) {
  PathSpec spec;
  PathSplit(spec, (TestFolder() + "/missing/sub/x.rtf").c_str());
  EXPECT_EQ(OutCheckDiskSpace(&spec, 1000), 0);
  EXPECT_EQ(OutCheckDiskSpace(&spec, INT64_MAX / 2), 1);
  EXPECT_EQ(MsgBoxLastShown(), 36);
  MsgBoxTestReset();
  EXPECT_EQ(OutCheckDiskSpace(nullptr, 0), 1); // the remembered minimum
  EXPECT_EQ(OutCheckDiskSpace(nullptr, 1), 0);
  EXPECT_EQ(gOutMinFree, 1);
  gOutMinFree = 0;
}

} // namespace
