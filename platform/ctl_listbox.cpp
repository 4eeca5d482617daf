// The LISTBOX class: a scrolling list of texts with item data, single selection, optional
// sorting and tab stops, keyboard and mouse selection and incremental first-letter search.
// It also serves as the list a combo box drops down.
#include "platform/ctl_list_items.h"
#include "platform/dlg_internal.h"

#include <algorithm>

namespace {

// Runs a single-selection list whose state lives in a table keyed by window, from WM_NCCREATE to
// WM_NCDESTROY. ListProc turns messages into calls on the items, then keeps sel and top in step
// with them: a new selection goes through Select, which scrolls it into view, and scrolling goes
// through SetTop, which clamps the first row and refreshes the scroll bar. With a combo handle
// set, the same window leaves focus alone and reports the end of a choice to the combo box by
// CTL_CB_LISTDONE. Tabbed drawing is a separate function that works in pixels.
struct ListState {
  CtlListItems items;
  int32_t sel = -1;
  int32_t top = 0;
  int32_t itemHeight = 0;        // 0: the font's line height
  std::vector<int32_t> tabStops; // dialog units
  GdiFont font = 0;
  bool tracking = false;
  WinHandle combo = 0; // the combo box this list drops down for
};

CtlStateTable<ListState> gLists;

// Measured on first use and then kept; a stored 0 asks for a new measurement, which is how a font
// change takes effect.
int32_t ItemHeight(WinHandle w, ListState& st) {
  if (st.itemHeight <= 0) st.itemHeight = CtlLineHeight(w, st.font);
  return st.itemHeight;
}

// Counts whole rows, so 100 pixels at height 16 give 6. At least 1 is answered even for a tiny
// window, which keeps the scroll limits and the page size meaningful.
int32_t Visible(WinHandle w, ListState& st) {
  WinRect rc;
  WinGetClientRect(w, &rc);
  return std::max(1, (rc.bottom - rc.top) / ItemHeight(w, st));
}

void UpdateScroll(WinHandle w, ListState& st) {
  if (!(WinGetStyle(w) & WS_VSCROLL)) return;
  WinScrollInfo si{};
  si.size = sizeof si;
  si.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.min = 0;
  // The maximum is the last index, not the last top row. A scroll bar with a page stops at max -
  // page + 1, which agrees with SetTop: 10 items with 4 visible give max 9, page 4 and a last top
  // of 6.
  si.max = std::max(0, st.items.Count() - 1);
  si.page = static_cast<uint32_t>(Visible(w, st));
  si.pos = st.top;
  WinSetScrollInfo(w, SB_VERT, &si, true);
}

// Can be called with the current top after the item count or the window size has changed: it pulls
// top back into range, repaints only if top moved, and updates the scroll bar either way.
void SetTop(WinHandle w, ListState& st, int32_t top) {
  int32_t maxTop = std::max(0, st.items.Count() - Visible(w, st));
  top = std::clamp(top, 0, maxTop);
  if (top != st.top) {
    st.top = top;
    WinInvalidateRect(w, nullptr, true);
  }
  UpdateScroll(w, st);
}

void EnsureVisible(WinHandle w, ListState& st, int32_t i) {
  if (i < 0) return;
  int32_t vis = Visible(w, st);
  if (i < st.top)
    SetTop(w, st, i);
  else if (i >= st.top + vis)
    SetTop(w, st, i - vis + 1);
}

// An index out of range clears the selection, and reselecting the same item does nothing and
// answers false. sel is stored before the notification, so a parent that asks for the selection
// while handling LBN_SELCHANGE gets the new one. Callers pass notify as false for changes the
// program makes by message.
bool Select(WinHandle w, ListState& st, int32_t i, bool notify) {
  if (!st.items.Valid(i)) i = -1;
  if (i == st.sel) return false;
  st.sel = i;
  EnsureVisible(w, st, i);
  WinInvalidateRect(w, nullptr, true);
  if (notify && (WinGetStyle(w) & LBS_NOTIFY)) CtlNotify(w, LBN_SELCHANGE);
  return true;
}

int32_t ItemAt(WinHandle w, ListState& st, int32_t y) {
  if (y < 0) return -1;
  // With top 3 and height 16, y 40 falls in the third row shown, item 5. Blank space below the
  // last item gives -1.
  int32_t i = st.top + y / ItemHeight(w, st);
  return st.items.Valid(i) ? i : -1;
}

std::vector<int32_t> StopsInPixels(WinHandle w, const ListState& st) {
  std::vector<int32_t> px;
  if (!(WinGetStyle(w) & LBS_USETABSTOPS)) return px;
  WinHandle dlg = DlgOwningDialog(w);
  // Stops stay in dialog units and are converted at each paint with the owning dialog's base
  // units; a list outside a dialog uses fixed ones.
  DlgBaseUnits b = dlg ? DlgGetBaseUnits(dlg) : DlgBaseUnitsFromFont(312, 13);
  for (int32_t s : st.tabStops)
    px.push_back(DlgUnitsToPixelsX(b, s));
  return px;
}

void Paint(WinHandle w, ListState& st) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w, &ps);
  if (!dc) return;
  WinRect rc;
  WinGetClientRect(w, &rc);
  GdiBrush bg = CtlParentBrush(w, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  GdiFillRect(dc, rc, bg);
  GdiFont old = st.font ? GdiSelectObject(dc, st.font) : CtlSelectFont(w, dc);
  // Read after the WM_CTLCOLORLISTBOX step, since a parent may set the text colour there. It is
  // kept because a highlighted row changes the DC's colour and the next row must get it back.
  GdiColor text = GdiGetTextColor(dc);
  int32_t h = ItemHeight(w, st);
  std::vector<int32_t> stops = StopsInPixels(w, st);
  bool focused = WinGetFocus() == w || (st.combo && WinGetFocus() == st.combo);
  GdiSetBkMode(dc, TRANSPARENT);
  for (int32_t i = st.top; i < st.items.Count(); ++i) {
    int32_t y = (i - st.top) * h;
    // Stops at the first row that starts below the client area, so a partly visible last row is
    // still drawn although Visible does not count it.
    if (y >= rc.bottom) break;
    WinRect item = {rc.left, y, rc.right, y + h};
    if (i == st.sel) {
      GdiFillRect(dc, item, GdiGetSysColorBrush(COLOR_HIGHLIGHT));
      GdiSetTextColor(dc, GdiGetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      GdiSetTextColor(dc, WinIsEnabled(w) ? text : GdiGetSysColor(COLOR_GRAYTEXT));
    }
    CtlDrawTabbedText(dc, item.left + 2, y, st.items.At(i).text, stops);
    if (i == st.sel && focused && !st.combo) GdiDrawFocusRect(dc, item);
  }
  GdiSelectObject(dc, old);
  WinEndPaint(w, &ps);
}

// Without a selection, up and down both pick the first item. A page moves by one row less than is
// visible, so with 5 rows the selection goes from 7 to 11; each result is held within the list.
void Key(WinHandle w, ListState& st, int32_t vk) {
  int32_t n = st.items.Count();
  if (n == 0) return;
  int32_t vis = Visible(w, st);
  int32_t i = st.sel;
  switch (vk) {
  case VK_UP: i = i < 0 ? 0 : std::max(0, i - 1); break;
  case VK_DOWN: i = i < 0 ? 0 : std::min(n - 1, i + 1); break;
  case VK_PRIOR: i = std::max(0, (i < 0 ? 0 : i) - (vis - 1)); break;
  case VK_NEXT: i = std::min(n - 1, (i < 0 ? 0 : i) + (vis - 1)); break;
  case VK_HOME: i = 0; break;
  case VK_END: i = n - 1; break;
  default: return;
  }
  Select(w, st, i, true);
}

LResult ListProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  // The state has to exist before the lookup below. Messages that arrive earlier find none and get
  // the default handling.
  if (msg == WM_NCCREATE) gLists.Create(w);
  ListState* st = gLists.Get(w);
  if (!st) return WinDefProc(w, msg, wp, lp);
  bool sorted = WinGetStyle(w) & LBS_SORT;
  switch (msg) {
  // st is dead after Destroy, so this case returns without touching it again.
  case WM_NCDESTROY: gLists.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
  case WM_SETFONT:
    st->font = static_cast<GdiFont>(wp);
    // Forces ItemHeight to measure the new font; a height set by LB_SETITEMHEIGHT is dropped as
    // well.
    st->itemHeight = 0;
    if (lp) WinInvalidateRect(w, nullptr, true);
    return 0;
  case WM_GETFONT: return st->font;
  // A taller window lowers the last permitted top and changes the page, and SetTop handles both.
  case WM_SIZE: SetTop(w, *st, st->top); return 0;
  // Erasing is declared done because Paint fills the whole client area itself.
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w, *st); return 0;
  case WM_ENABLE:
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    WinInvalidateRect(w, nullptr, true);
    if (msg != WM_ENABLE && (WinGetStyle(w) & LBS_NOTIFY))
      CtlNotify(w, msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return 0;
  case WM_KEYDOWN: Key(w, *st, static_cast<int32_t>(wp)); return 0;
  case WM_CHAR: {
    char c[2] = {static_cast<char>(wp), 0};
    // The unsigned comparison lets accented letters, which are negative as signed char, through
    // while spaces and control characters are dropped.
    if (static_cast<unsigned char>(c[0]) <= ' ') return 0;
    // The search begins after the selected item, so pressing the same letter again walks through
    // the items that start with it and wraps round.
    int32_t i = st->items.Find(st->sel, c, false);
    if (i >= 0) Select(w, *st, i, true);
    return 0;
  }
  case WM_LBUTTONDOWN: {
    int32_t x = WinGetXLParam(lp), y = WinGetYLParam(lp);
    WinRect rc;
    WinGetClientRect(w, &rc);
    bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
    if (st->combo) {
      // A press outside the dropped list ends it with 0, no choice. A press inside waits for the
      // button to come up.
      if (!inside) WinSendMessage(st->combo, CTL_CB_LISTDONE, 0, 0);
      return 0;
    }
    if (WinGetFocus() != w) WinSetFocus(w);
    int32_t i = ItemAt(w, *st, y);
    if (i >= 0) Select(w, *st, i, true);
    st->tracking = true;
    WinSetCapture(w);
    return 0;
  }
  case WM_MOUSEMOVE:
    if (st->tracking || (st->combo && WinGetCapture() == w)) {
      // A point above the window counts as the top row. One below it maps to a hidden row, which
      // Select then scrolls into view; past the last item the selection stays.
      int32_t i = ItemAt(w, *st, std::max(0, WinGetYLParam(lp)));
      // In a dropped list the highlight merely follows the mouse, so no LBN_SELCHANGE is sent.
      if (i >= 0) Select(w, *st, i, !st->combo);
    }
    return 0;
  case WM_LBUTTONUP:
    if (st->combo) {
      WinRect rc;
      WinGetClientRect(w, &rc);
      int32_t x = WinGetXLParam(lp), y = WinGetYLParam(lp);
      // Releasing inside the list passes 1, which tells the combo box that the choice was made.
      if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom)
        WinSendMessage(st->combo, CTL_CB_LISTDONE, 1, 0);
      return 0;
    }
    if (st->tracking) {
      st->tracking = false;
      WinReleaseCapture();
    }
    return 0;
  case WM_LBUTTONDBLCLK:
    if (!st->combo && ItemAt(w, *st, WinGetYLParam(lp)) >= 0 && (WinGetStyle(w) & LBS_NOTIFY))
      CtlNotify(w, LBN_DBLCLK);
    return 0;
  case WM_CAPTURECHANGED: st->tracking = false; return 0;
  // One wheel notch is 120, so it moves 3 rows. The signed cast makes turning towards the user
  // negative and top grow.
  case WM_MOUSEWHEEL: SetTop(w, *st, st->top - static_cast<int16_t>(WinHiWord(wp)) / 40); return 0;
  case WM_VSCROLL: {
    int32_t vis = Visible(w, *st);
    switch (WinLoWord(wp)) {
    case SB_LINEUP: SetTop(w, *st, st->top - 1); break;
    case SB_LINEDOWN: SetTop(w, *st, st->top + 1); break;
    case SB_PAGEUP: SetTop(w, *st, st->top - vis); break;
    case SB_PAGEDOWN: SetTop(w, *st, st->top + vis); break;
    case SB_TOP: SetTop(w, *st, 0); break;
    case SB_BOTTOM: SetTop(w, *st, st->items.Count()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(w, *st, WinHiWord(wp)); break;
    default: break;
    }
    return 0;
  }
  case LB_ADDSTRING: {
    const char* s = reinterpret_cast<const char*>(lp);
    int32_t i = st->items.Add(s ? s : "", sorted);
    // An item placed at or before the selected one pushes it down: sel 2 with a new item at 2
    // becomes 3. No selection, -1, stays as it is because i is at least 0.
    if (st->sel >= i) ++st->sel;
    UpdateScroll(w, *st);
    WinInvalidateRect(w, nullptr, true);
    return i;
  }
  case LB_INSERTSTRING: {
    const char* s = reinterpret_cast<const char*>(lp);
    // The given index is used even in a sorted list; -1 appends.
    int32_t i = st->items.Insert(static_cast<int32_t>(wp), s ? s : "");
    if (i < 0) return LB_ERR;
    if (st->sel >= i) ++st->sel;
    UpdateScroll(w, *st);
    WinInvalidateRect(w, nullptr, true);
    return i;
  }
  case LB_DELETESTRING: {
    auto i = static_cast<int32_t>(wp);
    if (!st->items.Delete(i)) return LB_ERR;
    st->sel = CtlListItems::SelectionAfterDelete(st->sel, i);
    // A shorter list may leave top past its new limit.
    SetTop(w, *st, st->top);
    WinInvalidateRect(w, nullptr, true);
    return st->items.Count();
  }
  case LB_RESETCONTENT:
    st->items.Clear();
    st->sel = -1;
    st->top = 0;
    UpdateScroll(w, *st);
    WinInvalidateRect(w, nullptr, true);
    return 0;
  case LB_GETCOUNT: return st->items.Count();
  case LB_SETCURSEL: {
    auto i = static_cast<int32_t>(wp);
    Select(w, *st, i, false);
    // Passing -1 clears the selection and still answers LB_ERR.
    return st->items.Valid(i) ? i : LB_ERR;
  }
  case LB_GETCURSEL: return st->sel;
  case LB_GETSEL:
    return st->items.Valid(static_cast<int32_t>(wp)) ? (static_cast<int32_t>(wp) == st->sel)
                                                     : LB_ERR;
  case LB_SETSEL:
    // With a single selection, switching an item off matters only if it is the selected one or -1
    // is given for all.
    if (wp)
      Select(w, *st, static_cast<int32_t>(lp), false);
    else if (static_cast<int32_t>(lp) == st->sel || static_cast<int32_t>(lp) == -1)
      Select(w, *st, -1, false);
    return 0;
  case LB_GETSELCOUNT: return st->sel >= 0 ? 1 : 0;
  case LB_GETTEXT: return st->items.CopyText(static_cast<int32_t>(wp), reinterpret_cast<char*>(lp));
  case LB_GETTEXTLEN: return st->items.TextLength(static_cast<int32_t>(wp));
  case LB_GETITEMDATA: return st->items.Data(static_cast<int32_t>(wp));
  case LB_SETITEMDATA:
    return st->items.SetData(static_cast<int32_t>(wp), static_cast<uintptr_t>(lp)) ? 0 : LB_ERR;
  case LB_FINDSTRING:
  case LB_FINDSTRINGEXACT:
  case LB_SELECTSTRING: {
    const char* s = reinterpret_cast<const char*>(lp);
    int32_t i = st->items.Find(static_cast<int32_t>(wp), s ? s : "", msg == LB_FINDSTRINGEXACT);
    if (i < 0) return LB_ERR;
    if (msg == LB_SELECTSTRING) Select(w, *st, i, false);
    return i;
  }
  case LB_SETTABSTOPS: {
    st->tabStops.clear();
    auto n = static_cast<int32_t>(wp);
    const auto* stops = reinterpret_cast<const int32_t*>(lp);
    // A lone stop is an interval, spread over 32 stops: 20 becomes 20, 40 and so on up to 640.
    if (n == 1 && stops) {
      for (int32_t k = 1; k <= 32; ++k)
        st->tabStops.push_back(stops[0] * k);
    } else {
      for (int32_t k = 0; stops && k < n && k < 256; ++k)
        st->tabStops.push_back(stops[k]);
    }
    WinInvalidateRect(w, nullptr, true);
    return 1;
  }
  case LB_GETTOPINDEX: return st->top;
  case LB_SETTOPINDEX: SetTop(w, *st, static_cast<int32_t>(wp)); return 0;
  case LB_GETITEMHEIGHT: return ItemHeight(w, *st);
  case LB_SETITEMHEIGHT:
    // The lower bound of 1 keeps the height from being taken as "not measured" and from dividing
    // by zero.
    st->itemHeight = std::max<int32_t>(1, static_cast<int32_t>(lp & 0xFFFF));
    WinInvalidateRect(w, nullptr, true);
    return 0;
  case LB_GETITEMRECT: {
    auto* r = reinterpret_cast<WinRect*>(lp);
    auto i = static_cast<int32_t>(wp);
    if (!r || !st->items.Valid(i)) return LB_ERR;
    WinRect rc;
    WinGetClientRect(w, &rc);
    // Rows are counted from top, so an item scrolled off above gets negative coordinates: top 3,
    // item 1 and height 16 give -32 to -16.
    int32_t h = ItemHeight(w, *st);
    *r = {rc.left, (i - st->top) * h, rc.right, (i - st->top + 1) * h};
    return 1;
  }
  case LB_ITEMFROMPOINT: {
    int32_t i = st->top + std::max(0, WinGetYLParam(lp)) / ItemHeight(w, *st);
    bool outside = !st->items.Valid(i);
    // A point past the items answers the last one with the high word set to 1; an empty list
    // answers index 0, also marked outside.
    if (outside) i = std::max(0, st->items.Count() - 1);
    return WinMakeLParam(static_cast<uint32_t>(i), outside ? 1 : 0);
  }
  case CTL_LB_SETCOMBO: st->combo = static_cast<WinHandle>(wp); return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

// Draws the text piece by piece between tabs. Stops and positions are measured from x, and the
// first stop beyond the current position is taken, so stopsPx must be in ascending order.
void CtlDrawTabbedText(GdiDC dc, int32_t x, int32_t y, std::string_view text,
                       const std::vector<int32_t>& stopsPx) {
  GdiTextMetrics tm{};
  GdiGetTextMetrics(dc, tm);
  int32_t every = std::max(1, tm.aveCharWidth * 8);
  int32_t pos = 0;
  size_t start = 0;
  for (;;) {
    size_t tab = text.find('\t', start);
    std::string_view piece =
        text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (!piece.empty()) {
      GdiTextOut(dc, x + pos, y, piece);
      pos += GdiGetTextExtent(dc, piece).cx;
    }
    if (tab == std::string_view::npos) break;
    int32_t next = -1;
    for (int32_t s : stopsPx)
      if (s > pos) {
        next = s;
        break;
      }
    // Past the last stop, or with none given, tabs fall on multiples of 8 average characters: with
    // every at 48, position 50 moves to 96.
    if (next < 0) next = (pos / every + 1) * every;
    pos = next;
    start = tab + 1;
  }
}

void CtlRegisterListBox() {
  WinClass c{};
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK and LBN_DBLCLK would never be
  // sent.
  c.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
  c.proc = ListProc;
  c.windowExtra = sizeof(void*);
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.className = "LISTBOX";
  WinRegisterClass(c);
}
