// The longest text a person field may take on import, by field tag.
#pragma once

#include <cstdint>

// By the tag's low 12 bits: the person field's maxLength (core/record_fields.h; sex 10, first
// and last names 75, titles and user ID 25), else 255.
int16_t PersonTagMaxLength(int16_t tag);
