// The grid list (window class "DYNALIST"): rows of typed cells under an optional header, with
// fixed or resizable columns, a vertical scroll bar, in-place editing, check marks, pop-up
// choices and row dragging. A dialog's logic makes a list state for one of its DYNALIST
// controls with DynaListCreate and works on it through the operations below; the list owns
// its rows (item blocks whose part c is the cell of column c and whose id is the row's value).
//
// Row and column numbers are 0-based, -1 is none. Unless said otherwise an operation does not
// repaint: the caller calls DynaListRefresh after its changes.
#pragma once

#include "core/services/grid_list.h" // the part of this interface the record model calls
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t DYNALIST_KINDS = 35;
constexpr int16_t DYNALIST_MAX_COLUMNS = 10;
constexpr int16_t DYNALIST_EDIT_ID = 50; // the in-place editor's control id

// Cell type codes: two letters, the first in the high byte.
constexpr uint16_t DynaListCode(char a, char b) {
  return static_cast<uint16_t>((static_cast<uint8_t>(a) << 8) | static_cast<uint8_t>(b));
}

// ---- Creation and ending
MemHandle DynaListCreate(WinHandle hostDialog, int16_t controlId, int16_t listKind,
                         int16_t doubleClickCommand);
void DynaListDestroy(MemHandle list);

// ---- Rows
// Inserts row at index (appends for a negative index or one past the rows); answers the index
// used, or -1 when the row was not taken (no row, a list without columns, or no memory to
// grow), in which case the caller still owns it.
int16_t DynaListInsertRow(MemHandle list, MemHandle row, int16_t index);
// Ends in-place editing without the unique test, takes the row out and hands it to the caller
// (0 when out of range); repaints the list.
MemHandle DynaListRemoveRow(MemHandle list, int16_t index);
MemHandle DynaListGetRow(MemHandle list, int16_t index);
int16_t DynaListGetCount(MemHandle list);
void DynaListClear(MemHandle list);
void DynaListMoveRow(MemHandle list, int16_t from, int16_t to);
int16_t DynaListDeleteRowsById(MemHandle list, int32_t id);
// Sorts by one column, equal rows keeping their order; ends editing first (no unique test)
// and repaints the list with its header.
void DynaListSort(MemHandle list, int16_t column);
// -1, 0 or 1: rows a and b compared by column (dates by value, texts without case, others
// equal).
int16_t DynaListCompareRows(MemHandle list, MemHandle a, MemHandle b, int16_t column);

// ---- Selection and position
int16_t DynaListGetSel(MemHandle list);
int16_t DynaListGetSelIdle(MemHandle list); // -1 while a cell is being edited
void DynaListSetSel(MemHandle list, int16_t row);
MemHandle DynaListGetSelRow(MemHandle list);
int16_t DynaListSelectById(MemHandle list, int32_t id);
int16_t DynaListFindById(MemHandle list, int32_t id);
int16_t DynaListGetSelId(MemHandle list, int32_t* out); // 1 when nothing is selected
int16_t DynaListGetTopRow(MemHandle list);
void DynaListSetTopRow(MemHandle list, int16_t row);

// ---- Columns
void DynaListSetColWidths(MemHandle list, const int16_t* widths, int16_t n);
void DynaListGetColWidths(MemHandle list, int16_t* out, int16_t n);
void DynaListKeepFirstColWidth(MemHandle list, int16_t save);
// Fits the columns to the list in its row font: date columns as wide as a long date in the
// user's style, choice columns as their longest choice and its arrow; when the last column
// would then keep less than its title needs, the other text columns give up room in
// proportion, never below their titles. Called once the columns' widths and choices are set.
void DynaListFitColumns(MemHandle list);
MemHandle DynaListSetColData(MemHandle list, int16_t column, MemHandle data);
void DynaListSetDateField(MemHandle list, int16_t column, int16_t reference);

// ---- Editing and the owner's values
int16_t DynaListEditCell(MemHandle list, int16_t row, int16_t column);
int16_t DynaListEndEdit(MemHandle list);      // 1 when refused (the editor stays open)
int16_t DynaListForceEndEdit(MemHandle list); // no unique test; a bad date still refuses
int16_t DynaListIsEditing(MemHandle list);
int16_t DynaListGetEditCol(MemHandle list);
void DynaListSetEditCmd(MemHandle list, int16_t command);
void DynaListSetAuxId(MemHandle list, int16_t id);
void DynaListSetTag(MemHandle list, int16_t value);
void DynaListSetExtra(MemHandle list, int16_t value);
void DynaListSetUserData(MemHandle list, int32_t value);
int32_t DynaListGetUserData(MemHandle list);

// ---- Geometry (control client coordinates)
int16_t DynaListHitTestRow(MemHandle list, WinPoint point); // -4 left/right, -1 above, ...
int16_t DynaListHitTestCol(MemHandle list, WinPoint point);
int16_t DynaListGetRowRect(MemHandle list, int16_t row, GdiRect* out);
int16_t DynaListGetSelRect(MemHandle list, GdiRect* out);
int16_t DynaListGetCellRect(MemHandle list, int16_t row, int16_t column, GdiRect* out);

// ---- The window
void DynaListRegister();
LResult DynaListWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
void DynaListAttach(MemHandle state);
void DynaListDetach(MemHandle list);
MemHandle DynaListGetHandle(WinHandle hostDialog, int16_t controlId);
int16_t DynaListRefresh(MemHandle list, int16_t row); // row -1: the whole list
MemHandle DynaListShow(WinHandle hostDialog, int16_t controlId, int32_t showCommand);
int16_t DynaListGetCaption(MemHandle list, char* buffer);
int16_t DynaListSendEndEdit(MemHandle state, int16_t test);
void DynaListStartEdit(MemHandle state, int16_t row, int16_t column);

// The first column's width of the name, event, fact and couple-event lists (settings block).
extern int16_t gItemListFirstColWidth;
