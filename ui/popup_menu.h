// The program's own popup menu: a borderless window of class MYPOPUPCLASS that shows an item
// list (ui/item_list.h) at a control or at the mouse pointer and runs until the user chooses or
// dismisses. It scrolls a list taller than the work area one row per pointer movement over
// its arrows, draws separators, check marks, dots and icons, and is moved away from the
// screen's edges. Only one popup runs at a time.
#pragma once

#include "platform/win_types.h"
#include "ui/item_list.h"

#include <cstdint>

constexpr const char* POPUP_CLASS = "MYPOPUPCLASS";

// Registers MYPOPUPCLASS; once, at start-up.
void PopupRegisterClass();
// Shows the list with its top-left corner at the rectangle's (screen coordinates), or at the
// pointer for a null rectangle, and answers the 1-based number of the chosen item: 0 when
// nothing was chosen (dismissed, a separator or a disabled item), also for a null or empty
// list, when another popup runs or when the window cannot be made. The hint is accepted and
// not used; the current choice is the check mark the caller set.
int16_t PopupChoose(ItemList list, const WinRect* screenRect, int16_t hint);
// The same for press-drag-release cells: the popup stays open while a mouse button is held,
// and the item under the pointer at the release is the choice.
int16_t PopupChooseWhileHeld(ItemList list, const WinRect* screenRect, int16_t hint);
