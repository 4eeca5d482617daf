// Lines and shapes: each is turned into pixel regions (outline and interior, never
// overlapping, so every pixel is touched once) and handed to the painter. Cosmetic pens are
// one pixel wide and styled by a dash pattern; wider pens stamp a disc along the path.
#include "platform/gdi_internal.h"
#include "platform/gdi_meta_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace gdi;

namespace {

// On/off runs of the styled pens, in pixels.
std::span<const int> DashPattern(int style) {
  // Runs alternate on and off, starting with on, and each table has an even number of entries.
  // Stroke::Pixel relies on that: an even index means ink, also after wrapping round. The tables
  // are static because the returned span only points at them.
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
  case PS_DASH: return kDash;
  case PS_DOT: return kDot;
  case PS_DASHDOT: return kDashDot;
  case PS_DASHDOTDOT: return kDashDotDot;
  // An empty span stands for an unbroken line, so solid and unknown styles share this case.
  default: return {};
  }
}

// The pixels a pen lays along a path (surface units): where it draws and, for styled pens,
// the gaps that an opaque background fills.
struct Stroke {
  // A pixel may be listed more than once, or in both lists, when the path crosses itself;
  // PaintStroke sorts that out by turning the lists into regions.
  std::vector<RowSpan> on, off;
  WinRect limit = kRegionLimit;
  int32_t width = 1;
  std::span<const int> dashes;
  // The dash position outlives a single Segment call, so a pattern runs on round the corners of a
  // path instead of restarting at each one. dashLeft of 0 means that no pixel has been laid yet.
  size_t dashIndex = 0;
  int dashLeft = 0;

  void Pixel(int32_t x, int32_t y) {
    if (width <= 1) {
      bool draw = true;
      if (!dashes.empty()) {
        if (dashLeft == 0) dashLeft = dashes[0];
        draw = (dashIndex % 2) == 0;
        // The step to the next run happens as soon as the current one is used up. With {3, 3},
        // pixels 1 to 3 go to on, 4 to 6 to off, and the seventh is back at index 0.
        if (--dashLeft == 0) {
          dashIndex = (dashIndex + 1) % dashes.size();
          dashLeft = dashes[dashIndex];
        }
      }
      (draw ? on : off).push_back({y, x, x + 1});
      return;
    }
    // A wide pen adds one row span for each row of the disc. A pixel is taken when its full
    // breadth fits in the chord of that row. For width 3, r is 1.5: the middle row gives x-1 to
    // x+1, the rows above and below give x alone, and dy of 2 is skipped as beyond r.
    double r = width / 2.0;
    int32_t ri = static_cast<int32_t>(std::ceil(r));
    for (int32_t dy = -ri; dy <= ri; ++dy) {
      double yc = dy;
      if (std::abs(yc) > r) continue;
      double half = std::sqrt(r * r - yc * yc);
      // The 1e-9 slack keeps a chord that ends exactly on a pixel edge from losing that pixel to
      // rounding in the square root.
      int32_t x0 = static_cast<int32_t>(std::ceil(x - half + 0.5 - 1e-9));
      int32_t x1 = static_cast<int32_t>(std::floor(x + half + 0.5 + 1e-9));
      if (x0 < x1) on.push_back({y + dy, x0, x1});
    }
  }
  void Segment(WinPoint a, WinPoint b) {
    std::vector<WinPoint> pts;
    LinePixels(a, b, pts, limit);
    for (const WinPoint& p : pts)
      Pixel(p.x, p.y);
  }
};

// Wide pens are held to a size that a stamp per pixel can afford.
constexpr int32_t kMaxPenWidth = 256;

// Pen width in surface pixels. The lower bound of 1 makes a zero-width pen, or one scaled below a
// pixel, draw as a cosmetic line.
int32_t PenWidth(const DC& dc) {
  return std::clamp<int32_t>(LengthToDevice(dc, PenOf(dc.s.pen).width, false), 1, kMaxPenWidth);
}

// Builds an empty stroke for the DC's current pen. The pen width goes into the limit because a
// disc centred outside the drawable area can still reach into it. Dashes are set for one-pixel
// pens alone, so a wide styled pen draws unbroken.
Stroke MakeStroke(DC& dc) {
  Stroke s;
  const PenObj& pen = PenOf(dc.s.pen);
  s.width = PenWidth(dc);
  s.limit = DrawLimit(dc, s.width + 2);
  if (s.width <= 1) s.dashes = DashPattern(pen.style);
  return s;
}

// Paints what the segments gathered and uses the stroke up: its span lists are moved out, so it
// must not be painted twice. If the pen yields no paint, the gaps are left alone too.
void PaintStroke(DC& dc, Stroke& stroke, bool closeEnd, WinPoint end) {
  // Wide pens get a last disc on the end point when the path is open there. One-pixel lines get
  // nothing added.
  if (stroke.width > 1 && closeEnd) stroke.Pixel(end.x, end.y);
  Paint pen;
  if (!PaintFromPen(dc, pen)) return;
  Region on = Region::FromRowSpans(std::move(stroke.on));
  PaintRegion(dc, on, pen, dc.s.rop2);
  if (!stroke.off.empty() && dc.s.bkMode == OPAQUE) {
    Paint bk;
    bk.color = ResolveRgb(dc, dc.s.bkColor);
    // Where a path crosses itself a pixel can be both ink and gap. Taking the ink out leaves it to
    // the pen, and a mix mode such as XOR does not hit it a second time.
    PaintRegion(dc, Region::FromRowSpans(std::move(stroke.off)).Subtract(on), bk, dc.s.rop2);
  }
}

bool HasPen(const DC& dc) {
  return PenOf(dc.s.pen).style != PS_NULL;
}

// Paints a closed shape: its outline (the pen's width inside the edge) with the pen and the
// rest with the brush. Without a pen the interior is smallerShape.
void PaintShape(DC& dc, const Region& shape, const Region& smallerShape) {
  // The penless case paints with smallerShape, which the callers make one pixel shorter at the
  // right and bottom.
  if (!HasPen(dc)) {
    Paint brush;
    if (PaintFromBrush(dc, dc.s.brush, brush)) PaintRegion(dc, smallerShape, brush, dc.s.rop2);
    return;
  }
  int32_t w = PenWidth(dc);
  // Inner and the shape minus inner split the area without overlap, so brush and pen can each use
  // the DC's mix mode. For a 10 by 10 rectangle and a one-pixel pen, the brush gets the middle 8
  // by 8 and the pen the ring around it.
  Region inner = shape.Erode(w, w);
  Paint brush;
  if (PaintFromBrush(dc, dc.s.brush, brush)) PaintRegion(dc, inner, brush, dc.s.rop2);
  Paint pen;
  if (PaintFromPen(dc, pen)) PaintRegion(dc, shape.Subtract(inner), pen, dc.s.rop2);
}

// A shape whose styled outline follows its corner points.
void PaintStyledRect(DC& dc, const WinRect& r) {
  // The dashed outline is one pixel wide, so the interior is simply the rectangle less one pixel
  // on every side.
  Region inner = Region::FromRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  Paint brush;
  if (PaintFromBrush(dc, dc.s.brush, brush)) PaintRegion(dc, inner, brush, dc.s.rop2);
  Stroke s = MakeStroke(dc);
  // Right and bottom are exclusive, hence the -1 to reach the last column and row. The fifth point
  // repeats the first to close the path, and one Stroke serves all four sides so the dashes
  // continue round the corners.
  WinPoint c[5] = {{r.left, r.top},
                   {r.right - 1, r.top},
                   {r.right - 1, r.bottom - 1},
                   {r.left, r.bottom - 1},
                   {r.left, r.top}};
  for (int i = 0; i < 4; ++i)
    s.Segment(c[i], c[i + 1]);
  PaintStroke(dc, s, false, c[4]);
}

Region SurfaceRectRegion(const DC& dc, const WinRect& rc) {
  WinRect s = RectToSurface(dc, rc.left, rc.top, rc.right, rc.bottom);
  return Region::FromRect(s.left, s.top, s.right, s.bottom);
}

// Callers test the logical rectangle before converting it, so reversed edges count as empty and
// are not swapped into something visible.
bool EmptyRect(const WinRect& rc) {
  return rc.right <= rc.left || rc.bottom <= rc.top;
}

// Fills a rectangle in surface units with a system colour. It always overwrites, whatever mix mode
// the DC has.
void SysColorLine(DC& dc, int index, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Paint p;
  p.color = ResolveRgb(dc, GdiGetSysColor(index));
  PaintRegion(dc, Region::FromRect(x0, y0, x1, y1), p, R2_COPYPEN);
}

// One ring of an edge: top-left colour on the left column and top row, bottom-right colour on
// the right column and bottom row (which take the two far corners).
void EdgeRing(DC& dc, const WinRect& r, uint32_t flags, int tl, int br) {
  if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return;
  // The left column and top row stop one pixel short of the far end. On a 10 by 10 ring they cover
  // 0 to 8, leaving (0,9) and (9,0) to the bottom-right colour.
  if (flags & BF_LEFT) SysColorLine(dc, tl, r.left, r.top, r.left + 1, r.bottom - 1);
  if (flags & BF_TOP) SysColorLine(dc, tl, r.left, r.top, r.right - 1, r.top + 1);
  if (flags & BF_RIGHT) SysColorLine(dc, br, r.right - 1, r.top, r.right, r.bottom);
  if (flags & BF_BOTTOM) SysColorLine(dc, br, r.left, r.bottom - 1, r.right, r.bottom);
}

// Moves in just the sides that were drawn, so the next ring lies inside the previous one but still
// runs to the edge on sides left out.
WinRect Inset(WinRect r, uint32_t flags) {
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
  return r;
}

} // namespace

// The position is stored in logical units and converted when a line or text uses it, so a later
// change of mapping affects where it lands. An unknown handle answers {0, 0}, the same as a real
// position at the origin.
WinPoint GdiMoveTo(GdiDC h, int32_t x, int32_t y) {
  DC* dc = FindDC(h);
  if (!dc) return {0, 0};
  WinPoint old = dc->s.cp;
  dc->s.cp = {x, y};
  return old;
}

WinPoint GdiGetCurrentPosition(GdiDC h) {
  DC* dc = FindDC(h);
  return dc ? dc->s.cp : WinPoint{0, 0};
}

bool GdiLineTo(GdiDC h, int32_t x, int32_t y) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  // Recording and conversion both need the old position, so they come before it is overwritten.
  // The position moves even with a null pen, when nothing is drawn.
  if (dc->meta) MetaNoteLine(*dc, dc->s.cp.x, dc->s.cp.y, x, y);
  WinPoint a = ToSurface(*dc, dc->s.cp.x, dc->s.cp.y), b = ToSurface(*dc, x, y);
  dc->s.cp = {x, y};
  if (!HasPen(*dc)) return true;
  Stroke s = MakeStroke(*dc);
  s.Segment(a, b);
  PaintStroke(*dc, s, true, b);
  return true;
}

bool GdiPolyline(GdiDC h, std::span<const WinPoint> pts) {
  DC* dc = FindDC(h);
  if (!dc || pts.size() < 2) return false;
  if (dc->meta) MetaNotePoints(*dc, meta::OP_POLYLINE, pts);
  if (!HasPen(*dc)) return true;
  // A single stroke spans all the segments, so dashes carry over the joints and the whole line is
  // painted in one go. The current position is neither used nor changed.
  Stroke s = MakeStroke(*dc);
  WinPoint prev = ToSurface(*dc, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) {
    WinPoint p = ToSurface(*dc, pts[i].x, pts[i].y);
    s.Segment(prev, p);
    prev = p;
  }
  PaintStroke(*dc, s, true, prev);
  return true;
}

bool GdiPolygon(GdiDC h, std::span<const WinPoint> pts) {
  DC* dc = FindDC(h);
  if (!dc || pts.size() < 2) return false;
  if (dc->meta) MetaNotePoints(*dc, meta::OP_POLYGON, pts);
  std::vector<WinPoint> sp;
  for (const WinPoint& p : pts)
    sp.push_back(ToSurface(*dc, p.x, p.y));
  // The limit is widened by the pen width so that fill and outline are worked out over the same
  // area.
  Region fill = PolygonRegion(sp, dc->s.polyFill, DrawLimit(*dc, PenWidth(*dc) + 2));
  Region outline;
  if (HasPen(*dc)) {
    Stroke s = MakeStroke(*dc);
    // The modulo joins the last point back to the first. Two points therefore give a line drawn
    // there and back.
    for (size_t i = 0; i < sp.size(); ++i)
      s.Segment(sp[i], sp[(i + 1) % sp.size()]);
    // The spans are copied, not moved, because PaintStroke still needs them. Cutting the ink out
    // of the fill keeps brush and pen from mixing on the same pixels.
    Region on = Region::FromRowSpans(s.on);
    fill = fill.Subtract(on);
    Paint brush;
    if (PaintFromBrush(*dc, dc->s.brush, brush)) PaintRegion(*dc, fill, brush, dc->s.rop2);
    PaintStroke(*dc, s, false, sp[0]);
    return true;
  }
  Paint brush;
  if (PaintFromBrush(*dc, dc->s.brush, brush)) PaintRegion(*dc, fill, brush, dc->s.rop2);
  return true;
}

bool GdiRectangle(GdiDC h, int32_t l, int32_t t, int32_t r, int32_t b) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  if (dc->meta) MetaNoteShape(*dc, meta::OP_RECT, {l, t, r, b});
  WinRect s = RectToSurface(*dc, l, t, r, b);
  const PenObj& pen = PenOf(dc->s.pen);
  // PaintShape can only produce an unbroken outline, so one-pixel dashed and dotted pens take the
  // path that walks the corners. Styled pens wider than one pixel fall through and draw solid.
  if (pen.style != PS_NULL && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME &&
      LengthToDevice(*dc, pen.width, false) <= 1) {
    PaintStyledRect(*dc, s);
    return true;
  }
  PaintShape(*dc, Region::FromRect(s.left, s.top, s.right, s.bottom),
             Region::FromRect(s.left, s.top, s.right - 1, s.bottom - 1));
  return true;
}

bool GdiRoundRect(GdiDC h, int32_t l, int32_t t, int32_t r, int32_t b, int32_t ew, int32_t eh) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  if (dc->meta) MetaNoteShape(*dc, meta::OP_ROUNDRECT, {l, t, r, b, ew, eh});
  WinRect s = RectToSurface(*dc, l, t, r, b);
  // ew and eh are the full width and height of the corner ellipse, so they are halved into radii,
  // each scaled along its own axis. At scale 1, an ew of 20 gives rx 10.
  double rx = LengthToDevice(*dc, ew, false) / 2.0, ry = LengthToDevice(*dc, eh, true) / 2.0;
  WinRect lim = DrawLimit(*dc, PenWidth(*dc) + 2);
  PaintShape(*dc, RoundRectRegion(s.left, s.top, s.right, s.bottom, rx, ry, lim),
             RoundRectRegion(s.left, s.top, s.right - 1, s.bottom - 1, rx, ry, lim));
  return true;
}

bool GdiEllipse(GdiDC h, int32_t l, int32_t t, int32_t r, int32_t b) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  if (dc->meta) MetaNoteShape(*dc, meta::OP_ELLIPSE, {l, t, r, b});
  WinRect s = RectToSurface(*dc, l, t, r, b);
  // An ellipse is a rounded rectangle whose radii are half the box, which leaves no straight
  // edges. Widening to double before subtracting avoids integer overflow on extreme coordinates.
  double rx = (static_cast<double>(s.right) - s.left) / 2.0;
  double ry = (static_cast<double>(s.bottom) - s.top) / 2.0;
  WinRect lim = DrawLimit(*dc, PenWidth(*dc) + 2);
  // Without a pen the box loses one pixel each way, so the radii lose half a pixel: a box 10 wide
  // goes from radius 5 to 9 wide with radius 4.5.
  PaintShape(*dc, RoundRectRegion(s.left, s.top, s.right, s.bottom, rx, ry, lim),
             RoundRectRegion(s.left, s.top, s.right - 1, s.bottom - 1, rx - 0.5, ry - 0.5, lim));
  return true;
}

GdiColor GdiSetPixel(GdiDC h, int32_t x, int32_t y, GdiColor c) {
  DC* dc = FindDC(h);
  if (!dc) return GDI_CLR_INVALID;
  WinPoint p = ToSurface(*dc, x, y);
  // A point outside the clip is reported as invalid and not painted. Otherwise the answer is the
  // colour really written, after resolving, which can differ from the one asked for.
  if (!EffectiveClip(*dc).Contains(p.x, p.y)) return GDI_CLR_INVALID;
  Paint paint;
  paint.color = ResolveRgb(*dc, c);
  PaintRegion(*dc, Region::FromRect(p.x, p.y, p.x + 1, p.y + 1), paint, R2_COPYPEN);
  return FromRgbPixel(paint.color);
}

GdiColor GdiGetPixel(GdiDC h, int32_t x, int32_t y) {
  DC* dc = FindDC(h);
  if (!dc) return GDI_CLR_INVALID;
  WinPoint p = ToSurface(*dc, x, y);
  // Reading obeys the clip as well: a covered or outside point answers invalid even if the surface
  // has a pixel there.
  if (!EffectiveClip(*dc).Contains(p.x, p.y)) return GDI_CLR_INVALID;
  PixelAccess px(dc->surface.s);
  if (!px.ok()) return GDI_CLR_INVALID;
  return FromRgbPixel(px.row(p.y)[p.x]);
}

bool GdiFillRect(GdiDC h, const WinRect& rc, GdiBrush brush) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  // Recorded before the empty test, so a picture keeps the call even when nothing shows. The fill
  // overwrites and ignores the DC's mix mode, unlike GdiFillRgn.
  if (dc->meta) MetaNoteBrushRect(*dc, meta::OP_FILLRECT, rc, brush);
  if (EmptyRect(rc)) return true;
  Paint p;
  if (PaintFromBrush(*dc, brush, p)) PaintRegion(*dc, SurfaceRectRegion(*dc, rc), p, R2_COPYPEN);
  return true;
}

bool GdiFrameRect(GdiDC h, const WinRect& rc, GdiBrush brush) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  if (dc->meta) MetaNoteBrushRect(*dc, meta::OP_FRAMERECT, rc, brush);
  if (EmptyRect(rc)) return true;
  Region r = SurfaceRectRegion(*dc, rc);
  Paint p;
  // The frame is the rectangle minus itself shrunk by one, so it is one surface pixel thick at any
  // mapping scale.
  if (PaintFromBrush(*dc, brush, p)) PaintRegion(*dc, r.Subtract(r.Erode(1, 1)), p, R2_COPYPEN);
  return true;
}

bool GdiInvertRect(GdiDC h, const WinRect& rc) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  if (EmptyRect(rc)) return true;
  // R2_NOT flips what is on the surface and takes no colour, so a default Paint will do. Inverting
  // the same rectangle again restores it.
  PaintRegion(*dc, SurfaceRectRegion(*dc, rc), Paint{}, R2_NOT);
  return true;
}

bool GdiDrawEdge(GdiDC h, WinRect& rc, uint32_t edge, uint32_t flags) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  WinRect r = RectToSurface(*dc, rc.left, rc.top, rc.right, rc.bottom);
  uint32_t outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  uint32_t inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  // The colours start as a raised edge; sunken bits replace them per ring. The later style flags
  // overwrite in order, so mono wins over flat, and flat over soft.
  int oTL = COLOR_3DLIGHT, oBR = COLOR_3DDKSHADOW, iTL = COLOR_BTNHIGHLIGHT, iBR = COLOR_BTNSHADOW;
  if (outer == BDR_SUNKENOUTER) {
    oTL = COLOR_BTNSHADOW;
    oBR = COLOR_BTNHIGHLIGHT;
  }
  if (inner == BDR_SUNKENINNER) {
    iTL = COLOR_3DDKSHADOW;
    iBR = COLOR_3DLIGHT;
  }
  if (flags & BF_SOFT) {
    // For a fully raised edge this puts the highlight on the outer ring and the light colour on
    // the inner one, the reverse of the default.
    if (outer == BDR_RAISEDOUTER) std::swap(oTL, iTL);
    if (outer == BDR_SUNKENOUTER && inner == BDR_SUNKENINNER) std::swap(oTL, iTL);
  }
  if (flags & BF_FLAT) {
    oTL = oBR = COLOR_BTNSHADOW;
    iTL = iBR = COLOR_BTNFACE;
  }
  if (flags & BF_MONO) {
    oTL = oBR = COLOR_WINDOWFRAME;
    iTL = iBR = COLOR_WINDOW;
  }
  uint32_t sides = flags & BF_RECT;
  // Outer goes first and shrinks r, so the inner ring, and then the middle, lie inside what is
  // already drawn.
  if (outer) {
    EdgeRing(*dc, r, sides, oTL, oBR);
    r = Inset(r, sides);
  }
  if (inner) {
    EdgeRing(*dc, r, sides, iTL, iBR);
    r = Inset(r, sides);
  }
  if ((flags & BF_MIDDLE) && r.left < r.right && r.top < r.bottom)
    SysColorLine(*dc, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE, r.left, r.top, r.right,
                 r.bottom);
  // The caller's rectangle shrinks by one unit per ring on the drawn sides. With both rings and
  // all sides, {10, 10, 50, 30} becomes {12, 12, 48, 28}.
  if (flags & BF_ADJUST) {
    int n = (outer ? 1 : 0) + (inner ? 1 : 0);
    if (sides & BF_LEFT) rc.left += n;
    if (sides & BF_TOP) rc.top += n;
    if (sides & BF_RIGHT) rc.right -= n;
    if (sides & BF_BOTTOM) rc.bottom -= n;
  }
  return true;
}

bool GdiDrawFocusRect(GdiDC h, const WinRect& rc) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  if (EmptyRect(rc)) return true;
  Region r = SurfaceRectRegion(*dc, rc);
  Paint dots;
  // The dots hang on the DC's origin, not on the rectangle, so neighbouring focus rectangles share
  // one checkerboard.
  dots.pattern = true;
  dots.orgX = dc->originX;
  dots.orgY = dc->originY;
  dots.opaqueMask = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      dots.cells[y * 8 + x] = 0xFFFFFF;
      // Marks every other cell: (0,0) sets bit 0, (1,0) is left out, (1,1) sets bit 9. The shift
      // reaches 63, so it needs a 64-bit one. White under XOR inverts, which lets a second
      // identical call erase the frame.
      if (((x + y) & 1) == 0) dots.opaqueMask |= 1ull << (y * 8 + x);
    }
  PaintRegion(*dc, r.Subtract(r.Erode(1, 1)), dots, R2_XORPEN);
  return true;
}

bool GdiExtFloodFill(GdiDC h, int32_t x, int32_t y, GdiColor color, int kind) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  WinPoint p = ToSurface(*dc, x, y);
  const Region& clip = EffectiveClip(*dc);
  if (!clip.Contains(p.x, p.y)) return false;
  uint32_t target = ResolveRgb(*dc, color);
  std::vector<RowSpan> spans;
  {
    // The surface is only read in this block and the fill is gathered as spans. Painting waits
    // until the pixel access has ended, so the colour tests see the original pixels throughout.
    PixelAccess px(dc->surface.s);
    if (!px.ok()) return false;
    // Filling never leaves the clip, so only its box needs a map of visited pixels.
    WinRect box = clip.Bounds();
    box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, px.width()),
           std::min(box.bottom, px.height())};
    int32_t w = box.right - box.left, ht = box.bottom - box.top;
    if (w <= 0 || ht <= 0) return false;
    // Since filled pixels keep their old colour during the search, this map is what stops the
    // search from going round for ever. The cast comes first so the product is worked out in
    // size_t.
    std::vector<uint8_t> seen(static_cast<size_t>(w) * ht, 0);
    auto at = [&](int32_t fx, int32_t fy) {
      return static_cast<size_t>(fy - box.top) * w + (fx - box.left);
    };
    auto fillable = [&](int32_t fx, int32_t fy) {
      // The box test must come first, as both the map and the pixel row are indexed without
      // further checks.
      if (fx < box.left || fy < box.top || fx >= box.right || fy >= box.bottom) return false;
      if (seen[at(fx, fy)]) return false;
      if (!clip.Contains(fx, fy)) return false;
      // The top byte is masked off so that alpha does not enter the comparison. One kind spreads
      // over pixels of the given colour, the other over everything up to it.
      bool same = (px.row(fy)[fx] & 0xFFFFFF) == target;
      return kind == FLOODFILLSURFACE ? same : !same;
    };
    if (!fillable(p.x, p.y)) return false;
    std::vector<WinPoint> stack{p};
    while (!stack.empty()) {
      WinPoint q = stack.back();
      stack.pop_back();
      // A seed may have been swallowed by another span since it was pushed, so it is tested again.
      if (!fillable(q.x, q.y)) continue;
      int32_t x0 = q.x, x1 = q.x;
      while (fillable(x0 - 1, q.y))
        --x0;
      while (fillable(x1 + 1, q.y))
        ++x1;
      for (int32_t i = x0; i <= x1; ++i)
        seen[at(i, q.y)] = 1;
      spans.push_back({q.y, x0, x1 + 1});
      // Pushes one seed per fillable run in the rows above and below. Under a span from 2 to 9
      // with 5 and 6 blocked, seeds go in at 2 and 7; each run is widened to its full length when
      // popped.
      for (int32_t ny : {q.y - 1, q.y + 1})
        for (int32_t i = x0; i <= x1; ++i)
          if (fillable(i, ny)) {
            stack.push_back({i, ny});
            while (i <= x1 && fillable(i, ny))
              ++i;
          }
    }
  }
  Paint brush;
  if (PaintFromBrush(*dc, dc->s.brush, brush))
    PaintRegion(*dc, Region::FromRowSpans(std::move(spans)), brush, R2_COPYPEN);
  return true;
}

bool GdiFloodFill(GdiDC h, int32_t x, int32_t y, GdiColor color) {
  return GdiExtFloodFill(h, x, y, color, FLOODFILLBORDER);
}

// ---- Painting regions ------------------------------------------------------------------------

namespace {

// Works on a copy, so the region object itself stays put. The copy is shifted to the DC's origin
// on the surface, not scaled.
Region LogicalRegion(const DC& dc, GdiRgn rgn) {
  Object* o = FindObject(rgn, OBJ_REGION);
  if (!o) return {};
  Region r = std::get<RegionObj>(o->data).rgn;
  WinPoint zero = ToSurface(dc, 0, 0);
  r.Offset(zero.x, zero.y);
  return r;
}

} // namespace

bool GdiFillRgn(GdiDC h, GdiRgn rgn, GdiBrush brush) {
  DC* dc = FindDC(h);
  // The handle is checked here because LogicalRegion answers an empty region for an unknown one,
  // which could not be told from a valid empty region.
  if (!dc || !FindObject(rgn, OBJ_REGION)) return false;
  Paint p;
  if (PaintFromBrush(*dc, brush, p)) PaintRegion(*dc, LogicalRegion(*dc, rgn), p, dc->s.rop2);
  return true;
}

bool GdiFrameRgn(GdiDC h, GdiRgn rgn, GdiBrush brush, int32_t w, int32_t ht) {
  DC* dc = FindDC(h);
  if (!dc || !FindObject(rgn, OBJ_REGION)) return false;
  Region r = LogicalRegion(*dc, rgn);
  // A thickness below 1 is raised to 1, so a frame is still drawn for zero or negative sizes.
  Region frame = r.Subtract(r.Erode(std::max<int32_t>(w, 1), std::max<int32_t>(ht, 1)));
  Paint p;
  if (PaintFromBrush(*dc, brush, p)) PaintRegion(*dc, frame, p, dc->s.rop2);
  return true;
}

bool GdiInvertRgn(GdiDC h, GdiRgn rgn) {
  DC* dc = FindDC(h);
  if (!dc || !FindObject(rgn, OBJ_REGION)) return false;
  PaintRegion(*dc, LogicalRegion(*dc, rgn), Paint{}, R2_NOT);
  return true;
}
