// What the grid list's window modules share: the window object and the drawing, input and
// in-place editor steps.
#pragma once

#include "platform/gdi.h"
#include "ui/ctl_state.h"
#include "ui/dynalist_state.h"

// Private messages and commands of the DYNALIST window.
constexpr uint32_t DYNALIST_ATTACH = 1025; // lParam: the list state
constexpr uint32_t DYNALIST_DETACH = 1026;
constexpr uint32_t DYNALIST_GET_STATE = 1027;
constexpr uint16_t DYNALIST_CMD_STATE = 51;
constexpr uint16_t DYNALIST_CMD_END_EDIT = 52; // high word: 1 with the unique test

struct DynaListWnd {
  WinHandle window;
  MemHandle state;
  GdiFont rowFont, editFont, boldFont;
  WinCursor sepCursor, arrowCursor, lastCursor;
  uint32_t doubleClickUntil;
  WinPoint firstClick;
  WinPoint dragPress;
  int32_t dragLastY;
  WinHandle editor;
  WinProc editorProc;
  int16_t editRow;
};

extern CtlWindowState<DynaListWnd> gDynaListWnds;

// The palette colour code as a colour the drawing layer takes.
GdiColor DynaListColor(int16_t code);

// Drawing (into dc, in the control's client coordinates).
void DynaListPaintAll(DynaListWnd& w, DynaListState& s, GdiDC dc, const GdiRect& client);
void DynaListPaintRow(DynaListWnd& w, DynaListState& s, GdiDC dc, int16_t row);
void DynaListDrawResizeLine(WinHandle hwnd, const DynaListState& s, int32_t x);

// Input.
void DynaListOnKey(DynaListWnd& w, MemHandle list, int32_t vk);
void DynaListOnScroll(DynaListWnd& w, MemHandle list, int16_t mode, int32_t thumb);
void DynaListOnPress(DynaListWnd& w, MemHandle list, WinPoint p);
void DynaListOnMouseMove(DynaListWnd& w, MemHandle list, WinPoint p);
// Scrolls to the mode's new first row; false when the edit refused to end.
bool DynaListScrollTo(DynaListWnd& w, MemHandle list, int16_t mode, int32_t thumb);
void DynaListPostHost(const DynaListState& s, int16_t command);

// The in-place editor.
void DynaListOpenEditor(DynaListWnd& w, MemHandle list, int16_t row, int16_t column, bool direct);
int16_t DynaListFinishEdit(DynaListWnd& w, MemHandle list, int16_t test);
