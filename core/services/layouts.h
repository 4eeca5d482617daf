// The report layouts' names, which the person views are kept among. Defined by
// reports/layout_names.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int16_t REPORT_CARD_VIEW = 125;

// A new value list (the caller frees it) of (layout record number, name); kind 125 lists
// the person views.
MemHandle LayoutLoadNameList(int16_t kind);
