// Shared by the source files only.
#pragma once

#include "platform/memory.h"

#include <cstdint>
#include <string>

// Part n of an item as text, at most max bytes.
std::string SourceItemText(MemHandle item, int16_t n, int16_t max);
int16_t SourceItemShort(MemHandle item, int16_t n);
// Reads a source into gPersonRec2; false when it does not exist or cannot be read.
bool SourceRead(int32_t sourceId);
// The whole of a REC_TEXT item ("" when it cannot be read).
std::string SourceReadText(int32_t textId);
