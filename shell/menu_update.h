// The main menu's items that follow the family card: the partners' names in Edit > Person and
// Find > Mark, the saved presets in Find > Presets, and the commands greyed for a family
// without parents or children. MenuUpdateForCard (core/services/card.h): -1 flags the presets
// for rebuilding, 0 (the frame, as a menu is about to open) applies what was handed over.
#pragma once

#include "core/services/card.h" // MenuUpdateForCard

// Keeps a copy of the couple now on the card for the next menu update.
void MenuUpdateForCardCouple(const CardCouple* couple);
// The copy kept and whether it is new since the last update (for the menus and tests).
const CardCouple& MenuCardCouple();
int16_t MenuCardCoupleIsNew();
