// Painting: invalid regions as rectangle lists, WM_PAINT and WM_ERASEBKGND, device contexts
// clipped to what of a window is visible, the backing surfaces of top-level windows, and
// screenshots.
#include <algorithm>
#include <unordered_map>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "platform/win_internal.h"

namespace {

// Turns invalid areas into pixels on the backing surface of each top-level window and hands the
// changed parts to the back end. Invalid rectangles gather per window in client coordinates;
// WinFindPaintWindow or WinUpdate picks the windows that have some, and WinBeginPaint takes the
// list and returns a DC clipped to it and to what is visible. Releasing a DC marks its bounds
// dirty, and WinPresentDirty passes them on. gDcs links a DC to its top-level, so an ordinary DC
// has to be released before its drawing is shown; own DCs outlive a release and are also watched
// through the surface write count.
bool gAnyDirty = false; // some top-level has pixels not yet handed to the back end

struct DcInfo {
  WinHandle top;
  WinRect bounds; // surface coordinates the DC may touch
  std::vector<WinRect> clip;
};
std::unordered_map<GdiDC, DcInfo> gDcs;

// Without a surface the result is empty, so intersecting with it leaves nothing visible.
WinRect SurfaceBounds(const WinData* top) {
  if (!top->surface) return WinRect{0, 0, 0, 0};
  return WinRect{0, 0, cairo_image_surface_get_width(top->surface),
                 cairo_image_surface_get_height(top->surface)};
}

WinData* TopOf(const WinData* w) {
  return WinFind(WinGetAncestorTop(w->handle));
}

WinRect WindowOnSurface(const WinData* w) {
  WinPoint o = WinOriginOnSurface(w);
  return WinRect{o.x, o.y, o.x + (w->rect.right - w->rect.left),
                 o.y + (w->rect.bottom - w->rect.top)};
}

WinRect ClientOnSurface(const WinData* w) {
  WinRect in = WinClientRectIn(w);
  WinPoint o = WinOriginOnSurface(w);
  WinRect adj = in;
  WinAdjustWindowRect(&adj, w->style, w->exStyle); // adj's left and top: minus the insets
  return WinRectOffset(in, o.x - adj.left, o.y - adj.top);
}

void IntersectAll(std::vector<WinRect>& list, const WinRect& r) {
  std::vector<WinRect> out;
  for (const WinRect& x : list) {
    WinRect i = WinRectIntersect(x, r);
    if (!WinRectEmpty(i)) out.push_back(i);
  }
  list.swap(out);
}

// Relies on the parent listing its children topmost first: the siblings met before the window
// itself are the ones in front of it, and the loop stops there. Hidden siblings cover nothing.
void CutSiblingsAbove(std::vector<WinRect>& list, const WinData* w) {
  if (!(w->style & WS_CHILD)) return;
  WinData* p = WinFind(w->parent);
  if (!p) return;
  for (WinHandle s : p->children) {
    if (s == w->handle) break;
    WinData* sd = WinFind(s);
    if (sd && (sd->style & WS_VISIBLE)) WinRectSubtract(list, WindowOnSurface(sd));
  }
}

// What of the window's client area (or whole window) shows, in surface coordinates.
std::vector<WinRect> VisibleRects(const WinData* w, bool whole);

// A child of a CS_PARENTDC class draws within its parent's visible client area, not only its
// own (a parent that clips its children keeps them to their own).
const WinData* ParentDCSource(const WinData* w) {
  if (!(w->style & WS_CHILD) || !(w->cls->cls.style & CS_PARENTDC)) return nullptr;
  const WinData* p = WinFind(w->parent);
  return p && !(p->style & WS_CLIPCHILDREN) ? p : nullptr;
}

std::vector<WinRect> VisibleRects(const WinData* w, bool whole) {
  // Only the clip is borrowed from the parent; PlaceDC still takes the origin from the child, so
  // its coordinates do not change. The parent may in turn borrow from its own parent.
  if (!whole)
    if (const WinData* p = ParentDCSource(w)) return VisibleRects(p, false);
  std::vector<WinRect> list{whole ? WindowOnSurface(w) : ClientOnSurface(w)};
  WinData* top = TopOf(w);
  if (top) IntersectAll(list, SurfaceBounds(top));
  if (!whole && (w->style & WS_CLIPCHILDREN))
    for (WinHandle c : w->children)
      if (WinData* cd = WinFind(c); cd && (cd->style & WS_VISIBLE))
        WinRectSubtract(list, WindowOnSurface(cd));
  // Climbs from the window to its top-level. At each level the siblings in front are cut away if
  // that level asks for it, then the rest is limited to the parent's client area, so a child
  // scrolled half out of a grandparent is clipped there as well.
  for (const WinData* a = w; a && (a->style & WS_CHILD);) {
    if (a->style & WS_CLIPSIBLINGS) CutSiblingsAbove(list, a);
    WinData* p = WinFind(a->parent);
    if (p) IntersectAll(list, ClientOnSurface(p));
    a = p;
  }
  return list;
}

struct DcPlace {
  std::vector<WinRect> clip;
  WinRect bounds, origin;
};

// The clip and the origin are both in surface coordinates, and so must limit be. The bounds are
// the box around the pieces, which is what gets marked dirty later: pieces 0 to 10 and 90 to 100
// across give 0 to 100.
DcPlace PlaceDC(WinData* w, bool whole, const std::vector<WinRect>* limit) {
  std::vector<WinRect> clip = VisibleRects(w, whole);
  if (limit) {
    std::vector<WinRect> cut;
    for (const WinRect& l : *limit)
      for (const WinRect& c : clip) {
        WinRect i = WinRectIntersect(l, c);
        if (!WinRectEmpty(i)) cut.push_back(i);
      }
    clip.swap(cut);
  }
  WinRect bounds{0, 0, 0, 0};
  for (const WinRect& c : clip)
    bounds = WinRectUnion(bounds, c);
  if (clip.empty()) clip.push_back(WinRect{0, 0, 0, 0}); // draws nothing
  WinRect origin = whole ? WindowOnSurface(w) : ClientOnSurface(w);
  return DcPlace{std::move(clip), bounds, origin};
}

// Returns 0 while the top-level has no surface, so callers must cope with having no DC. The entry
// in gDcs is what lets the release find the area to show.
GdiDC MakeDC(WinData* w, bool whole, const std::vector<WinRect>* limit) {
  WinData* top = TopOf(w);
  if (!top || !top->surface) return 0;
  DcPlace p = PlaceDC(w, whole, limit);
  GdiDC dc = GdiCreateDCForSurface(top->surface, p.origin.left, p.origin.top, p.clip);
  if (dc) gDcs[dc] = DcInfo{top->handle, p.bounds, p.clip};
  return dc;
}

// ---- Own DCs

std::vector<WinHandle> gOwnDCWindows; // windows that hold an own DC now
uint64_t gOwnDCWrites = 0;            // the surfaces' write count when they were last shown

bool HasOwnDC(const WinData* w) {
  return (w->cls->cls.style & CS_OWNDC) != 0;
}

// Puts the window's own DC where the window is now: its surface, client origin and visible
// part (cut to the update region while it paints).
void FitOwnDC(WinData* w) {
  WinData* top = TopOf(w);
  if (!w->ownDC || !top || !top->surface) return;
  DcPlace p = PlaceDC(w, false, w->ownDCPainting ? &w->ownDCLimit : nullptr);
  GdiRetargetDC(w->ownDC, top->surface, p.origin.left, p.origin.top, p.clip);
  gDcs[w->ownDC] = DcInfo{top->handle, p.bounds, p.clip};
}

GdiDC OwnDC(WinData* w) {
  if (!w->ownDC) {
    WinData* top = TopOf(w);
    if (!top || !top->surface) return 0;
    // The origin and clip given here are placeholders; FitOwnDC below sets the real ones, on this
    // call and on each later one.
    w->ownDC = GdiCreateDCForSurface(top->surface, 0, 0, {});
    if (!w->ownDC) return 0;
    gOwnDCWindows.push_back(w->handle);
  }
  FitOwnDC(w);
  return w->ownDC;
}

// Null means an ordinary DC, which ReleaseDCInternal then deletes instead of keeping.
WinData* OwnerOfDC(GdiDC dc) {
  for (WinHandle h : gOwnDCWindows)
    if (WinData* w = WinFind(h); w && w->ownDC == dc) return w;
  return nullptr;
}

// What was drawn through a DC is shown; an own DC stays the window's.
void ShowDrawn(GdiDC dc) {
  auto it = gDcs.find(dc);
  if (it != gDcs.end())
    if (WinData* top = WinFind(it->second.top)) WinMarkDirty(top, it->second.bounds);
}

void ReleaseDCInternal(GdiDC dc) {
  if (WinData* w = OwnerOfDC(dc)) {
    if (w->ownDCPainting) {
      w->ownDCPainting = false;
      w->ownDCLimit.clear();
      // Must come before FitOwnDC, which replaces the recorded bounds with those of the whole
      // visible client area. The limit is cleared first so that the refit no longer cuts to the
      // update region.
      ShowDrawn(dc);
      FitOwnDC(w);
    } else {
      ShowDrawn(dc);
    }
    WinPresentDirty();
    return;
  }
  // No entry is left if the surface was replaced while the DC was held. Nothing is marked dirty
  // then, but the DC is still deleted.
  auto it = gDcs.find(dc);
  if (it != gDcs.end()) {
    if (WinData* top = WinFind(it->second.top)) WinMarkDirty(top, it->second.bounds);
    gDcs.erase(it);
  }
  GdiDeleteDC(dc);
  WinPresentDirty();
}

// A hidden or iconic window hides its whole subtree from the search. A window comes before its
// children, so a parent's background cannot wipe out what a child has just painted. With all false
// the walk ends at the first match; with a filter only that very window matches, not its
// descendants.
void CollectPaint(WinData* w, WinHandle filter, std::vector<WinHandle>& out, bool all) {
  if (!(w->style & WS_VISIBLE) || w->iconic) return;
  if ((!filter || filter == w->handle) && (!w->invalid.empty() || w->needNcPaint)) {
    out.push_back(w->handle);
    if (!all) return;
  }
  // Children stack topmost first; lower ones paint first so upper ones cover them.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    WinData* c = WinFind(*it);
    if (!c) continue;
    CollectPaint(c, filter, out, all);
    if (!all && !out.empty()) return;
  }
}

} // namespace

// ---- Invalid regions

void WinInvalidateInternal(WinData* w, const WinRect& clientRect, bool erase, bool children) {
  // An invisible window collects nothing, so whoever shows it has to invalidate it then.
  if (!WinReallyVisible(w)) return;
  WinRect client = WinClientRectIn(w);
  WinRect r = WinRectIntersect(clientRect, client);
  if (!WinRectEmpty(r)) {
    // Adds only what the list does not cover yet, so its rectangles stay free of overlaps. The
    // erase request belongs to the window, not to a rectangle: one erasing call makes the next
    // paint erase its whole update region.
    WinRectAdd(w->invalid, r);
    if (erase) w->needErase = true;
  } else if (w->invalid.empty() && !w->needNcPaint) {
    return;
  }
  if (!children || WinRectEmpty(r)) return;
  for (WinHandle c : w->children) {
    WinData* cd = WinFind(c);
    if (!cd || !(cd->style & WS_VISIBLE)) continue;
    WinRect cr = WinRectIntersect(r, cd->rect);
    if (WinRectEmpty(cr)) continue;
    cd->needNcPaint = true;
    WinRect adj = WinClientRectIn(cd);
    WinAdjustWindowRect(&adj, cd->style, cd->exStyle);
    // Moves the area from the parent's client coordinates to the child's. For a child at x 10 with
    // an inset of 2, adj.left is -2, so a parent x of 30 becomes 30 - 10 - 2 = 18. Parts over the
    // child's frame fall outside its client and are dropped by the next call, which is why the
    // frame was flagged separately.
    WinRect local = WinRectOffset(cr, -cd->rect.left + adj.left, -cd->rect.top + adj.top);
    // Every descendant, whatever its own clipping: the window above paints over all of them,
    // and moved or newly shown windows are repainted, not copied.
    WinInvalidateInternal(cd, local, erase, true);
  }
}

void WinInvalidateParentArea(WinData* w) {
  if (!(w->style & WS_CHILD)) return;
  WinData* p = WinFind(w->parent);
  if (!p) return;
  // A child's rect is already in the parent's client coordinates, so it can be passed as it is.
  // Children are included so that siblings lying under the window are repainted too.
  WinInvalidateInternal(p, w->rect, true, true);
}

bool WinInvalidateRect(WinHandle hwnd, const WinRect* rect, bool erase) {
  if (!hwnd) {
    // With no window, the same rectangle is applied to every top-level, each time in that window's
    // own client coordinates.
    for (WinHandle t : WinTopLevels())
      WinInvalidateRect(t, rect, erase);
    return true;
  }
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  WinInvalidateInternal(w, rect ? *rect : WinClientRectIn(w), erase, !(w->style & WS_CLIPCHILDREN));
  return true;
}

// Affects this window alone: children keep their invalid areas, and a pending frame paint stays
// pending. The erase request lasts until the last invalid piece is gone.
bool WinValidateRect(WinHandle hwnd, const WinRect* rect) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  if (!rect) {
    w->invalid.clear();
    w->needErase = false;
  } else {
    WinRectSubtract(w->invalid, *rect);
    if (w->invalid.empty()) w->needErase = false;
  }
  return true;
}

bool WinGetUpdateRect(WinHandle hwnd, WinRect* out, bool erase) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  WinRect b{0, 0, 0, 0};
  for (const WinRect& r : w->invalid)
    b = WinRectUnion(b, r);
  if (out) *out = b;
  if (erase && w->needErase && !w->invalid.empty()) {
    GdiDC dc = MakeDC(w, false, nullptr);
    // Cleared before the message goes out, so a handler that asks for the update rectangle again
    // does not start a second erase. The box was computed earlier and is returned even if the
    // handler changes the region.
    w->needErase = false;
    if (dc) {
      WinSendMessage(hwnd, WM_ERASEBKGND, dc, 0);
      ReleaseDCInternal(dc);
    }
  }
  return !WinRectEmpty(b);
}

bool WinRedraw(WinHandle hwnd, const WinRect* rect, uint32_t flags) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  if (flags & RDW_INVALIDATE) {
    // RDW_ALLCHILDREN wins over both RDW_NOCHILDREN and the window's own style; with neither flag,
    // children are included unless the window clips them.
    bool kids =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    WinInvalidateInternal(w, rect ? *rect : WinClientRectIn(w), (flags & RDW_ERASE) != 0, kids);
    if (flags & RDW_FRAME) w->needNcPaint = true;
  }
  if (flags & RDW_VALIDATE) WinValidateRect(hwnd, rect);
  // Comes last, so it paints what the steps above left invalid. Either flag runs the full update,
  // children included.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) WinUpdate(hwnd);
  return true;
}

bool WinFindPaintWindow(WinHandle filter, WinHandle* out) {
  std::vector<WinHandle> found;
  for (WinHandle t : WinTopLevels()) {
    WinData* w = WinFind(t);
    if (!w) continue;
    CollectPaint(w, filter, found, false);
    if (!found.empty()) break;
  }
  if (found.empty()) return false;
  *out = found.front();
  return true;
}

void WinUpdate(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  if (!w) return;
  // Each window once: a window that invalidates itself while painting waits for the queue.
  std::vector<WinHandle> list;
  CollectPaint(w, 0, list, true);
  // Handlers may destroy windows further down the list, so it holds handles and each is looked up
  // again. A window with both kinds of work gets only WM_PAINT, because WinBeginPaint sends the
  // frame message itself.
  for (WinHandle h : list) {
    WinData* d = WinFind(h);
    if (d && d->invalid.empty() && d->needNcPaint) {
      d->needNcPaint = false;
      WinSendMessage(h, WM_NCPAINT, 1, 0);
    } else if (d && !d->invalid.empty()) {
      WinSendMessage(h, WM_PAINT, 0, 0);
    }
  }
}

GdiDC WinBeginPaint(WinHandle hwnd, WinPaintStruct* ps) {
  WinData* w = WinFind(hwnd);
  if (!w || !ps) return 0;
  if (w->needNcPaint) {
    w->needNcPaint = false;
    WinSendMessage(hwnd, WM_NCPAINT, 1, 0);
    // The frame handler may have destroyed the window, so the old pointer must not be used past
    // this point.
    w = WinFind(hwnd);
    if (!w) return 0;
  }
  // Takes the region before any client drawing. Whatever the handler invalidates from here on goes
  // into a fresh list and leads to another paint, and the region counts as handled even if no DC
  // can be made.
  std::vector<WinRect> update = std::move(w->invalid);
  w->invalid.clear();
  bool erase = w->needErase;
  w->needErase = false;
  WinRect box{0, 0, 0, 0};
  // The box is taken while the rectangles are still in client coordinates, as the program expects
  // it; the loop below then shifts them to surface coordinates for clipping.
  for (const WinRect& r : update)
    box = WinRectUnion(box, r);
  WinRect cs = ClientOnSurface(w);
  for (WinRect& r : update)
    r = WinRectOffset(r, cs.left, cs.top);
  GdiDC dc = 0;
  if (HasOwnDC(w)) {
    dc = OwnDC(w);
    if (dc) {
      // The limit is stored in the window so that any refit during the paint, for instance after a
      // resize, keeps the cut. ReleaseDCInternal lifts it again.
      w->ownDCPainting = true;
      w->ownDCLimit = update;
      FitOwnDC(w);
    }
  } else {
    dc = MakeDC(w, false, &update);
  }
  *ps = WinPaintStruct{dc, false, box};
  // The erase field tells the program that the background is still its own job: it turns true only
  // if an erase was due and the handler answered 0.
  if (dc && erase && !update.empty()) ps->erase = WinSendMessage(hwnd, WM_ERASEBKGND, dc, 0) == 0;
  return dc;
}

void WinEndPaint(WinHandle, const WinPaintStruct* ps) {
  if (ps && ps->hdc) ReleaseDCInternal(ps->hdc);
}

GdiDC WinGetDC(WinHandle hwnd) {
  if (!hwnd) {
    // The screen: the active top-level's surface, placed at its screen position.
    WinData* top = WinFind(WinGetActive());
    if (!top && !WinTopLevels().empty()) top = WinFind(WinTopLevels().front());
    if (!top || !top->surface) return GdiCreateScreenDC();
    // The negative origin makes screen coordinates land correctly: with the window at x 100,
    // screen x 150 is drawn at surface x 50. The whole surface is recorded as bounds, so a release
    // shows all of it.
    GdiDC dc = GdiCreateDCForSurface(top->surface, -top->rect.left, -top->rect.top, {});
    if (dc) gDcs[dc] = DcInfo{top->handle, SurfaceBounds(top), {SurfaceBounds(top)}};
    return dc;
  }
  WinData* w = WinFind(hwnd);
  if (!w) return 0;
  return HasOwnDC(w) ? OwnDC(w) : MakeDC(w, false, nullptr);
}

int32_t WinReleaseDC(WinHandle, GdiDC dc) {
  if (!dc) return 0;
  ReleaseDCInternal(dc);
  return 1;
}

// ---- Backing surfaces

// A window larger than any screen only shows its top-left part, so its backing store stops at
// the size of the largest bitmap; a damaged saved size cannot ask for gigabytes.
constexpr int32_t kMaxSurfaceSide = 16384;
constexpr int64_t kMaxSurfacePixels = int64_t{64} * 1024 * 1024;

void WinSurfaceEnsure(WinData* top) {
  int32_t wd = std::clamp(top->rect.right - top->rect.left, 1, kMaxSurfaceSide);
  int32_t ht = std::clamp(top->rect.bottom - top->rect.top, 1, kMaxSurfaceSide);
  // Caps the height so that the total stays within 67108864 pixels: a width of 16384 allows at
  // most 4096 rows, a width of 10000 at most 6710.
  ht = static_cast<int32_t>(std::min<int64_t>(ht, kMaxSurfacePixels / wd));
  if (top->surface && cairo_image_surface_get_width(top->surface) == wd &&
      cairo_image_surface_get_height(top->surface) == ht)
    return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, wd, ht);
  cairo_t* cr = cairo_create(s);
  // White shows in newly gained area until it is painted; the old picture is then copied over it
  // from the top left corner.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (top->surface) {
    cairo_set_source_surface(cr, top->surface, 0, 0);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  WinSurfaceRelease(top);
  top->surface = s;
  // Own DCs still point at the surface just released, so they must be moved to the new one before
  // anybody draws through them. Other DCs have lost their entry.
  WinOwnDCsRefit();
}

void WinOwnDCsRefit() {
  for (WinHandle h : gOwnDCWindows)
    if (WinData* w = WinFind(h)) FitOwnDC(w);
}

// The handle has to leave the list as well, since WinPresentDirty and the refit walk it.
void WinOwnDCRelease(WinData* w) {
  if (!w->ownDC) return;
  gDcs.erase(w->ownDC);
  GdiDeleteDC(w->ownDC);
  w->ownDC = 0;
  std::erase(gOwnDCWindows, w->handle);
}

void WinSurfaceRelease(WinData* top) {
  if (!top->surface) return;
  for (auto it = gDcs.begin(); it != gDcs.end();) {
    bool own = OwnerOfDC(it->first) != nullptr; // own DCs keep their entry until refitted
    it = it->second.top == top->handle && !own ? gDcs.erase(it) : std::next(it);
  }
  cairo_surface_destroy(top->surface);
  top->surface = nullptr;
}

void WinMarkDirty(WinData* top, const WinRect& r) {
  if (WinRectEmpty(r)) return;
  // Keeps one box per top-level, not a list, so two small changes in opposite corners hand over
  // everything between them.
  top->dirty = top->hasDirty ? WinRectUnion(top->dirty, r) : r;
  top->hasDirty = true;
  gAnyDirty = true;
}

void WinPresentDirty() {
  // Called on every empty look at the queue, so a loop polling it pays nothing when no
  // window has drawn since the last hand-over. A window's own DC may be drawn on between
  // messages without a release, so any drawing since the last look shows those windows.
  if (!gOwnDCWindows.empty() && GdiSurfaceWriteCount() != gOwnDCWrites) {
    gOwnDCWrites = GdiSurfaceWriteCount();
    // The write count does not tell which window drew or where, so each own DC marks its full
    // recorded bounds.
    for (WinHandle h : gOwnDCWindows)
      if (WinData* w = WinFind(h)) ShowDrawn(w->ownDC);
  }
  if (!gAnyDirty) return;
  // Cleared before the loop, as is each window's flag before its hand-over, so that a mark set
  // meanwhile is not lost.
  gAnyDirty = false;
  for (WinHandle t : WinTopLevels()) {
    WinData* w = WinFind(t);
    if (!w || !w->hasDirty) continue;
    w->hasDirty = false;
    if (w->surface && (w->style & WS_VISIBLE)) {
      cairo_surface_flush(w->surface);
      WinGetBackend().Present(w, w->dirty);
    }
  }
}

cairo_surface_t* WinGetSurface(WinHandle hwnd, WinRect* windowOnSurface) {
  WinData* w = WinFind(hwnd);
  if (!w) return nullptr;
  WinData* top = TopOf(w);
  if (windowOnSurface) *windowOnSurface = WindowOnSurface(w);
  return top ? top->surface : nullptr;
}

bool WinSaveScreenshot(WinHandle hwnd, const std::string& path) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  // Paints everything pending first, so the picture is up to date. That can run handlers that
  // destroy the window, in which case WinGetSurface finds nothing and the call fails.
  WinUpdate(WinGetAncestorTop(hwnd));
  WinRect r;
  cairo_surface_t* s = WinGetSurface(hwnd, &r);
  if (!s) return false;
  r = WinRectIntersect(
      r, WinRect{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)});
  if (WinRectEmpty(r)) return false;
  cairo_surface_flush(s);
  cairo_surface_t* shot =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.right - r.left, r.bottom - r.top);
  cairo_t* cr = cairo_create(shot);
  // Shifts the source so that the window's corner lands at 0, 0 of the copy. The pixels come from
  // the backing surface, so other top-level windows covering this one do not appear.
  cairo_set_source_surface(cr, s, -r.left, -r.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = GdiSaveSurfacePng(shot, path.c_str());
  cairo_surface_destroy(shot);
  return ok;
}

// ---- Defaults of the window procedure for painting

namespace {

// The clip rectangles form one path, so the fill reaches their union; an empty list leaves nothing
// to draw on.
void FillRects(cairo_surface_t* s, const std::vector<WinRect>& clip, const WinRect& r, GdiColor c) {
  cairo_t* cr = cairo_create(s);
  for (const WinRect& k : clip)
    cairo_rectangle(cr, k.left, k.top, k.right - k.left, k.bottom - k.top);
  cairo_clip(cr);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_set_source_rgb(cr, GdiRed(c) / 255.0, GdiGreen(c) / 255.0, GdiBlue(c) / 255.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(s);
}

} // namespace

// Fills the invalid part of the client with the class brush; answers whether it erased.
bool WinEraseWithClassBrush(WinHandle hwnd, GdiDC dc) {
  WinData* w = WinFind(hwnd);
  if (!w || !dc || !w->cls->cls.background) return false;
  // Asks for the whole client area and relies on the DC's clip to keep the fill within the update
  // region.
  return GdiFillRect(dc, WinClientRectIn(w), w->cls->cls.background);
}

// Borders and scroll bars of a child: a single line, a sunken client edge, plain bars.
void WinPaintNonClient(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  if (!w || !(w->style & WS_CHILD)) return;
  bool border = (w->style & WS_BORDER) != 0;
  bool edge = (w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0;
  bool bars = (w->style & (WS_VSCROLL | WS_HSCROLL)) != 0;
  WinData* top = TopOf(w);
  if ((!border && !edge && !bars) || !top || !top->surface) return;
  std::vector<WinRect> clip = VisibleRects(w, true);
  WinRect r = WindowOnSurface(w);
  // The bottom and right lines are drawn last, so their colour wins in the two corners they share
  // with the top and left lines.
  auto frame = [&](WinRect f, GdiColor tl, GdiColor br) {
    FillRects(top->surface, clip, {f.left, f.top, f.right, f.top + 1}, tl);
    FillRects(top->surface, clip, {f.left, f.top, f.left + 1, f.bottom}, tl);
    FillRects(top->surface, clip, {f.left, f.bottom - 1, f.right, f.bottom}, br);
    FillRects(top->surface, clip, {f.right - 1, f.top, f.right, f.bottom}, br);
  };
  auto shrink = [](WinRect f) { return WinRect{f.left + 1, f.top + 1, f.right - 1, f.bottom - 1}; };
  // Works inwards, each ring shrinking r by one pixel. A child 100 wide with a border and a client
  // edge loses 3 on each side, so a vertical bar 16 wide spans x 81 to 97.
  if (border) {
    frame(r, GdiRgb(0, 0, 0), GdiRgb(0, 0, 0));
    r = shrink(r);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    frame(r, GdiGetSysColor(COLOR_BTNSHADOW), GdiGetSysColor(COLOR_BTNHIGHLIGHT));
    r = shrink(r);
    frame(r, GdiGetSysColor(COLOR_3DDKSHADOW), GdiGetSysColor(COLOR_3DLIGHT));
    r = shrink(r);
  } else if (w->exStyle & WS_EX_STATICEDGE) {
    frame(r, GdiGetSysColor(COLOR_BTNSHADOW), GdiGetSysColor(COLOR_BTNHIGHLIGHT));
    r = shrink(r);
  }
  int32_t sx = WinGetSystemMetrics(SM_CXVSCROLL), sy = WinGetSystemMetrics(SM_CYHSCROLL);
  auto bar = [&](WinRect area, bool vert, const WinScrollInfo& si) {
    FillRects(top->surface, clip, area, GdiGetSysColor(COLOR_SCROLLBAR));
    int32_t len = vert ? area.bottom - area.top : area.right - area.left;
    WinScrollGeometry g = WinScrollMeasure(si, len);
    auto box = [&](int32_t at, int32_t n) {
      WinRect b = vert ? WinRect{area.left, area.top + at, area.right, area.top + at + n}
                       : WinRect{area.left + at, area.top, area.left + at + n, area.bottom};
      FillRects(top->surface, clip, b, GdiGetSysColor(COLOR_BTNFACE));
      frame(b, GdiGetSysColor(COLOR_BTNHIGHLIGHT), GdiGetSysColor(COLOR_BTNSHADOW));
    };
    // Positions count along the bar. At length 100 with arrows of 16, the second arrow starts at
    // 84, and a thumbAt of 20 puts the thumb at 36, as it is measured from the end of the first
    // arrow.
    box(0, g.arrow);
    box(len - g.arrow, g.arrow);
    if (g.range > 0 && g.thumbLen > 0) box(g.arrow + g.thumbAt, g.thumbLen);
  };
  // With both bars present each stops short by the other's thickness, so they do not overlap in
  // the corner.
  if (w->style & WS_VSCROLL)
    bar(WinRect{r.right - sx, r.top, r.right, r.bottom - ((w->style & WS_HSCROLL) ? sy : 0)}, true,
        w->scroll[SB_VERT]);
  if (w->style & WS_HSCROLL)
    bar(WinRect{r.left, r.bottom - sy, r.right - ((w->style & WS_VSCROLL) ? sx : 0), r.bottom},
        false, w->scroll[SB_HORZ]);
  // This drawing went straight to the surface and not through a DC, so no release will mark it; it
  // has to be marked here to be shown.
  WinMarkDirty(top, WindowOnSurface(w));
  WinPresentDirty();
}
