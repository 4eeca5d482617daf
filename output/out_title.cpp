// The title block at the top of a report, by destination. RTF documents carry their title
// as the page header instead.
#include "output/report_job.h"

#include "core/date_format.h"
#include "core/date_today.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "editing/font_settings.h"
#include "output/html_writer.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/print_file.h"
#include "output/services/report_fields.h"
#include "output/shared_numbers.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t SIGNATURE_MAX = 52; // the field holds 53 bytes with its NUL
constexpr int16_t TITLE_FONT_SETTING = 2;
constexpr int16_t TITLE_FONT_SIZE = 9;

// "Created: <today>" with the signature, and "Last Modified <date>" when a date is given.
void PrintTitleLines(std::string& created, std::string& modifiedLine, DateValue modified) {
  char format[STR_FIELD_MAX + 1];
  char date[DATE_FORMAT_SIZE];
  char line[STR_FIELD_MAX + DATE_FORMAT_SIZE + 1];
  ResLoadField(format, STR_CREATED, 0, 1);
  DateToday(date, gDateStyle);
  std::snprintf(line, sizeof line, format[0] ? format : "%s", date);
  created = line;
  // The report options' signature, bounded by its field should the block be damaged.
  const char* signature = SettingsText(FS_OFF_BYLINE);
  size_t n = strnlen(signature, SIGNATURE_MAX);
  if (n) {
    created += ' ';
    created.append(signature, n);
  }
  modifiedLine.clear();
  if (modified) {
    DateEntry entry{};
    entry.value = modified;
    DateFormat(date, &entry, gDateStyle, 0);
    ResLoadField(format, STR_MODIFIED, 0, 1);
    std::snprintf(line, sizeof line, format[0] ? format : "%s", date);
    modifiedLine = line;
  }
}

void PrintTitle(int16_t kind, const char* title, DateValue modified) {
  std::string created, modifiedLine;
  PrintTitleLines(created, modifiedLine, modified);
  int16_t frame = 0, frameValue = 0;
  if (kind == REPORT_CASCADING_PEDIGREE && gReportJob) {
    frame = gReportJob->tmpl.words[JOB_GENERATIONS];
    std::memcpy(&frameValue, ReportJobLayout(gReportJob) + 2, sizeof frameValue);
  } else if (kind == REPORT_PICTURE_PAGE) {
    frame = 2;
  } else if (kind == REPORT_CARD_SHEET) {
    frame = 1;
  }
  PrintFileWriteTitle(kind, frame, frameValue, title, modifiedLine.c_str(), created.c_str());
  PrintFileWriteFont(gFontSettings[TITLE_FONT_SETTING].fontNumber, TITLE_FONT_SIZE);
}

} // namespace

void OutWriteTitle(int16_t kind, const char* title, DateValue modified) {
  if (!title) title = "";
  switch (gOutDest) {
  case OUT_WORDPROC_TEXT:
  case OUT_TEXT_FILE:
    if (gOutTitleDone) OutWritePageBreak();
    OutEmit(title);
    OutEmit("\r\n\r\n");
    break;
  case OUT_BROWSER:
  case OUT_WEB_FOLDER: {
    std::string escaped = HtmlEscapeString(title);
    if (gOutTitleDone) OutEmit("<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\n");
    OutEmit("<H2><CENTER>");
    OutEmit(escaped.c_str());
    OutEmit("</CENTER></H2><BR>\r\n");
    break;
  }
  case OUT_PRINTER:
  case OUT_PREVIEW: PrintTitle(kind, title, modified); break;
  default: break;
  }
  OutKeepTogether(0);
  gOutTitleDone = 1;
}
