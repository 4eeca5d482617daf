// Print Cards (dialog 181): family cards printed or previewed several to a page.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// The dialog's logic: OK runs the cards and ends with the follow-up code (58 print, 59
// preview), or as Cancel when there is nothing to follow up.
int16_t PrintCardsDlgLogic(WinHandle dlg, int16_t code, int32_t family);
// Writes the card sheet of the chosen families; the follow-up code, 0 when cancelled or
// nothing could be written.
int16_t PrintCardsRun(WinHandle owner, int32_t family);
void PrintCardsInstallDialogLogic();
