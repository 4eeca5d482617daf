// Print Cards: the dialog's choices, one card picture per chosen family in the card sheet's
// print file, and the sheet laid out in a grid of cards.
#include "reports/print_cards.h"

#include "output/print_engine.h"
#include "output/print_file.h"
#include "output/printer_setup.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tests/core/family_file_fixture.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PrintCards : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    WinTestReset();
    DlgRegisterClasses();
    CtlRegisterClasses();
    PrintCardsInstallDialogLogic();
    saved_ = gProgramFolder;
    program_ = TestFolder() + "/Program";
    fs::create_directories(program_);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program_.c_str());
    gOutMinFree = 0;
    for (int i = 0; i < 3; ++i)
      family_ = FamilyNew(Person(1, ("John" + std::to_string(i)).c_str(), "Smith"),
                          Person(2, "Mary", "Jones"));
  }
  void TearDown() override {
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", saved_.c_str());
    WinTestReset();
    FamilyFileTest::TearDown();
  }
  // The dialog with the who button chosen, then OK: its end code.
  int16_t Run(int32_t who, std::string* allText = nullptr, bool* sortShown = nullptr) {
    WinTestCall([=] {
      WinHandle dlg = WinFindWindow(nullptr, "Print Cards");
      if (allText) *allText = DlgGetItemTextString(dlg, 102);
      DlgCheckRadioButton(dlg, 100, 102, who);
      WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(who), 0);
      if (sortShown) *sortShown = (WinGetStyle(DlgGetItem(dlg, 103)) & WS_VISIBLE) != 0;
      WinSendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    return ShowPrintCardsDlg(family_);
  }
  std::vector<uint8_t> PrintFile() {
    std::ifstream in(program_ + "/~Print.fil", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static int Cards(const std::vector<uint8_t>& file) {
    int cards = 0;
    for (const PrintFileRecord& r : PrintFileReadRecords(file)) {
      if (r.code == PRINT_CODE_TITLE) {
        EXPECT_EQ(r.Word(4), REPORT_CARD_SHEET);
        EXPECT_EQ(r.Word(10), 1); // the card grid
      }
      cards += r.code == PRINT_CODE_METAFILE;
    }
    return cards;
  }
  std::string saved_, program_;
  int32_t family_ = 0;
};

TEST_F(PrintCards, AllFamiliesGiveACardEachAndTheCurrentFamilyOne) {
  std::string all;
  bool sortShown = false;
  EXPECT_EQ(Run(102, &all, &sortShown), OUT_AFTER_PRINT);
  EXPECT_EQ(all, "All Families (3)");
  EXPECT_TRUE(sortShown);
  std::vector<uint8_t> file = PrintFile();
  EXPECT_EQ(Cards(file), 3);
  // With narrow margins two cards go to an A4 page: three cards take two pages.
  PrinterFreeSetup(gPrinter);
  const PrintMargins margins = gPrintMargins;
  gPrintMargins = {20, 20, 20, 20};
  std::string pdf = TestFolder() + "/cards.pdf";
  int32_t pages = 0;
  ASSERT_EQ(PrintEngineToPdf(file, pdf.c_str(), 0, 0, &pages), 0);
  gPrintMargins = margins;
  EXPECT_EQ(pages, 2);
  if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0)
    std::system(("pdftoppm -png -r 50 -f 1 -l 1 '" + pdf + "' print_cards_page").c_str());
  PrinterFreeSetup(gPrinter);

  EXPECT_EQ(Run(100, nullptr, &sortShown), OUT_AFTER_PRINT);
  EXPECT_FALSE(sortShown); // no order to choose for one family
  EXPECT_EQ(Cards(PrintFile()), 1);
}

} // namespace
