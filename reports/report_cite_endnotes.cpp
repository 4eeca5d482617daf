// The endnotes of a report: every numbered citation in number order, a source's fields in
// their styles and quotes, its detail and memo, and ibids for runs of one source.
#include "reports/report_cite.h"

#include "core/list.h"
#include "core/record_buffers.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "core/str_edit.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "editing/sources.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "output/shared_numbers.h"
#include "reports/report_body.h"
#include "reports/report_options.h"
#include "tools/shared_numbers.h"
#include "ui/progress.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ReportWriteEndnotes walks the citation table by number, loads each source into the shared record
// gPersonRec2 and has ReportWriteSourceEndnote write it; a null record stands for an ibid. Fields
// are written one behind the reading, because a field's punctuation depends on whether another
// follows. Once all are written the table is reset, so citations made afterwards start a new
// numbering.
constexpr int16_t FIELD_FIRST = 1000;
constexpr int16_t FIELD_LAST = 1049;
constexpr int16_t FIELD_TEXT_SIZE = 256;

std::string Piece(int16_t piece) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, STR_REPORT_WORDS, 0, piece);
  return out;
}

struct CiteField {
  std::string text;
  int16_t style = 0;
  int16_t quoted = 0;
};

// One field with its punctuation: "," and a blank when more follows, else "." (a doubled
// period dropped); a quoted field closes its quote after the punctuation.
void WriteField(const CiteField& field, bool last) {
  OutSetStyle(field.style);
  std::string text = field.quoted ? "\x93" + field.text : field.text;
  text += last ? "." : ",";
  // Done before the closing quote is added, while the period is still the last character: "Smith
  // Jr." becomes "Smith Jr.." and then "Smith Jr." again.
  if (last) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    StrDropExtraPeriod(buffer.data());
    text = buffer.data();
  }
  if (field.quoted) text += "\x94";
  OutWriteText(text.c_str());
  OutSetStyle(0);
  if (!last) OutWriteText(" ");
}

} // namespace

void ReportWriteSourceEndnote(int32_t number, MemHandle sourceRec, const char* text,
                              const char* detail) {
  // Emptied once the detail has been written as a field; whatever is left is written at the end of
  // the endnote.
  std::string pendingDetail = detail ? detail : "";
  ReportSetFont(ReportSettingFont(REPORT_SETTING_TEXT), 9);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "C%ld", static_cast<long>(number));
  OutWriteAnchor(buffer);
  std::snprintf(buffer, sizeof buffer, "%ld. ", static_cast<long>(number));
  OutSetStyle(OUT_BOLD);
  OutWriteText(buffer);
  OutSetStyle(0);
  if (sourceRec) {
    bool written = false;
    CiteField pending;
    bool havePending = false;
    int before = 0; // fields written before the pending one
    for (int16_t tag = FIELD_FIRST; tag <= FIELD_LAST; ++tag) {
      char value[FIELD_TEXT_SIZE] = {};
      CiteField field;
      int16_t found = SourceGetCiteField(sourceRec, tag, value, &field.style, &field.quoted);
      // 0 ends the scan, while a negative answer or an empty value only skips this tag.
      if (found == 0) break;
      if (found < 0 || !value[0]) continue;
      field.text = value;
      if (havePending) {
        WriteField(pending, false);
        ++before;
      }
      pending = field;
      havePending = written = true;
    }
    if (havePending) {
      // Behind two or more fields the detail is one more field; behind one it follows it.
      if (before > 0 && !pendingDetail.empty()) {
        WriteField(pending, false);
        pending = CiteField{pendingDetail, 0, 0};
        pendingDetail.clear();
      }
      WriteField(pending, true);
    }
    // A text from the caller takes the place of the source's memo.
    if (text) {
      if (written) OutNewLine(0);
      OutWriteText(text);
    } else {
      int32_t memo = 0;
      RecGetLong(sourceRec, SOURCE_TAG_MEMO, &memo);
      if (memo > 0) {
        std::vector<char> note(REPORT_TEXT_MAX + 1, 0);
        int32_t length = ListReadText(REC_TEXT, memo, note.data(), REPORT_TEXT_MAX);
        if (length > 0) {
          note[static_cast<size_t>(std::min(length, REPORT_TEXT_MAX))] = 0;
          if (note[0]) {
            if (written) OutNewLine(0);
            // A citation mark in the memo can add an entry to the table during the walk.
            // CiteNumNext searches afresh at each step, so an entry with a higher number is still
            // reached.
            ReportWriteMarkedText(note.data(), 0, REPORT_FONT_DEFAULT);
          }
        }
      }
    }
  } else {
    OutWriteText(Piece(PIECE_IBID).c_str());
  }
  OutSetStyle(0);
  if (!pendingDetail.empty()) {
    // Three more bytes for the blank, the period and the NUL.
    std::vector<char> tail(pendingDetail.size() + 3, 0);
    std::snprintf(tail.data(), tail.size(), " %s.", pendingDetail.c_str());
    StrDropExtraPeriod(tail.data());
    OutWriteText(tail.data());
  }
  OutNewLine(0);
}

int16_t ReportWriteEndnotes(int16_t endnotesOn, int16_t mode, int16_t status) {
  // With nothing numbered, no heading or page is written.
  if (!endnotesOn || status != 0 || !CiteNumNext(0, nullptr, nullptr)) return status;
  gWebHasSources = 1;
  if (mode == 1) {
    OutWriteSection(Piece(PIECE_SOURCES).c_str(), 0);
  } else {
    ProgressSetText(PROGRESS_CREATING_LIST);
    OutBeginPage(WEB_PAGE_SOURCES, 0);
    if (mode == 2) OutWriteTitle(REPORT_SOURCES, gReportJob ? gReportJob->tmpl.title : "", 0);
  }
  bool ibids = SettingsGetLong(CITE_OPT_IBIDS) != 0;
  std::vector<char> detail(CITE_DETAIL_SIZE);
  int32_t previous = 0;
  int32_t number = 0;
  int32_t source = 0;
  while ((number = CiteNumNext(number, &source, detail.data())) != 0) {
    MemHandle rec = 0;
    // With ibids on, sources 7, 7, 3, 7 come out as full, ibid, full, full: only the endnote
    // directly before counts.
    if (!(ibids && source == previous)) {
      rec = gPersonRec2;
      // An unreadable source keeps its number but is cleared, so the fields of the source loaded
      // before it do not appear under it.
      if (ListReadRecord(REC_SOURCE, rec, source) != 0) RecClear(rec);
    }
    ReportWriteSourceEndnote(number, rec, nullptr, detail.data());
    previous = source;
  }
  if (mode == 2) gOutNoHtmlBreaks = 0;
  // Mode 1 opened no page of its own, so there is none to end.
  if (mode != 1) OutEndPage(0, WEB_PAGE_SOURCES);
  CiteNumReset();
  return status;
}
