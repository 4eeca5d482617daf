// The test input queue: keys, clicks, drags and calls queued by tests, delivered one at a
// time when the message loop is idle or a polling loop reads the mouse or keys.
#include <deque>

#include "platform/win_internal.h"

namespace {

// kind decides which fields count: a key reads input, vk and ch, a mouse event input, vk, hwnd and
// pt, and a call just fn. The rest keep their defaults.
struct TestEvent {
  enum Kind { Key, Mouse, Call };
  explicit TestEvent(Kind k) : kind(k) {}
  Kind kind;
  WinInputKind input = WinInputKind::MouseMove;
  int32_t vk = 0;
  uint8_t ch = 0;
  // Non-zero makes pt a point in this window's client area; with 0, pt is passed on as it stands.
  WinHandle hwnd = 0;
  WinPoint pt{0, 0};
  std::function<void()> fn;
};
std::deque<TestEvent> gTestInput;

} // namespace

bool WinTestDeliverNext() {
  if (gTestInput.empty()) return false;
  // Moved out and popped before delivery, because the handler may itself queue, clear or deliver
  // input; it must find this event already gone.
  TestEvent e = std::move(gTestInput.front());
  gTestInput.pop_front();
  switch (e.kind) {
  case TestEvent::Key: WinInputKey(e.input, e.vk, e.ch); break;
  case TestEvent::Mouse: {
    // Converted at delivery, not when queued, so the point follows a window that has moved in
    // between.
    WinPoint pt = e.pt;
    if (e.hwnd && !WinClientToScreen(e.hwnd, &pt)) break; // the window is gone
    WinInputMouse(e.input, e.vk, pt, 0);
    break;
  }
  case TestEvent::Call:
    if (e.fn) e.fn();
    break;
  }
  // True means an event was consumed, even if its window was gone and nothing was sent.
  return true;
}

void WinTestKey(int32_t vk, bool down) {
  TestEvent e(TestEvent::Key);
  e.input = down ? WinInputKind::KeyDown : WinInputKind::KeyUp;
  e.vk = vk;
  gTestInput.push_back(std::move(e));
}

void WinTestKeyPress(int32_t vk) {
  WinTestKey(vk, true);
  WinTestKey(vk, false);
}

void WinTestText(std::string_view text) {
  for (char c : text) {
    uint8_t u = static_cast<uint8_t>(c);
    int32_t vk = 0xE7; // a key that stands for the character it carries
    // Letter keys use the capital's code: 'a' (0x61) gets vk 0x41, while ch stays 0x61.
    if (u >= 'a' && u <= 'z')
      vk = u - 'a' + 'A';
    else if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
      vk = u;
    else if (u == ' ')
      vk = VK_SPACE;
    else if (u == '\r' || u == '\n')
      vk = VK_RETURN, u = '\r';
    else if (u == '\t')
      vk = VK_TAB;
    // Press and release both carry the character, unlike WinTestKey, which leaves ch 0.
    for (bool down : {true, false}) {
      TestEvent e(TestEvent::Key);
      e.input = down ? WinInputKind::KeyDown : WinInputKind::KeyUp;
      e.vk = vk;
      e.ch = u;
      gTestInput.push_back(std::move(e));
    }
  }
}

void WinTestMouseButton(int32_t vkButton, bool down, WinHandle hwnd, int32_t x, int32_t y) {
  TestEvent e(TestEvent::Mouse);
  e.input = down ? WinInputKind::ButtonDown : WinInputKind::ButtonUp;
  e.vk = vkButton;
  e.hwnd = hwnd;
  e.pt = WinPoint{x, y};
  gTestInput.push_back(std::move(e));
}

void WinTestMouseMove(WinHandle hwnd, int32_t x, int32_t y) {
  TestEvent e(TestEvent::Mouse);
  e.input = WinInputKind::MouseMove;
  e.hwnd = hwnd;
  e.pt = WinPoint{x, y};
  gTestInput.push_back(std::move(e));
}

void WinTestClick(WinHandle hwnd, int32_t x, int32_t y) {
  WinTestMouseMove(hwnd, x, y);
  WinTestMouseButton(VK_LBUTTON, true, hwnd, x, y);
  WinTestMouseButton(VK_LBUTTON, false, hwnd, x, y);
}

void WinTestDrag(WinHandle hwnd, WinPoint from, WinPoint to, int32_t steps) {
  WinTestMouseMove(hwnd, from.x, from.y);
  WinTestMouseButton(VK_LBUTTON, true, hwnd, from.x, from.y);
  // At least one step, which avoids a division by zero and makes sure a move to the end point
  // comes before the release.
  steps = std::max(steps, 1);
  // From x 10 to 20 in 4 steps gives 12, 15, 17, 20: the division truncates, but the last step
  // lands exactly.
  for (int32_t i = 1; i <= steps; ++i)
    WinTestMouseMove(hwnd, from.x + (to.x - from.x) * i / steps,
                     from.y + (to.y - from.y) * i / steps);
  WinTestMouseButton(VK_LBUTTON, false, hwnd, to.x, to.y);
}

void WinTestCall(std::function<void()> fn) {
  TestEvent e(TestEvent::Call);
  e.fn = std::move(fn);
  gTestInput.push_back(std::move(e));
}

size_t WinTestPending() {
  return gTestInput.size();
}

void WinTestClearInput() {
  gTestInput.clear();
}

void WinTestInputReset() {
  gTestInput.clear();
}
