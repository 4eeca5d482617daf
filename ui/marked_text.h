// Marked text: single-byte text with marks between MARK_OPEN (0xAB) and MARK_CLOSE (0xBB).
#pragma once

#include <cstdint>

constexpr unsigned char MARK_OPEN = 0xAB;
constexpr unsigned char MARK_CLOSE = 0xBB;

// Removes every mark in place; answers the new length.
int32_t MarkStrip(char* text);
