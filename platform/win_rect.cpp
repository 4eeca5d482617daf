// Rectangle arithmetic for invalid regions and clipping: lists of non-overlapping rectangles.
#include <algorithm>

#include "platform/win_internal.h"

bool WinRectEmpty(const WinRect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

bool WinRectContains(const WinRect& r, WinPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

WinRect WinRectIntersect(const WinRect& a, const WinRect& b) {
  WinRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (WinRectEmpty(r)) return WinRect{0, 0, 0, 0};
  return r;
}

WinRect WinRectUnion(const WinRect& a, const WinRect& b) {
  if (WinRectEmpty(a)) return b;
  if (WinRectEmpty(b)) return a;
  return WinRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

WinRect WinRectOffset(const WinRect& r, int32_t dx, int32_t dy) {
  return WinRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Replaces each rectangle that meets cut by the up to four pieces of it outside cut.
void WinRectSubtract(std::vector<WinRect>& list, const WinRect& cut) {
  if (WinRectEmpty(cut)) return;
  std::vector<WinRect> out;
  out.reserve(list.size() + 4);
  for (const WinRect& r : list) {
    WinRect i = WinRectIntersect(r, cut);
    if (WinRectEmpty(i)) {
      out.push_back(r);
      continue;
    }
    if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
  }
  list.swap(out);
}

// Adds the part of r not yet covered; a long list collapses to its bounds, which only
// paints a little more than needed.
void WinRectAdd(std::vector<WinRect>& list, const WinRect& r) {
  if (WinRectEmpty(r)) return;
  std::vector<WinRect> pieces{r};
  for (const WinRect& have : list)
    WinRectSubtract(pieces, have);
  list.insert(list.end(), pieces.begin(), pieces.end());
  if (list.size() > 64) {
    WinRect all{0, 0, 0, 0};
    for (const WinRect& x : list)
      all = WinRectUnion(all, x);
    list.assign(1, all);
  }
}
