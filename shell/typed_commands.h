// The typed-command line of the family card: characters typed on the card build a short
// command ("gp", a person id, a name) that runs on Enter.
#pragma once

#include <cstdint>

// Feeds one character to the line; 0 empties it, -1 answers its length.
int16_t CmdTypeKey(int16_t ch);
