// Registration of the push button and label classes, with the class styles and backgrounds
// the dialogs expect of them.
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"

void ButtonsRegisterClasses() {
  struct Row {
    const char* name;
    WinProc proc;
    uint32_t style;
    GdiBrush background;
  } const rows[] = {
      {"RWBUTT", RwButtWndProc, 0, GdiGetSysColorBrush(COLOR_BTNFACE)},
      {"BITMAPBTN", BitmapBtnWndProc, CS_HREDRAW | CS_VREDRAW, GdiGetStockObject(LTGRAY_BRUSH)},
      {"PICTBTN", PictBtnWndProc, CS_HREDRAW | CS_VREDRAW, GdiGetStockObject(LTGRAY_BRUSH)},
      {"POPUPCTRL", PopupCtrlWndProc, CS_HREDRAW | CS_VREDRAW, GdiGetStockObject(WHITE_BRUSH)},
      {"NEWSTATIC", NewStaticWndProc, CS_HREDRAW | CS_VREDRAW, GdiGetStockObject(LTGRAY_BRUSH)},
  };
  for (const Row& r : rows) {
    WinClass c{};
    c.style = r.style;
    c.proc = r.proc;
    c.cursor = WinLoadCursor(IDC_ARROW);
    c.background = r.background;
    c.className = r.name;
    WinRegisterClass(c); // a second registration fails harmlessly
  }
}
