// Soundex codes of last names.
#pragma once

#include <cstdint>

// Normalises text in place (upper case, letters only) and answers its code packed as four
// characters, the first in the most significant byte; 0 when the text has no letter.
uint32_t SoundexEncodeName(char* text);
// The four characters of a packed code.
void SoundexFormatCode(uint32_t code, char* out);
