// The Descendant report: each descendant line as an indented block, in outline order, with
// 100 lines to a web page. On the web every line carries its anchor, its outline number links
// to the line of the parents' family, and the name index links each person's first line.
#include "reports/descendant_report.h"

#include "core/date_age.h"
#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/definitions.h"
#include "core/settings_block.h"
#include "core/shared_numbers.h"
#include "core/tagged_record.h"
#include "output/out_primitives.h"
#include "reports/descend_lines.h"
#include "reports/report_body.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "reports/shared_numbers.h"
#include "reports/web_site.h"
#include "tools/services/flag_names.h"
#include "ui/progress.h"

#include <cstring>
#include <string>

namespace {

constexpr int16_t kProgressCreating = 22;  // "Creating report"
constexpr int16_t kProgressFinishing = 14; // "Finishing"
constexpr int16_t kEndnotesSourceList = 2;
constexpr int16_t PIECE_SMALL_AGE = 5;
constexpr int16_t LABEL_FACT = 4;
constexpr int16_t LABEL_DATE = 5;
constexpr int16_t LABEL_PLACE = 6;
// A computed age above this is left out of the event line.
constexpr int16_t AGE_MAX = 300;

std::string Field(int16_t id, int16_t piece) {
  char text[RES_STRING_MAX + 1] = {};
  ResLoadField(text, id, 0, piece);
  return text;
}

std::string Label(int16_t fieldId, int16_t form) {
  char label[DEF_LABEL_MAX + 1] = {};
  DefGetFieldLabel(fieldId, label, form);
  return label;
}

// Looks the layout up in the current job at each call, so gReportJob must be set and its memory
// locked before any writer here runs.
ReportLayout& Layout() {
  return *reinterpret_cast<ReportLayout*>(ReportJobLayout(gReportJob));
}

// The job's citation pointer doubles as the switch: DescendantBuildReport sets it only when
// sources are wanted.
bool CollectsCitations() {
  return gReportJob && gReportJob->citations != nullptr;
}

// Takes over the list: it is written, freed and the caller's handle set to 0, so the handle cannot
// be freed twice. An empty handle is accepted.
void WriteCitations(MemHandle& list) {
  if (list) OutWriteCitations(list);
  if (list) MemFree(list);
  list = 0;
}

std::string FullName(int32_t personId) {
  char name[NAME_TEXT_SIZE] = {};
  PersonGetFullName(personId, name, 0, 1);
  return name;
}

std::string LifeDates(int32_t personId) {
  char dates[LIFE_DATES_SIZE] = {};
  PersonLifeDatesText(personId, dates, Layout().longDates ? 1 : 0, 1, 1);
  return dates;
}

// The extras and life dates after a name, as "Put on New Line" and the date mode place them.
void WriteExtrasAndDates(int32_t personId, int16_t generation, const std::string& extrasText) {
  const ReportLayout& layout = Layout();
  std::string extras = extrasText;
  // At this point nameSetup holds the date mode alone, as DescendSplitNameSetup left it: 0 gives
  // no dates, 1 puts them on the line, 2 on a line of their own.
  std::string dates = layout.nameSetup == 1 || layout.nameSetup == 2 ? LifeDates(personId) : "";
  if (layout.lineSwitch) {
    // When the extras move to a new line, dates of mode 1 are written first so that they stay
    // beside the name. Clearing them keeps the code below from writing them again.
    if (layout.nameSetup == 1 && !dates.empty()) {
      OutWriteText((" " + dates).c_str());
      dates.clear();
    }
    // The leading ", " joins the extras to the name, which makes no sense at the start of a new
    // line.
    if (extras.rfind(", ", 0) == 0) extras.erase(0, 2);
    if (!extras.empty()) DescendNewLine(generation, 1);
  }
  if (!extras.empty()) OutWriteText(extras.c_str());
  if (dates.empty()) return;
  if (layout.nameSetup == 2) {
    DescendNewLine(generation, 1);
    OutWriteText(dates.c_str());
  } else {
    OutWriteText((" " + dates).c_str());
  }
}

// The chart's BoldFlag applies the same modes to the boxes; keep the two alike.
bool BoldFor(const DescendLine& line) {
  switch (Layout().boldMode) {
  case 1: return true;
  case 2: return line.directLine != 0;
  case 3: return line.generation % 2 == 1;
  case 4: return line.generation == 1;
  default: return false;
  }
}

// Writes an event either as separate date and place lines or as one joined line. The status is a
// field id and picks the labels. With empty fields excluded, a part without text gets no line of
// its own, and an event with neither date nor place gets none at all.
void WriteEvent(int16_t status, const DateEntry& date, const std::string& place, int16_t age,
                int16_t generation) {
  const bool exclude = Layout().excludeEmpty != 0;
  char shown[DATE_FORMAT_SIZE] = {};
  if (date.value) DateFormat(shown, &date, gDateStyle, 0);
  std::string dateText = shown;
  if (age > 0) {
    std::string words = Field(STR_FIELD_WORDS, PIECE_SMALL_AGE);
    // The age wording comes from the resources and carries a %d, replaced here by hand; wording
    // without it is used unchanged.
    if (size_t at = words.find("%d"); at != std::string::npos)
      words.replace(at, 2, std::to_string(age));
    dateText += ", " + words;
  }
  const std::string dateLabel = Label(status, LABEL_DATE);
  if (Layout().placesOwnLine) {
    if (shown[0] || !exclude) {
      DescendNewLine(generation, 1);
      OutWriteText((dateLabel + ". " + dateText).c_str());
    }
    if (!place.empty() || !exclude) {
      DescendNewLine(generation, 1);
      OutWriteText((Label(status, LABEL_PLACE) + ". " + place).c_str());
    }
    return;
  }
  if (!shown[0] && place.empty() && exclude) return;
  std::string text = dateLabel + ". " + shown;
  if (shown[0] && !place.empty()) text += ", ";
  text += place;
  // In the joined form the age goes behind the place. Cutting the shown date off the front of
  // dateText leaves just the age: "1 May 1900, age 30" loses its first 10 characters and ", age
  // 30" is added.
  if (age > 0) text += dateText.substr(std::strlen(shown));
  DescendNewLine(generation, 1);
  OutWriteText(text.c_str());
}

// What one run owns besides the job: freed on every way out.
struct DescendRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  ReportJob* previous = gReportJob;
  MemHandle pendingCitations = 0;
  bool index = false, citeTable = false;

  ~DescendRun() {
    DescendFree();
    if (locked) {
      // The job points at pendingCitations inside this object, so the pointer is cleared while the
      // job is still locked and before the object goes away.
      locked->citations = nullptr;
      MemUnlock(job.get());
    }
    if (pendingCitations) MemFree(pendingCitations);
    if (citeTable) CiteNumFree();
    if (index) ReportFreeIndex();
    gReportJob = previous;
  }
};

} // namespace

// Returns a copy of the template, so changes to it reach the settings only through DescendJobPut.
// Each kind other than the chart shares the report's slot.
ReportJobTemplate DescendJobGet(ReportKind kind) {
  ReportJobTemplate job{};
  const int32_t at =
      kind == CHART_DESCENDANT ? FS_OFF_DESCENDANT_CHART_JOB : FS_OFF_DESCENDANT_REPORT_JOB;
  std::memcpy(&job, gFileSettings + at, sizeof job);
  // The bytes come from stored settings, so the title is terminated here in case it fills its
  // whole array.
  job.title[sizeof job.title - 1] = 0;
  return job;
}

void DescendJobPut(ReportKind kind, const ReportJobTemplate& job) {
  const int32_t at =
      kind == CHART_DESCENDANT ? FS_OFF_DESCENDANT_CHART_JOB : FS_OFF_DESCENDANT_REPORT_JOB;
  std::memcpy(gFileSettings + at, &job, sizeof job);
}

// The stored layout packs the date mode and the spouse mode into one state from 0 to 7; anything
// else counts as 0. The result overwrites nameSetup, so this may run only once per job: state 6
// gives date mode 1 and spouse mode -1, but a second run would read that 1 as a state and give 0
// and 1.
void DescendSplitNameSetup(ReportLayout& layout) {
  struct Split {
    int16_t dateMode, spouseMode;
  };
  static constexpr Split kSplit[8] = {{0, 0}, {0, 1}, {0, -1}, {1, 0},
                                      {2, 0}, {1, 1}, {1, -1}, {2, -1}};
  const int16_t state = layout.nameSetup >= 0 && layout.nameSetup < 8 ? layout.nameSetup : 0;
  layout.nameSetup = kSplit[state].dateMode;
  // From here on childrenSwitch is the spouse mode: 0 leaves the spouse out, 1 puts the spouse on
  // the same line, and -1 on a new one.
  layout.childrenSwitch = kSplit[state].spouseMode;
}

// Indents once for each generation above the first, then by two more spaces for lines that
// continue an entry. Generation 3 with indent 2, the bars on and extra set gives "|  |  " followed
// by two spaces. Indent 7 uses a tab per level, and other values outside 1 to 6 add nothing.
void DescendNewLine(int16_t generation, int16_t extra) {
  const ReportLayout& layout = Layout();
  OutNewLine(0);
  for (int16_t level = 1; level < generation; ++level) {
    if (layout.notesLast) OutWriteText("|");
    if (layout.indent >= 1 && layout.indent <= 6)
      for (int16_t i = 0; i < layout.indent; ++i)
        OutWriteSpace();
    else if (layout.indent == 7)
      OutWriteTab();
  }
  if (extra) {
    OutWriteSpace();
    OutWriteSpace();
  }
}

// The section decides the record type: the family section reads a family record, the person and
// spouse sections a person record. The id must match, or the wrong record would be read.
int16_t DescendWriteFields(int32_t recordId, int16_t generation, int16_t section) {
  if (!gReportJob || recordId <= 0) return 0;
  const bool family = section == LAYOUT_FAMILY;
  MemOwned rec(MemAlloc(1000));
  if (!rec.get() || ListReadRecord(family ? REC_FAMILY : REC_PERSON, rec.get(), recordId) != 0)
    return 0;
  const ReportLayout& layout = Layout();
  const bool exclude = layout.excludeEmpty != 0;
  // Stays 0 for a family, or when the birth has no year, and then no age is computed for any
  // event.
  DateValue birth = 0;
  if (!family) {
    DateEntry date{};
    if (RecGetEvent(rec.get(), FIELD_BIRTH, &date, nullptr, nullptr, nullptr) >= 0 &&
        date.value >= DATE_HAS_YEAR)
      birth = date.value;
  }
  const bool cite = CollectsCitations();
  std::span<const uint8_t> bytes{ReportJobLayout(gReportJob),
                                 static_cast<size_t>(gReportJob->layoutLength)};
  // Only the fields checked in the layout are visited, in the order LayoutCheckedFields gives
  // them.
  for (int16_t field : LayoutCheckedFields(bytes, section)) {
    char name[256] = {};
    const int16_t kind = FieldGetKindAndName(field, name);
    MemHandle citations = 0;
    switch (kind) {
    case DEF_FACT: {
      char text[ITEM_TEXT_MAX + 1] = {};
      RecGetFact(rec.get(), field, text, cite ? &citations : nullptr);
      if (!text[0] && exclude) break;
      DescendNewLine(generation, 1);
      OutWriteText((Label(field, LABEL_FACT) + ". ").c_str());
      // A fact with a style of its own is written in it.
      const int16_t font = FieldGetStyle(field, -1);
      const bool styled = font >= 0 && font != 32767;
      if (styled) ReportSetFont(font, 9);
      OutWriteText(text);
      // Returns to the default font so that the next label is not written in this fact's style.
      if (styled) ReportSetFont(REPORT_FONT_DEFAULT, 9);
      break;
    }
    case DEF_FLAG: {
      // Flags are read from a person record, so a family section passes over them.
      if (family) break;
      char flags[2000] = {};
      DefGetFlagNames(rec.get(), flags);
      if (!flags[0] && exclude) break;
      char pseudo[256] = {};
      // The heading is the name of the flags pseudo field, since one line lists all the flag names
      // together.
      FieldGetKindAndName(LAYOUT_PSEUDO_FLAGS, pseudo);
      DescendNewLine(generation, 1);
      OutWriteText((std::string(pseudo) + ". " + flags).c_str());
      break;
    }
    case DEF_COUPLE_STATUS: {
      if (!family || (field != LAYOUT_PSEUDO_MARRIAGE && field != LAYOUT_PSEUDO_DIVORCE)) break;
      const int16_t which = field == LAYOUT_PSEUDO_MARRIAGE ? 0 : 1;
      DateEntry date{};
      char place[ITEM_TEXT_MAX + 1] = {};
      int16_t status = FamilyRecGetCoupleEvent(rec.get(), which, &date, place, nullptr,
                                               cite ? &citations : nullptr);
      if (status == 0) {
        // A missing divorce never gets a line. A missing marriage gets an empty marriage line, but
        // only when empty fields are not excluded.
        if (which != 0 || exclude) break;
        status = COUPLE_STATUS_MARRIAGE;
      }
      WriteEvent(status, date, place, 0, generation);
      break;
    }
    case DEF_EVENT:
    case DEF_FAMILY_EVENT: {
      DateEntry date{};
      char place[ITEM_TEXT_MAX + 1] = {};
      if (RecGetEvent(rec.get(), field, &date, place, nullptr, cite ? &citations : nullptr) < 0)
        break;
      int16_t age = 0;
      if (layout.includeAge && birth && date.value >= DATE_HAS_YEAR) {
        // Only the low 16 bits are taken as years. From 1 to 300 they become the age; 0 or 301
        // leaves the event without one.
        const int32_t years = DateAgeBetween(nullptr, birth, date.value) & 0xFFFF;
        if (years >= 1 && years <= AGE_MAX) age = static_cast<int16_t>(years);
      }
      WriteEvent(field, date, place, age, generation);
      break;
    }
    default: break;
    }
    // The breaks inside the switch all lead here, so a list fetched for a field is released even
    // when its case wrote no line.
    WriteCitations(citations);
  }
  return 0;
}

// Writes a whole block: outline number, name, dates and fields of the descendant, then the spouse,
// then the family's fields. The family is read first because its partners decide who the spouse
// is. Mode 1 prints names and family fields but skips the personal fields of both partners.
void DescendWriteLine(const DescendLine& line, int32_t index) {
  int32_t husband = 0, wife = 0;
  MemOwned rec(MemAlloc(1000));
  if (!rec.get() || line.familyId <= 0 || ListReadRecord(REC_FAMILY, rec.get(), line.familyId) != 0)
    return;
  RecGetLong(rec.get(), TAG_HUSBAND, &husband);
  RecGetLong(rec.get(), TAG_WIFE, &wife);
  const ReportLayout& layout = Layout();
  const int16_t spouseMode = layout.childrenSwitch;
  const int32_t person = line.personId;
  const int32_t spouse = spouseMode == 0 ? 0 : (person == husband ? wife : husband);
  const bool duplicate = DescendIsDuplicateLine(index);
  const bool web = OutIsWebDest(gOutDest);

  // The anchor follows the line break, so that a link shows the line at the top.
  if (line.marriageIndex == 0) ReportAddIndexEntry(person, INDEX_RELATION_SELF, 4, &index);
  DescendNewLine(line.generation, 0);
  OutWriteAnchor(DescendAnchorName(person, line.familyId).c_str());
  const bool bold = BoldFor(line);
  if (bold) OutSetStyle(OUT_BOLD);
  std::string outline;
  DescendFormatOutline(outline, index, layout.orderSwitch, layout.generationPrefix);
  if (!outline.empty()) {
    std::string link;
    if (web && line.parentLine >= 0)
      DescendFormatEntryLink(link, line.parentLine, REPORT_DESCENDANT);
    if (!link.empty()) OutWriteLink(link.c_str());
    OutWriteText(outline.c_str());
    // A null link closes the one opened above, so that only the number is part of it.
    if (!link.empty()) OutWriteLink(nullptr);
    OutWriteText(" ");
  }
  std::string name = FullName(person);
  // The star marks a descendant with several lines, the first (-2) included, so the test is
  // against -1 and not for a negative value.
  if (line.prevMarriage != -1) name += "*";
  OutWriteText(name.c_str());
  if (bold) OutSetStyle(0);
  if (CollectsCitations()) {
    MemHandle citations = OutPersonCitations(person);
    WriteCitations(citations);
  }
  std::string extras;
  ReportFormatNameExtras(extras, static_cast<uint32_t>(person), duplicate ? 1 : 0, 3);
  WriteExtrasAndDates(person, line.generation, extras);
  if (spouseMode != 1) DescendWriteFields(person, line.generation, LAYOUT_PERSON);

  if (spouse > 0) {
    if (spouseMode == -1)
      DescendNewLine(line.generation, 0);
    else
      OutWriteText(" ");
    OutWriteText((Field(STR_JOINER, 0) + FullName(spouse)).c_str());
    if (CollectsCitations()) {
      MemHandle citations = OutPersonCitations(spouse);
      WriteCitations(citations);
    }
    std::string spouseExtras;
    ReportFormatNameExtras(spouseExtras, static_cast<uint32_t>(spouse), 0, 3);
    // At a duplicate branch the spouse gets no index entry, which keeps the index to the line
    // where the branch is expanded.
    if (!duplicate) ReportAddIndexEntry(spouse, INDEX_RELATION_SPOUSE, 4, &index);
    WriteExtrasAndDates(spouse, line.generation, spouseExtras);
    if (spouseMode != 1) DescendWriteFields(spouse, line.generation, LAYOUT_SPOUSE);
  }
  // The family's own fields depend only on the spouse mode, so they appear even when the spouse is
  // unknown.
  if (spouseMode != 0) DescendWriteFields(line.familyId, line.generation, LAYOUT_FAMILY);
}

// Sets up the job and its helpers, builds the table, writes the lines in outline order and then
// the closing pages. The early returns rely on DescendRun for cleanup. Unlike the chart, the table
// is not freed after the loop, because the index and contents pages still ask it for links.
int16_t DescendantBuildReport(WinHandle owner, int32_t familyId) {
  ReportJobTemplate tmpl = DescendJobGet(REPORT_DESCENDANT);
  tmpl.words[JOB_KIND] = REPORT_DESCENDANT;
  const bool sources = tmpl.words[JOB_SOURCES] != 0 || tmpl.words[JOB_SOURCES + 1] != 0;

  DescendRun run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  ReportJob* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  const bool web = OutIsWebDest(tmpl.words[JOB_DEST]);
  if (web) {
    if (ReportCreateIndex() != 0) return 0;
    // Set directly after the index exists, so that each later return frees it.
    run.index = true;
  }
  if (sources) {
    if (CiteNumCreate() != 0) return 0;
    run.citeTable = true;
    // From here CollectsCitations answers true. The list belongs to the run, and the job only
    // points at it.
    job->citations = &run.pendingCitations;
  }
  // Layout() goes through gReportJob, so this has to follow the assignment above, and it must
  // precede the build, which takes the spouse mode as an argument.
  DescendSplitNameSetup(Layout());
  gDescendCurrentPage = 0;

  int32_t husband = 0, wife = 0;
  if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
  if (OutOpenReport(owner, husband ? husband : wife) != 1) return 0;

  ProgressOpen(kProgressCreating, 1, 1);
  DescendCreate();
  const int32_t count =
      DescendBuild(familyId, DESCEND_LINES_PER_PAGE, tmpl.words[JOB_DESCEND_NO_DUPLICATES],
                   Layout().childrenSwitch != 0 ? 1 : 0);
  ProgressSetRange(count);
  // Other destinations get the title once, here; on the web it is repeated on each page in the
  // loop.
  if (!web) OutWriteTitle(REPORT_DESCENDANT, tmpl.title, 0);
  int16_t status = 0;
  for (int32_t position = 0; position < count; ++position) {
    // A stop from the progress window and a full disk end the loop alike. The status of 1 is then
    // handed through the closing steps.
    if (ProgressStep(position + 1) || OutCheckDiskSpace(nullptr, 0) != 0) {
      status = 1;
      break;
    }
    const int32_t index = DescendOrderAt(position);
    DescendLine line{};
    if (DescendGetLine(line, index) != 0) continue;
    // The page is taken from the line, not counted here. When it goes from 1 to 2, page 1 is ended
    // before page 2 begins; the first line finds 0 and has nothing to end.
    if (line.page != gDescendCurrentPage) {
      if (web) {
        if (gDescendCurrentPage > 0) OutEndPage(gDescendCurrentPage, REPORT_DESCENDANT);
        OutBeginPage(line.page, 0);
        OutWriteTitle(REPORT_DESCENDANT, tmpl.title, 0);
      }
      // This must be updated before the line is written, because DescendFormatEntryLink leaves out
      // the page name for lines on the current page.
      gDescendCurrentPage = line.page;
    }
    DescendWriteLine(line, index);
  }
  // The loop ends a page only when the next begins, so the last one is ended here. Without any
  // line no page was begun and none is ended.
  if (web && gDescendCurrentPage > 0) OutEndPage(gDescendCurrentPage, REPORT_DESCENDANT);
  // No line has page -1, so links written by the following pages carry the name of the target's
  // page.
  gDescendCurrentPage = -1;
  // The name index is written only for a web report that was not stopped; the steps below are
  // called in either case and receive the status.
  if (status == 0 && web) {
    ProgressSetText(kProgressFinishing);
    gOutNoHtmlBreaks = 0;
    status = ReportWriteNameIndex(status);
  }
  status = ReportWriteEndnotes(SettingsGetLong(CITE_OPT_ENDNOTES) != 0 ? 1 : 0, kEndnotesSourceList,
                               status);
  status = WebWriteContentsPage(status);
  status = ReportWriteSurnamePage(status);
  // Comes after the endnotes and the other pages that may cite, and before the site is finished.
  // The table itself is freed by DescendRun.
  if (sources) CiteNumReset();
  status = WebFinishSite(status);
  const int16_t followUp = OutCloseReport(status != 0 ? 1 : 0);
  ProgressClose();
  return followUp;
}
