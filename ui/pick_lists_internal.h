// What the pick lists share: running a list over its control or at the pointer, ticking one
// item, and lists made from string pieces.
#pragma once

#include "platform/win_types.h"
#include "ui/item_list.h"

#include <cstdint>

namespace pick {

constexpr int32_t TEXT_MAX = 512; // room of an item text read back

// Ticks item n and unticks every other one (n outside the list: none).
void TickOnly(ItemList list, int16_t n);
// When the control is being pressed, pops the list up over it (or at the pointer) and answers
// the chosen item, 0 when dismissed; otherwise no popup runs and currentItem counts as
// chosen. A chosen item's text goes into the control. The list is not freed.
int16_t Run(WinHandle hDlg, int16_t ctlId, ItemList list, int16_t currentItem,
            bool atPointer = false);
// Writes item n's text into the control.
void Show(WinHandle hDlg, int16_t ctlId, ItemList list, int16_t n);
// The list at the mouse pointer: the chosen item, 0 when nothing.
int16_t AtPointer(ItemList list);
// One item per '|' piece of string id (pieces up to the first empty one when stopAtEmpty).
ItemList FromPieces(int16_t stringId, int16_t maxItems = 100);
// Appends string id as an item.
int16_t AddString(ItemList list, int16_t stringId);

} // namespace pick
