// The INDEXLIST window: its class and procedure, attaching a model (which gives the list its
// scroll bar), refreshing, scrolling and the keys.
#include "platform/win.h"
#include "platform/win_cursor.h"
#include "resources/resource_ids.h"
#include "tools/list_view.h"
#include "tools/list_view_internal.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <cstdlib>

CtlWindowState<IndexListWnd> gIndexListWnds(0);

namespace {

void OnAttach(IndexListWnd& w, MemHandle model) {
  w.model = model;
  ListViewLock m(model);
  if (!m) return;
  // The control's height becomes the frame's; its width stays.
  WinRect pos{};
  WinGetWindowRect(w.window, &pos);
  WinRect client{};
  WinGetClientRect(w.window, &client);
  WinPoint topLeft{pos.left, pos.top};
  WinScreenToClient(WinGetParent(w.window), &topLeft);
  int32_t border = (pos.bottom - pos.top) - client.bottom;
  WinMove(w.window, topLeft.x, topLeft.y, pos.right - pos.left, m->frameRect.bottom + border,
          false);
  GdiRect bar{client.right - 17, m->rowsRect.top + 1, client.right - 1, m->rowsRect.bottom};
  m->scrollBar = ScrollBarCreate(w.window, &bar);
  ScrollBarSetMax(m->scrollBar, std::max<int32_t>(0, m->count - m->visibleRows));
  ScrollBarClearPage(m->scrollBar);
  WinInvalidateRect(w.window, nullptr, false);
}

void OnDetach(IndexListWnd& w) {
  if (ListViewLock m(w.model); m) {
    ScrollBarDestroy(m->scrollBar);
    m->scrollBar = 0;
  }
  w.model = 0;
}

void OnPaint(IndexListWnd& w) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w.window, &ps);
  WinRect client{};
  WinGetClientRect(w.window, &client);
  if (ListViewLock m(w.model); m) {
    OffscreenDC off;
    OffscreenInit(off);
    GdiDC mem = OffscreenBegin(off, dc, client);
    IndexListPaint(w, *m.get(), mem, client);
    OffscreenEnd(off);
  }
  WinEndPaint(w.window, &ps);
}

// Moves the selection to row (already clamped), redrawing the two rows and scrolling just
// enough to show it.
void MoveSelection(IndexListWnd& w, MemHandle model, int32_t row) {
  int32_t old, top, visible;
  {
    ListViewLock m(model);
    if (!m || row < 0 || row == m->selection) return;
    old = m->selection;
    m->selection = row;
    top = m->topRow, visible = m->visibleRows;
    IndexListDrawRowNow(w, *m.get(), old);
    IndexListDrawRowNow(w, *m.get(), row);
  }
  if (row < top)
    IndexListScrollTo(w, model, row);
  else if (row >= top + visible)
    IndexListScrollTo(w, model, row - visible + 1);
}

void FreeObjects(IndexListWnd& w) {
  if (w.listFont) GdiDeleteObject(w.listFont);
  if (w.titleFont) GdiDeleteObject(w.titleFont);
}

} // namespace

void IndexListScrollTo(IndexListWnd& w, MemHandle model, int32_t top) {
  ListViewLock m(model);
  if (!m) return;
  int32_t max = std::max<int32_t>(0, m->count - m->visibleRows);
  top = std::clamp<int32_t>(top, 0, max);
  if (m->scrollBar) {
    ScrollBarSetMax(m->scrollBar, max);
    ScrollBarMoveTo(m->scrollBar, top);
    top = std::clamp<int32_t>(ScrollBarGetPos(m->scrollBar), 0, max);
  }
  int32_t moved = top - m->topRow;
  if (moved == 0) return;
  m->topRow = top;
  if (std::abs(moved) < m->visibleRows) {
    // Shift what is on screen and draw only the rows that came into view.
    GdiRect rows{m->rowsRect.left + 1, m->rowsRect.top + 1, m->rowsRect.right,
                 m->rowsRect.top + 1 + m->visibleRows * m->rowHeight};
    int32_t dy = -moved * m->rowHeight;
    GdiDC dc = WinGetDC(w.window);
    if (dc) {
      GdiRect from = rows;
      if (dy < 0)
        from.top -= dy;
      else
        from.bottom -= dy;
      GdiBitBlt(dc, rows.left, from.top + dy, rows.right - rows.left, from.bottom - from.top, dc,
                rows.left, from.top, SRCCOPY);
      WinReleaseDC(w.window, dc);
    }
    int32_t first = moved > 0 ? m->topRow + m->visibleRows - moved : m->topRow;
    int32_t last = moved > 0 ? m->topRow + m->visibleRows : m->topRow - moved;
    for (int32_t r = first; r < last; ++r)
      IndexListDrawRowNow(w, *m.get(), r);
  } else {
    GdiRect rows = m->rowsRect;
    rows.right += 1;
    WinInvalidateRect(w.window, &rows, false);
    WinUpdate(w.window);
  }
}

void IndexListOnKey(IndexListWnd& w, MemHandle model, int32_t vk) {
  int32_t sel, count, visible;
  WinHandle dialog;
  {
    ListViewLock m(model);
    if (!m) return;
    sel = m->selection, count = m->count, visible = m->visibleRows;
    dialog = m->dialog;
  }
  int32_t row = -1;
  switch (vk) {
  case VK_RETURN: WinPostMessage(dialog, WM_COMMAND, IDOK, 0); return;
  case VK_ESCAPE: WinPostMessage(dialog, WM_COMMAND, IDCANCEL, 0); return;
  case VK_PRIOR: row = std::max<int32_t>(0, sel - visible + 1); break;
  case VK_NEXT: row = std::min<int32_t>(count - 1, sel + visible - 1); break;
  case VK_END: row = count - 1; break;
  case VK_HOME: row = 0; break;
  case VK_UP: row = std::max<int32_t>(0, sel - 1); break;
  case VK_DOWN: row = std::min<int32_t>(count - 1, sel + 1); break;
  default: {
    bool typed = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    row = ListViewTypeAhead(model, static_cast<int16_t>(typed ? vk : 0));
    break;
  }
  }
  if (count <= 0) return; // an empty list keeps no selection
  if (row >= count) row = count - 1;
  MoveSelection(w, model, row);
}

LResult IndexListWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_NCCREATE) {
    MemHandle h = gIndexListWnds.Create(hwnd);
    if (!h) return 0;
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  MemHandle h = gIndexListWnds.Get(hwnd);
  if (!h) return WinDefProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    {
      MemLocked<IndexListWnd> w(h);
      if (ListViewLock m(w->model); m) m->scrollBar = 0;
      FreeObjects(*w.get());
    }
    gIndexListWnds.Destroy(hwnd);
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  MemLocked<IndexListWnd> p(h);
  IndexListWnd& w = *p.get();
  switch (msg) {
  case WM_CREATE:
    w.window = hwnd;
    w.listFont = CtlCreateFont(101);
    w.titleFont = CtlCreateFont(102);
    w.sepCursor = WinLoadCursorResource(IDC_CURSOR_SEP);
    if (!w.sepCursor) w.sepCursor = WinLoadCursor(IDC_SIZEWE);
    w.arrowCursor = WinLoadCursor(IDC_ARROW);
    w.shownCursor = w.arrowCursor;
    return 0;
  case WM_DESTROY:
    // The separator cursor is the resource's, made once for the program.
    WinSetCursor(w.arrowCursor);
    return 0;
  case DLM_ATTACH: OnAttach(w, static_cast<MemHandle>(lParam)); return 0;
  case DLM_DETACH: OnDetach(w); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: return 0;
  case WM_COMMAND: WinInvalidateRect(hwnd, nullptr, false); return 0;
  case WM_PAINT: OnPaint(w); return 0;
  case WM_KEYDOWN:
    if (w.model) IndexListOnKey(w, w.model, static_cast<int32_t>(wParam));
    return 0;
  case WM_VSCROLL:
    if (w.model) {
      int32_t top, visible;
      {
        ListViewLock m(w.model);
        top = m->topRow, visible = m->visibleRows;
      }
      switch (WinLoWord(wParam)) {
      case SB_LINEUP: top -= 1; break;
      case SB_LINEDOWN: top += 1; break;
      case SB_PAGEUP: top -= visible - 1; break;
      case SB_PAGEDOWN: top += visible - 1; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: top = static_cast<int16_t>(WinHiWord(wParam)); break;
      default: return 0;
      }
      IndexListScrollTo(w, w.model, top);
    }
    return 0;
  case WM_MOUSEMOVE:
    if (w.model)
      IndexListOnMouseMove(w, w.model, WinPoint{WinGetXLParam(lParam), WinGetYLParam(lParam)});
    return 0;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    WinSetFocus(hwnd);
    if (w.model)
      IndexListOnPress(w, w.model, WinPoint{WinGetXLParam(lParam), WinGetYLParam(lParam)});
    return 0;
  case WM_SETCURSOR:
    if (w.model && static_cast<WinHandle>(wParam) == hwnd) {
      WinSetCursor(w.shownCursor ? w.shownCursor : w.arrowCursor);
      return 1;
    }
    return WinDefProc(hwnd, msg, wParam, lParam);
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

void IndexListRegisterClass() {
  WinClass c{};
  c.style = CS_PARENTDC;
  c.proc = IndexListWndProc;
  c.windowExtra = 4;
  c.background = GdiGetStockObject(WHITE_BRUSH);
  c.className = INDEXLIST_CLASS;
  WinRegisterClass(c);
}

int16_t IndexListRefresh(MemHandle model, int16_t flag) {
  ListViewLock m(model);
  if (!m) return 1;
  WinHandle control = WinGetItem(m->dialog, static_cast<uint32_t>(m->controlId));
  if (flag == 1) {
    GdiRect strip{m->rowsRect.left, m->rowsRect.top, m->rowsRect.left + LISTVIEW_MARK_BOX + 1,
                  m->rowsRect.bottom};
    if (control) WinInvalidateRect(control, &strip, false);
    return 0;
  }
  int32_t max = std::max<int32_t>(0, m->count - m->visibleRows);
  if (m->scrollBar) {
    ScrollBarSetMax(m->scrollBar, max);
    ScrollBarClearPage(m->scrollBar);
    ScrollBarSetPos(m->scrollBar, std::max<int32_t>(0, m->selection - m->visibleRows));
  }
  ListViewClampTop(*m.get());
  if (control) {
    GdiRect r{m->headerRect.left, m->headerRect.top, m->rowsRect.right + 1, m->rowsRect.bottom};
    WinInvalidateRect(control, &r, false);
  }
  return 0;
}
