// NUMCONTROL and NUMLINE: the spin number field, its arrows and their repeat, its keys, and
// the dialog helpers that set, read and check its number.
#include "ui/numcontrol.h"

#include "core/services/messages.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/ctl_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Invariant: edit is the only child; held is 0 none, 1 the up arrow, 2 the down arrow.
struct NumCtlState {
  WinHandle edit;
  GdiBitmap arrows; // bitmap 15: up, up pressed, down, down pressed, 17 x 9 each
  WinRect upRect, downRect;
  int16_t upPressed, downPressed;
  int16_t held;
  int16_t textWidth; // length of the template text
  int32_t maximum, minimum, value;
};

CtlWindowState<NumCtlState> gState;
WinProc gEditProc = nullptr;

NumCtlState Read(WinHandle w) {
  NumCtlState s{};
  if (MemLocked<NumCtlState> p(gState.Get(w)); p) s = *p.get();
  return s;
}

// The number in the field: at most NUMCTL_MAX_CHARS characters, an optional sign, then
// digits (none gives 0), after the blanks the repeat pads with; a number past the 32-bit
// range stops at its end.
int32_t NumCtlReadText(const NumCtlState& s) {
  char text[NUMCTL_MAX_CHARS + 1] = {};
  WinGetText(s.edit, text, sizeof text);
  const char* p = text;
  while (*p == ' ')
    ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    n = std::min<int64_t>(n * 10 + (*p - '0'), INT32_MAX + 1LL);
  n = negative ? -n : n;
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// Raised to the minimum, then lowered to the maximum (so the maximum wins when the two cross).
int32_t IntoRange(const NumCtlState& s, int64_t n) {
  n = std::max<int64_t>(n, s.minimum);
  return static_cast<int32_t>(std::min<int64_t>(n, s.maximum));
}

void NumCtlClamp(WinHandle w, int64_t number) {
  WinHandle edit;
  int32_t value;
  {
    MemLocked<NumCtlState> s(gState.Get(w));
    if (!s) return;
    value = s->value = IntoRange(*s.get(), number);
    edit = s->edit;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  WinSetText(edit, text);
  WinSendMessage(edit, EM_SETSEL, 0, -1);
}

bool In(const WinRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void Line(GdiDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  GdiMoveTo(dc, x0, y0);
  GdiLineTo(dc, x1, y1);
}

void Paint(WinHandle w) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(w, &ps);
  NumCtlState s = Read(w);
  if (dc) {
    WinRect c;
    WinGetClientRect(w, &c);
    const int32_t W = c.right, H = c.bottom;
    GdiFillRect(dc, WinRect{W - 18, 2, W - 2, H - 2}, GdiGetStockObject(LTGRAY_BRUSH));
    GdiPen grey = GdiCreatePen(PS_SOLID, 1, GdiRgb(128, 128, 128));
    GdiPen white = GdiCreatePen(PS_SOLID, 1, GdiRgb(255, 255, 255));
    GdiPen black = GdiCreatePen(PS_SOLID, 1, GdiRgb(0, 0, 0));
    GdiObject old = GdiSelectObject(dc, grey);
    GdiMoveTo(dc, 0, H - 1);
    GdiLineTo(dc, 0, 0);
    GdiLineTo(dc, W, 0);
    Line(dc, W - 3, 3, W - 3, H - 3);
    GdiSelectObject(dc, white);
    GdiMoveTo(dc, 1, H - 1);
    GdiLineTo(dc, W - 1, H - 1);
    GdiLineTo(dc, W - 1, 1);
    GdiSelectObject(dc, black);
    Line(dc, W - 20, 1, W - 20, H - 1);
    GdiFrameRect(dc, WinRect{1, 1, W - 1, H - 1}, GdiGetStockObject(BLACK_BRUSH));
    GdiSelectObject(dc, old);
    GdiDeleteObject(grey);
    GdiDeleteObject(white);
    GdiDeleteObject(black);
    if (s.arrows) {
      GdiDC mem = GdiCreateCompatibleDC(dc);
      GdiObject oldBmp = GdiSelectObject(mem, s.arrows);
      auto frame = [&](const WinRect& r, int32_t n) {
        GdiStretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, n * 17, 0, 17, 9,
                      SRCCOPY);
      };
      frame(s.upRect, s.upPressed ? 1 : 0);
      frame(s.downRect, s.downPressed ? 3 : 2);
      GdiSelectObject(mem, oldBmp);
      GdiDeleteDC(mem);
    }
  }
  WinEndPaint(w, &ps);
}

void NumCtlOnPress(WinHandle w, LParam lp) {
  int32_t x = static_cast<int16_t>(WinLoWord(static_cast<uintptr_t>(lp)));
  int32_t y = static_cast<int16_t>(WinHiWord(static_cast<uintptr_t>(lp)));
  WinKillTimer(w, NUMCTL_TIMER);
  uint16_t command = 0;
  WinRect repaint{};
  {
    MemLocked<NumCtlState> s(gState.Get(w));
    if (!s) return;
    s->upPressed = s->downPressed = 0;
    s->held = 0;
    if (In(s->upRect, x, y)) {
      if (s->value < s->maximum) {
        s->upPressed = 1, s->held = 1, repaint = s->upRect, command = NUMCMD_STEPUP;
      }
    } else if (In(s->downRect, x, y)) {
      if (s->value > s->minimum) {
        s->downPressed = 1, s->held = 2, repaint = s->downRect, command = NUMCMD_STEPDOWN;
      }
    } else {
      WinSetFocus(w);
    }
  }
  if (!command) return;
  WinInvalidateRect(w, &repaint, false);
  WinSetCapture(w);
  WinSetTimer(w, NUMCTL_TIMER, WinGetDoubleClickTime(), nullptr);
  WinPostMessage(w, WM_COMMAND, command, 0);
}

void OnMouseMove(WinHandle w, LParam lp) {
  if (WinGetCapture() != w) return;
  int32_t x = static_cast<int16_t>(WinLoWord(static_cast<uintptr_t>(lp)));
  int32_t y = static_cast<int16_t>(WinHiWord(static_cast<uintptr_t>(lp)));
  WinRect r{};
  bool changed = false;
  {
    MemLocked<NumCtlState> s(gState.Get(w));
    if (!s || !s->held) return;
    r = s->held == 1 ? s->upRect : s->downRect;
    int16_t& pressed = s->held == 1 ? s->upPressed : s->downPressed;
    int16_t now = In(r, x, y) ? 1 : 0;
    changed = now != pressed;
    pressed = now;
  }
  if (changed) WinInvalidateRect(w, &r, false);
}

void NumCtlOnTimer(WinHandle w, WParam id) {
  if (id != NUMCTL_TIMER || WinGetCapture() != w) return;
  WinHandle edit;
  int32_t value;
  int16_t width;
  uint16_t notify = 0;
  {
    MemLocked<NumCtlState> s(gState.Get(w));
    if (!s) return;
    if ((s->held == 1 && s->upPressed) || (s->held == 2 && s->downPressed)) {
      s->value += s->held == 1 ? 1 : -1;
      notify = s->held == 1 ? NUMN_REPEATUP : NUMN_REPEATDOWN;
    }
    value = s->value = IntoRange(*s.get(), s->value);
    edit = s->edit;
    width = s->textWidth;
  }
  if (notify) {
    WinSetTimer(w, NUMCTL_TIMER, 40, nullptr);
    WinPostMessage(WinGetParent(w), WM_COMMAND, WinMakeWParam(WinGetId(w) & 0xFFFF, 0),
                   static_cast<LParam>(static_cast<uint32_t>(notify) << 16));
  }
  // Right-aligned in as many characters as the template text had.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value));
  std::string text(digits);
  if (static_cast<size_t>(width) > text.size()) text.insert(0, width - text.size(), ' ');
  WinSetText(edit, text);
  WinPostMessage(edit, EM_SETSEL, 0, static_cast<LParam>(text.size()));
}

void OnCommand(WinHandle w, WParam wp, LParam) {
  NumCtlState s = Read(w);
  if (WinLoWord(wp) == NUMCTL_EDIT_ID) {
    LParam lp = static_cast<LParam>((static_cast<uint32_t>(WinHiWord(wp)) << 16) |
                                    (static_cast<uint32_t>(s.edit) & 0xFFFF));
    WinSendMessage(WinGetParent(w), WM_COMMAND, WinMakeWParam(WinGetId(w) & 0xFFFF, 0), lp);
    return;
  }
  int64_t n = NumCtlReadText(s);
  switch (WinLoWord(wp)) {
  case NUMCMD_STEPUP: NumCtlClamp(w, n + 1); break;
  case NUMCMD_STEPDOWN: NumCtlClamp(w, n - 1); break;
  case NUMCMD_PAGEUP: NumCtlClamp(w, n + 10); break;
  case NUMCMD_PAGEDOWN: NumCtlClamp(w, n - 10); break;
  case NUMCMD_TOMIN: NumCtlClamp(w, s.minimum); break;
  case NUMCMD_TOMAX: NumCtlClamp(w, s.maximum); break;
  default: break;
  }
}

WinHandle Control(WinHandle hDlg, int32_t ctlId) {
  return DlgGetItem(hDlg, ctlId);
}

} // namespace

void NumCtlSetRange(WinHandle hDlg, int32_t ctlId, int32_t minimum, int32_t maximum) {
  WinHandle w = Control(hDlg, ctlId);
  int32_t last;
  {
    MemLocked<NumCtlState> s(gState.Get(w));
    if (!s) return;
    s->minimum = minimum, s->maximum = maximum;
    last = s->value;
  }
  NumCtlClamp(w, last);
}

void NumCtlSetValue(WinHandle hDlg, int32_t ctlId, int32_t value) {
  NumCtlClamp(Control(hDlg, ctlId), value);
}

int32_t NumCtlGetValue(WinHandle hDlg, int32_t ctlId) {
  WinHandle w = Control(hDlg, ctlId);
  if (!gState.Get(w)) return 0;
  return NumCtlReadText(Read(w));
}

int16_t NumCtlValidate(WinHandle hDlg, int32_t ctlId, int16_t quiet) {
  WinHandle w = Control(hDlg, ctlId);
  if (!gState.Get(w)) return 0;
  NumCtlState s = Read(w);
  int32_t n = NumCtlReadText(s);
  if (n >= s.minimum && n <= s.maximum) return 0;
  if (quiet) {
    NumCtlClamp(w, s.value);
  } else {
    MsgBoxShowPair(76, s.minimum, s.maximum);
    WinSetFocus(w);
  }
  return 1;
}

LResult NumCtlWndProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_NCCREATE:
    if (!gState.Create(w)) return 0;
    return WinDefProc(w, msg, wp, lp);
  case WM_NCDESTROY: gState.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    const char* text = cs && cs->name ? cs->name : "";
    WinSetPos(w, 0, 0, 0, cs ? cs->cx : 0, NUMCTL_HEIGHT,
              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    WinHandle edit =
        WinCreate(0, "NUMLINE", text, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, w, NUMCTL_EDIT_ID, 0);
    WinSendMessage(edit, EM_LIMITTEXT, NUMCTL_MAX_CHARS, 0);
    MemLocked<NumCtlState> s(gState.Get(w));
    if (!s) return -1;
    s->edit = edit;
    s->textWidth = static_cast<int16_t>(std::min<size_t>(std::strlen(text), 9));
    s->arrows = GdiLoadBitmap(15);
    return 0;
  }
  case WM_SIZE: {
    WinRect c;
    WinGetClientRect(w, &c);
    const int32_t W = c.right, H = c.bottom;
    WinHandle edit;
    {
      MemLocked<NumCtlState> s(gState.Get(w));
      if (!s) return 0;
      s->upRect = WinRect{W - 19, 2, W - 2, 11};
      s->downRect = WinRect{W - 19, 12, W - 2, H - 2};
      edit = s->edit;
    }
    if (edit) WinMove(edit, 4, 5, W - 25, H - 9, true);
    return 0;
  }
  case WM_DESTROY: {
    MemLocked<NumCtlState> s(gState.Get(w));
    if (s && s->arrows) GdiDeleteObject(s->arrows);
    if (s) s->arrows = 0;
    return 0;
  }
  case WM_SETFOCUS: WinSetFocus(Read(w).edit); return 0;
  case WM_ENABLE:
  case WM_SETFONT:
  case WM_SETTEXT: WinSendMessage(Read(w).edit, msg, wp, lp); return 0;
  case WM_GETTEXT:
  case WM_GETTEXTLENGTH: return WinSendMessage(Read(w).edit, msg, wp, lp);
  case WM_PAINT: Paint(w); return 0;
  case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
  case WM_COMMAND: OnCommand(w, wp, lp); return 0;
  case WM_LBUTTONDOWN: NumCtlOnPress(w, lp); return 0;
  case WM_MOUSEMOVE: OnMouseMove(w, lp); return 0;
  case WM_TIMER: NumCtlOnTimer(w, wp); return 0;
  case WM_LBUTTONUP: {
    WinKillTimer(w, NUMCTL_TIMER);
    if (WinGetCapture() == w) {
      if (MemLocked<NumCtlState> s(gState.Get(w)); s) s->upPressed = s->downPressed = s->held = 0;
      WinInvalidateRect(w, nullptr, false);
    }
    WinReleaseCapture();
    return 0;
  }
  default: return WinDefProc(w, msg, wp, lp);
  }
}

LResult NumLineWndProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_SETFOCUS: WinPostMessage(w, EM_SETSEL, 0, -1); break;
  case WM_KEYDOWN: {
    const bool shift = (WinGetKeyState(VK_SHIFT) & 0x8000) != 0;
    uint16_t command = 0;
    switch (wp) {
    case VK_UP: command = NUMCMD_STEPUP; break;
    case VK_DOWN: command = NUMCMD_STEPDOWN; break;
    case VK_PRIOR: command = NUMCMD_PAGEUP; break;
    case VK_NEXT: command = NUMCMD_PAGEDOWN; break;
    case VK_HOME: command = shift ? 0 : NUMCMD_TOMIN; break;
    case VK_END: command = shift ? 0 : NUMCMD_TOMAX; break;
    case VK_INSERT:
      if (shift) { // the edit field's other paste: only typed digits go in
        WinMessageBeep(0);
        return 0;
      }
      break;
    default: break;
    }
    if (command) return WinSendMessage(WinGetParent(w), WM_COMMAND, command, 0);
    break;
  }
  case WM_CHAR:
    if ((wp >= '0' && wp <= '9') || wp == VK_BACK) break;
    WinMessageBeep(0);
    return 0;
  case WM_PASTE: WinMessageBeep(0); return 0; // only typed digits go in
  case WM_LBUTTONDOWN: WinSendMessage(WinGetParent(w), msg, wp, lp); break;
  default: break;
  }
  return WinCallProc(gEditProc, w, msg, wp, lp);
}

void NumCtlRegisterClasses() {
  WinClass c{};
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.proc = NumCtlWndProc;
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.background = GdiGetStockObject(LTGRAY_BRUSH);
  c.className = "NUMCONTROL";
  WinRegisterClass(c);
  WinClass e{};
  if (!WinGetClassInfo("EDIT", &e)) return;
  gEditProc = e.proc;
  e.proc = NumLineWndProc;
  e.style &= ~CS_GLOBALCLASS;
  e.className = "NUMLINE";
  WinRegisterClass(e);
}
