// Texts the family card shows that other modules make: a person's relationship to the
// reference person in words.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int32_t CARD_TEXT_SIZE = 256;

// The words for a relationship code (person field 70; 0 none) in the form for sex (2 a
// woman, else a man) into out, which holds CARD_TEXT_SIZE bytes; empty for code 0.
void RelFormatCode(int32_t relationshipCode, int16_t sex, char* out);
