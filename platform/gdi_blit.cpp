// Block transfers: pattern, source and destination combined bit by bit by a ternary raster
// operation, with nearest-pixel scaling and the colour conversions to and from monochrome
// bitmaps. The source is copied first, so a DC may copy onto itself.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cstdlib>

using namespace gdi;

namespace {

bool UsesSource(uint32_t rop) {
  uint32_t code = (rop >> 16) & 0xFF;
  return ((code >> 2) & 0x33) != (code & 0x33);
}

bool UsesPattern(uint32_t rop) {
  uint32_t code = (rop >> 16) & 0xFF;
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// The source pixels a transfer reads, held for the part of the asked-for rectangle that the
// source can show: a huge rectangle over a small bitmap costs only the bitmap.
struct SourceCopy {
  std::vector<uint32_t> px; // RGB as the destination sees it
  int32_t x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<uint8_t> valid;
  bool allValid = false; // every pixel of the rectangle was copied
  // The pixel at surface (x, y) of the source, or null where none was copied.
  const uint32_t* At(int32_t x, int32_t y) const {
    if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) return nullptr;
    size_t i = static_cast<size_t>(y - y0) * static_cast<size_t>(w) + static_cast<size_t>(x - x0);
    return allValid || valid[i] ? &px[i] : nullptr;
  }
};

// The source pixels of [x0, x1) x [y0, y1) on the source surface, converted for dst.
SourceCopy CopySource(DC& src, const DC& dst, const WinRect& r) {
  SourceCopy c;
  PixelAccess px(src.surface.s);
  if (!px.ok()) return c;
  // Pixels outside the source DC's visible part are not copied.
  const Region& clip = EffectiveClip(src);
  Region want = Region::FromRect(r.left, r.top, r.right, r.bottom).Intersect(clip);
  if (want.Empty()) return c;
  WinRect have = want.Bounds();
  c.x0 = have.left;
  c.y0 = have.top;
  c.w = have.right - have.left;
  c.h = have.bottom - have.top;
  c.px.assign(static_cast<size_t>(c.w) * c.h, 0);
  const auto& wanted = want.Bands();
  if (!src.mono && !dst.mono && wanted.size() == 1 && wanted[0].spans.size() == 1) {
    // One rectangle from colour to colour: the pixels as they are, every one of them.
    for (int32_t y = c.y0; y < c.y0 + c.h; ++y) {
      const uint32_t* row = px.row(y) + c.x0;
      uint32_t* out = c.px.data() + static_cast<size_t>(y - c.y0) * c.w;
      for (int32_t x = 0; x < c.w; ++x)
        out[x] = row[x] & 0xFFFFFF;
    }
    c.allValid = true;
    return c;
  }
  c.valid.assign(static_cast<size_t>(c.w) * c.h, 0);
  uint32_t fg = ResolveRgb(dst, dst.s.textColor), bg = ResolveRgb(dst, dst.s.bkColor);
  uint32_t srcBk = ResolveRgb(src, src.s.bkColor);
  for (const Band& band : want.Bands())
    for (int32_t y = band.top; y < band.bottom; ++y) {
      const uint32_t* row = px.row(y);
      for (const Span& s : band.spans)
        for (int32_t x = s.x0; x < s.x1; ++x) {
          uint32_t v = row[x] & 0xFFFFFF;
          if (src.mono && !dst.mono)
            v = v ? bg : fg;
          else if (!src.mono && dst.mono)
            v = v == srcBk ? 0xFFFFFF : 0;
          size_t i = static_cast<size_t>(y - c.y0) * c.w + (x - c.x0);
          c.px[i] = v;
          c.valid[i] = 1;
        }
    }
  return c;
}

// The pixels from a to b; a reversed extent covers a itself and the pixels before it.
WinRect Extent(WinPoint a, WinPoint b) {
  WinRect r{a.x, a.y, b.x, b.y};
  if (b.x < a.x) r = {b.x + 1, r.top, a.x + 1, r.bottom};
  if (b.y < a.y) r = {r.left, b.y + 1, r.right, a.y + 1};
  return r;
}

bool Transfer(GdiDC hdst, int32_t x, int32_t y, int32_t w, int32_t h, GdiDC hsrc, int32_t sx,
              int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  DC* dst = FindDC(hdst);
  if (!dst) return false;
  bool needSrc = UsesSource(rop);
  DC* src = needSrc ? FindDC(hsrc) : nullptr;
  if (needSrc && !src) return false;

  WinPoint d0 = ToSurface(*dst, x, y), d1 = ToSurface(*dst, x + w, y + h);
  bool flipX = d1.x < d0.x, flipY = d1.y < d0.y;
  WinRect dr = Extent(d0, d1);
  if (dr.left >= dr.right || dr.top >= dr.bottom) return true;
  int32_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;

  SourceCopy copy;
  WinRect srect{};
  bool direct = false; // a plain copy that reads the source's rows where they are
  if (needSrc) {
    WinPoint s0 = ToSurface(*src, sx, sy), s1 = ToSurface(*src, sx + sw, sy + sh);
    if (s1.x < s0.x) flipX = !flipX;
    if (s1.y < s0.y) flipY = !flipY;
    srect = Extent(s0, s1);
    if (srect.left >= srect.right || srect.top >= srect.bottom) return true;
    // Between two colour surfaces, a source rectangle shown whole needs no copy of its own.
    if (rop == SRCCOPY && !flipX && !flipY && srect.right - srect.left == dw &&
        srect.bottom - srect.top == dh && !src->mono && !dst->mono &&
        src->surface.s != dst->surface.s) {
      Region want = Region::FromRect(srect.left, srect.top, srect.right, srect.bottom)
                        .Intersect(EffectiveClip(*src));
      const auto& bands = want.Bands();
      WinRect b = want.Bounds();
      direct = bands.size() == 1 && bands[0].spans.size() == 1 && b.left == srect.left &&
               b.top == srect.top && b.right == srect.right && b.bottom == srect.bottom;
    }
    if (!direct) copy = CopySource(*src, *dst, srect);
  }
  Paint pat;
  bool hasPat = UsesPattern(rop) && PaintFromBrush(*dst, dst->s.brush, pat);

  Region area =
      Region::FromRect(dr.left, dr.top, dr.right, dr.bottom).Intersect(EffectiveClip(*dst));
  if (area.Empty()) return true;
  PixelAccess px(dst->surface.s);
  if (!px.ok()) return false;
  int32_t cw = srect.right - srect.left, ch = srect.bottom - srect.top;
  bool sameSize = cw == dw && ch == dh;
  if (direct) {
    PixelAccess from(src->surface.s);
    if (!from.ok()) return false;
    for (const Band& band : area.Bands())
      for (int32_t py = band.top; py < band.bottom; ++py) {
        uint32_t* row = px.row(py);
        const uint32_t* in = from.row(srect.top + (py - dr.top)) + (srect.left - dr.left);
        for (const Span& s : band.spans)
          for (int32_t x = s.x0; x < s.x1; ++x)
            row[x] = 0xFF000000u | (in[x] & 0xFFFFFFu);
      }
    return true;
  }
  if (rop == SRCCOPY && sameSize && !flipX && !flipY) {
    // A plain copy, the most common transfer (off-screen paints), without the raster
    // operation per pixel.
    for (const Band& band : area.Bands())
      for (int32_t py = band.top; py < band.bottom; ++py) {
        uint32_t* row = px.row(py);
        int32_t syy = srect.top + (py - dr.top);
        for (const Span& s : band.spans) {
          int32_t from = srect.left + (s.x0 - dr.left), to = from + (s.x1 - s.x0);
          if (copy.allValid && syy >= copy.y0 && syy < copy.y0 + copy.h && from >= copy.x0 &&
              to <= copy.x0 + copy.w) {
            const uint32_t* in = copy.At(from, syy);
            uint32_t* out = row + s.x0;
            for (int32_t i = 0; i < s.x1 - s.x0; ++i)
              out[i] = 0xFF000000u | in[i];
            continue;
          }
          for (int32_t px2 = s.x0; px2 < s.x1; ++px2)
            if (const uint32_t* p = copy.At(srect.left + (px2 - dr.left), syy))
              row[px2] = 0xFF000000u | *p;
        }
      }
    return true;
  }
  for (const Band& band : area.Bands())
    for (int32_t py = band.top; py < band.bottom; ++py) {
      uint32_t* row = px.row(py);
      int32_t oy = py - dr.top;
      if (flipY) oy = dh - 1 - oy;
      int32_t syy = sameSize ? oy : static_cast<int32_t>(static_cast<int64_t>(oy) * ch / dh);
      for (const Span& s : band.spans)
        for (int32_t px2 = s.x0; px2 < s.x1; ++px2) {
          uint32_t S = 0;
          if (needSrc) {
            int32_t ox = px2 - dr.left;
            if (flipX) ox = dw - 1 - ox;
            int32_t sxx = sameSize ? ox : static_cast<int32_t>(static_cast<int64_t>(ox) * cw / dw);
            const uint32_t* from = copy.At(srect.left + sxx, srect.top + syy);
            if (!from) continue;
            S = *from;
          }
          uint32_t P = 0;
          if (hasPat) {
            if (pat.pattern) {
              int cell = ((py - pat.orgY) & 7) * 8 + ((px2 - pat.orgX) & 7);
              P = pat.cells[cell];
            } else {
              P = pat.color;
            }
          }
          row[px2] = 0xFF000000u | ApplyRop3(rop, P, S, row[px2] & 0xFFFFFF);
        }
    }
  return true;
}

} // namespace

bool GdiBitBlt(GdiDC dst, int32_t x, int32_t y, int32_t w, int32_t h, GdiDC src, int32_t sx,
               int32_t sy, uint32_t rop) {
  return Transfer(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

bool GdiStretchBlt(GdiDC dst, int32_t x, int32_t y, int32_t w, int32_t h, GdiDC src, int32_t sx,
                   int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  return Transfer(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

bool GdiPatBlt(GdiDC dc, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop) {
  if (UsesSource(rop)) return false;
  return Transfer(dc, x, y, w, h, 0, 0, 0, 0, 0, rop);
}
