// The pop-ups of the family card's elements, which the dispatcher runs for commands 669 (a
// press on the element's pop-up zone) and 670 (a right press).
#pragma once

#include "core/services/card.h" // CardCouple

#include <cstdint>

// Shows element id's pop-up and acts on the choice; a family chosen is built into couple with
// a history entry. Answers 0.
int16_t CardRunElementMenu(int16_t command, int16_t id, CardCouple* couple);
// The person views by name below the view button, the current one checked, then "Define
// Views...": the chosen view's position, -1 for "Define Views...", -2 for nothing.
int16_t CardViewMenu();
