// Drawing: device contexts over image surfaces and the objects they draw with (pens,
// brushes, fonts, bitmaps, regions, palettes). Every raster operation works on the pixels
// themselves, so a shape drawn twice in an inverting mode leaves the surface as it was; lines
// and shape outlines are aliased, text is antialiased in grey levels. Rectangles exclude their
// right and bottom edges. Colours are 0x00BBGGRR, or 0x01000000 | index for an entry of the
// palette selected into the DC. Texts are Windows-1252. Everything runs on the interface thread.
#pragma once

#include "platform/gdi_base.h"
#include "platform/win_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// ---- Handles and values ---------------------------------------------------------------------

using GdiObject = uint32_t; // any drawing object; 0 is none

// A handle of one kind of drawing object. It converts to and from GdiObject (the number every
// object table and message carries), so stock objects and stored numbers keep working, but
// never to a handle of another kind: a pen passed where a font is wanted does not compile.
template <int Kind> class GdiHandle { // Kind: the object's OBJ_ number
public:
  constexpr GdiHandle() = default;
  constexpr GdiHandle(GdiObject id) : id_(id) {}       // NOLINT(google-explicit-constructor)
  constexpr operator GdiObject() const { return id_; } // NOLINT(google-explicit-constructor)
  // Spelled out so a handle compared with 0 or another of its kind needs no conversion.
  friend constexpr bool operator==(GdiHandle a, GdiHandle b) { return a.id_ == b.id_; }
  friend constexpr bool operator==(GdiHandle a, GdiObject b) { return a.id_ == b; }
  friend constexpr bool operator==(GdiHandle a, int b) {
    return a.id_ == static_cast<GdiObject>(b);
  }

private:
  GdiObject id_ = 0;
};
using GdiPen = GdiHandle<1>;
using GdiBrush = GdiHandle<2>;
using GdiFont = GdiHandle<6>;
using GdiBitmap = GdiHandle<7>;
using GdiRgn = GdiHandle<8>;
using GdiPalette = GdiObject;
using GdiMetafile = GdiObject;
using GdiColor = uint32_t;
// Points and sizes are the window system's records; the drawing names stand for the same.
using GdiPoint = WinPoint;
using GdiSize = WinSize;

constexpr GdiColor GdiRgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<GdiColor>(r) | (static_cast<GdiColor>(g) << 8) |
         (static_cast<GdiColor>(b) << 16);
}
constexpr GdiColor GdiPaletteIndex(uint16_t index) {
  return 0x01000000u | index;
}
constexpr uint8_t GdiRed(GdiColor c) {
  return static_cast<uint8_t>(c);
}
constexpr uint8_t GdiGreen(GdiColor c) {
  return static_cast<uint8_t>(c >> 8);
}
constexpr uint8_t GdiBlue(GdiColor c) {
  return static_cast<uint8_t>(c >> 16);
}
constexpr GdiColor GDI_CLR_INVALID = 0xFFFFFFFFu;

// ---- Constants (numeric values as the programs written for this model expect) --------------

// Stock objects.
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
              OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
              DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16,
              DEFAULT_GUI_FONT = 17;

// Object types (GdiGetObjectType, GdiGetCurrentObject).
constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
              OBJ_REGION = 8, OBJ_MEMDC = 10, OBJ_ENHMETADC = 12, OBJ_ENHMETAFILE = 13;

// Pen styles.
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
              PS_INSIDEFRAME = 6;

// Brush styles and hatches.
constexpr int BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
              HS_DIAGCROSS = 5;

// Mix modes of pens and brushes.
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
              R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
              R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
              R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;

// Ternary raster operations of the block transfers.
constexpr uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                   SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                   NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                   PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                   DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;

// Background modes, polygon fill modes, stretch modes, flood fill kinds.
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int ALTERNATE = 1, WINDING = 2;
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
constexpr int FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1;

// Text alignment (GdiSetTextAlign).
constexpr uint32_t TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
                   TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;

// GdiExtTextOut options.
constexpr uint32_t ETO_OPAQUE = 2, ETO_CLIPPED = 4;

// GdiDrawText formats.
constexpr uint32_t DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4,
                   DT_BOTTOM = 8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
                   DT_END_ELLIPSIS = 0x8000, DT_HIDEPREFIX = 0x100000;

// Edges (GdiDrawEdge).
constexpr uint32_t BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4,
                   BDR_SUNKENINNER = 8, EDGE_RAISED = 5, EDGE_SUNKEN = 10, EDGE_ETCHED = 6,
                   EDGE_BUMP = 9;
constexpr uint32_t BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_TOPLEFT = 3,
                   BF_BOTTOMRIGHT = 12, BF_RECT = 15, BF_MIDDLE = 0x800, BF_SOFT = 0x1000,
                   BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;

// Regions: combine modes and the kinds they answer.
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int GDI_RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

// Mapping modes.
constexpr int MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;

// Device capabilities (GdiGetDeviceCaps).
constexpr int TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12,
              PLANES = 14, NUMCOLORS = 24, ASPECTX = 40, ASPECTY = 42, ASPECTXY = 44,
              RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90, SIZEPALETTE = 104,
              NUMRESERVED = 106, COLORRES = 108;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 1, RC_BITMAP64 = 8, RC_DI_BITMAP = 0x80, RC_PALETTE = 0x100,
              RC_DIBTODEV = 0x200, RC_STRETCHBLT = 0x800, RC_FLOODFILL = 0x1000,
              RC_STRETCHDIB = 0x2000;

// System colours.
constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_DESKTOP = 1, COLOR_ACTIVECAPTION = 2,
              COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
              COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9,
              COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
              COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_3DFACE = 15,
              COLOR_BTNSHADOW = 16, COLOR_3DSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18,
              COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20, COLOR_3DHILIGHT = 20,
              COLOR_3DHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22,
              COLOR_INFOTEXT = 23, COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26,
              COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int GDI_SYSCOLOR_COUNT = 31;

// Font weights, character sets, qualities.
constexpr int FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
              FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
constexpr uint8_t ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255;
constexpr uint8_t DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2,
                  NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4;
constexpr uint8_t DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_DONTCARE = 0,
                  FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30;
constexpr uint8_t TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4;

// ---- Records --------------------------------------------------------------------------------

struct GdiLogFont {
  int32_t height = 0; // < 0: character height in logical units; > 0: cell height; 0: default
  int32_t width = 0;  // average character width; 0: the face's own proportions
  int32_t escapement = 0, orientation = 0;
  int32_t weight = 0; // 0 = normal
  uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = ANSI_CHARSET;
  uint8_t outPrecision = 0, clipPrecision = 0, quality = DEFAULT_QUALITY, pitchAndFamily = 0;
  char faceName[32] = {}; // Windows-1252, NUL-ended; empty: the default face
};

struct GdiTextMetrics {
  int32_t height, ascent, descent, internalLeading, externalLeading;
  int32_t aveCharWidth, maxCharWidth, weight, overhang, digitizedAspectX, digitizedAspectY;
  uint8_t firstChar, lastChar, defaultChar, breakChar;
  uint8_t italic, underlined, struckOut, pitchAndFamily, charSet;
};

struct GdiPaletteEntry {
  uint8_t red, green, blue, flags;
};
constexpr uint8_t PC_RESERVED = 1, PC_EXPLICIT = 2, PC_NOCOLLAPSE = 4;

// ---- Device contexts ------------------------------------------------------------------------

// GdiDeleteDC: platform/gdi_base.h; DCs over surfaces: platform/gdi_surface.h (platform only).
GdiDC GdiCreateCompatibleDC(GdiDC dc); // a memory DC holding a 1 x 1 monochrome bitmap
GdiDC GdiCreateScreenDC();             // draws on the screen surface (gdi_surface.h)
bool GdiIsDC(GdiDC dc);
int32_t GdiSaveDC(GdiDC dc);                // the new depth, 0 on failure
bool GdiRestoreDC(GdiDC dc, int32_t level); // level < 0: relative to the current depth
int32_t GdiGetDeviceCaps(GdiDC dc, int index);
// The screen's pixels per inch (96 unless set): the back end reads the display's, tests pin it.
void GdiSetScreenLogPixels(int32_t dpi);

// Objects selected into a DC. Selecting a region sets the clip (a copy) and answers its kind.
GdiObject GdiSelectObject(GdiDC dc, GdiObject obj);
// The same for one kind, answering the object of that kind it replaced.
inline GdiPen GdiSelectObject(GdiDC dc, GdiPen pen) {
  return GdiSelectObject(dc, static_cast<GdiObject>(pen));
}
inline GdiBrush GdiSelectObject(GdiDC dc, GdiBrush brush) {
  return GdiSelectObject(dc, static_cast<GdiObject>(brush));
}
inline GdiFont GdiSelectObject(GdiDC dc, GdiFont font) {
  return GdiSelectObject(dc, static_cast<GdiObject>(font));
}
inline GdiBitmap GdiSelectObject(GdiDC dc, GdiBitmap bitmap) {
  return GdiSelectObject(dc, static_cast<GdiObject>(bitmap));
}
// A region is copied into the clip: the answer is the clip's kind, not a region.
inline GdiObject GdiSelectObject(GdiDC dc, GdiRgn rgn) {
  return GdiSelectObject(dc, static_cast<GdiObject>(rgn));
}
GdiObject GdiGetCurrentObject(GdiDC dc, int objType);
GdiObject GdiGetStockObject(int which);
// Deleting an object selected somewhere is allowed: those DCs fall back to their defaults.
bool GdiDeleteObject(GdiObject obj);
inline bool GdiDeleteObject(GdiPen pen) {
  return GdiDeleteObject(static_cast<GdiObject>(pen));
}
inline bool GdiDeleteObject(GdiBrush brush) {
  return GdiDeleteObject(static_cast<GdiObject>(brush));
}
inline bool GdiDeleteObject(GdiFont font) {
  return GdiDeleteObject(static_cast<GdiObject>(font));
}
inline bool GdiDeleteObject(GdiBitmap bitmap) {
  return GdiDeleteObject(static_cast<GdiObject>(bitmap));
}
inline bool GdiDeleteObject(GdiRgn rgn) {
  return GdiDeleteObject(static_cast<GdiObject>(rgn));
}

// Selects an object into a DC for the guard's lifetime and puts back the one it replaced.
template <class Handle> class GdiSelection {
  static_assert(!std::is_same_v<Handle, GdiRgn>, "a region is copied into the clip, not selected");

public:
  GdiSelection(GdiDC dc, Handle obj) : dc_(dc), old_(GdiSelectObject(dc, obj)) {}
  ~GdiSelection() {
    if (old_) GdiSelectObject(dc_, old_);
  }
  GdiSelection(const GdiSelection&) = delete;
  GdiSelection& operator=(const GdiSelection&) = delete;
  Handle Old() const { return old_; } // what was selected before

private:
  GdiDC dc_;
  Handle old_;
};
int GdiGetObjectType(GdiObject obj); // 0 when obj is no live object

// Attributes; each setter answers the previous value.
GdiColor GdiSetTextColor(GdiDC dc, GdiColor c);
GdiColor GdiGetTextColor(GdiDC dc);
GdiColor GdiSetBkColor(GdiDC dc, GdiColor c);
GdiColor GdiGetBkColor(GdiDC dc);
int GdiSetBkMode(GdiDC dc, int mode);
int GdiGetBkMode(GdiDC dc);
int GdiSetROP2(GdiDC dc, int mode);
int GdiGetROP2(GdiDC dc);
uint32_t GdiSetTextAlign(GdiDC dc, uint32_t align);
uint32_t GdiGetTextAlign(GdiDC dc);
int GdiSetPolyFillMode(GdiDC dc, int mode);
WinPoint GdiSetBrushOrg(GdiDC dc, int32_t x, int32_t y);
// The RGB a colour stands for in this DC (palette indexes resolved).
GdiColor GdiResolveColor(GdiDC dc, GdiColor c);

// Mapping: device = (logical - window origin) * viewport extent / window extent + viewport
// origin. Extents matter only in MM_ANISOTROPIC and MM_ISOTROPIC.
int GdiSetMapMode(GdiDC dc, int mode);
WinPoint GdiSetWindowOrg(GdiDC dc, int32_t x, int32_t y);
WinPoint GdiSetViewportOrg(GdiDC dc, int32_t x, int32_t y);
WinSize GdiSetWindowExt(GdiDC dc, int32_t cx, int32_t cy);
WinSize GdiSetViewportExt(GdiDC dc, int32_t cx, int32_t cy);
void GdiLPtoDP(GdiDC dc, std::span<WinPoint> pts);
void GdiDPtoLP(GdiDC dc, std::span<WinPoint> pts);

// Clipping (logical rectangles; regions are in device units).
int GdiSelectClipRgn(GdiDC dc, GdiRgn rgn); // 0 removes the DC's own clip
int GdiIntersectClipRect(GdiDC dc, int32_t l, int32_t t, int32_t r, int32_t b);
int GdiExcludeClipRect(GdiDC dc, int32_t l, int32_t t, int32_t r, int32_t b);
int GdiGetClipBox(GdiDC dc, WinRect& out); // logical
bool GdiPtVisible(GdiDC dc, int32_t x, int32_t y);

// ---- Pens, brushes, system colours, palettes ------------------------------------------------

GdiPen GdiCreatePen(int style, int32_t width, GdiColor color); // width 0 and 1: one pixel
GdiBrush GdiCreateSolidBrush(GdiColor color);
GdiBrush GdiCreateHatchBrush(int hatch, GdiColor color);
GdiBrush GdiCreatePatternBrush(GdiBitmap bitmap); // copies the bitmap (at most 8 x 8 used)
GdiColor GdiGetSysColor(int index);
GdiBrush GdiGetSysColorBrush(int index); // shared, never deleted
// Wherever a brush is taken, the values 1 to GDI_SYSCOLOR_COUNT stand for system colour - 1.

GdiPalette GdiCreatePalette(std::span<const GdiPaletteEntry> entries); // at most 256
GdiPalette GdiSelectPalette(GdiDC dc, GdiPalette pal, bool forceBackground);
uint32_t GdiRealizePalette(GdiDC dc); // entries changed in the system palette: none here
uint32_t GdiGetPaletteEntries(GdiPalette pal, uint32_t start, std::span<GdiPaletteEntry> out);
// The 256 entries of the display's palette: twenty fixed colours, ten at each end.
uint32_t GdiGetSystemPaletteEntries(uint32_t start, std::span<GdiPaletteEntry> out);

// ---- Lines and shapes (logical coordinates; the current pen, brush and mix mode) ------------

WinPoint GdiMoveTo(GdiDC dc, int32_t x, int32_t y); // answers the previous position
WinPoint GdiGetCurrentPosition(GdiDC dc);
bool GdiLineTo(GdiDC dc, int32_t x, int32_t y); // the end point itself is not drawn
bool GdiPolyline(GdiDC dc, std::span<const WinPoint> pts);
bool GdiPolygon(GdiDC dc, std::span<const WinPoint> pts);
bool GdiRectangle(GdiDC dc, int32_t l, int32_t t, int32_t r, int32_t b);
bool GdiRoundRect(GdiDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t ellipseW,
                  int32_t ellipseH);
bool GdiEllipse(GdiDC dc, int32_t l, int32_t t, int32_t r, int32_t b);
GdiColor GdiSetPixel(GdiDC dc, int32_t x, int32_t y, GdiColor c); // the colour set
GdiColor GdiGetPixel(GdiDC dc, int32_t x, int32_t y); // GDI_CLR_INVALID outside the clip
// Rectangles in copy mode, whatever the mix mode.
bool GdiFillRect(GdiDC dc, const WinRect& rc, GdiBrush brush);
bool GdiFrameRect(GdiDC dc, const WinRect& rc, GdiBrush brush);
bool GdiInvertRect(GdiDC dc, const WinRect& rc);
bool GdiDrawEdge(GdiDC dc, WinRect& rc, uint32_t edge, uint32_t flags);
bool GdiDrawFocusRect(GdiDC dc, const WinRect& rc); // inverting dots: twice restores
bool GdiPatBlt(GdiDC dc, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop);
bool GdiFloodFill(GdiDC dc, int32_t x, int32_t y, GdiColor color); // bounded by color
bool GdiExtFloodFill(GdiDC dc, int32_t x, int32_t y, GdiColor color, int kind);

// ---- Regions (device units) ----------------------------------------------------------------

GdiRgn GdiCreateRectRgn(int32_t l, int32_t t, int32_t r, int32_t b);
GdiRgn GdiCreateRectRgnIndirect(const WinRect& rc);
GdiRgn GdiCreateRoundRectRgn(int32_t l, int32_t t, int32_t r, int32_t b, int32_t ellipseW,
                             int32_t ellipseH);
GdiRgn GdiCreateEllipticRgn(int32_t l, int32_t t, int32_t r, int32_t b);
GdiRgn GdiCreatePolygonRgn(std::span<const WinPoint> pts, int fillMode);
// dest = a op b (b unused for RGN_COPY); dest may be a or b. Answers the kind of dest.
int GdiCombineRgn(GdiRgn dest, GdiRgn a, GdiRgn b, int mode);
bool GdiSetRectRgn(GdiRgn rgn, int32_t l, int32_t t, int32_t r, int32_t b);
int GdiOffsetRgn(GdiRgn rgn, int32_t dx, int32_t dy);
int GdiGetRgnBox(GdiRgn rgn, WinRect& out);
bool GdiPtInRegion(GdiRgn rgn, int32_t x, int32_t y);
bool GdiRectInRegion(GdiRgn rgn, const WinRect& rc);
bool GdiEqualRgn(GdiRgn a, GdiRgn b);
// The rectangles that make up the region, top to bottom, left to right.
std::vector<WinRect> GdiGetRegionRects(GdiRgn rgn);
// Painting a region honours the mix mode; its coordinates are taken as logical.
bool GdiFillRgn(GdiDC dc, GdiRgn rgn, GdiBrush brush);
bool GdiFrameRgn(GdiDC dc, GdiRgn rgn, GdiBrush brush, int32_t w, int32_t h);
bool GdiInvertRgn(GdiDC dc, GdiRgn rgn);

// ---- Bitmaps and block transfers -----------------------------------------------------------

GdiBitmap GdiCreateCompatibleBitmap(GdiDC dc, int32_t w, int32_t h);
// planes x bitsPerPixel 1: monochrome; bits (optional) as rows of 16-bit aligned bytes, most
// significant bit first, 1 white. Any other depth makes a colour bitmap (bits ignored).
GdiBitmap GdiCreateBitmap(int32_t w, int32_t h, uint32_t planes, uint32_t bitsPerPixel,
                          std::span<const uint8_t> bits = {});
WinSize GdiGetBitmapSize(GdiBitmap bmp);
bool GdiBitmapIsMonochrome(GdiBitmap bmp);
// The RT_BITMAP resource id (a device-independent bitmap without its file header).
GdiBitmap GdiLoadBitmap(uint16_t resourceId);
// A packed DIB (info header, colour table, pixels), a .bmp file or a PNG file; 0 when the data
// is damaged or of a form not read.
GdiBitmap GdiCreateBitmapFromDib(std::span<const uint8_t> dib);
GdiBitmap GdiCreateBitmapFromImageFile(std::span<const uint8_t> data);
// A packed 24-bit DIB of the bitmap (the clipboard's device-independent form).
std::vector<uint8_t> GdiBitmapToDib(GdiBitmap bmp);
bool GdiSaveBitmapPng(GdiBitmap bmp, const std::string& path); // path: Windows-1252

// Raster operations combine pattern (the DC's brush), source and destination bit by bit.
// From a monochrome source, black becomes the text colour and white the background colour;
// into a monochrome destination, pixels of the source's background colour become white.
bool GdiBitBlt(GdiDC dst, int32_t x, int32_t y, int32_t w, int32_t h, GdiDC src, int32_t sx,
               int32_t sy, uint32_t rop);
// Nearest-pixel scaling; a negative width or height mirrors.
bool GdiStretchBlt(GdiDC dst, int32_t x, int32_t y, int32_t w, int32_t h, GdiDC src, int32_t sx,
                   int32_t sy, int32_t sw, int32_t sh, uint32_t rop);

// ---- Pictures (enhanced metafiles) -----------------------------------------------------------

// A picture is recorded by drawing into its DC; here it keeps the drawing as pixels (what the
// desktop's clipboard carries as an image). frame: the picture's size in 0.01 mm, turned into
// pixels of the reference DC's device (the screen when 0); null: 1 x 1 pixel. The picture
// starts white.
GdiDC GdiCreateEnhMetaFile(GdiDC reference, const WinRect* frame, std::string_view description);
GdiMetafile GdiCloseEnhMetaFile(GdiDC dc); // the DC ends; 0 when dc is no picture DC
bool GdiPlayEnhMetaFile(GdiDC dc, GdiMetafile mf, const WinRect& rc); // scaled into rc
std::string GdiGetEnhMetaFileDescription(GdiMetafile mf);
bool GdiDeleteEnhMetaFile(GdiMetafile mf);
// The picture's stored form (its recorded calls), and a picture made from one or from an EMF
// this program wrote; 0 when the bytes are neither.
std::vector<uint8_t> GdiGetEnhMetaFileBits(GdiMetafile mf);
GdiMetafile GdiSetEnhMetaFileBits(std::span<const uint8_t> bits);
// The picture as an Enhanced Metafile, the form other programs read; empty when mf is none.
std::vector<uint8_t> GdiGetEnhMetaFileEmf(GdiMetafile mf);

// ---- Fonts and text ------------------------------------------------------------------------

GdiFont GdiCreateFontIndirect(const GdiLogFont& lf);
GdiFont GdiCreateFont(int32_t height, int32_t weight, bool italic, bool underline,
                      std::string_view face);
bool GdiGetLogFont(GdiFont font, GdiLogFont& out);
// The face drawn for a requested one: aliases resolved and matched through fontconfig (only
// the Liberation faces under the headless back end).
std::string GdiResolveFace(std::string_view face, int32_t weight, bool italic);
// Scalable font families fontconfig knows, sorted, as Windows-1252 names.
std::vector<std::string> GdiTrueTypeFamilies();

bool GdiGetTextMetrics(GdiDC dc, GdiTextMetrics& out); // logical units
WinSize GdiGetTextExtent(GdiDC dc, std::string_view text);
// How many leading characters of text fit in maxWidth; fills the width they take.
int32_t GdiGetTextFit(GdiDC dc, std::string_view text, int32_t maxWidth, int32_t* width);
bool GdiTextOut(GdiDC dc, int32_t x, int32_t y, std::string_view text);
bool GdiExtTextOut(GdiDC dc, int32_t x, int32_t y, uint32_t options, const WinRect* rc,
                   std::string_view text);
// Answers the height of the text drawn (with DT_CALCRECT: measured, rc adjusted, nothing drawn).
int32_t GdiDrawText(GdiDC dc, std::string_view text, WinRect& rc, uint32_t format);

// ---- Print surface: pages of a PDF file ----------------------------------------------------

// A DC whose pages are written to a PDF file (path in the system's bytes) of the paper size in
// points, each page drawn on an image at dpi pixels per inch (MM_TEXT units are those pixels).
// 0 when the file cannot be made or a size is out of range (1 to 14,400 points, 36 to 600 dpi).
GdiDC GdiCreatePdfDC(const char* path, double widthPt, double heightPt, int32_t dpi);
int32_t GdiPdfResolution(GdiDC dc); // its dpi; 0 for any other DC
bool GdiPdfStartPage(GdiDC dc);     // a white page; false outside a PDF DC or inside a page
bool GdiPdfEndPage(GdiDC dc);       // the page goes to the file
// Lays the words of a text drawn at (x, y) (logical, on the baseline, height logical units)
// beneath the page's image, so the file's text can be searched and extracted.
void GdiPdfNoteText(GdiDC dc, int32_t x, int32_t y, std::string_view text, int32_t height);
// TextOut, LineTo and Rectangle for a print surface's page that put the text and the line into the
// PDF as text and a vector shape, at the very places the ordinary calls would ink; false (nothing
// drawn) where that cannot be the same (not a page, a clip, an opaque background, an underline,
// a current-position update, a styled pen, a mix mode, a slanted line): draw as usual then.
bool GdiPdfTextOut(GdiDC dc, int32_t x, int32_t y, std::string_view text);
bool GdiPdfLineTo(GdiDC dc, int32_t x, int32_t y);
bool GdiPdfRectangle(GdiDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Ends an open page, writes the file and deletes the DC; false when the file could not be written.
bool GdiDeletePdfDC(GdiDC dc);
