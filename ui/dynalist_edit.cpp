// The grid list's in-place editor: an edit field over one text or date cell, opened by a
// click, by Tab or by the dialog, and ended by the list, which parses dates and keeps the
// unique column's texts apart before it stores the cell. The field is a formatted-text field
// whose creation text is the cell type's option prefix followed by the cell text.
#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/item_block.h"
#include "core/str_compare.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dynalist_window.h"
#include "ui/msgbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int16_t kReadMax = 1500;
constexpr const char* kEditorClass = "FTEXT_EDIT";
constexpr int16_t kMessageUsedName = 73;

// The option prefix of each editable type, through a click or Tab and through the dialog.
const char* OptionsFor(uint16_t type, bool direct) {
  switch (type) {
  case DynaListCode('T', 'x'): return "\xB0L255\xB0";
  case DynaListCode('R', 'p'): return "\xB0L255pC1\xB0";
  case DynaListCode('R', 'd'):
    return direct ? "\xB0"
                    "DL50\xB0"
                  : "\xB0L50D\xB0";
  case DynaListCode('T', 'f'): return "\xB0L255C1\xB0";
  case DynaListCode('T', 't'): return direct ? "\xB0L4C4\xB0" : "\xB0L50\xB0";
  case DynaListCode('R', 's'): return "\xB0L255sC2\xB0";
  default: return nullptr;
  }
}

LResult EditorProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  WinHandle list = WinGetParent(hwnd);
  WinProc base = nullptr;
  if (MemHandle h = gDynaListWnds.Get(list)) {
    MemLocked<DynaListWnd> w(h);
    base = w ? w->editorProc : nullptr;
  }
  if (!base) return WinDefProc(hwnd, msg, wParam, lParam);
  switch (msg) {
  case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
  case WM_KEYDOWN:
    if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) {
      WinSendMessage(list, WM_KEYDOWN, wParam, lParam);
      return 0;
    }
    break;
  case WM_CHAR:
    if (wParam == '\t' || wParam == '\r' || wParam == 0x1B) return 0;
    break;
  default: break;
  }
  return WinCallProc(base, hwnd, msg, wParam, lParam);
}

void TrimEnd(std::string& text) {
  while (!text.empty() && std::strchr(" \r\n\t", text.back()))
    text.pop_back();
}

// Whether another row already holds text in the column (compared without case).
bool UsedElsewhere(DynaListState& s, int16_t column, int16_t row, const std::string& text) {
  for (int16_t r = 0; r < s.rowCount; ++r) {
    if (r == row) continue;
    char other[ITEM_TEXT_MAX + 1];
    int16_t got = ItemGetPart(s.Row(r), column, ITEM_TEXT_MAX, other);
    other[std::clamp<int16_t>(got, 0, ITEM_TEXT_MAX)] = '\0';
    if (StrCompareNoCase(other, text.c_str()) == 0) return true;
  }
  return false;
}

void InvalidateCell(DynaListState& s, int16_t row, int16_t column) {
  GdiRect cell{};
  DynaListGetCellRect(s.self, row, column, &cell);
  GdiRect larger{cell.left - 1, cell.top - 1, cell.right + 2, cell.bottom + 2};
  if (s.control) WinInvalidateRect(s.control, &larger, false);
}

} // namespace

void DynaListOpenEditor(DynaListWnd& w, MemHandle list, int16_t row, int16_t column, bool direct) {
  std::string text;
  GdiRect cell{};
  const char* options = nullptr;
  {
    DynaListLock s(list);
    if (!s || row < 0 || row >= s->rowCount || column < 0 || column >= s->columnCount) return;
    const DynaListColumn& col = s->columns[column];
    options = OptionsFor(col.type, direct);
    if (!col.editable || !options || w.editor) return;
    MemHandle block = s->Row(row);
    if (col.type == DynaListCode('R', 'd')) {
      DateEntry entry{};
      ItemGetDate(block, column, &entry);
      char shown[DATE_FORMAT_SIZE] = {};
      if (entry.value) DateFormat(shown, &entry, gDateStyle, 0);
      text = shown;
    } else {
      char part[ITEM_TEXT_MAX + 1];
      int16_t got = ItemGetPart(block, column, ITEM_TEXT_MAX, part);
      part[std::clamp<int16_t>(got, 0, ITEM_TEXT_MAX)] = '\0';
      text = part;
    }
    s->editColumn = column;
    s->selection = row;
    DynaListGetCellRect(list, row, column, &cell);
  }
  w.editRow = row;
  DynaListRefresh(list, row);
  WinUpdate(w.window);
  if (direct) {
    // Opened by the dialog: a frame one pixel outside the cell shows which cell it is.
    GdiDC dc = WinGetDC(w.window);
    GdiRect frame{cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1};
    GdiFrameRect(dc, frame, GdiGetStockObject(BLACK_BRUSH));
    WinReleaseDC(w.window, dc);
  }
  int32_t height = cell.bottom - cell.top - (direct ? 0 : 1);
  // Options between two degree signs, then the cell text (which may hold a degree sign).
  std::string creation = std::string(options) + text;
  WinHandle editor =
      WinCreate(0, kEditorClass, creation.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER, cell.left + 3,
                cell.top, cell.right - cell.left - 6, height, w.window, DYNALIST_EDIT_ID, 0);
  if (!editor) {
    DynaListLock s(list);
    s->editColumn = -1;
    return;
  }
  w.editor = editor;
  w.editorProc = WinSetProc(editor, EditorProc);
  WinSetFocus(editor);
  WinSendMessage(editor, EM_SETSEL, 0, -1);
}

void DynaListStartEdit(MemHandle state, int16_t row, int16_t column) {
  WinHandle control = 0;
  if (DynaListLock s(state); s) control = s->control;
  MemHandle h = control ? gDynaListWnds.Get(control) : 0;
  if (!h) return;
  MemLocked<DynaListWnd> w(h);
  DynaListOpenEditor(*w.get(), state, row, column, true);
}

int16_t DynaListFinishEdit(DynaListWnd& w, MemHandle list, int16_t test) {
  int16_t row, column;
  uint16_t type;
  int16_t dateField, unique;
  {
    DynaListLock s(list);
    if (!s || !s->Editing() || s->selection < 0 || s->selection >= s->rowCount || !w.editor)
      return 0;
    row = s->selection, column = s->editColumn;
    type = s->columns[column].type;
    dateField = s->columns[column].dateField;
    unique = s->uniqueColumn;
  }
  char buffer[kReadMax + 1] = {};
  WinGetText(w.editor, buffer, sizeof buffer); // answers the modified flag, not the length
  std::string text = buffer;
  TrimEnd(text);
  MemHandle block = DynaListGetRow(list, row);
  if (type == DynaListCode('R', 'd')) {
    int16_t fieldId = 0;
    if (dateField >= 0)
      ItemGetPart(block, dateField, 2, &fieldId);
    else if (dateField < -1)
      fieldId = static_cast<int16_t>(-dateField);
    DateEntry entry{};
    if (DateParseText(text, &entry, fieldId, 0) != 0) {
      if (WinIsWindow(w.editor)) WinSetFocus(w.editor);
      return 1;
    }
    ItemSetDate(block, column, &entry);
  } else {
    if (test && column == unique) {
      bool used;
      {
        DynaListLock s(list);
        used = UsedElsewhere(*s.get(), column, row, text);
      }
      if (used) {
        DynaListRefresh(list, -1);
        MsgBoxShow(kMessageUsedName, 0);
        if (WinIsWindow(w.editor)) WinSetFocus(w.editor);
        return 1;
      }
    }
    text.resize(std::min<size_t>(text.size(), ITEM_TEXT_MAX - 1));
    ItemSetPart(block, column, static_cast<int16_t>(text.size() + 1), text.c_str());
  }
  WinHandle editor = w.editor;
  bool hadFocus = WinGetFocus() == editor;
  WinSetProc(editor, w.editorProc);
  w.editor = 0;
  w.editorProc = nullptr;
  w.editRow = -1;
  WinDestroy(editor);
  if (hadFocus) WinSetFocus(w.window);
  DynaListLock s(list);
  s->editColumn = -1;
  InvalidateCell(*s.get(), row, column);
  DynaListInvalidate(*s.get(), false);
  return 0;
}
