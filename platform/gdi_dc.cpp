// Device contexts: the table behind their handles, the state each keeps (selected objects,
// colours, modes, mapping, clip) with its save stack, memory and screen DCs, and the
// capabilities the display reports.
#include "platform/gdi_internal.h"

#include "platform/os_file.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace gdi {

// Calls resolve a handle through FindDC and then read or change the DCState inside the DC, which
// GdiSaveDC and GdiRestoreDC push and pop as a whole. Logical points go through the mapping in
// ToSurface to become surface pixels; device points are those pixels less the DC's origin. The
// selected clip is kept in device space and the base clip in surface space. EffectiveClip joins
// the two and caches the result, so code that changes the surface, origin or either clip of a live
// DC must call ClipChanged afterwards. PixelAccess brackets direct pixel work and feeds the write
// counter.
uint64_t gSurfaceWrites = 0; // see GdiSurfaceWriteCount

namespace {

struct DCTable {
  std::unordered_map<GdiDC, DC> dcs;
  // The counter only goes up, so the handle of a deleted DC is not handed out again soon and a
  // stale one fails in FindDC instead of reaching a newer DC.
  GdiDC next = 0x80000100u; // apart from object handles, which stay below 2^31
  SurfaceRef screen;
  int32_t dpi = 96;
  GdiBitmap defaultBitmap = 0;
};

// The table is allocated on first use and not freed, so it can still be reached while other static
// objects are destroyed at exit.
DCTable& D() {
  static DCTable* t = new DCTable;
  return *t;
}

cairo_surface_t* ScreenSurface() {
  DCTable& t = D();
  if (!t.screen.s) {
    t.screen = SurfaceRef(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 1024));
    // The accessor lives only inside this block, so its destructor has marked the surface dirty
    // before the pointer is returned to code that draws with cairo.
    PixelAccess px(t.screen.s);
    for (int32_t y = 0; y < px.height(); ++y)
      std::fill_n(px.row(y), px.width(), 0xFF008080u);
  }
  return t.screen.s;
}

// The 1 x 1 monochrome bitmap that a memory DC holds until another is selected.
GdiBitmap DefaultBitmap() {
  DCTable& t = D();
  if (!t.defaultBitmap) {
    Object o;
    o.type = OBJ_BITMAP;
    BitmapObj b;
    // Monochrome is only a flag beside the surface. The pixels are 32 bits wide even here, which
    // lets PixelAccess and cairo treat this bitmap like a coloured one.
    b.surface = SurfaceRef(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    b.mono = true;
    {
      PixelAccess px(b.surface.s);
      if (px.ok()) px.row(0)[0] = 0xFF000000u;
    }
    o.data = std::move(b);
    o.stock = true;
    // The handle is remembered, so memory DCs with nothing else selected share this one object and
    // its single pixel.
    t.defaultBitmap = AddObject(std::move(o));
  }
  return t.defaultBitmap;
}

void InitState(DCState& s) {
  s.pen = StockObject(BLACK_PEN);
  s.brush = StockObject(WHITE_BRUSH);
  s.font = DefaultFont();
  s.palette = DefaultPalette();
}

// Points the memory DC at the pixels of its selected bitmap.
void AttachBitmap(DC& dc) {
  Object* o = FindObject(dc.s.bitmap, OBJ_BITMAP);
  // A handle that no longer names a bitmap is replaced in the state as well as on the surface, so
  // GdiGetCurrentObject and the pixels drawn on agree.
  if (!o) {
    dc.s.bitmap = DefaultBitmap();
    o = FindObject(dc.s.bitmap, OBJ_BITMAP);
  }
  BitmapObj& b = std::get<BitmapObj>(o->data);
  dc.surface = b.surface;
  dc.mono = b.mono;
  // The new bitmap may differ in size, and the cached clip was cut to the old one.
  ClipChanged(dc);
}

// Divides and rounds to nearest with halves away from zero: 5 / 2 gives 3 and -5 / 2 gives -3. A
// zero divisor answers 0, and the result is held within 2^30 either way so that the cast to 32
// bits is defined.
int32_t RoundDiv(int64_t num, int64_t den) {
  if (den == 0) return 0;
  double v = std::round(static_cast<double>(num) / static_cast<double>(den));
  return static_cast<int32_t>(std::clamp(v, -1073741824.0, 1073741824.0));
}

// Device rectangle of the whole surface, for clip operations that start from "everything".
Region DeviceBounds(const DC& dc) {
  int32_t w = cairo_image_surface_get_width(dc.surface.s);
  int32_t h = cairo_image_surface_get_height(dc.surface.s);
  return Region::FromRect(-dc.originX, -dc.originY, w - dc.originX, h - dc.originY);
}

// Maps a logical rectangle to device space, the space of the selected clip. The edges come back
// ordered even when an extent is negative, because RectToSurface sorts them.
WinRect DeviceRect(const DC& dc, int32_t l, int32_t t, int32_t r, int32_t b) {
  WinRect rc = RectToSurface(dc, l, t, r, b);
  return {rc.left - dc.originX, rc.top - dc.originY, rc.right - dc.originX, rc.bottom - dc.originY};
}

int ClipKind(DC& dc) {
  return EffectiveClip(dc).Kind();
}

// Shrinks the viewport side with the larger scale until both axes scale alike, keeping its sign.
// With a window of 100 x 100 and a viewport of 300 x 200 the scales are 3 and 2, so the viewport
// becomes 200 x 200. The shrunk value replaces the requested one, so the order in which the
// extents are set affects the result.
void FixIsotropic(DCState& s) {
  if (s.mapMode != MM_ISOTROPIC || s.winExt.cx == 0 || s.winExt.cy == 0) return;
  double sx = std::abs(static_cast<double>(s.vpExt.cx) / s.winExt.cx);
  double sy = std::abs(static_cast<double>(s.vpExt.cy) / s.winExt.cy);
  if (sx > sy)
    s.vpExt.cx =
        static_cast<int32_t>(std::lround((s.vpExt.cx < 0 ? -1 : 1) * sy * std::abs(s.winExt.cx)));
  else if (sy > sx)
    s.vpExt.cy =
        static_cast<int32_t>(std::lround((s.vpExt.cy < 0 ? -1 : 1) * sx * std::abs(s.winExt.cy)));
}

} // namespace

// The pointer stays good while other DCs are created, since an unordered_map does not move its
// elements when it grows, but it dies with GdiDeleteDC.
DC* FindDC(GdiDC h) {
  DCTable& t = D();
  auto it = t.dcs.find(h);
  return it == t.dcs.end() ? nullptr : &it->second;
}

void ClipChanged(DC& dc) {
  dc.clipDirty = true;
}

// Answers the drawable region in surface pixels: the whole surface, cut by the base clip and then
// by the selected clip. The reference is to the DC's cache, so its contents change when the clip
// is next rebuilt.
const Region& EffectiveClip(DC& dc) {
  if (!dc.clipDirty) return dc.effClip;
  int32_t w = cairo_image_surface_get_width(dc.surface.s);
  int32_t h = cairo_image_surface_get_height(dc.surface.s);
  Region r = Region::FromRect(0, 0, w, h);
  if (dc.baseClip) r = r.Intersect(*dc.baseClip);
  if (dc.s.clip) {
    // The selected clip is shifted by the origin in a local, leaving the stored one in device
    // space. That is why it follows the DC when GdiRetargetDC changes the origin.
    Region c = *dc.s.clip;
    c.Offset(dc.originX, dc.originY);
    r = r.Intersect(c);
  }
  dc.effClip = std::move(r);
  dc.clipDirty = false;
  return dc.effClip;
}

// Replaces a handle by its default wherever a DC holds it. The saved states are treated too,
// otherwise GdiRestoreDC could bring back an object that is gone.
void ReleaseObjectFromDCs(GdiObject h) {
  for (auto& [handle, dc] : D().dcs) {
    auto fix = [h](DCState& s) {
      if (s.pen == h) s.pen = StockObject(BLACK_PEN);
      if (s.brush == h) s.brush = StockObject(WHITE_BRUSH);
      if (s.font == h) s.font = DefaultFont();
      if (s.palette == h) s.palette = DefaultPalette();
      if (s.bitmap == h) s.bitmap = DefaultBitmap();
    };
    // This has to be read before the replacement, which overwrites the handle it compares. Only
    // the current state needs its surface attached at once; a saved one gets that when
    // GdiRestoreDC runs.
    bool wasBitmap = dc.s.bitmap == h;
    fix(dc.s);
    for (DCState& s : dc.saved)
      fix(s);
    if (wasBitmap && dc.memory) AttachBitmap(dc);
  }
}

// Maps a logical point to a surface pixel: subtract the window origin, scale, then add the
// viewport origin and the DC's origin. With window origin 100, window extent 200 and viewport
// extent 400, x = 150 becomes 50 * 400 / 200 = 100 before the last two are added. MM_TEXT skips
// the scaling and ignores the extents.
WinPoint ToSurface(const DC& dc, int32_t x, int32_t y) {
  const DCState& s = dc.s;
  int64_t dx, dy;
  if (s.mapMode == MM_TEXT) {
    dx = int64_t{x} - s.winOrg.x;
    dy = int64_t{y} - s.winOrg.y;
  } else {
    dx = RoundDiv((int64_t{x} - s.winOrg.x) * s.vpExt.cx, s.winExt.cx);
    dy = RoundDiv((int64_t{y} - s.winOrg.y) * s.vpExt.cy, s.winExt.cy);
  }
  // The sums are made in 64 bits and held within 2^29, so the difference between two results still
  // fits in 32 bits.
  constexpr int64_t kMax = int64_t{1} << 29;
  return {static_cast<int32_t>(std::clamp<int64_t>(dx + s.vpOrg.x + dc.originX, -kMax, kMax)),
          static_cast<int32_t>(std::clamp<int64_t>(dy + s.vpOrg.y + dc.originY, -kMax, kMax))};
}

// Answers the clip's bounding box grown on each side, in surface pixels. It may reach outside the
// surface: a clip of (0, 0, 1280, 1024) with margin 2 gives (-2, -2, 1282, 1026), so it is not a
// range for indexing pixels.
WinRect DrawLimit(DC& dc, int32_t margin) {
  WinRect b = EffectiveClip(dc).Bounds();
  return {b.left - margin, b.top - margin, b.right + margin, b.bottom + margin};
}

WinRect RectToSurface(const DC& dc, int32_t l, int32_t t, int32_t r, int32_t b) {
  WinPoint a = ToSurface(dc, l, t), c = ToSurface(dc, r, b);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// The scale keeps the sign of the extents, so a flipped axis gives a negative factor and callers
// that want a size take the absolute value. A zero window extent counts as scale 1 to avoid
// dividing by it.
double ScaleX(const DC& dc) {
  if (dc.s.mapMode == MM_TEXT || dc.s.winExt.cx == 0) return 1.0;
  return static_cast<double>(dc.s.vpExt.cx) / dc.s.winExt.cx;
}
double ScaleY(const DC& dc) {
  if (dc.s.mapMode == MM_TEXT || dc.s.winExt.cy == 0) return 1.0;
  return static_cast<double>(dc.s.vpExt.cy) / dc.s.winExt.cy;
}

int32_t LengthToDevice(const DC& dc, int32_t len, bool vertical) {
  double v = std::abs(len * (vertical ? ScaleY(dc) : ScaleX(dc)));
  return static_cast<int32_t>(std::lround(std::min(v, 1073741824.0)));
}

PixelAccess::PixelAccess(cairo_surface_t* s) : s_(s) {
  // Access is given only to image surfaces with 32-bit pixels. For others the constructor returns
  // before data_ is set, so callers need to test ok() unless they know the format.
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return;
  cairo_format_t f = cairo_image_surface_get_format(s);
  if (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24) return;
  // Cairo may hold pending drawing; flushing it first makes the memory current before it is read
  // or written directly.
  cairo_surface_flush(s);
  data_ = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  w_ = cairo_image_surface_get_width(s);
  h_ = cairo_image_surface_get_height(s);
  // Cairo counts the stride in bytes while rows are stepped in 32-bit pixels, hence the division:
  // 5120 bytes are 1280 pixels.
  stride_ = cairo_image_surface_get_stride(s) / 4;
}

PixelAccess::~PixelAccess() {
  if (!data_) return;
  cairo_surface_mark_dirty(s_);
  // The count rises for each accessor that got hold of pixels, even if it only read them, so a
  // change means that the surface may have been written.
  ++gSurfaceWrites;
}

} // namespace gdi

using namespace gdi;

// ---- Creation ------------------------------------------------------------------------------

GdiDC GdiCreateDCForSurface(cairo_surface_t* surface, int32_t originX, int32_t originY,
                            std::span<const WinRect> clip) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
  DCTable& t = D();
  GdiDC h = t.next++;
  DC& dc = t.dcs[h];
  dc.surface = SurfaceRef(cairo_surface_reference(surface));
  dc.originX = originX;
  dc.originY = originY;
  // An empty list means no base clip, not an empty one: the DC may then draw on the whole surface.
  // The rectangles are in surface pixels, since EffectiveClip intersects them without adding the
  // origin.
  if (!clip.empty()) {
    Region r;
    for (const WinRect& rc : clip)
      r = r.Union(Region::FromRect(std::min(rc.left, rc.right), std::min(rc.top, rc.bottom),
                                   std::max(rc.left, rc.right), std::max(rc.top, rc.bottom)));
    dc.baseClip = std::move(r);
  }
  InitState(dc.s);
  return h;
}

// Moves an existing DC to another surface, origin and base clip while its handle, selected
// objects, modes and save stack stay. Memory DCs are refused because their surface must be that of
// the selected bitmap. On failure nothing has been changed.
bool GdiRetargetDC(GdiDC h, cairo_surface_t* surface, int32_t originX, int32_t originY,
                   std::span<const WinRect> clip) {
  DC* dc = FindDC(h);
  if (!dc || dc->memory || !surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  if (dc->surface.s != surface) dc->surface = SurfaceRef(cairo_surface_reference(surface));
  dc->originX = originX;
  dc->originY = originY;
  dc->baseClip.reset();
  if (!clip.empty()) {
    Region r;
    for (const WinRect& rc : clip)
      r = r.Union(Region::FromRect(std::min(rc.left, rc.right), std::min(rc.top, rc.bottom),
                                   std::max(rc.left, rc.right), std::max(rc.top, rc.bottom)));
    dc->baseClip = std::move(r);
  }
  ClipChanged(*dc);
  return true;
}

uint64_t GdiSurfaceWriteCount() {
  return gSurfaceWrites;
}

void GdiDeleteDC(GdiDC h) {
  DC* dc = FindDC(h);
  if (!dc) return;
  // The handle is taken out first because the erase destroys the DC that holds it, and the picture
  // is deleted only once the DC no longer exists.
  GdiBitmap picture = dc->picture;
  D().dcs.erase(h);
  if (picture) GdiDeleteObject(picture);
}

// The DC passed in does not matter: the new one starts on the shared default bitmap, so a caller
// selects a bitmap of its own before drawing.
GdiDC GdiCreateCompatibleDC(GdiDC) {
  DCTable& t = D();
  GdiBitmap bmp = DefaultBitmap();
  GdiDC h = t.next++;
  DC& dc = t.dcs[h];
  dc.memory = true;
  InitState(dc.s);
  dc.s.bitmap = bmp;
  AttachBitmap(dc);
  return h;
}

GdiDC GdiCreateScreenDC() {
  return GdiCreateDCForSurface(ScreenSurface(), 0, 0, {});
}

bool GdiSaveSurfacePng(cairo_surface_t* surface, const char* path) {
  if (!surface || !path || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  cairo_surface_flush(surface);
  std::string file(path); // a path is the system's bytes
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  // What is on the screen is opaque: unpainted parts of a window come out black, not clear.
  cairo_surface_t* opaque =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(surface),
                                 cairo_image_surface_get_height(surface));
  cairo_t* cr = cairo_create(opaque);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  // Painting over black blends by alpha, so a half-transparent white pixel is saved as mid grey.
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(opaque, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(opaque);
  return ok;
}

bool GdiIsDC(GdiDC h) {
  return FindDC(h) != nullptr;
}

// The number returned is the new depth of the stack, which GdiRestoreDC accepts as a level; 0
// means an unknown DC.
int32_t GdiSaveDC(GdiDC h) {
  DC* dc = FindDC(h);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  return static_cast<int32_t>(dc->saved.size());
}

bool GdiRestoreDC(GdiDC h, int32_t level) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  int32_t depth = static_cast<int32_t>(dc->saved.size());
  // A positive level names a saved state by its number, a negative one counts back from the top.
  // At depth 3, level -1 gives target 3, the latest, and -3 gives target 1. Level 0 is refused
  // when the target is tested.
  int32_t target = level < 0 ? depth + level + 1 : level;
  if (target < 1 || target > depth) return false;
  dc->s = dc->saved[target - 1];
  // The restored state and those saved after it are dropped, so restoring level 1 of 3 empties the
  // stack.
  dc->saved.resize(target - 1);
  if (dc->memory) AttachBitmap(*dc);
  ClipChanged(*dc);
  return true;
}

void GdiSetScreenLogPixels(int32_t dpi) {
  // The lower bound also keeps the divisions by dpi in GdiGetDeviceCaps away from zero.
  D().dpi = std::clamp(dpi, 48, 480);
}

// Describes the screen surface whatever DC is given; only BITSPIXEL looks at the DC itself. The
// physical size is derived from pixels and dpi: 1280 * 25.4 / 96 is 338.67, reported as 339 mm.
int32_t GdiGetDeviceCaps(GdiDC h, int index) {
  if (!FindDC(h)) return 0;
  cairo_surface_t* scr = ScreenSurface();
  int32_t w = cairo_image_surface_get_width(scr), ht = cairo_image_surface_get_height(scr);
  int32_t dpi = D().dpi;
  switch (index) {
  case TECHNOLOGY: return DT_RASDISPLAY;
  case HORZSIZE: return static_cast<int32_t>(std::lround(w * 25.4 / dpi));
  case VERTSIZE: return static_cast<int32_t>(std::lround(ht * 25.4 / dpi));
  case HORZRES: return w;
  case VERTRES: return ht;
  case BITSPIXEL: return FindDC(h)->mono ? 1 : 32;
  case PLANES: return 1;
  case NUMCOLORS: return -1;
  case ASPECTX:
  case ASPECTY: return 36;
  case ASPECTXY: return 51;
  case RASTERCAPS:
    return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_FLOODFILL |
           RC_STRETCHDIB;
  case LOGPIXELSX:
  case LOGPIXELSY: return dpi;
  case SIZEPALETTE: return 0;
  case NUMRESERVED: return 20;
  case COLORRES: return 24;
  default: return 0;
  }
}

// ---- Objects in a DC ---------------------------------------------------------------------

GdiObject GdiSelectObject(GdiDC h, GdiObject obj) {
  DC* dc = FindDC(h);
  Object* o = FindObject(obj, 0);
  if (!dc || !o) return 0;
  GdiObject old = 0;
  switch (o->type) {
  case OBJ_PEN:
    old = dc->s.pen;
    dc->s.pen = obj;
    break;
  case OBJ_BRUSH:
    old = dc->s.brush;
    dc->s.brush = obj;
    break;
  case OBJ_FONT:
    old = dc->s.font;
    dc->s.font = obj;
    break;
  case OBJ_BITMAP:
    if (!dc->memory) return 0;
    old = dc->s.bitmap;
    dc->s.bitmap = obj;
    AttachBitmap(*dc);
    break;
  // A region is not kept as a selected object, so the answer here is the kind of the resulting
  // clip, not an earlier handle.
  case OBJ_REGION: return static_cast<GdiObject>(GdiSelectClipRgn(h, obj));
  default: return 0;
  }
  return old;
}

GdiObject GdiGetCurrentObject(GdiDC h, int type) {
  DC* dc = FindDC(h);
  if (!dc) return 0;
  switch (type) {
  case OBJ_PEN: return dc->s.pen;
  case OBJ_BRUSH: return dc->s.brush;
  case OBJ_FONT: return dc->s.font;
  case OBJ_PAL: return dc->s.palette;
  case OBJ_BITMAP: return dc->memory ? dc->s.bitmap : 0;
  default: return 0;
  }
}

GdiPalette GdiSelectPalette(GdiDC h, GdiPalette pal, bool) {
  DC* dc = FindDC(h);
  if (!dc || !FindObject(pal, OBJ_PAL)) return 0;
  GdiPalette old = dc->s.palette;
  dc->s.palette = pal;
  return old;
}

uint32_t GdiRealizePalette(GdiDC h) {
  // A true-colour display maps every entry exactly; its own palette never changes.
  (void)h;
  return 0;
}

// ---- Attributes ----------------------------------------------------------------------------

namespace {

// Sets one of a DC's modes when valid, answering the one before (0 for an unknown DC or an
// invalid mode).
int SetMode(GdiDC h, int DCState::*field, int mode, bool valid) {
  DC* dc = FindDC(h);
  if (!dc || !valid) return 0;
  int old = dc->s.*field;
  dc->s.*field = mode;
  return old;
}

int GetMode(GdiDC h, int DCState::*field) {
  DC* dc = FindDC(h);
  return dc ? dc->s.*field : 0;
}

// Moves one of a DC's origins, answering the one before ({0, 0} for an unknown DC).
WinPoint SetOrigin(GdiDC h, WinPoint DCState::*origin, int32_t x, int32_t y) {
  DC* dc = FindDC(h);
  if (!dc) return {0, 0};
  WinPoint old = dc->s.*origin;
  dc->s.*origin = {x, y};
  return old;
}

// Sets one of a DC's extents, answering the one before; MM_TEXT and empty sizes leave it.
WinSize SetExtent(GdiDC h, WinSize DCState::*extent, int32_t cx, int32_t cy) {
  DC* dc = FindDC(h);
  if (!dc) return {0, 0};
  WinSize old = dc->s.*extent;
  if (dc->s.mapMode == MM_TEXT || cx == 0 || cy == 0) return old;
  dc->s.*extent = {cx, cy};
  FixIsotropic(dc->s);
  return old;
}

} // namespace

// Generates a setter that answers the previous value and the matching getter. Values are stored
// unchecked, unlike in SetMode. The colours need a fallback other than 0, because 0 is itself a
// valid colour.
#define KW_DC_ATTR(Type, Set, Get, field, fallback)                                                \
  Type Set(GdiDC h, Type v) {                                                                      \
    DC* dc = FindDC(h);                                                                            \
    if (!dc) return fallback;                                                                      \
    Type old = dc->s.field;                                                                        \
    dc->s.field = v;                                                                               \
    return old;                                                                                    \
  }                                                                                                \
  Type Get(GdiDC h) {                                                                              \
    DC* dc = FindDC(h);                                                                            \
    return dc ? dc->s.field : fallback;                                                            \
  }

KW_DC_ATTR(GdiColor, GdiSetTextColor, GdiGetTextColor, textColor, GDI_CLR_INVALID)
KW_DC_ATTR(GdiColor, GdiSetBkColor, GdiGetBkColor, bkColor, GDI_CLR_INVALID)
KW_DC_ATTR(uint32_t, GdiSetTextAlign, GdiGetTextAlign, align, 0)
#undef KW_DC_ATTR

int GdiSetBkMode(GdiDC h, int mode) {
  return SetMode(h, &DCState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE);
}
int GdiGetBkMode(GdiDC h) {
  return GetMode(h, &DCState::bkMode);
}

int GdiSetROP2(GdiDC h, int mode) {
  return SetMode(h, &DCState::rop2, mode, mode >= R2_BLACK && mode <= R2_WHITE);
}
int GdiGetROP2(GdiDC h) {
  return GetMode(h, &DCState::rop2);
}

int GdiSetPolyFillMode(GdiDC h, int mode) {
  return SetMode(h, &DCState::polyFill, mode, mode == ALTERNATE || mode == WINDING);
}

WinPoint GdiSetBrushOrg(GdiDC h, int32_t x, int32_t y) {
  return SetOrigin(h, &DCState::brushOrg, x, y);
}

GdiColor GdiResolveColor(GdiDC h, GdiColor c) {
  DC* dc = FindDC(h);
  if (!dc) return GDI_CLR_INVALID;
  return FromRgbPixel(ResolveRgb(*dc, c));
}

// ---- Mapping -------------------------------------------------------------------------------

int GdiSetMapMode(GdiDC h, int mode) {
  DC* dc = FindDC(h);
  if (!dc || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
  int old = dc->s.mapMode;
  dc->s.mapMode = mode;
  if (mode == MM_TEXT) {
    // Resetting the extents makes a later change to a scaled mode start at one to one instead of
    // with extents left from earlier.
    dc->s.winExt = {1, 1};
    dc->s.vpExt = {1, 1};
  }
  FixIsotropic(dc->s);
  return old;
}

WinPoint GdiSetWindowOrg(GdiDC h, int32_t x, int32_t y) {
  return SetOrigin(h, &DCState::winOrg, x, y);
}

WinPoint GdiSetViewportOrg(GdiDC h, int32_t x, int32_t y) {
  return SetOrigin(h, &DCState::vpOrg, x, y);
}

WinSize GdiSetWindowExt(GdiDC h, int32_t cx, int32_t cy) {
  return SetExtent(h, &DCState::winExt, cx, cy);
}

WinSize GdiSetViewportExt(GdiDC h, int32_t cx, int32_t cy) {
  return SetExtent(h, &DCState::vpExt, cx, cy);
}

void GdiLPtoDP(GdiDC h, std::span<WinPoint> pts) {
  DC* dc = FindDC(h);
  if (!dc) return;
  for (WinPoint& p : pts) {
    WinPoint s = ToSurface(*dc, p.x, p.y);
    // ToSurface includes the DC's origin, which device coordinates leave out, so it is taken off
    // again.
    p = {s.x - dc->originX, s.y - dc->originY};
  }
}

// Undoes the mapping in reverse order. In the scaled modes both directions round, so a round trip
// need not return the same point: with window extent 3 and viewport extent 1, logical 1 becomes
// device 0 and comes back as 0. A zero viewport extent yields the window origin.
void GdiDPtoLP(GdiDC h, std::span<WinPoint> pts) {
  DC* dc = FindDC(h);
  if (!dc) return;
  const DCState& s = dc->s;
  for (WinPoint& p : pts) {
    if (s.mapMode == MM_TEXT) {
      p = {p.x - s.vpOrg.x + s.winOrg.x, p.y - s.vpOrg.y + s.winOrg.y};
    } else {
      p = {RoundDiv((static_cast<int64_t>(p.x) - s.vpOrg.x) * s.winExt.cx, s.vpExt.cx) + s.winOrg.x,
           RoundDiv((static_cast<int64_t>(p.y) - s.vpOrg.y) * s.winExt.cy, s.vpExt.cy) +
               s.winOrg.y};
    }
  }
}

// ---- Clipping ------------------------------------------------------------------------------

int GdiSelectClipRgn(GdiDC h, GdiRgn rgn) {
  DC* dc = FindDC(h);
  if (!dc) return GDI_RGN_ERROR;
  if (!rgn) {
    dc->s.clip.reset();
  } else {
    Object* o = FindObject(rgn, OBJ_REGION);
    if (!o) return GDI_RGN_ERROR;
    dc->s.clip = std::get<RegionObj>(o->data).rgn;
  }
  ClipChanged(*dc);
  return ClipKind(*dc);
}

int GdiIntersectClipRect(GdiDC h, int32_t l, int32_t t, int32_t r, int32_t b) {
  DC* dc = FindDC(h);
  if (!dc) return GDI_RGN_ERROR;
  WinRect d = DeviceRect(*dc, l, t, r, b);
  Region rect = Region::FromRect(d.left, d.top, d.right, d.bottom);
  // Without a selected clip the rectangle itself becomes the clip, which is enough because
  // EffectiveClip still cuts it to the surface and the base clip.
  dc->s.clip = dc->s.clip ? dc->s.clip->Intersect(rect) : rect;
  ClipChanged(*dc);
  return ClipKind(*dc);
}

int GdiExcludeClipRect(GdiDC h, int32_t l, int32_t t, int32_t r, int32_t b) {
  DC* dc = FindDC(h);
  if (!dc) return GDI_RGN_ERROR;
  WinRect d = DeviceRect(*dc, l, t, r, b);
  Region rect = Region::FromRect(d.left, d.top, d.right, d.bottom);
  dc->s.clip = (dc->s.clip ? *dc->s.clip : DeviceBounds(*dc)).Subtract(rect);
  ClipChanged(*dc);
  return ClipKind(*dc);
}

int GdiGetClipBox(GdiDC h, WinRect& out) {
  DC* dc = FindDC(h);
  if (!dc) return GDI_RGN_ERROR;
  const Region& c = EffectiveClip(*dc);
  WinRect b = c.Bounds();
  // The bounds are in surface pixels, so the origin comes off before they are mapped back to
  // logical units. They are sorted afterwards because a negative extent swaps the edges.
  WinPoint pts[2] = {{b.left - dc->originX, b.top - dc->originY},
                     {b.right - dc->originX, b.bottom - dc->originY}};
  GdiDPtoLP(h, pts);
  out = {std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
         std::max(pts[0].y, pts[1].y)};
  return c.Kind();
}

bool GdiPtVisible(GdiDC h, int32_t x, int32_t y) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  WinPoint p = ToSurface(*dc, x, y);
  return EffectiveClip(*dc).Contains(p.x, p.y);
}
