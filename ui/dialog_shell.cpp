// The machinery of the dialog shells: one procedure that turns messages into protocol codes
// by its template's row, the modal and modeless runs, and the visible refusal of a shell
// whose logic or template is not there yet.
//
// The values a dialog was shown with belong to that dialog: its procedure finds them through
// the dialog's own window (DWL_USER), so a logic that opens the same template again, nested,
// leaves the outer dialog its own values.
#include "ui/dialog_shell.h"

#include "core/date_custom.h"
#include "core/path.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"

#include <cstring>
#include <map>
#include <string>

WinHandle gFrameWnd = 0;
WinHandle gTrashDlg = 0;
WinHandle gImagesDlg = 0;
std::string gHelpFile;
int16_t gImageDescOpenCount = 0;

namespace {

constexpr uint16_t kImagesTemplate = 204;
constexpr uint16_t kTrashTemplate = 213;
constexpr int16_t kFindPersonHelp = 147;
constexpr uint16_t kEditChange = 0x300; // EN_CHANGE

// One dialog on the screen. Invariant: row and logic are set; args is null or the show
// function's record, alive until the dialog is gone.
struct DlgInstance {
  const DlgShellRow* row = nullptr;
  DlgLogicFn logic = nullptr;
  const DlgLogicArgs* args = nullptr;
  int32_t refreshes = 0; // refreshes sent so far
  uint32_t font = 0;     // made for the dialog, deleted with it
  bool ready = false;    // the Images dialog takes commands once initialised
};

std::map<uint16_t, const ResDlgTemplate*>& TestTemplates() {
  static std::map<uint16_t, const ResDlgTemplate*> t;
  return t;
}

// The modeless dialogs take no values, so their instances can outlive any show call.
DlgInstance gModeless[2];

DlgLogicFn LogicFor(uint16_t templateId) {
  if (DlgLogicFn f = DlgLogicFind(templateId)) return f;
  // The Custom Date logic is the date parser's own, on the floor below.
  if (templateId == CUSTOM_DATE_DLG) return DlgLogicAdapt<CustomDateDlgLogic>;
  return nullptr;
}

DlgInstance* InstanceOf(WinHandle hDlg) {
  return reinterpret_cast<DlgInstance*>(WinGetLongPtr(hDlg, DWL_USER));
}

int16_t Call(WinHandle hDlg, DlgInstance& inst, int16_t code) {
  static const DlgLogicArgs kNone{};
  const DlgLogicArgs* args = inst.args ? inst.args : &kNone;
  if ((inst.row->flags & DLGF_PARAM_FIRST_ONLY) && code != DLG_INIT &&
      !(code == DLG_REFRESH && inst.refreshes == 0))
    args = &kNone;
  if (code == DLG_REFRESH) ++inst.refreshes;
  return inst.logic(hDlg, code, *args);
}

void End(WinHandle hDlg, intptr_t result) {
  DlgEnd(hDlg, result);
}

bool OnInit(WinHandle hDlg, DlgInstance& inst) {
  uint32_t f = inst.row->flags;
  if (f & DLGF_CENTRE_FIRST) UiCenterWindow(hDlg);
  if (f & DLGF_FONT_ARIAL_104) {
    inst.font = CtlCreateFont(-1);
    CtlSetItemFont(hDlg, 104, inst.font);
  }
  if (f & DLGF_BOLD_104) CtlSetItemFont(hDlg, 104, gDialogBoldFont);
  if (f & DLGF_WARNING_ICON)
    if (WinIcon icon = WinLoadIcon(IDI_EXCLAMATION))
      DlgSendItemMessage(hDlg, 103, STM_SETICON, static_cast<WParam>(icon), 0);
  int16_t r = Call(hDlg, inst, DLG_INIT);
  if ((f & DLGF_INIT_5011_ENDS) && r == DLG_DESTROY) {
    End(hDlg, 0);
    return true;
  }
  bool initOnly = (f & DLGF_INIT_ONLY) || inst.row->variant == DlgVariant::N;
  if (!initOnly) Call(hDlg, inst, DLG_REFRESH);
  if (f & DLGF_CENTRE_AFTER) UiCenterWindow(hDlg);
  if (f & DLGF_DEFAULT_OK) WinSendMessage(hDlg, DM_SETDEFID, IDOK, 0);
  if (f & DLGF_FOCUS_104) CtlSetFocus(hDlg, 104);
  if (inst.row->templateId == kImagesTemplate) inst.ready = true;
  return !(f & (DLGF_NO_INIT_FOCUS | DLGF_FOCUS_104));
}

void OnModelessCommand(WinHandle hDlg, DlgInstance& inst, int16_t id) {
  bool images = inst.row->templateId == kImagesTemplate;
  if (images && !inst.ready) return;
  int16_t r = Call(hDlg, inst, id);
  if (r == DLG_REFRESH) Call(hDlg, inst, DLG_REFRESH);
  if (id == IDCANCEL && (images || r != DLG_REFRESH)) WinDestroy(hDlg);
}

void OnCommand(WinHandle hDlg, DlgInstance& inst, int16_t id) {
  uint32_t f = inst.row->flags;
  int16_t r = Call(hDlg, inst, id);
  if (f & DLGF_ANY_ENDS) return End(hDlg, r);
  if (f & DLGF_NONZERO_ENDS_1) {
    if (r != 0) End(hDlg, 1);
    return;
  }
  if (f & DLGF_FIND_PERSON) {
    if (r == IDCANCEL || r == 100)
      End(hDlg, r);
    else if (r == 9) {
      if (auto help = DlgShellGetServices().showHelp) help(kFindPersonHelp);
    } else if (r == DLG_REFRESH)
      Call(hDlg, inst, DLG_REFRESH);
    return;
  }
  if (inst.row->variant == DlgVariant::N) {
    if (r != 0) End(hDlg, r);
  } else if (r == DLG_REFRESH) {
    Call(hDlg, inst, DLG_REFRESH);
  } else if (r != 0) {
    End(hDlg, (f & DLGF_CANCEL_IS_ZERO) && r == IDCANCEL ? 0 : r);
  }
  if (inst.row->variant == DlgVariant::C && id == IDCANCEL && r != DLG_REFRESH) End(hDlg, IDCANCEL);
  if ((f & DLGF_CANCEL_ENDS_1) && id == IDCANCEL) End(hDlg, 1);
}

void OnDestroy(WinHandle hDlg, DlgInstance& inst) {
  Call(hDlg, inst, DLG_DESTROY);
  if (inst.font) {
    CtlSetItemFont(hDlg, 104, 0);
    GdiDeleteObject(inst.font);
    inst.font = 0;
  }
  if (inst.row->templateId == kTrashTemplate) gTrashDlg = 0;
  if (inst.row->templateId == kImagesTemplate) {
    if (auto redraw = DlgShellGetServices().redrawCard) redraw();
    inst.ready = false;
    gImagesDlg = 0;
  }
}

// The status text of a refusal: the caption without its placeholders, or the logic's name.
std::string DialogName(const DlgShellRow& row) {
  std::string name = row.caption;
  for (const char* p : {" - %s", " (%ld)", "%s ", " %s", "%s"})
    if (size_t at = name.find(p); at != std::string::npos) name.erase(at, std::strlen(p));
  if (!name.empty()) return name;
  std::string logic = row.logic;
  logic.resize(logic.size() - std::strlen("DlgLogic"));
  for (size_t i = 1; i < logic.size(); ++i)
    if (logic[i] >= 'A' && logic[i] <= 'Z') logic.insert(i++, " ");
  return logic;
}

} // namespace

bool DlgShellAvailable(uint16_t templateId) {
  if (!DlgShellFindRow(templateId) || !LogicFor(templateId)) return false;
  return TestTemplates().count(templateId) || !ResFindRaw(RT_DIALOG, templateId).empty();
}

void DlgShellRefuseVisibly(uint16_t templateId) {
  OsBeep();
  const DlgShellRow* row = DlgShellFindRow(templateId);
  std::string text = "The " + (row ? DialogName(*row) : std::string("requested")) +
                     " dialog is not available yet.";
  if (auto status = DlgShellGetServices().statusText) status(text.c_str());
}

intptr_t DlgShellRunModal(uint16_t templateId, const DlgLogicArgs* args) {
  DlgInstance inst;
  inst.row = DlgShellFindRow(templateId);
  inst.logic = LogicFor(templateId);
  inst.args = args;
  if (!inst.row || !inst.logic) return -1;
  auto it = TestTemplates().find(templateId);
  LParam param = reinterpret_cast<LParam>(&inst);
  if (it != TestTemplates().end())
    return DlgBoxIndirectParam(*it->second, WinGetActive(), DlgShellProc, param);
  return DlgBoxParam(templateId, WinGetActive(), DlgShellProc, param);
}

WinHandle DlgShellCreateModeless(uint16_t templateId) {
  DlgInstance& inst = gModeless[templateId == kImagesTemplate ? 0 : 1];
  inst = DlgInstance{};
  inst.row = DlgShellFindRow(templateId);
  inst.logic = LogicFor(templateId);
  if (!inst.row || !inst.logic) return 0;
  auto it = TestTemplates().find(templateId);
  LParam param = reinterpret_cast<LParam>(&inst);
  if (it != TestTemplates().end())
    return DlgCreateIndirectParam(*it->second, gFrameWnd, DlgShellProc, param);
  return DlgCreateParam(templateId, gFrameWnd, DlgShellProc, param);
}

int16_t DlgShellCall(uint16_t templateId, intptr_t first, int16_t code, const DlgLogicArgs& args) {
  DlgLogicFn logic = LogicFor(templateId);
  return logic ? logic(static_cast<WinHandle>(first), code, args) : 0;
}

intptr_t DlgShellProc(WinHandle hDlg, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_INITDIALOG) {
    auto* inst = reinterpret_cast<DlgInstance*>(lParam);
    if (!inst) return 0;
    WinSetLongPtr(hDlg, DWL_USER, lParam);
    return OnInit(hDlg, *inst) ? 1 : 0;
  }
  DlgInstance* inst = InstanceOf(hDlg);
  if (!inst) return 0;
  bool modeless = (inst->row->flags & DLGF_MODELESS) != 0;
  switch (msg) {
  case WM_COMMAND: {
    auto id = static_cast<int16_t>(WinLoWord(wParam));
    if ((inst->row->flags & DLGF_EDIT_107_ONLY) && id == 107 && WinHiWord(wParam) != kEditChange)
      return 1;
    if (modeless)
      OnModelessCommand(hDlg, *inst, id);
    else
      OnCommand(hDlg, *inst, id);
    return 1;
  }
  case WM_CLOSE:
    if (!modeless) return 0;
    WinDestroy(hDlg);
    return 1;
  case WM_DESTROY:
    OnDestroy(hDlg, *inst);
    WinSetLongPtr(hDlg, DWL_USER, 0);
    return 1;
  default: return 0;
  }
}

void UiCenterWindow(WinHandle hwnd) {
  CtlCentreOnScreen(hwnd);
}

void UiShowDlgItem(WinHandle hDlg, int32_t id) {
  WinShow(DlgGetItem(hDlg, id), SW_SHOWNORMAL);
}

int16_t EditorHookCtrlE(int32_t) {
  return 0;
}

void DlgShellTestTemplate(uint16_t templateId, const ResDlgTemplate* tmpl) {
  if (tmpl)
    TestTemplates()[templateId] = tmpl;
  else
    TestTemplates().erase(templateId);
}
