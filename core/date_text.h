// Text helpers of the date modules: pieces of the date strings of the string table, kept
// once read, and upper-casing of date words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Piece index (0-based, pieces separated by '|') of string id; empty when absent.
const std::string& DateStringPiece(int16_t id, int16_t index);
// Field index (0-based) of a text whose fields are separated by sep; empty when absent.
std::string_view DateTextField(std::string_view text, char sep, int index);
void DateUpperCase(std::string& text);
// Copies text into out, cut to size - 1 characters and stopping at a NUL, and always ends it;
// answers the length copied.
size_t DateCopyText(char* out, std::string_view text, size_t size);
