// What the record items and value lists call in other parts of the program: the grid list
// (DYNALIST) whose rows are items, and the output layer's link maker. Declared here until
// those modules provide their own headers; their modules define them.
#pragma once

#include "platform/memory.h"

#include <cstdint>

void DynaListClear(MemHandle list);
int16_t DynaListInsertRow(MemHandle list, MemHandle row, int16_t index); // index < 0 appends
MemHandle DynaListGetRow(MemHandle list, int16_t index);
int16_t DynaListGetCount(MemHandle list);
int16_t DynaListRefresh(MemHandle list, int16_t row); // row -1: the whole list
int16_t DynaListForceEndEdit(MemHandle list);

// The link target of an address the user typed ("mailto:...", "http://..."); out stays
// empty and the answer is 1 when the address is a link already.
int16_t HtmlMakeHref(char* out, const char* text);
