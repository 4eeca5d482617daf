// The Print and Page Setup dialogs driven as a user would: printers and Print to File, page
// ranges refused outside the report, paper, orientation and margins in inches.
#include "output/print_engine.h"
#include "output/printer_setup.h"

#include "platform/dlg.h"
#include "platform/win.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string Artifact(const std::string& name) {
  const char* art = std::getenv("KW_ARTIFACTS");
  return art ? std::string(art) + "/" + name : name;
}

class TwoPrinters final : public PrinterBackend {
public:
  std::vector<PrinterQueue> List() override { return {{"Office", true}, {"Upstairs", false}}; }
  std::vector<PrinterPaper> Papers(const std::string&) override {
    return {{"na_letter_8.5x11in", 21590, 27940, 423, 423, 423, 423}};
  }
  bool IsColor(const std::string&) override { return true; }
  int32_t Submit(const std::string&, const char*, const char*, int16_t, bool) override { return 1; }
};

class PrinterDialogs : public ::testing::Test {
protected:
  std::unique_ptr<PrinterBackend> previous;
  PrintMargins margins;
  void SetUp() override {
    WinTestReset();
    DlgRegisterClasses();
    previous = PrinterSetBackend(std::make_unique<TwoPrinters>());
    PrinterFreeSetup(gPrinter);
    margins = gPrintMargins;
  }
  void TearDown() override {
    gPrintMargins = margins;
    PrinterFreeSetup(gPrinter);
    PrinterSetBackend(std::move(previous));
    WinTestReset();
  }
  static void Then(std::function<void(WinHandle)> fn) {
    WinTestCall([fn] { fn(WinGetActive()); });
  }
};

TEST_F(PrinterDialogs, PageSetupTakesPaperOrientationAndMarginsInInches) {
  std::string left;
  Then([&](WinHandle dlg) {
    left = DlgGetItemTextString(dlg, 204);
    WinTestSaveScreenPng({dlg}, Artifact("page_setup_dialog.png"));
    DlgSendItemMessage(dlg, 201, CB_SETCURSEL, 0, 0); // A4
    DlgCheckRadioButton(dlg, 202, 203, 203);
    DlgSetItemText(dlg, 204, "1");
    DlgSetItemText(dlg, 207, "0.5");
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  });
  ASSERT_EQ(PrinterPageSetupDlg(gPrinter), 1);
  EXPECT_EQ(left, "0.694"); // 50 units
  EXPECT_EQ(gPrintMargins.left, 72);
  EXPECT_EQ(gPrintMargins.bottom, 36);
  EXPECT_EQ(gPrintMargins.top, 50);
  EXPECT_EQ(PrinterGetOrientation(gPrinter), 2);
  EXPECT_EQ(gPrinter.paperCode, 9);
  EXPECT_GT(gPrinter.paperWidth, gPrinter.paperHeight);
}

TEST_F(PrinterDialogs, PageSetupRefusesAMarginThatIsNoNumber) {
  int shown = 0;
  Then([](WinHandle dlg) {
    DlgSetItemText(dlg, 205, "wide");
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  });
  Then([&](WinHandle box) { // the message, then Cancel in the dialog
    ++shown;
    WinTestKeyPress(VK_RETURN);
    (void)box;
  });
  Then([](WinHandle dlg) { DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0); });
  EXPECT_EQ(PrinterPageSetupDlg(gPrinter), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(gPrintMargins.top, 50);
}

TEST_F(PrinterDialogs, PrintToFileWritesThePdfTheUserNames) {
  std::string pdf = TestFolder() + "/named.pdf";
  std::vector<std::string> printers;
  Then([&](WinHandle dlg) {
    int32_t n = static_cast<int32_t>(DlgSendItemMessage(dlg, 101, CB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < n; ++i) {
      char text[64] = {};
      DlgSendItemMessage(dlg, 101, CB_GETLBTEXT, static_cast<WParam>(i),
                         reinterpret_cast<LParam>(text));
      printers.push_back(text);
    }
    DlgSendItemMessage(dlg, 101, CB_SETCURSEL, 2, 0);
    WinSendMessage(dlg, WM_COMMAND, WinMakeWParam(101, CBN_SELCHANGE),
                   static_cast<LParam>(DlgGetItem(dlg, 101)));
    DlgSetItemText(dlg, 102, pdf);
    DlgCheckRadioButton(dlg, 105, 106, 106);
    DlgSetItemText(dlg, 107, "2");
    DlgSetItemText(dlg, 108, "3");
    WinTestSaveScreenPng({dlg}, Artifact("print_dialog.png"));
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  });
  PrinterJob job;
  ASSERT_TRUE(PrinterPrintDlg(gPrinter, 1, 5, job));
  EXPECT_EQ(printers, (std::vector<std::string>{"Office", "Upstairs", PRINTER_TO_FILE}));
  EXPECT_EQ(PrinterQueueName(gPrinter), PRINTER_TO_FILE);
  EXPECT_EQ(gPrinter.firstPage, 2);
  EXPECT_EQ(gPrinter.lastPage, 3);
  EXPECT_EQ(job.pdfPath, pdf);
  EXPECT_TRUE(job.queue.empty());
  GdiPdfStartPage(job.dc);
  EXPECT_EQ(PrinterEndDoc(job), 0);
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(PrinterDialogs, APageRangeOutsideTheReportIsRefused) {
  int messages = 0;
  Then([](WinHandle dlg) {
    DlgCheckRadioButton(dlg, 105, 106, 106);
    DlgSetItemText(dlg, 107, "4");
    DlgSetItemText(dlg, 108, "9");
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  });
  Then([&](WinHandle) {
    ++messages;
    WinTestKeyPress(VK_RETURN);
  });
  Then([](WinHandle dlg) { DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0); });
  PrinterJob job;
  EXPECT_FALSE(PrinterPrintDlg(gPrinter, 1, 5, job));
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(job.dc, 0u);
}

} // namespace
