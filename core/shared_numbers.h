// String-table and message numbers that files on this floor and above share, so each has
// one name and one value.
#pragma once

#include <cstdint>

constexpr int16_t STR_JOINER = 1107;   // "& ", between a couple's names
constexpr int16_t STR_NAME = 1513;     // "Name"
constexpr int16_t STR_UNKNOWN = 1529;  // "UNKNOWN"
constexpr int16_t STR_UNNAMED = 1530;  // "UNNAMED"
constexpr int16_t STR_NONE = 1531;     // "None"
constexpr int16_t STR_WEEKDAYS = 1709; // "Sunday|...|Saturday"

constexpr int16_t MSG_NO_MEMORY = 26;
