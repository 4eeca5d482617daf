// Shared insides of the drawing module (platform/gdi_*.cpp only): pixel regions, the object
// and DC tables, and the pixel painter every drawing call ends in.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_surface.h"

#include <cairo.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace gdi {

struct DC;

// ---- Regions: sets of pixels as bands of equal rows --------------------------------------

struct Span {
  int32_t x0, x1; // [x0, x1)
  bool operator==(const Span&) const = default;
};
struct Band {
  int32_t top, bottom; // [top, bottom)
  std::vector<Span> spans;
};
struct RowSpan {
  int32_t y, x0, x1;
};

class Region {
public:
  Region() = default;
  static Region FromRect(int32_t l, int32_t t, int32_t r, int32_t b);
  // Any pile of row spans, overlapping or not.
  static Region FromRowSpans(std::vector<RowSpan> spans);

  bool Empty() const { return bands_.empty(); }
  int Kind() const; // NULLREGION, SIMPLEREGION, COMPLEXREGION
  WinRect Bounds() const;
  bool Contains(int32_t x, int32_t y) const;
  void Offset(int32_t dx, int32_t dy);
  const std::vector<Band>& Bands() const { return bands_; }
  std::vector<WinRect> Rects() const;
  bool operator==(const Region& o) const;

  static Region Combine(const Region& a, const Region& b, int mode);
  Region Intersect(const Region& b) const { return Combine(*this, b, RGN_AND); }
  Region Subtract(const Region& b) const { return Combine(*this, b, RGN_DIFF); }
  Region Union(const Region& b) const { return Combine(*this, b, RGN_OR); }
  // The pixels whose neighbours dx to the left and right and dy up and down are all inside.
  Region Erode(int32_t dx, int32_t dy) const;

  void AppendBand(int32_t top, int32_t bottom, std::vector<Span> spans); // keeps coalescing

private:
  std::vector<Band> bands_;
};

// Scan conversion only produces the pixels inside a limit (the clip of the drawing, with a
// margin), so that shapes of any size cost what they show. Free-standing regions keep to
// 16-bit coordinates.
constexpr WinRect kRegionLimit{-32768, -32768, 32768, 32768};

// Rounded rectangle [l, r) x [t, b) with corner ellipses rx, ry (ellipse: rx, ry = half box).
Region RoundRectRegion(int32_t l, int32_t t, int32_t r, int32_t b, double rx, double ry,
                       const WinRect& limit = kRegionLimit);
Region PolygonRegion(std::span<const WinPoint> pts, int fillMode,
                     const WinRect& limit = kRegionLimit);
// Pixels of a one-pixel line from a to b, b itself left out; only those whose major
// coordinate lies within the limit are produced.
void LinePixels(WinPoint a, WinPoint b, std::vector<WinPoint>& out,
                const WinRect& limit = kRegionLimit);

// ---- Objects ------------------------------------------------------------------------------

struct PenObj {
  int style;
  int32_t width;
  GdiColor color;
};
struct BrushObj {
  int style; // BS_*
  int hatch;
  GdiColor color;
  std::vector<uint32_t> pattern; // 8 x 8 RGB for BS_PATTERN
  bool patternMono = false;      // black: text colour, white: background colour
};
struct SurfaceRef { // owns one cairo reference
  cairo_surface_t* s = nullptr;
  SurfaceRef() = default;
  explicit SurfaceRef(cairo_surface_t* adopt) : s(adopt) {}
  SurfaceRef(const SurfaceRef& o) : s(o.s ? cairo_surface_reference(o.s) : nullptr) {}
  SurfaceRef& operator=(SurfaceRef o) {
    std::swap(s, o.s);
    return *this;
  }
  ~SurfaceRef() {
    if (s) cairo_surface_destroy(s);
  }
};
struct BitmapObj {
  SurfaceRef surface;
  bool mono = false;
};
struct FontFace; // gdi_font.cpp
struct FontObj {
  GdiLogFont lf;
  std::shared_ptr<FontFace> face;
};
struct PaletteObj {
  std::vector<GdiPaletteEntry> entries;
};
struct RegionObj {
  Region rgn;
};
// A picture's recorded drawing calls (gdi_meta_record.cpp), kept in their stored form.
struct MetaRecorder;
struct MetafileObj {
  std::vector<uint8_t> records; // the whole stored picture, header first
  int32_t width = 1, height = 1; // its extent in the units it was drawn in
  GdiBitmap picture = 0;          // owned; made on first use for pictures read from bytes
  std::string description;
};

struct Object {
  int type = 0; // OBJ_*
  bool stock = false;
  std::variant<PenObj, BrushObj, BitmapObj, FontObj, PaletteObj, RegionObj, MetafileObj> data;
};

GdiObject AddObject(Object obj);
Object* FindObject(GdiObject h, int type); // null when missing or of another type
GdiObject StockObject(int which);
const PenObj& PenOf(GdiObject h);     // falls back to the black pen
const BrushObj& BrushOf(GdiObject h); // falls back to the white brush; 1..N system colours
GdiObject DefaultFont();
GdiObject DefaultPalette();
const std::vector<GdiPaletteEntry>& PaletteEntries(GdiObject h);
std::shared_ptr<FontFace> FontFaceFor(const GdiLogFont& lf);

// A glyph's grey-level coverage, placed relative to its origin on the baseline.
struct GlyphMask {
  int32_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> alpha; // width x height, top row first
};

// A face at one device size: its glyphs and integer advances for the 256 codes, the metrics in
// device pixels, and the glyph masks rendered so far.
struct SizedFont {
  cairo_scaled_font_t* font = nullptr;
  unsigned long glyph[256] = {};
  int32_t advance[256] = {};
  int32_t ascent = 0, descent = 0, height = 0, internalLeading = 0, externalLeading = 0;
  int32_t aveCharWidth = 0, maxCharWidth = 0;
  int32_t underlineOffset = 1, underlineThickness = 1, strikeOffset = 3; // from the baseline
  bool fixedPitch = false;
  mutable std::unique_ptr<GlyphMask> masks[256];
  SizedFont() = default;
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;
  ~SizedFont();
};
// The DC's font at its current scale; null only when no face can be loaded at all.
const SizedFont* SizedFontFor(DC& dc);
const GlyphMask& GlyphMaskOf(const SizedFont& f, unsigned char c);
const GdiLogFont& LogFontOf(GdiObject font);

// ---- Device contexts --------------------------------------------------------------------

struct DCState {
  GdiObject pen = 0, brush = 0, font = 0, palette = 0, bitmap = 0;
  GdiColor textColor = 0, bkColor = 0xFFFFFF;
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, polyFill = ALTERNATE, stretchMode = BLACKONWHITE;
  uint32_t align = 0;
  int mapMode = MM_TEXT;
  WinPoint winOrg{0, 0}, vpOrg{0, 0};
  WinSize winExt{1, 1}, vpExt{1, 1};
  WinPoint cp{0, 0}, brushOrg{0, 0};
  std::optional<Region> clip; // device units
};

struct DC {
  SurfaceRef surface;
  int32_t originX = 0, originY = 0;
  std::optional<Region> baseClip; // surface units; none: the whole surface
  bool memory = false;
  GdiBitmap picture = 0;   // a picture's DC owns the bitmap it records into
  std::string description; // of that picture
  std::shared_ptr<MetaRecorder> meta; // a picture's DC records every drawing call
  bool mono = false;
  DCState s;
  std::vector<DCState> saved;
  // The clip in surface units, rebuilt when dirty.
  Region effClip;
  bool clipDirty = true;
};

DC* FindDC(GdiDC h);

// Recording into a picture's DC: each drawing call notes itself first, with the DC's pen,
// brush, font and text settings when they changed since the last call.
void MetaNoteLine(DC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MetaNoteShape(DC& dc, uint16_t op, std::initializer_list<int32_t> values);
void MetaNotePoints(DC& dc, uint16_t op, std::span<const WinPoint> pts);
void MetaNoteBrushRect(DC& dc, uint16_t op, const WinRect& rc, GdiBrush brush);
void MetaNoteText(DC& dc, int32_t x, int32_t y, uint32_t options, const WinRect* rc,
                  std::string_view text);
// sized: the extent is given (a frame); else it grows with what is drawn.
void MetaStart(DC& dc, bool sized, int32_t width, int32_t height);
std::vector<uint8_t> MetaFinish(DC& dc, int32_t& width, int32_t& height);
const Region& EffectiveClip(DC& dc);
void ClipChanged(DC& dc);
void ReleaseObjectFromDCs(GdiObject h); // before an object dies

// Logical to surface coordinates (kept within +-2^30, so later arithmetic cannot overflow).
WinPoint ToSurface(const DC& dc, int32_t x, int32_t y);
WinRect RectToSurface(const DC& dc, int32_t l, int32_t t, int32_t r, int32_t b); // normalised
double ScaleX(const DC& dc);
double ScaleY(const DC& dc);
int32_t LengthToDevice(const DC& dc, int32_t len, bool vertical);
// The DC's clip bounds grown by margin on every side: the limit of scan conversion.
WinRect DrawLimit(DC& dc, int32_t margin);

// ---- Pixels -------------------------------------------------------------------------------

uint32_t ResolveRgb(const DC& dc, GdiColor c); // 0x00RRGGBB as the surface stores it
uint32_t ToRgbPixel(GdiColor bgr);             // 0x00BBGGRR -> 0x00RRGGBB
GdiColor FromRgbPixel(uint32_t rgb);

// Direct access to a surface's pixels for one operation (flushes and marks dirty).
class PixelAccess {
public:
  explicit PixelAccess(cairo_surface_t* s);
  ~PixelAccess();
  PixelAccess(const PixelAccess&) = delete;
  PixelAccess& operator=(const PixelAccess&) = delete;
  bool ok() const { return data_ != nullptr; }
  int32_t width() const { return w_; }
  int32_t height() const { return h_; }
  uint32_t* row(int32_t y) const { return data_ + static_cast<size_t>(y) * stride_; }

private:
  cairo_surface_t* s_;
  uint32_t* data_ = nullptr;
  int32_t w_ = 0, h_ = 0, stride_ = 0;
};

// What a region is painted with: a solid colour or an 8 x 8 pattern anchored at the brush
// origin (surface units); transparent pattern pixels are left alone.
struct Paint {
  bool pattern = false;
  uint32_t color = 0;
  uint32_t cells[64] = {};
  uint64_t opaqueMask = ~0ull; // bit y * 8 + x set: that cell is drawn
  int32_t orgX = 0, orgY = 0;
};
bool PaintFromPen(const DC& dc, Paint& out);               // false for the null pen
bool PaintFromBrush(const DC& dc, GdiBrush b, Paint& out); // false for the null brush
// Paints the region (surface units) inside the DC's clip with the binary mix mode.
void PaintRegion(DC& dc, const Region& rgn, const Paint& paint, int rop2);
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t ApplyRop3(uint32_t rop, uint32_t pat, uint32_t src, uint32_t dst);
uint32_t MonoPixel(uint32_t rgb); // nearest of black and white

} // namespace gdi
