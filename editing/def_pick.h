// The Add Event / Add Fact / Add Note pop-up of the record pages: the kind's default fields,
// the other active fields of the kind, and "Other...".
#pragma once

#include "ui/item_list.h"

#include <cstdint>

// Fills list (emptied first) with the pop-up's items; an item's data is its field id, 0 for
// separators and -1 for "Other...". Answers the number of items.
int16_t DefFillPickList(ItemList list, int16_t kind);
