// The couple shown on the family card (CardCouple, core/services/card.h, because the record
// model's link questions fill it) and its building from the family file, which also fills the
// card's elements: the partners and their parents, the marriage lines and the child buttons.
#pragma once

#include "core/services/card.h"

#include <cstdint>

// The dispatcher's copy of the couple on the card.
extern CardCouple gCurrentCouple;
// The family the card showed last; an id that does not exist shows it again (empty card).
extern int32_t gCardPrevFamily;
// Whether the family or one of its partners has a mailing address.
extern int16_t gCardHasAddress;

// Fills the card's elements and the couple record for the family, pushes it onto the family
// history when pushHistory is set, and copies the record into buffer, which it answers. An id
// that does not exist answers empty = 1 with the previous family and touches no element.
CardCouple* CardBuildCouple(CardCouple* buffer, int32_t familyId, int16_t pushHistory);
// Forgets the couple and the previous family when the family file closes.
void CardForgetCouple();
// The child buttons of the couple's children: the grid by their count, "More..." in the
// twentieth button when there are more than twenty.
void CardPlaceChildren(const CardCouple* couple);
