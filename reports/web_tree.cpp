// The Internet Family Tree: a web site of one page per chosen family and, on request, a
// person-sheet page for everyone those pages show; then the endnotes, the name index, the
// contents and surname pages and the pictures and icons the pages use.
//
// The run stops at Esc, at a full disk and at a page file that cannot be made or written
// (the page frame has shown the message); the pages written so far stay, the endings only
// close, and the run answers no follow-up.
#include "reports/web_site.h"

#include "core/bitset.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/settings_block.h"
#include "output/html_writer.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_options.h"
#include "reports/report_subjects.h"
#include "reports/shared_numbers.h"
#include "reports/sheet_writer.h"
#include "ui/progress.h"

#include <cstring>
#include <optional>

namespace {

ReportJobTemplate gTreeJob = [] {
  ReportJobTemplate t{};
  t.words[JOB_KIND] = REPORT_WEB_TREE;
  t.words[JOB_DEST] = OUT_BROWSER;
  t.words[JOB_WHO] = 5;
  return t;
}();

int32_t (*gCurrentFamily)() = nullptr;
void (*gPageHook)(int32_t) = nullptr;

int32_t HighestId(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

bool Flag32(const ReportJobTemplate& t, int word) {
  return t.words[word] != 0 || t.words[word + 1] != 0;
}

// Owns the run's job blocks, tables and sets, and gives them back in every way out.
struct TreeRun {
  MemOwned jobBlock;
  std::optional<MemLocked<ReportJob>> locked;
  ReportJob* previousJob = nullptr;
  MemHandle pendingCitations = 0;
  ~TreeRun() {
    if (locked) {
      ReportJob* job = locked->get();
      BitSetFree(job->personSet);
      BitSetFree(job->familySet);
      BitSetFree(job->pictureSet);
      job->personSet = job->familySet = job->pictureSet = 0;
      job->citations = nullptr;
      locked.reset();
    }
    if (pendingCitations) MemFree(pendingCitations);
    CiteNumFree();
    ReportFreeIndex();
    gReportJob = previousJob;
    gOutDest = OUT_NONE;
  }
};

// The page the contents page's "Home Card" names: the current family when the site has it,
// else the home family when it has that, else the site's first family.
int32_t HomeFamilyPage(SubjectSet set, BitSet families, int32_t current) {
  if (current > 0 && BitSetTest(families, current)) return current;
  int32_t home = SettingsHomeFamily();
  if (home > 0 && BitSetTest(families, home)) return home;
  return SubjectGetId(set, 0);
}

// The family pages; false when the run was stopped.
bool WriteFamilyPages(SubjectSet set) {
  const int32_t count = SubjectCount(set);
  ProgressSetRange(count);
  for (int32_t i = 0; i < count; ++i) {
    if (gPageHook) gPageHook(i);
    if (ProgressStep(i)) return false;
    if (OutCheckDiskSpace(nullptr, 0)) return false;
    int32_t family = SubjectGetId(set, i);
    OutBeginPage(family, 0);
    WebWriteFamilyPage(family);
    OutEndPage(0, REPORT_WEB_TREE);
    if (gOutWriteFailed) return false; // a page that could not be made or written
  }
  return true;
}

// The person-sheet pages of everyone the family pages showed, written by a job of their own
// that shares the sets; false when the run was stopped.
bool WritePersonPages(ReportJob* tree, bool sources) {
  tree->kind = REPORT_PERSON_SHEET; // the endnotes page then carries the sheets' code
  ReportJobTemplate t = tree->tmpl;
  t.words[JOB_KIND] = REPORT_PERSON_SHEET;
  t.words[JOB_FIXED_LAYOUT] = 0;
  MemOwned block(OutMakeJob(t));
  if (!block.get()) return false;
  MemHandle pending = 0;
  bool done = true;
  {
    MemLocked<ReportJob> sheets(block.get());
    ReportJob* job = sheets.get();
    job->personSet = tree->personSet;
    job->familySet = tree->familySet;
    job->pictureSet = tree->pictureSet;
    job->citations = sources ? &pending : nullptr;
    gReportJob = job;
    gWebFolderNo = -1;
    ProgressSetText(PROGRESS_CREATING_REPORT);
    const int32_t highest = BitSetGetSize(tree->personSet);
    ProgressSetRange(highest);
    SheetQueueNote(SHEET_QUEUE_CREATE, 0, 0, 0);
    for (int32_t person = 1; person <= highest; ++person) {
      if (!BitSetTest(tree->personSet, person)) continue;
      if (ProgressStep(person) || OutCheckDiskSpace(nullptr, 0)) {
        done = false;
        break;
      }
      OutBeginPage(person, 0);
      SheetWritePerson(person, 0);
      job->tmpl.words[JOB_KIND] = REPORT_WEB_TREE;
      OutEndPage(0, REPORT_WEB_TREE);
      job->tmpl.words[JOB_KIND] = REPORT_PERSON_SHEET;
      if (gOutWriteFailed) {
        done = false;
        break;
      }
    }
    SheetQueueNote(SHEET_QUEUE_FREE, 0, 0, 0);
    job->personSet = job->familySet = job->pictureSet = 0; // the tree's job frees them
    job->citations = nullptr;
  }
  if (pending) MemFree(pending);
  gReportJob = tree;
  return done;
}

} // namespace

ReportJobTemplate& WebTreeTemplate() {
  return gTreeJob;
}

void WebTreeInstallCurrentFamily(int32_t (*currentFamily)()) {
  gCurrentFamily = currentFamily;
}

void WebTreeTestSetPageHook(void (*hook)(int32_t)) {
  gPageHook = hook;
}

int16_t WebExportFamilyTree(WinHandle owner) {
  gTreeJob.words[JOB_KIND] = REPORT_WEB_TREE;
  ReportJobTemplate t = gTreeJob;
  if (!t.title[0]) OutKindString(t.title, REPORT_WEB_TREE, 0);
  t.title[OUT_TITLE_SIZE - 1] = 0;
  const bool sources = Flag32(t, JOB_SOURCES);
  const bool sheets = t.words[JOB_FIXED_LAYOUT] != 0;

  TreeRun run;
  run.previousJob = gReportJob;
  run.jobBlock.reset(OutMakeJob(t));
  if (!run.jobBlock.get()) return 0;
  run.locked.emplace(run.jobBlock.get());
  ReportJob* job = run.locked->get();
  gReportJob = job;
  WebTreeResetPageCache();
  if (ReportCreateIndex() || CiteNumCreate()) return 0;
  if (sources && !sheets) job->citations = &run.pendingCitations;
  job->personSet = BitSetCreate(HighestId(REC_PERSON) + 1, 0);
  job->familySet = BitSetCreate(HighestId(REC_FAMILY) + 1, 0);
  job->pictureSet = BitSetCreate(HighestId(REC_PERSON) + 1, 0);
  if (!job->personSet || !job->familySet || !job->pictureSet) return 0;
  gOutDest = t.words[JOB_DEST];

  int32_t current = gCurrentFamily ? gCurrentFamily() : 0;
  if (current > 0 && !ListRecordExists(REC_FAMILY, current)) current = 0;
  int32_t husband = 0, wife = 0;
  if (current > 0) FamilyGetPartners(current, &husband, &wife);
  if (OutOpenReport(owner, husband ? husband : wife) != 1) return 0;

  ProgressOpen(PROGRESS_CREATING_REPORT, 1, 1);
  SubjectSet set = SubjectBuildSet(current, t.words[JOB_WHO], 1, job->familySet);
  bool stopped = set == 0 || SubjectCount(set) == 0;
  if (!stopped) {
    WebSetHomeFamily(HomeFamilyPage(set, job->familySet, current));
    stopped = !WriteFamilyPages(set);
  }
  SubjectFreeSet(set);
  if (!stopped && sheets) stopped = !WritePersonPages(job, sources);

  int16_t status = stopped ? 1 : 0;
  status =
      ReportWriteEndnotes(static_cast<int16_t>(SettingsGetLong(CITE_OPT_ENDNOTES) != 0), 0, status);
  status = ReportWriteNameIndex(status);
  status = WebWriteContentsPage(status);
  status = ReportWriteSurnamePage(status);
  status = WebFinishSite(status);
  int16_t followUp = OutCloseReport(status);
  ProgressClose();
  return followUp;
}
