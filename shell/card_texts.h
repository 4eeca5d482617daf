// Texts the family card shows that other modules make: a person's relationship to the
// reference person in words, and whether
// the current person view asks for Soundex codes after the partners' names.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int32_t CARD_TEXT_SIZE = 256;

// The words for a relationship code (person field 70; 0 none) in the form for sex (2 a
// woman, else a man) into out, which holds CARD_TEXT_SIZE bytes; empty for code 0.
void RelFormatCode(int32_t relationshipCode, int16_t sex, char* out);
// 1 when the current person view shows the partners' Soundex codes (its Soundex flag).
int16_t CardSoundexWanted();
