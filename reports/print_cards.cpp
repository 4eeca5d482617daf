// Print Cards: the family cards of the chosen families, several to a page, to the printer or
// the preview. The dialog chooses the families, their order and the title; the run writes a
// card sheet's print file with one card picture per family.
#include "reports/print_cards.h"

#include "core/bitset.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/services/progress.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_subjects.h"
#include "reports/services/card_picture.h"
#include "ui/dialog_shell.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Keeps one card job for the whole session, lets the dialog edit it and turns it into a print
// file. Init fills the controls from gCardJob; sort and destination are written back as soon as
// they are picked, while Finish collects the families and the title on OK. PrintCardsRun then
// works on a copy, makes it the running job, builds and sorts the set of families and writes one
// picture for each that yields one. It puts the previous running job back before returning.
constexpr int16_t kCurrent = 100, kMarked = 101, kAll = 102, kSort = 103, kTitle = 107, kDest = 108,
                  kSortLabel = 111;
constexpr uint16_t kSortMenu = 138;
constexpr int32_t kTitleMax = 81;
constexpr WinRect kPrintedChildArea{5, 243, 515, 335};

// Starts with the third radio choice, all families, sort order 4 and the printer. Later changes
// last until the program ends.
ReportJobTemplate gCardJob = [] {
  ReportJobTemplate t{};
  t.words[JOB_KIND] = REPORT_CARD_SHEET;
  t.words[JOB_DEST] = OUT_PRINTER;
  t.words[JOB_WHO] = 3;
  t.words[JOB_SORT] = 4;
  return t;
}();

int32_t FamilyCount() {
  int32_t used = 0;
  ListScan(REC_FAMILY, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
  return used;
}

void Init(WinHandle dlg) {
  char text[64];
  std::snprintf(text, sizeof text, "All Families (%ld)", static_cast<long>(FamilyCount()));
  DlgSetItemText(dlg, kAll, text);
  // A sort order of 0 is offered as 4, and an answer below 1 is replaced by 4, so the job holds a
  // usable order even if the list is never touched.
  gCardJob.words[JOB_SORT] = PickListFromMenu(
      dlg, kSort, kSortMenu, 1, 4, gCardJob.words[JOB_SORT] ? gCardJob.words[JOB_SORT] : 4);
  if (gCardJob.words[JOB_SORT] < 1) gCardJob.words[JOB_SORT] = 4;
  int16_t dest = PickListDestination(dlg, kDest, PICK_DEST_PRINT, gCardJob.words[JOB_DEST]);
  // Destinations other than printer and preview are ignored, leaving the earlier one in place.
  if (dest == OUT_PRINTER || dest == OUT_PREVIEW) gCardJob.words[JOB_DEST] = dest;
  OutSetWhoRadios(dlg, REPORT_CARD_SHEET, gCardJob.words[JOB_WHO]);
  DlgSendItemMessage(dlg, kTitle, EM_LIMITTEXT, kTitleMax, 0);
  DlgSetItemText(dlg, kTitle, gCardJob.title[0] ? gCardJob.title : "Family Card Sheet");
}

void Refresh(WinHandle dlg) {
  // Choice 3 is not sorted by PrintCardsRun, so the sort list and its label are hidden for it.
  const bool sort = OutGetWhoRadios(dlg, REPORT_CARD_SHEET) != 3;
  WinShow(DlgGetItem(dlg, kSort), sort ? SW_SHOW : SW_HIDE);
  WinShow(DlgGetItem(dlg, kSortLabel), sort ? SW_SHOW : SW_HIDE);
}

// Sort and destination are not read here because their own cases have already stored them.
void Finish(WinHandle dlg) {
  gCardJob.words[JOB_KIND] = REPORT_CARD_SHEET;
  gCardJob.words[JOB_WHO] = OutGetWhoRadios(dlg, REPORT_CARD_SHEET);
  std::string title = DlgGetItemTextString(dlg, kTitle);
  if (title.size() > static_cast<size_t>(kTitleMax)) title.resize(kTitleMax);
  // Clearing the whole field first keeps the tail of a longer earlier title from showing behind a
  // shorter one.
  std::memset(gCardJob.title, 0, sizeof gCardJob.title);
  std::memcpy(gCardJob.title, title.data(), title.size());
}

} // namespace

int16_t PrintCardsDlgLogic(WinHandle dlg, int16_t code, int32_t family) {
  switch (code) {
  case DLG_INIT: Init(dlg); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(dlg); return 0;
  case kCurrent:
  case kMarked:
  case kAll: return DLG_REFRESH;
  case kSort: {
    int16_t sort = PickListFromMenu(dlg, kSort, kSortMenu, 1, 4, gCardJob.words[JOB_SORT]);
    if (sort >= 1) gCardJob.words[JOB_SORT] = sort;
    return 0;
  }
  case kDest: {
    int16_t dest = PickListDestination(dlg, kDest, PICK_DEST_PRINT, gCardJob.words[JOB_DEST]);
    if (dest == OUT_PRINTER || dest == OUT_PREVIEW) gCardJob.words[JOB_DEST] = dest;
    return 0;
  }
  case IDOK: {
    Finish(dlg);
    int16_t followUp = PrintCardsRun(dlg, family);
    return followUp ? followUp : IDCANCEL; // nothing to do afterwards ends as Cancel would
  }
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

int16_t PrintCardsRun(WinHandle owner, int32_t family) {
  ReportJobTemplate tmpl = gCardJob;
  // The fallback goes into the copy only, so a title the user emptied stays empty in gCardJob.
  if (!tmpl.title[0]) std::snprintf(tmpl.title, sizeof tmpl.title, "%s", "Family Card Sheet");
  tmpl.words[JOB_KIND] = REPORT_CARD_SHEET;
  tmpl.words[JOB_STYLE2] = 0;
  MemOwned job(OutMakeJob(tmpl));
  if (!job.get()) return 0;
  // Declared after the job's owner, so it is destroyed first: the block is unlocked before it is
  // freed. gReportJob points into this locked block and must be restored before the function ends.
  MemLocked<ReportJob> locked(job.get());
  ReportJob* previous = gReportJob;
  gReportJob = locked.get();
  int32_t husband = 0, wife = 0;
  if (family > 0) FamilyGetPartners(family, &husband, &wife);
  int16_t followUp = 0;
  if (OutOpenReport(owner, husband ? husband : wife) == 1) {
    ProgressOpen(22, 1, 1);
    SubjectSet set = SubjectBuildSet(family, tmpl.words[JOB_WHO], 1, 0);
    // A set that could not be built is closed as a cancelled report.
    bool cancelled = set == 0;
    if (set) {
      if (tmpl.words[JOB_WHO] != 3) SubjectSortSet(set, tmpl.words[JOB_SORT]);
      OutBeginPage(family, 0);
      OutWriteTitle(REPORT_CARD_SHEET, tmpl.title, 0);
      CardSetChildAreaFixed(kPrintedChildArea);
      const int32_t count = SubjectCount(set);
      // The one-step progress for building the set gives way to one with a step per family.
      // Without a set, the close at the end ends the first one instead.
      ProgressClose();
      ProgressOpen(22, count, 1);
      for (int32_t i = 0; i < count && !cancelled; ++i) {
        if (ProgressStep(i)) {
          cancelled = true;
          break;
        }
        // A family that yields no picture is skipped and the run goes on. The bits are written
        // before the metafile they come from is deleted.
        if (GdiMetafile mf = CardMakeMetafile(SubjectGetId(set, i))) {
          PrintFileWriteMetafile(GdiGetEnhMetaFileBits(mf));
          GdiDeleteEnhMetaFile(mf);
        }
      }
      // Reached after a cancel too, since the loop is left by break: the child area is restored,
      // the set freed and the page ended in either case.
      CardRestoreChildArea();
      SubjectFreeSet(set);
      OutEndPage(0, 111);
    }
    followUp = OutCloseReport(cancelled ? 1 : 0);
    ProgressClose();
  }
  gReportJob = previous;
  return followUp;
}

void PrintCardsInstallDialogLogic() {
  DlgLogicInstall(181, DlgLogicAdapt<PrintCardsDlgLogic>);
}
