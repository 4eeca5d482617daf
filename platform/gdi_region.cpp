// Pixel regions: bands of rows with equal spans, combined exactly, and the scan conversion of
// rectangles with rounded corners, ellipses, polygons and one-pixel lines into them. A pixel
// belongs to a shape when its centre lies inside it.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gdi {

namespace {

// Tells whether x lies in a span. The cursor i only moves forward, so callers must ask in
// ascending x; in return a whole row is merged in linear time. Spans are half-open, so x equal to
// x1 is outside.
bool Covered(const std::vector<Span>& spans, size_t& i, int32_t x) {
  while (i < spans.size() && spans[i].x1 <= x)
    ++i;
  return i < spans.size() && spans[i].x0 <= x;
}

bool Apply(int mode, bool a, bool b) {
  switch (mode) {
  case RGN_AND: return a && b;
  case RGN_OR: return a || b;
  case RGN_XOR: return a != b;
  case RGN_DIFF: return a && !b;
  default: return a;
  }
}

// Membership in a and b can change only at a span edge, so testing the left end of each gap
// between sorted edges settles the whole gap. For {0,10} minus {4,6} the edges are 0, 4, 6, 10 and
// the result is {0,4}, {6,10}.
std::vector<Span> CombineRow(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
  std::vector<int32_t> xs;
  xs.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) {
    xs.push_back(s.x0);
    xs.push_back(s.x1);
  }
  for (const Span& s : b) {
    xs.push_back(s.x0);
    xs.push_back(s.x1);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    bool in = Apply(mode, Covered(a, ia, xs[k]), Covered(b, ib, xs[k]));
    if (!in) continue;
    // Touching pieces are joined, so {0,5} or {5,9} becomes the single span {0,9}. Band merging
    // and operator== compare spans literally and depend on this form.
    if (!out.empty() && out.back().x1 == xs[k])
      out.back().x1 = xs[k + 1];
    else
      out.push_back({xs[k], xs[k + 1]});
  }
  return out;
}

// Returns the spans of the band holding row y, or null in a gap between bands. Like Covered, it
// needs ascending y for a given cursor.
const std::vector<Span>* RowAt(const std::vector<Band>& bands, size_t& i, int32_t y) {
  while (i < bands.size() && bands[i].bottom <= y)
    ++i;
  if (i < bands.size() && bands[i].top <= y) return &bands[i].spans;
  return nullptr;
}

} // namespace

// An inverted or zero-sized rectangle yields the empty region; corners are not swapped here, so
// callers that accept them in either order swap first.
Region Region::FromRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  Region out;
  if (l < r && t < b) out.bands_.push_back({t, b, {{l, r}}});
  return out;
}

// Accepts spans in any order, overlapping or empty. Sorting by row and then by left edge lets one
// pass merge them: {0,4}, {4,7}, {6,9} on one row become {0,9}.
Region Region::FromRowSpans(std::vector<RowSpan> spans) {
  std::sort(spans.begin(), spans.end(), [](const RowSpan& p, const RowSpan& q) {
    return p.y != q.y ? p.y < q.y : p.x0 < q.x0;
  });
  Region out;
  size_t i = 0;
  while (i < spans.size()) {
    int32_t y = spans[i].y;
    std::vector<Span> row;
    for (; i < spans.size() && spans[i].y == y; ++i) {
      if (spans[i].x0 >= spans[i].x1) continue;
      if (!row.empty() && spans[i].x0 <= row.back().x1)
        row.back().x1 = std::max(row.back().x1, spans[i].x1);
      else
        row.push_back({spans[i].x0, spans[i].x1});
    }
    if (!row.empty()) out.AppendBand(y, y + 1, std::move(row));
  }
  return out;
}

// Keeps the band list in one canonical form: no empty bands, and touching bands with equal spans
// merged into one. Callers must append from top to bottom without overlap, since only the last
// band is examined. Rows 0 to 1 and 1 to 2 with the same spans end up as one band from 0 to 2.
void Region::AppendBand(int32_t top, int32_t bottom, std::vector<Span> spans) {
  if (spans.empty() || top >= bottom) return;
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, std::move(spans)});
}

int Region::Kind() const {
  if (bands_.empty()) return NULLREGION;
  // One band with one span is exactly a rectangle; this test works because equal neighbouring rows
  // have been merged.
  return bands_.size() == 1 && bands_[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

WinRect Region::Bounds() const {
  if (bands_.empty()) return {0, 0, 0, 0};
  // Bands run top to bottom and spans left to right, so the first and last entries hold the
  // extremes. Calling front() and back() on the spans relies on bands never being empty.
  WinRect r{INT32_MAX, bands_.front().top, INT32_MIN, bands_.back().bottom};
  for (const Band& b : bands_) {
    r.left = std::min(r.left, b.spans.front().x0);
    r.right = std::max(r.right, b.spans.back().x1);
  }
  return r;
}

// Two binary searches: the first band ending below y, then the first span ending right of x. Each
// hit must also start at or before the point, otherwise the point falls in a gap.
bool Region::Contains(int32_t x, int32_t y) const {
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int32_t v, const Band& b) { return v < b.bottom; });
  if (it == bands_.end() || it->top > y) return false;
  auto s = std::upper_bound(it->spans.begin(), it->spans.end(), x,
                            [](int32_t v, const Span& sp) { return v < sp.x1; });
  return s != it->spans.end() && s->x0 <= x;
}

// Moving everything by the same amount keeps order and merging intact. The additions are
// unchecked, so the caller must keep the results within int32_t.
void Region::Offset(int32_t dx, int32_t dy) {
  for (Band& b : bands_) {
    b.top += dy;
    b.bottom += dy;
    for (Span& s : b.spans) {
      s.x0 += dx;
      s.x1 += dx;
    }
  }
}

std::vector<WinRect> Region::Rects() const {
  std::vector<WinRect> out;
  for (const Band& b : bands_)
    for (const Span& s : b.spans)
      out.push_back({s.x0, b.top, s.x1, b.bottom});
  return out;
}

// A literal comparison is enough because equal pixel sets have equal bands and spans in the
// canonical form.
bool Region::operator==(const Region& o) const {
  if (bands_.size() != o.bands_.size()) return false;
  for (size_t i = 0; i < bands_.size(); ++i)
    if (bands_[i].top != o.bands_[i].top || bands_[i].bottom != o.bands_[i].bottom ||
        bands_[i].spans != o.bands_[i].spans)
      return false;
  return true;
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  // These shortcuts cover empty operands. An empty a under RGN_DIFF goes on to the loop, where no
  // strip survives.
  if (mode == RGN_AND && (a.Empty() || b.Empty())) return {};
  if (b.Empty() && mode != RGN_AND) return a;
  if (a.Empty() && (mode == RGN_OR || mode == RGN_XOR)) return b;
  std::vector<int32_t> ys;
  for (const Band& x : a.bands_) {
    ys.push_back(x.top);
    ys.push_back(x.bottom);
  }
  for (const Band& x : b.bands_) {
    ys.push_back(x.top);
    ys.push_back(x.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<Span> kNone;
  Region out;
  size_t ia = 0, ib = 0;
  // Between two neighbouring y edges neither operand changes, so one CombineRow call serves the
  // whole strip. Taking rows 4 to 6 out of rows 0 to 10 visits the strips 0 to 4, 4 to 6 and 6 to
  // 10; AppendBand drops empty results and rejoins equal ones.
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const std::vector<Span>* ra = RowAt(a.bands_, ia, ys[k]);
    const std::vector<Span>* rb = RowAt(b.bands_, ib, ys[k]);
    if (!ra && !rb) continue;
    out.AppendBand(ys[k], ys[k + 1], CombineRow(ra ? *ra : kNone, rb ? *rb : kNone, mode));
  }
  return out;
}

// A pixel survives if its neighbours up to dx to the left and right and up to dy above and below
// are all in the region. Columns 0 to 10 with dx 2 shrink to 2 to 8.
Region Region::Erode(int32_t dx, int32_t dy) const {
  // Once nothing is left, wider margins change nothing: a frame of any width costs at most
  // the region's own size.
  Region out = *this;
  for (int32_t k = 1; k <= dx && !out.Empty(); ++k)
    for (int32_t sign : {-1, 1}) {
      // Shifts start from the original region, and each distance is tried in turn; using only the
      // largest would let a narrow hole between be skipped.
      Region shifted = *this;
      shifted.Offset(sign * k, 0);
      out = out.Intersect(shifted);
    }
  for (int32_t k = 1; k <= dy && !out.Empty(); ++k)
    for (int32_t sign : {-1, 1}) {
      Region shifted = *this;
      shifted.Offset(0, sign * k);
      out = out.Intersect(shifted);
    }
  return out;
}

Region RoundRectRegion(int32_t l, int32_t t, int32_t r, int32_t b, double rx, double ry,
                       const WinRect& limit) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Radii are capped at half the size so that opposite corners cannot overlap; at exactly half,
  // the shape is an ellipse.
  rx = std::min(rx, (static_cast<double>(r) - l) / 2.0);
  ry = std::min(ry, (static_cast<double>(b) - t) / 2.0);
  int32_t y0 = std::max(t, limit.top), y1 = std::min(b, limit.bottom);
  // With no radius the corners are square. The limit trims rows only, here and in the loop below;
  // columns are left as given.
  if (rx <= 0 || ry <= 0) return Region::FromRect(l, y0, r, y1 > y0 ? y1 : y0);
  Region out;
  constexpr double kEps = 1e-9;
  for (int32_t y = y0; y < y1; ++y) {
    double yc = y + 0.5, dy = 0;
    // dy is how far the row's centre lies beyond the centre of the corner arc, and stays 0 on the
    // straight part between the corners.
    if (yc < t + ry)
      dy = t + ry - yc;
    else if (yc > b - ry)
      dy = yc - (b - ry);
    // The ellipse equation gives the half-width of the arc at this row. For a 10 x 10 circle, row
    // 0 has dy 4.5 and dx about 2.18, so the edges are near 2.82 and 7.18 and the row covers
    // columns 3 to 6.
    double dx = dy > 0 ? rx * std::sqrt(std::max(0.0, 1 - (dy / ry) * (dy / ry))) : rx;
    double left = l + rx - dx, right = r - rx + dx;
    // The first and last columns whose centres lie within the edges; kEps keeps a centre that sits
    // exactly on an edge from being lost to rounding.
    int32_t x0 = static_cast<int32_t>(std::ceil(left - 0.5 - kEps));
    int32_t x1 = static_cast<int32_t>(std::floor(right - 0.5 + kEps)) + 1;
    if (x0 < x1) out.AppendBand(y, y + 1, {{x0, x1}});
  }
  return out;
}

Region PolygonRegion(std::span<const WinPoint> pts, int fillMode, const WinRect& limit) {
  Region out;
  if (pts.size() < 3) return out;
  int32_t top = INT32_MAX, bottom = INT32_MIN;
  for (const WinPoint& p : pts) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  top = std::max(top, limit.top);
  bottom = std::min(bottom, limit.bottom);
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int32_t y = top; y < bottom; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      // The modulo closes the outline from the last point back to the first.
      WinPoint a = pts[i], b = pts[(i + 1) % pts.size()];
      if (a.y == b.y) continue;
      int dir = a.y < b.y ? 1 : -1;
      if (dir < 0) std::swap(a, b);
      // Points have whole coordinates and yc ends in .5, so a row never passes through a vertex
      // and no crossing is counted twice there.
      if (yc < a.y || yc >= b.y) continue;
      xs.push_back(
          {a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y),
           dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.x < q.x; });
    std::vector<Span> row;
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      winding += xs[i].dir;
      // WINDING fills while the signed crossings do not cancel out; otherwise the gaps after the
      // first, third, fifth crossing and so on are filled. Two nested squares drawn in the same
      // direction are solid under WINDING and leave a hole under the alternate rule.
      bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      double xa = std::clamp(xs[i].x, -1e9, 1e9), xb = std::clamp(xs[i + 1].x, -1e9, 1e9);
      // Rounding both ends the same way takes a centre on the left edge in and one on the right
      // edge out: an edge at 2.5 gives 2 as either start or end, so shapes sharing that edge
      // neither overlap nor leave a gap.
      int32_t x0 = static_cast<int32_t>(std::ceil(xa - 0.5));
      int32_t x1 = static_cast<int32_t>(std::ceil(xb - 0.5));
      if (x0 >= x1) continue;
      if (!row.empty() && x0 <= row.back().x1)
        row.back().x1 = std::max(row.back().x1, x1);
      else
        row.push_back({x0, x1});
    }
    out.AppendBand(y, y + 1, std::move(row));
  }
  return out;
}

// Step i of a line along its major axis lies i * minor / major from the start, halves
// rounded toward the start; so every pixel can be found without walking from the start.
void LinePixels(WinPoint a, WinPoint b, std::vector<WinPoint>& out, const WinRect& limit) {
  int64_t dx = std::llabs(static_cast<int64_t>(b.x) - a.x);
  int64_t dy = std::llabs(static_cast<int64_t>(b.y) - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  bool xMajor = dx >= dy;
  int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // A line of zero length yields no pixels. The end point b is likewise left out, so joined
  // segments do not draw a shared point twice.
  if (major == 0) return;
  int64_t start = xMajor ? a.x : a.y;
  int s = xMajor ? sx : sy;
  int64_t lo = xMajor ? limit.left : limit.top, hi = xMajor ? limit.right : limit.bottom;
  // Steps whose major coordinate start + s * i lies in [lo, hi).
  int64_t i0 = 0, i1 = major;
  if (s > 0) {
    i0 = std::max<int64_t>(i0, lo - start);
    i1 = std::min<int64_t>(i1, hi - start);
  } else {
    // Running backwards, start - i < hi gives the first step and start - i >= lo the last. Only
    // the major axis is limited, so the other coordinate may still fall outside.
    i0 = std::max<int64_t>(i0, start - hi + 1);
    i1 = std::min<int64_t>(i1, start - lo + 1);
  }
  for (int64_t i = i0; i < i1; ++i) {
    int64_t m = start + s * i;
    // Integer form of i * minor / major with halves going down. With major 4 and minor 2, steps 0
    // to 3 give 0, 0, 1, 1.
    int64_t n = (2 * i * minor + major - 1) / (2 * major);
    if (xMajor)
      out.push_back({static_cast<int32_t>(m), static_cast<int32_t>(a.y + sy * n)});
    else
      out.push_back({static_cast<int32_t>(a.x + sx * n), static_cast<int32_t>(m)});
  }
}

} // namespace gdi

using gdi::Region;

namespace {

// The pointer leads into the stored object, so writing through it changes the region behind the
// handle. It is null when no region object is found, which the callers test.
Region* RgnOf(GdiRgn h) {
  gdi::Object* o = gdi::FindObject(h, OBJ_REGION);
  return o ? &std::get<gdi::RegionObj>(o->data).rgn : nullptr;
}

// Free-standing regions keep to 16-bit coordinates, so no later move or mapping overflows.
Region Limited(const Region& r) {
  const WinRect& l = gdi::kRegionLimit;
  return r.Intersect(Region::FromRect(l.left, l.top, l.right, l.bottom));
}

GdiRgn NewRegion(Region r) {
  gdi::Object o;
  o.type = OBJ_REGION;
  o.data = gdi::RegionObj{Limited(r)};
  return gdi::AddObject(std::move(o));
}

} // namespace

GdiRgn GdiCreateRectRgn(int32_t l, int32_t t, int32_t r, int32_t b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return NewRegion(Region::FromRect(l, t, r, b));
}

GdiRgn GdiCreateRectRgnIndirect(const WinRect& rc) {
  return GdiCreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
}

GdiRgn GdiCreateRoundRectRgn(int32_t l, int32_t t, int32_t r, int32_t b, int32_t ellipseW,
                             int32_t ellipseH) {
  // The ellipse arguments are full width and height, while RoundRectRegion takes radii.
  return NewRegion(
      gdi::RoundRectRegion(l, t, r, b, std::abs(ellipseW) / 2.0, std::abs(ellipseH) / 2.0));
}

GdiRgn GdiCreateEllipticRgn(int32_t l, int32_t t, int32_t r, int32_t b) {
  // Radii of half the box leave no straight part, so the rounded rectangle becomes the inscribed
  // ellipse.
  return NewRegion(gdi::RoundRectRegion(l, t, r, b, std::abs(static_cast<double>(r) - l) / 2.0,
                                        std::abs(static_cast<double>(b) - t) / 2.0));
}

GdiRgn GdiCreatePolygonRgn(std::span<const WinPoint> pts, int fillMode) {
  return NewRegion(gdi::PolygonRegion(pts, fillMode));
}

// The destination must already be a region and may be one of the sources, since Combine builds its
// result separately before the assignment. RGN_COPY ignores b, and ra stands in for it so that a
// missing b is no error.
int GdiCombineRgn(GdiRgn dest, GdiRgn a, GdiRgn b, int mode) {
  Region* d = RgnOf(dest);
  Region* ra = RgnOf(a);
  Region* rb = mode == RGN_COPY ? ra : RgnOf(b);
  if (!d || !ra || !rb || mode < RGN_AND || mode > RGN_COPY) return GDI_RGN_ERROR;
  *d = Region::Combine(*ra, *rb, mode);
  return d->Kind();
}

bool GdiSetRectRgn(GdiRgn rgn, int32_t l, int32_t t, int32_t r, int32_t b) {
  Region* d = RgnOf(rgn);
  if (!d) return false;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  *d = Limited(Region::FromRect(l, t, r, b));
  return true;
}

int GdiOffsetRgn(GdiRgn rgn, int32_t dx, int32_t dy) {
  Region* d = RgnOf(rgn);
  if (!d) return GDI_RGN_ERROR;
  // A move that would carry the region out of reach of any surface is refused.
  constexpr int64_t kFar = int64_t{1} << 30;
  WinRect box = d->Bounds();
  // Sums are taken in 64 bits so the test itself cannot overflow. Empty regions skip it, having no
  // coordinates to move; for the others it bounds the unchecked additions in Offset.
  if (!d->Empty() && (int64_t{box.left} + dx < -kFar || int64_t{box.right} + dx > kFar ||
                      int64_t{box.top} + dy < -kFar || int64_t{box.bottom} + dy > kFar))
    return GDI_RGN_ERROR;
  d->Offset(dx, dy);
  return d->Kind();
}

int GdiGetRgnBox(GdiRgn rgn, WinRect& out) {
  Region* d = RgnOf(rgn);
  if (!d) return GDI_RGN_ERROR;
  out = d->Bounds();
  return d->Kind();
}

bool GdiPtInRegion(GdiRgn rgn, int32_t x, int32_t y) {
  Region* d = RgnOf(rgn);
  return d && d->Contains(x, y);
}

bool GdiRectInRegion(GdiRgn rgn, const WinRect& rc) {
  Region* d = RgnOf(rgn);
  if (!d) return false;
  WinRect n{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
            std::max(rc.top, rc.bottom)};
  // Edges are half-open, so a rectangle that merely touches the region's border does not count as
  // inside.
  return !d->Intersect(Region::FromRect(n.left, n.top, n.right, n.bottom)).Empty();
}

bool GdiEqualRgn(GdiRgn a, GdiRgn b) {
  Region* ra = RgnOf(a);
  Region* rb = RgnOf(b);
  // Two empty regions are equal, but a handle without a region makes the answer false, even
  // against itself.
  return ra && rb && *ra == *rb;
}

std::vector<WinRect> GdiGetRegionRects(GdiRgn rgn) {
  Region* d = RgnOf(rgn);
  // Rectangles come top to bottom, then left to right. A missing region and an empty one both give
  // an empty list.
  return d ? d->Rects() : std::vector<WinRect>{};
}
