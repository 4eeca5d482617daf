// FTEXT_EDIT: the formatted-text editor field. It maps the window messages onto the engine,
// keeps its own DC (made gFtextDC around every call into the engine), blinks the caret while
// it has the focus, scrolls a multi-line text by its scroll bar and tells the dialog about
// consumed keys and clicks.
#include "ui/ftext_window.h"

#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/caret.h"
#include "ui/ctl_basics.h"
#include "ui/ctl_state.h"
#include "ui/ftext_edit.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct EditWnd {
  WinHandle window, parent;
  MemHandle state;
  GdiDC dc;
  int16_t edge; // a sunken edge of our own: the template gave no WS_BORDER
};

CtlWindowState<EditWnd> gEditWnds;

constexpr int32_t kEdgeInset = 3, kEdgeWidth = 2;

// Points gFtextDC at the field's own DC for one message, and back afterwards.
class UseDC {
public:
  explicit UseDC(const EditWnd& w) {
    GdiDC dc = w.window ? WinGetDC(w.window) : 0; // refits the own DC to where the field is
    previous_ = FtextSetDC(dc ? dc : w.dc);
  }
  ~UseDC() { FtextSetDC(previous_); }
  UseDC(const UseDC&) = delete;
  UseDC& operator=(const UseDC&) = delete;

private:
  GdiDC previous_;
};

void Notify(const EditWnd& w) {
  int16_t id = CtlCurrentFieldId(0);
  if (id && w.parent && WinGetItem(w.parent, static_cast<uint32_t>(id)))
    WinSendMessage(w.parent, WM_COMMAND, WinMakeWParam(static_cast<uint16_t>(id), 0), 0);
}

void OnCreate(EditWnd& w, WinHandle hwnd, const WinCreateStruct* cs) {
  w.window = hwnd;
  w.parent = WinGetParent(hwnd);
  w.dc = WinGetDC(hwnd);
  if (w.dc) {
    GdiSetTextAlign(w.dc, TA_BASELINE | TA_UPDATECP);
    GdiSetBkMode(w.dc, TRANSPARENT);
  }
  UseDC use(w);
  WinRect client{};
  WinGetClientRect(hwnd, &client);
  if (w.edge)
    client = WinRect{kEdgeWidth, kEdgeWidth, client.right - kEdgeWidth, client.bottom - kEdgeWidth};
  const char* creation = cs && cs->name ? cs->name : "";
  int32_t offset = 0;
  w.state = FtextCreateState(hwnd, static_cast<int16_t>(WinGetId(hwnd)), client, creation, &offset);
  if (!w.state) return;
  std::string initial = creation + offset;
  if (offset == 0) initial.resize(std::min(initial.size(), initial.find('\xB0')));
  {
    MemLocked<FtextEditState> s(w.state);
    if (w.edge) {
      int32_t vertical = kEdgeInset - kEdgeWidth;
      if (s->singleLine && s->baseStyle.pointSize == 8) ++vertical;
      s->textRect.left += kEdgeInset - kEdgeWidth;
      s->textRect.right -= kEdgeInset - kEdgeWidth;
      s->textRect.top += vertical;
      s->textRect.bottom -= vertical;
      int32_t line = std::max(1, s->baseStyle.ascent + s->baseStyle.descent);
      s->linesPerPage =
          static_cast<int16_t>(std::max(1, (s->textRect.bottom - s->textRect.top) / line));
    }
  }
  FtextSetText(w.state, initial.c_str());
}

void OnPaint(EditWnd& w) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w.window, &ps);
  GdiDC previous = FtextSetDC(dc);
  WinRect client{};
  WinGetClientRect(w.window, &client);
  GdiFillRect(dc, client, GdiGetStockObject(WHITE_BRUSH));
  if (w.edge) GdiDrawEdge(dc, client, EDGE_SUNKEN, BF_RECT);
  if (MemLocked<FtextEditState> s(w.state); s) FtextPaint(*s.get(), 1);
  FtextReleaseFont();
  FtextSetDC(previous);
  WinEndPaint(w.window, &ps);
}

void SetBar(const FtextEditState& s) {
  WinScrollInfo info{};
  info.size = sizeof info;
  info.mask = SIF_ALL;
  info.min = 0;
  info.max = std::max(0, s.lineCount - 1);
  info.page = static_cast<uint32_t>(std::max<int16_t>(0, s.linesPerPage));
  info.pos = s.firstVisibleLine;
  WinSetScrollInfo(s.scrollBar, SB_CTL, &info, true);
}

void OnScroll(EditWnd& w, WParam wParam) {
  MemLocked<FtextEditState> lock(w.state);
  if (!lock || !lock->scrollBar) return;
  FtextEditState& s = *lock.get();
  uint16_t code = WinLoWord(wParam);
  // The field itself brings its lines into view even while the bar is disabled.
  if (!WinIsEnabled(s.scrollBar) && code != SB_THUMBPOSITION) return;
  UseDC use(w);
  int32_t first = s.firstVisibleLine;
  switch (code) {
  case SB_LINEUP:
    if (first > 0) --first;
    break;
  case SB_LINEDOWN:
    if (s.linesPerPage < s.lineCount - first) ++first;
    break;
  case SB_PAGEUP: first = std::max(0, first - s.linesPerPage); break;
  case SB_PAGEDOWN:
    if (2 * s.linesPerPage < s.lineCount - first - 1)
      first += s.linesPerPage;
    else
      first = std::max(0, s.lineCount - s.linesPerPage);
    break;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: first = std::max<int32_t>(0, static_cast<int16_t>(WinHiWord(wParam))); break;
  default: return;
  }
  first = std::min<int32_t>(first, std::max(0, s.lineCount - 1));
  bool moved = first != s.firstVisibleLine;
  s.firstVisibleLine = static_cast<int16_t>(first);
  SetBar(s);
  if (moved) {
    // Every shown line changes: the selection is drawn again by the paint.
    FtextPaint(s, 1);
  }
}

LResult OnKeyDown(EditWnd& w, WParam wParam, LParam lParam) {
  auto vk = static_cast<int32_t>(wParam);
  switch (vk) {
  case VK_BACK:
  case VK_TAB:
  case 10:
  case VK_RETURN:
  case VK_ESCAPE:
  case VK_PRIOR:
  case VK_NEXT:
  case VK_END:
  case VK_HOME:
  case VK_LEFT:
  case VK_UP:
  case VK_RIGHT:
  case VK_DOWN:
  case VK_DELETE: break;
  default: return WinDefProc(w.window, WM_KEYDOWN, wParam, lParam);
  }
  int16_t consumed;
  {
    UseDC use(w);
    consumed = FtextKey(w.state, FTEXT_VKEY + vk);
  }
  if (consumed) {
    Notify(w);
    return 0;
  }
  switch (vk) {
  case VK_TAB:
    if (WinHandle next = DlgGetNextTabItem(w.parent, w.window, WinGetKeyState(VK_SHIFT) < 0))
      WinSetFocus(next);
    break;
  case VK_RETURN:
  case 10: WinSendMessage(w.parent, WM_COMMAND, IDOK, 0); break;
  case VK_ESCAPE: WinSendMessage(w.parent, WM_COMMAND, IDCANCEL, 0); break;
  default: break;
  }
  return 0;
}

void OnChar(EditWnd& w, WParam wParam) {
  auto c = static_cast<unsigned char>(wParam);
  bool ctrl = WinGetKeyState(VK_CONTROL) < 0;
  if (!ctrl && (c == 8 || c == '\t' || c == '\r' || c == 0x1B)) return;
  int16_t consumed;
  {
    UseDC use(w);
    consumed = FtextKey(w.state, static_cast<signed char>(c));
  }
  if (consumed) Notify(w);
}

} // namespace

LResult FtextEditWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_NCCREATE) {
    MemHandle h = gEditWnds.Create(hwnd);
    if (!h) return 0;
    uint32_t style = WinGetStyle(hwnd);
    {
      MemLocked<EditWnd> w(h);
      w->edge = (style & WS_BORDER) ? 0 : 1;
    }
    WinSetLong(hwnd, GWL_STYLE, static_cast<int32_t>(style & ~WS_BORDER));
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    gEditWnds.Destroy(hwnd);
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  MemHandle h = gEditWnds.Get(hwnd);
  if (!h) return WinDefProc(hwnd, msg, wParam, lParam);
  MemLocked<EditWnd> lock(h);
  EditWnd& w = *lock.get();
  switch (msg) {
  case WM_CREATE: OnCreate(w, hwnd, reinterpret_cast<const WinCreateStruct*>(lParam)); return 0;
  case WM_DESTROY: {
    UseDC use(w);
    WinKillTimer(hwnd, FTEXT_CARET_TIMER);
    FtextDestroyState(w.state);
    w.state = 0;
    FtextReleaseFont();
    return 0;
  }
  case WM_SETFOCUS: {
    UseDC use(w);
    CaretPushPop(1);
    FtextFocus(w.state, 1, 0);
    WinSetTimer(hwnd, FTEXT_CARET_TIMER, FTEXT_CARET_TICK_MS, nullptr);
    return 0;
  }
  case WM_KILLFOCUS: {
    WinKillTimer(hwnd, FTEXT_CARET_TIMER);
    UseDC use(w);
    FtextFocus(w.state, 0, 0);
    CaretPushPop(0);
    return 0;
  }
  case WM_TIMER:
    if (wParam == FTEXT_CARET_TIMER) {
      UseDC use(w);
      CaretBlink();
    }
    return 0;
  case WM_SETTEXT: {
    UseDC use(w);
    FtextSetText(w.state, reinterpret_cast<const char*>(lParam));
    return 1;
  }
  case WM_GETTEXT: {
    auto size = static_cast<int32_t>(wParam);
    return FtextGetText(w.state, reinterpret_cast<char*>(lParam), size - 1);
  }
  case WM_GETTEXTLENGTH: return 0;
  case EM_SETSEL: {
    UseDC use(w);
    MemLocked<FtextEditState> s(w.state);
    if (s) FtextSetSelection(*s.get(), static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    return 0;
  }
  case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
  case WM_KEYDOWN: return OnKeyDown(w, wParam, lParam);
  case WM_CHAR: OnChar(w, wParam); return 0;
  case WM_LBUTTONDOWN: {
    int16_t inside;
    {
      UseDC use(w);
      inside = FtextMouseDown(w.state, static_cast<int16_t>(WinLoWord(static_cast<WParam>(lParam))),
                              static_cast<int16_t>(WinHiWord(static_cast<WParam>(lParam))));
    }
    if (inside) Notify(w);
    return 0;
  }
  case WM_VSCROLL: OnScroll(w, wParam); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: OnPaint(w); return 0;
  case WM_SETFONT: return 0; // the field draws in its own styles
  case FTM_GETSTATE: return static_cast<LResult>(w.state);
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}
