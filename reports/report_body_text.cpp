// Marked texts in reports: sensitive stretches taken out, runs of text with their styles,
// colours and citation marks, and the return address.
#include "reports/report_body.h"

#include "core/list.h"
#include "core/store.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/services/citations.h"
#include "reports/report_cite.h"
#include "reports/report_options.h"
#include "ui/marked_text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Text is handled in two passes: sensitive stretches are first cut out of the caller's own buffer,
// then the rest is scanned once, plain characters gathering in a run that is flushed before a mark
// or a line break takes effect. A source mark asks the citation table for its number, so writing a
// text also enters its sources there for the endnotes. The return address is read from storage and
// takes the same path, except when printed.
constexpr int16_t CITE_MARK_COLOR = 8;

} // namespace

// Works in place and only ever shortens the text. Stretches do not nest: the first closing
// character after an opening one ends the stretch, and an opening one without a partner takes
// everything to the end of the text.
void ReportStripStretches(char* text, int16_t delimiters) {
  static constexpr char kOpen[] = "(<[{";
  static constexpr char kClose[] = ")>]}";
  if (!text || delimiters < 0 || delimiters > 3) return;
  char open = kOpen[delimiters], close = kClose[delimiters];
  size_t length = std::strlen(text);
  size_t from = 0;
  for (;;) {
    char* start = static_cast<char*>(std::memchr(text + from, open, length - from));
    if (!start) break;
    size_t begin = static_cast<size_t>(start - text);
    char* stop = static_cast<char*>(std::memchr(start + 1, close, length - begin - 1));
    size_t end = stop ? static_cast<size_t>(stop - text) + 1 : length; // past the stretch
    // One neighbouring blank goes with the stretch, so no double blank stays behind: in "born
    // (secret) 1900" bytes 4 to 12 go, leaving "born 1900".
    if (begin > 0 && text[begin - 1] == ' ')
      --begin;
    else if (end < length && text[end] == ' ')
      ++end;
    // The extra byte moves the terminating NUL along with the tail.
    std::memmove(text + begin, text + end, length - end + 1);
    length -= end - begin;
    from = begin;
  }
}

void ReportStripSensitive(char* text) {
  if (SettingsGetShort(RPT_OPT_SENSITIVE_ON) == 0) return;
  ReportStripStretches(text, SettingsGetShort(RPT_OPT_SENSITIVE_DELIMS));
}

int16_t ReportWriteMarkedText(char* text, int16_t indentTabs, int16_t font) {
  if (!text) return 0;
  ReportStripSensitive(text);
  OutSetStyle(0);
  // The colour is remembered here because colour marks in the text may change it; it is put back
  // at the end.
  int16_t color = OutSetColor(OUT_COLOR_QUERY);
  if (font >= 0) ReportSetFont(font, 9);
  int16_t style = 0;
  std::string run;
  int lastBlank = -1;   // the run's last blank, a place to cut it
  size_t blankFrom = 0; // where that blank stands in the text
  auto flush = [&] {
    if (!run.empty()) OutWriteText(run.c_str());
    run.clear();
    lastBlank = -1;
  };
  std::vector<char> detail(CITE_DETAIL_SIZE);
  size_t i = 0;
  while (text[i]) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++i;
      continue;
    }
    if (c == '\r') {
      flush();
      OutNewLine(0);
      for (int16_t t = 0; t < indentTabs; ++t)
        OutWriteTab();
      ++i;
      continue;
    }
    if (c == MARK_OPEN) {
      flush();
      int16_t code = 0;
      int32_t value = 0;
      // Cleared for each mark, so a source mark without a detail cannot pick up the one before it.
      detail[0] = 0;
      int16_t length = MarkGetCode(text + i, &code, &value, detail.data(), CITE_DETAIL_SIZE);
      switch (code) {
      case 'b':
      case 'i':
      case 'u': {
        int16_t bit = code == 'b' ? OUT_BOLD : code == 'i' ? OUT_ITALIC : OUT_UNDERLINE;
        style = static_cast<int16_t>(value ? style | bit : style & ~bit);
        OutSetStyle(style);
        break;
      }
      case 'c': OutSetColor(static_cast<int16_t>(value)); break;
      case 's': {
        char marker[CITE_MARKER_SIZE] = {};
        int32_t number = CiteNumGetMarker(value, detail.data(), marker);
        if (number) {
          int16_t previous = OutSetColor(CITE_MARK_COLOR);
          if (SettingsGetShort(CITE_OPT_STYLE) == 0)
            OutSetStyle(static_cast<int16_t>(style | OUT_SUPERSCRIPT));
          bool link = OutIsWebDest(gOutDest);
          if (link) {
            char href[PATH_FULL_MAX + 1];
            HtmlSourceNoteHref(href, number, gReportJob ? gReportJob->kind : 0);
            OutWriteLink(href);
          }
          OutWriteText(marker);
          if (link) OutWriteLink(nullptr);
          OutSetStyle(style);
          OutSetColor(previous);
        }
        break;
      }
      default: break;
      }
      // A mark that yields no length still advances one byte; otherwise the loop would stay on it
      // forever.
      i += static_cast<size_t>(length > 0 ? length : 1);
      continue;
    }
    if (c == ' ') {
      lastBlank = static_cast<int>(run.size());
      blankFrom = i;
    }
    run += static_cast<char>(c);
    ++i;
    if (run.size() >= REPORT_RUN_MAX) {
      // A blank at position 0 does not count: the run begins with the blank of the last cut, and
      // cutting there again would write nothing and return to the same place. With the last blank
      // at 120, a run of 126 is written as 120 characters and the next begins with that blank. A
      // run without a later blank is written whole.
      if (lastBlank > 0) {
        // Cut before the last blank and go on from it.
        i = blankFrom;
        run.resize(static_cast<size_t>(lastBlank));
      }
      flush();
    }
  }
  flush();
  if (font >= 0) ReportSetFont(REPORT_FONT_DEFAULT, 9);
  OutSetStyle(0);
  OutSetColor(color);
  return 0;
}

void ReportWriteReturnAddress() {
  if (SettingsGetShort(RPT_OPT_RETURN_ADDRESS) == 0) return;
  // One byte more than the read limit, so the terminator fits after a text of full length.
  std::vector<char> text(REPORT_TEXT_MAX + 1, 0);
  int32_t length = ListReadText(REC_SETTING, SETTING_RETURN_ADDRESS, text.data(), REPORT_TEXT_MAX);
  if (length <= 0) return;
  text[static_cast<size_t>(std::min(length, REPORT_TEXT_MAX))] = 0;
  if (!text[0]) return;
  switch (gOutDest) {
  case OUT_WORDPROC:
  case OUT_WORDPROC_TEXT:
  case OUT_RTF_FILE:
  case OUT_TEXT_FILE:
    OutWriteDivider();
    ReportWriteMarkedText(text.data(), 0, REPORT_FONT_DEFAULT);
    break;
  case OUT_BROWSER:
  case OUT_WEB_FOLDER: ReportWriteMarkedText(text.data(), 0, REPORT_FONT_DEFAULT); break;
  case OUT_PRINTER:
  case OUT_PREVIEW: PrintFileWriteTextBlock(text.data()); break;
  default: break;
  }
}
