// The desktop's printing system itself: with no CUPS server or queue the program still has
// Print to File; where a CUPS PDF queue exists, a job really goes to it.
#include "output/printer_setup.h"

#include "platform/gdi.h"
#include "tests/test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(PrinterCups, WithoutAQueueThePrinterIsPrintToFile) {
  std::unique_ptr<PrinterBackend> previous = PrinterSetBackend(PrinterCupsBackend());
  PrinterFreeSetup(gPrinter);
  std::vector<PrinterQueue> queues = PrinterGetBackend().List();
  ASSERT_EQ(PrinterCheckSetup(gPrinter), 1);
  if (queues.empty())
    EXPECT_EQ(PrinterQueueName(gPrinter), PRINTER_TO_FILE);
  else
    EXPECT_NE(PrinterQueueName(gPrinter), "");
  EXPECT_GT(gPrinter.paperWidth, 0);
  PrinterFreeSetup(gPrinter);
  PrinterSetBackend(std::move(previous));
}

TEST(PrinterCups, AJobGoesToACupsPdfQueue) {
  std::unique_ptr<PrinterBackend> cups = PrinterCupsBackend();
  std::string queue;
  for (const PrinterQueue& q : cups->List())
    if (q.name.find("PDF") != std::string::npos) queue = q.name;
  if (queue.empty())
    GTEST_SKIP() << "no CUPS PDF queue here (needs cupsd running with printer-driver-cups-pdf)";
  EXPECT_FALSE(cups->Papers(queue).empty());
  std::string pdf = TestFolder() + "/job.pdf";
  GdiDC dc = GdiCreatePdfDC(pdf.c_str(), 595, 842, 72);
  ASSERT_NE(dc, 0u);
  GdiPdfStartPage(dc);
  GdiTextOut(dc, 72, 72, "A test page");
  ASSERT_TRUE(GdiDeletePdfDC(dc));
  EXPECT_GT(cups->Submit(queue, pdf.c_str(), "Kinweave test", 1, false), 0);
}

} // namespace
