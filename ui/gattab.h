// GATTAB: the tab strip of the tabbed dialogs. Up to eight tabs, each with a small icon and a
// caption, the selected one raised with a bold caption. A dialog loads a tab set from the
// string table (3000 + n), reads and sets the selection by tab id, and hears of a change by
// WM_COMMAND (control id, lParam the new tab's index). While a strip exists, Ctrl+1 to Ctrl+8
// in its dialog select its tabs.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t GATTAB_MAX_TABS = 8;
constexpr int16_t GATTAB_CAPTION_SIZE = 76;
constexpr int32_t GATTAB_HEIGHT = 25;

struct GatTabEntry {
  int16_t id;    // the value the dialog works with, as a rule a page template number
  uint16_t icon; // bitmap id, 0 = none
  char caption[GATTAB_CAPTION_SIZE];
};

// The tab table: one movable zero-filled block, owned by the control once given to it.
// Invariant: 0 <= count <= GATTAB_MAX_TABS.
struct GatTabTable {
  int16_t count, left, width, gap;
  int16_t spare; // -1 from the loader
  GatTabEntry entries[GATTAB_MAX_TABS];
};

// Builds a table from string 3000 + setNo and gives it to the dialog's GATTAB ctlId with
// selectedId selected. Answers 0.
int16_t GatTabLoadTabs(WinHandle hDlg, int32_t ctlId, int16_t setNo, int16_t selectedId);
// Gives the control a table (it frees the one it had, and this one at its destruction) and
// selects selectedId; repaints, no notification.
void GatTabSetTable(WinHandle tab, MemHandle table, int16_t selectedId);
MemHandle GatTabGetTable(WinHandle tab);
int16_t GatTabGetSel(WinHandle tab);
// Selects by id (an id no tab has leaves none selected); repaints, no notification.
void GatTabSetSel(WinHandle tab, int16_t tabId);
// The number of tabs shown: at most 8 and at most the entries filled.
void GatTabSetCount(WinHandle tab, int16_t count);
// Replaces the caption of entry index (0-7) with at most 74 characters.
void GatTabSetCaption(WinHandle tab, int16_t index, const char* text);

// The strip that Ctrl+digit reaches while dialog is active (the innermost), 0 when none.
WinHandle GatTabKeyTarget(WinHandle dialog);

void GatTabRegisterClass();
LResult GatTabWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
