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

int16_t PrintRecords(std::span<const PrintFileRecord> records, PrinterJob* job, const char* pdfPath,
                     int32_t first, int32_t last, int32_t* pageCount) {
  if (!PrinterCheckSetup(gPrinter)) return 2;
  GdiDC info = PrinterInfoDc(gPrinter);
  if (!info) return 2;
  PrintContext ctx;
  PrintContextInit(ctx, gPrinter);
  ctx.measureDc = ctx.drawDc = info;
  PrintPageTable table;
  int32_t pages = PrintEngineRun(records, table, ctx, false);
  GdiDeleteDC(info);
  if (pageCount) *pageCount = pages;
  if (first < 1) first = 1;
  if (last < 1 || last > pages) last = pages;
  PrinterJob own;
  PrinterJob& j = job ? *job : own;
  if (!PrinterStartDoc(gPrinter, j, pdfPath)) return 1;
  MapToPaper(j.dc, gPrinter.resolution);
  ctx.measureDc = ctx.drawDc = j.dc;
  for (int32_t p = first; p <= last; ++p) {
    GdiPdfStartPage(j.dc);
    table.pageToDraw = p;
    PrintEngineRun(records, table, ctx, true);
    GdiPdfEndPage(j.dc);
  }
  return PrinterEndDoc(j);
}

} // namespace

int16_t PrintEngineToPdf(std::span<const uint8_t> file, const char* pdfPath, int32_t first,
                         int32_t last, int32_t* pageCount) {
  std::vector<PrintFileRecord> records = PrintFileReadRecords(file);
  return PrintRecords(records, nullptr, pdfPath, first, last, pageCount);
}

int16_t PrintEnginePrintFile(const char* path) {
  std::vector<uint8_t> file = PrintEngineLoadFile(path);
  std::vector<PrintFileRecord> records = PrintFileReadRecords(file);
  if (records.empty()) {
    // Nothing to print is said as such, not as a lack of memory or of a printer.
    DlgMessageBox(WinGetActive(), "The report to print could not be read.", "Print",
                  MB_OK | MB_ICONEXCLAMATION);
    return 0; // told the user already
  }
  if (!PrinterCheckSetup(gPrinter)) return 2;
  PrinterJob job;
  job.title = "Kinweave report";
  job.copies = gPrinter.copies;
  job.collate = gPrinter.collate != 0;
  std::string target;
  if (PrinterQueueName(gPrinter) == PRINTER_TO_FILE)
    target = std::string(gProgramFolder[0] ? gProgramFolder : ".") + "/Report.pdf";
  return PrintRecords(records, &job, target.empty() ? nullptr : target.c_str(), gPrinter.firstPage,
                      gPrinter.lastPage > gPrinter.firstPage ? gPrinter.lastPage : 0, nullptr);
}
