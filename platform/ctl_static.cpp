// The STATIC class: text (left, centred, right, no word wrap, simple), icons, bitmaps,
// filled rectangles, frames and etched lines.
#include "platform/dlg_internal.h"

#include <cstdlib>

namespace {

// Shows a fixed text, picture or shape chosen by the type bits of the window style. StaticProc
// keeps the font, icon and bitmap per window from WM_NCCREATE to WM_NCDESTROY, and Paint reads
// them together with the style and the window text each time. A picture comes from a resource
// number in the window name at creation or from a later message. ownsBitmap records which of the
// two supplied the bitmap, and so whether the control has to delete it.
struct StaticState {
  GdiFont font = 0;
  WinIcon icon = 0;
  GdiBitmap bitmap = 0;
  bool ownsBitmap = false;
};

CtlStateTable<StaticState> gStatics;

uint32_t Type(WinHandle w) {
  return WinGetStyle(w) & SS_TYPEMASK;
}

// Frees the previous bitmap if the control loaded it, unless the same handle is being set again.
// Calling it with 0 releases what is held.
void SetBitmap(StaticState& st, GdiBitmap b, bool owns) {
  if (st.ownsBitmap && st.bitmap && st.bitmap != b) GdiDeleteObject(st.bitmap);
  st.bitmap = b;
  st.ownsBitmap = owns;
}

// A resource given by number in the template ("#1250").
int32_t ResourceNumber(const std::string& text) {
  // 0 means that no number was given: "#1250" yields 1250, while "#abc" and plain text yield 0.
  if (text.size() < 2 || text[0] != '#') return 0;
  return std::atoi(text.c_str() + 1);
}

// The system's standard icons, drawn 32 x 32.
void DrawIcon(GdiDC dc, int32_t x, int32_t y, WinIcon icon) {
  const char* mark = nullptr;
  GdiColor fill = 0, ink = GdiRgb(255, 255, 255);
  bool triangle = false;
  // Icons are recognised by handle, which relies on WinLoadIcon giving the same handle for the
  // same id each time.
  if (icon == WinLoadIcon(IDI_HAND)) {
    mark = "X", fill = GdiRgb(255, 0, 0);
  } else if (icon == WinLoadIcon(IDI_QUESTION)) {
    mark = "?", fill = GdiRgb(255, 255, 255), ink = GdiRgb(0, 0, 255);
  } else if (icon == WinLoadIcon(IDI_EXCLAMATION)) {
    mark = "!", fill = GdiRgb(255, 255, 0), ink = GdiRgb(0, 0, 0), triangle = true;
  } else if (icon == WinLoadIcon(IDI_ASTERISK)) {
    mark = "i", fill = GdiRgb(255, 255, 255), ink = GdiRgb(0, 0, 255);
  } else if (icon) {
    // Any other icon is drawn as a plain disc without a mark; a null icon draws nothing.
    mark = "", fill = GdiRgb(0, 128, 128);
  } else {
    return;
  }
  GdiBrush b = GdiCreateSolidBrush(fill);
  GdiPen p = GdiCreatePen(PS_SOLID, 1, GdiRgb(0, 0, 0));
  GdiBrush ob = GdiSelectObject(dc, b);
  GdiPen op = GdiSelectObject(dc, p);
  if (triangle) {
    GdiPoint pts[3] = {{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}};
    GdiPolygon(dc, pts);
  } else {
    GdiEllipse(dc, x + 1, y + 1, x + 31, y + 31);
  }
  // The old brush and pen go back first, because an object still selected into a DC must not be
  // deleted.
  GdiSelectObject(dc, ob);
  GdiSelectObject(dc, op);
  GdiDeleteObject(b);
  GdiDeleteObject(p);
  // A negative height asks for the size of the characters themselves, without the internal
  // leading.
  GdiFont f = GdiCreateFont(-20, 700, false, false, "Arial");
  GdiFont of = GdiSelectObject(dc, f);
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, ink);
  // The mark sits lower in the triangle, whose upper part is too narrow for it.
  WinRect r = {x, y + (triangle ? 6 : 2), x + 32, y + 32};
  GdiDrawText(dc, mark, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  GdiSelectObject(dc, of);
  GdiDeleteObject(f);
}

void Paint(WinHandle w, StaticState& st) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w, &ps);
  if (!dc) return;
  WinRect rc;
  WinGetClientRect(w, &rc);
  uint32_t style = WinGetStyle(w);
  uint32_t type = Type(w);
  // The previous font is kept for every type and put back before the paint ends.
  GdiFont old = st.font ? GdiSelectObject(dc, st.font) : CtlSelectFont(w, dc);
  switch (type) {
  case SS_BLACKRECT: GdiFillRect(dc, rc, GdiGetSysColorBrush(COLOR_WINDOWFRAME)); break;
  case SS_GRAYRECT: GdiFillRect(dc, rc, GdiGetSysColorBrush(COLOR_BTNSHADOW)); break;
  case SS_WHITERECT: GdiFillRect(dc, rc, GdiGetSysColorBrush(COLOR_WINDOW)); break;
  case SS_BLACKFRAME: GdiFrameRect(dc, rc, GdiGetSysColorBrush(COLOR_WINDOWFRAME)); break;
  case SS_GRAYFRAME: GdiFrameRect(dc, rc, GdiGetSysColorBrush(COLOR_BTNSHADOW)); break;
  case SS_WHITEFRAME: GdiFrameRect(dc, rc, GdiGetSysColorBrush(COLOR_WINDOW)); break;
  case SS_ETCHEDHORZ: {
    // The line is 2 pixels thick at the top edge, however tall the control is.
    WinRect e = {rc.left, rc.top, rc.right, rc.top + 2};
    GdiDrawEdge(dc, e, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
    break;
  }
  case SS_ETCHEDVERT: {
    WinRect e = {rc.left, rc.top, rc.left + 2, rc.bottom};
    GdiDrawEdge(dc, e, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
    break;
  }
  case SS_ETCHEDFRAME: GdiDrawEdge(dc, rc, EDGE_ETCHED, BF_RECT); break;
  case SS_ICON:
  case SS_BITMAP: {
    GdiBrush bg = CtlParentBrush(w, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    GdiFillRect(dc, rc, bg);
    if (type == SS_ICON) {
      DrawIcon(dc, rc.left, rc.top, st.icon);
    } else if (st.bitmap) {
      GdiSize sz = GdiGetBitmapSize(st.bitmap);
      int32_t x = rc.left, y = rc.top;
      if (style & SS_CENTERIMAGE) {
        // A bitmap larger than the control gets a negative offset and is cut on both sides: 120
        // pixels in a width of 100 start at -10.
        x = (rc.right - rc.left - sz.cx) / 2;
        y = (rc.bottom - rc.top - sz.cy) / 2;
      }
      GdiDC mem = GdiCreateCompatibleDC(dc);
      GdiBitmap ob = GdiSelectObject(mem, st.bitmap);
      GdiBitBlt(dc, x, y, sz.cx, sz.cy, mem, 0, 0, SRCCOPY);
      // Takes the bitmap out of the memory DC before that is deleted, so that it can be selected
      // or deleted later.
      GdiSelectObject(mem, ob);
      GdiDeleteDC(mem);
    }
    break;
  }
  case SS_OWNERDRAW: {
    WinDrawItemStruct di{};
    di.ctlType = ODT_STATIC;
    di.ctlId = WinGetId(w);
    di.itemAction = ODA_DRAWENTIRE;
    di.hwndItem = w;
    di.hdc = dc;
    di.rcItem = rc;
    // di lives on the stack, which is enough because the parent draws before this call returns.
    WinSendMessage(WinGetParent(w), WM_DRAWITEM, di.ctlId, reinterpret_cast<LParam>(&di));
    break;
  }
  default: {
    GdiBrush bg = CtlParentBrush(w, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    GdiFillRect(dc, rc, bg);
    uint32_t fmt = 0;
    switch (type) {
    case SS_CENTER: fmt = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: fmt = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: fmt = DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: fmt = DT_EXPANDTABS; break;
    default: fmt = DT_WORDBREAK | DT_EXPANDTABS; break;
    }
    if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
    // Vertical centring works on a single line only, so word wrap has to be removed.
    if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    GdiSetBkMode(dc, TRANSPARENT);
    // Set after the WM_CTLCOLORSTATIC step, so grey wins over a colour the parent chose there.
    if (!WinIsEnabled(w)) GdiSetTextColor(dc, GdiGetSysColor(COLOR_GRAYTEXT));
    GdiDrawText(dc, CtlWindowText(w), rc, fmt);
    break;
  }
  }
  if (style & SS_SUNKEN) {
    WinRect e = rc;
    GdiDrawEdge(dc, e, BDR_SUNKENOUTER, BF_RECT);
  }
  GdiSelectObject(dc, old);
  WinEndPaint(w, &ps);
}

LResult StaticProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  // Created before the lookup, so the state is ready when WM_CREATE reads the resource number.
  if (msg == WM_NCCREATE) gStatics.Create(w);
  StaticState* st = gStatics.Get(w);
  if (!st) return WinDefProc(w, msg, wp, lp);
  switch (msg) {
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    std::string text = cs && cs->name ? cs->name : "";
    int32_t n = ResourceNumber(text);
    // A bitmap loaded here belongs to the control. The icon below carries no such mark and is
    // never freed.
    if (Type(w) == SS_BITMAP && n > 0)
      SetBitmap(*st, GdiLoadBitmap(static_cast<uint16_t>(n)), true);
    if (Type(w) == SS_ICON && n > 0) st->icon = WinLoadIcon(static_cast<uint32_t>(n));
    return 0;
  }
  case WM_NCDESTROY:
    // Has to come before Destroy, while the state still knows whether the bitmap must be deleted.
    SetBitmap(*st, 0, false);
    gStatics.Destroy(w);
    return WinDefProc(w, msg, wp, lp);
  case WM_GETDLGCODE: return DLGC_STATIC;
  case WM_SETFONT:
    st->font = static_cast<GdiFont>(wp);
    if (lp) WinInvalidateRect(w, nullptr, true);
    return 0;
  case WM_GETFONT: return st->font;
  case WM_SETTEXT: {
    // The default handling stores the new text first; the repaint then reads it back from the
    // window.
    LResult r = WinDefProc(w, msg, wp, lp);
    WinInvalidateRect(w, nullptr, true);
    return r;
  }
  case WM_ENABLE: WinInvalidateRect(w, nullptr, true); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w, *st); return 0;
  // Without SS_NOTIFY the mouse falls through to the window beneath, so a label does not block
  // clicks meant for what lies under it.
  case WM_NCHITTEST: return (WinGetStyle(w) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
  case WM_LBUTTONDOWN:
    if (WinGetStyle(w) & SS_NOTIFY) CtlNotify(w, STN_CLICKED);
    return 0;
  case WM_LBUTTONDBLCLK:
    if (WinGetStyle(w) & SS_NOTIFY) CtlNotify(w, STN_DBLCLK);
    return 0;
  case STM_SETICON: {
    WinIcon old = st->icon;
    st->icon = static_cast<WinIcon>(wp);
    WinInvalidateRect(w, nullptr, true);
    return old;
  }
  case STM_GETICON: return st->icon;
  case STM_SETIMAGE: {
    LResult old = 0;
    if (wp == IMAGE_ICON) {
      old = st->icon;
      st->icon = static_cast<WinIcon>(lp);
    } else if (wp == IMAGE_BITMAP) {
      // A bitmap the control loaded is about to be deleted by SetBitmap, so 0 is answered instead
      // of a dead handle. One set by the program is handed back and remains the program's to free.
      old = st->ownsBitmap ? 0 : static_cast<GdiObject>(st->bitmap);
      SetBitmap(*st, static_cast<GdiBitmap>(lp), false);
    }
    WinInvalidateRect(w, nullptr, true);
    return old;
  }
  case STM_GETIMAGE: return wp == IMAGE_ICON ? st->icon : wp == IMAGE_BITMAP ? static_cast<GdiObject>(st->bitmap) : 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

void CtlRegisterStatic() {
  WinClass c{};
  // CS_DBLCLKS is needed for STN_DBLCLK, as the window gets no double-click message without it.
  c.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
  c.proc = StaticProc;
  c.windowExtra = sizeof(void*);
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.className = "STATIC";
  WinRegisterClass(c);
}
