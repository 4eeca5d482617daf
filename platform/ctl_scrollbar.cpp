// The SCROLLBAR class: a vertical or horizontal bar with arrows, a track and a thumb sized by
// the page, kept in a SCROLLINFO; clicks and drags send WM_VSCROLL or WM_HSCROLL to the parent,
// repeating while an arrow or the track is held.
#include "platform/dlg_internal.h"

#include <algorithm>

namespace {

// Draws a scroll bar and turns mouse and key input into scroll messages for the parent. Measure
// derives the pixel layout afresh from the client size and the scroll values, and painting, hit
// testing and dragging share it, so they agree. Input does not move the position: the parent
// answers a scroll message by setting it through SBM_SETSCROLLINFO or SBM_SETPOS, which go through
// Apply. The held part links a press to the timer, the mouse moves and the release that ends the
// scroll.
constexpr uint32_t kRepeatTimer = 1;
constexpr uint32_t kFirstDelayMs = 400, kRepeatMs = 80;

enum Part : uint8_t {
  PART_NONE,
  PART_ARROW_LESS,
  PART_ARROW_MORE,
  PART_PAGE_LESS,
  PART_PAGE_MORE,
  PART_THUMB
};

// A new bar runs from 0 to 100 with no page. trackPos is the drag's own position and is kept apart
// from pos, which a drag leaves alone.
struct BarState {
  WinScrollInfo si{sizeof(WinScrollInfo), 0, 0, 100, 0, 0, 0};
  bool arrowsDisabled = false;
  Part held = PART_NONE;
  int32_t dragOffset = 0; // from the thumb's start to where it was grabbed
};

CtlStateTable<BarState> gBars;

bool Vertical(WinHandle w) {
  return WinGetStyle(w) & SBS_VERT;
}

// Positions run over the whole 32-bit range, so their differences are taken in 64 bits.
int64_t Range(const BarState& st) {
  // Both ends count, so 0 to 100 gives 101 positions.
  return int64_t{st.si.max} - st.si.min + 1;
}

// The highest position that still shows a full page: 0 to 100 with page 10 ends at 91. A page of 0
// or 1 leaves the whole range, and the result never falls below min.
int32_t MaxPos(const BarState& st) {
  int64_t last = int64_t{st.si.max} - std::max<int64_t>(int64_t{st.si.page} - 1, 0);
  return static_cast<int32_t>(std::max<int64_t>(st.si.min, last));
}

// Offsets in pixels along the bar, whichever way it runs; each end is exclusive.
struct Geometry {
  int32_t length, arrow, trackStart, trackEnd, thumbStart, thumbEnd;
};

Geometry Measure(WinHandle w, const BarState& st) {
  WinRect rc;
  WinGetClientRect(w, &rc);
  bool v = Vertical(w);
  Geometry g{};
  g.length = v ? rc.bottom : rc.right;
  int32_t thick = v ? rc.right : rc.bottom;
  // On a short bar the arrows share the length instead of overlapping: thickness 16 and length 20
  // give 10 each.
  g.arrow = std::min(thick, g.length / 2);
  g.trackStart = g.arrow;
  g.trackEnd = g.length - g.arrow;
  int32_t track = std::max(0, g.trackEnd - g.trackStart);
  int64_t range = Range(st);
  if (range <= 0 || track <= 0) {
    // An empty thumb is not painted, and HitPart cannot hit it.
    g.thumbStart = g.thumbEnd = g.trackStart;
    return g;
  }
  int64_t page = st.si.page;
  // The thumb takes the page's share of the track, at least 8 pixels: page 25 of 100 on a track of
  // 200 gives 50. Without a page it is about as long as the bar is thick.
  int32_t thumb =
      page > 0 ? static_cast<int32_t>(std::max<int64_t>(8, track * std::min(page, range) / range))
               : std::min(track, std::max(8, thick));
  thumb = std::min(thumb, track);
  int64_t span = int64_t{MaxPos(st)} - st.si.min;
  // Scales the position to the room the thumb can move in: 80 pixels of room, position 50 and a
  // span of 200 give 20. A span of 0 would divide by zero, so the thumb stays at the start.
  int64_t offset = span > 0 ? (track - thumb) * (int64_t{st.si.pos} - st.si.min) / span : 0;
  g.thumbStart = g.trackStart + static_cast<int32_t>(std::clamp<int64_t>(offset, 0, track - thumb));
  g.thumbEnd = g.thumbStart + thumb;
  return g;
}

// The order matters: the page is limited by the new range, and the position by both. The position
// is clamped even if SIF_POS is not set, so a smaller range or larger page can move it. A maximum
// below the minimum collapses to a single position.
void Apply(WinHandle w, BarState& st, const WinScrollInfo& in, bool redraw) {
  if (in.mask & SIF_RANGE) {
    st.si.min = in.min;
    st.si.max = std::max(in.min, in.max);
  }
  if (in.mask & SIF_PAGE) st.si.page = static_cast<uint32_t>(std::min<int64_t>(in.page, Range(st)));
  if (in.mask & SIF_POS) st.si.pos = in.pos;
  st.si.pos = std::clamp(st.si.pos, st.si.min, MaxPos(st));
  if (redraw) WinInvalidateRect(w, nullptr, true);
}

// The position shares wParam with the code and has 16 bits there. A parent with larger values
// reads the full one through SBM_GETSCROLLINFO with SIF_TRACKPOS.
void Send(WinHandle w, uint32_t code, int32_t pos = 0) {
  WinHandle parent = WinGetParent(w);
  if (!parent) return;
  WinSendMessage(parent, Vertical(w) ? WM_VSCROLL : WM_HSCROLL,
                 WinMakeWParam(code, static_cast<uint32_t>(pos)), static_cast<LParam>(w));
}

Part HitPart(WinHandle w, const BarState& st, int32_t x, int32_t y) {
  Geometry g = Measure(w, st);
  int32_t p = Vertical(w) ? y : x;
  if (p < g.arrow) return PART_ARROW_LESS;
  if (p >= g.length - g.arrow) return PART_ARROW_MORE;
  if (p < g.thumbStart) return PART_PAGE_LESS;
  if (p >= g.thumbEnd) return PART_PAGE_MORE;
  return PART_THUMB;
}

void Act(WinHandle w, Part part) {
  switch (part) {
  case PART_ARROW_LESS: Send(w, SB_LINEUP); break;
  case PART_ARROW_MORE: Send(w, SB_LINEDOWN); break;
  case PART_PAGE_LESS: Send(w, SB_PAGEUP); break;
  case PART_PAGE_MORE: Send(w, SB_PAGEDOWN); break;
  default: break;
  }
}

void Paint(WinHandle w, BarState& st) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w, &ps);
  if (!dc) return;
  WinRect rc;
  WinGetClientRect(w, &rc);
  bool v = Vertical(w);
  Geometry g = Measure(w, st);
  bool enabled = WinIsEnabled(w) && !st.arrowsDisabled && st.si.max > st.si.min;
  // The track is lighter than the buttons on it, unless the parent chooses its own brush.
  GdiBrush chosen = 0;
  if (WinHandle parent = WinGetParent(w))
    chosen = static_cast<GdiBrush>(
        WinSendMessage(parent, WM_CTLCOLORSCROLLBAR, dc, static_cast<LParam>(w)));
  // A brush chosen by the parent stays the parent's; just the one created here is deleted below.
  GdiBrush light = chosen ? GdiBrush() : GdiCreateSolidBrush(GdiRgb(224, 224, 224));
  GdiFillRect(dc, rc, chosen ? chosen : light);
  if (light) GdiDeleteObject(light);
  // Turns a stretch along the bar into a rectangle across its full thickness, so the drawing below
  // serves both directions.
  auto box = [&](int32_t a, int32_t b) {
    return v ? WinRect{0, a, rc.right, b} : WinRect{a, 0, b, rc.bottom};
  };
  WinRect less = box(0, g.arrow), more = box(g.length - g.arrow, g.length);
  for (int k = 0; k < 2; ++k) {
    WinRect r = k == 0 ? less : more;
    GdiFillRect(dc, r, GdiGetSysColorBrush(COLOR_BTNFACE));
    bool pressed = st.held == (k == 0 ? PART_ARROW_LESS : PART_ARROW_MORE);
    WinRect e = r;
    if (pressed)
      GdiFrameRect(dc, e, GdiGetSysColorBrush(COLOR_BTNSHADOW));
    else
      CtlDrawFrame3D(dc, e, false);
    CtlDrawArrow(dc, r, v ? (k == 0 ? 0 : 1) : (k == 0 ? 2 : 3), enabled);
  }
  if (enabled && g.thumbEnd > g.thumbStart) {
    WinRect t = box(g.thumbStart, g.thumbEnd);
    GdiFillRect(dc, t, GdiGetSysColorBrush(COLOR_BTNFACE));
    CtlDrawFrame3D(dc, t, false);
  }
  WinEndPaint(w, &ps);
}

LResult BarProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_NCCREATE) gBars.Create(w);
  BarState* st = gBars.Get(w);
  if (!st) return WinDefProc(w, msg, wp, lp);
  switch (msg) {
  case WM_NCDESTROY: gBars.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_GETDLGCODE: return DLGC_WANTARROWS;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w, *st); return 0;
  case WM_ENABLE: WinInvalidateRect(w, nullptr, true); return 0;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    if (!WinIsEnabled(w) || st->arrowsDisabled || st->si.max <= st->si.min) return 0;
    int32_t x = WinGetXLParam(lp), y = WinGetYLParam(lp);
    st->held = HitPart(w, *st, x, y);
    WinSetCapture(w);
    if (st->held == PART_THUMB) {
      // Remembering where the thumb was grabbed keeps it from jumping: a thumb starting at 30 and
      // caught at 36 stays 6 pixels behind the mouse.
      st->dragOffset = (Vertical(w) ? y : x) - Measure(w, *st).thumbStart;
      // Starting from the current position means that a move too small to change it sends nothing.
      st->si.trackPos = st->si.pos;
    } else {
      Act(w, st->held);
      WinSetTimer(w, kRepeatTimer, kFirstDelayMs, nullptr);
    }
    WinInvalidateRect(w, nullptr, true);
    return 0;
  }
  case WM_TIMER:
    if (wp == kRepeatTimer && st->held != PART_NONE && st->held != PART_THUMB) {
      // Setting the same timer id replaces the first, longer delay with the repeat interval.
      WinSetTimer(w, kRepeatTimer, kRepeatMs, nullptr);
      Act(w, st->held);
    }
    return 0;
  case WM_MOUSEMOVE:
    if (st->held == PART_THUMB) {
      Geometry g = Measure(w, *st);
      int32_t p = (Vertical(w) ? WinGetYLParam(lp) : WinGetXLParam(lp)) - st->dragOffset;
      int32_t room = (g.trackEnd - g.trackStart) - (g.thumbEnd - g.thumbStart);
      int64_t span = int64_t{MaxPos(*st)} - st->si.min;
      int64_t along = std::clamp(p - g.trackStart, 0, room);
      // The reverse of the scaling in Measure, with half of room added to round to the nearest: 21
      // pixels along a room of 80 with a span of 200 give 53.
      auto pos = static_cast<int32_t>(room > 0 ? st->si.min + (along * span + room / 2) / room
                                               : st->si.min);
      if (pos != st->si.trackPos) {
        st->si.trackPos = pos;
        Send(w, SB_THUMBTRACK, pos);
      }
    }
    return 0;
  case WM_LBUTTONUP:
  case WM_CAPTURECHANGED: {
    Part held = st->held;
    if (held == PART_NONE) return 0;
    // Cleared before the capture is released, because the release brings WM_CAPTURECHANGED back
    // into this case. That second pass finds nothing held and returns, so the parent gets one
    // SB_ENDSCROLL.
    st->held = PART_NONE;
    WinKillTimer(w, kRepeatTimer);
    if (msg == WM_LBUTTONUP) WinReleaseCapture();
    if (held == PART_THUMB) Send(w, SB_THUMBPOSITION, st->si.trackPos);
    Send(w, SB_ENDSCROLL);
    WinInvalidateRect(w, nullptr, true);
    return 0;
  }
  case WM_KEYDOWN:
    switch (static_cast<int32_t>(wp)) {
    case VK_UP:
    case VK_LEFT: Send(w, SB_LINEUP); break;
    case VK_DOWN:
    case VK_RIGHT: Send(w, SB_LINEDOWN); break;
    case VK_PRIOR: Send(w, SB_PAGEUP); break;
    case VK_NEXT: Send(w, SB_PAGEDOWN); break;
    case VK_HOME: Send(w, SB_TOP); break;
    case VK_END: Send(w, SB_BOTTOM); break;
    default: return 0;
    }
    // A key has no release step here, so each one sends a complete scroll.
    Send(w, SB_ENDSCROLL);
    return 0;
  case SBM_SETSCROLLINFO: {
    auto* in = reinterpret_cast<const WinScrollInfo*>(lp);
    if (in) Apply(w, *st, *in, wp != 0);
    // The answer is the position after clamping, which may differ from the one passed in.
    return st->si.pos;
  }
  case SBM_GETSCROLLINFO: {
    auto* out = reinterpret_cast<WinScrollInfo*>(lp);
    if (!out) return 0;
    uint32_t mask = out->mask;
    if (mask & SIF_RANGE) out->min = st->si.min, out->max = st->si.max;
    if (mask & SIF_PAGE) out->page = st->si.page;
    if (mask & SIF_POS) out->pos = st->si.pos;
    // The tracking position counts only during a thumb drag; otherwise it would be left over from
    // an earlier one.
    if (mask & SIF_TRACKPOS) out->trackPos = st->held == PART_THUMB ? st->si.trackPos : st->si.pos;
    return 1;
  }
  case SBM_SETPOS: {
    int32_t old = st->si.pos;
    WinScrollInfo in{sizeof in, SIF_POS, 0, 0, 0, static_cast<int32_t>(wp), 0};
    Apply(w, *st, in, lp != 0);
    return old;
  }
  case SBM_GETPOS: return st->si.pos;
  case SBM_SETRANGE:
  case SBM_SETRANGEREDRAW: {
    WinScrollInfo in{sizeof in, SIF_RANGE, static_cast<int32_t>(wp), static_cast<int32_t>(lp), 0,
                     0,         0};
    Apply(w, *st, in, msg == SBM_SETRANGEREDRAW);
    return st->si.pos;
  }
  case SBM_GETRANGE:
    if (wp) *reinterpret_cast<int32_t*>(wp) = st->si.min;
    if (lp) *reinterpret_cast<int32_t*>(lp) = st->si.max;
    return 0;
  case SBM_ENABLE_ARROWS:
    // One flag covers the whole bar: presses on the track and the thumb are refused too, and the
    // thumb is not drawn.
    st->arrowsDisabled = wp == ESB_DISABLE_BOTH;
    WinInvalidateRect(w, nullptr, true);
    return 1;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

void CtlRegisterScrollBar() {
  WinClass c{};
  // The layout depends on the full size, so a resize in either direction has to repaint
  // everything.
  c.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC | CS_GLOBALCLASS;
  c.proc = BarProc;
  c.windowExtra = sizeof(void*);
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.className = "SCROLLBAR";
  WinRegisterClass(c);
}
