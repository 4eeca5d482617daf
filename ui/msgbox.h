// The message dialog: message n is string 1000 + n, whose header chooses the icon, the
// buttons, the first button's label and whether to beep; answers the id of the button
// pressed (1 the first button or Enter, 2 Cancel or Esc; message 18: 1 Move, 7 Duplicate,
// 2 Cancel).
#pragma once

#include "core/services/messages.h" // MsgArg, MsgBoxShow*, the test hooks
#include "platform/win_types.h"

#include <cstdint>

intptr_t MsgBoxDlgProc(WinHandle hDlg, uint32_t msg, WParam wParam, LParam lParam);
