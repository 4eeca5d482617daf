// Stand-in for the frame until it is built: status texts go nowhere, errors are not shown.
#include "shell/frame.h"

#include "platform/win.h"

WinHandle gStatusBar = 0;

LResult FrameWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  return WinDefProc(hwnd, msg, wParam, lParam);
}
void FrameOnCommand(WinHandle, int, LParam) {}
void FrameLayoutStatusBar() {}
void FrameSetStatusHint(const char*) {}
void FrameSetStatusFamily(int32_t) {}
void AppShowAbout(int) {}
void AppShowErrorBox(int) {}
