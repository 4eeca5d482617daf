// The pick lists the family card's element pop-ups show: a person's siblings, spouse families
// and parents' families, the relatives and children that can be added, and the child
// statuses. Each pops up at the pointer and answers the choice.
#pragma once

#include "core/services/card.h" // CardCouple

#include <cstdint>

// The chosen sibling, or its preferred spouse family with wantFamily; 0 for nothing.
int32_t PickListSibling(int32_t person, int16_t wantFamily);
int32_t PickListSpouseFamily(int32_t person, int16_t withNoOthers, int32_t currentFamily);
int32_t PickListParentFamily(int32_t person, int32_t currentFamily, int32_t fallback);
// A command id of the dispatcher for the relative chosen at card spot 19 or 39; 0 nothing.
int16_t PickListAddRelative(int16_t cardSpot, const CardCouple* couple);
// The item chosen of the add-child menu (1, 2, 4, 5 new or existing children, 7 "No
// Children"), 0 nothing, -1 when the family cannot take another child.
int16_t PickListAddChild(int16_t childCount, int16_t noChildren);
// item - 1 of the child-status list: 0 None, 1-14 a status, 16 Child Status Options, 17 Edit
// Children; -1 nothing.
int16_t PickListChildStatus(int16_t current);
