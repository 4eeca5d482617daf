// Short labels of field definitions for lists, reports and life-span texts.
#pragma once

#include <cstdint>

constexpr int16_t DEF_LABEL_MAX = 50;

// The label of a field by form (0 short name, 4 date abbreviation, 6 place, 7 memo, ...) into
// out (DEF_LABEL_MAX + 1 bytes); answers its length. "" for an id of 0 or below.
int16_t DefGetFieldLabel(int16_t fieldId, char* out, int16_t form);
