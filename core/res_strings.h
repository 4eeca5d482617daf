// Texts and data from the program's resources: string base + index from the string table,
// one '|'-separated piece of it, and raw resources by type and id.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t RES_STRING_MAX = 511; // longest string ResLoadString copies

// Loads string base + index into out (room for RES_STRING_MAX + 1); answers its length.
// A missing string gives an empty text and 0.
int16_t ResLoadString(char* out, int16_t base, int16_t index);
// The same into a buffer of size bytes (a longer string is cut to size - 1 characters).
int16_t ResLoadStringSized(char* out, int16_t size, int16_t base, int16_t index);
// String id (index 0) as a std::string; empty when missing.
std::string ResString(int16_t id);
// Piece field (0-based, pieces separated by '|') of string base + index; out needs room for
// STR_FIELD_MAX + 1 (core/str_fields.h). Answers the piece's length.
int16_t ResLoadField(char* out, int16_t base, int16_t index, int16_t field);
// The bytes of a resource (valid while the program runs), with their count when asked;
// null when absent.
const uint8_t* ResLoadData(uint16_t type, uint16_t id, int32_t* size);
