// The Ahnentafel report's text: one entry per ancestor in the table's order, the generation
// headings, the web pages of about twenty people with their links, and the endings (endnotes,
// name index, contents and surname pages, the site's pictures).
#include "reports/ahnentafel.h"

#include "core/bitset.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/str_edit.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "reports/register.h"
#include "reports/report_body.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "reports/report_sentences.h"
#include "reports/web_site.h"
#include "ui/progress.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int16_t STR_SAME_AS = 1615;       // "same as ahnentafel number %s"
constexpr int16_t kProgressCreating = 22;   // "Creating report"
constexpr int16_t kEndnotesSourcesPage = 0; // the endnotes on a sources page of their own
constexpr int16_t kAlignRight = 2;
constexpr int16_t kExtrasFlags = NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT;
constexpr int16_t kParentIcon = static_cast<int16_t>(WEB_PAGE_ICON_FIRST);
constexpr int32_t kDiskCheckEvery = 20;

bool Web() {
  return OutIsWebDest(gOutDest);
}

bool LongOn(const int16_t* words) {
  int32_t value = 0;
  std::memcpy(&value, words, sizeof value);
  return value != 0;
}

bool SourcesOn() {
  return gReportJob && LongOn(&gReportJob->tmpl.words[JOB_SOURCES]);
}

bool PicturesOn() {
  return gReportJob && LongOn(&gReportJob->tmpl.words[JOB_PICTURES]);
}

ReportLayout* Layout() {
  if (!gReportJob || gReportJob->layoutLength < static_cast<int32_t>(sizeof(ReportLayout)))
    return nullptr;
  return reinterpret_cast<ReportLayout*>(ReportJobLayout(gReportJob));
}

bool FamilyFieldChecked(int16_t field) {
  if (!Layout()) return false;
  std::span<const uint8_t> layout(ReportJobLayout(gReportJob),
                                  static_cast<size_t>(gReportJob->layoutLength));
  return LayoutIsFieldChecked(layout, LAYOUT_FAMILY, field) != 0;
}

void WriteCitations(MemHandle list) {
  if (list) OutWriteCitations(list);
}

std::string NumberText(const AhnenNumber& number) {
  char text[BCD_TEXT_SIZE] = {};
  BcdToText(number, text);
  return text;
}

// Appends a period, one only.
std::string WithPeriod(std::string text) {
  text += ".";
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  StrDropExtraPeriod(buffer.data());
  return buffer.data();
}

// The name line of a first occurrence: the name in bold, its citations, then the extras; the
// line ends with one period, after the extras when there are any.
void WriteNameLine(const AhnenEntry& entry) {
  char name[NAME_TEXT_SIZE] = {};
  PersonGetFullName(entry.personId, name, 0, 1);
  std::string extras;
  ReportFormatNameExtras(extras, static_cast<uint32_t>(entry.personId), 0, kExtrasFlags);
  const std::string nameText = extras.empty() ? WithPeriod(name) : std::string(name);
  if (!extras.empty()) extras = WithPeriod(extras);
  OutWriteText(nameText.c_str());
  OutSetStyle(0);
  if (SourcesOn()) WriteCitations(OutPersonCitations(entry.personId));
  if (!extras.empty()) OutWriteText(extras.c_str());
}

// The children lists of the Register's writers number a child that is an ancestor too.
bool ChildNumber(int32_t childId, std::string& number, std::string& link) {
  AhnenNumber n;
  if (!AhnenGetNumber(AhnenFindPerson(childId), &n)) return false;
  number = NumberText(n);
  char href[PATH_FULL_MAX + 1] = {};
  AhnenMakeLink(href, n);
  link = href;
  return true;
}

bool ParentNumber(int32_t parentId, uint8_t number[16]) {
  AhnenNumber n;
  if (!AhnenGetNumber(AhnenFindPerson(parentId), &n)) return false;
  std::memcpy(number, n.bytes, sizeof n.bytes);
  return true;
}

int32_t LastUsed(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

// What one run owns besides the job: every part is freed on every way out.
struct AhnenRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  ReportJob* previous = gReportJob;
  MemHandle pendingCitations = 0; // the job's citation slot points here while sources are on
  bool index = false, citeTable = false;

  AhnenRun() { RegisterSetAhnenNumbers({ChildNumber, ParentNumber}); }
  ~AhnenRun() {
    RegisterSetAhnenNumbers({});
    AhnenFree();
    if (locked) {
      BitSetFree(locked->personSet);
      BitSetFree(locked->familySet);
      BitSetFree(locked->pictureSet);
      locked->personSet = locked->familySet = locked->pictureSet = 0;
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

void AhnenWriteParentLink(int32_t personId) {
  if (!Web()) return;
  int32_t father = 0, mother = 0;
  if (PersonGetParents(personId, &father, &mother) <= 0) return;
  const int32_t parent = father > 0 ? father : mother;
  AhnenNumber number;
  if (parent <= 0 || !AhnenGetNumber(AhnenFindPerson(parent), &number)) return;
  char href[PATH_FULL_MAX + 1] = {};
  AhnenMakeLink(href, number);
  char icon[PATH_FULL_MAX + 1] = {};
  WebMakePageName(nullptr, icon, kParentIcon, REPORT_AHNENTAFEL, gWebFolderNo, nullptr);
  HtmlWriteItem(icon, href, -1, 0);
  OutWriteSpace();
}

int32_t AhnenWriteMarriage(int32_t personId, int32_t familyId) {
  if (familyId <= 0) return 0;
  const int32_t spouse = FamilyGetSpouseOf(personId, familyId);
  if (spouse > 0) {
    MemOwned person(MemAlloc(64)), family(MemAlloc(64));
    if (!person.get() || !family.get()) return spouse;
    if (ListReadRecord(REC_PERSON, person.get(), personId) != 0) RecClear(person.get());
    if (ListReadRecord(REC_FAMILY, family.get(), familyId) != 0) RecClear(family.get());
    MemHandle* citations = gReportJob ? gReportJob->citations : nullptr;
    bool wrote = false;
    // The first sentence begins a line of its own, the others follow after a blank.
    auto lead = [&] {
      if (!wrote)
        OutNewLine(0);
      else
        OutWriteSpace();
      wrote = true;
    };
    if (FamilyFieldChecked(LAYOUT_PSEUDO_MARRIAGE)) {
      int16_t status = 0;
      MemOwned item(FamilyRecLoadCoupleItem(family.get(), 0, &status));
      if (item.get()) {
        lead();
        ReportWriteEventSentence(person.get(), item.get(), 0, spouse, REPORT_AHNENTAFEL, citations);
      }
    }
    if (RegisterWriteFamilyEvents(familyId, LAYOUT_FAMILY, wrote ? 0 : 1) > 0) wrote = true;
    if (FamilyFieldChecked(LAYOUT_PSEUDO_DIVORCE)) {
      int16_t status = 0;
      MemOwned item(FamilyRecLoadCoupleItem(family.get(), 1, &status));
      if (item.get() && status > 0) {
        lead();
        ReportWriteEventSentence(person.get(), item.get(), 0, SENTENCE_NO_SPOUSE, REPORT_AHNENTAFEL,
                                 citations);
      }
    }
    if (wrote) OutNewLine(0);
  }
  if (const ReportLayout* layout = Layout(); layout && layout->childrenSwitch)
    RegisterWriteChildren(familyId, personId, spouse, REPORT_AHNENTAFEL, 0);
  RegisterWriteNotes(familyId, 1, LAYOUT_FAMILY);
  return spouse;
}

void AhnenWriteEntry(const AhnenEntry& entry) {
  const bool first = entry.firstOccurrence == -1;
  bool picture = false;
  if (first) {
    char anchor[24];
    std::snprintf(anchor, sizeof anchor, "P%ld", static_cast<long>(entry.personId));
    OutWriteAnchor(anchor);
    if (Web() && PicturesOn()) picture = RegisterWritePicture(entry.personId, kAlignRight) != 0;
    ReportAddIndexEntry(entry.personId, INDEX_RELATION_SELF, sizeof entry.number, &entry.number);
  }
  OutSetStyle(OUT_BOLD);
  OutWriteText((NumberText(entry.number) + " ").c_str());
  if (first) {
    WriteNameLine(entry);
    AhnenWriteParentLink(entry.personId);
    RegisterWritePersonFields(entry.personId, LAYOUT_PERSON);
    OutNewLine(0);
    RegisterWriteNotes(entry.personId, 0, LAYOUT_PERSON);
    const int32_t spouse = AhnenWriteMarriage(entry.personId, entry.familyId);
    if (entry.generation == 1 && spouse > 0)
      ReportAddIndexEntry(spouse, INDEX_RELATION_SPOUSE, sizeof entry.number, &entry.number);
    OutNewLine(picture ? 1 : 0);
  } else {
    OutSetStyle(0);
    AhnenNumber number;
    AhnenGetNumber(entry.firstOccurrence, &number);
    char href[PATH_FULL_MAX + 1] = {};
    AhnenMakeLink(href, number);
    char format[STR_FIELD_MAX + 1] = {};
    ResLoadField(format, STR_SAME_AS, 0, 0);
    std::string text = format;
    if (size_t at = text.find("%s"); at != std::string::npos)
      text.replace(at, 2, NumberText(number));
    if (href[0]) OutWriteLink(href);
    OutWriteText(text.c_str());
    if (href[0]) OutWriteLink(nullptr);
    OutNewLine(0);
  }
  OutNewLine(0);
}

int16_t AhnenBuildReport(WinHandle hDlg, int32_t personId, int32_t familyId) {
  BusySetCursor(1);
  ReportJobTemplate tmpl = AhnenJobGet();
  tmpl.words[JOB_KIND] = REPORT_AHNENTAFEL;
  const bool sources = LongOn(&tmpl.words[JOB_SOURCES]);

  AhnenRun run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  ReportJob* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  const bool web = OutIsWebDest(tmpl.words[JOB_DEST]);
  if (ReportLayout* layout = Layout(); layout && web) {
    // Web pages are cut by generation: each begins with its generation's heading.
    if (layout->subtitles < 1) layout->subtitles = 1;
    layout->lineSwitch = 1;
  }
  if (ReportCreateIndex() != 0) return 0;
  run.index = true;
  if (sources) {
    if (CiteNumCreate() != 0) return 0;
    run.citeTable = true;
    job->citations = &run.pendingCitations;
  }
  const int32_t people = LastUsed(REC_PERSON) + 1;
  job->personSet = BitSetCreate(people, 0);
  job->familySet = BitSetCreate(1, 0);
  job->pictureSet = BitSetCreate(people, 0);
  if (!job->personSet || !job->familySet || !job->pictureSet) return 0;
  gAhnenPage = 0;

  if (OutOpenReport(hDlg, personId) != 1) return 0;
  const ReportLayout* layout = Layout();
  const int16_t subtitles = layout ? layout->subtitles : 0;
  const bool pageBreaks = layout && layout->lineSwitch != 0;
  const int16_t ancestorWords = subtitles == 2 ? 1 : 0;

  bool cancelled = AhnenCreate() != 0;
  const int32_t count = cancelled ? 0 : AhnenBuild(personId, familyId);
  ProgressOpen(kProgressCreating, 1, 1);
  ProgressSetRange(count);
  int16_t lastGeneration = 0;
  AhnenEntry entry;
  for (int32_t i = 0; !cancelled && AhnenGetEntry(i, &entry); ++i) {
    BusySetCursor(1);
    if (ProgressStep(i + 1) || (i % kDiskCheckEvery == 0 && OutCheckDiskSpace(nullptr, 0))) {
      cancelled = true;
      break;
    }
    BitSetPut(job->personSet, entry.personId, 1);
    if (entry.page != gAhnenPage) {
      if (web) {
        if (gAhnenPage > 0) OutEndPage(gAhnenPage, REPORT_AHNENTAFEL);
        OutBeginPage(entry.page, 0);
        const bool continued = gAhnenPage > 0 && entry.generation == lastGeneration;
        RegisterWriteGenerationHead(entry.generation, continued ? 1 : 0, ancestorWords, 0, 0);
        lastGeneration = entry.generation;
      }
      gAhnenPage = entry.page;
    }
    if (entry.generation != lastGeneration) {
      if (pageBreaks && entry.generation != 1) OutWritePageBreak();
      if (subtitles) RegisterWriteGenerationHead(entry.generation, 0, ancestorWords, 0, 0);
      lastGeneration = entry.generation;
    }
    AhnenWriteEntry(entry);
  }
  if (web && gAhnenPage > 0) OutEndPage(gAhnenPage, REPORT_AHNENTAFEL);
  gAhnenPage = -1;
  ProgressClose();

  int16_t status = cancelled ? 1 : 0;
  status = ReportWriteEndnotes(SettingsGetLong(CITE_OPT_ENDNOTES) != 0 ? 1 : 0,
                               kEndnotesSourcesPage, status);
  if (status == 0) gOutNoHtmlBreaks = 0;
  status = ReportWriteNameIndex(status);
  status = WebWriteContentsPage(status);
  status = ReportWriteSurnamePage(status);
  AhnenFree();
  if (sources) CiteNumReset();
  status = WebFinishSite(status);
  if (status == 0 && !web && SettingsGetShort(RPT_OPT_RETURN_ADDRESS) != 0) {
    OutNewLine(0);
    OutNewLine(0);
    ReportWriteReturnAddress();
  }
  return OutCloseReport(status != 0 ? 1 : 0);
}
