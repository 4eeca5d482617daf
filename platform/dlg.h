// Dialogs and the system controls: modal and modeless dialogs built from templates in dialog
// units of the template font, the default dialog procedure, keyboard navigation (Tab and
// arrows, Enter for the default button, Esc for Cancel, mnemonics), item helpers, and the
// classes BUTTON, EDIT, STATIC, LISTBOX, COMBOBOX, SCROLLBAR and the status bar.
#pragma once

#include "platform/dlg_units.h"
#include "platform/gdi.h"
#include "platform/res_dialog.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>
#include <string_view>

// A dialog procedure: non-zero when it handled the message. For WM_INITDIALOG non-zero means
// "put the focus on the first tab stop"; other results go through DWL_MSGRESULT.
using DlgProc = intptr_t (*)(WinHandle hDlg, uint32_t msg, WParam wParam, LParam lParam);

// The class of dialogs whose template names none; its windows have DLG_WINDOW_EXTRA bytes.
constexpr const char* DLG_CLASS = "#32770";
constexpr int32_t DLG_WINDOW_EXTRA = 30;
constexpr const char* STATUSCLASSNAME = "msctls_statusbar32";

// Registers the dialog class and the system control classes once; later calls do nothing.
void DlgRegisterClasses();

// ---- Dialogs
// Modal: runs until DlgEnd and answers its result; -1 when the template is missing or the
// dialog could not be made.
intptr_t DlgBoxParam(uint16_t templateId, WinHandle owner, DlgProc proc, LParam param);
intptr_t DlgBoxIndirectParam(const ResDlgTemplate& tmpl, WinHandle owner, DlgProc proc,
                             LParam param);
// Modeless: the dialog window, or 0.
WinHandle DlgCreateParam(uint16_t templateId, WinHandle owner, DlgProc proc, LParam param);
WinHandle DlgCreateIndirectParam(const ResDlgTemplate& tmpl, WinHandle owner, DlgProc proc,
                                 LParam param);
// Ends a modal dialog once its procedure returns (a modeless one is only hidden; its owner
// destroys it).
bool DlgEnd(WinHandle hDlg, intptr_t result);
// The window procedure of every dialog: the dialog's own procedure first, then the defaults.
LResult DlgDefProc(WinHandle hDlg, uint32_t msg, WParam wParam, LParam lParam);
// Offers a message to a dialog's keyboard handling; true when it was used (dispatched or
// acted on), and the caller must not dispatch it again.
bool DlgIsMessage(WinHandle hDlg, WinMsg* msg);
// The base units of a dialog (from its font), and dialog units mapped to its pixels.
DlgBaseUnits DlgGetBaseUnits(WinHandle hDlg);
bool DlgMapRect(WinHandle hDlg, WinRect* rect);
// The dialog's modal loop is running and DlgEnd has not been called.
bool DlgIsModalRunning(WinHandle hDlg);
// The resource id of the template a dialog was made from; 0 for one made from a template in
// memory, or for a window that is no dialog.
uint16_t DlgGetTemplateId(WinHandle hDlg);
// F1 in a dialog sends it WM_HELP; a dialog whose procedure leaves the message asks the
// handler set here with its template id (0: none known). One handler for the program; the
// one it replaces is answered.
using DlgHelpHandler = void (*)(uint16_t templateId);
DlgHelpHandler DlgSetHelpHandler(DlgHelpHandler handler);

// ---- Navigation
WinHandle DlgGetNextTabItem(WinHandle hDlg, WinHandle from, bool previous);
WinHandle DlgGetNextGroupItem(WinHandle hDlg, WinHandle from, bool previous);

// ---- Items
WinHandle DlgGetItem(WinHandle hDlg, int32_t id);
bool DlgSetItemText(WinHandle hDlg, int32_t id, std::string_view text);
// Copies at most size - 1 bytes and a terminating zero; answers the length copied.
int32_t DlgGetItemText(WinHandle hDlg, int32_t id, char* buffer, int32_t size);
std::string DlgGetItemTextString(WinHandle hDlg, int32_t id);
bool DlgSetItemInt(WinHandle hDlg, int32_t id, int32_t value, bool isSigned);
// The number at the start of the item's text (blanks skipped); ok is false when there is none
// or it does not fit.
int32_t DlgGetItemInt(WinHandle hDlg, int32_t id, bool* ok, bool isSigned);
bool DlgCheckButton(WinHandle hDlg, int32_t id, uint32_t check); // BST_*
uint32_t DlgIsButtonChecked(WinHandle hDlg, int32_t id);
// The same for a two-state box: whether it is checked; checks or clears it.
inline bool DlgButtonIsOn(WinHandle hDlg, int32_t id) {
  return DlgIsButtonChecked(hDlg, id) == BST_CHECKED;
}
inline void DlgSetButtonOn(WinHandle hDlg, int32_t id, bool on) {
  DlgCheckButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}
bool DlgCheckRadioButton(WinHandle hDlg, int32_t firstId, int32_t lastId, int32_t checkId);
LResult DlgSendItemMessage(WinHandle hDlg, int32_t id, uint32_t msg, WParam wParam, LParam lParam);

// ---- Status bar
// What NM_CLICK, NM_DBLCLK, NM_RCLICK of a status bar point to: the part under the mouse
// (255 in simple mode, -1 past the last part) and the point in the bar's client coordinates.
struct DlgNotifyMouse {
  WinNotifyHeader hdr;
  uintptr_t itemSpec;
  uintptr_t itemData;
  WinPoint pt;
};
// A status bar along the bottom of parent (WS_CHILD is added).
WinHandle DlgCreateStatusBar(uint32_t style, std::string_view text, WinHandle parent, uint32_t id);

// A plain message box (MB_* buttons and icon); answers IDOK, IDCANCEL, IDYES, IDNO ...
int32_t DlgMessageBox(WinHandle owner, std::string_view text, std::string_view caption,
                      uint32_t type);
