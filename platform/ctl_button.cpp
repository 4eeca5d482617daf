// The BUTTON class: push and default push buttons, check boxes (two and three states, auto
// or not), radio buttons (auto or not), group boxes and owner-drawn buttons.
#include "platform/dlg_internal.h"

namespace {

struct ButtonState {
  uint32_t check = BST_UNCHECKED;
  bool pushed = false;   // drawn pressed
  bool tracking = false; // the mouse holds it
  bool spaceDown = false;
  GdiFont font = 0;
};

CtlStateTable<ButtonState> gButtons;

uint32_t Type(WinHandle w) {
  return WinGetStyle(w) & BS_TYPEMASK;
}

bool IsPush(uint32_t type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON;
}

bool IsRadio(uint32_t type) {
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void Redraw(WinHandle w) {
  WinInvalidateRect(w, nullptr, true);
}

// Unchecks the other auto radio buttons of the group the button belongs to.
void UncheckGroupSiblings(WinHandle w) {
  WinHandle parent = WinGetParent(w);
  if (!parent) return;
  WinHandle first = w;
  while (!(WinGetStyle(first) & WS_GROUP)) {
    WinHandle prev = WinGetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (WinHandle c = first; c; c = WinGetWindow(c, GW_HWNDNEXT)) {
    if (c != first && (WinGetStyle(c) & WS_GROUP)) break;
    if (c != w && WinGetClassName(c) == "BUTTON" && Type(c) == BS_AUTORADIOBUTTON)
      WinSendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(WinHandle w, ButtonState& st) {
  switch (Type(w)) {
  case BS_AUTOCHECKBOX: st.check = st.check ? BST_UNCHECKED : BST_CHECKED; break;
  case BS_AUTO3STATE: st.check = (st.check + 1) % 3; break;
  case BS_AUTORADIOBUTTON:
    st.check = BST_CHECKED;
    UncheckGroupSiblings(w);
    break;
  default: break;
  }
  Redraw(w);
  CtlNotify(w, BN_CLICKED);
}

void DrawCheckMark(GdiDC dc, const WinRect& box, GdiColor color) {
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, color);
  GdiPen old = GdiSelectObject(dc, pen);
  int32_t x = box.left + 3, y = box.top + 5;
  for (int i = 0; i < 3; ++i) {
    GdiMoveTo(dc, x, y + i);
    GdiLineTo(dc, x + 2, y + 2 + i);
    GdiLineTo(dc, x + 7, y - 3 + i);
  }
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
}

void PaintPush(WinHandle w, GdiDC dc, const ButtonState& st, const WinRect& client) {
  WinRect rc = client;
  GdiFillRect(dc, rc, GdiGetSysColorBrush(COLOR_BTNFACE));
  bool focused = WinGetFocus() == w;
  if (Type(w) == BS_DEFPUSHBUTTON || (focused && DlgOwningDialog(w))) {
    GdiFrameRect(dc, rc, GdiGetStockObject(BLACK_BRUSH));
    rc.left++, rc.top++, rc.right--, rc.bottom--;
  }
  if (st.pushed) {
    GdiFrameRect(dc, rc, GdiGetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    WinRect e = rc;
    CtlDrawFrame3D(dc, e, false);
  }
  WinRect text = rc;
  if (st.pushed) text.left += 2, text.top += 2;
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, GdiGetSysColor(WinIsEnabled(w) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  GdiDrawText(dc, CtlWindowText(w), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (focused) {
    WinRect f = {rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
    GdiDrawFocusRect(dc, f);
  }
}

void PaintCheckOrRadio(WinHandle w, GdiDC dc, const ButtonState& st, const WinRect& client) {
  GdiBrush bg = CtlParentBrush(w, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  GdiFillRect(dc, client, bg);
  bool radio = IsRadio(Type(w));
  bool leftText = WinGetStyle(w) & BS_LEFTTEXT;
  int32_t size = 13;
  int32_t top = client.top + (client.bottom - client.top - size) / 2;
  int32_t left = leftText ? client.right - size : client.left;
  WinRect box = {left, top, left + size, top + size};
  bool enabled = WinIsEnabled(w);
  GdiColor fill = GdiGetSysColor(st.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
  if (radio) {
    GdiBrush b = GdiCreateSolidBrush(fill);
    GdiPen p = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNSHADOW));
    GdiBrush ob = GdiSelectObject(dc, b);
    GdiPen op = GdiSelectObject(dc, p);
    GdiEllipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    if (st.check) {
      GdiBrush dot =
          GdiCreateSolidBrush(GdiGetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      GdiSelectObject(dc, dot);
      GdiEllipse(dc, box.left + 4, box.top + 4, box.right - 5, box.bottom - 5);
      GdiSelectObject(dc, b);
      GdiDeleteObject(dot);
    }
    GdiSelectObject(dc, ob);
    GdiSelectObject(dc, op);
    GdiDeleteObject(b);
    GdiDeleteObject(p);
  } else {
    GdiBrush b =
        GdiCreateSolidBrush(st.check == BST_INDETERMINATE ? GdiGetSysColor(COLOR_BTNFACE) : fill);
    GdiFillRect(dc, box, b);
    GdiDeleteObject(b);
    WinRect e = box;
    CtlDrawFrame3D(dc, e, true);
    if (st.check)
      DrawCheckMark(dc, box,
                    GdiGetSysColor(enabled && st.check != BST_INDETERMINATE ? COLOR_WINDOWTEXT
                                                                            : COLOR_GRAYTEXT));
  }
  WinRect text = client;
  if (leftText)
    text.right = box.left - 4;
  else
    text.left = box.right + 4;
  GdiSetBkMode(dc, TRANSPARENT);
  uint32_t fmt = (WinGetStyle(w) & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  std::string t = CtlWindowText(w);
  GdiDrawText(dc, t, text, fmt);
  if (WinGetFocus() == w && !t.empty()) {
    WinRect m = text;
    GdiDrawText(dc, t, m, fmt | DT_CALCRECT);
    int32_t h = m.bottom - m.top;
    int32_t y = (fmt & DT_VCENTER) ? text.top + (text.bottom - text.top - h) / 2 : text.top;
    WinRect f = {m.left - 1, y - 1, m.right + 1, y + h + 1};
    GdiDrawFocusRect(dc, f);
  }
}

void PaintGroup(WinHandle w, GdiDC dc, const WinRect& client) {
  GdiBrush bg = CtlParentBrush(w, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  GdiTextMetrics tm{};
  GdiGetTextMetrics(dc, tm);
  WinRect frame = client;
  frame.top += tm.height / 2;
  GdiDrawEdge(dc, frame, EDGE_ETCHED, BF_RECT);
  std::string t = CtlWindowText(w);
  if (t.empty()) return;
  WinRect m = {client.left + 8, client.top, client.right - 8, client.top + tm.height};
  GdiDrawText(dc, t, m, DT_SINGLELINE | DT_CALCRECT);
  WinRect back = {m.left - 2, client.top, m.right + 2, client.top + tm.height};
  GdiFillRect(dc, back, bg);
  GdiSetBkMode(dc, TRANSPARENT);
  GdiDrawText(dc, t, m, DT_SINGLELINE);
}

void Paint(WinHandle w, ButtonState& st) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w, &ps);
  if (!dc) return;
  WinRect client;
  WinGetClientRect(w, &client);
  GdiFont old = st.font ? GdiSelectObject(dc, st.font) : CtlSelectFont(w, dc);
  uint32_t type = Type(w);
  if (type == BS_OWNERDRAW) {
    WinDrawItemStruct di{};
    di.ctlType = ODT_BUTTON;
    di.ctlId = WinGetId(w);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = (st.pushed ? ODS_SELECTED : 0) | (WinIsEnabled(w) ? 0 : ODS_DISABLED) |
                   (WinGetFocus() == w ? ODS_FOCUS : 0);
    di.hwndItem = w;
    di.hdc = dc;
    di.rcItem = client;
    WinSendMessage(WinGetParent(w), WM_DRAWITEM, di.ctlId, reinterpret_cast<LParam>(&di));
  } else if (type == BS_GROUPBOX) {
    PaintGroup(w, dc, client);
  } else if (IsPush(type)) {
    PaintPush(w, dc, st, client);
  } else {
    PaintCheckOrRadio(w, dc, st, client);
  }
  GdiSelectObject(dc, old);
  WinEndPaint(w, &ps);
}

bool Inside(WinHandle w, LParam lp) {
  WinRect rc;
  WinGetClientRect(w, &rc);
  int32_t x = WinGetXLParam(lp), y = WinGetYLParam(lp);
  return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

LResult ButtonProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_NCCREATE) gButtons.Create(w);
  ButtonState* st = gButtons.Get(w);
  if (!st) return WinDefProc(w, msg, wp, lp);
  uint32_t type = Type(w);
  switch (msg) {
  case WM_NCDESTROY: gButtons.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_GETDLGCODE:
    switch (type) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
    case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
  case WM_SETFONT:
    st->font = static_cast<GdiFont>(wp);
    if (lp) Redraw(w);
    return 0;
  case WM_GETFONT: return st->font;
  case WM_SETTEXT: {
    LResult r = WinDefProc(w, msg, wp, lp);
    Redraw(w);
    return r;
  }
  case WM_ENABLE: Redraw(w); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w, *st); return 0;
  case WM_SETFOCUS:
    Redraw(w);
    if (WinGetStyle(w) & BS_NOTIFY) CtlNotify(w, BN_SETFOCUS);
    return 0;
  case WM_KILLFOCUS:
    if (st->tracking || st->spaceDown) {
      st->tracking = st->spaceDown = false;
      st->pushed = false;
      if (WinGetCapture() == w) WinReleaseCapture();
    }
    Redraw(w);
    if (WinGetStyle(w) & BS_NOTIFY) CtlNotify(w, BN_KILLFOCUS);
    return 0;
  case WM_LBUTTONDBLCLK:
    if ((IsRadio(type) || type == BS_OWNERDRAW) && (WinGetStyle(w) & BS_NOTIFY)) {
      CtlNotify(w, BN_DOUBLECLICKED);
      return 0;
    }
    [[fallthrough]];
  case WM_LBUTTONDOWN:
    if (type == BS_GROUPBOX) return 0;
    WinSetCapture(w);
    if (WinGetFocus() != w) WinSetFocus(w);
    st->tracking = true;
    st->pushed = true;
    Redraw(w);
    return 0;
  case WM_MOUSEMOVE:
    if (st->tracking) {
      bool in = Inside(w, lp);
      if (in != st->pushed) {
        st->pushed = in;
        Redraw(w);
      }
    }
    return 0;
  case WM_LBUTTONUP:
    if (!st->tracking) return 0;
    st->tracking = false;
    WinReleaseCapture();
    st->pushed = false;
    Redraw(w);
    if (Inside(w, lp)) Click(w, *st);
    return 0;
  case WM_CAPTURECHANGED:
    if (st->tracking) {
      st->tracking = false;
      st->pushed = false;
      Redraw(w);
    }
    return 0;
  case WM_KEYDOWN:
    if (static_cast<int32_t>(wp) == VK_SPACE && type != BS_GROUPBOX) {
      st->spaceDown = true;
      st->pushed = true;
      Redraw(w);
      return 0;
    }
    return WinDefProc(w, msg, wp, lp);
  case WM_KEYUP:
    if (static_cast<int32_t>(wp) == VK_SPACE && st->spaceDown) {
      st->spaceDown = false;
      st->pushed = false;
      Redraw(w);
      Click(w, *st);
      return 0;
    }
    return WinDefProc(w, msg, wp, lp);
  case WM_CHAR: return 0;
  case BM_GETCHECK: return IsPush(type) || type == BS_GROUPBOX ? 0 : st->check;
  case BM_SETCHECK:
    if (IsPush(type) || type == BS_GROUPBOX) return 0;
    st->check = static_cast<uint32_t>(wp) > 2 ? BST_CHECKED : static_cast<uint32_t>(wp);
    if (st->check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
      st->check = BST_CHECKED;
    Redraw(w);
    return 0;
  case BM_GETSTATE:
    return st->check | (st->pushed ? BST_PUSHED : 0) | (WinGetFocus() == w ? BST_FOCUS : 0);
  case BM_SETSTATE:
    st->pushed = wp != 0;
    Redraw(w);
    return 0;
  case BM_SETSTYLE:
    WinSetLong(w, GWL_STYLE,
               static_cast<int32_t>((WinGetStyle(w) & ~BS_TYPEMASK) | (wp & BS_TYPEMASK)));
    if (lp) Redraw(w);
    return 0;
  case BM_CLICK:
    if (WinIsEnabled(w)) Click(w, *st);
    return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

void CtlRegisterButton() {
  WinClass c{};
  c.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC | CS_GLOBALCLASS;
  c.proc = ButtonProc;
  c.windowExtra = sizeof(void*);
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.className = "BUTTON";
  WinRegisterClass(c);
}
