// Menu items that follow the family card (partners' names, presets, views).
#pragma once

#include <cstdint>

// -1 flags the Find > Presets items for rebuilding; 0 updates the items for the card.
void MenuUpdateForCard(int16_t what);
