// String-table numbers that files of the editing dialogs and above share, so each has one
// name and one value (numbers shared more widely are in core/ and ui/shared_numbers.h).
#pragma once

#include <cstdint>

constexpr int16_t STR_SOURCE_MENU = 1119; // "None|New Source...|Existing Source...|..."
constexpr int16_t STR_KIND_NOUNS =
    2401; // "Field|Name|Event|...": the nouns of the definition kinds
