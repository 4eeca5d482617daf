// The sheet builders: one Person Sheet or Family Group Sheet per chosen subject, each on a
// page of its own (a web page each on web destinations), then the endings of the report.
#include "reports/sheet_build.h"

#include "core/bitset.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "output/out_primitives.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_options.h"
#include "reports/report_subjects.h"
#include "reports/sheet_common.h"
#include "reports/sheet_writer.h"
#include "reports/web_site.h"
#include "ui/progress.h"

#include <cstring>

static_assert(JOB_SHEET_FORMAT == SHEET_JOB_FORMAT && JOB_SHEET_ROOM == SHEET_JOB_ROOM);

namespace {

constexpr int16_t kProgressCreating = 22;  // "Creating report"
constexpr int16_t kProgressFinishing = 14; // "Finishing"
constexpr int16_t kEndnotesSourceList = 2;

int32_t LastUsed(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

int32_t Offset(ReportKind kind) {
  return kind == REPORT_FAMILY_GROUP ? FS_OFF_FAMILY_GROUP_JOB : FS_OFF_PERSON_SHEET_JOB;
}

// What one run owns besides the job: every part is freed on every way out.
struct SheetRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  ReportJob* previous = gReportJob;
  MemHandle pendingCitations = 0; // the job's citation slot points here while sources are on
  bool index = false, citeTable = false;

  ~SheetRun() {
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

int16_t Build(WinHandle owner, int32_t familyId, ReportKind kind) {
  const bool families = kind == REPORT_FAMILY_GROUP;
  ReportJobTemplate tmpl = SheetJobGet(kind);
  tmpl.words[JOB_KIND] = kind;
  const int16_t who = tmpl.words[JOB_WHO];
  const bool sources = tmpl.words[JOB_SOURCES] != 0 || tmpl.words[JOB_SOURCES + 1] != 0;

  SheetRun run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  ReportJob* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  if (ReportCreateIndex() != 0) return 0;
  run.index = true;
  if (sources) {
    if (CiteNumCreate() != 0) return 0;
    run.citeTable = true;
    job->citations = &run.pendingCitations;
  }
  // Only the set of the sheet's own kind is ever filled, so the other kind's links are not
  // made; both exist for the writers to ask.
  const int32_t people = LastUsed(REC_PERSON) + 1;
  job->personSet = BitSetCreate(families ? 1 : people, 0);
  job->familySet = BitSetCreate(families ? LastUsed(REC_FAMILY) + 1 : 1, 0);
  job->pictureSet = BitSetCreate(people, 0);
  if (!job->personSet || !job->familySet || !job->pictureSet) return 0;

  int32_t husband = 0, wife = 0;
  if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
  const int32_t subject = (who == 2 || !husband) ? wife : husband;
  if (OutOpenReport(owner, subject) != 1) return 0;

  const bool web = OutIsWebDest(gOutDest);
  ProgressOpen(kProgressCreating, 1, 1);
  SubjectSet set =
      SubjectBuildSet(familyId, who, families ? 1 : 0, families ? job->familySet : job->personSet);
  bool cancelled = set == 0;
  if (set) {
    if (!web && (who == 4 || who == 5)) SubjectSortSet(set, tmpl.words[JOB_SORT]);
    SheetQueueNote(SHEET_QUEUE_CREATE, 0, 0, 0);
    const int32_t count = SubjectCount(set);
    ProgressSetRange(count);
    for (int32_t i = 0; i < count; ++i) {
      if (ProgressStep(i + 1) || (!families && OutCheckDiskSpace(nullptr, 0) != 0)) {
        cancelled = true;
        break;
      }
      int32_t id = SubjectGetId(set, i);
      if (id < 0) id = 0; // the blank form's subject is nobody
      OutBeginPage(id, 0);
      if (families)
        SheetWriteFamily(id);
      else
        SheetWritePerson(id, 1);
      OutEndPage(0, kind);
    }
    SheetQueueNote(SHEET_QUEUE_FREE, 0, 0, 0);
    SubjectFreeSet(set);
  }

  int16_t status = cancelled ? 1 : 0;
  status = ReportWriteEndnotes(SettingsGetLong(CITE_OPT_ENDNOTES) != 0 ? 1 : 0, kEndnotesSourceList,
                               status);
  if (web && status == 0) {
    if (!families) ProgressSetText(kProgressFinishing);
    gOutNoHtmlBreaks = 0;
    status = ReportWriteNameIndex(status);
  }
  status = WebWriteContentsPage(status);
  status = ReportWriteSurnamePage(status);
  if (sources) CiteNumReset();
  status = WebFinishSite(status);
  const int16_t followUp = OutCloseReport(status != 0 ? 1 : 0);
  ProgressClose();
  return followUp;
}

} // namespace

ReportJobTemplate SheetJobGet(ReportKind kind) {
  ReportJobTemplate job{};
  std::memcpy(&job, gFileSettings + Offset(kind), sizeof job);
  job.title[sizeof job.title - 1] = 0;
  return job;
}

void SheetJobPut(ReportKind kind, const ReportJobTemplate& job) {
  std::memcpy(gFileSettings + Offset(kind), &job, sizeof job);
}

BlankFormsSettings BlankFormsGet() {
  BlankFormsSettings s{};
  std::memcpy(&s, gFileSettings + FS_OFF_BLANK_FORMS, sizeof s);
  s.title[sizeof s.title - 1] = 0;
  return s;
}

void BlankFormsPut(const BlankFormsSettings& settings) {
  std::memcpy(gFileSettings + FS_OFF_BLANK_FORMS, &settings, sizeof settings);
}

int16_t SheetBuildPersonSheets(WinHandle owner, int32_t familyId) {
  return Build(owner, familyId, REPORT_PERSON_SHEET);
}

int16_t SheetBuildFamilyGroupSheets(WinHandle owner, int32_t familyId) {
  return Build(owner, familyId, REPORT_FAMILY_GROUP);
}
