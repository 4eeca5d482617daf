// The computed person and family fields of the list windows (P1-P21, F1-F16).
#pragma once

#include "platform/memory.h"

#include <cstdint>

// The text of field n for the loaded record into out; answers the numeric value, or -1 (and
// an empty text) for a field that cannot be computed.
int32_t ListViewComputePersonField(MemHandle personRec, int16_t n, char* out);
int32_t ListViewComputeFamilyField(MemHandle familyRec, int16_t n, char* out);
