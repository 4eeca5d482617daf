// Printing a print file: loading it, laying it out, and drawing the chosen pages into a PDF
// file that is the result (Print to File) or goes to the printer.
#include "output/print_engine.h"

#include "core/path.h"
#include "output/printer_setup.h"
#include "platform/dlg.h"
#include "platform/win.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::vector<uint8_t> PrintEngineLoadFile(const char* path) {
  std::vector<uint8_t> data;
  if (!path || !*path) return data;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return data;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(path);
  return data;
}

namespace {

// Maps a print-surface DC so that one logical unit is 1/72 inch from the paper's corner.
void MapToPaper(GdiDC dc, int32_t resolution) {
  GdiSetMapMode(dc, MM_ANISOTROPIC);
  GdiSetWindowExt(dc, resolution, resolution);
  GdiSetViewportExt(dc, PRINTER_DPI, PRINTER_DPI);
  GdiSetWindowOrg(dc, 0, 0);
  GdiSetTextAlign(dc, TA_BASELINE | TA_LEFT);
  GdiSetBkMode(dc, TRANSPARENT);
}

// Lays the records out on the printer's paper; the number of pages, -1 without a printer.
int32_t LayOut(std::span<const PrintFileRecord> records, PrintPageTable& table, PrintContext& ctx) {
  GdiDC info = PrinterInfoDc(gPrinter);
  if (!info) return -1;
  PrintContextInit(ctx, gPrinter);
  ctx.measureDc = ctx.drawDc = info;
  int32_t pages = PrintEngineRun(records, table, ctx, false);
  GdiDeleteDC(info);
  ctx.measureDc = ctx.drawDc = 0;
  return pages;
}

// Draws pages first..last of the laid-out table into the job's document and ends it.
int16_t DrawPages(std::span<const PrintFileRecord> records, PrintPageTable& table,
                  PrintContext& ctx, PrinterJob& job, int32_t first, int32_t last) {
  if (first < 1) first = 1;
  if (last < 1 || last > table.PageCount()) last = table.PageCount();
  MapToPaper(job.dc, gPrinter.resolution);
  ctx.measureDc = ctx.drawDc = job.dc;
  for (int32_t p = first; p <= last; ++p) {
    GdiPdfStartPage(job.dc);
    table.pageToDraw = p;
    PrintEngineRun(records, table, ctx, true);
    GdiPdfEndPage(job.dc);
  }
  ctx.measureDc = ctx.drawDc = 0;
  return PrinterEndDoc(job);
}

} // namespace

int16_t PrintEngineToPdf(std::span<const uint8_t> file, const char* pdfPath, int32_t first,
                         int32_t last, int32_t* pageCount) {
  std::vector<PrintFileRecord> records = PrintFileReadRecords(file);
  if (!PrinterCheckSetup(gPrinter)) return 2;
  PrintPageTable table;
  PrintContext ctx;
  int32_t pages = LayOut(records, table, ctx);
  if (pages < 0) return 2;
  if (pageCount) *pageCount = pages;
  PrinterJob job;
  if (!PrinterStartDoc(gPrinter, job, pdfPath)) return 1;
  return DrawPages(records, table, ctx, job, first, last);
}

int16_t PrintEnginePrintFile(const char* path) {
  std::vector<uint8_t> file = PrintEngineLoadFile(path);
  std::vector<PrintFileRecord> records = PrintFileReadRecords(file);
  if (records.empty()) {
    // Nothing to print is said as such, not as a lack of memory or of a printer.
    DlgMessageBox(WinGetActive(), "The report to print could not be read.", "Print", MB_OK);
    return 0; // told the user already
  }
  if (!PrinterCheckSetup(gPrinter)) return 2;
  PrintPageTable table;
  PrintContext ctx;
  int32_t pages = LayOut(records, table, ctx);
  if (pages < 0) return 2;
  PrinterJob job;
  job.title = "Kinweave report";
  if (!PrinterPrintDlg(gPrinter, table.firstPageNumber, pages, job)) return 0; // cancelled
  // Another printer may have other paper: the pages are laid out on it again.
  if (ctx.paperWidth != gPrinter.paperWidth || ctx.paperHeight != gPrinter.paperHeight ||
      ctx.printableWidth != gPrinter.printableWidth)
    LayOut(records, table, ctx);
  int32_t base = table.firstPageNumber - 1;
  return DrawPages(records, table, ctx, job, gPrinter.firstPage - base, gPrinter.lastPage - base);
}
