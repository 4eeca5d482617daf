// The Date Feasibility Report: the person rules run over the whole file, one line for each
// person a rule fails, written to the List Report's destination.
#include "tools/services/feasibility_report.h"

#include "core/list.h"
#include "core/services/progress.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/list_report.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"

namespace {
constexpr int16_t kProgressText = 22; // "Creating report"
constexpr int16_t kNoMatches = 14;
constexpr int32_t kPage = -22;
} // namespace

// Answers 0 when the job can't be made or the report doesn't open, otherwise whatever
// OutCloseReport gives.
int16_t FeasWriteReport(WinHandle owner) {
  ReportJobTemplate tmpl = ListReportJobGet();
  MemOwned job(OutMakeJob(tmpl));
  if (!job) return 0;
  MemLocked<ReportJob> locked(job.get());
  // Points into the locked block, so every exit from here on must clear it before the lock and the
  // job are released.
  gReportJob = locked.get();
  if (OutOpenReport(owner, 0) != 1) {
    gReportJob = nullptr;
    return 0;
  }
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  ProgressOpen(kProgressText, last, 1);
  OutBeginPage(kPage, 0);
  OutWriteTabSet(REPORT_FEASIBILITY);
  bool cancelled = false;
  std::vector<std::string> lines = FeasReportLines(&cancelled);
  for (const std::string& line : lines) {
    // Splits at the first tab only: "A\tB\tC" gives "A" and "B\tC".
    size_t tab = line.find('\t');
    OutWriteText(line.substr(0, tab).c_str());
    OutWriteTab();
    OutWriteText(line.substr(tab + 1).c_str());
    OutNewLine(0);
  }
  OutEndPage(kPage, 0);
  // A cancelled run closes with 1 even if some lines were already written, just as an empty one
  // does.
  int16_t result = OutCloseReport(lines.empty() || cancelled ? 1 : 0);
  ProgressClose();
  gReportJob = nullptr;
  if (!cancelled && lines.empty()) MsgBoxShow(kNoMatches, 0);
  return result;
}

// Answers 2 when the dialog is not accepted; the working settings are then not stored.
int16_t FeasRunReport(WinHandle owner, const FeasibilitySettings& working) {
  if (ShowListReportDlg(REPORT_FEASIBILITY, 0) != 1) return 2;
  FeasSetSettings(working);
  return FeasWriteReport(owner);
}
