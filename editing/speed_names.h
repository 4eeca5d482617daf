// Speed names: the lists of places and surnames offered while typing.
#pragma once

#include "core/services/speed_names.h" // BLOB_SPEED_*, gSpeed*, SpeedList*
#include "platform/win_types.h"

// Empties the list: its 8-byte header with total 8, capacity 100 and no names.
void SpeedListReset(MemHandle list);

// The Speed Names dialog (152) and its helpers. A grid (list kind 29) holds one row per name:
// part 0 the name, part 1 its rank. listId is the grid's control: 101 surnames, 102 places.
int16_t SpeedNamesDlgLogic(WinHandle hDlg, int16_t code);
void SpeedNamesFillGrid(MemHandle grid, int16_t listId);
// The first 100 distinct last names (people in id order) or places (each family's marriage,
// its default events, then its partners' default events) of the family file.
void SpeedNamesFillFromFile(MemHandle grid, bool places);
// The grid's names, the last row entered first, as the new list in place of the old one.
void SpeedNamesRebuildList(MemHandle grid, int16_t listId);
