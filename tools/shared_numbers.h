// Numbers that the tools, the editing dialogs and the floors above share, so each has one
// name and one value (numbers shared more widely are in core/ and ui/shared_numbers.h).
#pragma once

#include <cstdint>

constexpr int16_t MSG_NOT_FOUND = 8;
constexpr int16_t MSG_NO_MATCHES = 14;
constexpr int16_t MSG_FIELD_GONE = 2800;
constexpr int16_t PROGRESS_CREATING_LIST = 20; // string 1320

// What a search or list dialog answers when it closes by showing its people in a list.
constexpr int16_t END_LIST = 55;
