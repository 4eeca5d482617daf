// The clock (real, or a test clock) and timers: each timer fires as one WM_TIMER when due and
// the queue has nothing else; the next period counts from the moment the message was taken.
#include <algorithm>
#include <vector>

#include "platform/os_system.h"
#include "platform/win_internal.h"

namespace {

struct Timer {
  WinHandle hwnd;
  uint32_t id;
  uint32_t elapse;
  uint32_t due;
  WinProc callback;
};
std::vector<Timer> gTimers;
uint32_t gNextThreadTimer = 0x7F00;
bool gManualClock = false;
uint32_t gManualNow = 0;

bool Due(const Timer& t, uint32_t now) {
  return static_cast<int32_t>(now - t.due) >= 0;
}

} // namespace

uint32_t WinSetTimer(WinHandle hwnd, uint32_t id, uint32_t elapseMs, WinProc callback) {
  if (hwnd && !WinFind(hwnd)) return 0;
  // A window-less timer is replaced through the id it was given; any other id makes a new one.
  if (!hwnd && std::none_of(gTimers.begin(), gTimers.end(),
                            [id](const Timer& t) { return t.hwnd == 0 && t.id == id; }))
    id = ++gNextThreadTimer;
  uint32_t elapse = std::clamp<uint32_t>(elapseMs, 10, 0x7FFFFFFF);
  uint32_t due = WinClockNow() + elapse;
  for (Timer& t : gTimers)
    if (t.hwnd == hwnd && t.id == id) {
      t = Timer{hwnd, id, elapse, due, callback};
      return id ? id : 1;
    }
  gTimers.push_back(Timer{hwnd, id, elapse, due, callback});
  return id ? id : 1;
}

bool WinKillTimer(WinHandle hwnd, uint32_t id) {
  auto n = std::erase_if(gTimers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return n > 0;
}

namespace {

// filter: 0 any timer, -1 the window-less ones, else that window's.
bool Matches(const Timer& t, WinHandle filter) {
  if (filter == static_cast<WinHandle>(-1)) return t.hwnd == 0;
  return !filter || filter == t.hwnd;
}

} // namespace

bool WinTimerAny() {
  return !gTimers.empty();
}

bool WinTimerDue(WinHandle filter, uint32_t now, WinMsg* out, bool remove) {
  Timer* best = nullptr;
  for (Timer& t : gTimers) {
    if (!Matches(t, filter)) continue;
    if (!Due(t, now)) continue;
    if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
  }
  if (!best) return false;
  *out = WinMsg{best->hwnd, WM_TIMER,      best->id, reinterpret_cast<LParam>(best->callback),
                now,        WinPoint{0, 0}};
  WinGetCursorPosQuiet(&out->pt);
  if (remove) best->due = now + best->elapse;
  return true;
}

bool WinTimerNext(WinHandle filter, uint32_t now, uint32_t* waitMs) {
  bool any = false;
  uint32_t best = 0;
  for (const Timer& t : gTimers) {
    if (!Matches(t, filter)) continue;
    uint32_t wait = Due(t, now) ? 0 : t.due - now;
    if (!any || wait < best) best = wait;
    any = true;
  }
  if (any) *waitMs = best;
  return any;
}

void WinTimerRemoveWindow(WinHandle hwnd) {
  std::erase_if(gTimers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void WinTimerReset() {
  gTimers.clear();
}

// ---- Clock

uint32_t WinClockNow() {
  return gManualClock ? gManualNow : OsTickCount();
}

bool WinClockIsManual() {
  return gManualClock;
}

void WinClockAdvanceTo(uint32_t t) {
  if (gManualClock) gManualNow = t;
}

uint32_t WinGetTickCount() {
  return WinClockNow();
}

void WinTestUseManualClock(bool manual) {
  if (manual && !gManualClock) gManualNow = OsTickCount();
  gManualClock = manual;
}

void WinTestAdvanceClock(uint32_t ms) {
  gManualNow += ms;
}

void WinClockReset() {
  gManualClock = false;
}
