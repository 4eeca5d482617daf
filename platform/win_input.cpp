// Keyboard and mouse: key state, the cursor, the characters keys type, and routing of input
// to windows (with double clicks and the presses on a window's own scroll bars).
#include <array>
#include <cstdlib>

#include "platform/os_system.h"
#include "platform/win_internal.h"

namespace {

// Takes raw input, updates the key state and cursor, and then posts a message for the window that
// should get it. WinInputMouse picks the capturing window or the one under the pointer, and
// WinInputKey the focused or else the active one. Whether a key is down is kept by the Os
// functions, while toggles, presses since the last query and the last click are kept here.
// WinGetAsyncKeyState and WinGetCursorPos first deliver test input and poll the back end, so a
// loop that merely asks for state still sees it change.
WinPoint gCursor{0, 0};
std::array<bool, 256> gToggled{};
// Set by a new press and cleared when WinGetAsyncKeyState reports it.
std::array<bool, 256> gPressedSince{};

// The last press that could be the first half of a double click; a zero hwnd means there is none.
struct LastDown {
  WinHandle hwnd = 0;
  uint32_t message = 0;
  uint32_t time = 0;
  WinPoint pt{0, 0};
} gLastDown;

void SetKey(int32_t vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  // The old state must be read before OsSetKeyDown replaces it: repeats of a held key then do not
  // flip the toggle again.
  if (down && !OsKeyIsDown(vk)) {
    gToggled[vk] = !gToggled[vk];
    gPressedSince[vk] = true;
  }
  OsSetKeyDown(vk, down);
  int32_t generic = 0;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) generic = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) generic = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) generic = VK_MENU;
  // A left or right modifier also updates its general key. The recursion stops there, since the
  // general keys have no further mapping.
  if (generic) SetKey(generic, down);
}

uint32_t MouseKeys() {
  uint32_t mk = 0;
  if (OsKeyIsDown(VK_LBUTTON)) mk |= MK_LBUTTON;
  if (OsKeyIsDown(VK_RBUTTON)) mk |= MK_RBUTTON;
  if (OsKeyIsDown(VK_MBUTTON)) mk |= MK_MBUTTON;
  if (OsKeyIsDown(VK_SHIFT)) mk |= MK_SHIFT;
  if (OsKeyIsDown(VK_CONTROL)) mk |= MK_CONTROL;
  return mk;
}

uint32_t ButtonMessage(WinInputKind kind, int32_t vk) {
  int32_t base = vk == VK_RBUTTON   ? WM_RBUTTONDOWN
                 : vk == VK_MBUTTON ? WM_MBUTTONDOWN
                                    : WM_LBUTTONDOWN;
  // Relies on each button's up message being one above its down message, as WM_LBUTTONDOWN 0x0201
  // and WM_LBUTTONUP 0x0202 are.
  return static_cast<uint32_t>(kind == WinInputKind::ButtonDown ? base : base + 1);
}

// A press on a child's own scroll bar scrolls by a line or a page as the arrows and the
// track do; a press on the thumb drags it until the button is released.
bool ScrollBarPress(WinHandle target, WinPoint pt) {
  WinData* w = WinFind(target);
  if (!w || !(w->style & (WS_VSCROLL | WS_HSCROLL)) || !(w->style & WS_CHILD)) return false;
  WinRect wr;
  WinGetWindowRect(target, &wr);
  WinPoint co = WinClientOrigin(w);
  WinRect cs = WinRectOffset(WinClientRectIn(w), co.x, co.y);
  // A press in the client area, or outside the window, is not for the bars and goes on as an
  // ordinary click.
  if (WinRectContains(cs, pt) || !WinRectContains(wr, pt)) return false;
  bool vert = (w->style & WS_VSCROLL) && pt.x >= cs.right && pt.y < cs.bottom;
  bool horz = !vert && (w->style & WS_HSCROLL) && pt.y >= cs.bottom && pt.x < cs.right;
  // A press on the border or in the corner between the bars is swallowed without scrolling.
  if (!vert && !horz) return true;
  uint32_t msg = vert ? WM_VSCROLL : WM_HSCROLL;
  int32_t bar = vert ? SB_VERT : SB_HORZ;
  int32_t from = vert ? cs.top : cs.left, to = vert ? cs.bottom : cs.right;
  int32_t at = vert ? pt.y : pt.x;
  WinScrollGeometry g = WinScrollMeasure(w->scroll[bar], to - from);
  int32_t trackFrom = from + g.arrow;
  if (at < trackFrom) {
    WinSendMessage(target, msg, SB_LINEUP, 0);
  } else if (at >= to - g.arrow) {
    WinSendMessage(target, msg, SB_LINEDOWN, 0);
  } else if (at < trackFrom + g.thumbAt) {
    WinSendMessage(target, msg, SB_PAGEUP, 0);
  } else if (at >= trackFrom + g.thumbAt + g.thumbLen) {
    WinSendMessage(target, msg, SB_PAGEDOWN, 0);
  } else {
    // Remembers where on the thumb the press fell, so the thumb does not jump to the pointer when
    // the drag starts.
    int32_t grab = at - (trackFrom + g.thumbAt);
    int32_t pos = w->scroll[bar].pos;
    while (WinGetAsyncKeyState(VK_LBUTTON) & 0x8000) {
      WinPoint c;
      WinGetCursorPos(&c);
      // Reading the keys and the cursor polls for input, and the last message ran a handler, so
      // the window may be gone by now.
      w = WinFind(target);
      if (!w) return true;
      const WinScrollInfo& si = w->scroll[bar];
      int32_t room = g.track - g.thumbLen;
      int32_t start = std::clamp((vert ? c.y : c.x) - grab - trackFrom, 0, std::max(room, 0));
      // The reverse of the thumb placement in WinScrollMeasure: with 152 pixels of room, range 90
      // and minimum 0, a thumb at 76 gives position 45. Without room the division is skipped.
      int32_t now = room > 0 ? static_cast<int32_t>(si.min + start * g.range / room) : si.min;
      if (now != pos) {
        pos = now;
        // Stored before the send, so a handler that asks for SIF_TRACKPOS gets the dragged
        // position while pos stays as it was.
        w->scroll[bar].trackPos = pos;
        WinSendMessage(target, msg, WinMakeWParam(SB_THUMBTRACK, static_cast<uint32_t>(pos)), 0);
      }
      // Headless, nothing but queued test input can let the button go.
      if (WinGetBackend().IsHeadless() && !WinTestPending()) break;
      // Waiting between turns keeps the drag loop from spinning.
      if (!WinGetBackend().IsHeadless()) WinGetBackend().Wait(5);
    }
    WinSendMessage(target, msg, WinMakeWParam(SB_THUMBPOSITION, static_cast<uint32_t>(pos)), 0);
    // Let go, the thumb is where the position is again.
    if (WinData* d = WinFind(target)) d->scroll[bar].trackPos = d->scroll[bar].pos;
  }
  WinSendMessage(target, msg, SB_ENDSCROLL, 0);
  return true;
}

// Tells each parent in turn about the press, in that parent's client coordinates, until it reaches
// a window that is not a child or has WS_EX_NOPARENTNOTIFY. Each parent is looked up again after
// its handler has run.
void NotifyParents(WinHandle target, uint32_t message, WinPoint pt) {
  WinData* w = WinFind(target);
  while (w && (w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    WinHandle parent = w->parent;
    WinPoint p = pt;
    WinScreenToClient(parent, &p);
    WinSendMessage(parent, WM_PARENTNOTIFY, message, WinMakeLParam(p.x, p.y));
    w = WinFind(parent);
  }
}

} // namespace

// ---- Key state and cursor

int16_t WinGetKeyState(int32_t vk) {
  if (vk <= 0 || vk > 255) return 0;
  // Bit 15 means down, which makes the result negative, and bit 0 is the toggle state.
  uint16_t v = (OsKeyIsDown(vk) ? 0x8000 : 0) | (gToggled[vk] ? 1 : 0);
  return static_cast<int16_t>(v);
}

int16_t WinGetAsyncKeyState(int32_t vk) {
  WinTestDeliverNext();
  WinGetBackend().Poll();
  if (vk <= 0 || vk > 255) return 0;
  uint16_t v = (OsKeyIsDown(vk) ? 0x8000 : 0) | (gPressedSince[vk] ? 1 : 0);
  // The report uses up the mark, so a second call without a new press has bit 0 clear.
  gPressedSince[vk] = false;
  return static_cast<int16_t>(v);
}

// Reads the stored position without delivering or polling input, so it cannot cause new events; pt
// must not be null.
void WinGetCursorPosQuiet(WinPoint* pt) {
  *pt = gCursor;
}

bool WinGetCursorPos(WinPoint* pt) {
  if (!pt) return false;
  WinTestDeliverNext();
  WinGetBackend().Poll();
  *pt = gCursor;
  return true;
}

bool WinSetCursorPos(int32_t x, int32_t y) {
  gCursor = WinPoint{x, y};
  WinGetBackend().WarpPointer(gCursor);
  return true;
}

uint8_t WinKeyToChar(int32_t vk) {
  bool shift = OsKeyIsDown(VK_SHIFT), ctrl = OsKeyIsDown(VK_CONTROL), alt = OsKeyIsDown(VK_MENU);
  if (ctrl && alt) return 0; // what AltGr types comes with the key
  if (ctrl) {
    // Ctrl with a letter gives the control codes 1 to 26, so Ctrl+C is 3.
    if (vk >= 'A' && vk <= 'Z') return static_cast<uint8_t>(vk - 'A' + 1);
    if (vk == VK_RETURN) return 0x0A;
    if (vk == VK_BACK) return 0x7F;
    return 0;
  }
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel each other out: with both on, the letter is lower case.
    bool upper = shift != gToggled[VK_CAPITAL];
    return static_cast<uint8_t>(upper ? vk : vk - 'A' + 'a');
  }
  // The string lists the shifted digits of a US layout from 0 to 9, so Shift+2 picks '@' at index
  // 2.
  if (vk >= '0' && vk <= '9') return static_cast<uint8_t>(shift ? ")!@#$%^&*("[vk - '0'] : vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<uint8_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
  case VK_SPACE: return ' ';
  case VK_RETURN: return '\r';
  case VK_BACK: return 0x08;
  case VK_TAB: return '\t';
  case VK_ESCAPE: return 0x1B;
  case VK_MULTIPLY: return '*';
  case VK_ADD: return '+';
  case VK_SUBTRACT: return '-';
  case VK_DECIMAL: return '.';
  case VK_DIVIDE: return '/';
  case VK_OEM_1: return shift ? ':' : ';';
  case VK_OEM_PLUS: return shift ? '+' : '=';
  case VK_OEM_COMMA: return shift ? '<' : ',';
  case VK_OEM_MINUS: return shift ? '_' : '-';
  case VK_OEM_PERIOD: return shift ? '>' : '.';
  case VK_OEM_2: return shift ? '?' : '/';
  case VK_OEM_3: return shift ? '~' : '`';
  case VK_OEM_4: return shift ? '{' : '[';
  case VK_OEM_5: return shift ? '|' : '\\';
  case VK_OEM_6: return shift ? '}' : ']';
  case VK_OEM_7: return shift ? '"' : '\'';
  default: return 0;
  }
}

// ---- Routing

void WinInputMouse(WinInputKind kind, int32_t vkButton, WinPoint pt, int32_t wheel) {
  gCursor = pt;
  if (kind == WinInputKind::ButtonDown) SetKey(vkButton, true);
  if (kind == WinInputKind::ButtonUp) SetKey(vkButton, false);
  uint32_t now = WinClockNow();
  if (kind == WinInputKind::Wheel) {
    // The wheel follows the focus and not the pointer, and its message carries screen coordinates.
    WinHandle target = WinGetFocus() ? WinGetFocus() : WinGetActive();
    if (target)
      WinQueuePostInput(WinMsg{target, WM_MOUSEWHEEL,
                               WinMakeWParam(MouseKeys(), static_cast<uint32_t>(wheel)),
                               WinMakeLParam(pt.x, pt.y), now, pt});
    return;
  }
  WinHandle target = WinGetCapture() ? WinGetCapture() : WinFromPoint(pt);
  if (!target) return;
  WinHandle top = WinGetAncestorTop(target);
  // A disabled top-level window gets no mouse input, and a press on it beeps. Capture bypasses
  // this check.
  if (!WinGetCapture() && !WinIsEnabled(top)) {
    if (kind == WinInputKind::ButtonDown) WinMessageBeep(0);
    return;
  }
  uint32_t message = kind == WinInputKind::MouseMove ? WM_MOUSEMOVE : ButtonMessage(kind, vkButton);
  if (kind == WinInputKind::ButtonDown) {
    if (!WinGetCapture() && top != WinGetActive()) {
      WinSetActive(top);
      // Activation runs handlers that may have destroyed the target.
      if (!WinFind(target)) return;
    }
    if (!WinGetCapture() && ScrollBarPress(target, pt)) return;
    WinData* w = WinFind(target);
    uint32_t dblTime = WinGetDoubleClickTime();
    int32_t cx = WinGetSystemMetrics(SM_CXDOUBLECLK) / 2,
            cy = WinGetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A double click needs the class style, the same window and button, and a second press close
    // enough in time and place. The unsigned subtraction stays right when the clock wraps past
    // zero.
    if (w && (w->cls->cls.style & CS_DBLCLKS) && gLastDown.hwnd == target &&
        gLastDown.message == message && now - gLastDown.time <= dblTime &&
        std::abs(pt.x - gLastDown.pt.x) <= cx && std::abs(pt.y - gLastDown.pt.y) <= cy) {
      message += 2; // the DBLCLK of the same button
      // Forgetting the press makes a third quick click a plain press and not another double click.
      gLastDown.hwnd = 0;
    } else {
      gLastDown = LastDown{target, message, now, pt};
    }
    NotifyParents(target, message, pt);
    if (!WinFind(target)) return;
  }
  WinPoint local = pt;
  WinScreenToClient(target, &local);
  WinQueuePostInput(WinMsg{target, message, MouseKeys(), WinMakeLParam(local.x, local.y), now, pt});
}

void WinInputKey(WinInputKind kind, int32_t vk, uint8_t ch) {
  bool down = kind == WinInputKind::KeyDown;
  // Must be read before SetKey, because it tells a repeat from a first press in bit 30.
  bool wasDown = vk > 0 && vk < 256 && OsKeyIsDown(vk);
  SetKey(vk, down);
  WinHandle target = WinGetFocus() ? WinGetFocus() : WinGetActive();
  if (!target) return;
  // Alt makes a system key, but not with Ctrl: Ctrl+Alt (AltGr) keys type characters.
  bool ctrl = OsKeyIsDown(VK_CONTROL);
  bool altKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  // Alt's own release is tested apart, since SetKey has already marked VK_MENU as up by then.
  bool sys = (OsKeyIsDown(VK_MENU) && !ctrl) || vk == VK_F10 || (altKey && !down && !ctrl);
  uint32_t message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Packs a repeat count of 1, the typed character in bits 16 to 23, the earlier state in bit 30
  // and release in bit 31. A first press that types 'a' (0x61) gives 0x00610001.
  uint32_t lp =
      1u | (static_cast<uint32_t>(ch) << 16) | (wasDown ? 1u << 30 : 0) | (down ? 0 : 1u << 31);
  WinQueuePostInput(WinMsg{target, message, static_cast<WParam>(vk),
                           static_cast<LParam>(static_cast<int32_t>(lp)), WinClockNow(), gCursor});
}

// Keeps a press on a destroyed window from pairing with a later one.
void WinInputForgetWindow(WinHandle hwnd) {
  if (gLastDown.hwnd == hwnd) gLastDown.hwnd = 0;
}

void WinInputReset() {
  WinFocusReset();
  WinTestInputReset();
  WinClockReset();
  gCursor = WinPoint{0, 0};
  gToggled.fill(false);
  gPressedSince.fill(false);
  for (int vk = 1; vk < 256; ++vk)
    OsSetKeyDown(vk, false);
  gLastDown = LastDown{};
}
