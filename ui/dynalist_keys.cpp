// The grid list's keys and scrolling: moving the selection, Tab through the editable cells,
// Enter and Esc for the dialog, and the scroll bar's modes.
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dynalist_window.h"

#include <algorithm>

namespace {

// Turns keys and scroll requests into a new selection, scroll position or open cell. DynaListOnKey
// sends Tab to OnTab and the movement keys to OnMove, and posts a command to the host for Enter
// and Esc. All of these first ask for the open editor to be ended and stop when that is refused,
// so selection and position do not move away under text that was not accepted. OnTab and OnMove
// release their lock on the state before they scroll, repaint or open an editor, as those calls
// work on the same list.
bool EditableText(uint16_t type) {
  switch (type) {
  case DynaListCode('R', 'd'):
  case DynaListCode('R', 'p'):
  case DynaListCode('R', 's'):
  case DynaListCode('T', 'f'):
  case DynaListCode('T', 't'):
  case DynaListCode('T', 'x'): return true;
  default: return false;
  }
}

// The types accepted here must be ones for which DynaListOpenEditor has options, or Tab would stop
// at a cell that does not open.
bool IsEditable(const DynaListColumn& c) {
  return c.editable && c.visible && EditableText(c.type);
}

// The next editable column after from (forward) or before it, -1 when none.
int16_t NextEditable(const DynaListState& s, int16_t from, bool forward) {
  // The start column itself is not tested: -1 going forward begins at column 0, and n going back
  // begins at n - 1.
  int16_t n = DynaListVisibleColumns(s);
  if (forward) {
    for (int16_t c = static_cast<int16_t>(from + 1); c < n; ++c)
      if (IsEditable(s.columns[c])) return c;
  } else {
    for (int16_t c = static_cast<int16_t>(from - 1); c >= 0; --c)
      if (IsEditable(s.columns[c])) return c;
  }
  return -1;
}

// Scrolls so that the selection is in view.
void ShowSelection(DynaListWnd& w, MemHandle list) {
  int16_t sel, top, visible;
  {
    DynaListLock s(list);
    sel = s->selection, top = s->firstVisible, visible = s->visibleRows;
  }
  if (sel < 0) return;
  // The list moves only as far as needed. With top 5 and 10 visible rows, selecting row 15 gives
  // top 15 - 10 + 1 = 6, and selecting row 3 gives top 3.
  if (sel < top)
    DynaListScrollTo(w, list, 1, sel);
  else if (sel >= top + visible)
    DynaListScrollTo(w, list, 1, sel - visible + 1);
}

void OnTab(DynaListWnd& w, MemHandle list, bool back) {
  int16_t oldSel;
  {
    DynaListLock s(list);
    if (s->rowCount == 0) return;
    if (s->selection < 0) s->selection = 0;
    oldSel = s->selection;
  }
  // Read before the editor is ended, because ending it resets the edited column to -1.
  int16_t edited = DynaListGetEditCol(list);
  if (DynaListSendEndEdit(list, 1)) return;
  int16_t row, column;
  {
    DynaListLock s(list);
    if (!s->tabEditing) return;
    int16_t n = DynaListVisibleColumns(*s.get());
    row = s->selection;
    column = edited < 0 ? NextEditable(*s.get(), back ? n : -1, !back)
                        : NextEditable(*s.get(), edited, !back);
    // Past the row's last editable column the search restarts in the neighbouring row and wraps
    // round: of 3 rows, Tab leads from row 2 to row 0 and Shift+Tab from row 0 to row 2.
    if (column < 0) {
      column = NextEditable(*s.get(), back ? n : -1, !back);
      if (column < 0) return; // no editable column at all
      row = back ? static_cast<int16_t>(row > 0 ? row - 1 : s->rowCount - 1)
                 : static_cast<int16_t>(row + 1 < s->rowCount ? row + 1 : 0);
    }
    s->selection = row;
  }
  // Scrolling ends any editing, and the editor is placed at the cell's current rectangle, so the
  // row must be in view before the editor opens.
  ShowSelection(w, list);
  DynaListRefresh(list, oldSel);
  DynaListOpenEditor(w, list, row, column, false);
  DynaListLock s(list);
  if (row != oldSel) DynaListPostHost(*s.get(), s->controlId);
}

void OnMove(DynaListWnd& w, MemHandle list, int32_t vk) {
  if (DynaListSendEndEdit(list, 1)) return;
  int16_t oldSel, sel;
  {
    DynaListLock s(list);
    if (s->rowCount == 0) return;
    int16_t last = static_cast<int16_t>(s->rowCount - 1), v = s->visibleRows;
    oldSel = sel = s->selection;
    switch (vk) {
    // A page step keeps one row in common: with 10 visible rows, row 20 goes to 11 or 29. With
    // nothing selected, sel is -1 and both Up and Down give row 0.
    case VK_PRIOR: sel = static_cast<int16_t>(std::max(0, sel - v + 1)); break;
    case VK_NEXT: sel = static_cast<int16_t>(std::min<int32_t>(sel + v - 1, last)); break;
    case VK_END: sel = last; break;
    case VK_HOME: sel = 0; break;
    case VK_UP: sel = static_cast<int16_t>(std::max(0, sel - 1)); break;
    case VK_DOWN: sel = static_cast<int16_t>(std::min<int32_t>(sel + 1, last)); break;
    default: return;
    }
    s->selection = sel;
  }
  // The old row is repainted to drop its highlight; when nothing was selected, -1 repaints the
  // whole list.
  DynaListRefresh(list, oldSel);
  ShowSelection(w, list);
  DynaListRefresh(list, sel);
  WinUpdate(w.window);
  DynaListLock s(list);
  if (sel != oldSel) DynaListPostHost(*s.get(), s->controlId);
}

} // namespace

void DynaListOnKey(DynaListWnd& w, MemHandle list, int32_t vk) {
  switch (vk) {
  // A negative key state means that Shift is held down.
  case VK_TAB: OnTab(w, list, WinGetKeyState(VK_SHIFT) < 0); break;
  case VK_RETURN:
    if (DynaListSendEndEdit(list, 1) == 0) {
      DynaListLock s(list);
      DynaListPostHost(*s.get(), IDOK);
    }
    break;
  case VK_ESCAPE:
    // A duplicate name is refused here too: Esc keeps the typed text, so it must pass the
    // same test as any other way of leaving the cell.
    if (DynaListSendEndEdit(list, 1) == 0) {
      DynaListLock s(list);
      DynaListPostHost(*s.get(), IDCANCEL);
    }
    break;
  case VK_PRIOR:
  case VK_NEXT:
  case VK_END:
  case VK_HOME:
  case VK_UP:
  case VK_DOWN: OnMove(w, list, vk); break;
  default: break;
  }
}

bool DynaListScrollTo(DynaListWnd& w, MemHandle list, int16_t mode, int32_t thumb) {
  if (DynaListSendEndEdit(list, 1)) return false;
  DynaListLock s(list);
  int32_t t = std::max<int16_t>(s->firstVisible, 0), v = s->visibleRows, n = s->rowCount;
  int32_t top = t;
  switch (mode) {
  case 1: top = thumb; break;
  case 2: top = std::max(0, t - 1); break;
  // With fewer rows than fit, n - v is negative; the clamps below bring the result back to 0.
  case 3: top = std::min(t + 1, n - v); break;
  // A page up keeps one row in common: with 10 visible rows, top 12 goes to 3, and any top below
  // 10 goes to 0.
  case 4: top = t < v ? 0 : t - v + 1; break;
  case 5: top = std::min(t + v - 1, n - v); break;
  default: break;
  }
  int32_t max = std::max(0, n - v);
  if (s->scrollBar) {
    // The range is set before the move so that the new position is judged against the current row
    // count; the position is then read back from the bar.
    ScrollBarSetMax(s->scrollBar, max);
    ScrollBarMoveTo(s->scrollBar, std::clamp(top, 0, max));
    top = ScrollBarGetPos(s->scrollBar);
  }
  top = std::clamp(top, 0, max);
  if (top != s->firstVisible) {
    s->firstVisible = static_cast<int16_t>(top);
    DynaListInvalidate(*s.get(), false);
    WinUpdate(w.window);
  }
  // True means only that no editor refused to close, even if the list did not move.
  return true;
}

void DynaListOnScroll(DynaListWnd& w, MemHandle list, int16_t mode, int32_t thumb) {
  DynaListScrollTo(w, list, mode, thumb);
}
