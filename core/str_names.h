// Capitalisation rules for names, by the program's own case table (core/chars.h).
#pragma once

#include <cstdint>

// Upper-cases the first non-blank character of each word and the character after "Mc"; a word
// starts at the beginning and after a blank, an opening parenthesis, bracket or brace, a double
// quote, a hyphen, or an en or em dash. Everything else stays as it is.
void StrInitialCaps(char* text);
// Upper-cases every character except the c of a leading "Mc" (at the start or after a blank,
// an opening bracket, a double quote or an opening typographic quote); answers the length.
int16_t StrUpperCaseName(char* text);
