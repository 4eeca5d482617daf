// The status bar: a strip along the bottom of its parent divided into parts, each with a
// text (a tab centres what follows it, two tabs align it right) or drawn by the parent, and
// a simple mode with one part; clicks reach the parent as NM_CLICK notifications.
#include "platform/dlg_internal.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps a part list and one extra simple part for each bar window, and uses PartRect as the single
// source of geometry for painting, mouse hits and SB_GETRECT. BarProc makes the state at
// WM_NCCREATE and looks it up again for each message; messages that change texts or parts
// invalidate the window, and Paint later draws what the state then holds. The bar chooses its own
// place: Reposition runs at WM_CREATE and on a WM_SIZE it did not cause itself. Mouse messages and
// owner-drawn parts are sent to the parent, which has answered by the time the call returns.
constexpr int32_t kSimplePart = 255;
constexpr int32_t kMaxParts = 256;

struct Part {
  // An x position in the bar's client area, not a width; the left edge is derived from the part
  // before.
  int32_t right = -1; // -1: to the bar's right edge
  std::string text;
  // Holds the bits 0xFF00 of the SB_SETTEXT wParam, unshifted, so SBT_* values can be tested
  // directly.
  uint32_t type = 0;  // SBT_* flags
  uintptr_t data = 0; // owner-drawn parts
};

struct BarState {
  std::vector<Part> parts{Part{}};
  Part simple;
  bool simpleMode = false;
  GdiFont font = 0;
  int32_t minHeight = 0;
  bool placing = false; // moving itself, so its own WM_SIZE is not taken as the parent's
};

CtlStateTable<BarState> gBars;

// The height is the font's line height plus 8, but at least minHeight: a 16-pixel font gives 24,
// and a font that reports no height counts as 13 and gives 21.
int32_t BarHeight(WinHandle w, BarState& st) {
  GdiDC dc = WinGetDC(w);
  GdiFont old = GdiSelectObject(dc, st.font ? st.font : GdiFont(GdiGetStockObject(DEFAULT_GUI_FONT)));
  GdiTextMetrics tm{};
  GdiGetTextMetrics(dc, tm);
  GdiSelectObject(dc, old);
  WinReleaseDC(w, dc);
  return std::max(st.minHeight, (tm.height > 0 ? tm.height : 13) + 8);
}

// Ignores the size the bar was given and spans the parent's client width. With a client area of
// 640 by 480 and a height of 21, the bar goes to y 459 and is 640 wide.
void Reposition(WinHandle w, BarState& st) {
  WinHandle parent = WinGetParent(w);
  if (!parent) return;
  WinRect pr;
  WinGetClientRect(parent, &pr);
  int32_t h = BarHeight(w, st);
  // The flag has to surround the call: a WM_SIZE arriving while WinSetPos runs would otherwise
  // enter Reposition again.
  st.placing = true;
  WinSetPos(w, 0, 0, pr.bottom - h, pr.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
  st.placing = false;
}

// Each part starts 2 pixels after the previous one's right edge. Rights of 100, 200 and -1 in a
// bar 300 wide give 0 to 100, 102 to 200 and 202 to 300. Outside simple mode i must be a valid
// index, as it is not checked here; in simple mode it is ignored.
WinRect PartRect(WinHandle w, const BarState& st, int32_t i) {
  WinRect rc;
  WinGetClientRect(w, &rc);
  if (st.simpleMode) return {rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom};
  int32_t left = i == 0 ? 0 : st.parts[static_cast<size_t>(i - 1)].right + 2;
  int32_t right = st.parts[static_cast<size_t>(i)].right;
  if (right < 0 || right > rc.right) right = rc.right;
  return {left, rc.top + 2, right, rc.bottom};
}

// Draws the edge first and the content inside it. The text uses whatever font is selected in dc,
// so Paint selects the bar's font before calling this.
void DrawPart(WinHandle w, GdiDC dc, const Part& p, WinRect r, int32_t index) {
  if (!(p.type & SBT_NOBORDERS)) {
    WinRect e = r;
    GdiDrawEdge(dc, e, (p.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  }
  WinRect inner = {r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
  if (p.type & SBT_OWNERDRAW) {
    WinDrawItemStruct di{};
    di.ctlId = WinGetId(w);
    di.itemId = static_cast<uint32_t>(index);
    di.itemAction = ODA_DRAWENTIRE;
    di.hwndItem = w;
    di.hdc = dc;
    di.rcItem = inner;
    di.itemData = p.data;
    // The parent draws during this call; di lives on the stack and must not be kept afterwards.
    WinSendMessage(WinGetParent(w), WM_DRAWITEM, di.ctlId, reinterpret_cast<LParam>(&di));
    return;
  }
  std::string_view t = p.text;
  uint32_t align = DT_LEFT;
  // Two tabs are tested before one, since such a text also starts with a single tab. "\t\tLn 4" is
  // drawn as "Ln 4" at the right.
  if (t.starts_with("\t\t")) {
    align = DT_RIGHT;
    t.remove_prefix(2);
  } else if (t.starts_with('\t')) {
    align = DT_CENTER;
    t.remove_prefix(1);
  }
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, GdiGetSysColor(COLOR_BTNTEXT));
  GdiDrawText(dc, t, inner, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void Paint(WinHandle w, BarState& st) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w, &ps);
  if (!dc) return;
  WinRect rc;
  WinGetClientRect(w, &rc);
  GdiFillRect(dc, rc, GdiGetSysColorBrush(COLOR_BTNFACE));
  GdiFont old = GdiSelectObject(dc, st.font ? st.font : GdiFont(GdiGetStockObject(DEFAULT_GUI_FONT)));
  if (st.simpleMode) {
    DrawPart(w, dc, st.simple, PartRect(w, st, 0), kSimplePart);
  } else {
    for (size_t i = 0; i < st.parts.size(); ++i)
      DrawPart(w, dc, st.parts[i], PartRect(w, st, static_cast<int32_t>(i)),
               static_cast<int32_t>(i));
  }
  if (WinGetStyle(w) & SBARS_SIZEGRIP) {
    GdiPen pen = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNSHADOW));
    GdiPen op = GdiSelectObject(dc, pen);
    // k takes the values 3, 7 and 11, giving three diagonal lines across the bottom right corner.
    for (int32_t k = 3; k < 12; k += 4) {
      GdiMoveTo(dc, rc.right - k, rc.bottom - 1);
      GdiLineTo(dc, rc.right, rc.bottom - 1 - k);
    }
    GdiSelectObject(dc, op);
    GdiDeleteObject(pen);
  }
  GdiSelectObject(dc, old);
  WinEndPaint(w, &ps);
}

// The low byte of wp is the index and the next byte carries the type: 0x0102 means part 2 with
// type 0x0100. An index past the last part gives null, which callers must test.
Part* PartAt(BarState& st, WParam wp) {
  int32_t i = static_cast<int32_t>(wp & 0xFF);
  if (i == kSimplePart) return &st.simple;
  return i < static_cast<int32_t>(st.parts.size()) ? &st.parts[static_cast<size_t>(i)] : nullptr;
}

void NotifyMouse(WinHandle w, BarState& st, int32_t code, LParam lp) {
  DlgNotifyMouse nm{};
  nm.hdr.hwndFrom = w;
  nm.hdr.idFrom = WinGetId(w);
  nm.hdr.code = code;
  nm.pt = {WinGetXLParam(lp), WinGetYLParam(lp)};
  nm.itemSpec = static_cast<uintptr_t>(-1);
  if (st.simpleMode) {
    nm.itemSpec = kSimplePart;
  } else {
    for (size_t i = 0; i < st.parts.size(); ++i) {
      WinRect r = PartRect(w, st, static_cast<int32_t>(i));
      // The 2 extra pixels give the gap to the part on its left: with a right edge of 100, a click
      // at x 101 still belongs to that part. The height of the click is not tested.
      if (nm.pt.x >= r.left && nm.pt.x < r.right + 2) {
        nm.itemSpec = i;
        nm.itemData = st.parts[i].data;
        break;
      }
    }
  }
  WinSendMessage(WinGetParent(w), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LParam>(&nm));
}

// The answer packs the text length in the low word and the type in the high word, but an
// owner-drawn part answers its data value and leaves buf untouched. No size is passed, so buf must
// have room for the text and its terminating zero.
LResult CopyOut(const Part& p, char* buf) {
  if (buf && !(p.type & SBT_OWNERDRAW)) std::memcpy(buf, p.text.c_str(), p.text.size() + 1);
  if (p.type & SBT_OWNERDRAW) return static_cast<LResult>(p.data);
  return WinMakeLParam(static_cast<uint32_t>(p.text.size()), p.type);
}

LResult BarProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  // The state must exist before the lookup below, which then finds it for this same message. The
  // window's name becomes the text of the first part.
  if (msg == WM_NCCREATE) {
    BarState* st = gBars.Create(w);
    if (auto* cs = reinterpret_cast<const WinCreateStruct*>(lp); cs && cs->name)
      st->parts[0].text = cs->name;
  }
  BarState* st = gBars.Get(w);
  if (!st) return WinDefProc(w, msg, wp, lp);
  switch (msg) {
  case WM_CREATE: Reposition(w, *st); return 0;
  case WM_NCDESTROY: gBars.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_SIZE: // the parent passes its own WM_SIZE on
    if (!st->placing) Reposition(w, *st);
    return 0;
  case WM_WINDOWPOSCHANGED: WinInvalidateRect(w, nullptr, true); return WinDefProc(w, msg, wp, lp);
  case WM_SETFONT:
    st->font = static_cast<GdiFont>(wp);
    if (lp) WinInvalidateRect(w, nullptr, true);
    return 0;
  case WM_GETFONT: return st->font;
  // Paint fills the whole client area itself, so erasing first would only add flicker.
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w, *st); return 0;
  case WM_SETTEXT: {
    const char* s = reinterpret_cast<const char*>(lp);
    // The window text is the text of part 0. Resetting the type also ends owner drawing of that
    // part.
    st->parts[0].text = s ? s : "";
    st->parts[0].type = 0;
    WinInvalidateRect(w, nullptr, true);
    return 1;
  }
  case WM_GETTEXT: return WinAnswerGetText(st->parts[0].text, wp, lp);
  case WM_GETTEXTLENGTH: return static_cast<LResult>(st->parts[0].text.size());
  case WM_LBUTTONUP: NotifyMouse(w, *st, NM_CLICK, lp); return 0;
  case WM_LBUTTONDBLCLK: NotifyMouse(w, *st, NM_DBLCLK, lp); return 0;
  case WM_RBUTTONUP: NotifyMouse(w, *st, NM_RCLICK, lp); return 0;
  case SB_SETPARTS: {
    auto n = static_cast<int32_t>(wp);
    const auto* rights = reinterpret_cast<const int32_t*>(lp);
    if (n <= 0 || n > kMaxParts || !rights) return 0;
    // Parts that remain keep their text and type, new ones start empty, and those cut off lose
    // their text. There is at least one part at any time, which the uses of parts[0] rely on.
    st->parts.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      st->parts[static_cast<size_t>(i)].right = rights[i];
    WinInvalidateRect(w, nullptr, true);
    return 1;
  }
  case SB_GETPARTS: {
    auto* out = reinterpret_cast<int32_t*>(lp);
    int32_t n = static_cast<int32_t>(st->parts.size());
    // Writes at most wp entries but answers the full count: with 3 parts and wp 2, two are written
    // and 3 is answered. A null lp just asks for the count.
    for (int32_t i = 0; out && i < n && i < static_cast<int32_t>(wp); ++i)
      out[i] = st->parts[static_cast<size_t>(i)].right;
    return n;
  }
  case SB_SETTEXT: {
    Part* p = PartAt(*st, wp);
    if (!p) return 0;
    p->type = static_cast<uint32_t>(wp) & 0xFF00;
    if (p->type & SBT_OWNERDRAW) {
      p->data = static_cast<uintptr_t>(lp);
      p->text.clear();
    } else {
      const char* s = reinterpret_cast<const char*>(lp);
      p->text = s ? s : "";
    }
    WinInvalidateRect(w, nullptr, true);
    WinUpdate(w); // hints show at once, even inside long operations
    return 1;
  }
  case SB_GETTEXT: {
    Part* p = PartAt(*st, wp);
    return p ? CopyOut(*p, reinterpret_cast<char*>(lp)) : 0;
  }
  case SB_GETTEXTLENGTH: {
    Part* p = PartAt(*st, wp);
    return p ? WinMakeLParam(static_cast<uint32_t>(p->text.size()), p->type) : 0;
  }
  case SB_GETRECT: {
    auto* r = reinterpret_cast<WinRect*>(lp);
    auto i = static_cast<int32_t>(wp);
    if (!r || i < 0 || i >= static_cast<int32_t>(st->parts.size())) return 0;
    *r = PartRect(w, *st, i);
    return 1;
  }
  case SB_SIMPLE:
    // Only the display switches; the parts and the simple text are both kept, and either can be
    // set while the other shows.
    st->simpleMode = wp != 0;
    WinInvalidateRect(w, nullptr, true);
    return 0;
  // Takes effect at the next Reposition; the bar is not moved here.
  case SB_SETMINHEIGHT: st->minHeight = static_cast<int32_t>(wp); return 0;
  case SB_GETBORDERS: {
    auto* b = reinterpret_cast<int32_t*>(lp);
    if (b) b[0] = 0, b[1] = 2, b[2] = 2;
    return 1;
  }
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

void CtlRegisterStatusBar() {
  WinClass c{};
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all, and so NM_DBLCLK depends on it.
  c.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  c.proc = BarProc;
  c.windowExtra = sizeof(void*);
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.className = STATUSCLASSNAME;
  WinRegisterClass(c);
}

// The size is passed as zero because WM_CREATE places the bar. The text is copied since a
// string_view need not end in a zero, which c_str guarantees.
WinHandle DlgCreateStatusBar(uint32_t style, std::string_view text, WinHandle parent, uint32_t id) {
  DlgRegisterClasses();
  std::string t(text);
  return WinCreate(0, STATUSCLASSNAME, t.c_str(), style | WS_CHILD, 0, 0, 0, 0, parent, id, 0);
}
