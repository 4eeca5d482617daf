// What the Define Source Fields and Define Source Types dialogs ask of the report builders:
// the named-entry grid lists, whose rows carry a name (part 0), a definition id (part 1, 0 for
// a new entry) and, once loaded, an attached copy of the definition record. Defined by
// reports/layout_lists (declared there too), since the report builders use this floor.
#pragma once

#include "platform/memory.h"

#include <cstdint>

void LayoutFillNameList(MemHandle list, int32_t selectValue, int16_t kind);
MemHandle LayoutGetEntryRecord(MemHandle list, int16_t row, char* nameOut);
int32_t LayoutSaveNameList(MemHandle list, int16_t row);
void LayoutFreeNameList(MemHandle list);
