// System metrics and times, the beep, cursors, the choice of back end, and the reset that
// test fixtures use.
#include <cstdlib>
#include <cstring>

#include "platform/os_system.h"
#include "platform/win_internal.h"

namespace {

// Answers questions about sizes and times with fixed numbers where it can, and leaves the rest to
// one back end, X11 or headless. WinGetBackend makes that back end on the first call that needs it
// and keeps it, so whichever caller comes first settles the choice. The cursor shape is remembered
// here as well as sent on, which lets WinGetCursor answer without asking the back end.
WinCursor gCursorShape = IDC_ARROW;
int32_t gCursorShown = 0;

std::unique_ptr<WinBackend>& BackendSlot() {
  static std::unique_ptr<WinBackend> backend;
  return backend;
}

} // namespace

// An unset or empty DISPLAY rules out X11 just as the explicit request does, and a null from the
// X11 maker falls through to the headless one. Once the slot is filled, changes to the environment
// have no effect.
WinBackend& WinGetBackend() {
  std::unique_ptr<WinBackend>& b = BackendSlot();
  if (!b) {
    const char* want = std::getenv("KW_BACKEND");
    const char* display = std::getenv("DISPLAY");
    bool headless = (want && std::strcmp(want, "headless") == 0) || !display || !*display;
    if (!headless) b = WinMakeX11Backend();
    if (!b) b = WinMakeHeadlessBackend();
  }
  return *b;
}

bool WinBackendIsHeadless() {
  return WinGetBackend().IsHeadless();
}

int32_t WinGetScreenDepth() {
  return WinGetBackend().ScreenDepth();
}

int32_t WinGetScreenDpi() {
  return WinGetBackend().ScreenDpi();
}

int32_t WinGetSystemMetrics(int32_t index) {
  switch (index) {
  case SM_CXSCREEN: return WinGetBackend().Screen().right;
  case SM_CYSCREEN: return WinGetBackend().Screen().bottom;
  case SM_CXFULLSCREEN: return WinGetWorkArea().right - WinGetWorkArea().left;
  // For a work area 1000 high this gives 981, one caption height less, while the maximized height
  // below gives 1008.
  case SM_CYFULLSCREEN: return WinGetWorkArea().bottom - WinGetWorkArea().top - 19;
  case SM_CXMAXIMIZED: return WinGetWorkArea().right - WinGetWorkArea().left + 8;
  case SM_CYMAXIMIZED: return WinGetWorkArea().bottom - WinGetWorkArea().top + 8;
  case SM_CXVSCROLL:
  case SM_CYHSCROLL:
  case SM_CYVTHUMB:
  case SM_CXHTHUMB:
  case SM_CYVSCROLL:
  case SM_CXHSCROLL:
  case SM_CXSMICON:
  case SM_CYSMICON: return 16;
  case SM_CYCAPTION:
  case SM_CYMENU: return 19;
  case SM_CXBORDER:
  case SM_CYBORDER: return 1;
  case SM_CXEDGE:
  case SM_CYEDGE: return 2;
  case SM_CXDLGFRAME:
  case SM_CYDLGFRAME: return 3;
  case SM_CXFRAME:
  case SM_CYFRAME:
  case SM_CXDOUBLECLK:
  case SM_CYDOUBLECLK:
  case SM_CXDRAG:
  case SM_CYDRAG: return 4;
  case SM_CXICON:
  case SM_CYICON:
  case SM_CXCURSOR:
  case SM_CYCURSOR: return 32;
  case SM_CXSIZE:
  case SM_CYSIZE: return 18;
  case SM_CXMIN: return 112;
  case SM_CYMIN: return 27;
  case SM_MOUSEWHEELPRESENT: return 1;
  default: return 0;
  }
}

WinRect WinGetWorkArea() {
  return WinGetBackend().WorkArea();
}

uint32_t WinGetDoubleClickTime() {
  return 500;
}

uint32_t WinGetCaretBlinkTime() {
  return 530;
}

void WinMessageBeep(uint32_t) {
  OsBeep();
  WinGetBackend().Beep();
}

WinCursor WinLoadCursor(uint32_t id) {
  return id ? id : IDC_ARROW;
}

WinIcon WinLoadIcon(uint32_t id) {
  return id;
}

WinCursor WinSetCursor(WinCursor cursor) {
  WinCursor old = gCursorShape;
  gCursorShape = cursor;
  // A negative count sends shape 0 instead, but the wanted shape is still remembered and reported.
  WinGetBackend().SetCursorShape(gCursorShown >= 0 ? cursor : 0);
  return old;
}

WinCursor WinGetCursor() {
  return gCursorShape;
}

void WinTestReset() {
  // Windows go before the queue, so that messages their procedures post while being destroyed are
  // dropped too. The back end itself is kept.
  std::vector<WinHandle> tops = WinTopLevels();
  for (WinHandle t : tops)
    WinDestroy(t);
  WinQueueReset();
  WinTimerReset();
  WinHookReset();
  WinInputReset();
  gCursorShape = IDC_ARROW;
  gCursorShown = 0;
}
