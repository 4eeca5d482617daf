// The List Report dialog: the title, destination and web style of a list window's report,
// and whether its cells are separated by tabs; OK fills the list-report job template.
#include "reports/list_report.h"

#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int16_t kTitle = 100, kDest = 101, kStyleLabel = 102, kStyle = 103, kTabs = 104;
constexpr int32_t kTitleMax = 50;

struct ListReportDlg {
  int16_t kind = 0;
  int16_t dest = OUT_WORDPROC;
  int16_t style = 0;
};
std::map<WinHandle, ListReportDlg> gDlgs;

int16_t DestFlags(int16_t kind) {
  int16_t flags = PICK_DEST_TEXT | PICK_DEST_RTF;
  return kind == REPORT_FEASIBILITY ? flags : static_cast<int16_t>(flags | PICK_DEST_WEB);
}

bool NoTableChoice(int16_t kind) {
  return kind == REPORT_USER_LOG || kind == REPORT_FEASIBILITY || kind == REPORT_SOURCES;
}

void Refresh(WinHandle hDlg, const ListReportDlg& d) {
  bool web = OutIsWebDest(d.dest);
  WinShow(DlgGetItem(hDlg, kStyleLabel), web ? SW_SHOW : SW_HIDE);
  WinShow(DlgGetItem(hDlg, kStyle), web ? SW_SHOW : SW_HIDE);
  WinShow(DlgGetItem(hDlg, kTabs), !web && !NoTableChoice(d.kind) ? SW_SHOW : SW_HIDE);
}

void Init(WinHandle hDlg, ListReportDlg& d, int32_t subject) {
  char title[OUT_TITLE_SIZE];
  OutMakeTitle(title, d.kind, subject);
  DlgSendItemMessage(hDlg, kTitle, EM_LIMITTEXT, kTitleMax, 0);
  DlgSetItemText(hDlg, kTitle, title);
  DlgCheckButton(hDlg, kTabs, BST_CHECKED);
  ReportJobTemplate job = ListReportJobGet();
  int16_t dest = PickListDestination(hDlg, kDest, DestFlags(d.kind), job.words[JOB_DEST]);
  d.dest = dest > 0 ? dest : OUT_WORDPROC;
  d.style = job.words[JOB_STYLE];
  LayoutChoosePopup(hDlg, kStyle, REPORT_STYLE, &d.style);
  UiCenterWindow(hDlg);
}

void Finish(WinHandle hDlg, const ListReportDlg& d) {
  ReportJobTemplate job = ListReportJobGet();
  job.words[JOB_KIND] = d.kind;
  job.words[JOB_DEST] = d.dest;
  job.words[JOB_STYLE] = d.style;
  bool noTable = OutIsWebDest(d.dest) || d.kind == REPORT_SOURCES || d.kind == REPORT_USER_LOG;
  job.words[JOB_TABLE_MODE] =
      noTable ? 0 : static_cast<int16_t>(DlgIsButtonChecked(hDlg, kTabs) == BST_CHECKED);
  std::string title = DlgGetItemTextString(hDlg, kTitle);
  if (title.size() > static_cast<size_t>(kTitleMax)) title.resize(kTitleMax);
  std::memset(job.title, 0, sizeof job.title);
  std::memcpy(job.title, title.data(), title.size());
  ListReportJobPut(job);
}

} // namespace

int16_t ListReportDlgLogic(WinHandle hDlg, int16_t code, int16_t kind, int32_t subject) {
  if (code == DLG_INIT) {
    ListReportDlg& d = gDlgs[hDlg];
    d = ListReportDlg{};
    d.kind = kind;
    Init(hDlg, d, subject);
    return 0;
  }
  auto it = gDlgs.find(hDlg);
  if (it == gDlgs.end()) return 0;
  ListReportDlg& d = it->second;
  switch (code) {
  case DLG_REFRESH: Refresh(hDlg, d); return 0;
  case DLG_DESTROY: gDlgs.erase(it); return 0;
  case kDest: {
    int16_t dest = PickListDestination(hDlg, kDest, DestFlags(d.kind), d.dest);
    if (dest > 0) d.dest = dest;
    return DLG_REFRESH;
  }
  case kStyle: LayoutChoosePopup(hDlg, kStyle, REPORT_STYLE, &d.style); return 0;
  case IDOK: Finish(hDlg, d); return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

void ListReportInstallDialogLogic() {
  DlgLogicInstall(199, DlgLogicAdapt<ListReportDlgLogic>);
}
