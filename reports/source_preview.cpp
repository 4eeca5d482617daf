// The endnote Edit Source shows on its Preview tab, written as a report would write it.
#include "editing/services/source_preview.h"

#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/report_cite.h"

#include <cstring>

namespace {
constexpr uint32_t kPreviewBytes = 5000;
}

void SourcePreviewBegin() {
  if (!gOutMemText) gOutMemText = MemAlloc(kPreviewBytes);
  gOutDest = OUT_MEM_TEXT;
}

void SourcePreviewEnd() {
  if (gOutMemText) MemFree(gOutMemText);
  gOutMemText = 0;
  gOutDest = 0;
}

std::string SourcePreviewEndnote(MemHandle sourceRec, const char* memo) {
  if (!gOutMemText) return "";
  {
    MemLocked<char> text(gOutMemText);
    text.get()[0] = '\0';
  }
  ReportWriteSourceEndnote(1, sourceRec, memo, nullptr);
  MemLocked<char> text(gOutMemText);
  return std::string(text.get(), strnlen(text.get(), MemSize(gOutMemText)));
}
