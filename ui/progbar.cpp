// PROGBARWIN, the bar of the progress dialog: filled in proportion to position / range, or,
// with no range, stripes that move at most every 150 ms however often the bar is stepped.
#include "platform/gdi.h"
#include "ui/ctl_state.h"
#include "ui/progress.h"
#include "ui/progress_internal.h"

#include <algorithm>

namespace {

constexpr uint32_t kStripeStepMs = 150;

struct ProgBar {
  int32_t range;
  int32_t position;
  int16_t phase;
  uint32_t nextStep;
  GdiRect inner;
  int16_t changed;
  GdiBrush brush;
};

CtlWindowState<ProgBar> gBars(0);

int32_t FilledWidth(const ProgBar& b) {
  int32_t width = b.inner.right - b.inner.left;
  if (b.range <= 0 || width <= 0) return 0;
  int64_t filled;
  if (b.range > 3000000)
    filled =
        b.range / 4096 ? (static_cast<int64_t>(width) * (b.position / 4096)) / (b.range / 4096) : 0;
  else
    filled = static_cast<int64_t>(width) * b.position / b.range;
  return static_cast<int32_t>(std::clamp<int64_t>(filled, 0, width));
}

void TakeInner(WinHandle w, ProgBar& b) {
  WinRect rc;
  WinGetClientRect(w, &rc);
  b.inner = {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
}

void Paint(WinHandle w, ProgBar& b) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w, &ps);
  if (!dc) return;
  WinRect rc;
  WinGetClientRect(w, &rc);
  TakeInner(w, b);
  GdiFrameRect(dc, rc, GdiGetStockObject(BLACK_BRUSH));
  const GdiRect& in = b.inner;
  if (b.range > 0) {
    int32_t filled = FilledWidth(b);
    GdiRect left = {in.left, in.top, in.left + filled, in.bottom};
    GdiRect right = {in.left + filled, in.top, in.right, in.bottom};
    GdiFillRect(dc, left, b.brush);
    GdiFillRect(dc, right, GdiGetStockObject(WHITE_BRUSH));
    if (filled > 0 && filled < in.right - in.left) {
      GdiPen pen = GdiCreatePen(PS_SOLID, 1, GdiRgb(0, 0, 0));
      GdiPen old = GdiSelectObject(dc, pen);
      GdiMoveTo(dc, in.left + filled, in.top);
      GdiLineTo(dc, in.left + filled, in.bottom);
      GdiSelectObject(dc, old);
      GdiDeleteObject(pen);
    }
  } else {
    GdiFillRect(dc, in, GdiGetStockObject(LTGRAY_BRUSH));
    int32_t saved = GdiSaveDC(dc);
    GdiIntersectClipRect(dc, in.left, in.top, in.right, in.bottom);
    GdiPen pen = GdiCreatePen(PS_SOLID, 7, GdiGetSysColor(COLOR_ACTIVECAPTION));
    GdiPen old = GdiSelectObject(dc, pen);
    int32_t height = in.bottom - in.top;
    for (int32_t x = in.left + 3 * b.phase - 18; x < in.right; x += 18) {
      GdiMoveTo(dc, x, in.bottom);
      GdiLineTo(dc, x + height + 2, in.top - 2);
    }
    GdiSelectObject(dc, old);
    GdiDeleteObject(pen);
    GdiRestoreDC(dc, saved);
  }
  WinEndPaint(w, &ps);
}

LResult ProgBarProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_NCCREATE) gBars.Create(w);
  MemHandle h = gBars.Get(w);
  if (!h) return WinDefProc(w, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    gBars.Destroy(w);
    return WinDefProc(w, msg, wp, lp);
  }
  MemLocked<ProgBar> b(h);
  switch (msg) {
  case WM_CREATE:
    b->brush = GdiCreateSolidBrush(GdiGetSysColor(COLOR_ACTIVECAPTION));
    TakeInner(w, *b.get());
    return 0;
  case WM_DESTROY:
    if (b->brush) GdiDeleteObject(b->brush);
    b->brush = 0;
    return 0;
  case WM_SIZE: TakeInner(w, *b.get()); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w, *b.get()); return 0;
  case PROG_SETRANGE:
    b->range = static_cast<int32_t>(lp);
    WinInvalidateRect(w, nullptr, false);
    return 0;
  case PROG_SETPOS: {
    if (b->range > 0) {
      int32_t before = FilledWidth(*b.get());
      b->position = static_cast<int32_t>(lp);
      if (FilledWidth(*b.get()) == before) return 0;
      WinInvalidateRect(w, nullptr, false);
      return 1;
    }
    b->position = static_cast<int32_t>(lp);
    uint32_t now = WinGetTickCount();
    if (b->nextStep && static_cast<int32_t>(now - b->nextStep) < 0) return 0;
    b->nextStep = now + kStripeStepMs;
    b->phase = static_cast<int16_t>((b->phase + 1) % 6);
    WinInvalidateRect(w, nullptr, false);
    return 1;
  }
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

void ProgressRegisterBar() {
  WinClass c{};
  c.proc = ProgBarProc;
  c.windowExtra = sizeof(void*);
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.background = GdiGetStockObject(LTGRAY_BRUSH);
  c.className = "PROGBARWIN";
  WinRegisterClass(c);
}
