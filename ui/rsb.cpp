// RSB: a sunken box with a text, an etched horizontal or vertical rule, or a picture (bitmap
// control id + 1000), by the low four bits of its style; it reports clicks and double clicks
// to its parent and, with style bit 0x20, also the press and the release.
#include "platform/gdi.h"
#include "platform/memory.h"
#include "ui/ctl_state.h"
#include "ui/progress.h"
#include "ui/progress_internal.h"

#include <cstring>

namespace {

constexpr int16_t kSunkenBox = 1, kHorzRule = 2, kVertRule = 4, kPicture = 8;
constexpr uint16_t kPictureBase = 1000;

struct Rsb {
  int16_t kind;
  int16_t format;
  int32_t pressed;
  MemHandle text; // the window text, zero-terminated
  GdiFont font;   // drawn with, never deleted here
};

CtlWindowState<Rsb> gRsbs(0);

void SetText(Rsb& r, const char* s) {
  if (r.text) MemFree(r.text);
  size_t n = s ? std::strlen(s) : 0;
  r.text = MemAlloc(static_cast<uint32_t>(n + 1));
  if (MemLocked<char> p(r.text); p && n) std::memcpy(p.get(), s, n);
}

std::string Text(const Rsb& r) {
  MemLocked<char> p(r.text);
  return p ? std::string(p.get()) : std::string();
}

void Line(GdiDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int color) {
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(color));
  GdiPen old = GdiSelectObject(dc, pen);
  GdiMoveTo(dc, x0, y0);
  GdiLineTo(dc, x1, y1);
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
}

void Paint(WinHandle w, const Rsb& r) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w, &ps);
  if (!dc) return;
  WinRect rc;
  WinGetClientRect(w, &rc);
  int32_t cw = rc.right, ch = rc.bottom;
  switch (r.kind) {
  case kSunkenBox: {
    Line(dc, cw - 1, 0, cw - 1, ch, COLOR_BTNHIGHLIGHT);
    Line(dc, 0, ch - 1, cw, ch - 1, COLOR_BTNHIGHLIGHT);
    Line(dc, 0, 0, 0, ch - 1, COLOR_BTNSHADOW);
    Line(dc, 0, 0, cw - 1, 0, COLOR_BTNSHADOW);
    std::string t = Text(r);
    if (!t.empty()) {
      GdiFont old = r.font ? GdiSelectObject(dc, r.font) : GdiFont();
      GdiSetBkMode(dc, TRANSPARENT);
      WinRect tr = {3, 0, cw - 6, ch};
      GdiDrawText(dc, t, tr, static_cast<uint32_t>(r.format));
      if (old) GdiSelectObject(dc, old);
    }
    break;
  }
  case kHorzRule:
    Line(dc, 0, 0, cw, 0, COLOR_BTNSHADOW);
    Line(dc, 0, 1, cw, 1, COLOR_BTNHIGHLIGHT);
    break;
  case kVertRule:
    Line(dc, 0, 0, 0, ch, COLOR_BTNSHADOW);
    Line(dc, 1, 0, 1, ch, COLOR_BTNHIGHLIGHT);
    break;
  case kPicture:
    if (GdiBitmap bmp = GdiLoadBitmap(static_cast<uint16_t>(WinGetId(w) + kPictureBase))) {
      GdiSize sz = GdiGetBitmapSize(bmp);
      GdiDC mem = GdiCreateCompatibleDC(dc);
      GdiBitmap old = GdiSelectObject(mem, bmp);
      GdiBitBlt(dc, (cw - sz.cx) / 2, (ch - sz.cy) / 2, sz.cx, sz.cy, mem, 0, 0, SRCCOPY);
      GdiSelectObject(mem, old);
      GdiDeleteDC(mem);
      GdiDeleteObject(bmp);
    }
    break;
  default: break;
  }
  WinEndPaint(w, &ps);
}

void Invert(WinHandle w) {
  GdiDC dc = WinGetDC(w);
  WinRect rc;
  WinGetClientRect(w, &rc);
  GdiInvertRect(dc, rc);
  WinReleaseDC(w, dc);
}

bool Inside(WinHandle w, LParam lp) {
  WinRect rc;
  WinGetClientRect(w, &rc);
  int32_t x = WinGetXLParam(lp), y = WinGetYLParam(lp);
  return x >= 0 && y >= 0 && x < rc.right && y < rc.bottom;
}

void Post(WinHandle w, uint32_t id, LParam lp) {
  WinPostMessage(WinGetParent(w), WM_COMMAND, id, lp);
}

LResult RsbProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_NCCREATE) {
    MemHandle h = gRsbs.Create(w);
    MemLocked<Rsb> r(h);
    r->kind = static_cast<int16_t>(WinGetStyle(w) & 0xF);
    r->format = static_cast<int16_t>(DT_SINGLELINE | DT_VCENTER);
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    SetText(*r.get(), cs ? cs->name : nullptr);
    return WinDefProc(w, msg, wp, lp);
  }
  MemHandle h = gRsbs.Get(w);
  if (!h) return WinDefProc(w, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    {
      MemLocked<Rsb> r(h);
      if (r->text) MemFree(r->text);
    }
    gRsbs.Destroy(w);
    return WinDefProc(w, msg, wp, lp);
  }
  MemLocked<Rsb> r(h);
  uint32_t id = WinGetId(w);
  bool pressNotify = WinGetStyle(w) & RSB_STYLE_PRESSNOTIFY;
  switch (msg) {
  case WM_GETDLGCODE: return DLGC_STATIC;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w, *r.get()); return 0;
  case WM_SETFONT:
    // The font stays its giver's: the dialog hands every item its own font.
    r->font = static_cast<GdiFont>(wp);
    return 0;
  case WM_GETFONT: return r->font;
  case WM_SETTEXT:
    SetText(*r.get(), reinterpret_cast<const char*>(lp));
    WinInvalidateRect(w, nullptr, true);
    return 1;
  case WM_GETTEXT: return WinAnswerGetText(Text(*r.get()), wp, lp);
  case WM_GETTEXTLENGTH: return static_cast<LResult>(Text(*r.get()).size());
  case WM_LBUTTONDOWN:
    if (pressNotify) Post(w, CMD_RSBPRESS, static_cast<LParam>(id));
    WinSetCapture(w);
    Invert(w);
    r->pressed = 1;
    return 0;
  case WM_MOUSEMOVE:
    if (WinGetCapture() != w) return 0;
    if (Inside(w, lp) && !r->pressed) {
      Invert(w);
      r->pressed = 1;
    } else if (!Inside(w, lp) && r->pressed) {
      r->pressed = 0;
      WinInvalidateRect(w, nullptr, true);
      WinUpdate(w);
    }
    return 0;
  case WM_LBUTTONUP:
    if (WinGetCapture() != w) return 0;
    if (pressNotify) Post(w, CMD_RSBPRESS, 0);
    if (Inside(w, lp)) Post(w, id, 0);
    WinInvalidateRect(w, nullptr, true);
    r->pressed = 0;
    WinReleaseCapture();
    return 0;
  case WM_LBUTTONDBLCLK: WinSendMessage(WinGetParent(w), WM_COMMAND, id, 0); return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

void ProgressRegisterRsb() {
  WinClass c{};
  c.style = CS_GLOBALCLASS | CS_DBLCLKS;
  c.proc = RsbProc;
  c.windowExtra = sizeof(void*);
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.background = GdiGetStockObject(LTGRAY_BRUSH);
  c.className = "RSB";
  WinRegisterClass(c);
}
