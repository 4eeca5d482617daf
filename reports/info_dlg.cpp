// The Information dialog and its report; see reports/info_dlg.h.
#include "reports/info_dlg.h"

#include "core/family_file.h"
#include "core/file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/path.h"
#include "core/person_queries.h"
#include "core/res_strings.h"
#include "core/services/history.h"
#include "core/services/progress.h"
#include "core/shared_numbers.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "core/sys_info.h"
#include "editing/definitions.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "reports/list_report.h"
#include "reports/web_site.h"
#include "tools/name_index.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/dynalist_state.h"
#include "ui/gattab.h"
#include "ui/services/dialog_logic.h"
#include "ui/shared_numbers.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t kReport = 100, kStrip = 101, kGrid = 102;
constexpr int16_t kTabSet = 8;
constexpr int16_t kGridKind = 11;
constexpr int16_t kReportKind = 145;
constexpr int32_t kPage = -22;
constexpr int16_t kProgressText = 22;

constexpr int16_t STR_HEADINGS = 1901; // Files, Entries, Index, Fields, Versions, Hardware
constexpr int16_t STR_LABELS = 1905;
constexpr int16_t STR_SYSTEM_LABELS = 1906; // Processor, Monitor, System
constexpr int16_t STR_TOTAL = 1528;
constexpr int16_t STR_KINDS = 2402;
constexpr int16_t STR_COUPLE_STATUSES = 3900;
constexpr int16_t STR_SIZE_FORMAT = 3904; // "%s KB (%s)"

enum : int16_t { kFiles, kEntries, kIndex, kFields, kVersions, kHardware };
enum : int16_t {
  kProgram,
  kSize,
  kReports,
  kTrash,
  kTrashCounts,
  kEmpty,
  kPeople,
  kFamilies,
  kSources,
  kIndexStats,
  kSorts,
};
enum : int16_t { kProcessor, kMonitor, kSystem };

constexpr int16_t kSortKinds = 11;
constexpr int16_t kDefinitionKinds = 19;
constexpr int16_t kDefaultLists = 2; // the person's and the family's default field lists

// The open dialog's grid and whether Shift was held as it opened (it is modal: one at a time).
MemHandle gGrid = 0;
int16_t gWithFieldCounts = 0;

std::string Piece(int16_t id, int16_t n) {
  char out[STR_FIELD_MAX + 1];
  ResLoadField(out, id, 0, n);
  return out;
}

void Row(MemHandle grid, const std::string& label, const std::string& value) {
  InfoAddRow(grid, label.c_str(), value.c_str());
}

void Heading(MemHandle grid, int16_t n) {
  InfoAddRow(grid, Piece(STR_HEADINGS, n).c_str(), nullptr);
}

// The family file's size in bytes, as the disk holds it; files past 2 GB are counted whole.
int64_t FamilyFileSize() {
  if (!gFamilyFilePath.name[0]) return 0;
  int64_t size = OsPathSize(PathGetFullName(gFamilyFilePath));
  return size >= 0 ? size : StoreGetFileSize();
}

void FillFiles(MemHandle grid) {
  Heading(grid, kFiles);
  std::string text;
  InfoGetCurrentFolder(text);
  Row(grid, Piece(STR_LABELS, kProgram), PathForDisplay(text.c_str()));
  InfoGetFamilyFilePath(text);
  Row(grid, ResString(STR_NAME), PathForDisplay(text.c_str()));
  const int64_t size = FamilyFileSize();
  char value[128];
  std::snprintf(value, sizeof value, ResString(STR_SIZE_FORMAT).c_str(),
                std::to_string(size / 1000).c_str(), std::to_string(size).c_str());
  Row(grid, Piece(STR_LABELS, kSize), value);
  Row(grid, Piece(STR_LABELS, kReports), std::to_string(FileCountEntries(gReportFolder)));
  int16_t linked = 0, unlinked = 0;
  if (TrashPrune(&linked, &unlinked) > 0) {
    std::snprintf(value, sizeof value, Piece(STR_LABELS, kTrashCounts).c_str(), linked, unlinked);
    Row(grid, Piece(STR_LABELS, kTrash), value);
  } else {
    Row(grid, Piece(STR_LABELS, kTrash), Piece(STR_LABELS, kEmpty));
  }
}

void FillEntries(MemHandle grid) {
  Heading(grid, kEntries);
  int32_t people = 0, families = 0, firstSource = 0, lastSource = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, nullptr, nullptr);
  ListScan(REC_FAMILY, nullptr, nullptr, &families, nullptr, nullptr, nullptr);
  ListScan(REC_SOURCE, &firstSource, &lastSource, nullptr, nullptr, nullptr, nullptr);
  Row(grid, Piece(STR_LABELS, kPeople), std::to_string(people));
  Row(grid, ResString(STR_MARKED), std::to_string(PersonCountMarked()));
  Row(grid, Piece(STR_LABELS, kFamilies), std::to_string(families));
  Row(grid, Piece(STR_LABELS, kSources),
      std::to_string(firstSource) + "-" + std::to_string(lastSource));
}

void FillIndex(MemHandle grid) {
  IndexStats stats{};
  if (IndexGetStats(&stats) != 0) return;
  char value[128];
  std::snprintf(value, sizeof value, Piece(STR_LABELS, kIndexStats).c_str(),
                static_cast<long>(stats.texts), static_cast<long>(stats.bytesUsed / 1000));
  Row(grid, Piece(STR_HEADINGS, kIndex), value);
  int32_t sorts = 0;
  for (int16_t kind = 1; kind <= kSortKinds; ++kind)
    if (IndexGetSortBytes(kind) > 0) ++sorts;
  if (sorts > 0) Row(grid, Piece(STR_LABELS, kSorts), std::to_string(sorts));
}

// A definition kind's label: its piece of the kinds' names; the couple statuses have a label
// of their own, since their piece names the source types.
std::string KindLabel(int16_t kind) {
  if (kind == DEF_COUPLE_STATUS) return ResString(STR_COUPLE_STATUSES);
  return Piece(STR_KINDS, kind);
}

void FillFields(MemHandle grid, int16_t withFieldCounts) {
  Heading(grid, kFields);
  int32_t sum = 0;
  if (withFieldCounts) {
    for (int16_t kind = 1; kind <= kDefinitionKinds; ++kind) {
      if (Piece(STR_KINDS, kind).size() <= 2) continue;
      int16_t n = DefCountKind(kind);
      if (n == 0) continue;
      Row(grid, KindLabel(kind), std::to_string(n));
      sum += n;
    }
    int16_t types = DefCountKind(DEF_SOURCE_TYPE);
    Row(grid, Piece(STR_KINDS, DEF_COUPLE_STATUS), std::to_string(types));
    sum += types;
  }
  const int32_t total = DefCountKind(0) - kDefaultLists;
  std::string value = std::to_string(total);
  if (sum != 0 && sum != total) value += " (" + std::to_string(sum) + ")";
  Row(grid, ResString(STR_TOTAL), value);
}

void FillSystem(MemHandle grid) {
  Heading(grid, kVersions);
  std::string text;
  InfoGetProgramVersion(text);
  Row(grid, Piece(STR_LABELS, kProgram), text);
  InfoGetWindowsVersion(text);
  Row(grid, Piece(STR_SYSTEM_LABELS, kSystem), text);
  Heading(grid, kHardware);
  InfoGetProcessorName(text);
  Row(grid, Piece(STR_SYSTEM_LABELS, kProcessor), text);
  InfoGetDisplayText(text);
  Row(grid, Piece(STR_SYSTEM_LABELS, kMonitor), text);
}

void MakeReadOnly(MemHandle grid) {
  DynaListLock s(grid);
  if (!s) return;
  for (int16_t c = 0; c < s->columnCount; ++c)
    s->columns[c].editable = 0;
}

int16_t SelectedTab(WinHandle hDlg) {
  return GatTabGetSel(DlgGetItem(hDlg, kStrip));
}

int16_t Init(WinHandle hDlg) {
  BusySetCursor(-1);
  std::string caption = WinGetTextString(hDlg);
  if (size_t at = caption.find("%s"); at != std::string::npos)
    caption.replace(at, 2, gFamilyFileName);
  WinSetText(hDlg, caption);
  gWithFieldCounts = OsKeyIsDown(VK_SHIFT) ? 1 : 0;
  GatTabLoadTabs(hDlg, kStrip, kTabSet, INFO_TAB_FILE);
  gGrid = DynaListCreate(hDlg, kGrid, kGridKind, 0);
  BusySetCursor(0);
  if (!gGrid) return IDCANCEL;
  DynaListSetTag(gGrid, kReportKind);
  InfoFillList(gGrid, INFO_TAB_FILE, gWithFieldCounts);
  UiCenterWindow(hDlg);
  return 0;
}

} // namespace

void InfoAddRow(MemHandle grid, const char* label, const char* value) {
  MemHandle row = ItemNew(1, DynaListGetCount(grid) + 1);
  if (!row) return;
  if (label) ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(label) + 1), label);
  if (value) ItemSetPart(row, 1, static_cast<int16_t>(std::strlen(value) + 1), value);
  if (DynaListInsertRow(grid, row, -1) < 0) MemFree(row);
}

void InfoFillList(MemHandle grid, int16_t tab, int16_t withFieldCounts) {
  if (!grid) return;
  BusySetCursor(-1);
  DynaListClear(grid);
  MakeReadOnly(grid);
  if (tab == INFO_TAB_FILE) {
    FillFiles(grid);
    FillEntries(grid);
    FillIndex(grid);
    FillFields(grid, withFieldCounts);
  } else if (tab == INFO_TAB_SYSTEM) {
    FillSystem(grid);
  }
  DynaListRefresh(grid, -1);
  BusySetCursor(0);
}

int16_t InfoPrint(WinHandle owner, MemHandle grid, int16_t withFieldCounts) {
  ReportJobTemplate tmpl = ListReportJobGet();
  MemOwned job(OutMakeJob(tmpl));
  if (!job) return 0;
  MemLocked<ReportJob> locked(job.get());
  gReportJob = locked.get();
  int16_t result = 0;
  if (OutOpenReport(owner, 0) == 1) {
    ProgressOpen(kProgressText, 2, 0);
    OutBeginPage(kPage, 0);
    ListReportSetGridColumns(grid, tmpl.words[JOB_TABLE_MODE]);
    InfoFillList(grid, INFO_TAB_FILE, withFieldCounts);
    ListReportWriteGridRows(grid);
    ProgressStep(1);
    ReportWriteTableCell(-1, nullptr);
    InfoFillList(grid, INFO_TAB_SYSTEM, withFieldCounts);
    ListReportWriteGridRows(grid);
    ProgressStep(2);
    OutEndPage(tmpl.words[JOB_KIND], 0);
    WebFinishSite(0);
    result = OutCloseReport(0);
    ProgressClose();
  }
  gReportJob = nullptr;
  return result;
}

int16_t InformationDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT: return Init(hDlg);
  case DLG_REFRESH:
  case kStrip: InfoFillList(gGrid, SelectedTab(hDlg), gWithFieldCounts); return 0;
  case DLG_DESTROY:
    if (gGrid) DynaListDestroy(gGrid);
    gGrid = 0;
    return 0;
  case kReport: {
    if (!gGrid || ShowListReportDlg(kReportKind, 0) != IDOK) return 0;
    int16_t result = InfoPrint(hDlg, gGrid, gWithFieldCounts);
    // The grid held both tabs while printing: it shows the tab chosen again.
    InfoFillList(gGrid, SelectedTab(hDlg), gWithFieldCounts);
    return result;
  }
  case IDOK:
  case IDCANCEL: return code;
  default: return 0;
  }
}

void InfoInstallDialogLogic() {
  DlgLogicInstall(153, DlgLogicAdapt<InformationDlgLogic>);
}
