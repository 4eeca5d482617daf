// The scroll-bar block of the grid and name lists, and off-screen painting.
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"

namespace {

// Keeps a scroll bar and its settings together in a movable block, and paints through a memory
// bitmap to avoid flicker. Setters change the block and push it to the bar with Apply; getters
// first refresh it with ReadBack, since the bar's own values may have moved on. Off-screen
// painting runs as a pair: OffscreenBegin hands out the DC to draw on, and OffscreenEnd copies the
// result back and frees the objects.
constexpr uint32_t kBarId = 60;

void Apply(ScrollBarBlock& b, bool redraw) {
  // Set on each call because ReadBack overwrites the whole structure, mask included.
  b.info.size = sizeof b.info;
  b.info.mask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL | SIF_TRACKPOS;
  WinSetScrollInfo(b.window, SB_CTL, &b.info, redraw);
}

void ReadBack(ScrollBarBlock& b) {
  WinScrollInfo si{};
  si.size = sizeof si;
  si.mask = SIF_ALL;
  // When the query fails the block keeps its last known values.
  if (WinGetScrollInfo(b.window, SB_CTL, &si)) b.info = si;
}

} // namespace

MemHandle ScrollBarCreate(WinHandle parent, const GdiRect* rect) {
  CtlRegisterClasses();
  // Without a rectangle the given window itself is taken as the bar, and ScrollBarDestroy will
  // destroy it too.
  WinHandle bar = parent;
  if (rect)
    bar =
        WinCreate(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, rect->left,
                  rect->top, rect->right - rect->left, rect->bottom - rect->top, parent, kBarId, 0);
  if (!bar) return 0;
  MemHandle h = MemAlloc(sizeof(ScrollBarBlock));
  if (!h) {
    if (rect) WinDestroy(bar); // no block to own it: the bar made here goes too
    return 0;
  }
  MemLocked<ScrollBarBlock> b(h);
  b->window = bar;
  Apply(*b.get(), true);
  return h;
}

void ScrollBarDestroy(MemHandle block) {
  if (!block) return;
  {
    MemLocked<ScrollBarBlock> b(block);
    if (b && b->window) WinDestroy(b->window);
  }
  MemFree(block);
}

void ScrollBarSetMax(MemHandle block, int32_t max) {
  MemLocked<ScrollBarBlock> b(block);
  if (!b) return;
  if (max < b->info.min) max = b->info.min;
  // Zero goes through even when unchanged, so the arrows are also disabled on a bar whose range
  // was empty from the start.
  if (max == 0 || max != b->info.max) {
    b->info.max = max;
    Apply(*b.get(), false);
    WinSendMessage(b->window, SBM_ENABLE_ARROWS,
                   b->info.min == b->info.max ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH, 0);
  }
}

int32_t ScrollBarGetMax(MemHandle block) {
  MemLocked<ScrollBarBlock> b(block);
  if (!b) return 0;
  ReadBack(*b.get());
  return b->info.max;
}

void ScrollBarSetPos(MemHandle block, int32_t pos) {
  MemLocked<ScrollBarBlock> b(block);
  if (!b) return;
  b->info.pos = pos;
  Apply(*b.get(), true);
}

void ScrollBarClearPage(MemHandle block) {
  MemLocked<ScrollBarBlock> b(block);
  if (!b) return;
  b->info.page = 0;
  Apply(*b.get(), true);
}

int32_t ScrollBarMoveTo(MemHandle block, int32_t pos) {
  MemLocked<ScrollBarBlock> b(block);
  if (!b) return pos;
  // Refreshed first so that writing the position does not put back an old range or page.
  ReadBack(*b.get());
  b->info.pos = pos;
  Apply(*b.get(), true);
  // This is the position asked for; the bar may have limited it to its range, which
  // ScrollBarGetPos would show.
  return pos;
}

int32_t ScrollBarGetPos(MemHandle block) {
  MemLocked<ScrollBarBlock> b(block);
  if (!b) return 0;
  ReadBack(*b.get());
  return b->info.pos;
}

void OffscreenInit(OffscreenDC& o) {
  o = OffscreenDC{};
}

void OffscreenClear(OffscreenDC& o) {
  o = OffscreenDC{};
}

GdiDC OffscreenBegin(OffscreenDC& o, GdiDC target, const GdiRect& rect) {
  o.targetDC = target;
  o.rect = rect;
  int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  o.memoryDC = GdiCreateCompatibleDC(target);
  // An empty rectangle still gets a bitmap of at least 1 by 1.
  o.bitmap = GdiCreateCompatibleBitmap(target, w > 0 ? w : 1, h > 0 ? h : 1);
  o.previousBitmap = GdiSelectObject(o.memoryDC, o.bitmap);
  // Starting from the target's pixels keeps what the caller does not paint over. The rectangle's
  // top left corner becomes 0,0 in the memory DC.
  GdiBitBlt(o.memoryDC, 0, 0, w, h, target, rect.left, rect.top, SRCCOPY);
  return o.memoryDC;
}

GdiDC OffscreenEnd(OffscreenDC& o) {
  int32_t w = o.rect.right - o.rect.left, h = o.rect.bottom - o.rect.top;
  GdiBitBlt(o.targetDC, o.rect.left, o.rect.top, w, h, o.memoryDC, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted properly while selected, so the old one goes back first.
  GdiSelectObject(o.memoryDC, o.previousBitmap);
  GdiDeleteObject(o.bitmap);
  GdiDeleteDC(o.memoryDC);
  return o.targetDC;
}
