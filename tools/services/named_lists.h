// The named-entry grid lists the presets dialog shows and saves (rows of a name, an item
// number and, for a new entry, the block to store). Defined by reports/layout_lists, which
// stores a new preset's or marked set's block through FindSavePreset.
#pragma once

#include "platform/memory.h"

#include <cstdint>

void LayoutFillNameList(MemHandle list, int32_t selectValue, int16_t kind);
int32_t LayoutSaveNameList(MemHandle list, int16_t row);
void LayoutFreeNameList(MemHandle list);
