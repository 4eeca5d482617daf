// The Register report's run: the job from the stored template, the numbering, one paragraph
// per register number under generation headings (on the web one page per family group), and
// the endings: endnotes, the name index, the contents and surname pages, the site's pictures
// and the return address.
#include "reports/register.h"

#include "core/bitset.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "output/out_primitives.h"
#include "reports/report_body.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "reports/web_site.h"

#include <cstring>

namespace {

constexpr int16_t kEndnotesSeparatePage = 0;

int32_t LastUsed(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

// Answers false with no job or with a layout shorter than ReportLayout, since reading orderSwitch
// through the cast would then run past the stored bytes.
bool SubtitlesForParents() {
  if (!gReportJob || gReportJob->layoutLength < static_cast<int32_t>(sizeof(ReportLayout)))
    return false;
  return reinterpret_cast<const ReportLayout*>(ReportJobLayout(gReportJob))->orderSwitch != 0;
}

// What one run owns besides the output: every part is freed on every way out.
struct RegisterRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  // Taken when the run is constructed, before RegisterBuildReport points gReportJob at the new
  // job, so the destructor can put the earlier pointer back.
  ReportJob* previous = gReportJob;
  MemHandle pendingCitations = 0; // the job's citation slot points here while sources are on
  bool index = false, citeTable = false;

  ~RegisterRun() {
    RegisterFree();
    // The two set handles live inside the locked job block, so they are freed before the unlock.
    // The block itself goes last, because the job member is destroyed only after this body has
    // finished.
    if (locked) {
      BitSetFree(locked->personSet);
      BitSetFree(locked->pictureSet);
      locked->personSet = locked->pictureSet = 0;
      locked->citations = nullptr;
      MemUnlock(job.get());
    }
    if (pendingCitations) MemFree(pendingCitations);
    if (citeTable) CiteNumFree();
    if (index) ReportFreeIndex();
    gReportJob = previous;
  }
};

// The paragraphs in register order, each family group after its heading.
void WriteEntries(bool web) {
  int32_t lastGroup = 0, pageOpen = 0;
  int16_t lastGeneration = 0, pageGeneration = 0;
  const bool subtitles = SubtitlesForParents();
  for (int32_t number = 1;; ++number) {
    BusySetCursor(-1);
    int32_t parentId = 0, familyId = 0, group = 0;
    int16_t generation = 0;
    int32_t personId = RegisterGetEntry(number, &parentId, &familyId, &generation, &group);
    // Numbers run on from 1 without gaps as far as this loop is concerned: the first one without a
    // person ends the report.
    if (personId <= 0) break;
    if (group != lastGroup) {
      if (web) {
        if (pageOpen) OutEndPage(pageOpen, REPORT_REGISTER);
        OutBeginPage(group, 0);
        pageOpen = group;
        // The second argument marks a page as continuing the generation of the page before. Groups
        // 1, 2 and 3 of generations 1, 2 and 2 pass 0, 0 and 1.
        RegisterWriteGenerationHead(generation, generation == pageGeneration ? 1 : 0, 0, parentId,
                                    familyId);
        pageGeneration = generation;
      } else {
        bool changed = generation != lastGeneration;
        if (changed && generation != 1) OutWritePageBreak();
        // A later group of the same generation passes 0 and so gets no generation title. With
        // subtitles off its ids are 0 too, and the heading writer then writes nothing.
        RegisterWriteGenerationHead(changed ? generation : 0, 0, 0, subtitles ? parentId : 0,
                                    subtitles ? familyId : 0);
      }
      lastGroup = group;
    }
    lastGeneration = generation;
    if (gReportJob && gReportJob->personSet) BitSetPut(gReportJob->personSet, personId, 1);
    RegisterWritePerson(number, static_cast<uint32_t>(personId), generation);
  }
  // A page is closed only when the next group begins, so the last one is still open here.
  if (web && pageOpen) OutEndPage(pageOpen, REPORT_REGISTER);
  BusySetCursor(0);
}

} // namespace

ReportJobTemplate RegisterJobGet() {
  ReportJobTemplate job{};
  std::memcpy(&job, gFileSettings + FS_OFF_REGISTER_JOB, sizeof job);
  // The bytes come from stored settings, so the title is cut at its last character to be sure that
  // it ends.
  job.title[sizeof job.title - 1] = 0;
  return job;
}

void RegisterJobPut(const ReportJobTemplate& job) {
  std::memcpy(gFileSettings + FS_OFF_REGISTER_JOB, &job, sizeof job);
}

int16_t RegisterBuildReport(WinHandle hDlg, int32_t familyId) {
  ReportJobTemplate tmpl = RegisterJobGet();
  tmpl.words[JOB_KIND] = REPORT_REGISTER;
  int32_t sourcesOn = 0;
  // The switch is read as four bytes starting at the JOB_SOURCES word, not as that one word.
  std::memcpy(&sourcesOn, &tmpl.words[JOB_SOURCES], sizeof sourcesOn);

  RegisterRun run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  auto* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  if (ReportCreateIndex() != 0) return 0;
  run.index = true;
  if (sourcesOn) {
    if (CiteNumCreate() != 0) return 0;
    run.citeTable = true;
    // The slot points into run, so it holds only while this function is active; the destructor
    // clears it before the job is unlocked.
    job->citations = &run.pendingCitations;
  }
  // The sets are indexed by person id, so the size is one more than the highest id: a last id of
  // 250 asks for 251.
  const int32_t people = LastUsed(REC_PERSON) + 1;
  job->personSet = BitSetCreate(people, 0);
  job->pictureSet = BitSetCreate(people, 0);
  if (!job->personSet || !job->pictureSet) return 0;

  int32_t husband = 0, wife = 0;
  if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
  // The husband is passed on, or the wife when there is none. Once the output is open there is no
  // early return, so OutCloseReport is always reached.
  if (OutOpenReport(hDlg, husband > 0 ? husband : wife) != 1) return 0;

  const bool web = OutIsWebDest(gOutDest);
  // A failed create skips the entries, but each ending is still called and handed the status so
  // far.
  int16_t status = RegisterCreate() != 0 ? 1 : 0;
  if (status == 0) {
    RegisterBuild(familyId);
    WriteEntries(web);
  }
  status = ReportWriteEndnotes(SettingsGetLong(CITE_OPT_ENDNOTES) != 0 ? 1 : 0,
                               kEndnotesSeparatePage, status);
  status = ReportWriteNameIndex(status);
  status = WebWriteContentsPage(status);
  status = ReportWriteSurnamePage(status);
  RegisterFree();
  status = WebFinishSite(status);
  if (status == 0 && !web && SettingsGetShort(RPT_OPT_RETURN_ADDRESS) != 0) {
    OutNewLine(0);
    OutNewLine(0);
    ReportWriteReturnAddress();
  }
  return OutCloseReport(status != 0 ? 1 : 0);
}
