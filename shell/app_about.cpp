// The splash screen (dialog 50, closed by its own timer after 1250 ms), the About box (dialog
// 5000, scaled back to its design size on a screen that is not 96 pixels per inch), and the
// fixed message boxes of printing and preview failures.
#include "shell/frame.h"

#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "shell/help.h"
#include "ui/dialog_shell.h"

#include <cstdint>

namespace {

constexpr uint16_t kSplashDialog = 50, kAboutDialog = 5000;
constexpr uint32_t kSplashTimer = 1001, kSplashMs = 1250;
constexpr int32_t kPictureId = 100;

// a * b / c rounded to the nearest whole number, halves away from zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t q = (p >= 0) == (c > 0) ? (2 * p + c) / (2 * static_cast<int64_t>(c))
                                  : (2 * p - c) / (2 * static_cast<int64_t>(c));
  return static_cast<int32_t>(q);
}

int32_t Width(const WinRect& r) {
  return r.right - r.left;
}
int32_t Height(const WinRect& r) {
  return r.bottom - r.top;
}

// The picture control takes its bitmap's size, and the splash takes the picture's.
void InitSplash(WinHandle dlg) {
  WinSetTimer(dlg, kSplashTimer, kSplashMs, nullptr);
  WinHandle picture = DlgGetItem(dlg, kPictureId);
  auto bmp = static_cast<GdiBitmap>(WinSendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
  if (bmp) {
    WinSize size = GdiGetBitmapSize(bmp);
    WinMove(picture, 0, 0, size.cx, size.cy, true);
  }
  WinRect r{};
  WinGetWindowRect(picture, &r);
  WinMove(dlg, 0, 0, Width(r), Height(r), true);
  UiCenterWindow(dlg);
}

void InitAbout(WinHandle dlg) {
  if (!gFrameWnd) return; // the box keeps its size and place
  GdiDC dc = WinGetDC(gFrameWnd);
  int32_t dpiX = GdiGetDeviceCaps(dc, LOGPIXELSX), dpiY = GdiGetDeviceCaps(dc, LOGPIXELSY);
  WinReleaseDC(gFrameWnd, dc);
  if ((dpiX != 96 || dpiY != 96) && dpiX > 0 && dpiY > 0) {
    WinRect r{}, b{};
    WinGetWindowRect(dlg, &r);
    int32_t w = MulDiv(96, Width(r), dpiX), h = MulDiv(96, Height(r), dpiY);
    WinMove(dlg, 0, 0, w - 20, h, true);
    WinHandle ok = DlgGetItem(dlg, IDOK);
    WinGetWindowRect(ok, &b);
    int32_t bw = MulDiv(96, Width(b), dpiX), bh = MulDiv(96, Height(b), dpiY);
    WinMove(ok, w / 2 - bw / 2 - 20, h - 2 * bh - 10, bw, bh, true);
  }
  UiCenterWindow(dlg);
}

intptr_t AboutDlgProc(WinHandle dlg, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_INITDIALOG:
    if (lParam)
      InitSplash(dlg);
    else
      InitAbout(dlg);
    return 1;
  case WM_TIMER:
    if (wParam != kSplashTimer) return 0;
    WinKillTimer(dlg, kSplashTimer);
    DlgEnd(dlg, 1);
    return 1;
  case WM_COMMAND:
    switch (WinLoWord(wParam)) {
    case 1:
    case 2:
    case 100: DlgEnd(dlg, 1); return 1;
    case 9: AppHelpCommand(901); return 1;
    default: return 0;
    }
  default: return 0;
  }
}

} // namespace

void AppShowAbout(int splash) {
  DlgBoxParam(splash == 1 ? kSplashDialog : kAboutDialog, WinGetActive(), AboutDlgProc,
              splash == 1 ? 1 : 0);
}

void AppShowErrorBox(int code) {
  const char* text = "Printer Problem.\nPlease check your printer setup.";
  const char* caption = "Warning";
  if (code == 1) {
    text = "No memory.\nTry freeing up memory.";
    caption = "Error";
  } else if (code == 2) {
    text = "No default printer.\nTry setting up a printer.";
  }
  DlgMessageBox(WinGetActive(), text, caption, MB_OK);
}
