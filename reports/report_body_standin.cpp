// Stand-in for the report body helpers until they are built.
#include "reports/report_body_standin.h"

#include "core/tagged_record.h"
#include "output/out_primitives.h"

#include <cstdio>

// Writes an endnote as one line: the caller's text when there is some, otherwise the number with
// the source's title, or with "Ibid." for a null record.
void ReportWriteSourceEndnote(int32_t number, MemHandle sourceRec, const char* text, const char*) {
  char line[120];
  char title[80] = {};
  if (sourceRec) RecGetString(sourceRec, 20, title, 75);
  std::snprintf(line, sizeof line, "%ld. %s", static_cast<long>(number),
                sourceRec ? title : "Ibid.");
  OutWriteText(text && *text ? text : line);
  OutNewLine(0);
}
