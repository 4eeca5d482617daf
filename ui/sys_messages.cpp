// Work area and single-message pumps.
#include "ui/sys_messages.h"

#include "platform/win.h"

// Measures the work area and dispatches single waiting messages, picked by kind or by window.
int32_t SysWorkAreaWidth() {
  WinRect r = WinGetWorkArea();
  return r.right - r.left;
}

int32_t SysWorkAreaHeight() {
  WinRect r = WinGetWorkArea();
  return r.bottom - r.top;
}

void SysPumpPaintMessage() {
  WinMsg msg;
  for (uint32_t kind : {WM_TIMER, WM_PAINT, WM_ERASEBKGND})
    if (WinPeekMessage(&msg, 0, kind, kind, PM_REMOVE)) {
      WinDispatchMessage(&msg);
      return;
    }
}

void SysPumpWindowMessage(WinHandle window) {
  WinMsg msg;
  // Without the null check, 0 would take messages of any window, as SysPumpPaintMessage does on
  // purpose.
  if (window && WinPeekMessage(&msg, window, 0, 0, PM_REMOVE)) WinDispatchMessage(&msg);
}
