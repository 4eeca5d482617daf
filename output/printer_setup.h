// The printer choice of the open family file, kept as text item 20 of the settings list, the
// desktop's printers behind a small interface, and the page metrics printing lays out with.
//
// The settings block stored for a choice (what the family file keeps in the printer-settings
// part of item 20) is our own, 56 bytes, little-endian:
//   +0  char[32] the printer's queue name, NUL-padded ("Print to File" without a printer)
//   +32 u16 block size (56)      +34 u16 orientation (1 portrait, 2 landscape)
//   +36 u16 paper code           +38 u16 paper length, +40 u16 paper width (0.1 mm)
//   +42 u16 scale percent        +44 u16 copies        +46 u16 colour (1 mono, 2 colour)
//   +48 u16 unprintable left, top, right, bottom margins (0.1 mm)
// The names block keeps its four u16 offsets (driver, device, output, 0) and the texts
// "CUPS", the queue name and "" after them.
#pragma once

#include "core/services/printer.h" // PrinterState, gPrinter, Printer*Setup
#include "platform/gdi_base.h"
#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr const char* PRINTER_TO_FILE = "Print to File"; // the printer when none is installed
constexpr size_t PRINTER_SETTINGS_SIZE = 56;

// One paper a printer takes: its size and unprintable margins in 0.01 mm.
struct PrinterPaper {
  std::string name; // the printer's own media name
  int32_t width = 0, length = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct PrinterQueue {
  std::string name;
  bool isDefault = false;
};
// The desktop's printing system; CUPS unless a test installs its own.
class PrinterBackend {
public:
  virtual ~PrinterBackend() = default;
  virtual std::vector<PrinterQueue> List() = 0;
  // The printer's papers, its default one first; empty when it does not say.
  virtual std::vector<PrinterPaper> Papers(const std::string& queue) = 0;
  virtual bool IsColor(const std::string& queue) = 0;
  // Sends a PDF file as a job; the job's number, 0 when refused.
  virtual int32_t Submit(const std::string& queue, const char* pdfPath, const char* title,
                         int16_t copies, bool collate) = 0;
};
std::unique_ptr<PrinterBackend> PrinterCupsBackend();
// Installs the backend (null: CUPS again); answers the previous one.
std::unique_ptr<PrinterBackend> PrinterSetBackend(std::unique_ptr<PrinterBackend> backend);
PrinterBackend& PrinterGetBackend();

// Paper size of a paper code in 0.1 mm; false for codes the table does not know.
bool PrinterPaperSize(int16_t code, int32_t& width, int32_t& length);
// The paper code of a size in 0.01 mm (within 1 mm), 0 when none matches.
int16_t PrinterPaperCodeForSize(int32_t width, int32_t length);

// The settings and names blocks of a printer; the paper is the printer's default.
bool PrinterMakeChoice(PrinterState& state, const std::string& queue, int16_t paperCode,
                       int16_t orientation);
std::string PrinterQueueName(const PrinterState& state); // empty: no choice
int16_t PrinterGetOrientation(const PrinterState& state);
int16_t PrinterGetDefault(PrinterState& state);
int16_t PrinterCheckSetup(PrinterState& state);
void PrinterComputeMetrics(PrinterState& state);
// The chart-printing options (Overlap, LowerText, FractionalWidths of [Bigsheet] in the
// settings file KTH6.INI of the Windows folder), 0 when absent.
void PrinterReadOptions(PrinterState& state);
std::string PrinterOptionsPath();
// Sets key in [section] of a settings file, keeping its other lines; false when not written.
bool PrinterWriteProfileInt(const std::string& path, const char* section, const char* key,
                            int32_t value);
intptr_t PrinterOptionsDlgProc(WinHandle dlg, uint32_t msg, WParam wParam, LParam lParam);
// The paper in points, exactly (the metrics are whole logical units).
void PrinterPaperPoints(const PrinterState& state, double& width, double& height);
// A DC to measure text with in logical units (1/72 inch, as the print surface draws them);
// 0 when no printer is chosen. Delete it with GdiDeleteDC.
GdiDC PrinterInfoDc(PrinterState& state);
constexpr int32_t PRINTER_DPI = 144; // the print surface's pixels per inch

// Page Setup margins: the dialog shows thousandths of an inch (as inches), converted exactly
// from and to the logical units of 1/72 inch, to the nearest.
int32_t PrinterMarginToDialog(int16_t margin);
int16_t PrinterMarginFromDialog(int32_t value);

// The Print dialog over the printers, copies and the pages firstPage .. firstPage + pages - 1;
// on OK the choice is stored in the state and the document started on its printer (or the PDF
// file Print to File names). false: cancelled, or the file cannot be made.
constexpr uint16_t PRINTER_PRINT_DIALOG = 7110, PRINTER_SETUP_DIALOG = 7111;
struct PrinterJob;
bool PrinterPrintDlg(PrinterState& state, int32_t firstPage, int32_t pages, PrinterJob& job);
// Page Setup: paper, orientation and the margins of the print engine; 1 when confirmed.
int16_t PrinterPageSetupDlg(PrinterState& state);

// A print job: the PDF file it writes and, for a printer, where it goes afterwards.
struct PrinterJob {
  GdiDC dc = 0;
  std::string pdfPath;
  std::string queue; // empty: the PDF is the result (Print to File)
  std::string title;
  int16_t copies = 1;
  bool collate = false;
};
// Starts the document on the state's paper; false when the file cannot be made.
bool PrinterStartDoc(PrinterState& state, PrinterJob& job, const char* pdfPath);
// Ends the document: writes the file and sends it to the printer; 0 done, 1 failed.
int16_t PrinterEndDoc(PrinterJob& job);
