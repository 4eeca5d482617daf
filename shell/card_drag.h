// What a drop of one card element onto another means: linking a person out of the Trash as a
// partner, parent or child, reordering children, remembering a person on the Recalls, making a
// family home, and putting people and couples into the Trash through the trash can. Drops
// work on the couple the card was last built for (gCardDropCouple).
#pragma once

#include "core/services/card.h" // CardCouple

#include <cstdint>

constexpr int16_t CARD_TRASH_ROW_BASE = 1000; // a drop source of 1000 + row is a Trash row

extern CardCouple gCardDropCouple;
void CardSetDropCouple(const CardCouple* couple);

// Swaps in the family the card is to show after a drop and answers the one before: 0 none
// (the couple's own family, made valid), -1 no rebuild needed, else that family.
int32_t CardPendingFamily(int32_t value);

// 1 when target takes a drop of source; with test 0 the drop is also applied.
int16_t CardDropElement(int16_t source, int16_t target, int16_t test);
int16_t CardDropOnTrash(int16_t source, int16_t test);
// The person and family a drop source stands for (a person's own family when it has none).
void CardGetElementPerson(int16_t source, int32_t* person, int32_t* family);
// Undoes the source's old link before the new one is made, unless Ctrl is held.
void CardDetachDragSource(int16_t source, int32_t person, int32_t family);
