// Focus, capture and activation: which window takes the keys, which takes the mouse whatever
// lies under it, and which top-level window is in front; with the messages that announce each
// change.
#include "platform/win_internal.h"

namespace {

// Keeps the handles of the focused, capturing and active windows, with 0 for none, and sends the
// messages that go with a change. Focus and activation drive each other: WinSetFocus first
// activates the top-level window of its target, and WinSetActive drops the focus when nothing is
// left active. Handlers run in the middle of both and may destroy windows or move the focus, so
// handles are checked again after sends.
WinHandle gFocus = 0;
WinHandle gCapture = 0;
WinHandle gActive = 0;

} // namespace

WinHandle WinGetFocus() {
  return gFocus;
}

WinHandle WinSetFocus(WinHandle hwnd) {
  if (hwnd && !WinFind(hwnd)) return 0;
  WinHandle old = gFocus;
  if (hwnd == old) return old;
  if (hwnd) {
    WinHandle top = WinGetAncestorTop(hwnd);
    if (top != gActive) {
      WinSetActive(top);
      if (!WinFind(hwnd)) return 0;
      // Activation can move the focus through WM_ACTIVATE, which WinDefProc answers by focusing
      // the top-level window, so the old focus is read afresh.
      old = gFocus;
      if (old == hwnd) return old;
    }
  }
  if (old && WinFind(old)) {
    WinSendMessage(old, WM_KILLFOCUS, hwnd, 0);
    if (gFocus != old) return old; // the window moved the focus itself
  }
  gFocus = hwnd && WinFind(hwnd) ? hwnd : 0;
  if (gFocus) WinSendMessage(gFocus, WM_SETFOCUS, WinFind(old) ? old : 0, 0);
  return old;
}

WinHandle WinGetCapture() {
  return gCapture;
}

WinHandle WinSetCapture(WinHandle hwnd) {
  WinHandle old = gCapture;
  // The new capture is stored before the message goes out, so the loser's handler already sees it.
  gCapture = WinFind(hwnd) ? hwnd : 0;
  if (old && old != gCapture) WinSendMessage(old, WM_CAPTURECHANGED, 0, gCapture);
  return old;
}

bool WinReleaseCapture() {
  WinHandle old = gCapture;
  gCapture = 0;
  if (old) WinSendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

WinHandle WinGetActive() {
  return gActive;
}

WinHandle WinSetActive(WinHandle hwnd) {
  WinHandle top = hwnd ? WinGetAncestorTop(hwnd) : 0;
  WinHandle old = gActive;
  if (top == old) return old;
  if (old && WinFind(old)) WinSendMessage(old, WM_ACTIVATE, WA_INACTIVE, top);
  gActive = WinFind(top) ? top : 0;
  if (!gActive) {
    // A zero handle skips the activation step in WinSetFocus, so this does not come back here.
    if (gFocus) WinSetFocus(0);
    return old;
  }
  auto& tops = WinTopLevels();
  // The active window moves to the front of the list, which hit testing searches first.
  std::erase(tops, gActive);
  tops.insert(tops.begin(), gActive);
  WinData* w = WinFind(gActive);
  WinGetBackend().TopActivate(w);
  WinSendMessage(gActive, WM_ACTIVATE, WA_ACTIVE, WinFind(old) ? old : 0);
  return old;
}

bool WinSetForeground(WinHandle hwnd) {
  WinSetActive(hwnd);
  return gActive != 0;
}

WinHandle WinGetForeground() {
  return gActive;
}

// Clears the state without sending messages to the vanished window, then activates its owner if
// that is visible and enabled, or else the first such top-level window.
void WinInputWindowGone(WinHandle hwnd, WinHandle owner) {
  if (gCapture == hwnd) gCapture = 0;
  if (gFocus == hwnd) gFocus = 0;
  WinInputForgetWindow(hwnd);
  if (gActive != hwnd) return;
  gActive = 0;
  WinData* o = WinFind(owner);
  if (o && WinReallyVisible(o) && !(o->style & WS_DISABLED)) {
    WinSetActive(owner);
    return;
  }
  for (WinHandle t : WinTopLevels()) {
    WinData* w = WinFind(t);
    if (w && WinReallyVisible(w) && !(w->style & WS_DISABLED) && !(w->style & WS_CHILD)) {
      WinSetActive(t);
      // WinSetActive has reordered the list this loop walks, so the loop must end here.
      return;
    }
  }
}

void WinFocusReset() {
  gFocus = gCapture = gActive = 0;
}
