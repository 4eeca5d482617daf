// Texts the family card shows that other modules make: a person's relationship to the
// reference person in words, the citation marker after a cited name or event, and whether
// the current person view asks for Soundex codes after the partners' names.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int32_t CARD_TEXT_SIZE = 256;

// The words for a relationship code (person field 70; 0 none) in the form for sex (2 a
// woman, else a man) into out, which holds CARD_TEXT_SIZE bytes; empty for code 0.
void RelFormatCode(int32_t relationshipCode, int16_t sex, char* out);
// The marker shown after a cited field: MARK_OPEN "e", the source ids joined by ",",
// MARK_CLOSE and a blank; empty for an empty list. Answers the number of citations. dst
// holds CARD_TEXT_SIZE bytes.
int16_t CiteFormatMarker(char* dst, MemHandle citationList);
// 1 when the current person view shows the partners' Soundex codes (its Soundex flag).
int16_t CardSoundexWanted();
