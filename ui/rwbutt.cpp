// RWBUTT: the push button of the program's dialogs. A soft raised face that sinks while it is
// pressed (by the mouse or Space), an optional icon before its text (the number after the
// text's degree sign or macron), a drop-down form with an arrow at the right, and a right
// click that posts CMD_RIGHTCLICK to the dialog.
#include "core/str_numbers.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/ctl_state.h"
#include "ui/ctl_text_block.h"

#include <cstring>
#include <string>

namespace {

// Invariant: text is 0 or a block holding the text without its suffix; pressed is 0 or 1.
struct RwButtState {
  // Owned by this state: TakeText frees the old block when it stores a new one, and WM_DESTROY
  // frees the last.
  MemHandle text;
  int32_t pressed;
  uint32_t font; // from WM_SETFONT; 0: the DC's own
  int16_t icon;  // bitmap id of the icon; 0: none
};

CtlWindowState<RwButtState> gState;

// Keeps the text before the marker (degree sign first, else macron); a number after the
// marker is the new icon. Without a marker the icon stays as it was.
void TakeText(RwButtState& s, const char* text) {
  std::string t = text ? text : "";
  size_t at = t.find(static_cast<char>(0xB0));
  if (at == std::string::npos) at = t.find(static_cast<char>(0xAF));
  if (at != std::string::npos) {
    // Parsed before the resize below cuts the number off: "Print" + degree sign + "12" gives icon
    // 12 and leaves the text "Print".
    s.icon = StrToShort(t.c_str() + at + 1);
    t.resize(at);
  }
  // t is already a copy of its own, so the old block can go even if the caller's text pointed into
  // it.
  if (s.text) MemFree(s.text);
  s.text = CtlTextBlockMake(t);
}

void Repaint(WinHandle w) {
  WinInvalidateRect(w, nullptr, true);
}

// Repaints only on a change, so the many mouse moves of a drag do not redraw the face; the state
// is unlocked before Repaint.
void SetPressed(WinHandle w, int32_t pressed) {
  int32_t was;
  {
    MemLocked<RwButtState> s(gState.Get(w));
    if (!s) return;
    was = s->pressed;
    s->pressed = pressed;
  }
  if (was != pressed) Repaint(w);
}

bool Inside(WinHandle w, LParam lp) {
  WinRect c;
  WinGetClientRect(w, &c);
  // Under capture the pointer can be left of or above the button, so the words are read as signed:
  // 0xFFFB is -5, not 65531.
  int32_t x = static_cast<int16_t>(WinLoWord(static_cast<uintptr_t>(lp)));
  int32_t y = static_cast<int16_t>(WinHiWord(static_cast<uintptr_t>(lp)));
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

WParam Command(WinHandle w) {
  return WinMakeWParam(WinGetId(w) & 0xFFFF, 0);
}

// The dialog gets the command with the capture already given up, so that a dialog the
// command opens gets the mouse.
void SendCommand(WinHandle w) {
  if (WinGetCapture() == w) WinReleaseCapture();
  // The dialog may close and destroy this button during the send, so the callers do nothing more
  // with w afterwards.
  WinSendMessage(WinGetParent(w), WM_COMMAND, Command(w), 0);
}

void DrawArrow(GdiDC dc, const WinRect& c, GdiColor color) {
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, color);
  GdiObject old = GdiSelectObject(dc, pen);
  int32_t x0 = c.right - 15;
  int32_t y0 = c.bottom + (c.top - c.bottom) / 2 - 1;
  // A line stops short of its end point, so the rows are 9, 7, 5, 3 and 1 pixels wide and form a
  // triangle pointing down.
  for (int32_t r = 0; r < 5; ++r) {
    GdiMoveTo(dc, x0 + r, y0 + r);
    GdiLineTo(dc, x0 + 9 - r, y0 + r);
  }
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
}

void Paint(WinHandle w, GdiDC dc, const RwButtState& s, std::string_view text) {
  WinRect c;
  WinGetClientRect(w, &c);
  WinRect t{c.left, c.top, c.right - 1, c.bottom - 1};
  WinRect face = c;
  // BF_MIDDLE fills the face as well as its edge, which is why WM_ERASEBKGND has nothing to do.
  GdiDrawEdge(dc, face, s.pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_SOFT | BF_MIDDLE | BF_RECT);
  int32_t shift = s.pressed ? 1 : 0;
  // Without a text block the button is a bare face: no icon, arrow or focus frame.
  if (!s.text) return;
  GdiObject oldFont = s.font ? GdiSelectObject(dc, s.font) : 0;
  GdiSetBkMode(dc, TRANSPARENT);
  t = WinRect{t.left + shift, t.top + shift, t.right + shift, t.bottom + shift};

  WinSize size = GdiGetTextExtent(dc, text);
  int32_t icon = s.icon ? BTN_ICON_SIZE : 0;
  int32_t width = t.right - t.left, height = t.bottom - t.top;
  int32_t iconTop = t.top + (height - icon) / 2;
  // Icon and text are centred as one group. A button 100 wide gives a width of 99; with text 40
  // wide and no icon, the left edge moves by 59 / 2 = 29.
  t.left += (width - size.cx - icon) / 2;
  t.top += (height - size.cy) / 2 + 1;
  t.right = t.left + size.cx;
  t.bottom = t.top + size.cy;

  bool enabled = WinIsEnabled(w);
  GdiColor ink = enabled ? GdiGetSysColor(COLOR_BTNTEXT) : GdiRgb(127, 127, 127);
  GdiSetTextColor(dc, ink);
  bool dropDown = (WinGetStyle(w) & RWBS_DROPDOWN) != 0;
  if (dropDown) {
    // The drop-down form places its text from the client rectangle, so its text and arrow stay put
    // when pressed, and its icon is not drawn.
    WinRect r{c.left + 4, c.top, c.right, c.bottom};
    GdiDrawText(dc, text, r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    DrawArrow(dc, c, ink);
  } else {
    if (s.icon) {
      // The icon takes the group's left edge before t moves past it; from then on t bounds the
      // text alone, and so does the focus frame built from it.
      RwButtDrawIcon(dc, t.left, iconTop, s.icon);
      t.left += icon + 5;
      t.right += icon + 5;
    }
    GdiDrawText(dc, text, t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  t = WinRect{t.left - 2, t.top - 2, t.right + 2, t.bottom + 2};
  GdiSetTextColor(dc, GdiGetSysColor(COLOR_BTNTEXT));
  if (WinGetFocus() == w)
    GdiDrawFocusRect(dc, dropDown ? WinRect{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2} : t);
  if (oldFont) GdiSelectObject(dc, oldFont);
}

void OnPaint(WinHandle w) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(w, &ps);
  MemHandle h = gState.Get(w);
  if (dc && h) {
    // Works on a copy, so the state is not locked while Paint calls the window system; the text
    // block stays locked because the view points into it.
    RwButtState s;
    {
      MemLocked<RwButtState> p(h);
      s = *p.get();
    }
    MemLocked<char> text(s.text);
    Paint(w, dc, s, text ? std::string_view(text.get()) : std::string_view());
  }
  WinEndPaint(w, &ps);
}

} // namespace

void RwButtDrawIcon(GdiDC dc, int32_t x, int32_t y, int16_t bitmapId) {
  GdiBitmap bmp = GdiLoadBitmap(static_cast<uint16_t>(bitmapId));
  if (!bmp) return;
  WinSize size = GdiGetBitmapSize(bmp);
  GdiDC mem = GdiCreateCompatibleDC(dc);
  GdiObject old = GdiSelectObject(mem, bmp);
  // A bitmap no wider than an icon is copied as it is. A wider one holds the picture in its first
  // n columns and the mask in the next n.
  if (size.cx <= BTN_ICON_SIZE) {
    GdiBitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  } else {
    constexpr int32_t n = BTN_ICON_SIZE;
    GdiBitBlt(dc, x, y, n, n, mem, n, 0, SRCAND); // the mask clears where the picture goes
    GdiBitmap scratch = GdiCreateCompatibleBitmap(dc, n, n);
    GdiDC scratchDC = GdiCreateCompatibleDC(dc);
    GdiObject oldScratch = GdiSelectObject(scratchDC, scratch);
    GdiBitBlt(scratchDC, 0, 0, n, n, mem, n, 0, NOTSRCCOPY);
    GdiBitBlt(scratchDC, 0, 0, n, n, mem, 0, 0, SRCAND); // the picture, black around it
    // Where the mask is white, the target was kept and scratch is black, so OR leaves the
    // background; where it is black, the target was cleared and scratch holds the picture.
    GdiBitBlt(dc, x, y, n, n, scratchDC, 0, 0, SRCPAINT);
    GdiSelectObject(scratchDC, oldScratch);
    GdiDeleteDC(scratchDC);
    GdiDeleteObject(scratch);
  }
  // The old objects are selected back first, since a bitmap still selected into a DC cannot be
  // deleted properly.
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
  GdiDeleteObject(bmp);
}

LResult RwButtWndProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_NCCREATE:
    // Answering 0 here makes the window's creation fail, so no button exists without its state.
    if (!gState.Create(w)) return 0;
    return WinDefProc(w, msg, wp, lp);
  case WM_NCDESTROY: gState.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    MemLocked<RwButtState> s(gState.Get(w));
    if (s) TakeText(*s.get(), cs ? cs->name : nullptr);
    return 0;
  }
  case WM_DESTROY: {
    MemLocked<RwButtState> s(gState.Get(w));
    if (s && s->text) MemFree(s->text);
    // The state lives on until WM_NCDESTROY; a zero handle keeps messages arriving in between from
    // using the freed block.
    if (s) s->text = 0;
    return 0;
  }
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
  // The focus frame and the ink colour are worked out at paint time, so these changes need a
  // repaint to show.
  case WM_ENABLE: Repaint(w); return 0;
  case WM_SETTEXT: {
    if (!lp) return 0;
    {
      MemLocked<RwButtState> s(gState.Get(w));
      if (s) TakeText(*s.get(), reinterpret_cast<const char*>(lp));
    }
    Repaint(w);
    return 0;
  }
  case WM_GETTEXT:
  case WM_GETTEXTLENGTH: {
    MemHandle text = 0;
    if (MemLocked<RwButtState> s(gState.Get(w)); s) text = s->text;
    return CtlTextBlockAnswer(text, msg == WM_GETTEXTLENGTH, wp, lp);
  }
  case WM_PAINT: OnPaint(w); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_SETFONT: {
    if (MemLocked<RwButtState> s(gState.Get(w)); s) s->font = static_cast<uint32_t>(wp);
    Repaint(w);
    return 0;
  }
  case WM_GETDLGCODE: return DLGC_BUTTON;
  case WM_KEYDOWN:
    if (wp == VK_SPACE) {
      // Holding the capture marks a press in progress: key-up, mouse-move and button-up act on the
      // press only while this window has it.
      WinSetCapture(w);
      SetPressed(w, 1);
    } else if (wp == VK_PRIOR || wp == VK_NEXT) {
      WinSendMessage(WinGetParent(w), WM_KEYUP, wp, lp);
    }
    return 0;
  case WM_KEYUP:
    if (WinGetCapture() == w) {
      if (wp == VK_SPACE) {
        SetPressed(w, 0);
        SendCommand(w);
      } else {
        WinReleaseCapture();
      }
    }
    return 0;
  case WM_MOUSEMOVE:
    // Dragging off the button raises it and dragging back sinks it again, showing whether a
    // release would send the command.
    if (WinGetCapture() == w) SetPressed(w, Inside(w, lp) ? 1 : 0);
    return 0;
  case WM_LBUTTONDOWN:
    WinSetFocus(w);
    SetPressed(w, 1);
    // With this style the command goes out on the press and no capture is taken, so the button-up
    // sends no second one.
    if (WinGetStyle(w) & RWBS_POSTONPRESS)
      WinPostMessage(WinGetParent(w), WM_COMMAND, Command(w), 0);
    else
      WinSetCapture(w);
    return 0;
  case WM_LBUTTONUP:
    // Raised before the command is sent, so the button does not look pressed while the dialog
    // handles it.
    SetPressed(w, 0);
    if (WinGetCapture() == w) {
      if (Inside(w, lp))
        SendCommand(w);
      else
        WinReleaseCapture();
    }
    return 0;
  case WM_RBUTTONDOWN:
    // Ignored during a captured press. The id travels in the low word with 1 above it: id 105
    // gives 0x10069.
    if (WinGetCapture() != w)
      WinPostMessage(WinGetParent(w), WM_COMMAND, CMD_RIGHTCLICK,
                     static_cast<LParam>((WinGetId(w) & 0xFFFF) | 0x10000));
    return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}
