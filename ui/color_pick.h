// The colour picker: a popup grid of the 88 picker colours, 11 columns by 8 rows, opened beside
// a dialog control. It runs its own loop until a click, Enter, Tab, Alt, Esc or the loss of the
// focus closes it, and hands back the chosen colour code.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// Registers the picker's window class; once, at start-up.
void ColorPickRegisterClass();
// Shows the picker beside dialog item ctlId with the swatch of code framed (none for a
// negative code, the first one for a number outside 11-98); the chosen code 11-98, or -1 when
// the picker closed without a choice.
int16_t ColorPickChoose(WinHandle hDlg, uint32_t ctlId, int16_t code);
