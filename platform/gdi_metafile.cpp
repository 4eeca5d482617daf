// Pictures: a picture DC is a memory DC over a white bitmap of the picture's frame that also
// records every drawing call made into it (gdi_meta_record.cpp). Closing it keeps the records,
// the bitmap and the description; playing it draws the records again scaled into any
// rectangle, so a picture prints as sharp as it was drawn. Its stored form (the records with
// their header) goes into files and onto the clipboard, and is read back checked.
#include "platform/gdi_internal.h"
#include "platform/gdi_meta_emf.h"
#include "platform/gdi_meta_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi;

namespace {

// Moves pictures between three shapes: a DC being drawn into, an object in the handle table, and a
// run of stored bytes. GdiCreateEnhMetaFile sets up the DC, and GdiCloseEnhMetaFile passes its
// bytes, bitmap and description to a table object; GdiSetEnhMetaFileBits makes such an object from
// bytes alone. The calls that take a picture handle look it up here first, so a wrong handle gives
// an empty result. ReadHeader must accept the bytes before a Player walks them, since the Player
// divides by the extent it returns.
MetafileObj* MetafileOf(GdiMetafile h) {
  Object* o = FindObject(h, OBJ_ENHMETAFILE);
  return o ? &std::get<MetafileObj>(o->data) : nullptr;
}

// Pixels of a length in 0.01 mm on the device, from its size in millimetres and pixels.
int32_t FrameToPixels(int32_t hundredthsMm, int32_t pixels, int32_t mm) {
  if (mm <= 0) return 1;
  // A frame 10000 wide (100 mm) on a device of 1920 pixels over 320 mm gives 10000 x 1920 / 32000
  // = 600 pixels. The absolute value lets a frame with swapped edges work too.
  double v = std::abs(static_cast<double>(hundredthsMm)) * pixels / (mm * 100.0);
  return static_cast<int32_t>(std::clamp(std::lround(v), 1l, 16384l));
}

// Reading past the end gives 0 instead of failing, so a record shorter than its op expects plays
// with zeros for the missing values.
uint32_t Word(std::span<const uint8_t> b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint32_t>(b[at] | (b[at + 1] << 8)) : 0;
}
int32_t Long(std::span<const uint8_t> b, size_t at) {
  return static_cast<int32_t>(Word(b, at) | (Word(b, at + 2) << 16));
}

// The header's extent and where the records start; false when the bytes are no picture.
bool ReadHeader(std::span<const uint8_t> b, int32_t& w, int32_t& h, std::string* description,
                size_t& records) {
  if (b.size() < meta::kHeaderFixed || std::memcmp(b.data(), meta::kMagic, 4) != 0 ||
      Word(b, 4) != meta::kVersion)
    return false;
  w = Long(b, 8), h = Long(b, 12);
  const size_t desc = Word(b, 16);
  // An extent of at least 1 keeps the scaling in Player from dividing by zero, and the description
  // must fit inside the bytes before it is copied.
  if (w < 1 || h < 1 || w > 16384 || h > 16384 || meta::kHeaderFixed + desc > b.size())
    return false;
  if (description)
    description->assign(reinterpret_cast<const char*>(b.data() + meta::kHeaderFixed), desc);
  records = meta::kHeaderFixed + desc;
  return true;
}

// Draws the records into dc, the extent scaled onto rc. Objects made here are freed at the end;
// the DC's own settings are put back.
class Player {
public:
  Player(GdiDC dc, const WinRect& rc, int32_t w, int32_t h) : dc_(dc), rc_(rc), w_(w), h_(h) {
    saved_ = GdiSaveDC(dc);
  }
  ~Player() {
    // The restore comes first so that the DC has its former pen, brush and font back before the
    // ones made here are deleted.
    GdiRestoreDC(dc_, saved_);
    for (GdiObject o : {pen_, brush_, font_})
      if (o) GdiDeleteObject(o);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void Play(std::span<const uint8_t> b, size_t at) {
    while (at + 4 <= b.size()) {
      const uint16_t op = static_cast<uint16_t>(Word(b, at));
      const size_t len = Word(b, at + 2);
      // A length below 4 could not even cover the record's own header, and a length of 0 would
      // keep the loop on the same record for ever.
      if (len < 4 || at + len > b.size()) return; // a damaged record ends the picture
      One(op, b.subspan(at + 4, len - 4));
      at += len;
    }
  }

private:
  GdiDC dc_;
  WinRect rc_;
  int32_t w_, h_;
  int32_t saved_ = 0;
  GdiObject pen_ = 0, brush_ = 0, font_ = 0;

  // With an extent 200 wide drawn onto a rectangle from 100 to 500, x = 50 lands at 100 + 50 x 400
  // / 200 = 200. The product is taken in 64 bits so large coordinates do not overflow, and the
  // clamp bounds what a stray value can reach.
  int32_t X(int64_t x) const {
    return rc_.left + static_cast<int32_t>(
                          std::clamp<int64_t>(x * (rc_.right - rc_.left) / w_, -1 << 24, 1 << 24));
  }
  int32_t Y(int64_t y) const {
    return rc_.top + static_cast<int32_t>(
                         std::clamp<int64_t>(y * (rc_.bottom - rc_.top) / h_, -1 << 24, 1 << 24));
  }
  // Scales a size rather than a position, so the rectangle's origin is not added. A size that is
  // not zero never shrinks to zero: a height of -11 at a twentieth of the scale becomes -1,
  // keeping its sign.
  int32_t Len(int64_t v, bool vertical) const {
    int64_t r = vertical ? v * (rc_.bottom - rc_.top) / h_ : v * (rc_.right - rc_.left) / w_;
    if (v != 0 && r == 0) r = v > 0 ? 1 : -1;
    return static_cast<int32_t>(std::clamp<int64_t>(r, -(1 << 16), 1 << 16));
  }
  // The new object is selected before the old one is deleted, so the DC does not hold a deleted
  // handle in between. When making the object failed, the former one stays in use.
  void Replace(GdiObject& slot, GdiObject made) {
    if (!made) return;
    GdiSelectObject(dc_, made);
    if (slot) GdiDeleteObject(slot);
    slot = made;
  }
  // Returns 0 for a hatch number outside the known range as well, since GdiCreateHatchBrush
  // refuses it.
  GdiBrush MakeBrush(int32_t style, int32_t hatch, int32_t color) {
    if (style == BS_NULL) return 0;
    if (style == BS_HATCHED) return GdiCreateHatchBrush(hatch, static_cast<GdiColor>(color));
    return GdiCreateSolidBrush(static_cast<GdiColor>(color));
  }
  // The brush lives only for this one call and stays out of the DC, so the brush set by OP_BRUSH
  // still holds for the shapes that follow.
  void BrushRect(std::span<const uint8_t> v, bool frame) {
    WinRect r{X(Long(v, 0)), Y(Long(v, 4)), X(Long(v, 8)), Y(Long(v, 12))};
    if (Long(v, 16) == BS_NULL) return;
    GdiBrush b = MakeBrush(Long(v, 16), Long(v, 20), Long(v, 24));
    if (!b) return;
    if (frame)
      GdiFrameRect(dc_, r, b);
    else
      GdiFillRect(dc_, r, b);
    GdiDeleteObject(b);
  }

  void One(uint16_t op, std::span<const uint8_t> v) {
    switch (op) {
    case meta::OP_PEN: {
      int32_t width = Long(v, 4);
      // A pen has one width, so the smaller of the two scales is used when the rectangle stretches
      // the picture unevenly. Width 4 at double width and triple height gives min(8, 12) = 8; zero
      // stays zero.
      int32_t scaled = width <= 0 ? 0 : std::max(1, std::min(Len(width, false), Len(width, true)));
      Replace(pen_, GdiCreatePen(Long(v, 0), scaled, static_cast<GdiColor>(Long(v, 8))));
      break;
    }
    case meta::OP_BRUSH:
      // The stock object goes straight into the DC and not into brush_, because the destructor
      // deletes what that slot holds.
      if (Long(v, 0) == BS_NULL)
        GdiSelectObject(dc_, GdiGetStockObject(NULL_BRUSH));
      else
        Replace(brush_, MakeBrush(Long(v, 0), Long(v, 4), Long(v, 8)));
      break;
    case meta::OP_FONT: {
      std::string face(
          v.size() > 16
              ? std::string_view(reinterpret_cast<const char*>(v.data()) + 16, v.size() - 16)
              : std::string_view());
      // The face ends at its first zero byte or after 31 characters, whichever comes first.
      face = face.substr(0, std::min(face.find('\0'), size_t{31}));
      Replace(font_, GdiCreateFont(Len(Long(v, 0), true), Long(v, 4), Long(v, 8) != 0,
                                   Long(v, 12) != 0, face));
      break;
    }
    case meta::OP_TEXTCOLOR: GdiSetTextColor(dc_, static_cast<GdiColor>(Long(v, 0))); break;
    case meta::OP_BKCOLOR: GdiSetBkColor(dc_, static_cast<GdiColor>(Long(v, 0))); break;
    case meta::OP_BKMODE: GdiSetBkMode(dc_, Long(v, 0)); break;
    case meta::OP_ALIGN:
      // Each text record carries its own position, which following the current position would
      // override.
      GdiSetTextAlign(dc_, static_cast<uint32_t>(Long(v, 0)) & ~TA_UPDATECP);
      break;
    case meta::OP_POLYFILL: GdiSetPolyFillMode(dc_, Long(v, 0)); break;
    case meta::OP_LINE:
      // The record holds both ends, so playback does not depend on a current position left by
      // earlier records.
      GdiMoveTo(dc_, X(Long(v, 0)), Y(Long(v, 4)));
      GdiLineTo(dc_, X(Long(v, 8)), Y(Long(v, 12)));
      break;
    case meta::OP_RECT:
      GdiRectangle(dc_, X(Long(v, 0)), Y(Long(v, 4)), X(Long(v, 8)), Y(Long(v, 12)));
      break;
    case meta::OP_ROUNDRECT:
      GdiRoundRect(dc_, X(Long(v, 0)), Y(Long(v, 4)), X(Long(v, 8)), Y(Long(v, 12)),
                   Len(Long(v, 16), false), Len(Long(v, 20), true));
      break;
    case meta::OP_ELLIPSE:
      GdiEllipse(dc_, X(Long(v, 0)), Y(Long(v, 4)), X(Long(v, 8)), Y(Long(v, 12)));
      break;
    case meta::OP_POLYLINE:
    case meta::OP_POLYGON: {
      // The count is held to the points really present: a body of 24 bytes has room for (24 - 4) /
      // 8 = 2, so a count of 1000 is cut to 2.
      const size_t n = std::min<size_t>(static_cast<uint32_t>(Long(v, 0)), (v.size() - 4) / 8);
      std::vector<WinPoint> pts;
      for (size_t i = 0; i < n; ++i)
        pts.push_back({X(Long(v, 4 + 8 * i)), Y(Long(v, 8 + 8 * i))});
      if (op == meta::OP_POLYLINE)
        GdiPolyline(dc_, pts);
      else
        GdiPolygon(dc_, pts);
      break;
    }
    case meta::OP_FILLRECT: BrushRect(v, false); break;
    case meta::OP_FRAMERECT: BrushRect(v, true); break;
    case meta::OP_TEXT: {
      // The text starts after eight values of 4 bytes; a shorter body has no text to find.
      if (v.size() < 32) break;
      std::string_view text(reinterpret_cast<const char*>(v.data()) + 32, v.size() - 32);
      WinRect r{X(Long(v, 16)), Y(Long(v, 20)), X(Long(v, 24)), Y(Long(v, 28))};
      GdiExtTextOut(dc_, X(Long(v, 0)), Y(Long(v, 4)), static_cast<uint32_t>(Long(v, 8)),
                    Long(v, 12) ? &r : nullptr, text);
      break;
    }
    default: break; // a kind of call this program does not know is passed over
    }
  }
};

GdiMetafile AddPicture(MetafileObj mf) {
  Object o;
  o.type = OBJ_ENHMETAFILE;
  o.data = std::move(mf);
  return AddObject(std::move(o));
}

} // namespace

GdiDC GdiCreateEnhMetaFile(GdiDC reference, const WinRect* frame, std::string_view description) {
  GdiDC ref = reference && GdiIsDC(reference) ? reference : GdiCreateScreenDC();
  int32_t w = 1, h = 1;
  if (frame) {
    w = FrameToPixels(frame->right - frame->left, GdiGetDeviceCaps(ref, HORZRES),
                      GdiGetDeviceCaps(ref, HORZSIZE));
    h = FrameToPixels(frame->bottom - frame->top, GdiGetDeviceCaps(ref, VERTRES),
                      GdiGetDeviceCaps(ref, VERTSIZE));
  }
  GdiDC dc = GdiCreateCompatibleDC(ref);
  GdiBitmap bmp = GdiCreateCompatibleBitmap(ref, w, h);
  // Only a screen DC made here is deleted; the caller's reference stays the caller's.
  if (ref != reference) GdiDeleteDC(ref);
  if (!dc || !bmp) {
    GdiDeleteDC(dc);
    GdiDeleteObject(bmp);
    return 0;
  }
  GdiSelectObject(dc, bmp);
  GdiFillRect(dc, WinRect{0, 0, w, h}, GdiGetStockObject(WHITE_BRUSH));
  DC* d = FindDC(dc);
  d->picture = bmp;
  d->description.assign(description);
  MetaStart(*d, frame != nullptr, w, h);
  return dc;
}

GdiMetafile GdiCloseEnhMetaFile(GdiDC dc) {
  DC* d = FindDC(dc);
  if (!d || !d->picture || !d->meta) return 0;
  MetafileObj mf;
  // Has to run before the description is moved out below, because the header is built from it.
  mf.records = MetaFinish(*d, mf.width, mf.height);
  mf.picture = d->picture;
  mf.description = std::move(d->description);
  d->picture = 0; // the picture keeps the bitmap
  GdiDeleteDC(dc);
  return AddPicture(std::move(mf));
}

bool GdiPlayEnhMetaFile(GdiDC dc, GdiMetafile h, const WinRect& rc) {
  MetafileObj* mf = MetafileOf(h);
  if (!mf || !GdiIsDC(dc)) return false;
  int32_t w, hh;
  size_t at;
  // Only a bad header makes playing fail. A damaged record further on stops the drawing there, and
  // the call still returns true.
  if (!ReadHeader(mf->records, w, hh, nullptr, at)) return false;
  // Copied: drawing may add objects and move the object table.
  std::vector<uint8_t> records = mf->records;
  Player player(dc, rc, w, hh);
  player.Play(records, at);
  return true;
}

std::string GdiGetEnhMetaFileDescription(GdiMetafile h) {
  MetafileObj* mf = MetafileOf(h);
  return mf ? mf->description : std::string();
}

cairo_surface_t* GdiGetEnhMetaFileSurface(GdiMetafile h) {
  MetafileObj* mf = MetafileOf(h);
  if (!mf) return nullptr;
  if (!mf->picture) {
    // A picture read from its stored form is drawn once at its own size.
    const int32_t w = std::min(mf->width, 4096), hh = std::min(mf->height, 4096);
    GdiDC screen = GdiCreateScreenDC();
    GdiDC mem = GdiCreateCompatibleDC(screen);
    GdiBitmap bmp = GdiCreateCompatibleBitmap(screen, w, hh);
    GdiDeleteDC(screen);
    if (!mem || !bmp) {
      GdiDeleteDC(mem);
      GdiDeleteObject(bmp);
      return nullptr;
    }
    GdiBitmap old = GdiSelectObject(mem, bmp);
    GdiFillRect(mem, WinRect{0, 0, w, hh}, GdiGetStockObject(WHITE_BRUSH));
    GdiPlayEnhMetaFile(mem, h, WinRect{0, 0, w, hh});
    // Takes the new bitmap out of the DC before the DC is deleted, since the picture is to keep
    // it.
    GdiSelectObject(mem, old);
    GdiDeleteDC(mem);
    // Looked up again because playing has added and deleted objects in the table. From here the
    // picture owns the bitmap, and later calls reuse it.
    mf = MetafileOf(h);
    mf->picture = bmp;
  }
  return GdiGetBitmapSurface(mf->picture);
}

std::vector<uint8_t> GdiGetEnhMetaFileBits(GdiMetafile h) {
  MetafileObj* mf = MetafileOf(h);
  return mf ? mf->records : std::vector<uint8_t>();
}

std::vector<uint8_t> GdiGetEnhMetaFileEmf(GdiMetafile h) {
  MetafileObj* mf = MetafileOf(h);
  int32_t w, hh;
  size_t at;
  if (!mf || !ReadHeader(mf->records, w, hh, nullptr, at)) return {};
  return MetaToEmf(mf->records, w, hh, at, mf->description);
}

GdiMetafile GdiSetEnhMetaFileBits(std::span<const uint8_t> bits) {
  MetafileObj mf;
  size_t at;
  // Both forms are accepted: when an EMF carries a stored picture, only that part is read on,
  // otherwise the bytes themselves must start with the stored header.
  if (std::span<const uint8_t> stored = MetaStoredInEmf(bits); !stored.empty()) bits = stored;
  if (!ReadHeader(bits, mf.width, mf.height, &mf.description, at)) return 0;
  mf.records.assign(bits.begin(), bits.end());
  return AddPicture(std::move(mf));
}

bool GdiDeleteEnhMetaFile(GdiMetafile h) {
  // The type is checked first, so a handle to a pen or bitmap is refused here and not deleted.
  return MetafileOf(h) && GdiDeleteObject(h);
}
