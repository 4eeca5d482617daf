// NUMCONTROL: the number field of the dialogs. A digits-only edit field (NUMLINE, a
// superclass of EDIT, always the only child) with an up and a down arrow at its right; a
// range the dialog sets; Up and Down step by 1, Page Up and Page Down by 10, Home and End
// jump to the range's ends; the arrows repeat while held (timer 250). The dialog hears the
// edit field's notifications and each repeat step as WM_COMMAND (control id,
// lParam = code << 16 | low word of the edit window).
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// Commands the control sends itself (wParam of WM_COMMAND).
constexpr uint16_t NUMCMD_STEPUP = 1029;
constexpr uint16_t NUMCMD_STEPDOWN = 1030;
constexpr uint16_t NUMCMD_PAGEUP = 1031;
constexpr uint16_t NUMCMD_PAGEDOWN = 1032;
constexpr uint16_t NUMCMD_TOMIN = 1034;
constexpr uint16_t NUMCMD_TOMAX = 1035;
// Notifications of the auto-repeat (the high word of lParam).
constexpr uint16_t NUMN_REPEATUP = 5;
constexpr uint16_t NUMN_REPEATDOWN = 6;

constexpr uint32_t NUMCTL_TIMER = 250;
constexpr int32_t NUMCTL_EDIT_ID = 500;
constexpr int32_t NUMCTL_HEIGHT = 23;
constexpr int32_t NUMCTL_MAX_CHARS = 10; // what the field takes and what is read back

void NumCtlSetRange(WinHandle hDlg, int32_t ctlId, int32_t minimum, int32_t maximum);
void NumCtlSetValue(WinHandle hDlg, int32_t ctlId, int32_t value);
// The number in the field now (the user may have typed it out of range); empty reads as 0.
int32_t NumCtlGetValue(WinHandle hDlg, int32_t ctlId);
// 0 when the number lies in the range. Otherwise 1: quiet puts back the last value the
// control set; not quiet shows message 76 with the bounds and gives the control the focus.
int16_t NumCtlValidate(WinHandle hDlg, int32_t ctlId, int16_t quiet);

void NumCtlRegisterClasses();
LResult NumCtlWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
LResult NumLineWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
