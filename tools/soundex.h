// Soundex codes of surnames, as the name index, the family card, reports, web pages and the
// Tiny Tafel use them. A code is four characters (a letter and three digits '0' to '6')
// packed into 32 bits with the letter in the top byte; a key is the 14-bit form the name
// index stores, ordered as the codes are.
//
// Letter groups: 0 AEIOUYWH, 1 BPFV, 2 CSKGJQXZ, 3 DT, 4 L, 5 MN, 6 R. Letters of one group
// in a row give one digit; a group-0 letter gives none but separates two equal digits (so H
// and W separate too: Ashcraft is A226).
#pragma once

#include "core/services/field_texts.h" // SoundexEncodeName(text), SoundexFormatCode

#include <cstdint>

// Normalises text in place as the name index does (with the family file's name-prefix
// option), upper-cases it and answers its code. The text never grows past its present
// length; textSize gives it more room (a longer normalised text is cut to fit, the code is
// taken from the whole).
uint32_t SoundexEncodeName(char* text, int32_t textSize);
// '1' to '6' for a letter of groups 1 to 6, 0 for group 0; mode 0 answers the letter itself.
// A character in no group beeps and counts as group 0.
char SoundexLetterDigit(char letter, int16_t mode);
// Packs four characters (the first upper-cased in place).
uint32_t SoundexPackText(char* fourChars);
uint16_t SoundexIndexKey(uint32_t code);
