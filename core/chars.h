// Upper- and lower-case forms of the 8-bit character set (Windows-1252) from the program's own
// tables (RCDATA 102 and 103), so the same text cases the same way everywhere. Codes below 65
// map to themselves. The tables are used in place from the embedded resources.
#pragma once

#include <cstdint>

// Finds the tables at start-up; the lookups also find them on first use.
void CharsLoadTables();
void CharsFreeTables();

unsigned char CharsToUpper(unsigned char c);
unsigned char CharsToLower(unsigned char c);

// In place; answer the text's length.
int16_t CharsStrToLower(char* text);
int16_t CharsStrToUpper(char* text);
