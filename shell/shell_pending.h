// Services of other parts of the shell that the dispatcher calls and that are still being
// built: the card's drop and pop-up handling and the link file. The declarations are the owners' to
// make; shell_pending.cpp holds temporary weak bodies that refuse visibly (a beep and a status
// text) where a user asked for something, and that the real definitions replace. Delete an entry
// here once its module has landed.
#pragma once

#include "core/path.h"
#include "core/services/card.h"
#include "platform/win_types.h"

#include <cstdint>

// A drop of source on target: 1 accepted (applied unless test is 1), 0 refused.
int16_t CardDropElement(int16_t source, int16_t target, int16_t test);
// Sets the family the card is to show after a drop (0 none, -1 no rebuild) and answers the
// value it held.
int32_t CardPendingFamily(int32_t value);
// The pop-up of a card element (command 669 left, 670 right) over the couple; answers 0.
int16_t CardRunElementMenu(int16_t command, int16_t elementId, CardCouple* couple);

// Reads a link file and goes to the person or family it names.
void CmdOpenLinkFile(const PathSpec& path);
