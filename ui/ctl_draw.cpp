// Drawing, mouse and font helpers of the toolkit: fonts by id, text measuring, the XOR frame
// of drag outlines, the screen DC slot, the cursor and the double-click wait.
#include "core/services/fonts.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/font_list.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

GdiDC gDrawDC = 0;
int16_t gScreenDCActive = 0;

namespace {

constexpr uint32_t kDoubleClickCap = 200;
constexpr int32_t kDragSlop = 2;

GdiDC gSavedDrawDC = 0;
GdiDC gPushedScreenDC = 0;
uint32_t gDoubleClickTime = 0;

// The family file's nine font settings as fonts 0 to 12 read them: the face through the
// setting's font-list number (none gives an empty face, and the system's default).
void ReadSettingFonts(CtlSettingFont (&out)[9]) {
  for (int n = 0; n < 9; ++n) {
    const FontSetting& f = gFontSettings[n];
    const char* face = FontListGetName(f.fontNumber);
    out[n].face = face ? face : "";
    out[n].points = f.pointSize;
    out[n].style = f.style;
  }
}

} // namespace

uint32_t CtlCreateFont(int16_t fontId) {
  GdiDC screen = GdiCreateScreenDC();
  int32_t dpi = screen ? GdiGetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) GdiDeleteDC(screen);
  CtlSettingFont settings[9];
  ReadSettingFonts(settings);
  CtlFontSpec f = CtlFontSpecFor(fontId, dpi, settings);
  GdiLogFont lf{};
  lf.height = f.height;
  lf.weight = f.weight;
  lf.italic = f.italic ? 1 : 0;
  lf.charSet = ANSI_CHARSET;
  f.face.copy(lf.faceName, sizeof lf.faceName - 1);
  return GdiCreateFontIndirect(lf);
}

int16_t CtlTextWidth(GdiDC dc, const char* text, int16_t length) {
  if (!text || length <= 0) return 0;
  return static_cast<int16_t>(
      GdiGetTextExtent(dc, std::string_view(text, static_cast<size_t>(length))).cx);
}

uint32_t CtlRectRegion(const GdiRect& rect) {
  return GdiCreateRectRgnIndirect(rect);
}

void CtlXorFrameRgn(uint32_t region) {
  GdiDC dc = WinGetDC(0);
  if (!dc) return;
  int old = GdiSetROP2(dc, R2_XORPEN);
  GdiFrameRgn(dc, region, GdiGetStockObject(DKGRAY_BRUSH), 1, 1);
  GdiSetROP2(dc, old);
  WinReleaseDC(0, dc);
}

void CtlPushScreenDC() {
  if (gScreenDCActive) return; // pushes do not nest
  gSavedDrawDC = gDrawDC;
  gPushedScreenDC = WinGetDC(0);
  gDrawDC = gPushedScreenDC;
  gScreenDCActive = 1;
}

void CtlPopScreenDC() {
  if (!gScreenDCActive) return;
  if (gPushedScreenDC) WinReleaseDC(0, gPushedScreenDC);
  gDrawDC = gSavedDrawDC;
  gSavedDrawDC = gPushedScreenDC = 0;
  gScreenDCActive = 0;
}

void CtlMoveToRel(GdiDC dc, int32_t dx, int32_t dy) {
  GdiPoint p = GdiGetCurrentPosition(dc);
  GdiMoveTo(dc, p.x + dx, p.y + dy);
}

void CtlGetCursorPos(WinPoint& out, WinHandle hwnd) {
  WinGetCursorPos(&out);
  WinScreenToClient(hwnd, &out);
}

uint32_t CtlDoubleClickTime() {
  if (!gDoubleClickTime) gDoubleClickTime = std::min(WinGetDoubleClickTime(), kDoubleClickCap);
  return gDoubleClickTime;
}

int16_t CtlWaitDoubleClick() {
  uint32_t wait = CtlDoubleClickTime();
  WinPoint start{};
  WinGetCursorPos(&start);
  uint32_t begin = WinGetTickCount();
  for (;;) {
    if (WinGetTickCount() - begin >= wait) return 0;
    WinPoint p{};
    WinGetCursorPos(&p);
    if (std::abs(p.x - start.x) > kDragSlop || std::abs(p.y - start.y) > kDragSlop) return 0;
    WinMsg m{};
    if (WinPeekMessage(&m, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) return 1;
  }
}
