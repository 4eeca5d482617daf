// Pictures: a picture DC is a memory DC over a white bitmap of the picture's frame; closing it
// keeps the bitmap and the description as the picture, which plays back by scaling.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cmath>

using namespace gdi;

namespace {

MetafileObj* MetafileOf(GdiMetafile h) {
  Object* o = FindObject(h, OBJ_ENHMETAFILE);
  return o ? &std::get<MetafileObj>(o->data) : nullptr;
}

// Pixels of a length in 0.01 mm on the device, from its size in millimetres and pixels.
int32_t FrameToPixels(int32_t hundredthsMm, int32_t pixels, int32_t mm) {
  if (mm <= 0) return 1;
  double v = std::abs(static_cast<double>(hundredthsMm)) * pixels / (mm * 100.0);
  return static_cast<int32_t>(std::clamp(std::lround(v), 1l, 16384l));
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
  if (ref != reference) GdiDeleteDC(ref);
  if (!dc || !bmp) {
    GdiDeleteDC(dc);
    GdiDeleteObject(bmp);
    return 0;
  }
  GdiSelectObject(dc, bmp);
  GdiFillRect(dc, WinRect{0, 0, w, h}, GdiGetStockObject(WHITE_BRUSH));
  FindDC(dc)->picture = bmp;
  FindDC(dc)->description.assign(description);
  return dc;
}

GdiMetafile GdiCloseEnhMetaFile(GdiDC dc) {
  DC* d = FindDC(dc);
  if (!d || !d->picture) return 0;
  Object o;
  o.type = OBJ_ENHMETAFILE;
  MetafileObj mf;
  mf.picture = d->picture;
  mf.description = std::move(d->description);
  d->picture = 0; // the picture keeps the bitmap
  GdiDeleteDC(dc);
  o.data = std::move(mf);
  return AddObject(std::move(o));
}

bool GdiPlayEnhMetaFile(GdiDC dc, GdiMetafile h, const WinRect& rc) {
  MetafileObj* mf = MetafileOf(h);
  if (!mf || !GdiIsDC(dc)) return false;
  WinSize size = GdiGetBitmapSize(mf->picture);
  GdiDC mem = GdiCreateCompatibleDC(dc);
  GdiBitmap old = GdiSelectObject(mem, mf->picture);
  bool ok = GdiStretchBlt(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, mem, 0, 0,
                          size.cx, size.cy, SRCCOPY);
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
  return ok;
}

std::string GdiGetEnhMetaFileDescription(GdiMetafile h) {
  MetafileObj* mf = MetafileOf(h);
  return mf ? mf->description : std::string();
}

cairo_surface_t* GdiGetEnhMetaFileSurface(GdiMetafile h) {
  MetafileObj* mf = MetafileOf(h);
  return mf ? GdiGetBitmapSurface(mf->picture) : nullptr;
}

bool GdiDeleteEnhMetaFile(GdiMetafile h) {
  return MetafileOf(h) && GdiDeleteObject(h);
}
