// Default %s Fields (template 134): the fields new people or families start with, edited on
// the default-list pages over a copy of the definition that belongs to this dialog alone (the
// shared record buffers serve the pages' previews and pop-ups meanwhile). The copy is written
// back however the dialog closes.
#include "core/list.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "editing/definitions.h"
#include "editing/edit_dialogs.h"
#include "editing/edit_state.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/gattab.h"
#include "ui/services/page_logic.h"
#include "ui/tab_pages.h"

#include <string>

namespace {

constexpr int16_t kStrip = 20;
constexpr uint32_t kDefinitionBytes = 10000;

MemHandle gDefaults; // the definition being edited, while the dialog is open
int16_t gDefaultsId; // 1 people, 2 families

intptr_t Data() {
  return static_cast<intptr_t>(gDefaults);
}

void Init(WinHandle dlg, bool family) {
  char which[STR_FIELD_MAX + 1];
  ResLoadString(which, family ? 1540 : 1539, 0);
  std::string caption = WinGetTextString(dlg);
  if (size_t at = caption.find("%s"); at != std::string::npos) caption.replace(at, 2, which);
  WinSetText(dlg, caption.c_str());
  gEditingFamily = family ? 1 : 0;
  gDefaultsId = family ? DEF_ID_FAMILY_DEFAULTS : DEF_ID_PERSON_DEFAULTS;
  TabPageDispatch(dlg, PAGE_RESET, kStrip, 0);
  GatTabLoadTabs(dlg, kStrip, family ? 4 : 3, EDIT_PAGE_DEFAULT_EVENTS);
  gDefaults = MemAlloc(kDefinitionBytes);
  if (gDefaults && ListReadRecord(REC_DEFINITION, gDefaults, gDefaultsId) != 0) {
    MemFree(gDefaults);
    gDefaults = 0;
  }
  TabPageDispatch(dlg, DLG_INIT, kStrip, Data());
  UiCenterWindow(dlg);
}

void Destroy(WinHandle dlg) {
  // The default-list pages store their rows into the copy as they go.
  TabPageDispatch(dlg, DLG_DESTROY, kStrip, Data());
  if (gDefaults) {
    ListReadRecord(REC_DEFINITION, 0, gDefaultsId);
    ListWriteRecord(REC_DEFINITION, gDefaults);
    MemFree(gDefaults);
  }
  gDefaults = 0;
  gEditingFamily = 0;
}

} // namespace

int16_t DefaultFieldsDlgLogic(WinHandle hDlg, int16_t code, int32_t isFamily) {
  switch (code) {
  case DLG_INIT: Init(hDlg, isFamily != 0); return 0;
  case DLG_REFRESH: TabPageDispatch(hDlg, DLG_REFRESH, kStrip, Data()); return 0;
  case DLG_DESTROY: Destroy(hDlg); return 0;
  case kStrip: {
    WinHandle strip = DlgGetItem(hDlg, kStrip);
    if (!strip || GatTabGetSel(strip) == TabPageCurrent()) return 0;
    TabPageDispatch(hDlg, DLG_SAVE, kStrip, Data());
    TabPageDispatch(hDlg, DLG_DESTROY, kStrip, Data());
    TabPageDestroyControls(hDlg);
    TabPageDispatch(hDlg, DLG_INIT, kStrip, Data());
    TabPageDispatch(hDlg, DLG_REFRESH, kStrip, Data());
    return 0;
  }
  case IDOK: TabPageDispatch(hDlg, DLG_SAVE, kStrip, Data()); return IDOK;
  case IDCANCEL: TabPageDispatch(hDlg, IDCANCEL, kStrip, Data()); return IDCANCEL;
  default: return TabPageDispatch(hDlg, code, kStrip, Data()) == DLG_REFRESH ? DLG_REFRESH : 0;
  }
}
