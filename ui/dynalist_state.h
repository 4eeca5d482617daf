// The grid list's state block, shared by the model and the window modules: one movable block
// per list, the fixed part below followed by the row handles (as many slots as the capacity).
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"
#include "ui/dynalist.h"

#include <cassert>
#include <cstdint>

constexpr int16_t DYNALIST_TITLE_MAX = 25;

struct DynaListColumn {
  uint16_t type; // two-letter code, the first letter in the high byte
  char title[DYNALIST_TITLE_MAX + 1];
  int16_t width;     // pixels; 3000 on the last visible column: the rest of the list
  int16_t dateField; // a row part (>= 0), a fixed field id negated (< -1), or -1 none
  int16_t resizable, sortable, visible, editable;
  int16_t userTag;
  MemHandle data; // 'Pu': the ItemList of its choices, freed with the list
};

// Invariants: 0 <= rowCount <= capacity; selection is -1 or below rowCount; visible columns
// come first, so every walk over the columns stops at the first invisible one.
struct DynaListState {
  int16_t userTag;
  int32_t userData;
  WinHandle host;
  int16_t controlId;
  MemHandle self;
  int16_t fontNumber, textHeight;
  int16_t editColumn;
  int16_t rowCount;
  int16_t selection;
  int16_t firstVisible;
  int16_t visibleRows;
  int16_t capacity, growStep;
  int16_t noHighlight, moveRows, rowLines, columnLines;
  int16_t headerHeight;
  int16_t spacing;
  int16_t rowHeight;
  GdiRect listRect, headerRect;
  MemHandle scrollBar;
  int16_t doubleClickCmd;
  int16_t dragCmd;
  int16_t editChangeCmd;
  int16_t auxId;
  int16_t tabEditing;
  int16_t firstClickEdit;
  int16_t uniqueColumn;
  int16_t userExtra;
  int16_t columnCount;
  DynaListColumn columns[DYNALIST_MAX_COLUMNS];
  // Window side: the control that shows the list (0 while detached).
  WinHandle control;

  MemHandle* Rows() { return reinterpret_cast<MemHandle*>(this + 1); }
  MemHandle Row(int16_t i) {
    assert(i >= 0 && i < rowCount);
    return Rows()[i];
  }
  bool Editing() const { return editColumn >= 0; }
};

inline uint32_t DynaListBlockSize(int32_t capacity) {
  return static_cast<uint32_t>(sizeof(DynaListState) + sizeof(MemHandle) * capacity);
}

using DynaListLock = MemLocked<DynaListState>;

// Visible columns: the count before the first invisible one.
inline int16_t DynaListVisibleColumns(const DynaListState& s) {
  int16_t n = 0;
  while (n < s.columnCount && s.columns[n].visible)
    ++n;
  return n;
}

// The list's right edge as the columns see it: a column starting at x with width w ends at
// the smaller of x + w and this.
inline int32_t DynaListColumnRight(const DynaListState& s, int32_t x, int16_t width) {
  int32_t r = x + width;
  return r < s.listRect.right ? r : s.listRect.right;
}

// Sets the kind's options and columns; 1 for a kind outside 1 to 35 (nothing set).
int16_t DynaListApplyKind(DynaListState& s, int16_t listKind);

// Window-side steps the model calls (the window module defines them).
void DynaListInvalidate(DynaListState& s, bool withHeader);
int16_t DynaListEndEditLocked(DynaListState& s, int16_t test);
void DynaListSyncScrollBar(DynaListState& s);
