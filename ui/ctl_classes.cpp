// Registration of the toolkit's window classes, and the two whose procedures are this
// module's: RDLG (the dialog manager's default procedure) and MENUWND.
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/color_pick.h"
#include "ui/ctl_basics.h"
#include "ui/decor_controls.h"
#include "ui/dynalist.h"
#include "ui/ftext_window.h"
#include "ui/gattab.h"
#include "ui/numcontrol.h"
#include "ui/popup_menu.h"
#include "ui/progress.h"

// Registers the window classes of the toolkit once per run and supplies the window procedures of
// two of them. CtlRegisterClasses is the entry point: it registers RDLG and MENUWND itself and
// calls the other modules for theirs. RDLG windows leave their messages to the dialog manager,
// while MENUWND answers a few itself.
LResult RDlgWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  return DlgDefProc(hwnd, msg, wParam, lParam);
}

LResult MenuWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  // Answered here without the default handling; 0 from WM_CREATE lets the creation go on.
  case WM_CREATE:
  case WM_SETCURSOR:
  case WM_INITMENU:
  case WM_INITMENUPOPUP:
  case WM_ENTERMENULOOP:
  case WM_EXITMENULOOP: return 0;
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

void CtlRegisterClasses() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a nested call returns at once and a failed registration is not
  // retried.
  done = true;
  DlgRegisterClasses();
  ButtonsRegisterClasses();
  WinClass c{};
  c.style = CS_DBLCLKS | CS_GLOBALCLASS;
  c.proc = RDlgWndProc;
  // The dialog manager keeps its own per-window data in these extra bytes.
  c.windowExtra = DLG_WINDOW_EXTRA;
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.background = GdiGetStockObject(LTGRAY_BRUSH);
  c.className = "RDLG";
  WinRegisterClass(c); // a failed registration is ignored

  WinClass m{};
  m.style = CS_HREDRAW | CS_VREDRAW;
  m.proc = MenuWndProc;
  m.cursor = WinLoadCursor(IDC_ARROW);
  m.background = GdiGetStockObject(WHITE_BRUSH);
  m.className = "MENUWND";
  WinRegisterClass(m);

  FtextRegisterClasses();
  DynaListRegister();
  GatTabRegisterClass();
  NumCtlRegisterClasses();
  ProgressRegisterClasses();
  PopupRegisterClass();
  DecorRegisterClasses();
  ColorPickRegisterClass();
}

void CtlFreeClasses() {
  FtextFreeClasses();
}
