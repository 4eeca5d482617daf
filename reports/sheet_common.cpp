// The job's switches, texts and sheet links that every sheet writer reads.
#include "reports/sheet_common.h"

#include "core/bitset.h"
#include "core/field_catalogue.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/report_body.h"
#include "reports/report_layout.h"
#include "reports/sheet_writer.h"

#include <cstdio>
#include <cstring>

namespace {

const ReportLayout* Layout() {
  if (!gReportJob || gReportJob->layoutLength < static_cast<int32_t>(sizeof(ReportLayout)))
    return nullptr;
  return reinterpret_cast<const ReportLayout*>(ReportJobLayout(gReportJob));
}

int16_t Word(int n) {
  return gReportJob ? gReportJob->tmpl.words[n] : 0;
}

bool Flag32(int n) {
  return gReportJob && (gReportJob->tmpl.words[n] || gReportJob->tmpl.words[n + 1]);
}

std::string PageLink(int32_t page) {
  if (!SheetIsWeb() || page < 1) return {};
  char link[PATH_FULL_MAX + 1] = {};
  WebMakePageName(nullptr, link, page, Word(JOB_KIND), gWebFolderNo, nullptr);
  return link;
}

} // namespace

std::string SheetText(int16_t id, int16_t piece, const char* fallback) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, id, 0, piece);
  return out[0] ? out : fallback;
}

std::string SheetFormat(int16_t id, int16_t piece, const char* fallback, const std::string& text) {
  std::string format = SheetText(id, piece, fallback);
  size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.replace(at, 2, text);
}

std::string SheetFieldName(int16_t fieldId, int16_t* kind) {
  char name[FIELD_NAME_MAX + 1] = {};
  int16_t k = FieldGetKindAndName(fieldId, name);
  if (kind) *kind = k;
  return name;
}

std::span<const uint8_t> SheetLayoutBytes() {
  if (!Layout()) return {};
  return {ReportJobLayout(gReportJob), static_cast<size_t>(gReportJob->layoutLength)};
}

bool SheetNotesLast() {
  return Layout() && Layout()->notesLast;
}

bool SheetIncludeAge() {
  return Layout() && Layout()->includeAge;
}

bool SheetIncludeMemo() {
  return Layout() && Layout()->includeMemo;
}

bool SheetPlacesOwnLine() {
  return Layout() && Layout()->placesOwnLine;
}

bool SheetLayoutOrder() {
  return Layout() && Layout()->orderSwitch;
}

bool SheetSourcesOn() {
  return Flag32(JOB_SOURCES);
}

bool SheetPicturesOn() {
  return Flag32(JOB_PICTURES);
}

int16_t SheetRoom() {
  int16_t room = Word(SHEET_JOB_ROOM);
  return room < 0 ? 0 : room > 8 ? 8 : room;
}

bool SheetIsBlank(int16_t format) {
  return format != SHEET_NORMAL;
}

bool SheetIsWeb() {
  return OutIsWebDest(gOutDest);
}

bool SheetIsPrint() {
  return OutIsPrintDest(gOutDest);
}

int16_t SheetDataFont() {
  return ReportSettingFont(SHEET_SETTING_DATA);
}

int16_t SheetNameFont() {
  return ReportSettingFont(SHEET_SETTING_NAMES);
}

std::string SheetPersonLink(int32_t personId) {
  if (!gReportJob || !BitSetTest(gReportJob->personSet, personId)) return {};
  return PageLink(personId);
}

std::string SheetFamilyLink(int32_t familyId) {
  if (!gReportJob || !BitSetTest(gReportJob->familySet, familyId)) return {};
  return PageLink(familyId);
}

std::string SheetBlankValue(const std::string& value, int16_t format, int16_t widthKind) {
  if (!SheetIsBlank(format)) return value;
  char text[OUT_BLANK_VALUE_SIZE] = {};
  std::snprintf(text, sizeof text, "%s", value.c_str());
  OutFillBlankValue(text, format, widthKind);
  return text;
}
