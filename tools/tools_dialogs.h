// The dialogs of the name index and the result lists: the Index (146), Find Person (147),
// Indexing Options (191) and the "%s List" window (205), with the pieces they share: the
// field chooser of list columns and the Mark popup. Their logic functions, and those of Direct
// Lines and Mark Groups (tools/direct_lines.h, tools/mark_groups.h), are installed into the
// dialog shells at start-up (ToolsInstallDialogLogic).
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"
#include "tools/prev_lists.h"

#include <cstdint>

// Settings offsets of the Index dialog and Find Person.
constexpr int32_t FS_OFF_INDEX_LAST_PERSON = 112; // i32

// Index dialog modes (the show function's second value).
constexpr int16_t INDEX_MODE_GO = 551;
constexpr int16_t INDEX_MODE_DELETE = 110;
constexpr int16_t INDEX_MODE_LINK_FAMILY = 175;
constexpr int16_t INDEX_MODE_LINK_UNKNOWN = 644;
constexpr int16_t INDEX_LIST_KIND = 141; // the list kind word of the Index's own settings

void ToolsInstallDialogLogic();

int16_t IndexDlgLogic(WinHandle hDlg, int16_t code, int32_t* result, int16_t mode);
int16_t IndexingOptionsDlgLogic(WinHandle hDlg, int16_t code);
int16_t FindPersonDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId);
// Shows the mark state of the person on the bitmap buttons 101 (marked) and 105 (not).
void FindPersonShowMark(WinHandle hDlg, int32_t personId);
int16_t ListDlgLogic(WinHandle hDlg, int16_t code, int32_t* familyId, int16_t k);

// The field chooser of list columns. Negative modes build its lists (-1 people, -2 people
// for other uses, -3 families, -4 families for other uses, -5 addresses) and -6 frees them; a
// positive mode is the current code, checked: the chooser pops up under the control while
// it is pressed and answers the chosen code (its title written into the control), -1 when
// nothing was chosen; the current code when the control is not pressed.
int32_t ListViewChooseField(WinHandle dialog, int16_t control, int32_t mode);
// The chooser under column n's title of the model, the column's code checked.
int32_t ListViewChooseColumnField(MemHandle model, int16_t n);
// The field chooser's items: their count, the code of item n (1-based; 0 for a separator)
// and its title (out of size bytes, "" outside the list).
int16_t ListViewChooserCount();
int32_t ListViewChooserCode(int16_t n);
void ListViewChooserTitle(int16_t n, char* out, int32_t size);

// Menu 183: 1 mark the list, 2 unmark it, 4 mark the family file, 5 unmark it; 0 nothing.
// With familyFileItemsOff the two family-file items are disabled.
int16_t ListChooseMarkAction(WinHandle dialog, int16_t control, int16_t familyFileItemsOff);

// The settings the list windows share (one copy in memory).
extern ListViewSettings gListViewSettings;
