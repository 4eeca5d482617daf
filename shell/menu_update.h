// Menu items that follow the family card (partners' names, presets, views).
#pragma once

#include "core/services/card.h" // MenuUpdateForCard

// Keeps a copy of the couple now on the card for the next menu update.
void MenuUpdateForCardCouple(const CardCouple* couple);
// The copy kept and whether it is new since the last update (for the menus and tests).
const CardCouple& MenuCardCouple();
int16_t MenuCardCoupleIsNew();
