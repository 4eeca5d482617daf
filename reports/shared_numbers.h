// String-table numbers that the reports and the shell share, so each has one name and one
// value (numbers shared more widely are in the shared_numbers.h of core/, ui/, output/ and
// tools/).
#pragma once

#include <cstdint>

constexpr int16_t STR_NO_CHILDREN = 1620; // "No Children"
constexpr int16_t STR_FIELD_WORDS = 2412; // "%s Date|%s Place|%s Memo|Age: %d|Age: ?|age: %d"
constexpr int16_t PIECE_AGE = 3;          // "Age: %d" in STR_FIELD_WORDS

constexpr int16_t PROGRESS_CREATING_REPORT = 22; // string 1322
