// One Person Sheet or Family Group Sheet of the running report job: title, the subject's
// entries and the people around it, the notes queued to the end, the sheet's own endnotes,
// the closing lines and the return address.
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "output/out_primitives.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "reports/report_body.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "reports/sheet_common.h"
#include "reports/sheet_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t PRINT_RETURN_ADDRESS_END = 32;

int16_t JobFormat() {
  if (!gReportJob) return SHEET_NORMAL;
  int16_t format = gReportJob->tmpl.words[SHEET_JOB_FORMAT];
  return format == SHEET_QUESTIONNAIRE || format == SHEET_BLANK ? format : SHEET_NORMAL;
}

void WriteTitle(ReportKind kind, int32_t subject, DateValue changed) {
  char title[OUT_TITLE_SIZE] = {};
  if (SheetIsWeb() || !gReportJob)
    OutMakeTitle(title, kind, subject);
  else
    std::snprintf(title, sizeof title, "%.*s", OUT_TITLE_SIZE - 1, gReportJob->tmpl.title);
  OutWriteTitle(kind, title, changed);
}

void AddToIndex(int32_t personId, int32_t data) {
  if (personId > 0) ReportAddIndexEntry(personId, INDEX_RELATION_SELF, 4, &data);
}

// Steps shared by both sheets after their last entry: the queued notes, the sheet's own
// endnotes, the closing entry, the return address and the end of the table.
void EndSheet(DateValue changed, int16_t format) {
  SheetQueueNote(SHEET_QUEUE_FLUSH, 0, 0, format);
  bool web = SheetIsWeb();
  if (!web && SettingsGetLong(CITE_OPT_ENDNOTES) && !SettingsGetLong(CITE_OPT_AT_BATCH_END) &&
      CiteNumExists())
    ReportWriteEndnotes(1, 1, 0);
  SheetBeginEntry(nullptr, 0, nullptr, 1, 1);
  SheetWriteTrailer(changed, 0);
  SheetEndEntry();
  if (!web && SettingsGetShort(RPT_OPT_RETURN_ADDRESS)) {
    SheetBeginNoteCell();
    ReportWriteReturnAddress();
    SheetEndNoteCell();
    if (SheetIsPrint()) PrintFileWriteCode(PRINT_RETURN_ADDRESS_END);
  }
  SheetEndTable();
  SheetWriteTrailer(changed, 1);
}

// A partner's entry of the Family Group Sheet.
void PartnerEntry(const std::string& label, int32_t person, int32_t partner, int16_t format) {
  SheetBeginEntry(label.c_str(), static_cast<uint32_t>(person), "", 1, 1);
  SheetWriteSectionFields(person, LAYOUT_PERSON, format);
  SheetWriteParents(person, 1, format);
  SheetWriteOtherSpouses(person, partner, format);
  SheetEndEntry();
  SheetQueueNote(person, LAYOUT_PERSON, 0, format);
}

// The family's own entry; answers whether it or its notes wrote anything.
bool MarriageEntry(int32_t familyId, int16_t format) {
  SheetBeginEntry(nullptr, 0, nullptr, 0, 0);
  bool wrote = SheetWriteSectionFields(familyId, LAYOUT_FAMILY, format) != 0;
  SheetEndEntry();
  if (!SheetNotesLast() && SheetQueueNote(familyId, LAYOUT_FAMILY, 0, format)) wrote = true;
  if (wrote) OutWriteDivider();
  return wrote;
}

} // namespace

int16_t SheetWritePerson(int32_t personId, int16_t addToIndex) {
  if (personId < 0) personId = 0;
  int16_t format = JobFormat();
  SheetQueueNote(SHEET_QUEUE_RESET, 0, 0, format);
  if (addToIndex) AddToIndex(personId, 0);
  DateValue changed = 0;
  if (personId > 0) PersonGetChangedDate(personId, &changed);
  WriteTitle(REPORT_PERSON_SHEET, personId, changed);
  SheetBeginTable();
  SheetBeginEntry(SheetText(SHEET_STR_NAME, 0, "Name").c_str(), static_cast<uint32_t>(personId), "",
                  1, 1);
  SheetWriteSectionFields(personId, LAYOUT_PERSON, format);
  SheetWriteParents(personId, 0, format);
  SheetEndEntry();
  SheetQueueNote(personId, LAYOUT_PERSON, 0, format);
  SheetWriteSpouses(personId, format);
  EndSheet(changed, format);
  return 1;
}

int16_t SheetWriteFamily(int32_t familyId) {
  if (familyId < 0) familyId = 0;
  int16_t format = JobFormat();
  bool blank = SheetIsBlank(format);
  SheetQueueNote(SHEET_QUEUE_RESET, 0, 0, format);
  DateValue changed = 0;
  if (familyId > 0) FamilyGetChangedDate(familyId, &changed);
  WriteTitle(REPORT_FAMILY_GROUP, familyId, changed);
  SheetBeginTable();
  int32_t husband = 0, wife = 0;
  if (familyId > 0) {
    FamilyGetPartners(familyId, &husband, &wife);
    husband &= static_cast<int32_t>(LINK_ID_MASK);
    wife &= static_cast<int32_t>(LINK_ID_MASK);
    AddToIndex(husband, familyId);
    AddToIndex(wife, familyId);
  }
  bool marriageDone = false;
  if (husband > 0 || blank || familyId == 0) {
    PartnerEntry(SheetText(SHEET_STR_NAME, 0, "Name"), husband, wife, format);
    MarriageEntry(familyId, format);
    marriageDone = true;
  }
  if (wife > 0 || blank || familyId == 0) {
    PartnerEntry(SheetText(SHEET_STR_SPOUSE, 0, "Spouse"), wife, husband, format);
    if (!marriageDone) MarriageEntry(familyId, format);
  }
  if (SheetNotesLast()) SheetQueueNote(familyId, LAYOUT_FAMILY, 0, format);
  int16_t index = 0;
  bool noChildren = false; // the couple had none: no child blocks, not even empty ones
  for (uint32_t link : SheetChildLinks(familyId)) {
    if (index >= LINK_MAX_CHILDREN) break;
    if (link == LINK_NO_CHILDREN) {
      if (!blank) OutWriteSection(SheetText(SHEET_STR_NO_CHILDREN, 0, "No Children").c_str(), 0);
      noChildren = true;
      break;
    }
    if ((link & LINK_ID_MASK) == 0) continue;
    SheetWriteChild(index++, link, format);
    OutNewLine(0);
  }
  if (blank && !noChildren) {
    for (int16_t i = 0; i < SheetRoom(); ++i) {
      SheetWriteChild(index++, 0, format);
      OutNewLine(0);
    }
  }
  EndSheet(changed, format);
  return 1;
}
