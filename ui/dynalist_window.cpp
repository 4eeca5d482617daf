// The DYNALIST window: its class and procedure, attaching a list state (which gives the list
// its scroll bar), refreshing, and the commands the editor and the model send it.
#include "ui/dynalist_window.h"
#include "platform/win.h"
#include "platform/win_cursor.h"
#include "resources/resource_ids.h"
#include "ui/color_table.h"
#include "ui/ctl_basics.h"

#include <algorithm>

// Runs the list control's side of a state block that the model owns. DynaListAttach finds the
// control through the state's host and id and sends it the handle, and from then on the two sides
// refer to each other: the window object holds the handle, the state holds the window.
// DynaListWndProc unpacks each message and passes painting, keys and mouse input on with that
// handle, while the exported calls either message the control or work straight on a locked state.
// Input handlers need an attached state, so they are skipped while w.state is 0.
CtlWindowState<DynaListWnd> gDynaListWnds;

namespace {

// Fits the control to the list: the height follows listRect.bottom, the width stays. The columns
// then give up a strip on the right for the scroll bar. With a client width of 300, the bar runs
// from 283 to 299 and listRect.right becomes 282.
void OnAttach(DynaListWnd& w, MemHandle list) {
  w.state = list;
  DynaListLock s(list);
  if (!s) return;
  s->control = w.window;
  WinRect client{};
  WinGetClientRect(w.window, &client);
  int32_t width = client.right;
  WinRect pos{};
  WinGetWindowRect(w.window, &pos);
  WinPoint topLeft{pos.left, pos.top};
  WinScreenToClient(WinGetParent(w.window), &topLeft);
  // Frame height, outer minus client. WinMove takes outer sizes, so it is added back: an outer
  // height of 204 over a client of 200 gives 4, and a list bottom of 150 makes the window 154
  // high.
  int32_t border = (pos.bottom - pos.top) - client.bottom;
  WinMove(w.window, topLeft.x, topLeft.y, pos.right - pos.left, s->listRect.bottom + border, false);
  GdiRect bar{width - 17, s->listRect.top + 1, width - 1, s->listRect.bottom};
  s->scrollBar = ScrollBarCreate(w.window, &bar);
  s->listRect.right = width - 18;
  s->headerRect.right = s->listRect.right;
  ScrollBarSetMax(s->scrollBar, std::max(0, s->rowCount - s->visibleRows));
  ScrollBarClearPage(s->scrollBar);
  ScrollBarSetPos(s->scrollBar, 1);
  WinInvalidateRect(w.window, nullptr, false); // the header too, with the new state
}

void OnDetach(DynaListWnd& w) {
  // The editor is a window of its own and goes first, while the state is still attached.
  if (w.editor) {
    WinDestroy(w.editor);
    w.editor = 0;
  }
  if (DynaListLock s(w.state); s) {
    ScrollBarDestroy(s->scrollBar);
    s->scrollBar = 0;
    s->control = 0;
    // Makes Editing() false, so a state that outlives the control doesn't claim an open editor.
    s->editColumn = -1;
  }
  w.state = 0;
}

// Draws the whole client area into an offscreen bitmap. WM_ERASEBKGND is answered without erasing,
// so this must cover every pixel, hence the plain fill when no state can be locked.
void OnPaint(DynaListWnd& w) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w.window, &ps);
  WinRect client{};
  WinGetClientRect(w.window, &client);
  OffscreenDC off;
  OffscreenInit(off);
  GdiDC mem = OffscreenBegin(off, dc, client);
  if (DynaListLock s(w.state); s)
    DynaListPaintAll(w, *s.get(), mem, client);
  else
    GdiFillRect(mem, client, GdiGetSysColorBrush(COLOR_BTNFACE));
  OffscreenEnd(off);
  WinEndPaint(w.window, &ps);
}

LResult OnCommand(DynaListWnd& w, WParam wParam) {
  switch (WinLoWord(wParam)) {
  case DYNALIST_EDIT_ID:
    if (WinHiWord(wParam) != 1024 && w.state) {
      DynaListLock s(w.state);
      if (s && s->editChangeCmd) DynaListPostHost(*s.get(), s->editChangeCmd);
    }
    return 0;
  case DYNALIST_CMD_STATE: return static_cast<LResult>(w.state);
  case DYNALIST_CMD_END_EDIT:
    return w.state ? DynaListFinishEdit(w, w.state, static_cast<int16_t>(WinHiWord(wParam))) : 0;
  default: return 0;
  }
}

void FreeObject(DynaListWnd& w) {
  if (w.rowFont) GdiDeleteObject(w.rowFont);
  if (w.editFont) GdiDeleteObject(w.editFont);
  if (w.boldFont) GdiDeleteObject(w.boldFont);
}

} // namespace

GdiColor DynaListColor(int16_t code) {
  ColorRgb c{};
  ColorPickGetRgb(&c, code);
  return GdiRgb(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                static_cast<uint8_t>(c.blue));
}

void DynaListPostHost(const DynaListState& s, int16_t command) {
  // Posted, so the host acts after the present handler has returned and its lock on the state is
  // gone. The cast through uint16_t keeps a negative command from spreading its sign into the high
  // word, where WM_COMMAND carries the notification code.
  WinPostMessage(s.host, WM_COMMAND, static_cast<WParam>(static_cast<uint16_t>(command)), 0);
}

LResult DynaListWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_NCCREATE) {
    MemHandle h = gDynaListWnds.Create(hwnd);
    // Answering WM_NCCREATE with 0 makes the window's creation fail, so no window lives on without
    // its object.
    if (!h) return 0;
    MemLocked<DynaListWnd> w(h);
    w->window = hwnd;
    w->rowFont = CtlCreateFont(3);
    w->editFont = CtlCreateFont(3);
    w->boldFont = CtlCreateFont(102);
    w->sepCursor = WinLoadCursorResource(IDC_CURSOR_SEP);
    if (!w->sepCursor) w->sepCursor = WinLoadCursor(IDC_SIZEWE);
    w->arrowCursor = WinLoadCursor(IDC_ARROW);
    w->editRow = -1;
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  MemHandle h = gDynaListWnds.Get(hwnd);
  // Some messages arrive before WM_NCCREATE, when there is no object yet.
  if (!h) return WinDefProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    {
      MemLocked<DynaListWnd> w(h);
      // The state can outlive its window. With control at 0, later refresh, detach and end-edit
      // calls find nothing to talk to and leave quietly. The lock's block closes before Destroy
      // frees the object.
      if (DynaListLock s(w->state); s) s->control = 0, s->scrollBar = 0;
      FreeObject(*w.get());
    }
    gDynaListWnds.Destroy(hwnd);
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  // Handlers may send messages back to this window; the object stays locked (and in place)
  // for the whole call, so nested calls see one and the same object.
  MemLocked<DynaListWnd> p(h);
  DynaListWnd& w = *p.get();
  LResult result = 0;
  switch (msg) {
  // Keeps the dialog manager from taking arrows, Tab and Enter for its own navigation.
  case WM_GETDLGCODE: result = DLGC_WANTALLKEYS; break;
  case WM_ERASEBKGND: result = 1; break;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
  case WM_LBUTTONUP: break;
  case DYNALIST_ATTACH: OnAttach(w, static_cast<MemHandle>(lParam)); break;
  case DYNALIST_DETACH: OnDetach(w); break;
  case DYNALIST_GET_STATE: result = static_cast<LResult>(w.state); break;
  case WM_PAINT: OnPaint(w); break;
  case WM_COMMAND: result = OnCommand(w, wParam); break;
  case WM_KEYDOWN:
    if (w.state) DynaListOnKey(w, w.state, static_cast<int32_t>(wParam));
    break;
  case WM_VSCROLL:
    if (w.state) {
      int16_t code = static_cast<int16_t>(WinLoWord(wParam));
      // Scroll codes become the modes of DynaListOnScroll: 1 thumb, 2 and 3 a line, 4 and 5 a
      // page. Others, such as the end of scrolling, give 0 and are dropped. The high word holds a
      // position for the thumb codes.
      int16_t mode = code == SB_LINEUP                                   ? 2
                     : code == SB_LINEDOWN                               ? 3
                     : code == SB_PAGEUP                                 ? 4
                     : code == SB_PAGEDOWN                               ? 5
                     : code == SB_THUMBPOSITION || code == SB_THUMBTRACK ? 1
                                                                         : 0;
      if (mode) DynaListOnScroll(w, w.state, mode, static_cast<int16_t>(WinHiWord(wParam)));
    }
    break;
  case WM_MOUSEMOVE:
    if (w.state)
      DynaListOnMouseMove(w, w.state, WinPoint{WinGetXLParam(lParam), WinGetYLParam(lParam)});
    break;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    // Focus moves before the press is handled, so an editor that has the focus loses it first.
    WinSetFocus(hwnd);
    if (w.state)
      DynaListOnPress(w, w.state, WinPoint{WinGetXLParam(lParam), WinGetYLParam(lParam)});
    break;
  case WM_SETCURSOR:
    // Over the list itself the cursor is the one the last mouse move chose; over the editor
    // it is the editor's.
    if (w.state && static_cast<WinHandle>(wParam) == hwnd) {
      WinSetCursor(w.lastCursor ? w.lastCursor : w.arrowCursor);
      result = 1;
      break;
    }
    result = WinDefProc(hwnd, msg, wParam, lParam);
    break;
  default: result = WinDefProc(hwnd, msg, wParam, lParam); break;
  }
  return result;
}

void DynaListRegister() {
  WinClass c{};
  c.style = CS_HREDRAW | CS_VREDRAW | CS_PARENTDC; // double clicks are its own
  c.proc = DynaListWndProc;
  c.className = "DYNALIST";
  WinRegisterClass(c);
}

void DynaListAttach(MemHandle state) {
  WinHandle control = 0;
  // The lock ends with this statement, before the send; OnAttach takes its own. Host and controlId
  // must be set by now.
  if (DynaListLock s(state); s) control = WinGetItem(s->host, static_cast<uint32_t>(s->controlId));
  if (control) WinSendMessage(control, DYNALIST_ATTACH, 0, static_cast<LParam>(state));
}

void DynaListDetach(MemHandle list) {
  WinHandle control = 0;
  if (DynaListLock s(list); s) control = s->control;
  if (control) WinSendMessage(control, DYNALIST_DETACH, 0, 0);
}

MemHandle DynaListGetHandle(WinHandle hostDialog, int16_t controlId) {
  WinHandle control = WinGetItem(hostDialog, static_cast<uint32_t>(controlId));
  return control ? static_cast<MemHandle>(WinSendMessage(control, DYNALIST_GET_STATE, 0, 0)) : 0;
}

MemHandle DynaListShow(WinHandle hostDialog, int16_t controlId, int32_t showCommand) {
  WinHandle control = WinGetItem(hostDialog, static_cast<uint32_t>(controlId));
  if (!control) return 0;
  WinShow(control, showCommand);
  // The command's high word is 0 and its answer is the attached state, the same handle
  // DynaListGetHandle returns, or 0 while detached.
  return static_cast<MemHandle>(
      WinSendMessage(control, WM_COMMAND, DYNALIST_CMD_STATE, static_cast<LParam>(control)));
}

int16_t DynaListGetCaption(MemHandle, char*) {
  return 0;
}

// Answers 0 when no edit is open or no control is attached, otherwise what DynaListFinishEdit
// returns. The test value survives its trip through the unsigned high word: -1 travels as 65535
// and is cast back to -1.
int16_t DynaListSendEndEdit(MemHandle state, int16_t test) {
  WinHandle control = 0;
  if (DynaListLock s(state); s) {
    if (!s->Editing()) return 0;
    control = s->control;
  }
  if (!control) return 0;
  return static_cast<int16_t>(WinSendMessage(
      control, WM_COMMAND, WinMakeWParam(DYNALIST_CMD_END_EDIT, static_cast<uint16_t>(test)),
      static_cast<LParam>(control)));
}

void DynaListSyncScrollBar(DynaListState& s) {
  if (!s.scrollBar) return;
  // The range is the number of rows that don't fit: 30 rows with 10 visible give 20, and a list
  // that fits gives 0.
  ScrollBarSetMax(s.scrollBar, std::max(0, s.rowCount - s.visibleRows));
  ScrollBarClearPage(s.scrollBar);
  ScrollBarSetPos(s.scrollBar, std::max<int32_t>(0, s.selection - s.visibleRows));
}

void DynaListInvalidate(DynaListState& s, bool withHeader) {
  if (!s.control) return;
  GdiRect r = s.listRect;
  if (withHeader) r.top = s.headerRect.top;
  // A rectangle's right edge is exclusive. The extra pixel takes in the column at listRect.right,
  // which lies just before the scroll bar.
  r.right += 1;
  WinInvalidateRect(s.control, &r, false);
}

// A negative row refreshes the whole list, scroll bar included; any other row repaints its own
// band. A row scrolled out of view still counts as success, and 1 means the state couldn't be
// locked.
int16_t DynaListRefresh(MemHandle list, int16_t row) {
  DynaListLock s(list);
  if (!s) return 1;
  if (row < 0) {
    // A list that was empty may have no first row yet. Once there are rows, it starts at row 0.
    if (s->rowCount > 0 && s->firstVisible == -1) s->firstVisible = 0;
    DynaListSyncScrollBar(*s.get());
    DynaListInvalidate(*s.get(), false);
    return 0;
  }
  if (row >= s->firstVisible && row < s->firstVisible + s->visibleRows && s->control) {
    // With a list top of 20, rows 16 high and row 5 first, row 7 starts at 52. The band ends at
    // 69, one pixel past the row's height.
    int32_t top = s->listRect.top + (row - s->firstVisible) * s->rowHeight;
    GdiRect band{s->listRect.left, top, s->listRect.right + 1, top + s->rowHeight + 1};
    WinInvalidateRect(s->control, &band, false);
  }
  return 0;
}
