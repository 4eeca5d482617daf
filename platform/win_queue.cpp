// The one message queue: posted and input messages in order, then WM_PAINT for invalid
// windows, then WM_TIMER; sending, peeking by window and range, translating and dispatching.
#include <cstdio>
#include <deque>
#include <thread>

#include "platform/os_signals.h"
#include "platform/win_internal.h"

namespace {

struct Queued {
  WinMsg msg;
  bool input; // from the user's keyboard or mouse
};
std::deque<Queued> gQueue;
bool gQuit = false;
int32_t gQuitCode = 0;
int32_t gDepth = 0;
uint32_t gLastTime = 0;
WinPoint gLastPos{0, 0};

bool InRange(uint32_t message, uint32_t min, uint32_t max) {
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

bool ForWindow(WinHandle msgHwnd, WinHandle filter) {
  if (filter == 0) return true;
  if (filter == static_cast<WinHandle>(-1)) return msgHwnd == 0;
  return msgHwnd == filter;
}

bool PeekOnce(WinMsg* msg, WinHandle hwnd, uint32_t min, uint32_t max, uint32_t flags) {
  bool remove = (flags & PM_REMOVE) != 0;
  for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
    if (!ForWindow(it->msg.hwnd, hwnd) || !InRange(it->msg.message, min, max)) continue;
    *msg = it->msg;
    bool input = it->input;
    if (!remove) return true;
    gQueue.erase(it);
    // The window under the mouse sets the cursor when its mouse message is taken, not when
    // the mouse moved: a long operation that takes only paints and timers keeps its cursor.
    if (input && msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONDBLCLK &&
        !WinGetCapture())
      WinSendMessage(msg->hwnd, WM_SETCURSOR, msg->hwnd, WinMakeLParam(HTCLIENT, msg->message));
    return true;
  }
  // The clock is read only for a message made here: polling loops look very often.
  WinPoint pos{0, 0};
  if (gQuit && (hwnd == 0 || hwnd == static_cast<WinHandle>(-1)) && InRange(WM_QUIT, min, max)) {
    *msg = WinMsg{0, WM_QUIT, static_cast<WParam>(gQuitCode), 0, WinClockNow(), pos};
    if (remove) gQuit = false;
    return true;
  }
  WinHandle paint = 0;
  while (hwnd != static_cast<WinHandle>(-1) && InRange(WM_PAINT, min, max) &&
         WinFindPaintWindow(hwnd, &paint)) {
    WinData* w = WinFind(paint);
    if (w && w->invalid.empty()) {
      // Only the frame needs drawing: that is no reason for a WM_PAINT.
      w->needNcPaint = false;
      WinSendMessage(paint, WM_NCPAINT, 1, 0);
      continue;
    }
    *msg = WinMsg{paint, WM_PAINT, 0, 0, WinClockNow(), pos};
    return true;
  }
  if (InRange(WM_TIMER, min, max) && WinTimerAny() && WinTimerDue(hwnd, WinClockNow(), msg, remove))
    return true;
  return false;
}

} // namespace

int32_t WinSendDepth() {
  return gDepth;
}

LResult WinSendMessage(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  WinData* w = WinFind(hwnd);
  if (!w || !w->proc) return 0;
  WinProc proc = w->proc;
  ++gDepth;
  LResult r = proc(hwnd, msg, wParam, lParam);
  --gDepth;
  WinPurgeDead();
  return r;
}

bool WinPostMessage(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  if (hwnd && !WinFind(hwnd)) return false;
  gQueue.push_back(Queued{WinMsg{hwnd, msg, wParam, lParam, WinClockNow(), WinPoint{0, 0}}, false});
  WinGetCursorPosQuiet(&gQueue.back().msg.pt);
  return true;
}

void WinQueuePostInput(const WinMsg& msg) {
  gQueue.push_back(Queued{msg, true});
}

void WinPostQuit(int32_t exitCode) {
  gQuit = true;
  gQuitCode = exitCode;
}

void WinQueueRemoveWindow(WinHandle hwnd) {
  std::erase_if(gQueue, [hwnd](const Queued& q) { return q.msg.hwnd == hwnd; });
}

void WinQueueReset() {
  gQueue.clear();
  gQuit = false;
  gQuitCode = 0;
}

bool WinPeekMessage(WinMsg* msg, WinHandle hwnd, uint32_t min, uint32_t max, uint32_t flags) {
  if (!msg) return false;
  WinGetBackend().Poll();
  bool found = PeekOnce(msg, hwnd, min, max, flags);
  // Idle: one queued test input event is delivered per look, so a loop sees them in turn.
  if (!found && WinTestDeliverNext()) found = PeekOnce(msg, hwnd, min, max, flags);
  if (found) {
    gLastTime = msg->time;
    gLastPos = msg->pt;
  } else {
    WinPresentDirty();
  }
  return found;
}

bool WinGetMessage(WinMsg* msg, WinHandle hwnd, uint32_t min, uint32_t max) {
  if (!msg) return false;
  for (;;) {
    if (WinPeekMessage(msg, hwnd, min, max, PM_REMOVE)) return msg->message != WM_QUIT;
    if (WinTestPending()) continue;
    // A termination signal wakes the waiting loop with a thread message, so the program's
    // own loop sees the request and ends the normal way.
    if (OsTakeTerminationWake()) {
      WinPostMessage(0, WM_NULL, 0, 0);
      continue;
    }
    uint32_t wait = 0;
    // Only timers that this wait could take count: a loop waiting for another window's
    // messages, or for messages other than WM_TIMER, would otherwise spin on a due timer.
    bool timer = InRange(WM_TIMER, min, max) && WinTimerNext(hwnd, WinClockNow(), &wait);
    if (timer && WinClockIsManual()) {
      WinClockAdvanceTo(WinClockNow() + wait);
      continue;
    }
    if (WinGetBackend().Wait(timer ? static_cast<int32_t>(wait) : -1)) continue;
    if (timer) {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      continue;
    }
    std::fprintf(stderr, "kinweave: message loop waits with nothing that could arrive\n");
    *msg = WinMsg{0, WM_QUIT, 0, 0, WinClockNow(), WinPoint{0, 0}};
    return false;
  }
}

bool WinTranslateMessage(const WinMsg* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
  uint8_t ch = static_cast<uint8_t>((msg->lParam >> 16) & 0xFF);
  if (!ch) ch = WinKeyToChar(static_cast<int32_t>(msg->wParam));
  if (!ch) return false;
  uint32_t m = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  gQueue.push_front(Queued{WinMsg{msg->hwnd, m, ch, msg->lParam, msg->time, msg->pt}, false});
  return true;
}

LResult WinDispatchMessage(const WinMsg* msg) {
  if (!msg || !msg->hwnd) {
    if (msg && msg->message == WM_TIMER && msg->lParam)
      reinterpret_cast<WinProc>(msg->lParam)(0, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam) {
    if (!WinFind(msg->hwnd)) return 0;
    return reinterpret_cast<WinProc>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
  }
  return WinSendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

uint32_t WinGetMessageTime() {
  return gLastTime;
}
