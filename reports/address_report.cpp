// The Mailing Address Report: its dialog (220) with the line choices in a grid the user orders
// and ticks, and the report itself, one record's chosen lines after another.
#include "reports/address_report.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "editing/mailing_address.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

enum : int16_t {
  ID_GRID = 100,
  ID_DEST = 101,
  ID_SEPARATOR = 102,
  ID_EMPTY = 103,
  ID_TITLE_ON = 104,
  ID_QUOTES = 105,
  ID_TITLE = 106,
};
constexpr int16_t ADDRESS_GRID_KIND = 34;
constexpr int16_t STR_LINE_CHOICES = 2934;
constexpr uint16_t MENU_SEPARATORS = 184;
constexpr int16_t kDestFlags = PICK_DEST_TEXT | PICK_DEST_RTF;
constexpr uint32_t kRecordSize = 1000;
constexpr uint32_t kTypeMask = 0xF0000000u, kFamilyType = 0x80000000u;

struct ReportDialog {
  MemHandle grid = 0;
  int16_t destination = OUT_WORDPROC;
  int16_t separator = ADDRESS_SEP_NEW_LINE;
};
std::map<WinHandle, ReportDialog> gDialogs;

// A field's text inside double quotes, a quote within it doubled as mail-merge files expect.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

void WriteSeparator(int16_t separator) {
  switch (separator) {
  case ADDRESS_SEP_TAB: OutWriteTab(); break;
  case ADDRESS_SEP_COMMA: OutWriteText(","); break;
  default: OutNewLine(0); break;
  }
}

void Init(WinHandle hDlg, ReportDialog& d) {
  AddressReportSettings s = AddressReportGetSettings();
  d.grid = DynaListCreate(hDlg, ID_GRID, ADDRESS_GRID_KIND, 0);
  if (d.grid) AddressReportFillGrid(d.grid, s);
  int16_t dest = PickListDestination(hDlg, ID_DEST, kDestFlags, s.destination);
  d.destination = dest > 0 ? dest : OUT_WORDPROC;
  int16_t sep = PickListFromMenu(hDlg, ID_SEPARATOR, MENU_SEPARATORS, 0, 0, s.separator);
  d.separator = sep >= 0 ? sep : int16_t{ADDRESS_SEP_NEW_LINE};
  DlgSetButtonOn(hDlg, ID_EMPTY, s.includeEmpty != 0);
  DlgSetButtonOn(hDlg, ID_TITLE_ON, s.includeTitle != 0);
  DlgSetButtonOn(hDlg, ID_QUOTES, s.quotes != 0);
  char title[OUT_TITLE_SIZE] = "";
  std::memcpy(title, s.title, strnlen(s.title, sizeof s.title - 1));
  if (!title[0]) OutMakeTitle(title, REPORT_MAILING, 0);
  title[ADDRESS_REPORT_TITLE_SIZE - 1] = '\0';
  DlgSendItemMessage(hDlg, ID_TITLE, EM_LIMITTEXT, ADDRESS_REPORT_TITLE_SIZE - 1, 0);
  DlgSetItemText(hDlg, ID_TITLE, title);
  UiCenterWindow(hDlg);
}

int16_t Open(WinHandle hDlg, ReportDialog& d, MemHandle listModel) {
  AddressReportSettings s = AddressReportGetSettings();
  s.kind = REPORT_MAILING;
  s.destination = d.destination;
  s.separator = d.separator;
  s.includeEmpty = DlgButtonIsOn(hDlg, ID_EMPTY) ? 1 : 0;
  s.includeTitle = DlgButtonIsOn(hDlg, ID_TITLE_ON) ? 1 : 0;
  s.quotes = DlgButtonIsOn(hDlg, ID_QUOTES) ? 1 : 0;
  std::string title = DlgGetItemTextString(hDlg, ID_TITLE);
  std::memset(s.title, 0, sizeof s.title);
  std::memcpy(s.title, title.data(), std::min(title.size(), sizeof s.title - 1));
  if (d.grid) {
    DynaListEndEdit(d.grid);
    AddressReportStoreGrid(d.grid, s);
  }
  AddressReportPutSettings(s);
  return AddressReportWrite(hDlg, listModel);
}

} // namespace

AddressReportSettings AddressReportGetSettings() {
  AddressReportSettings s{};
  std::memcpy(&s, gFileSettings + FS_OFF_ADDRESS_REPORT, sizeof s);
  s.title[sizeof s.title - 1] = '\0';
  return s;
}

void AddressReportPutSettings(const AddressReportSettings& settings) {
  std::memcpy(gFileSettings + FS_OFF_ADDRESS_REPORT, &settings, sizeof settings);
}

void AddressReportFillGrid(MemHandle grid, const AddressReportSettings& settings) {
  DynaListClear(grid);
  for (int16_t i = 0; i < ADDRESS_REPORT_LINES; ++i) {
    // Each piece is "name,icon,value".
    char piece[STR_FIELD_MAX + 1] = "";
    ResLoadField(piece, STR_LINE_CHOICES, 0, i);
    std::string text = piece;
    size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
    if (b == std::string::npos) continue;
    std::string name = text.substr(0, a);
    auto icon = static_cast<int16_t>(std::atoi(text.c_str() + a + 1));
    MemHandle row = ItemNew(0, std::atoi(text.c_str() + b + 1));
    if (!row) continue;
    int16_t off = 0;
    ItemSetPart(row, 0, 2, &icon);
    ItemSetPart(row, 1, static_cast<int16_t>(name.size() + 1), name.c_str());
    ItemSetPart(row, 2, 2, &off);
    if (DynaListInsertRow(grid, row, -1) < 0) MemFree(row);
  }
  for (int16_t i = 0; i < ADDRESS_REPORT_LINES && settings.lines[i] != 0; ++i) {
    int16_t at = DynaListFindById(grid, settings.lines[i] & ~ADDRESS_LINE_ON);
    if (at < 0) continue;
    DynaListMoveRow(grid, at, i);
    int16_t on = (settings.lines[i] & ADDRESS_LINE_ON) ? 1 : 0;
    ItemSetPart(DynaListGetRow(grid, i), 2, 2, &on);
  }
  DynaListRefresh(grid, -1);
}

void AddressReportStoreGrid(MemHandle grid, AddressReportSettings& settings) {
  for (int16_t i = 0; i < ADDRESS_REPORT_LINES; ++i) {
    MemHandle row = DynaListGetRow(grid, i);
    int16_t on = 0;
    if (row) ItemGetPart(row, 2, 2, &on);
    settings.lines[i] =
        row ? static_cast<uint16_t>((ItemGetId(row) & 0x7FFF) | (on ? ADDRESS_LINE_ON : 0)) : 0;
  }
}

int16_t AddressReportWriteRecord(MemHandle rec) {
  const AddressReportSettings s = AddressReportGetSettings();
  int16_t written = 0;
  for (uint16_t line : s.lines) {
    if (line == 0) break;
    if (!(line & ADDRESS_LINE_ON)) continue;
    auto value = static_cast<int16_t>(line & ~ADDRESS_LINE_ON);
    bool divider = value == ADDRESS_LINE_DIVIDER;
    std::string text;
    if (!divider) {
      if (value < ADDRESS_FIRST_TAG || value > ADDRESS_LAST_TAG) continue;
      char buf[ADDRESS_TEXT_MAX + 1] = "";
      RecGetString(rec, value, buf, ADDRESS_TEXT_MAX);
      text = buf;
      if (text.empty() && !s.includeEmpty) continue;
    }
    if (written > 0) WriteSeparator(s.separator);
    if (divider) {
      OutNewLine(0);
      OutWriteDivider();
      continue;
    }
    OutWriteText((s.quotes ? Quoted(text) : text).c_str());
    ++written;
  }
  if (written > 0) OutNewLine(0);
  return written;
}

int16_t AddressReportWrite(WinHandle owner, MemHandle listModel) {
  AddressReportSettings s = AddressReportGetSettings();
  ReportJobTemplate tmpl{};
  tmpl.words[JOB_KIND] = REPORT_MAILING;
  tmpl.words[JOB_DEST] = s.destination;
  std::memcpy(tmpl.title, s.title, strnlen(s.title, sizeof s.title - 1));
  MemOwned job(OutMakeJob(tmpl));
  MemOwned rec(MemAlloc(kRecordSize));
  if (!job || !rec) return 0;
  MemLocked<ReportJob> locked(job.get());
  gReportJob = locked.get();
  int16_t result = 0;
  if (OutOpenReport(owner, 0) == 1) {
    OutBeginPage(WEB_PAGE_LIST, 0);
    if (s.includeTitle) {
      OutWriteLine(s.title, 1, 1);
      OutNewLine(0);
    }
    MemHandle ids = listModel ? ListViewGetIdList(listModel) : 0;
    int32_t count = ids ? IdListGetCount(ids) : 0;
    for (int32_t i = 0; i < count; ++i) {
      uint32_t entry = IdListGetAt(ids, i);
      uint32_t type = entry & kTypeMask;
      int16_t kind = type == 0 ? REC_PERSON : type == kFamilyType ? REC_FAMILY : 0;
      auto id = static_cast<int32_t>(entry & ~kTypeMask);
      if (!kind || id <= 0 || !ListRecordExists(kind, id) ||
          ListReadRecord(kind, rec.get(), id) != 0)
        continue;
      AddressReportWriteRecord(rec.get());
    }
    OutEndPage(REPORT_MAILING, 0);
    result = OutCloseReport(0);
  }
  gReportJob = nullptr;
  return result;
}

int16_t MailingAddressReportDlgLogic(WinHandle hDlg, int16_t code, MemHandle listModel) {
  if (code == DLG_INIT) {
    ReportDialog& d = gDialogs[hDlg];
    d = ReportDialog{};
    Init(hDlg, d);
    return 0;
  }
  auto it = gDialogs.find(hDlg);
  if (it == gDialogs.end()) return code == IDCANCEL ? IDCANCEL : 0;
  ReportDialog& d = it->second;
  switch (code) {
  case DLG_DESTROY:
    if (d.grid) DynaListDestroy(d.grid);
    gDialogs.erase(it);
    return 0;
  case ID_DEST: {
    int16_t dest = PickListDestination(hDlg, ID_DEST, kDestFlags, d.destination);
    if (dest > 0) d.destination = dest;
    return 0;
  }
  case ID_SEPARATOR: {
    int16_t sep = PickListFromMenu(hDlg, ID_SEPARATOR, MENU_SEPARATORS, 0, 0, d.separator);
    if (sep >= 0) d.separator = sep;
    return 0;
  }
  case IDOK: return Open(hDlg, d, listModel); // 0: not written, the dialog stays
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

void AddressReportInstallDialogLogic() {
  DlgLogicInstall(220, DlgLogicAdapt<MailingAddressReportDlgLogic>);
}
