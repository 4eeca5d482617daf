// The Date Feasibility Warning dialog (219) and the Feasibility Checking page (476).
#pragma once

#include "platform/win_types.h"
#include "tools/feasibility.h"

#include <cstdint>

// Shows the problem of check; "Edit Entries" ends with 1, "Save, As Is" with 2. With "Turn
// Off Date Feasibility Checking" ticked, either button switches the checks off for the file.
int16_t DateFeasibilityWarningDlgLogic(WinHandle hDlg, int16_t code, const FeasCheck* check);
// The page over the Dates dialog's working copy of the settings (a FeasibilitySettings).
int16_t FeasibilityPageLogic(WinHandle page, int16_t code, intptr_t data);

void FeasInstallDialogLogic();
