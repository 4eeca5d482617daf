// The Mailing Address Report over a small family file built by the test: one record's chosen
// lines with each separator, quotes (a quote inside doubled), empty fields and the dividing
// line, and the dialog writing a list with its title as a report file.
#include "reports/address_report.h"

#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "tests/editing/mailing_address_fixture.h"
#include "tests/output/out_capture.h"
#include "ui/services/pick_services.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the report at two levels: the text written for one record, and a whole list sent through
// the dialog to a file. The settings are the shared state between test and report: a test puts the
// line numbers, separator and switches there first, and the writer or the dialog then works from
// them. A line number carries a flag when it is ticked; without the flag it keeps its place in the
// order but is not written.
constexpr uint16_t On(int16_t v) {
  return static_cast<uint16_t>(v | ADDRESS_LINE_ON);
}

class AddressReport : public Addresses {
protected:
  void SetUp() override {
    Addresses::SetUp();
    AddressReportInstallDialogLogic();
  }
  // Starts from zeroed settings, so nothing of an earlier title, destination or line choice
  // remains and the unused line slots stay 0. The caller must not pass more lines than the
  // settings hold.
  static void Lines(std::initializer_list<uint16_t> lines, int16_t separator, bool quotes,
                    bool empty = false) {
    AddressReportSettings s{};
    s.kind = ADDRESS_LIST_KIND;
    s.separator = separator;
    s.quotes = quotes;
    s.includeEmpty = empty;
    size_t i = 0;
    for (uint16_t l : lines)
      s.lines[i++] = l;
    AddressReportPutSettings(s);
  }
  // Reads the stored record into a block of its own and returns what the writer sends to the text
  // destination under the settings last put.
  static std::string Written(int16_t type, int32_t id) {
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    return Capture(OUT_TEXT_FILE, [&] { AddressReportWriteRecord(rec.get()); });
  }
};

} // namespace

TEST_F(AddressReport, TheReportWritesTheChosenLinesWithSeparatorsQuotesAndTheDividingLine) {
  int32_t p = Person("Ann", "Gray", 2);
  Set(REC_PERSON, p, 82, "Ann \"Nan\" Gray");
  Set(REC_PERSON, p, 83, "1 High Street");
  Set(REC_PERSON, p, 86, "555");
  // Field 84 is never filled. In the first case it is skipped, leaving three quoted fields; in the
  // second, with empty fields included, it shows as two tabs in a row. The third has 86 unticked
  // and 83 before 82, so the output follows the order of the lines and not of their numbers. The
  // last has only an empty field and gives no text.
  struct Case {
    std::vector<uint16_t> lines;
    int16_t separator;
    bool quotes, empty;
    std::string want;
  } cases[] = {
      {{On(82), On(83), On(84), On(86)},
       ADDRESS_SEP_COMMA,
       true,
       false,
       "\"Ann \"\"Nan\"\" Gray\",\"1 High Street\",\"555\""},
      {{On(82), On(84), On(86)}, ADDRESS_SEP_TAB, false, true, "Ann \"Nan\" Gray\t\t555"},
      {{On(83), 86, On(82)}, ADDRESS_SEP_COMMA, false, false, "1 High Street,Ann \"Nan\" Gray"},
      {{On(89)}, ADDRESS_SEP_COMMA, false, false, ""},
  };
  for (const Case& c : cases) {
    AddressReportSettings s{};
    s.separator = c.separator;
    s.quotes = c.quotes;
    s.includeEmpty = c.empty;
    for (size_t i = 0; i < c.lines.size(); ++i)
      s.lines[i] = c.lines[i];
    AddressReportPutSettings(s);
    std::string out = Written(REC_PERSON, p);
    // Line ends after the record are dropped so that the fields alone are compared.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
      out.pop_back();
    EXPECT_EQ(out, c.want);
  }
  // A dividing line first: a line break and the divider, then the fields with no separator
  // in front of the first.
  Lines({On(ADDRESS_LINE_DIVIDER), On(82), On(83)}, ADDRESS_SEP_COMMA, false);
  std::string divided = Written(REC_PERSON, p);
  size_t name = divided.find("Ann");
  // Must stop the test here: the checks below index the character before the name.
  ASSERT_NE(name, std::string::npos);
  EXPECT_GT(name, 1u);
  EXPECT_NE(divided[name - 1], ',');
  EXPECT_NE(divided.find("Ann \"Nan\" Gray,1 High Street"), std::string::npos) << divided;
}

TEST_F(AddressReport, TheReportDialogWritesTheListAsAFile) {
  int32_t a = Person("Ann", "Gray", 2), b = Person("Bob", "Hill");
  Set(REC_PERSON, a, 83, "1 High Street");
  Set(REC_PERSON, b, 83, "2 Low Road");
  MemOwned list(AddressBuildList());
  ASSERT_TRUE(list);
  MemHandle model = ListViewCreate(0, 0, 0, 0, 0);
  ASSERT_TRUE(model);
  // The model takes the list over, so the owner lets go of it without freeing it.
  ListViewSetIdList(model, list.release());
  // The address is ticked and the name is not: both should appear as grid rows in this order, but
  // only the address in the file.
  Lines({On(83), 82}, ADDRESS_SEP_NEW_LINE, false);
  const std::string reports = folder_ + "/reports";
  std::filesystem::create_directories(reports);
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
  PickListServices pick;
  pick.wordProcessorPath = [] { return "/bin/sh"; }; // a program that is there
  PickListInstallServices(pick);
  std::vector<std::string> order;
  // Queued before the dialog is shown, because the call that shows it returns only once this step
  // has pressed OK.
  Steps({[&](WinHandle dlg) {
    MemHandle grid = DynaListGetHandle(dlg, 100);
    for (int16_t r = 0; r < DynaListGetCount(grid); ++r)
      order.push_back(std::to_string(ItemGetId(DynaListGetRow(grid, r))));
    DlgSetButtonOn(dlg, 104, true);
    DlgSetItemText(dlg, 106, "Christmas Cards");
    WinSaveScreenshot(dlg, ArtifactsOrTestFolder() + "/mailing_address_report.png");
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  }});
  // Changes the destination alone and keeps the lines put above.
  AddressReportSettings s = AddressReportGetSettings();
  s.destination = OUT_WORDPROC;
  AddressReportPutSettings(s);
  EXPECT_EQ(ShowMailingAddressReportDlg(static_cast<intptr_t>(model)), OUT_AFTER_WORDPROC);
  gReportFolder[0] = '\0';
  PickListInstallServices({});
  ListViewDestroy(model);
  EXPECT_EQ(order[0], "83");
  EXPECT_EQ(order[1], "82");
  std::string printed;
  for (auto& e : std::filesystem::directory_iterator(reports))
    printed = ReadFileBytes(e.path().string());
  size_t title = printed.find("Christmas Cards"), first = printed.find("1 High Street"),
         second = printed.find("2 Low Road");
  EXPECT_NE(title, std::string::npos) << printed;
  EXPECT_LT(title, first);
  EXPECT_LT(first, second);
  EXPECT_EQ(printed.find("Ann Gray"), std::string::npos); // the name line was not ticked
  // Read again to see that OK stored the title and its tick.
  s = AddressReportGetSettings();
  EXPECT_STREQ(s.title, "Christmas Cards");
  EXPECT_EQ(s.includeTitle, 1);
}
