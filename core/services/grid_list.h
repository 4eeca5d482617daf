// What the record items and value lists call in the grid list (DYNALIST), whose rows are
// items. Defined by the grid list of the toolkit (ui/).
#pragma once

#include "platform/memory.h"

#include <cstdint>

void DynaListClear(MemHandle list);
int16_t DynaListInsertRow(MemHandle list, MemHandle row, int16_t index); // index < 0 appends
MemHandle DynaListGetRow(MemHandle list, int16_t index);
int16_t DynaListGetCount(MemHandle list);
int16_t DynaListRefresh(MemHandle list, int16_t row); // row -1: the whole list
int16_t DynaListForceEndEdit(MemHandle list);
