// The progress dialog (template 604) and the busy cursor. A long operation opens the dialog,
// steps it every few items and closes it; each step lets one timer or paint message through
// and, when the dialog is cancellable, reads the keyboard for Esc.
#include "ui/progress.h"

#include "platform/dlg.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "resources/resource_ids.h"
#include "ui/ctl_basics.h"
#include "ui/progress_internal.h"

WinHandle gProgressDlg = 0;
int16_t gProgressCancelable = 0;

namespace {

constexpr uint16_t kTemplate = 604;
constexpr int32_t kItemText = 101, kItemBar = 102, kItemCancel = 103;
constexpr uint16_t kCancelString = 1301;
constexpr size_t kTextMax = 200;

WinCursor gBusyCursor = 0;
bool gBusyFromResources = false;

// One waiting message of the kind, taken, translated and dispatched.
bool PumpOne(uint32_t message) {
  WinMsg m{};
  if (!WinPeekMessage(&m, 0, message, message, PM_REMOVE)) return false;
  WinTranslateMessage(&m);
  WinDispatchMessage(&m);
  return true;
}

} // namespace

void BusySetCursor(int16_t cursor) {
  // Cursors from the program's resources are not drawn by this layer; they fall back to the
  // arrow, and nothing needs releasing when the next one replaces them.
  gBusyFromResources = false;
  if (cursor == -1)
    gBusyCursor = WinLoadCursor(IDC_WAIT);
  else
    gBusyCursor = WinLoadCursor(IDC_ARROW), gBusyFromResources = cursor > 0;
  WinSetCursor(gBusyCursor);
}

void ProgressOpen(int16_t textNo, int32_t range, int16_t cancellable) {
  CtlRegisterClasses();
  BusySetCursor(-1);
  gProgressDlg = DlgCreateParam(kTemplate, WinGetActive(), ProgressDlgProc, 0);
  gProgressCancelable = cancellable;
  if (!gProgressDlg) return;
  WinSendMessage(gProgressDlg, PROG_SETCANCEL, 0, cancellable);
  WinSendMessage(gProgressDlg, PROG_SETRANGE, 0, range < 0 ? 0 : range);
  WinSendMessage(gProgressDlg, PROG_SETTEXT, 0, textNo);
}

void ProgressSetText(int16_t textNo) {
  if (gProgressDlg) WinSendMessage(gProgressDlg, PROG_SETTEXT, 0, textNo);
}

void ProgressSetRange(int32_t range) {
  if (gProgressDlg) WinSendMessage(gProgressDlg, PROG_SETRANGE, 0, range < 0 ? 0 : range);
}

int16_t ProgressStep(int32_t position) {
  if (!PumpOne(WM_TIMER) && !PumpOne(WM_PAINT)) PumpOne(WM_ERASEBKGND);
  if (!gProgressDlg) return 0;
  WinSendMessage(gProgressDlg, PROG_SETPOS, 0, position);
  bool escape = false;
  if (gProgressCancelable) {
    WinMsg m{};
    while (!escape && WinPeekMessage(&m, 0, WM_KEYDOWN, WM_KEYLAST, PM_REMOVE)) {
      WinTranslateMessage(&m);
      WinDispatchMessage(&m);
      if (m.message == WM_CHAR && m.wParam == 27) escape = true;
    }
  }
  return escape ? 1 : 0;
}

void ProgressClose() {
  if (gProgressDlg) WinDestroy(gProgressDlg);
  BusySetCursor(0);
  gProgressDlg = 0;
}

intptr_t ProgressDlgProc(WinHandle hDlg, uint32_t msg, WParam, LParam lParam) {
  switch (msg) {
  case WM_INITDIALOG: CtlCentreOnScreen(hDlg); return 1;
  case WM_COMMAND: return 1; // Enter and Esc do not close it
  case PROG_SETTEXT: {
    std::string text;
    ResGetString(static_cast<uint16_t>(PROGRESS_TEXT_BASE + static_cast<int16_t>(lParam)), text);
    if (text.size() > kTextMax) text.resize(kTextMax);
    text += "...";
    DlgSetItemText(hDlg, kItemText, text);
    WinUpdate(DlgGetItem(hDlg, kItemText));
    return 1;
  }
  case PROG_SETCANCEL: {
    WinHandle line = DlgGetItem(hDlg, kItemCancel);
    std::string text;
    if (lParam) ResGetString(kCancelString, text);
    WinSetText(line, text);
    WinShow(line, lParam ? SW_SHOW : SW_HIDE);
    WinUpdate(line);
    return 1;
  }
  case PROG_SETRANGE:
  case PROG_SETPOS: {
    WinHandle bar = DlgGetItem(hDlg, kItemBar);
    WinSendMessage(bar, msg, 0, lParam);
    WinUpdate(bar);
    return 1;
  }
  default: return 0;
  }
}

int16_t CtlGetCheckedButton(WinHandle hDlg, int16_t firstId, int16_t endId) {
  for (int16_t id = firstId; id < endId; ++id)
    if (DlgIsButtonChecked(hDlg, id) == BST_CHECKED) return id;
  return endId;
}

void ProgressRegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  ProgressRegisterRsb();
  ProgressRegisterBar();
}
