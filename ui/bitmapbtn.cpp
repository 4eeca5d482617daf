// BITMAPBTN: a button drawn wholly from a bitmap of three equal frames side by side (up,
// down, disabled), named by the number after the degree sign of its text. It sizes itself to
// one frame, takes no keyboard input, and sends its command at the release inside it, or at
// the press with BMBS_SENDONPRESS (sent) or BMBS_POSTONPRESS (posted).
#include "core/str_numbers.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/ctl_state.h"
#include "ui/sys_palette.h"

#include <cstring>

namespace {

struct BitmapBtnState {
  WinHandle window;
  int32_t pressed;
  int16_t bitmap; // 0: none, nothing is drawn
  int32_t sendOnPress;
  int32_t disabled;
};

CtlWindowState<BitmapBtnState> gState;

BitmapBtnState Read(WinHandle w) {
  BitmapBtnState s{};
  if (MemLocked<BitmapBtnState> p(gState.Get(w)); p) s = *p.get();
  return s;
}

void SetPressed(WinHandle w, int32_t pressed) {
  int32_t was = 0;
  if (MemLocked<BitmapBtnState> p(gState.Get(w)); p) {
    was = p->pressed;
    p->pressed = pressed;
  }
  if (was != pressed) WinInvalidateRect(w, nullptr, true);
}

bool Inside(WinHandle w, LParam lp) {
  WinRect c;
  WinGetClientRect(w, &c);
  int32_t x = static_cast<int16_t>(WinLoWord(static_cast<uintptr_t>(lp)));
  int32_t y = static_cast<int16_t>(WinHiWord(static_cast<uintptr_t>(lp)));
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

WParam Command(WinHandle w) {
  return WinMakeWParam(WinGetId(w) & 0xFFFF, 0);
}

void OnCreate(WinHandle w, const WinCreateStruct* cs) {
  MemLocked<BitmapBtnState> s(gState.Get(w));
  if (!s) return;
  s->sendOnPress = (WinGetStyle(w) & BMBS_SENDONPRESS) ? 1 : 0;
  s->disabled = (WinGetStyle(w) & WS_DISABLED) ? 1 : 0;
  const char* text = cs ? cs->name : nullptr;
  const char* degree = text ? std::strchr(text, static_cast<char>(0xB0)) : nullptr;
  if (!degree) return;
  s->bitmap = StrToShort(degree + 1);
  GdiBitmap bmp = GdiLoadBitmap(static_cast<uint16_t>(s->bitmap));
  if (!bmp) return;
  WinSize size = GdiGetBitmapSize(bmp);
  GdiDeleteObject(bmp);
  WinSetPos(w, 0, 0, 0, size.cx / 3, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnPaint(WinHandle w) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(w, &ps);
  BitmapBtnState s = Read(w);
  if (dc) {
    GdiPalette oldPalette = gPalette ? GdiSelectPalette(dc, gPalette, false) : 0;
    if (gPalette) GdiRealizePalette(dc);
    if (GdiBitmap bmp = s.bitmap ? GdiLoadBitmap(static_cast<uint16_t>(s.bitmap)) : GdiBitmap()) {
      WinSize size = GdiGetBitmapSize(bmp);
      int32_t f = size.cx / 3;
      int32_t from = s.disabled ? 2 * f : s.pressed ? f : 0;
      GdiDC mem = GdiCreateCompatibleDC(dc);
      GdiObject old = GdiSelectObject(mem, bmp);
      GdiBitBlt(dc, 0, 0, f, size.cy, mem, from, 0, SRCCOPY);
      GdiSelectObject(mem, old);
      GdiDeleteDC(mem);
      GdiDeleteObject(bmp);
    }
    if (oldPalette) GdiSelectPalette(dc, oldPalette, false);
  }
  WinEndPaint(w, &ps);
}

} // namespace

LResult BitmapBtnWndProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_NCCREATE: {
    MemHandle h = gState.Create(w);
    if (!h) return 0;
    if (MemLocked<BitmapBtnState> s(h); s) s->window = w;
    return WinDefProc(w, msg, wp, lp);
  }
  case WM_NCDESTROY: gState.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_CREATE: OnCreate(w, reinterpret_cast<const WinCreateStruct*>(lp)); return 0;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: WinInvalidateRect(w, nullptr, true); return 0;
  case WM_ENABLE:
    if (MemLocked<BitmapBtnState> s(gState.Get(w)); s) s->disabled = wp ? 0 : 1;
    WinInvalidateRect(w, nullptr, true);
    return 0;
  case WM_PAINT: OnPaint(w); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_GETDLGCODE: return DLGC_STATIC;
  case WM_LBUTTONDOWN: {
    BitmapBtnState s = Read(w);
    if (s.disabled) return 0;
    if (s.sendOnPress) {
      WinSetCapture(w);
      WinSendMessage(WinGetParent(w), WM_COMMAND, Command(w), 0);
      if (WinGetCapture() == w) WinReleaseCapture();
    } else if (WinGetStyle(w) & BMBS_POSTONPRESS) {
      WinPostMessage(WinGetParent(w), WM_COMMAND, Command(w), 0);
    } else {
      WinSetCapture(w);
      SetPressed(w, 1);
    }
    return 0;
  }
  case WM_MOUSEMOVE: {
    BitmapBtnState s = Read(w);
    if (!s.disabled && !s.sendOnPress && WinGetCapture() == w) SetPressed(w, Inside(w, lp));
    return 0;
  }
  case WM_LBUTTONUP: {
    BitmapBtnState s = Read(w);
    if (s.disabled || s.sendOnPress) return 0;
    bool send = WinGetCapture() == w && Inside(w, lp);
    SetPressed(w, 0);
    if (WinGetCapture() == w) WinReleaseCapture(); // before the command: it may open a dialog
    if (send) WinSendMessage(WinGetParent(w), WM_COMMAND, Command(w), 0);
    return 0;
  }
  case WM_DESTROY: return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}
