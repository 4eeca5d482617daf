// PICTBTN: a colour swatch. The dialog sets and reads its colour code (a palette index of
// gPalette) with PICTBTN_SETCOLOR and PICTBTN_GETCOLOR; the swatch frames its colour around
// light grey, or (option G) fills with it inside a black frame. It ignores the mouse: the
// dialogs place a BITMAPBTN arrow beside it that opens the colour picker.
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/ctl_state.h"
#include "ui/sys_palette.h"

#include <cstring>

namespace {

constexpr uint16_t kLightGrey = 101; // palette index of RGB 192, 192, 192
constexpr uint16_t kBlack = 117;

struct PictBtnState {
  WinHandle window;
  uint16_t color;
  int16_t swap; // option G
};

CtlWindowState<PictBtnState> gState;

void OnPaint(WinHandle w) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(w, &ps);
  PictBtnState s{};
  if (MemLocked<PictBtnState> p(gState.Get(w)); p) s = *p.get();
  if (dc) {
    GdiPalette oldPalette = gPalette ? GdiSelectPalette(dc, gPalette, false) : 0;
    if (gPalette) GdiRealizePalette(dc);
    WinRect c;
    WinGetClientRect(w, &c);
    GdiBrush frame = GdiCreateSolidBrush(GdiPaletteIndex(s.swap ? kBlack : s.color));
    GdiBrush fill = GdiCreateSolidBrush(GdiPaletteIndex(s.swap ? s.color : kLightGrey));
    GdiFrameRect(dc, c, frame);
    GdiFillRect(dc, WinRect{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1}, fill);
    GdiDeleteObject(frame);
    GdiDeleteObject(fill);
    if (oldPalette) GdiSelectPalette(dc, oldPalette, false);
  }
  WinEndPaint(w, &ps);
}

} // namespace

LResult PictBtnWndProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_NCCREATE: {
    MemHandle h = gState.Create(w);
    if (!h) return 0;
    if (MemLocked<PictBtnState> s(h); s) s->window = w;
    return WinDefProc(w, msg, wp, lp);
  }
  case WM_NCDESTROY: gState.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    const char* text = cs ? cs->name : nullptr;
    const char* degree = text ? std::strchr(text, static_cast<char>(0xB0)) : nullptr;
    if (degree && std::strchr(degree, 'G'))
      if (MemLocked<PictBtnState> s(gState.Get(w)); s) s->swap = 1;
    return 0;
  }
  case WM_PAINT: OnPaint(w); return 0;
  case WM_COMMAND: WinInvalidateRect(w, nullptr, true); return 0;
  case PICTBTN_SETCOLOR:
    if (MemLocked<PictBtnState> s(gState.Get(w)); s) s->color = static_cast<uint16_t>(wp);
    WinInvalidateRect(w, nullptr, true);
    return 0;
  case PICTBTN_GETCOLOR: {
    MemLocked<PictBtnState> s(gState.Get(w));
    return s ? s->color : 0;
  }
  default: return WinDefProc(w, msg, wp, lp);
  }
}
