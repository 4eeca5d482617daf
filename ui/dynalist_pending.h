// STAND-IN until the choice lists land (item lists and the popup window): the few calls the
// grid list makes, declared as those modules name them. Delete this header and
// dynalist_pending.cpp when they exist, and include their own headers instead.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

MemHandle ItemListCreate();
int16_t ItemListFree(MemHandle list);
int16_t ItemListAddText(MemHandle list, const char* text);
int16_t ItemListGetCount(MemHandle list);
int16_t ItemListGetText(MemHandle list, int16_t n, char* out, int32_t size);
int16_t ItemListSetCheck(MemHandle list, int16_t n, int16_t state);
int16_t ItemListIsChecked(MemHandle list, int16_t n);
// The 1-based item under the pointer when the held button is released; 0 or -1 for none.
int16_t PopupChooseWhileHeld(MemHandle list, const GdiRect* screenRect, int16_t hint);
