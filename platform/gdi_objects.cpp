// The table of drawing objects behind their handles, the stock objects, pens, brushes, the
// system colours and palettes. Handles start high so that the small numbers that stand for
// system colour brushes never name an object.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace gdi {

namespace {

// Keeps all drawing objects in one map from handle to object, which the create calls fill through
// AddObject and the rest of the library reads through FindObject. Stock objects and system colour
// brushes are made on first request, remembered by number and marked so that deleting them does
// nothing. PenOf, BrushOf and PaletteEntries fall back to a stock object, so drawing code gets
// something usable even for a dead handle. The table has no lock of its own, so callers must not
// use it from several threads at once.
struct Table {
  std::unordered_map<GdiObject, Object> objects;
  GdiObject next = 0x10000;
  std::map<int, GdiObject> stock;
  GdiObject sysBrushes[GDI_SYSCOLOR_COUNT] = {};
};

Table& T() {
  static Table* t = new Table; // lives for the program, like the stock objects it holds
  return *t;
}

// The mark is what makes GdiDeleteObject leave the object alone.
GdiObject AddStock(Object o) {
  o.stock = true;
  return AddObject(std::move(o));
}

Object MakePen(int style, int32_t width, GdiColor color) {
  Object o;
  o.type = OBJ_PEN;
  // Negative widths become 0 here, so a stored pen never has one.
  o.data = PenObj{style, std::max<int32_t>(width, 0), color};
  return o;
}

Object MakeBrush(int style, int hatch, GdiColor color) {
  Object o;
  o.type = OBJ_BRUSH;
  o.data = BrushObj{style, hatch, color, {}, false};
  return o;
}

constexpr GdiColor kSysColors[GDI_SYSCOLOR_COUNT] = {
    GdiRgb(192, 192, 192), GdiRgb(0, 128, 128),   GdiRgb(0, 0, 128),     GdiRgb(128, 128, 128),
    GdiRgb(192, 192, 192), GdiRgb(255, 255, 255), GdiRgb(0, 0, 0),       GdiRgb(0, 0, 0),
    GdiRgb(0, 0, 0),       GdiRgb(255, 255, 255), GdiRgb(192, 192, 192), GdiRgb(192, 192, 192),
    GdiRgb(128, 128, 128), GdiRgb(0, 0, 128),     GdiRgb(255, 255, 255), GdiRgb(192, 192, 192),
    GdiRgb(128, 128, 128), GdiRgb(128, 128, 128), GdiRgb(0, 0, 0),       GdiRgb(192, 192, 192),
    GdiRgb(255, 255, 255), GdiRgb(0, 0, 0),       GdiRgb(223, 223, 223), GdiRgb(0, 0, 0),
    GdiRgb(255, 255, 225), GdiRgb(180, 180, 180), GdiRgb(0, 0, 255),     GdiRgb(16, 132, 208),
    GdiRgb(181, 181, 181), GdiRgb(49, 106, 197),  GdiRgb(236, 233, 216)};

// The twenty fixed colours of the system palette: its first ten and its last ten entries.
constexpr GdiPaletteEntry kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

} // namespace

GdiObject AddObject(Object obj) {
  Table& t = T();
  // The counter only moves forward, so a deleted object's handle is not handed out again by the
  // next creation.
  GdiObject h = t.next++;
  t.objects.emplace(h, std::move(obj));
  return h;
}

// A type of 0 matches any object. The pointer stays good while other objects are added, as the map
// does not move its elements, but it dies when this object is deleted.
Object* FindObject(GdiObject h, int type) {
  Table& t = T();
  auto it = t.objects.find(h);
  if (it == t.objects.end() || (type && it->second.type != type)) return nullptr;
  return &it->second;
}

GdiObject StockObject(int which) {
  Table& t = T();
  auto it = t.stock.find(which);
  // Each stock object is made once, so asking again gives the same handle.
  if (it != t.stock.end()) return it->second;
  GdiObject h = 0;
  switch (which) {
  case WHITE_BRUSH: h = AddStock(MakeBrush(BS_SOLID, 0, GdiRgb(255, 255, 255))); break;
  case LTGRAY_BRUSH: h = AddStock(MakeBrush(BS_SOLID, 0, GdiRgb(192, 192, 192))); break;
  case GRAY_BRUSH: h = AddStock(MakeBrush(BS_SOLID, 0, GdiRgb(128, 128, 128))); break;
  case DKGRAY_BRUSH: h = AddStock(MakeBrush(BS_SOLID, 0, GdiRgb(64, 64, 64))); break;
  case BLACK_BRUSH: h = AddStock(MakeBrush(BS_SOLID, 0, GdiRgb(0, 0, 0))); break;
  case NULL_BRUSH: h = AddStock(MakeBrush(BS_NULL, 0, 0)); break;
  case WHITE_PEN: h = AddStock(MakePen(PS_SOLID, 0, GdiRgb(255, 255, 255))); break;
  case BLACK_PEN: h = AddStock(MakePen(PS_SOLID, 0, GdiRgb(0, 0, 0))); break;
  case NULL_PEN: h = AddStock(MakePen(PS_NULL, 0, 0)); break;
  case DEFAULT_PALETTE: {
    Object o;
    o.type = OBJ_PAL;
    o.data = PaletteObj{
        std::vector<GdiPaletteEntry>(std::begin(kStaticColors), std::end(kStaticColors))};
    h = AddStock(std::move(o));
    break;
  }
  case OEM_FIXED_FONT:
  case ANSI_FIXED_FONT:
  case ANSI_VAR_FONT:
  case SYSTEM_FONT:
  case DEVICE_DEFAULT_FONT:
  case SYSTEM_FIXED_FONT:
  case DEFAULT_GUI_FONT: {
    GdiLogFont lf;
    bool fixed = which == OEM_FIXED_FONT || which == ANSI_FIXED_FONT || which == SYSTEM_FIXED_FONT;
    lf.height = which == DEFAULT_GUI_FONT ? -11 : -13;
    lf.weight = which == SYSTEM_FONT || which == DEVICE_DEFAULT_FONT ? FW_BOLD : FW_NORMAL;
    std::string_view face = fixed ? "Courier New" : "MS Sans Serif";
    std::copy(face.begin(), face.end(), lf.faceName);
    Object o;
    o.type = OBJ_FONT;
    o.data = FontObj{lf, FontFaceFor(lf)};
    h = AddStock(std::move(o));
    break;
  }
  // Returns without storing anything, so an unknown number does not leave a 0 behind in the stock
  // map.
  default: return 0;
  }
  t.stock[which] = h;
  return h;
}

// The fallback is a stock pen, which cannot be deleted, so the reference it returns stays valid.
const PenObj& PenOf(GdiObject h) {
  if (Object* o = FindObject(h, OBJ_PEN)) return std::get<PenObj>(o->data);
  return std::get<PenObj>(FindObject(StockObject(BLACK_PEN), OBJ_PEN)->data);
}

const BrushObj& BrushOf(GdiObject h) {
  // Small numbers are a system colour index plus one: 6 becomes index 5, which is white. The shift
  // by one leaves 0 free to mean no brush.
  if (h >= 1 && h <= static_cast<GdiObject>(GDI_SYSCOLOR_COUNT)) h = GdiGetSysColorBrush(h - 1);
  if (Object* o = FindObject(h, OBJ_BRUSH)) return std::get<BrushObj>(o->data);
  return std::get<BrushObj>(FindObject(StockObject(WHITE_BRUSH), OBJ_BRUSH)->data);
}

GdiObject DefaultFont() {
  return StockObject(SYSTEM_FONT);
}
GdiObject DefaultPalette() {
  return StockObject(DEFAULT_PALETTE);
}

const std::vector<GdiPaletteEntry>& PaletteEntries(GdiObject h) {
  if (Object* o = FindObject(h, OBJ_PAL)) return std::get<PaletteObj>(o->data).entries;
  return std::get<PaletteObj>(FindObject(DefaultPalette(), OBJ_PAL)->data).entries;
}

// Swaps the lowest and third bytes: red is 0x0000FF as a GdiColor and 0xFF0000 as a pixel. The
// swap undoes itself, which is why FromRgbPixel can use the same function.
uint32_t ToRgbPixel(GdiColor c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
GdiColor FromRgbPixel(uint32_t p) {
  return ToRgbPixel(p & 0xFFFFFF);
}

uint32_t ResolveRgb(const DC& dc, GdiColor c) {
  // A top byte of 1 marks a palette index in the low 16 bits. With the default palette 0x01000003
  // takes entry 3, (128, 128, 0), and gives 0x808000; an index past the end takes entry 0.
  if ((c >> 24) == 1) {
    const std::vector<GdiPaletteEntry>& e = PaletteEntries(dc.s.palette);
    uint32_t i = c & 0xFFFF;
    if (i >= e.size()) i = 0;
    if (e.empty()) return 0;
    return (uint32_t{e[i].red} << 16) | (uint32_t{e[i].green} << 8) | e[i].blue;
  }
  uint32_t rgb = ToRgbPixel(c & 0xFFFFFF);
  return dc.mono ? MonoPixel(rgb) : rgb;
}

uint32_t MonoPixel(uint32_t rgb) {
  uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The weights add up to 100, so the limit equals a grey of 128: grey 128 gives 12800 and turns
  // white, 127 gives 12700 and turns black. Pure green reaches 15045 and is white, pure red only
  // 7650 and is black.
  return (r * 30 + g * 59 + b * 11) >= 12800 ? 0xFFFFFF : 0;
}

} // namespace gdi

using namespace gdi;

GdiObject GdiGetStockObject(int which) {
  return StockObject(which);
}

bool GdiDeleteObject(GdiObject h) {
  Table& t = T();
  auto it = t.objects.find(h);
  if (it == t.objects.end()) return false;
  // Reported as a success although nothing is removed, so callers may delete whatever they were
  // given without asking where it came from.
  if (it->second.stock) return true;
  GdiBitmap picture = 0;
  // The bitmap's handle is read now because the picture that holds it is gone after the erase.
  if (auto* mf = std::get_if<MetafileObj>(&it->second.data)) picture = mf->picture;
  // DCs let go of the object while it still exists in the table.
  ReleaseObjectFromDCs(h);
  t.objects.erase(h);
  // A picture owns its bitmap, so both go together. A bitmap holds no picture, so this call does
  // not go any deeper.
  if (picture) GdiDeleteObject(picture);
  return true;
}

int GdiGetObjectType(GdiObject h) {
  // DCs are asked about first because they are looked up through FindDC and not in this table.
  if (GdiIsDC(h)) return FindDC(h)->memory ? OBJ_MEMDC : OBJ_DC;
  Object* o = FindObject(h, 0);
  return o ? o->type : 0;
}

GdiPen GdiCreatePen(int style, int32_t width, GdiColor color) {
  // An unknown style still gives a pen, whereas an unknown hatch below gives no brush.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
  return AddObject(MakePen(style, width, color));
}

GdiBrush GdiCreateSolidBrush(GdiColor color) {
  return AddObject(MakeBrush(BS_SOLID, 0, color));
}

GdiBrush GdiCreateHatchBrush(int hatch, GdiColor color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
  return AddObject(MakeBrush(BS_HATCHED, hatch, color));
}

GdiBrush GdiCreatePatternBrush(GdiBitmap bitmap) {
  Object* b = FindObject(bitmap, OBJ_BITMAP);
  if (!b) return 0;
  BitmapObj& bmp = std::get<BitmapObj>(b->data);
  PixelAccess px(bmp.surface.s);
  if (!px.ok()) return 0;
  Object o = MakeBrush(BS_PATTERN, 0, 0);
  BrushObj& brush = std::get<BrushObj>(o.data);
  // Pixels are copied into an 8 x 8 tile, so the brush does not need the bitmap afterwards. A
  // smaller bitmap repeats to fill the tile: with a width of 4, column 6 takes column 2. Of a
  // larger one only the top left corner is used.
  brush.patternMono = bmp.mono;
  brush.pattern.resize(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      brush.pattern[y * 8 + x] = px.row(y % px.height())[x % px.width()] & 0xFFFFFF;
  return AddObject(std::move(o));
}

GdiColor GdiGetSysColor(int index) {
  if (index < 0 || index >= GDI_SYSCOLOR_COUNT) return 0;
  return kSysColors[index];
}

GdiBrush GdiGetSysColorBrush(int index) {
  if (index < 0 || index >= GDI_SYSCOLOR_COUNT) return 0;
  Table& t = T();
  // Made on first use and kept in its slot, so each index has one shared brush.
  if (!t.sysBrushes[index])
    t.sysBrushes[index] = AddStock(MakeBrush(BS_SOLID, 0, kSysColors[index]));
  return t.sysBrushes[index];
}

GdiPalette GdiCreatePalette(std::span<const GdiPaletteEntry> entries) {
  if (entries.empty() || entries.size() > 256) return 0;
  Object o;
  o.type = OBJ_PAL;
  o.data = PaletteObj{std::vector<GdiPaletteEntry>(entries.begin(), entries.end())};
  return AddObject(std::move(o));
}

uint32_t GdiGetPaletteEntries(GdiPalette pal, uint32_t start, std::span<GdiPaletteEntry> out) {
  Object* o = FindObject(pal, OBJ_PAL);
  if (!o) return 0;
  const auto& e = std::get<PaletteObj>(o->data).entries;
  // An empty buffer asks for the palette's size, and start is not looked at then.
  if (out.empty()) return static_cast<uint32_t>(e.size());
  uint32_t n = 0;
  // Stops at the end of the palette or of the buffer: from entry 15 of 20 with room for 10, 5
  // entries are copied.
  for (; start + n < e.size() && n < out.size(); ++n)
    out[n] = e[start + n];
  return n;
}

uint32_t GdiGetSystemPaletteEntries(uint32_t start, std::span<GdiPaletteEntry> out) {
  uint32_t n = 0;
  for (; start + n < 256 && n < out.size(); ++n) {
    uint32_t i = start + n;
    // Entries 0 to 9 come straight from the fixed colours, and 246 to 255 map to 10 to 19, so 255
    // gives white. Those between are returned as zeros.
    out[n] = i < 10 ? kStaticColors[i] : i >= 246 ? kStaticColors[i - 236] : GdiPaletteEntry{};
  }
  return n;
}
