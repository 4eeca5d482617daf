// The grid list's rows: inserting (growing the row slots in the kind's steps), removing,
// moving, clearing, and sorting by a column. Rows are item block handles, so every change
// moves 4-byte slots only.
#include "core/date_value.h"
#include "core/item_block.h"
#include "core/str_compare.h"
#include "ui/dynalist_state.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the row handles packed together in list order, growing the block before a row goes in and
// closing the gap when one comes out. The list owns its rows until DynaListRemoveRow hands one
// back to the caller. KeyKind decides how a column compares, for single comparisons and for
// sorting alike. Removing and sorting end a running edit first and redraw, while inserting and
// moving leave the redraw to the caller.
enum class SortKey { Date, Text, None };

// Columns of other types have no order: their rows compare as equal and a sort leaves them in
// place.
SortKey KeyKind(uint16_t type) {
  if (type == DynaListCode('R', 'd')) return SortKey::Date;
  if (type == DynaListCode('R', 'p') || type == DynaListCode('T', 'x')) return SortKey::Text;
  return SortKey::None;
}

int32_t DateKey(MemHandle row, int16_t part) {
  int32_t value = 0; // a missing part is a date value of 0
  ItemGetPart(row, part, 4, &value);
  return value;
}

std::string TextKey(MemHandle row, int16_t part) {
  char text[ITEM_TEXT_MAX + 1];
  int16_t got = ItemGetPart(row, part, ITEM_TEXT_MAX, text);
  // The returned length is clamped before it is used as an index, and the buffer has one byte more
  // than the longest text for the terminator.
  text[std::clamp<int16_t>(got, 0, ITEM_TEXT_MAX)] = '\0';
  return text;
}

int16_t Sign(int32_t v) {
  // Only the sign survives the narrowing to 16 bits; a plain cast would turn 65536 into 0, which
  // means equal.
  return static_cast<int16_t>(v < 0 ? -1 : v > 0 ? 1 : 0);
}

} // namespace

int16_t DynaListCompareRows(MemHandle list, MemHandle a, MemHandle b, int16_t column) {
  uint16_t type;
  {
    DynaListLock s(list);
    if (!s || column < 0 || column >= s->columnCount) return 0;
    type = s->columns[column].type;
  }
  switch (KeyKind(type)) {
  case SortKey::Date: {
    int32_t x = DateKey(a, column), y = DateKey(b, column);
    // Comparing avoids the overflow that subtracting two distant dates could cause.
    return static_cast<int16_t>(x < y ? -1 : x > y ? 1 : 0);
  }
  case SortKey::Text:
    return Sign(StrCompareNoCase(TextKey(a, column).c_str(), TextKey(b, column).c_str()));
  case SortKey::None: return 0;
  }
  return 0;
}

int16_t DynaListInsertRow(MemHandle list, MemHandle row, int16_t index) {
  if (!list || !row) return -1;
  int16_t count, capacity, step;
  {
    DynaListLock s(list);
    if (!s) return -1;
    count = s->rowCount, capacity = s->capacity, step = s->growStep;
  }
  // A list of an unknown kind has no growth step and takes no rows.
  if (step <= 0) return -1;
  if (count >= capacity) {
    // This rounds up to the next multiple of the step: 12 rows with step 5 grow to 15, and 150
    // with step 50 to 200. A list whose first allocation of slots failed starts again from 0 here.
    int32_t grown = count + step - (count % step);
    if (grown > INT16_MAX || !MemRealloc(list, DynaListBlockSize(grown))) return -1;
    DynaListLock s(list);
    s->capacity = static_cast<int16_t>(grown);
  }
  // The block may have moved while growing, so it is locked again before the slots are used.
  DynaListLock s(list);
  // An index out of range, such as -1, appends; the answer is the place the row really took.
  if (index < 0 || index >= s->rowCount) index = s->rowCount;
  MemHandle* rows = s->Rows();
  std::memmove(rows + index + 1, rows + index, sizeof(MemHandle) * (s->rowCount - index));
  rows[index] = row;
  ++s->rowCount;
  return index;
}

MemHandle DynaListRemoveRow(MemHandle list, int16_t index) {
  if (!list) return 0;
  // The edit ends while the row is still in its slot, and this happens even when the index turns
  // out to be invalid.
  DynaListSendEndEdit(list, 0);
  MemHandle row;
  {
    DynaListLock s(list);
    if (!s || index < 0 || index >= s->rowCount) return 0;
    MemHandle* rows = s->Rows();
    row = rows[index];
    // The count drops first, so it gives the number of slots to move: taking index 1 out of 5 rows
    // leaves 4 and moves 3.
    --s->rowCount;
    std::memmove(rows + index, rows + index + 1, sizeof(MemHandle) * (s->rowCount - index));
    // Removing the last row of the list moves the selection up one, and to -1 when no row is left.
    if (s->selection > s->rowCount - 1) s->selection = static_cast<int16_t>(s->rowCount - 1);
    // The view is pulled back so that it does not run past the end: 10 rows with 8 visible allow a
    // top row of 2 at most.
    int16_t lastTop = static_cast<int16_t>(std::max(0, s->rowCount - s->visibleRows));
    s->firstVisible = std::min(s->firstVisible, lastTop);
  }
  DynaListRefresh(list, -1);
  return row;
}

// The handle still belongs to the list, so the caller must not free it.
MemHandle DynaListGetRow(MemHandle list, int16_t index) {
  DynaListLock s(list);
  if (!s || index < 0 || index >= s->rowCount) return 0;
  return s->Row(index);
}

int16_t DynaListGetCount(MemHandle list) {
  DynaListLock s(list);
  return s ? s->rowCount : 0;
}

void DynaListClear(MemHandle list) {
  DynaListLock s(list);
  if (!s) return;
  for (int16_t i = 0; i < s->rowCount; ++i)
    MemFree(s->Row(i));
  s->rowCount = 0;
  s->selection = -1;
  s->firstVisible = 0;
  DynaListSyncScrollBar(*s.get());
}

void DynaListMoveRow(MemHandle list, int16_t from, int16_t to) {
  DynaListLock s(list);
  if (!s || from < 0 || from >= s->rowCount || to < 0 || to >= s->rowCount || from == to) return;
  MemHandle* rows = s->Rows();
  // The rows between shift by one and keep their order. In A B C D, moving 1 to 3 gives A C D B,
  // and moving 3 to 1 gives A D B C.
  if (from < to)
    std::rotate(rows + from, rows + from + 1, rows + to + 1);
  else
    std::rotate(rows + to, rows + from, rows + from + 1);
}

int16_t DynaListDeleteRowsById(MemHandle list, int32_t id) {
  // Going backwards keeps the indexes still to be visited valid, as a removal shifts only the rows
  // after it.
  for (int16_t i = DynaListGetCount(list) - 1; i >= 0; --i) {
    MemHandle row = DynaListGetRow(list, i);
    if (row && ItemGetId(row) == id) MemFree(DynaListRemoveRow(list, i));
  }
  return 0;
}

// The rows in the order a bubble sort by the column leaves them: equal rows keep their order,
// so a stable merge sort over keys read once gives the same order in n log n.
void DynaListSort(MemHandle list, int16_t column) {
  if (!list) return;
  DynaListSendEndEdit(list, 0);
  DynaListLock s(list);
  if (!s) return;
  int16_t n = s->rowCount;
  if (column >= 0 && column < s->columnCount && n > 1) {
    SortKey kind = KeyKind(s->columns[column].type);
    MemHandle* rows = s->Rows();
    if (kind == SortKey::Date) {
      std::vector<std::pair<int32_t, MemHandle>> keyed(n);
      for (int16_t i = 0; i < n; ++i)
        keyed[i] = {DateKey(rows[i], column), rows[i]};
      // Only the dates are compared. The default order of pairs would settle ties by handle and
      // lose the order of equal rows.
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (int16_t i = 0; i < n; ++i)
        rows[i] = keyed[i].second;
    } else if (kind == SortKey::Text) {
      std::vector<std::pair<std::string, MemHandle>> keyed(n);
      for (int16_t i = 0; i < n; ++i)
        keyed[i] = {TextKey(rows[i], column), rows[i]};
      std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return StrCompareNoCase(a.first.c_str(), b.first.c_str()) < 0;
      });
      for (int16_t i = 0; i < n; ++i)
        rows[i] = keyed[i].second;
    }
  }
  // The list is redrawn even when the column has no order or does not exist.
  DynaListInvalidate(*s.get(), true);
}
