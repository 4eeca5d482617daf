// The pop-ups of the family history and of the Recalls. Each is built as an item list whose
// items carry the family (history) or person (Recalls) id as their value, so the choice can
// be acted on without the pop-up; the Show functions pop them up and act on the choice.
#pragma once

#include "ui/item_list.h"

#include <cstdint>

// The families of the history, newest first and each once, as "Husband & Wife"; the family on
// the card is checked. 0 when the history is empty.
ItemList NavMakeFamilyMenu(int32_t currentFamily);
// The Recalls in name-index order with the partners of familyId checked, then the commands
// "Clear..." (only when someone is listed) and "Turn off" or "Turn on".
ItemList NavMakeRecallsMenu(int32_t familyId);
// Acts on item `choice` (1-based; 0 nothing) of a Recalls menu: answers the chosen person's
// preferred family, or 0 after a command or a person chosen with Ctrl (forgotten).
int32_t NavRecallsMenuChoice(ItemList list, int16_t choice, int16_t ctrlHeld);
