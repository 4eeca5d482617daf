// The pixel painter: every pen and brush operation ends here, as a region of surface pixels
// combined with a colour or an 8 x 8 pattern under a binary mix mode, inside the DC's clip.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cwchar>

namespace gdi {

namespace {

// Mixes run bitwise on whole 32-bit words, so an inverted term such as ~d also flips the top byte.
// This mask drops that byte from each ROP result, and the painter then puts kAlpha back.
constexpr uint32_t kRgb = 0x00FFFFFFu;
constexpr uint32_t kAlpha = 0xFF000000u;

// Hatch rows as bit masks, bit x set where the line passes (8 x 8, top row first).
bool HatchCell(int hatch, int x, int y) {
  switch (hatch) {
  case HS_HORIZONTAL: return y == 7;
  case HS_VERTICAL: return x == 7;
  case HS_FDIAGONAL: return x == y;
  case HS_BDIAGONAL: return x + y == 7;
  case HS_CROSS: return x == 7 || y == 7;
  case HS_DIAGCROSS: return x == y || x + y == 7;
  default: return false;
  }
}

// A run of equal pixels; the C library's wide-character fill is the vectorised one.
void Fill(uint32_t* p, size_t n, uint32_t v) {
  // The fill writes wchar_t units, so it is right only where they are as wide as a pixel; a target
  // with a 16-bit wchar_t stops here at compile time.
  static_assert(sizeof(wchar_t) == sizeof(uint32_t));
  std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v), n);
}

} // namespace

// The mix code minus one is a truth table with one bit per combination of p and d, applied to the
// bits of the word in parallel. R2_COPYPEN is 13, so code is 12, binary 1100: both p terms are
// kept and the result is p whatever d holds.
uint32_t ApplyRop2(int rop2, uint32_t p, uint32_t d) {
  uint32_t code = static_cast<uint32_t>(rop2 - 1) & 15;
  uint32_t r = 0;
  if (code & 1) r |= ~p & ~d;
  if (code & 2) r |= ~p & d;
  if (code & 4) r |= p & ~d;
  if (code & 8) r |= p & d;
  return r & kRgb;
}

uint32_t ApplyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
  // Bits 16 to 23 form an eight-row truth table. The cases below give the same results as the
  // loop, only quicker.
  uint32_t code = (rop >> 16) & 0xFF;
  switch (code) {
  case 0xCC: return s & kRgb;
  case 0x88: return s & d & kRgb;
  case 0xEE: return (s | d) & kRgb;
  case 0x66: return (s ^ d) & kRgb;
  case 0x33: return ~s & kRgb;
  case 0x55: return ~d & kRgb;
  case 0xF0: return p & kRgb;
  case 0x5A: return (p ^ d) & kRgb;
  case 0x00: return 0;
  case 0xFF: return kRgb;
  default: break;
  }
  uint32_t r = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    // Row i reads as the bits p, s, d from high to low. For 0xB8, rows 3, 4, 5 and 7 are set,
    // which takes d where s is 1 and p where s is 0.
    uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r & kRgb;
}

bool PaintFromPen(const DC& dc, Paint& out) {
  const PenObj& pen = PenOf(dc.s.pen);
  if (pen.style == PS_NULL) return false;
  out = Paint{};
  out.color = ResolveRgb(dc, pen.color);
  return true;
}

// False means there is nothing to paint. The pattern origin is kept in surface coordinates, brush
// origin plus DC origin, because PaintRegion works on surface pixels.
bool PaintFromBrush(const DC& dc, GdiBrush b, Paint& out) {
  const BrushObj& brush = BrushOf(b);
  out = Paint{};
  out.orgX = dc.s.brushOrg.x + dc.originX;
  out.orgY = dc.s.brushOrg.y + dc.originY;
  switch (brush.style) {
  case BS_NULL: return false;
  case BS_HATCHED: {
    out.pattern = true;
    uint32_t fg = ResolveRgb(dc, brush.color), bg = ResolveRgb(dc, dc.s.bkColor);
    bool opaque = dc.s.bkMode == OPAQUE;
    out.opaqueMask = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool line = HatchCell(brush.hatch, x, y);
        out.cells[y * 8 + x] = line ? fg : bg;
        // With a transparent background the gaps get no mask bit, so PaintRegion leaves those
        // pixels alone. A transparent HS_HORIZONTAL brush sets just bits 56 to 63.
        if (line || opaque) out.opaqueMask |= 1ull << (y * 8 + x);
      }
    return true;
  }
  case BS_PATTERN: {
    out.pattern = true;
    uint32_t fg = ResolveRgb(dc, dc.s.textColor), bg = ResolveRgb(dc, dc.s.bkColor);
    for (int i = 0; i < 64 && i < static_cast<int>(brush.pattern.size()); ++i) {
      uint32_t c = brush.pattern[i];
      // Monochrome patterns hold no colours of their own: zero cells take the text colour and
      // nonzero cells the background colour, as the DC has them now.
      if (brush.patternMono) c = c ? bg : fg;
      out.cells[i] = dc.mono ? MonoPixel(c) : c;
    }
    return true;
  }
  default: out.color = ResolveRgb(dc, brush.color); return true;
  }
}

void PaintRegion(DC& dc, const Region& rgn, const Paint& paint, int rop2) {
  if (rop2 == R2_NOP || rgn.Empty()) return;
  Region area = rgn.Intersect(EffectiveClip(dc));
  if (area.Empty()) return;
  PixelAccess px(dc.surface.s);
  if (!px.ok()) return;
  for (const Band& band : area.Bands()) {
    for (int32_t y = band.top; y < band.bottom; ++y) {
      uint32_t* row = px.row(y);
      for (const Span& s : band.spans) {
        if (!paint.pattern) {
          uint32_t c = paint.color;
          if (rop2 == R2_COPYPEN) {
            Fill(row + s.x0, static_cast<size_t>(s.x1 - s.x0), kAlpha | c);
          } else if (rop2 == R2_XORPEN) {
            for (int32_t x = s.x0; x < s.x1; ++x)
              row[x] ^= c;
          } else {
            for (int32_t x = s.x0; x < s.x1; ++x)
              row[x] = kAlpha | ApplyRop2(rop2, c, row[x]);
          }
          continue;
        }
        // Masking with 7 wraps correctly left of or above the origin too, where % would go
        // negative: with orgY 3, row 2 gives -1 & 7 = 7, the last pattern row.
        int cy = (y - paint.orgY) & 7;
        for (int32_t x = s.x0; x < s.x1; ++x) {
          int cell = cy * 8 + ((x - paint.orgX) & 7);
          if (!((paint.opaqueMask >> cell) & 1)) continue;
          row[x] = kAlpha | ApplyRop2(rop2, paint.cells[cell], row[x]);
        }
      }
    }
  }
}

} // namespace gdi
