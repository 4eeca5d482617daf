// Item parts to and from the text of a dialog's control.
#pragma once

#include "core/item_block.h"
#include "platform/win_types.h"

#include <cstdint>

// Part n and the text of a dialog's control, at most 5000 bytes either way: the control's
// text goes in with its NUL (answering its length); the part is shown up to its first NUL
// (answering the bytes read).
int16_t ItemSetPartFromDlg(MemHandle item, int16_t n, WinHandle dialog, int32_t control);
int16_t ItemPartToDlg(MemHandle item, int16_t n, WinHandle dialog, int32_t control);
