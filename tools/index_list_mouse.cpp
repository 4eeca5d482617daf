// The people list's mouse: the separator cursor over column edges, and a press, which sends a
// clickable title's command, drags a separator, posts a double click, follows the pointer
// with the selection, or marks a row through its box. While a button is held the list polls
// the mouse itself and dispatches no messages.
#include "core/list.h"
#include "core/person_links.h"
#include "core/store.h"
#include "platform/win.h"
#include "tools/id_list.h"
#include "tools/list_view_internal.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int16_t kMarkBit = 1;

bool ButtonHeld() {
  return WinGetAsyncKeyState(VK_LBUTTON) < 0 || WinGetAsyncKeyState(VK_RBUTTON) < 0;
}

WinPoint Pointer(WinHandle hwnd) {
  WinPoint p{};
  CtlGetCursorPos(p, hwnd);
  return p;
}

void Post(const ListViewModel& m, int16_t command) {
  WinPostMessage(m.dialog, WM_COMMAND, static_cast<WParam>(static_cast<uint16_t>(command)), 0);
}

// The column whose right separator is within 3 pixels of x, -1 when none; with draggable only
// the separators that move (an icon column's stays).
int16_t SeparatorAt(const ListViewModel& m, int32_t x, bool draggable) {
  int32_t right = m.rowsRect.left + (m.markStrip ? LISTVIEW_MARK_BOX : 0);
  for (int16_t n = 0; n < m.columnCount; ++n) {
    right += m.columns[n].width;
    if (std::abs(x - right) > 3) continue;
    if (draggable && m.columns[n].field == LISTVIEW_FIELD_ICON) continue;
    return n;
  }
  return -1;
}

void DragSeparator(IndexListWnd& w, MemHandle model, int16_t n, WinPoint press) {
  ListViewModel snapshot;
  {
    ListViewLock m(model);
    snapshot = *m.get();
  }
  int32_t left = ListViewColumnLeft(snapshot, n);
  int32_t right = left + snapshot.columns[n].width;
  int32_t nextRight = n + 1 < snapshot.columnCount ? right + snapshot.columns[n + 1].width
                                                   : snapshot.rowsRect.right;
  int32_t minX = left + 18;
  int32_t maxX = std::min<int32_t>(nextRight, snapshot.rowsRect.right) - 10;
  auto hold = [&](int32_t x) { return std::clamp(x, minX, std::max(minX, maxX)); };
  int32_t start = hold(right), x = start;
  (void)press;
  IndexListDrawSeparatorLine(w.window, snapshot, x);
  while (ButtonHeld()) {
    int32_t nx = hold(Pointer(w.window).x);
    if (nx == x) continue;
    IndexListDrawSeparatorLine(w.window, snapshot, x);
    x = nx;
    IndexListDrawSeparatorLine(w.window, snapshot, x);
  }
  IndexListDrawSeparatorLine(w.window, snapshot, x);
  int32_t moved = x - start;
  if (moved == 0) return;
  {
    ListViewLock m(model);
    m->columns[n].width = static_cast<int16_t>(m->columns[n].width + moved);
    if (n + 1 < m->columnCount)
      m->columns[n + 1].width = static_cast<int16_t>(m->columns[n + 1].width - moved);
  }
  WinInvalidateRect(w.window, nullptr, false);
  WinUpdate(w.window);
}

// A click strictly inside a clickable title posts its command; true when the press was in
// the title row at all.
bool HeaderPress(const ListViewModel& m, WinPoint p) {
  if (!m.headerHeight || p.y < m.headerRect.top || p.y >= m.headerRect.bottom) return false;
  for (int16_t n = 0; n < m.columnCount; ++n) {
    int32_t left = ListViewColumnLeft(m, n);
    int32_t right = std::min<int32_t>(left + m.columns[n].width, m.rowsRect.right);
    if (p.x > left && p.x < right && m.columns[n].commandKey) {
      Post(m, m.columns[n].commandKey);
      break;
    }
  }
  return true;
}

bool InMarkBox(const ListViewModel& m, WinPoint p, int32_t row, const GdiRect& rowRect) {
  return m.markStrip && row >= 0 && p.x >= m.rowsRect.left &&
         p.x < m.rowsRect.left + LISTVIEW_MARK_BOX && p.y >= rowRect.top && p.y < rowRect.bottom;
}

// Toggles the row's mark and says so to the dialog; a group header is the dialog's to toggle.
void ToggleMark(IndexListWnd& w, MemHandle model, int32_t row) {
  ListViewLock m(model);
  uint32_t entry = IdListGetAt(m->list, row);
  int32_t id = static_cast<int32_t>(entry & IDLIST_ID_MASK);
  switch (entry & IDLIST_TYPE_MASK) {
  case IDLIST_PERSON: {
    int16_t on = ListTestFlag(REC_PERSON, id, kMarkBit) == 1 ? 0 : 1;
    ListSetFlag(REC_PERSON, id, kMarkBit, on);
    Post(*m.get(), on ? LISTVIEW_CMD_MARKED : LISTVIEW_CMD_UNMARKED);
    break;
  }
  case IDLIST_FAMILY: {
    int32_t husband = 0, wife = 0;
    FamilyGetPartners(id, &husband, &wife);
    int16_t on = IndexListEntryMarked(entry) ? 0 : 1;
    if (husband > 0) ListSetFlag(REC_PERSON, husband, kMarkBit, on);
    if (wife > 0) ListSetFlag(REC_PERSON, wife, kMarkBit, on);
    Post(*m.get(), LISTVIEW_CMD_UNMARKED);
    break;
  }
  case IDLIST_GROUP: Post(*m.get(), LISTVIEW_CMD_GROUP_MARK); return;
  default: return;
  }
  IndexListDrawRowNow(w, *m.get(), row);
}

// Makes row the selection (redrawing both rows and telling the dialog) when it differs.
void Select(IndexListWnd& w, MemHandle model, int32_t row) {
  ListViewLock m(model);
  if (row < 0 || row >= m->count || row == m->selection) return;
  int32_t old = m->selection;
  m->selection = row;
  Post(*m.get(), m->controlId);
  IndexListDrawRowNow(w, *m.get(), old);
  IndexListDrawRowNow(w, *m.get(), row);
}

// The row under the pointer while a button is held: past the rows' edges the view scrolls one
// line and the row at that edge is taken.
int32_t FollowRow(IndexListWnd& w, MemHandle model, WinPoint p) {
  int32_t hit = ListViewHitTest(model, p);
  if (hit >= 0) return hit;
  int32_t top, visible, count, rowsTop;
  {
    ListViewLock m(model);
    top = m->topRow, visible = m->visibleRows, count = m->count, rowsTop = m->rowsRect.top;
  }
  if (p.y < rowsTop) {
    IndexListScrollTo(w, model, top - 1);
    ListViewLock m(model);
    return m->topRow;
  }
  if (hit == -2) {
    IndexListScrollTo(w, model, top + 1);
    ListViewLock m(model);
    return std::min<int32_t>(m->topRow + visible, count) - 1;
  }
  return -1;
}

} // namespace

void IndexListOnMouseMove(IndexListWnd& w, MemHandle model, WinPoint p) {
  int16_t n;
  {
    ListViewLock m(model);
    if (!m) return;
    n = SeparatorAt(*m.get(), p.x, false);
  }
  WinCursor want = n >= 0 ? w.sepCursor : w.arrowCursor;
  if (want == w.shownCursor) return;
  w.shownCursor = want;
  WinSetCursor(want);
}

void IndexListOnPress(IndexListWnd& w, MemHandle model, WinPoint p) {
  ListViewModel m;
  {
    ListViewLock locked(model);
    if (!locked) return;
    m = *locked.get();
  }
  // 1. The title row.
  if (HeaderPress(m, p)) return;
  // 2. A column separator.
  if (int16_t n = SeparatorAt(m, p.x, true); n >= 0) return DragSeparator(w, model, n, p);
  int32_t row = ListViewHitTest(model, p);
  // 3. A second press soon enough and close enough to the first.
  uint32_t now = WinGetTickCount();
  if (w.doubleClickUntil && now < w.doubleClickUntil && std::abs(p.x - w.lastClick.x) <= 3 &&
      std::abs(p.y - w.lastClick.y) <= 3) {
    w.doubleClickUntil = 0;
    uint32_t entry = row >= 0 ? IdListGetAt(m.list, row) : 0;
    if (row >= 0 && (entry & IDLIST_TYPE_MASK) != IDLIST_GROUP) Post(m, m.doubleClickCommand);
    return;
  }
  // 4. Inside the rows.
  if (p.x < m.rowsRect.left || p.x >= m.rowsRect.right || p.y < m.rowsRect.top ||
      p.y >= m.rowsRect.bottom)
    return;
  GdiRect rowRect{};
  ListViewGetRowRect(model, row, &rowRect);
  bool inBox = InMarkBox(m, p, row, rowRect);
  if (!inBox) {
    w.doubleClickUntil = now + CtlDoubleClickTime();
    w.lastClick = p;
  }
  Select(w, model, row);
  if (inBox) {
    // 5. Marking: the release must come inside the same box.
    while (ButtonHeld()) {
    }
    WinPoint at = Pointer(w.window);
    if (InMarkBox(m, at, row, rowRect) && ListViewHitTest(model, at) == row)
      ToggleMark(w, model, row);
    return;
  }
  while (ButtonHeld())
    Select(w, model, FollowRow(w, model, Pointer(w.window)));
}
