// The names of the report layouts of one kind; kind 125 lists the person views.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int16_t REPORT_CARD_VIEW = 125;

// A new value list (the caller frees it) of (layout record number, name).
MemHandle LayoutLoadNameList(int16_t kind);
