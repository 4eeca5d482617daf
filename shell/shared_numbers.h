// Message numbers that files of the shell share, so each has one name and one value (numbers
// shared more widely are in the shared_numbers.h of the floors below).
#pragma once

#include <cstdint>

constexpr int16_t MSG_DELETE_FAMILY = 19;
constexpr int16_t MSG_INVALID_ID = 22;
