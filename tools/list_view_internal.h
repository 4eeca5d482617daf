// What the people list's model and window modules share.
#pragma once

#include "platform/gdi.h"
#include "platform/memory.h"
#include "tools/list_view.h"
#include "ui/ctl_state.h"

using ListViewLock = MemLocked<ListViewModel>;

// The INDEXLIST window's own state: the attached model and what it draws with.
struct IndexListWnd {
  WinHandle window;
  MemHandle model; // 0 until attached
  GdiFont listFont, titleFont;
  WinCursor sepCursor, arrowCursor, shownCursor;
  uint32_t doubleClickUntil;
  WinPoint lastClick;
};

extern CtlWindowState<IndexListWnd> gIndexListWnds;

// Holds the top row within 0 .. count - visible rows.
void ListViewClampTop(ListViewModel& m);
// The left edge of column n (after the mark strip).
int32_t ListViewColumnLeft(const ListViewModel& m, int16_t n);

// Drawing, in the control's client coordinates.
GdiColor IndexListColor(int16_t code);
void IndexListPaint(IndexListWnd& w, ListViewModel& m, GdiDC dc, const GdiRect& client);
void IndexListDrawRow(IndexListWnd& w, ListViewModel& m, GdiDC dc, int32_t row);
void IndexListDrawRowNow(IndexListWnd& w, ListViewModel& m, int32_t row);
void IndexListDrawMarkBox(GdiDC dc, int32_t left, int32_t top, bool marked);
void IndexListDrawSeparatorLine(WinHandle hwnd, const ListViewModel& m, int32_t x);
// 1 when the entry shows a check mark in its box.
bool IndexListEntryMarked(uint32_t entry);

// Input.
void IndexListScrollTo(IndexListWnd& w, MemHandle model, int32_t top);
void IndexListOnKey(IndexListWnd& w, MemHandle model, int32_t vk);
void IndexListOnPress(IndexListWnd& w, MemHandle model, WinPoint p);
void IndexListOnMouseMove(IndexListWnd& w, MemHandle model, WinPoint p);

// Starts type-ahead afresh (tests).
void ListViewTestResetTyping();
