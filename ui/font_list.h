// The list of font families made at start-up; fonts are known by their number in it while
// the program runs, and by face name in family files.
#pragma once

#include <cstdint>

int16_t FontListFindName(const char* face);  // -1 when absent or no list exists
const char* FontListGetName(int16_t number); // nullptr when out of range
