// What the record model needs of the field definitions: a new family file's default
// definitions and the short labels of fields. Defined by editing/def_*.
#pragma once

#include <cstdint>

// Fills the definition list of a new family file (the current one) from RCDATA 101 and marks
// the definitions the default lists and source types name active and in use. 0, or 1 when
// the table is missing or a definition could not be written.
int16_t DefCreateDefaults();

constexpr int16_t DEF_LABEL_MAX = 50;

// The label of a field by form (0 short name, 4 date abbreviation, 6 place, 7 memo, ...) into
// out (DEF_LABEL_MAX + 1 bytes); answers its length. "" for an id of 0 or below.
int16_t DefGetFieldLabel(int16_t fieldId, char* out, int16_t form);
