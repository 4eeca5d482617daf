// The one protocol every dialog runs on. A dialog's shell (its show function and dialog
// procedure) turns window messages into protocol codes for the dialog's logic function,
// passes the dialog's parameter with every call, and ends or keeps the dialog by the logic's
// answer; the logic holds all behaviour and lives with its feature (ui/services/
// dialog_logic.h). The named shells of every template are in ui/dialog_shells.h; this is
// the machinery they share.
#pragma once

#include "platform/dlg.h"
#include "platform/res_dialog.h"
#include "ui/services/dialog_logic.h"

#include <cstdint>
#include <string>

// ---- Protocol codes (the logic's second argument); any other code is a control id.
constexpr int16_t DLG_PREPARE = 5000; // before the dialog exists: 0 shows it
constexpr int16_t DLG_INIT = 5001;    // at WM_INITDIALOG: make lists, fill controls
constexpr int16_t DLG_REFRESH = 5002; // bring the controls up to date (also a logic's answer)
constexpr int16_t DLG_SAVE = 5003;    // tab pages: take the page's values
constexpr int16_t DLG_DESTROY = 5011; // at WM_DESTROY: free what DLG_INIT made
constexpr int16_t DLG_FINISH = 5013;  // after the modal loop

// ---- Globals of the shells
extern WinHandle gFrameWnd;         // owner of the two modeless dialogs; set by the shell
extern WinHandle gTrashDlg;         // the open Trash dialog, 0 when closed
extern WinHandle gImagesDlg;        // the open Images dialog, 0 when closed
extern std::string gHelpFile;       // path of the help file
extern int16_t gImageDescOpenCount; // Image Description dialogs open now

// How a shell's procedure treats the logic's answers.
enum class DlgVariant : uint8_t {
  S, // standard: 5002 refreshes, 0 keeps the dialog, anything else ends it
  N, // no refresh: only DLG_INIT at the start; any non-zero answer ends it
  C, // as S, but a command from Cancel (2) ends with 2 unless the answer was 5002
};

// What sets a shell's procedure apart from the standard one.
enum DlgShellFlag : uint32_t {
  DLGF_MODELESS = 1u << 0,          // Trash and Images
  DLGF_NO_INIT_FOCUS = 1u << 1,     // WM_INITDIALOG answers FALSE: the logic sets the focus
  DLGF_FOCUS_104 = 1u << 2,         // after the first refresh the focus goes to control 104
  DLGF_CENTRE_FIRST = 1u << 3,      // the window is centred before DLG_INIT
  DLGF_CENTRE_AFTER = 1u << 4,      // ... after DLG_INIT
  DLGF_INIT_ONLY = 1u << 5,         // WM_INITDIALOG sends DLG_INIT only
  DLGF_DEFAULT_OK = 1u << 6,        // button 1 is made the default button
  DLGF_INIT_5011_ENDS = 1u << 7,    // DLG_INIT answered with 5011: end at once with 0
  DLGF_FIND_PERSON = 1u << 8,       // only 2 and 100 end it; 9 opens help topic 147
  DLGF_CANCEL_IS_ZERO = 1u << 9,    // an answer of 2 ends the dialog with 0
  DLGF_CANCEL_ENDS_1 = 1u << 10,    // a command from 2 ends with 1 once its answer is handled
  DLGF_NONZERO_ENDS_1 = 1u << 11,   // any non-zero answer ends the dialog with 1
  DLGF_ANY_ENDS = 1u << 12,         // every command ends the dialog with the answer, 0 included
  DLGF_EDIT_107_ONLY = 1u << 13,    // control 107 reaches the logic only for EN_CHANGE
  DLGF_FONT_ARIAL_104 = 1u << 14,   // control 104 gets font -1 ("Arial" 9) for the dialog's life
  DLGF_BOLD_104 = 1u << 15,         // control 104 gets the bold dialog font
  DLGF_WARNING_ICON = 1u << 16,     // control 103 shows the warning icon
  DLGF_PARAM_FIRST_ONLY = 1u << 17, // the values go with DLG_INIT and the first refresh only
};

// How the show function hands its values over (for the record of every shell).
enum class DlgParamForm : uint8_t {
  None,
  Value,   // a 32-bit value or pointer
  Value16, // a 16-bit value, widened
  Pair,    // a record of two values built by the show function
  Triple,  // a record of three values
  InOut,   // the address of a 32-bit variable of the show function
};

struct DlgShellRow {
  uint16_t templateId;
  const char* caption; // the template's caption ("" when the logic sets it)
  const char* logic;   // the logic function's name
  DlgParamForm form;
  DlgVariant variant;
  uint32_t flags;
};

// The row of a template; null when no shell has that template.
const DlgShellRow* DlgShellFindRow(uint16_t templateId);
// Every row, in template order.
const DlgShellRow* DlgShellRows(size_t* count);

// ---- What the named show functions are made of

// A shell can run when its logic is installed and its template is there. When it cannot,
// the user hears a beep and reads in the status bar that the dialog is not available yet,
// and the show function answers as a Cancel would.
bool DlgShellAvailable(uint16_t templateId);
void DlgShellRefuseVisibly(uint16_t templateId);

// Runs the dialog modally over the active window; the values are read anew from args at
// every call, so the show function may keep the record on its stack. Answers the end code,
// or -1 when the dialog could not be made.
intptr_t DlgShellRunModal(uint16_t templateId, const DlgLogicArgs* args);
// Creates a modeless dialog owned by gFrameWnd; 0 when it cannot be made.
WinHandle DlgShellCreateModeless(uint16_t templateId);
// One call of the logic outside the dialog (DLG_PREPARE and DLG_FINISH): first is the
// caller's value in place of a window.
int16_t DlgShellCall(uint16_t templateId, intptr_t first, int16_t code, const DlgLogicArgs& args);

// The procedure of every shell: the template's row says how it treats the answers.
intptr_t DlgShellProc(WinHandle hDlg, uint32_t msg, WParam wParam, LParam lParam);

// Centres a window on the screen's work area.
void UiCenterWindow(WinHandle hwnd);
// Shows a dialog item normally.
void UiShowDlgItem(WinHandle hDlg, int32_t id);

// The formatted-text editor's Ctrl+E hook: nothing happens; answers 0.
int16_t EditorHookCtrlE(int32_t options);

// Tests: a template to use for a template id while the resources have none (null removes it).
void DlgShellTestTemplate(uint16_t templateId, const ResDlgTemplate* tmpl);
