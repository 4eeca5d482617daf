// What the system controls share: registering them and the dialog class, the parent's colour
// choice, fonts, notifications and a few drawing helpers.
#include "platform/dlg_internal.h"

#include <algorithm>

// Registers the dialog and control window classes and holds the painting and notification helpers
// the controls share. CtlParentBrush, CtlSelectFont and CtlNotify work by sending messages, so
// handlers of the parent, the dialog or the control itself run before they return. The done flag
// is set before the first class is registered, so a second call returns at once. CtlSelectFont
// hands back the font it displaced, which the caller must select again before giving up the DC.
void DlgRegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WinClass c{};
  c.style = CS_DBLCLKS | CS_GLOBALCLASS;
  c.proc = DlgDefProc;
  c.windowExtra = DLG_WINDOW_EXTRA;
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.background = 0; // WM_ERASEBKGND paints with the parent's choice
  c.className = DLG_CLASS;
  WinRegisterClass(c);
  CtlRegisterButton();
  CtlRegisterStatic();
  CtlRegisterEdit();
  CtlRegisterListBox();
  CtlRegisterComboBox();
  CtlRegisterScrollBar();
  CtlRegisterStatusBar();
}

GdiBrush CtlParentBrush(WinHandle hwnd, GdiDC dc, uint32_t ctlColorMsg, int defaultColor) {
  // The default colours go into the DC before the message is sent, so that a parent's handler can
  // override them. If no brush comes back, the system brush for defaultColor is used.
  GdiSetTextColor(dc, GdiGetSysColor(WinIsEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  GdiSetBkColor(dc, GdiGetSysColor(defaultColor));
  WinHandle parent = WinGetParent(hwnd);
  GdiBrush b = 0;
  if (parent && (WinGetStyle(hwnd) & WS_CHILD))
    b = static_cast<GdiBrush>(WinSendMessage(parent, ctlColorMsg, dc, static_cast<LParam>(hwnd)));
  return b ? b : GdiGetSysColorBrush(defaultColor);
}

GdiFont CtlSelectFont(WinHandle hwnd, GdiDC dc) {
  // The control's own font comes first, then the owning dialog's, then the stock font.
  GdiFont f = static_cast<GdiFont>(WinSendMessage(hwnd, WM_GETFONT, 0, 0));
  if (!f) {
    if (WinHandle dlg = DlgOwningDialog(hwnd))
      f = static_cast<GdiFont>(WinSendMessage(dlg, WM_GETFONT, 0, 0));
  }
  if (!f) f = GdiGetStockObject(DEFAULT_GUI_FONT);
  return GdiSelectObject(dc, f);
}

void CtlNotify(WinHandle hwnd, uint32_t code) {
  WinHandle parent = WinGetParent(hwnd);
  if (!parent || !(WinGetStyle(hwnd) & WS_CHILD)) return;
  WinSendMessage(parent, WM_COMMAND, WinMakeWParam(WinGetId(hwnd), code),
                 static_cast<LParam>(hwnd));
}

int32_t CtlLineHeight(WinHandle hwnd, GdiFont font) {
  GdiDC dc = WinGetDC(hwnd);
  if (!dc) return 13;
  GdiFont old = font ? GdiSelectObject(dc, font) : CtlSelectFont(hwnd, dc);
  GdiTextMetrics tm{};
  GdiGetTextMetrics(dc, tm);
  GdiSelectObject(dc, old);
  WinReleaseDC(hwnd, dc);
  return tm.height > 0 ? tm.height : 13;
}

void CtlDrawFrame3D(GdiDC dc, WinRect rc, bool sunken) {
  GdiDrawEdge(dc, rc, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void CtlDrawArrow(GdiDC dc, const WinRect& rc, int direction, bool enabled) {
  int32_t w = rc.right - rc.left, h = rc.bottom - rc.top;
  // In a 16 by 16 box at the origin size is 4, and direction 0 gives the points (4,10), (12,10)
  // and (8,5).
  int32_t size = std::min(w, h) / 4;
  if (size < 2) size = 2;
  int32_t cx = rc.left + w / 2, cy = rc.top + h / 2;
  GdiPoint p[3];
  switch (direction) {
  case 0:
    p[0] = {cx - size, cy + size / 2}, p[1] = {cx + size, cy + size / 2},
    p[2] = {cx, cy - size / 2 - 1};
    break;
  case 1:
    p[0] = {cx - size, cy - size / 2}, p[1] = {cx + size, cy - size / 2},
    p[2] = {cx, cy + size / 2 + 1};
    break;
  case 2:
    p[0] = {cx + size / 2, cy - size}, p[1] = {cx + size / 2, cy + size},
    p[2] = {cx - size / 2 - 1, cy};
    break;
  default:
    p[0] = {cx - size / 2, cy - size}, p[1] = {cx - size / 2, cy + size},
    p[2] = {cx + size / 2 + 1, cy};
    break;
  }
  GdiColor c = GdiGetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  GdiBrush b = GdiCreateSolidBrush(c);
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, c);
  GdiBrush ob = GdiSelectObject(dc, b);
  GdiPen op = GdiSelectObject(dc, pen);
  GdiPolygon(dc, p);
  // The old brush and pen go back in first, because GDI objects must not be deleted while selected
  // into a DC.
  GdiSelectObject(dc, ob);
  GdiSelectObject(dc, op);
  GdiDeleteObject(b);
  GdiDeleteObject(pen);
}

std::string CtlWindowText(WinHandle hwnd) {
  return WinGetTextString(hwnd);
}
