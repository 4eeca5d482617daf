// Geometry: positions and sizes, client areas and non-client insets, coordinate mapping, hit
// testing, and the scroll information of a window's own bars.
#include <algorithm>

#include "platform/win_internal.h"

namespace {

// Turns window rectangles into client areas, screen positions and hit-test results, and changes
// position, size and stacking order. A child's rect is relative to its parent's client area, a
// top-level window's rect is in screen coordinates, and the mapping functions add up origins along
// the parent chain. Insets is the one source for the width of borders and bars, so client size,
// origins and WinAdjustWindowRect agree. WinSetPos carries a change from request through messages
// to repainting, and the scroll functions keep each bar's values in range and measure its thumb.
WinRect Insets(uint32_t style, uint32_t exStyle) {
  WinRect in{0, 0, 0, 0};
  // Other windows get no insets: their client area is the whole rect.
  if (!(style & WS_CHILD)) return in;
  int32_t b = 0;
  if (style & WS_BORDER) b += 1;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  // The edges add up, so a child with WS_BORDER and WS_EX_CLIENTEDGE has 3 pixels on each side,
  // before its scroll bars.
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  in = {b, b, b, b};
  if (style & WS_VSCROLL) in.right += WinGetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) in.bottom += WinGetSystemMetrics(SM_CYHSCROLL);
  return in;
}

} // namespace

// ---- Geometry

WinRect WinClientRectIn(const WinData* w) {
  WinRect in = Insets(w->style, w->exStyle);
  // A window smaller than its borders and bars gets an empty client area, not a negative one.
  int32_t cw = std::max(0, w->rect.right - w->rect.left - in.left - in.right);
  int32_t ch = std::max(0, w->rect.bottom - w->rect.top - in.top - in.bottom);
  return WinRect{0, 0, cw, ch};
}

namespace {
WinPoint ClientInset(const WinData* w) {
  WinRect in = Insets(w->style, w->exStyle);
  return WinPoint{in.left, in.top};
}
} // namespace

// Gives the screen position of the client area's top left corner by recursing up the parents. With
// a top-level window at (100, 50), a child at (10, 20) with a 1 pixel border starts its client
// area at (111, 71).
WinPoint WinClientOrigin(const WinData* w) {
  WinPoint in = ClientInset(w);
  WinPoint p{w->rect.left + in.x, w->rect.top + in.y};
  if (w->style & WS_CHILD) {
    if (WinData* parent = WinFind(w->parent)) {
      WinPoint po = WinClientOrigin(parent);
      p.x += po.x;
      p.y += po.y;
    }
  }
  return p;
}

// Gives the window's outer corner relative to its top-level window, whose own origin is (0, 0).
// The insets added are those of the parents and not of the window itself.
WinPoint WinOriginOnSurface(const WinData* w) {
  if (!(w->style & WS_CHILD)) return WinPoint{0, 0};
  WinData* parent = WinFind(w->parent);
  if (!parent) return WinPoint{0, 0};
  WinPoint po = WinOriginOnSurface(parent);
  WinPoint in = ClientInset(parent);
  return WinPoint{po.x + in.x + w->rect.left, po.y + in.y + w->rect.top};
}

bool WinGetWindowRect(WinHandle hwnd, WinRect* out) {
  WinData* w = WinFind(hwnd);
  if (!w || !out) return false;
  WinPoint o{w->rect.left, w->rect.top};
  if (w->style & WS_CHILD) {
    if (WinData* parent = WinFind(w->parent)) {
      WinPoint po = WinClientOrigin(parent);
      o.x += po.x;
      o.y += po.y;
    }
  }
  *out =
      WinRect{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return true;
}

bool WinGetClientRect(WinHandle hwnd, WinRect* out) {
  WinData* w = WinFind(hwnd);
  if (!w || !out) return false;
  *out = WinClientRectIn(w);
  return true;
}

bool WinAdjustWindowRect(WinRect* rect, uint32_t style, uint32_t exStyle) {
  if (!rect) return false;
  WinRect in = Insets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return true;
}

bool WinClientToScreen(WinHandle hwnd, WinPoint* pt) {
  WinData* w = WinFind(hwnd);
  if (!w || !pt) return false;
  WinPoint o = WinClientOrigin(w);
  pt->x += o.x;
  pt->y += o.y;
  return true;
}

bool WinScreenToClient(WinHandle hwnd, WinPoint* pt) {
  WinData* w = WinFind(hwnd);
  if (!w || !pt) return false;
  WinPoint o = WinClientOrigin(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return true;
}

void WinMapPoints(WinHandle from, WinHandle to, WinPoint* pts, int32_t count) {
  // A handle that finds no window leaves its origin at (0, 0), so it stands for screen
  // coordinates.
  WinPoint a{0, 0}, b{0, 0};
  if (WinData* f = WinFind(from)) a = WinClientOrigin(f);
  if (WinData* t = WinFind(to)) b = WinClientOrigin(t);
  for (int32_t i = 0; i < count; ++i) {
    pts[i].x += a.x - b.x;
    pts[i].y += a.y - b.y;
  }
}

bool WinSetPos(WinHandle hwnd, WinHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
               uint32_t flags) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  WinWindowPos pos{hwnd, insertAfter, x, y, cx, cy, flags};
  // Values the flags tell us to ignore are replaced by the current ones, so the later comparison
  // finds no change and handlers see real numbers.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  WinSendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&pos));
  // The handler may have edited pos, which is used from here on, or destroyed the window.
  w = WinFind(hwnd);
  if (!w) return false;
  pos.cx = std::max(pos.cx, 0);
  pos.cy = std::max(pos.cy, 0);
  WinRect old = w->rect;
  WinRect now{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = old.left != now.left || old.top != now.top;
  bool sized = (old.right - old.left) != pos.cx || (old.bottom - old.top) != pos.cy;
  bool top = !(w->style & WS_CHILD);
  bool redraw = !(pos.flags & SWP_NOREDRAW);
  // This must run while w->rect still holds the old place, so the parent repaints what the child
  // uncovers.
  if ((moved || sized) && redraw && !top && (w->style & WS_VISIBLE)) WinInvalidateParentArea(w);
  w->rect = now;
  if (!(pos.flags & SWP_NOZORDER)) {
    std::vector<WinHandle>& list = WinSiblings(w);
    // The handle is taken out first so that it cannot appear twice among its siblings. The front
    // of the list is the top of the stack.
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)
      list.insert(list.begin(), hwnd);
    else if (insertAfter == HWND_BOTTOM || insertAfter == HWND_NOTOPMOST)
      list.push_back(hwnd);
    else {
      auto it = std::find(list.begin(), list.end(), insertAfter);
      // An insertAfter that is not a sibling puts the window at the bottom.
      list.insert(it == list.end() ? list.end() : it + 1, hwnd);
    }
    if (!top && redraw && (w->style & WS_VISIBLE))
      WinInvalidateInternal(w, WinClientRectIn(w), true, true);
  }
  if (top && (moved || sized)) {
    // The surface is fitted to the new size before the back end hears of the change.
    if (sized) WinSurfaceEnsure(w);
    WinGetBackend().TopMoved(w);
  }
  if (sized && redraw) {
    WinInvalidateInternal(w, WinClientRectIn(w), true, true);
    w->needNcPaint = true;
  } else if (moved && redraw && !top && (w->style & WS_VISIBLE)) {
    WinInvalidateInternal(w, WinClientRectIn(w), true, true);
    w->needNcPaint = true;
  }
  WinOwnDCsRefit();
  if (pos.flags & SWP_SHOWWINDOW) WinShow(hwnd, (pos.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (pos.flags & SWP_HIDEWINDOW) WinShow(hwnd, SW_HIDE);
  // A change of stacking order or visibility alone sends no WM_WINDOWPOSCHANGED.
  if (moved || sized) WinSendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&pos));
  return true;
}

bool WinMove(WinHandle hwnd, int32_t x, int32_t y, int32_t cx, int32_t cy, bool repaint) {
  return WinSetPos(hwnd, 0, x, y, cx, cy,
                   SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// ---- Size limits

bool WinGetTrackLimits(WinHandle hwnd, WinMinMaxInfo* out) {
  WinData* w = WinFind(hwnd);
  // Children and popups without a sizing frame have no limits, so WinDefProc leaves their
  // requested size alone.
  if (!w || (w->style & WS_CHILD) || ((w->style & WS_POPUP) && !(w->style & WS_THICKFRAME)))
    return false;
  WinRect work = WinGetWorkArea(), screen = WinGetBackend().Screen();
  WinMinMaxInfo limits{};
  limits.maxSize = {work.right - work.left, work.bottom - work.top};
  limits.maxPosition = {work.left, work.top};
  limits.minTrackSize = {WinGetSystemMetrics(SM_CXMIN), WinGetSystemMetrics(SM_CYMIN)};
  limits.maxTrackSize = {screen.right - screen.left, screen.bottom - screen.top};
  // The defaults are filled in first, so a handler need only change the fields it cares about.
  WinSendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&limits));
  *out = limits;
  return true;
}

void WinKeepToTrackLimits(const WinMinMaxInfo& limits, int32_t* cx, int32_t* cy) {
  // The upper bound is raised to the minimum where they cross, because std::clamp needs ordered
  // bounds. With a minimum of 200 and a maximum of 150, the result is 200.
  WinPoint lo = limits.minTrackSize, hi = limits.maxTrackSize;
  *cx = std::clamp(*cx, lo.x, std::max(lo.x, hi.x));
  *cy = std::clamp(*cy, lo.y, std::max(lo.y, hi.y));
}

// ---- Hit testing

namespace {

WinRect WindowRectScreen(const WinData* w) {
  WinRect r;
  WinGetWindowRect(w->handle, &r);
  return r;
}

WinHandle Descend(WinData* w, WinPoint pt) {
  // A copy is walked because the hit-test handlers may change the child list.
  std::vector<WinHandle> kids = w->children;
  for (WinHandle k : kids) {
    WinData* c = WinFind(k);
    if (!c || !(c->style & WS_VISIBLE) || !WinRectContains(WindowRectScreen(c), pt)) continue;
    // A disabled child does not let the point through to siblings below it; the parent gets it.
    if (c->style & WS_DISABLED) return w->handle;
    LResult ht = WinSendMessage(k, WM_NCHITTEST, 0, WinMakeLParam(pt.x, pt.y));
    // A transparent child is passed over, and the next sibling under the point is tried.
    if (ht == HTTRANSPARENT) continue;
    c = WinFind(k);
    if (!c) continue;
    return Descend(c, pt);
  }
  return w->handle;
}

} // namespace

WinHandle WinFromPoint(WinPoint pt) {
  std::vector<WinHandle> tops = WinTopLevels();
  for (WinHandle t : tops) {
    WinData* w = WinFind(t);
    if (!w || !WinReallyVisible(w) || !WinRectContains(w->rect, pt)) continue;
    return Descend(w, pt);
  }
  return 0;
}

// ---- Scroll information of a window's own bars

WinScrollGeometry WinScrollMeasure(const WinScrollInfo& si, int32_t length) {
  WinScrollGeometry g{};
  // The two arrows share a bar that is too short for both, so the track length does not go below
  // zero.
  g.arrow = std::min(WinGetSystemMetrics(SM_CYVTHUMB), std::max(length, 0) / 2);
  g.track = std::max(0, length - 2 * g.arrow);
  // Both ends of the range count, and 64 bits keep the subtraction from overflowing. For 0 to 99
  // with page 10, span is 100 and range, the number of steps the position can take, is 90.
  int64_t span = std::max<int64_t>(1, int64_t{si.max} - si.min + 1);
  g.range = std::max<int64_t>(0, si.page ? span - si.page : span - 1);
  // The thumb is the page's share of the track, but at least 8 unless the track is shorter.
  // Without a page it is 16. With a track of 168 and the values above, it is 16 long.
  int64_t thumb = si.page ? std::max<int64_t>(8, int64_t{g.track} * si.page / span) : 16;
  g.thumbLen = static_cast<int32_t>(std::min<int64_t>(thumb, g.track));
  int64_t room = g.track - g.thumbLen;
  // Scales the position to the free room: with 152 pixels free and range 90, position 45 puts the
  // thumb at 76.
  int64_t at = g.range > 0 ? room * (int64_t{si.pos} - si.min) / g.range : 0;
  g.thumbAt = static_cast<int32_t>(std::clamp<int64_t>(at, 0, room));
  return g;
}

int32_t WinSetScrollInfo(WinHandle hwnd, int32_t bar, const WinScrollInfo* info, bool redraw) {
  if (!info) return 0;
  if (bar == SB_CTL)
    return static_cast<int32_t>(
        WinSendMessage(hwnd, SBM_SETSCROLLINFO, redraw ? 1 : 0, reinterpret_cast<LParam>(info)));
  WinData* w = WinFind(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  // The bar number indexes the array directly, which is why other values were turned away above.
  WinScrollInfo& s = w->scroll[bar];
  if (info->mask & SIF_RANGE) {
    s.min = info->min;
    s.max = info->max;
  }
  if (info->mask & SIF_PAGE) s.page = info->page;
  if (info->mask & SIF_POS) s.pos = info->pos;
  int64_t span = std::max<int64_t>(0, int64_t{s.max} - s.min + 1);
  if (s.page > span) s.page = static_cast<uint32_t>(span);
  // The last position shows a full final page: 0 to 99 with page 10 stops at 90, while page 0
  // allows 99. The inner maximum on the next line keeps an empty range at its minimum.
  int64_t maxPos = int64_t{s.max} - std::max<int64_t>(int64_t{s.page} - 1, 0);
  s.pos = static_cast<int32_t>(std::clamp<int64_t>(s.pos, s.min, std::max<int64_t>(s.min, maxPos)));
  s.trackPos = s.pos;
  if (redraw) {
    w->needNcPaint = true;
    // The client area needs no repaint, so an empty rectangle goes along with the non-client flag.
    WinInvalidateInternal(w, WinRect{0, 0, 0, 0}, false, false);
  }
  return s.pos;
}

bool WinGetScrollInfo(WinHandle hwnd, int32_t bar, WinScrollInfo* info) {
  if (!info) return false;
  if (bar == SB_CTL)
    return WinSendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LParam>(info)) != 0;
  WinData* w = WinFind(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return false;
  const WinScrollInfo& s = w->scroll[bar];
  if (info->mask & SIF_RANGE) {
    info->min = s.min;
    info->max = s.max;
  }
  if (info->mask & SIF_PAGE) info->page = s.page;
  if (info->mask & SIF_POS) info->pos = s.pos;
  if (info->mask & SIF_TRACKPOS) info->trackPos = s.trackPos; // the dragged thumb's, in a drag
  return true;
}
