// The grid list's mouse: the resize cursor over column edges, and a press, which resizes a
// column, sorts by a header, posts a double click, or selects, drags a row, ticks a box,
// marks a row, chooses from a cell's popup or opens the in-place editor. While a button is
// held the list polls the mouse itself and dispatches no messages.
#include "core/item_block.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dynalist_window.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Turns a press into one action by trying the column edge, the header, the double click and the
// cell in that order. A press on a cell first ends a running edit and moves the selection, then
// polls the mouse in the way its CellKind asks for. Row moves, host commands, the editor and
// changes to boxes and marks wait for the release, while a popup stores its choice itself. The
// window object carries the place and deadline of the first click from one press to the next.
enum class CellKind { Other, Check, Mark, OneOrNone, Popup, Text };

// Check toggles its own cell, Mark sets one row of the column and clears the others, and OneOrNone
// also lets the marked row be cleared. Codes not listed here only select or drag.
CellKind KindOf(uint16_t type) {
  switch (type) {
  case DynaListCode('C', 'x'): return CellKind::Check;
  case DynaListCode('C', 'b'):
  case DynaListCode('C', 'g'):
  case DynaListCode('C', 'l'):
  case DynaListCode('C', 'r'): return CellKind::Mark;
  case DynaListCode('M', 'l'):
  case DynaListCode('M', 'r'): return CellKind::OneOrNone;
  case DynaListCode('P', 'u'): return CellKind::Popup;
  case DynaListCode('R', 'd'):
  case DynaListCode('R', 'p'):
  case DynaListCode('R', 's'):
  case DynaListCode('T', 'f'):
  case DynaListCode('T', 't'):
  case DynaListCode('T', 'x'): return CellKind::Text;
  default: return CellKind::Other;
  }
}

bool ButtonHeld() {
  // The key state is negative while a button is down. It is read directly from the system, so the
  // polling loops see a release without handling messages.
  return WinGetAsyncKeyState(VK_LBUTTON) < 0 || WinGetAsyncKeyState(VK_RBUTTON) < 0;
}

WinPoint Pointer(WinHandle hwnd) {
  WinPoint p{};
  CtlGetCursorPos(p, hwnd);
  return p;
}

// The right and bottom edges lie outside, so a point between two adjoining rectangles belongs to
// one of them only.
bool Inside(const GdiRect& r, WinPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The resizable column whose right edge is within 3 pixels of x, -1 when none.
int16_t EdgeAt(const DynaListState& s, int32_t x, int32_t* left) {
  if (!s.columnLines) return -1;
  int32_t edgeLeft = s.listRect.left;
  int16_t n = DynaListVisibleColumns(s);
  for (int16_t c = 0; c < n; ++c) {
    int32_t right = edgeLeft + s.columns[c].width;
    if (s.columns[c].resizable && std::abs(x - right) <= 3) {
      if (left) *left = edgeLeft;
      return c;
    }
    // The edge advances past fixed columns too. With widths 100 and 80 from 0, x = 102 hits column
    // 0 and x = 178 hits column 1, whose edge is at 180.
    edgeLeft = right;
  }
  return -1;
}

void ResizeColumn(DynaListWnd& w, MemHandle list, int16_t c, int32_t left, WinPoint press) {
  // A nonzero answer means the edit did not end, and the columns then stay as they are.
  if (DynaListSendEndEdit(list, 1)) return;
  int32_t minX, maxX;
  DynaListState snapshot;
  {
    DynaListLock s(list);
    int32_t right = left + s->columns[c].width;
    int32_t next = c + 1 < s->columnCount ? s->columns[c + 1].width : 0;
    // The column keeps at least 18 pixels and normally leaves its neighbour 10. From left 100 with
    // widths 80 and 60, the line can move between 118 and 180 + 60 - 10 = 230, if the list is wide
    // enough.
    minX = left + 18;
    maxX = std::min<int32_t>(right + next - 10, s->listRect.right - 10);
    // The copy lets the loop draw without holding a lock.
    snapshot = *s.get();
  }
  // std::clamp needs its low bound not to exceed the high one, which a narrow neighbour could
  // otherwise cause.
  int32_t x = std::clamp(press.x, minX, std::max(minX, maxX));
  int32_t start = x;
  DynaListDrawResizeLine(w.window, snapshot, x);
  while (ButtonHeld()) {
    int32_t nx = std::clamp(Pointer(w.window).x, minX, std::max(minX, maxX));
    if (nx != x) {
      // Drawing again at the old place takes the line away, so each draw needs its partner; the
      // call after the loop removes the last one.
      DynaListDrawResizeLine(w.window, snapshot, x);
      x = nx;
      DynaListDrawResizeLine(w.window, snapshot, x);
    }
  }
  DynaListDrawResizeLine(w.window, snapshot, x);
  DynaListLock s(list);
  int32_t moved = x - start; // a press that does not move changes nothing
  // The neighbour pays for the change, so the total width stays the same. Pressing at 182 and
  // releasing at 200 moves 18, and widths 80 and 60 become 98 and 42.
  s->columns[c].width = static_cast<int16_t>(s->columns[c].width + moved);
  if (c + 1 < s->columnCount)
    s->columns[c + 1].width = static_cast<int16_t>(s->columns[c + 1].width - moved);
  DynaListInvalidate(*s.get(), true);
}

// A header click: the column strictly more than 3 pixels inside its edges.
bool HeaderClick(MemHandle list, WinPoint p) {
  int16_t column = -1;
  bool sortable = false;
  {
    DynaListLock s(list);
    if (!s->headerHeight || !s->columnLines || p.y >= s->listRect.top) return false;
    int32_t x = s->listRect.left;
    int16_t n = DynaListVisibleColumns(*s.get());
    for (int16_t c = 0; c < n; ++c) {
      int32_t right = x + s->columns[c].width;
      if (p.x > x + 3 && p.x < right - 3) {
        column = c, sortable = s->columns[c].sortable != 0;
        break;
      }
      x = right;
    }
  }
  // The press was in the header but too near an edge or past the columns. It counts as handled, so
  // it never reaches the rows.
  if (column < 0) return true;
  if (sortable)
    DynaListSort(list, column);
  else
    WinMessageBeep(MB_OKCANCEL);
  return true;
}

void RedrawRow(DynaListWnd& w, MemHandle list, int16_t row) {
  // A negative row must stop here, because DynaListRefresh takes -1 as the whole list.
  if (row < 0) return;
  DynaListRefresh(list, row);
  WinUpdate(w.window);
}

// Moves the selection with the pointer; answers false when the press is outside the rows.
bool TrackSelection(DynaListWnd& w, MemHandle list, WinPoint p) {
  int16_t hit = DynaListHitTestRow(list, p);
  int16_t old = DynaListGetSel(list);
  // A pointer above or below the list scrolls it and then selects the first or last row in view.
  // With top 5, 10 visible rows and 12 rows in all, below gives min(15, 12) - 1 = 11.
  if (hit == -1 || hit == -2) {
    int16_t mode = hit == -1 ? 2 : 3;
    DynaListScrollTo(w, list, mode, 0);
    DynaListLock s(list);
    // The first visible row can be -1 after DynaListSetSel clears the selection.
    int16_t top = std::max<int16_t>(s->firstVisible, 0);
    hit = hit == -1 ? top
                    : static_cast<int16_t>(std::min(top + s->visibleRows, (int)s->rowCount) - 1);
  }
  // The codes -3 and -4, for empty space under the rows and a point beside the list, leave the
  // selection alone.
  if (hit < 0) return false;
  if (hit != old) {
    {
      DynaListLock s(list);
      s->selection = hit;
    }
    RedrawRow(w, list, old);
    RedrawRow(w, list, hit);
  }
  return true;
}

// Callers remember whether the frame is showing, so that calls come in pairs and the box ends as
// it began.
void InvertBoxFrame(WinHandle hwnd, const GdiRect& box) {
  GdiDC dc = WinGetDC(hwnd);
  GdiRect inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  GdiRgn rgn = GdiCreateRectRgnIndirect(inner);
  int mix = GdiSetROP2(dc, R2_NOT); // drawn twice it is gone
  GdiFrameRgn(dc, rgn, GdiGetStockObject(BLACK_BRUSH), 1, 1);
  GdiSetROP2(dc, mix);
  GdiDeleteObject(rgn);
  WinReleaseDC(hwnd, dc);
}

void SetMarks(MemHandle list, int16_t row, int16_t column, bool oneOrNone) {
  int16_t count = DynaListGetCount(list);
  int16_t was = 0;
  // The old value has to be read before the loop overwrites it. Pressing a row that holds 1 gives
  // 0 for OneOrNone, leaving no row marked, but 1 again for Mark.
  ItemGetPart(DynaListGetRow(list, row), column, 2, &was);
  for (int16_t r = 0; r < count; ++r) {
    int16_t v = r == row ? (oneOrNone && was > 0 ? 0 : 1) : 0;
    ItemSetPart(DynaListGetRow(list, r), column, 2, &v);
  }
  DynaListRefresh(list, -1);
}

void ChoosePopup(DynaListWnd& w, MemHandle list, int16_t row, int16_t column, const GdiRect& cell) {
  MemHandle choices = 0;
  {
    DynaListLock s(list);
    choices = s->columns[column].data;
  }
  MemHandle block = DynaListGetRow(list, row);
  if (!choices || !block) return;
  int16_t current = 0;
  ItemGetPart(block, column, 2, &current);
  // Only the current choice carries the check mark.
  int16_t n = ItemListGetCount(choices);
  // The choice list belongs to the column and serves all its rows, so the check marks are set
  // afresh for the pressed cell. Cells count from 0 and items from 1: a stored 2 checks item 3,
  // and choosing item 5 stores 4.
  for (int16_t i = 1; i <= n; ++i)
    ItemListSetCheck(choices, i, i == current + 1 ? 1 : 0);
  GdiRect screen = cell;
  CtlRectToScreen(w.window, screen);
  int16_t chosen = PopupChooseWhileHeld(choices, &screen, static_cast<int16_t>(current + 1));
  // A dismissed popup answers 0 or -1: the cell keeps its choice.
  if (chosen < 1 || chosen - 1 == current) return;
  int16_t stored = static_cast<int16_t>(chosen - 1);
  ItemSetPart(block, column, 2, &stored);
  DynaListRefresh(list, -1);
}

// Drags the selected row; answers the target row, -1 when the row stays, or -2 when the row
// was dragged out of a list with a drag command.
int16_t DragRow(DynaListWnd& w, MemHandle list, WinPoint press, bool dragOut) {
  bool started = false;
  WinPoint p = press;
  GdiRect frame{};
  uint32_t shown = 0;
  auto hide = [&] {
    // A second XOR over the same region erases the frame, so the region must be kept until then
    // and deleted only afterwards.
    if (shown) CtlXorFrameRgn(shown), GdiDeleteObject(shown), shown = 0;
  };
  while (ButtonHeld()) {
    p = Pointer(w.window);
    if (!started) {
      // Only a vertical move of 2 pixels starts a drag; moving sideways does not.
      if (std::abs(p.y - press.y) < 2) continue;
      if (dragOut) return -2;
      started = true;
    }
    GdiRect list_, rowRect{};
    int16_t rowHeight, first, count, visible;
    {
      // The state is read anew on each pass because scrolling changes the first visible row.
      DynaListLock s(list);
      list_ = s->listRect, rowHeight = s->rowHeight;
      first = s->firstVisible, count = s->rowCount, visible = s->visibleRows;
    }
    DynaListGetSelRect(list, &rowRect);
    int32_t bottom = list_.bottom;
    // When the rows end before the list does, the frame stops at the last row: 3 rows of 20 from
    // top 12 end at 72, so y goes no further than 71.
    if (count - first < visible) bottom = list_.top + (count - first) * rowHeight;
    int32_t y = std::clamp(p.y, list_.top, std::max(list_.top, bottom - 1));
    if (p.y <= list_.top && first > 0) DynaListScrollTo(w, list, 2, 0);
    if (p.y >= list_.bottom - 1 && first + visible < count) DynaListScrollTo(w, list, 3, 0);
    hide();
    if (p.x < list_.left || p.x > list_.right) continue;
    int32_t h = rowRect.bottom - rowRect.top;
    // The frame is centred on the pointer and keeps the row's height: with h = 19 and y = 50 it
    // runs from 41 to 60.
    frame = GdiRect{rowRect.left, y - h / 2, rowRect.right, y - h / 2 + h};
    GdiRect screen = frame;
    CtlRectToScreen(w.window, screen);
    shown = CtlRectRegion(screen);
    CtlXorFrameRgn(shown);
  }
  hide();
  if (!started) return -1;
  int16_t sel = DynaListGetSel(list);
  int16_t hit = DynaListHitTestRow(list, p);
  int16_t count = DynaListGetCount(list);
  // A release above the list means the first row, and one below it or in the empty space means the
  // last. Beside the list the row stays where it was.
  if (hit == -1)
    hit = 0;
  else if (hit == -2 || hit == -3)
    hit = static_cast<int16_t>(count - 1);
  else if (hit == -4)
    hit = sel;
  return hit == sel ? -1 : hit;
}

} // namespace

void DynaListOnMouseMove(DynaListWnd& w, MemHandle list, WinPoint p) {
  int16_t edge;
  {
    DynaListLock s(list);
    if (!s) return;
    edge = EdgeAt(*s.get(), p.x, nullptr);
  }
  WinCursor want = edge >= 0 ? w.sepCursor : w.arrowCursor;
  // The cursor is set only when it changes, not on each move of the mouse.
  if (want != w.lastCursor) {
    w.lastCursor = want;
    WinSetCursor(want);
  }
}

// The list must be a live handle, since the state is used here without testing the lock.
void DynaListOnPress(DynaListWnd& w, MemHandle list, WinPoint p) {
  // 1. A column edge.
  int32_t left = 0;
  int16_t edge;
  {
    DynaListLock s(list);
    edge = EdgeAt(*s.get(), p.x, &left);
    // EdgeAt looks at x alone, so a press above the header or below the list is ruled out here.
    if (edge >= 0 && (p.y < s->headerRect.top || p.y > s->listRect.bottom)) edge = -1;
  }
  if (edge >= 0) return ResizeColumn(w, list, edge, left, p);
  // 2. The header.
  if (HeaderClick(list, p)) return;
  // 3. A double click.
  uint32_t now = WinGetTickCount();
  // A deadline of 0 means that no first click is waiting. It is cleared on a hit, so a third click
  // does not count as another double click.
  if (w.doubleClickUntil && now < w.doubleClickUntil && std::abs(p.x - w.firstClick.x) <= 3 &&
      std::abs(p.y - w.firstClick.y) <= 3) {
    w.doubleClickUntil = 0;
    DynaListLock s(list);
    DynaListPostHost(*s.get(), s->doubleClickCmd);
    return;
  }
  // 4. The cell under the pointer.
  int16_t row = DynaListHitTestRow(list, p);
  MemHandle block = DynaListGetRow(list, row);
  if (block && ItemGetKind(block) == 0) return;
  int16_t column = DynaListHitTestCol(list, p);
  GdiRect cell{};
  if (row >= 0 && column >= 0) DynaListGetCellRect(list, row, column, &cell);
  CellKind kind = CellKind::Other;
  bool editHere = false, inList, moveRows, dragOut, firstClick;
  int16_t oldSel;
  {
    DynaListLock s(list);
    if (column >= 0) kind = KindOf(s->columns[column].type);
    // The earlier selection is kept from before tracking: it decides whether the row was already
    // selected, which editing needs unless firstClickEdit is set, and later whether the host hears
    // of a change.
    oldSel = s->selection;
    editHere = kind == CellKind::Text && s->columns[column].editable && row >= 0 &&
               (s->firstClickEdit || row == oldSel) &&
               !(s->Editing() && row == oldSel && column == s->editColumn);
    inList = Inside(s->listRect, p);
    moveRows = s->moveRows != 0;
    dragOut = s->dragCmd != 0;
    firstClick = s->Editing() && row == oldSel && column == s->editColumn;
  }
  // 5. A press inside the edited cell belongs to the editor.
  if (firstClick) return;
  if (DynaListSendEndEdit(list, 1)) return;
  if (!inList) return;
  // 6. Track the mouse while a button is held.
  if (!TrackSelection(w, list, p)) {
    // Nothing was hit, but the press still lasts until the release.
    while (ButtonHeld()) {
    }
    return;
  }
  bool boxInside = false, markInside = false;
  int16_t target = -1;
  GdiRect box{cell.left + 6, cell.top, cell.left + 20, cell.top + 14}; // x + 7 .. x + 21
  switch (kind) {
  case CellKind::Popup: ChoosePopup(w, list, row, column, cell); break;
  case CellKind::Check: {
    // A cell without a part has no box, like a negative value.
    int16_t value = -1;
    if (ItemGetPart(block, column, -1, nullptr) > 0) ItemGetPart(block, column, 2, &value);
    bool shown = false;
    while (ButtonHeld()) {
      bool in = value >= 0 && Inside(box, Pointer(w.window));
      // The frame is inverted only when the pointer crosses the box's border, so it shows while a
      // release would count.
      if (in != shown) InvertBoxFrame(w.window, box), shown = in;
    }
    if (shown) InvertBoxFrame(w.window, box);
    boxInside = value >= 0 && Inside(box, Pointer(w.window));
    break;
  }
  case CellKind::Mark:
  case CellKind::OneOrNone:
    while (ButtonHeld()) {
    }
    markInside = Inside(cell, Pointer(w.window));
    break;
  default:
    // The time runs from the press, so a long hold or drag uses it up. Only this branch arms a
    // double click; popups, boxes and marks do not.
    w.doubleClickUntil = WinGetTickCount() + CtlDoubleClickTime();
    w.firstClick = p;
    if (moveRows || dragOut) {
      target = DragRow(w, list, p, dragOut);
    } else {
      while (ButtonHeld())
        TrackSelection(w, list, Pointer(w.window));
    }
    break;
  }
  // 7. After the release.
  if (target >= 0) {
    // DynaListMoveRow does not touch the selection, so it is set to the target to stay with the
    // dragged row.
    int16_t sel = DynaListGetSel(list);
    DynaListMoveRow(list, sel, target);
    DynaListSetSel(list, target);
    DynaListRefresh(list, -1);
  }
  // The copy is taken after the move, so it holds the final selection, and the posts and the
  // editor can work without a lock.
  DynaListState s;
  {
    DynaListLock locked(list);
    s = *locked.get();
  }
  if (s.selection != oldSel) DynaListPostHost(s, s.controlId);
  if (target == -2) DynaListPostHost(s, s.dragCmd);
  if (editHere && target != -2 && s.selection == row) {
    // If a second click may still come and the host has a command for it, the editor waits for the
    // outcome; otherwise the first click of a double click would open it.
    if (WinGetTickCount() < w.doubleClickUntil && s.doubleClickCmd && CtlWaitDoubleClick()) {
      w.doubleClickUntil = 0;
      DynaListPostHost(s, s.doubleClickCmd);
    } else {
      DynaListOpenEditor(w, list, row, column, false);
    }
  }
  if (boxInside) {
    int16_t value = 0;
    // The value is read again and flipped, and any nonzero value becomes 0.
    ItemGetPart(block, column, 2, &value);
    value = value == 0 ? 1 : 0;
    ItemSetPart(block, column, 2, &value);
    DynaListRefresh(list, row);
  }
  if (markInside) SetMarks(list, row, column, kind == CellKind::OneOrNone);
}
