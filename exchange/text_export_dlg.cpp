// The Export Text File dialog (173): the fields to write ticked in a list, everybody or the
// marked people, the order, tab or comma and the quotes; Export asks for the file and writes
// it, and both Export and Cancel keep the choices in the family file.
#include "exchange/text_export.h"

#include "core/list.h"
#include "core/person_queries.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "output/out_emit.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/file_dialogs.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <map>
#include <string>

namespace {

enum : int16_t {
  ID_FIELDS = 100,
  ID_ALL = 101,
  ID_MARKED = 102,
  ID_SORT = 103,
  ID_TAB = 104,
  ID_COMMA = 105,
  ID_QUOTES = 106,
};
constexpr uint16_t MENU_SORT_ORDERS = 138;
constexpr int16_t kFileKind = 5; // the save dialog's data files
constexpr int64_t kMinimumFree = 50000;
constexpr int16_t kMessageNoField = 86, kMessageNotCreated = 63;

struct ExportDialog {
  MemHandle list = 0;
  int16_t sort = 4;
};
std::map<WinHandle, ExportDialog> gDialogs;

// The template's text with "%ld" replaced by the number (the text is never used as a format).
void FillCount(WinHandle hDlg, int16_t id, int32_t count) {
  std::string text = DlgGetItemTextString(hDlg, id);
  size_t at = text.find("%ld");
  if (at == std::string::npos) return;
  text.replace(at, 3, std::to_string(count));
  DlgSetItemText(hDlg, id, text);
}

void Init(WinHandle hDlg, ExportDialog& d) {
  d.list = DynaListCreate(hDlg, ID_FIELDS, TEXT_EXPORT_LIST_KIND, 0);
  if (d.list) {
    TextOutFillFields(d.list);
    DynaListRefresh(d.list, -1);
  }
  int32_t persons = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &persons, nullptr, nullptr, nullptr);
  FillCount(hDlg, ID_ALL, persons);
  FillCount(hDlg, ID_MARKED, PersonCountMarked());
  const bool marked = SettingsGetLong(FS_OFF_TEXT_EXPORT_MARKED) == 1;
  DlgCheckRadioButton(hDlg, ID_ALL, ID_MARKED, marked ? ID_MARKED : ID_ALL);
  const bool comma = SettingsGetLong(FS_OFF_TEXT_EXPORT_COMMA) == 1;
  DlgCheckRadioButton(hDlg, ID_TAB, ID_COMMA, comma ? ID_COMMA : ID_TAB);
  DlgSetButtonOn(hDlg, ID_QUOTES, SettingsGetLong(FS_OFF_TEXT_EXPORT_QUOTES) == 1);
  d.sort = TextExportSortOrder();
  int16_t shown = PickListFromMenu(hDlg, ID_SORT, MENU_SORT_ORDERS, 1, 4, d.sort);
  if (shown >= 1) d.sort = shown;
  UiCenterWindow(hDlg);
}

// Export and Cancel alike: the ticked fields and the options go back to the family file.
void Save(WinHandle hDlg, ExportDialog& d) {
  if (d.list) {
    DynaListEndEdit(d.list);
    TextOutSaveFields(d.list);
  }
  SettingsSetLong(FS_OFF_TEXT_EXPORT_MARKED, DlgButtonIsOn(hDlg, ID_MARKED) ? 1 : 0);
  SettingsSetLong(FS_OFF_TEXT_EXPORT_COMMA, DlgButtonIsOn(hDlg, ID_COMMA) ? 1 : 0);
  SettingsSetLong(FS_OFF_TEXT_EXPORT_QUOTES, DlgButtonIsOn(hDlg, ID_QUOTES) ? 1 : 0);
  SettingsSetShort(FS_OFF_TEXT_EXPORT_SORT, d.sort);
}

} // namespace

int16_t TextOutWriteFile(WinHandle hDlg) {
  if (TextOutSavedFields().empty()) {
    MsgBoxShow(kMessageNoField, 0);
    return 0;
  }
  char proposed[PATH_FULL_MAX + 1] = {};
  OutProposedPath(proposed, 0, REPORT_TEXT_EXPORT);
  PathSpec spec;
  if (FileDlgSave(hDlg, spec, proposed, kFileKind) != 1) return 0;
  if (OutCheckDiskSpace(&spec, kMinimumFree) != 0) return 0;
  switch (TextOutExportFile(spec)) {
  case TEXT_OUT_DONE: return 1;
  case TEXT_OUT_NOT_CREATED:
    MsgBoxShowText(kMessageNotCreated, PathForDisplay(PathGetFullName(spec)).c_str());
    return 0;
  default: return 0; // stopped: no file is left, the user may try again
  }
}

int16_t ExportTextFileDlgLogic(WinHandle hDlg, int16_t code) {
  if (code == DLG_INIT) {
    ExportDialog& d = gDialogs[hDlg];
    d = ExportDialog{};
    Init(hDlg, d);
    return 0;
  }
  auto it = gDialogs.find(hDlg);
  if (it == gDialogs.end()) return code == IDCANCEL ? IDCANCEL : 0;
  ExportDialog& d = it->second;
  switch (code) {
  case DLG_DESTROY:
    if (d.list) DynaListDestroy(d.list);
    gDialogs.erase(it);
    return 0;
  case ID_SORT: {
    int16_t sort = PickListFromMenu(hDlg, ID_SORT, MENU_SORT_ORDERS, 1, 4, d.sort);
    if (sort >= 1) d.sort = sort;
    return 0;
  }
  case IDOK: Save(hDlg, d); return TextOutWriteFile(hDlg) == 1 ? IDOK : 0;
  case IDCANCEL: Save(hDlg, d); return IDCANCEL;
  default: return 0;
  }
}

void TextExportInstallDialogLogic() {
  DlgLogicInstall(173, DlgLogicAdapt<ExportTextFileDlgLogic>);
}
