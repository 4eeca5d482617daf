// The Logs dialog: the logs' names in a grid, the shown log's text in the formatted-text
// editor with its title above, Today, Add Log, Delete Log..., colour and style of the
// selection, Report..., Save and Cancel. Texts wait in the edit cache until Save (or
// Report..., which saves first) commits them.
#include "reports/logs.h"

#include "core/date_format.h"
#include "core/date_today.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/store.h"
#include "editing/definitions.h"
#include "editing/edit_cache.h"
#include "output/html_writer.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/list_report.h"
#include "reports/report_body.h"
#include "reports/report_layout.h"
#include "reports/web_site.h"
#include "ui/color_pick.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/ftext_ops.h"
#include "ui/pick_lists.h"
#include "ui/progress.h"
#include "ui/services/dialog_logic.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int16_t {
  kReport = 100,
  kToday = 101,
  kDelete = 102,
  kAdd = 103,
  kGrid = 104,
  kEditor = 105,
  kTitle = 107,
  kColor = 109,
  kStyle = 110,
};
constexpr int16_t kGridKind = 7;
constexpr int16_t kTitleLog = 100; // DefNewItemTitle's noun "Log"

struct LogsDlg {
  MemHandle grid = 0;
  MemHandle shown = 0; // the row whose text the editor shows
  bool openEdit = false;
};
LogsDlg gLogs;

std::string RowName(MemHandle row) {
  char name[256] = {};
  ItemGetPart(row, 0, sizeof name - 1, name);
  return name;
}

void AddRow(const char* name) {
  MemHandle row = ItemNew(1, 0);
  if (!row) return;
  int32_t none = 0;
  ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(name) + 1), name);
  ItemSetPart(row, 1, sizeof none, &none);
  int16_t at = DynaListInsertRow(gLogs.grid, row, -1);
  if (at < 0) {
    MemFree(row);
    return;
  }
  DynaListSetSel(gLogs.grid, at);
}

// The editor's state back into the cache entry of the log shown so far.
void StoreShown(WinHandle hDlg) {
  if (gLogs.shown) EditCacheStoreText(hDlg, kEditor, gLogs.shown);
}

void Refresh(WinHandle hDlg) {
  MemHandle row = DynaListGetSelRow(gLogs.grid);
  if (row != gLogs.shown) {
    StoreShown(hDlg);
    gLogs.shown = row;
    EditCacheShowText(hDlg, kEditor, row, 0);
  }
  // The name being edited reads as empty, so the title is blank until the edit ends.
  char caption[300] = {};
  DynaListGetCaption(gLogs.grid, caption);
  std::string title = row && !DynaListIsEditing(gLogs.grid) ? RowName(row) : caption;
  DlgSetItemText(hDlg, kTitle,
                 title + "\xB0"
                         "B");
  const int16_t count = DynaListGetCount(gLogs.grid);
  WinEnable(DlgGetItem(hDlg, kDelete), count > 1);
  WinEnable(DlgGetItem(hDlg, kAdd), count < LOG_MAX);
  if (gLogs.openEdit) {
    gLogs.openEdit = false;
    int16_t sel = DynaListGetSel(gLogs.grid);
    if (sel >= 0) DynaListEditCell(gLogs.grid, sel, 0);
  }
}

void Fill(WinHandle hDlg, int16_t select) {
  LayoutFillNameList(gLogs.grid, 0, NAMED_USER_LOGS);
  if (select >= 0 && select < DynaListGetCount(gLogs.grid)) DynaListSetSel(gLogs.grid, select);
  DynaListRefresh(gLogs.grid, -1);
  gLogs.shown = 0;
  Refresh(hDlg);
}

void Init(WinHandle hDlg) {
  BusySetCursor(-1);
  gLogs = LogsDlg{};
  EditCacheOpen(REC_SETTING);
  gLogs.grid = DynaListCreate(hDlg, kGrid, kGridKind, 0);
  DynaListSetEditCmd(gLogs.grid, kTitle);
  Fill(hDlg, 0);
  BusySetCursor(0);
}

// Names and texts into the family file; false when a name edit refuses to end.
bool Save(WinHandle hDlg) {
  if (DynaListEndEdit(gLogs.grid) != 0) return false;
  StoreShown(hDlg);
  LayoutSaveNameList(gLogs.grid, 0);
  EditCacheCommit(0);
  return true;
}

void Today(WinHandle hDlg) {
  DynaListEndEdit(gLogs.grid);
  char date[DATE_FORMAT_SIZE] = {};
  DateToday(date, gDateStyle);
  std::string text = std::string(date) + " - ";
  FtextInsertText(hDlg, kEditor, text.c_str(), 1);
}

void Add(WinHandle hDlg) {
  if (DynaListGetCount(gLogs.grid) >= LOG_MAX) return;
  DynaListEndEdit(gLogs.grid);
  StoreShown(hDlg);
  char title[DEF_TITLE_SIZE] = {};
  DefNewItemTitle(title, kTitleLog);
  AddRow(title);
  DynaListRefresh(gLogs.grid, -1);
  gLogs.openEdit = true;
}

void Delete(WinHandle hDlg) {
  int16_t sel = DynaListGetSel(gLogs.grid);
  if (sel < 0 || DynaListGetCount(gLogs.grid) <= 1) return;
  MemHandle row = DynaListRemoveRow(gLogs.grid, sel);
  if (!row) return;
  if (row == gLogs.shown) {
    FtextAttachBuffer(hDlg, kEditor, nullptr);
    gLogs.shown = 0;
  }
  EditCacheStoreText(hDlg, 0, row); // its text goes at the commit
  MemFree(row);
  int16_t count = DynaListGetCount(gLogs.grid);
  DynaListSetSel(gLogs.grid, sel < count ? sel : static_cast<int16_t>(count - 1));
  DynaListRefresh(gLogs.grid, -1);
}

void Color(WinHandle hDlg) {
  int16_t code = ColorPickChoose(hDlg, kColor, -1);
  if (code < 0) return;
  FtextStyleSpec change{-1, -1, -1, code};
  FtextApplyStyle(hDlg, kEditor, change);
}

void Style(WinHandle hDlg) {
  FtextStyleSpec now{};
  FtextGetStyle(hDlg, kEditor, now);
  int16_t style[3] = {now.bold, now.italic, now.underline};
  if (PickListStyleToggles(hDlg, kStyle, style) != 0) return;
  FtextStyleSpec change{style[0], style[1], style[2], -1};
  FtextApplyStyle(hDlg, kEditor, change);
}

// Saves, asks for the report's settings and prints the shown log; the follow-up code ends the
// dialog, 0 keeps it open.
int16_t Report(WinHandle hDlg) {
  if (!Save(hDlg)) return 0;
  int16_t sel = DynaListGetSel(gLogs.grid);
  std::string name = gLogs.shown ? RowName(gLogs.shown) : "";
  // The saved texts took their numbers: the cache starts again from the file.
  FtextAttachBuffer(hDlg, kEditor, nullptr);
  EditCacheClose();
  EditCacheOpen(REC_SETTING);
  Fill(hDlg, sel);
  if (ShowListReportDlg(REPORT_USER_LOG, 0) != IDOK) return 0;
  // The dialog titles the report without the log's name: give it the name.
  ReportJobTemplate job = ListReportJobGet();
  char plain[OUT_TITLE_SIZE] = {};
  OutMakeTitle(plain, REPORT_USER_LOG, 0, "");
  if (std::strcmp(job.title, plain) == 0) {
    char named[OUT_TITLE_SIZE] = {};
    OutMakeTitle(named, REPORT_USER_LOG, 0, name.c_str());
    std::memset(job.title, 0, sizeof job.title);
    std::memcpy(job.title, named, strnlen(named, sizeof job.title - 1));
    ListReportJobPut(job);
  }
  return LogPrint(hDlg, gLogs.shown);
}

void Destroy(WinHandle hDlg) {
  if (gLogs.grid) DynaListDestroy(gLogs.grid);
  // The editor lets go of the cache's blocks (its own text went when the first log took its
  // place); the cache frees them.
  FtextAttachBuffer(hDlg, kEditor, nullptr);
  EditCacheClose();
  gLogs = LogsDlg{};
}

} // namespace

MemHandle LogLoadItem(int32_t itemNumber) {
  MemHandle log = MemAlloc(sizeof(LogRecord));
  if (!log) return 0;
  MemLocked<LogRecord> r(log);
  std::memset(r.get(), 0, sizeof(LogRecord));
  r->itemNumber = static_cast<int16_t>(itemNumber);
  if (itemNumber > 1) {
    int32_t length = std::max<int32_t>(ListTextLength(REC_SETTING, itemNumber), 0);
    length = std::min(length, LOG_TEXT_MAX);
    r->text = MemAlloc(static_cast<uint32_t>(length + 1));
    if (r->text) {
      MemLocked<char> p(r->text);
      int32_t got = length > 0 ? ListReadText(REC_SETTING, itemNumber, p.get(), length) : 0;
      p.get()[std::max(got, 0)] = '\0';
    }
  }
  return log;
}

int32_t LogSaveItem(MemHandle log, int32_t itemNumber) {
  if (!log) return itemNumber;
  MemHandle text = MemLocked<LogRecord>(log)->text;
  if (!text) return itemNumber;
  std::string copy;
  {
    MemLocked<char> p(text);
    copy.assign(p.get(), strnlen(p.get(), MemSize(text)));
  }
  int32_t written = ListWriteText(REC_SETTING, itemNumber, copy.c_str(), 0);
  return written > 0 ? written : itemNumber;
}

int16_t LogPrint(WinHandle owner, MemHandle logRow) {
  MemHandle cached = logRow ? EditCacheFindText(logRow) : 0;
  std::string text;
  if (cached) {
    MemLocked<char> p(cached);
    text.assign(p.get(), strnlen(p.get(), MemSize(cached)));
  } else if (logRow) {
    // A log whose text was saved and not shown since: its text item.
    int32_t number = 0;
    ItemGetPart(logRow, 1, 4, &number);
    if (number <= 0) return 0;
    MemOwned log(LogLoadItem(number));
    MemHandle t = log ? MemLocked<LogRecord>(log.get())->text : 0;
    if (!t) return 0;
    {
      MemLocked<char> p(t);
      text = p.get();
    }
    MemFree(t);
  } else {
    return 0;
  }
  ReportJobTemplate tmpl = ListReportJobGet();
  tmpl.words[JOB_KIND] = REPORT_USER_LOG;
  MemOwned job(OutMakeJob(tmpl));
  if (!job) return 0;
  MemLocked<ReportJob> locked(job.get());
  gReportJob = locked.get();
  int16_t result = 0;
  if (OutOpenReport(owner, 0) == 1) {
    OutBeginPage(-22, 0);
    OutWriteTabSet(0);
    text.push_back('\0');
    ReportWriteMarkedText(text.data(), 0, -1);
    OutEndPage(0, 0);
    WebFinishSite(0);
    result = OutCloseReport(0);
  }
  gReportJob = nullptr;
  return result;
}

int16_t LogsDlgLogic(WinHandle hDlg, int16_t code) {
  if (code == DLG_INIT) {
    Init(hDlg);
    return 0;
  }
  if (!gLogs.grid) return code == IDCANCEL ? IDCANCEL : 0;
  switch (code) {
  case DLG_REFRESH:
  case kGrid: Refresh(hDlg); return 0;
  case kTitle: return DLG_REFRESH; // a name edit ended
  case kToday: Today(hDlg); return 0;
  case kAdd: Add(hDlg); return DLG_REFRESH;
  case kDelete: Delete(hDlg); return DLG_REFRESH;
  case kColor: Color(hDlg); return 0;
  case kStyle: Style(hDlg); return 0;
  case kEditor: DynaListEndEdit(gLogs.grid); return 0;
  case IDOK: return Save(hDlg) ? IDOK : 0;
  case kReport: return Report(hDlg);
  case IDCANCEL: return IDCANCEL;
  case DLG_DESTROY: Destroy(hDlg); return 0;
  default: return 0;
  }
}

void LogsInstallDialogLogic() {
  DlgLogicInstall(160, DlgLogicAdapt<LogsDlgLogic>);
}
