// String-table numbers that files on this floor and above share, so each has one name and
// one value (the lower ones are in core/shared_numbers.h).
#pragma once

#include <cstdint>

constexpr int16_t STR_COLOR_CHOICE = 1116; // "Default|Custom Color"
constexpr int16_t STR_MARKED = 1520;       // "Marked"
