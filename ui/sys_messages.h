// Small system helpers over the window system: the desktop's work area, and pumping a single
// waiting message so long operations keep the screen painted without running commands.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

int32_t SysWorkAreaWidth(); // pixels of the desktop without its task bar
int32_t SysWorkAreaHeight();
// Removes and dispatches at most one waiting message: a timer message, else a paint message,
// else an erase-background message.
void SysPumpPaintMessage();
// Removes and dispatches one waiting message of the window, if any.
void SysPumpWindowMessage(WinHandle window);
