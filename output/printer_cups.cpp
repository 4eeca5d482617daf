// The desktop's printers through CUPS: the queues it knows, their papers and margins, and
// jobs sent as PDF files.
#include "output/printer_setup.h"

#include <cstdlib>
#include <cups/cups.h>

namespace {

// The destinations CUPS lists, freed when done.
struct CupsDests {
  cups_dest_t* dests = nullptr;
  int count = 0;
  // Each object asks CUPS afresh, so a list is never older than the call that made it. Count and
  // array belong together and go back to cupsFreeDests as a pair.
  CupsDests() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
  ~CupsDests() { cupsFreeDests(count, dests); }
  // A copy would free the same array a second time.
  CupsDests(const CupsDests&) = delete;
  CupsDests& operator=(const CupsDests&) = delete;
  cups_dest_t* Find(const std::string& name) {
    // The result points into this object's array, so it must not outlive the object; it is null
    // for an unknown name.
    return cupsGetDest(name.c_str(), nullptr, count, dests);
  }
};

PrinterPaper PaperOf(const cups_size_t& size) {
  return {size.media, size.width, size.length, size.left, size.top, size.right, size.bottom};
}

class CupsBackend final : public PrinterBackend {
public:
  std::vector<PrinterQueue> List() override {
    CupsDests d;
    std::vector<PrinterQueue> out;
    // Entries with an instance name are saved variants of a queue and are skipped, leaving the
    // plain queues.
    for (int i = 0; i < d.count; ++i)
      if (!d.dests[i].instance) out.push_back({d.dests[i].name, d.dests[i].is_default != 0});
    return out;
  }

  std::vector<PrinterPaper> Papers(const std::string& queue) override {
    CupsDests d;
    std::vector<PrinterPaper> out;
    cups_dest_t* dest = d.Find(queue);
    if (!dest) return out;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) return out;
    cups_size_t size;
    // The default goes first because DefaultPaper takes the front entry. The loop below may list
    // the same paper again.
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size))
      out.push_back(PaperOf(size));
    int n = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
    for (int i = 0; i < n; ++i)
      if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &size))
        out.push_back(PaperOf(size));
    cupsFreeDestInfo(info);
    return out;
  }

  bool IsColor(const std::string& queue) override {
    CupsDests d;
    cups_dest_t* dest = d.Find(queue);
    // CUPS gives the type as a decimal number in text whose bits are capabilities. A missing queue
    // or option counts as not colour.
    const char* type =
        dest ? cupsGetOption("printer-type", dest->num_options, dest->options) : nullptr;
    return type && (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_COLOR) != 0;
  }

  int32_t Submit(const std::string& queue, const char* pdfPath, const char* title, int16_t copies,
                 bool collate) override {
    cups_option_t* options = nullptr;
    int n = 0;
    // cupsAddOption may move the array and returns the new count, so both n and options are
    // carried from call to call.
    n = cupsAddOption("copies", std::to_string(copies < 1 ? 1 : copies).c_str(), n, &options);
    n = cupsAddOption("multiple-document-handling",
                      collate ? "separate-documents-collated-copies"
                              : "separate-documents-uncollated-copies",
                      n, &options);
    n = cupsAddOption("document-format", "application/pdf", n, &options);
    // Gives the job number, or 0 on failure. PrinterEndDoc deletes the PDF once this returns.
    int job = cupsPrintFile(queue.c_str(), pdfPath, title, n, options);
    cupsFreeOptions(n, options);
    return job;
  }
};

std::unique_ptr<PrinterBackend>& Backend() {
  static std::unique_ptr<PrinterBackend> backend;
  return backend;
}

} // namespace

std::unique_ptr<PrinterBackend> PrinterCupsBackend() {
  return std::make_unique<CupsBackend>();
}

// Hands the previous backend to the caller, who then owns it. After null is set, the next
// PrinterGetBackend creates the CUPS one again.
std::unique_ptr<PrinterBackend> PrinterSetBackend(std::unique_ptr<PrinterBackend> backend) {
  std::unique_ptr<PrinterBackend> old = std::move(Backend());
  Backend() = std::move(backend);
  return old;
}

PrinterBackend& PrinterGetBackend() {
  if (!Backend()) Backend() = PrinterCupsBackend();
  return *Backend();
}
