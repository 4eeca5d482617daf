// The default window procedure: what a window does with a message its own procedure leaves.
#include <algorithm>
#include <cstring>

#include "platform/win_internal.h"

// Answers messages that a window's own procedure did not handle, giving each the standard reply.
// WinDefProc finds the window, then switches on the message: some cases read or change the
// WinData, others send follow-up messages that pass through the window's procedure again, such as
// WM_CLOSE for SC_CLOSE or WM_SIZE after a position change. A message may destroy the window, so a
// pointer found earlier must not be trusted after a send. WinAnswerGetText does the copying for
// WM_GETTEXT.
LResult WinAnswerGetText(std::string_view text, WParam wParam, LParam lParam) {
  if (!lParam || wParam == 0) return 0;
  char* out = reinterpret_cast<char*>(lParam);
  // One byte of the wParam buffer is kept for the terminator: "Hello" with wParam 4 copies "Hel",
  // adds the zero and returns 3.
  size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return static_cast<LResult>(n);
}

LResult WinDefProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  WinData* w = WinFind(hwnd);
  if (!w) return 0;
  switch (msg) {
  case WM_NCCREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lParam);
    if (cs && cs->name) w->text = cs->name;
    if (!(w->style & WS_CHILD)) WinGetBackend().TopTitle(w);
    return 1;
  }
  case WM_CLOSE: WinDestroy(hwnd); return 0;
  case WM_SETTEXT:
    w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    if (!(w->style & WS_CHILD)) WinGetBackend().TopTitle(w);
    return 1;
  case WM_GETTEXT: return WinAnswerGetText(w->text, wParam, lParam);
  case WM_GETTEXTLENGTH: return static_cast<LResult>(w->text.size());
  case WM_PAINT: {
    // An empty begin and end pair still goes through the paint calls for a window that draws
    // nothing itself.
    WinPaintStruct ps;
    WinBeginPaint(hwnd, &ps);
    WinEndPaint(hwnd, &ps);
    return 0;
  }
  case WM_NCPAINT: WinPaintNonClient(hwnd); return 0;
  case WM_ERASEBKGND: return WinEraseWithClassBrush(hwnd, static_cast<GdiDC>(wParam)) ? 1 : 0;
  case WM_SETCURSOR: {
    // The parent decides first; then the class cursor shows over the client area.
    if ((w->style & WS_CHILD) && WinSendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
    // The parent's handler may have destroyed this window, so it is looked up again before its
    // class is read.
    w = WinFind(hwnd);
    if (w && WinLoWord(static_cast<uintptr_t>(lParam)) == HTCLIENT && w->cls->cls.cursor) {
      WinSetCursor(w->cls->cls.cursor);
      return 1;
    }
    return 0;
  }
  case WM_NCHITTEST: {
    WinPoint p{WinGetXLParam(lParam), WinGetYLParam(lParam)};
    WinScreenToClient(hwnd, &p);
    WinRect c = WinClientRectIn(w);
    return (p.x >= 0 && p.y >= 0 && p.x < c.right && p.y < c.bottom) ? HTCLIENT : HTBORDER;
  }
  case WM_ACTIVATE:
    if (WinLoWord(wParam) != WA_INACTIVE && !w->iconic) {
      WinHandle f = WinGetFocus();
      // Focus that already lies on a child of this window is kept; otherwise the window itself
      // takes it.
      if (!f || WinGetAncestorTop(f) != hwnd) WinSetFocus(hwnd);
    }
    return 0;
  case WM_MOUSEACTIVATE: return MA_ACTIVATE;
  case WM_SYSCOMMAND:
    // The low four bits are masked off before comparing, so 0xF063 still counts as SC_CLOSE
    // (0xF060).
    if ((wParam & 0xFFF0) == SC_CLOSE)
      WinSendMessage(hwnd, WM_CLOSE, 0, 0);
    else if ((wParam & 0xFFF0) == SC_MINIMIZE)
      WinShow(hwnd, SW_MINIMIZE);
    else if ((wParam & 0xFFF0) == SC_MAXIMIZE)
      WinShow(hwnd, SW_MAXIMIZE);
    else if ((wParam & 0xFFF0) == SC_RESTORE)
      WinShow(hwnd, SW_RESTORE);
    return 0;
  case WM_WINDOWPOSCHANGING: {
    auto* pos = reinterpret_cast<WinWindowPos*>(lParam);
    WinMinMaxInfo limits;
    // The limits are applied to the caller's own structure, so WinSetPos sees the corrected size
    // when the send returns.
    if (pos && !(pos->flags & SWP_NOSIZE) && WinGetTrackLimits(hwnd, &limits))
      WinKeepToTrackLimits(limits, &pos->cx, &pos->cy);
    return 0;
  }
  case WM_WINDOWPOSCHANGED: {
    auto* pos = reinterpret_cast<const WinWindowPos*>(lParam);
    if (!pos) return 0;
    if (!(pos->flags & SWP_NOMOVE)) WinSendMessage(hwnd, WM_MOVE, 0, WinMakeLParam(pos->x, pos->y));
    if (!(pos->flags & SWP_NOSIZE)) {
      WinRect c;
      if (WinGetClientRect(hwnd, &c))
        WinSendMessage(hwnd, WM_SIZE, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED,
                       WinMakeLParam(c.right, c.bottom));
    }
    return 0;
  }
  case WM_QUERYENDSESSION: return 1;
  case WM_GETFONT: return 0;
  case WM_MOUSEWHEEL:
    // Unhandled wheel turns go up to the parent.
    if (w->style & WS_CHILD) return WinSendMessage(w->parent, msg, wParam, lParam);
    return 0;
  default: return 0;
  }
}
