// Small helpers over a dialog's items.
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"

#include <cstdio>
#include <string>

namespace {
// Looks up a dialog's item by id and reads or changes its text, focus, font or place. Nearly every
// helper starts with DlgGetItem and treats a missing item as a quiet no, 0 or no action. The
// rectangle helpers build on each other: client rectangle, then screen rectangle, then the pressed
// test. The number buffer and the remembered field id are shared by all dialogs.
char gItemNumber[16]; // the shared formatting buffer
int16_t gFieldId = 0;
} // namespace

void CtlSetItemLong(WinHandle hDlg, int16_t ctlId, int32_t value) {
  // The longest value, -2147483648, takes 12 bytes with its zero, so the 16 suffice.
  std::snprintf(gItemNumber, sizeof gItemNumber, "%ld", static_cast<long>(value));
  DlgSetItemText(hDlg, ctlId, gItemNumber);
}

bool CtlIsEnabled(WinHandle hDlg, int16_t ctlId) {
  WinHandle w = DlgGetItem(hDlg, ctlId);
  return w && WinIsEnabled(w);
}

bool CtlIsVisible(WinHandle hDlg, int16_t ctlId) {
  WinHandle w = DlgGetItem(hDlg, ctlId);
  return w && WinIsVisible(w);
}

WinHandle CtlSetFocus(WinHandle hDlg, int16_t ctlId) {
  WinHandle w = DlgGetItem(hDlg, ctlId);
  if (w) WinSetFocus(w);
  return w;
}

int16_t CtlGetFocusId() {
  WinHandle f = WinGetFocus();
  return f ? static_cast<int16_t>(WinGetId(f)) : 0;
}

void CtlGetItemClientRect(WinHandle hDlg, int16_t ctlId, GdiRect& out) {
  // Cleared first, so a missing item gives an empty rectangle here and in CtlGetScreenRect.
  out = {0, 0, 0, 0};
  if (WinHandle w = DlgGetItem(hDlg, ctlId)) WinGetClientRect(w, &out);
}

void CtlGetScreenRect(WinHandle hDlg, int16_t ctlId, GdiRect& out) {
  CtlGetItemClientRect(hDlg, ctlId, out);
  if (WinHandle w = DlgGetItem(hDlg, ctlId)) CtlRectToScreen(w, out);
}

int16_t CtlRectToScreen(WinHandle hwnd, GdiRect& rect) {
  WinPoint pts[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  WinMapPoints(hwnd, 0, pts, 2);
  rect = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
  return 1;
}

void CtlCentreItem(WinHandle hDlg, int16_t ctlId) {
  WinHandle w = DlgGetItem(hDlg, ctlId);
  if (!w) return;
  WinRect dlg, item;
  WinGetClientRect(hDlg, &dlg);
  WinGetWindowRect(w, &item);
  WinPoint topLeft{item.left, item.top};
  // A child window is placed in its parent's client coordinates, so the screen position is
  // converted to keep the item's height in the dialog unchanged.
  WinScreenToClient(hDlg, &topLeft);
  int32_t width = item.right - item.left;
  // A client width of 300 and an item width of 80 give a left edge of 150 - 40 = 110.
  WinSetPos(w, 0, (dlg.right - dlg.left) / 2 - width / 2, topLeft.y, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CtlCentreOnScreen(WinHandle hwnd) {
  WinRect r, work = WinGetWorkArea();
  WinGetWindowRect(hwnd, &r);
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  // The work area need not start at 0, so its left and top are added to the centring offset.
  WinSetPos(hwnd, 0, work.left + (work.right - work.left - w) / 2,
            work.top + (work.bottom - work.top - h) / 2, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

uint32_t CtlGetItemFont(WinHandle hDlg, int16_t ctlId) {
  WinHandle w = DlgGetItem(hDlg, ctlId);
  return w ? static_cast<uint32_t>(WinSendMessage(w, WM_GETFONT, 0, 0)) : 0;
}

void CtlSetItemFont(WinHandle hDlg, int16_t ctlId, uint32_t font) {
  // The final 1 asks for an immediate redraw. The control does not own the font, so the caller
  // must keep it alive while it is in use.
  if (WinHandle w = DlgGetItem(hDlg, ctlId)) WinSendMessage(w, WM_SETFONT, font, 1);
}

int16_t CtlGetDataHandle(WinHandle hDlg, int16_t ctlId, MemHandle& out) {
  WinHandle w = DlgGetItem(hDlg, ctlId);
  out = w ? static_cast<MemHandle>(WinSendMessage(w, FTM_GETSTATE, 0, 0)) : 0;
  return out ? 1 : 0;
}

int16_t CtlCurrentFieldId(int16_t fieldId) {
  // After 5, a call with 0 answers 5; a call with -1 clears it and answers 0.
  if (fieldId > 0) gFieldId = fieldId;
  if (fieldId < 0) gFieldId = 0;
  return gFieldId;
}

int16_t CtlGetPressedRect(WinHandle hDlg, int16_t ctlId, GdiRect& out) {
  // Both bits of the asynchronous state count: down now, or pressed since the last query.
  if (WinGetAsyncKeyState(VK_LBUTTON) == 0 && WinGetAsyncKeyState(VK_RBUTTON) == 0) return 0;
  WinHandle w = DlgGetItem(hDlg, ctlId);
  // Up to here out has not been written, so a caller may not read it after these early exits.
  if (!w || WinGetFocus() != w) return 0;
  CtlGetScreenRect(hDlg, ctlId, out);
  WinPoint p{};
  WinGetCursorPos(&p);
  // The right and bottom edges lie outside, as is usual for Windows rectangles.
  bool inside = p.x >= out.left && p.x < out.right && p.y >= out.top && p.y < out.bottom;
  return inside ? 1 : 0;
}
