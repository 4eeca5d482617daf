// A real word processor reads our RTF: a small family's sheet converted by LibreOffice shows
// its title header, every paragraph as written (braces and backslashes as plain text) and the
// footer "Page 1". Runs where soffice is on the search path.
#include "tests/output/out_capture.h"

#include "output/services/report_fields.h"
#include "ui/msgbox.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace fs = std::filesystem;

namespace {

bool HaveSoffice() {
  return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// Converts the file into outDir with the given filter; true when the result exists.
bool Convert(const fs::path& file, const fs::path& outDir, const std::string& filter,
             const std::string& ext) {
  std::string cmd = "cd '" + outDir.string() + "' && HOME='" + outDir.string() +
                    "' timeout 180 soffice -env:UserInstallation=file://" + outDir.string() +
                    "/profile --headless --convert-to " + filter + " --outdir '" + outDir.string() +
                    "' '" + file.string() + "' >/dev/null 2>&1";
  std::system(cmd.c_str());
  fs::path result = outDir / (file.stem().string() + "." + ext);
  return fs::exists(result);
}

// The text of an XML stretch: tags dropped, the usual entities turned back.
std::string XmlText(const std::string& xml) {
  std::string text = std::regex_replace(xml, std::regex("<[^>]*>"), "");
  text = std::regex_replace(text, std::regex("&amp;"), "&");
  text = std::regex_replace(text, std::regex("&lt;"), "<");
  return std::regex_replace(text, std::regex("&gt;"), ">");
}

std::string Between(const std::string& s, const std::string& from, const std::string& to) {
  size_t a = s.find(from);
  if (a == std::string::npos) return "";
  a += from.size();
  size_t b = s.find(to, a);
  return b == std::string::npos ? "" : s.substr(a, b - a);
}

TEST(RtfInLibreOffice, SmallFamilySheetShowsHeaderParagraphsAndPageNumber) {
  if (!HaveSoffice())
    GTEST_SKIP() << "soffice (Debian package libreoffice-writer-nogui) is not installed";
  std::string base = TestFolder();
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s/Reports", base.c_str());
  gReportCounter = 1;
  gRtfFont = 2;
  gRtfColors = 1;
  MsgBoxTestReset();
  ReportJobTemplate t{};
  t.words[JOB_KIND] = REPORT_FAMILY_GROUP;
  t.words[JOB_DEST] = OUT_WORDPROC;
  std::snprintf(t.title, sizeof t.title, "Family Group Sheet");
  MemHandle h = OutMakeJob(t);
  ASSERT_NE(h, 0u);
  gReportJob = static_cast<ReportJob*>(MemLock(h));
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  OutWriteTitle(REPORT_FAMILY_GROUP, gReportJob->tmpl.title, 0);
  OutWriteSection("Husband", 0);
  OutWriteText("Name:");
  OutWriteTab();
  OutSetStyle(OUT_BOLD);
  OutWriteText("John Adams");
  OutSetStyle(0);
  OutNewLine(0);
  OutWriteText("Born:");
  OutWriteTab();
  OutWriteText("30 Oct 1735, Braintree");
  OutNewLine(0);
  OutWriteSection("Wife", 0);
  OutWriteText("Name:");
  OutWriteTab();
  OutWriteText("Abigail Smith");
  OutNewLine(0);
  OutSetColor(35);
  OutWriteLine("Note: {twins?} see C:\\letters\\1776", 0, 0);
  OutSetColor(OUT_COLOR_DEFAULT);
  OutWriteText("Married at sea,\r\nwitnessed\rby the crew");
  OutNewLine(0);
  OutWriteSection("Children", 0);
  OutWriteText("Zo\xEB Adams");
  OutNewLine(0);
  ASSERT_EQ(OutCloseReport(0), OUT_AFTER_WORDPROC);
  gReportJob = nullptr;
  MemUnlock(h);
  MemFree(h);
  gRtfColors = 0;
  gRtfFont = 0;
  gReportCounter = 0;
  gReportFolder[0] = 0;

  fs::path rtf = fs::path(base) / "Reports" / "Report 001-  FamilyGroup.rtf";
  ASSERT_TRUE(fs::exists(rtf));
  fs::path out = fs::path(base) / "converted";
  fs::create_directories(out);

  ASSERT_TRUE(Convert(rtf, out, "txt:Text", "txt"));
  std::string text = ReadFileBytes((out / (rtf.stem().string() + ".txt")).string());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  EXPECT_EQ(text, "\nHusband\n"
                  "Name:\tJohn Adams\n"
                  "Born:\t30 Oct 1735, Braintree\n"
                  "\nWife\n"
                  "Name:\tAbigail Smith\n"
                  "Note: {twins?} see C:\\letters\\1776\n"
                  "Married at sea,\nwitnessed\nby the crew\n"
                  "\nChildren\n"
                  "Zo\xC3\xAB Adams");

  ASSERT_TRUE(Convert(rtf, out, "fodt", "fodt"));
  std::string doc = ReadFileBytes((out / (rtf.stem().string() + ".fodt")).string());
  std::string header = XmlText(Between(doc, "<style:header>", "</style:header>"));
  std::string footer = XmlText(Between(doc, "<style:footer>", "</style:footer>"));
  EXPECT_NE(header.find("Family Group Sheet"), std::string::npos) << header;
  EXPECT_NE(footer.find("Page 1"), std::string::npos) << footer;
  EXPECT_NE(doc.find("fo:page-width=\"8.5in\""), std::string::npos);
  EXPECT_NE(doc.find("fo:page-height=\"11in\""), std::string::npos);
  EXPECT_NE(doc.find("fo:margin-left=\"1in\""), std::string::npos);
}

} // namespace
