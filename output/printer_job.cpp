// A print job: the pages go to a PDF file on the chosen paper; for a printer the file is then
// sent to its queue and removed.
#include "output/printer_setup.h"

#include "platform/gdi.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

bool PrinterStartDoc(PrinterState& state, PrinterJob& job, const char* pdfPath) {
  std::string queue = PrinterQueueName(state);
  // A file named by the caller is the result; otherwise the pages go to the printer.
  job.queue = queue == PRINTER_TO_FILE || (pdfPath && *pdfPath) ? std::string() : queue;
  if (pdfPath && *pdfPath) {
    job.pdfPath = pdfPath;
  } else {
    // A private file for the printing system to read; nobody else can open or replace it.
    char name[] = "/tmp/kinweave-print-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return false;
    close(fd);
    job.pdfPath = name;
  }
  double width = 0, height = 0;
  PrinterPaperPoints(state, width, height);
  job.dc = GdiCreatePdfDC(job.pdfPath.c_str(), width, height, PRINTER_DPI);
  if (!job.dc && !(pdfPath && *pdfPath)) std::remove(job.pdfPath.c_str());
  return job.dc != 0;
}

int16_t PrinterEndDoc(PrinterJob& job) {
  if (!job.dc) return 1;
  bool written = GdiDeletePdfDC(job.dc);
  job.dc = 0;
  if (job.queue.empty()) return written ? 0 : 1;
  int32_t id = written ? PrinterGetBackend().Submit(job.queue, job.pdfPath.c_str(),
                                                    job.title.c_str(), job.copies, job.collate)
                       : 0;
  std::remove(job.pdfPath.c_str());
  return id > 0 ? 0 : 1;
}
