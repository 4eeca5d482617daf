// The definition dialogs' sample sentence, written by the narrative sentence writer into a
// memory text of its own.
#include "editing/services/sentence_preview.h"

#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/report_sentences.h"

#include <cstring>

namespace {
constexpr uint32_t kPreviewBytes = 500;
}

std::string SentencePreviewText(MemHandle subjectRec, MemHandle item, bool couple) {
  MemHandle text = MemAlloc(kPreviewBytes);
  if (!text) return {};
  {
    MemLocked<char> t(text);
    t.get()[0] = '\0';
  }
  OutDestination savedDest = gOutDest;
  MemHandle savedText = gOutMemText;
  gOutDest = OUT_MEM_TEXT;
  gOutMemText = text;
  ReportWriteEventSentence(subjectRec, item, SENTENCE_PREVIEW,
                           couple ? SENTENCE_SAMPLE_SPOUSE : SENTENCE_PERSON_EVENT, 0, nullptr);
  std::string told;
  {
    MemLocked<char> t(gOutMemText);
    told.assign(t.get(), strnlen(t.get(), MemSize(gOutMemText)));
  }
  MemFree(gOutMemText);
  gOutDest = savedDest;
  gOutMemText = savedText;
  return told;
}
