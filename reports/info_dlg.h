// The Information dialog (153): facts about the open family file (its folders and size, the
// counts of its records, its name index and definitions) on the "Family File" tab, and about
// the program and the machine on the "System" tab, as a two-column grid that Report...
// prints. The machine's facts come from core/sys_info.h.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t INFO_TAB_FILE = 1, INFO_TAB_SYSTEM = 2;

int16_t InformationDlgLogic(WinHandle hDlg, int16_t code);
// Empties the grid and fills it for the tab; any other tab leaves it empty. withFieldCounts
// adds a row for each kind of definition.
void InfoFillList(MemHandle grid, int16_t tab, int16_t withFieldCounts);
// Appends a row; either text may be null.
void InfoAddRow(MemHandle grid, const char* label, const char* value);
// Prints both tabs as one list report; answers the report's follow-up code (0: none).
int16_t InfoPrint(WinHandle owner, MemHandle grid, int16_t withFieldCounts);

void InfoInstallDialogLogic();
