// Text helpers private to the date modules: pieces of the date strings of the string table
// and upper-casing of date words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Piece index (0-based) of string id, pieces separated by '|'; empty when absent.
std::string DateStringPiece(uint16_t id, int index);
// Field index (0-based) of a text whose fields are separated by sep; empty when absent.
std::string_view DateTextField(std::string_view text, char sep, int index);
void DateUpperCase(std::string& text);
