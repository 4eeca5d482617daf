// A text style: the eight 16-bit words with which the formatted-text engine, the lists and
// the card draw text.
#pragma once

#include <cstdint>

struct TextStyle {
  int16_t fontNumber;     // word 0: a font-list number; 0 the default "Helv" 9 pt
  int16_t pointSize;      // word 1
  int16_t attributes;     // word 2: 1 bold, 2 italic, 4 underline
  int16_t colour;         // word 3: a colour code; 117 black
  int16_t word4;          // word 4
  int16_t ascent;         // word 5
  int16_t descent;        // word 6
  int16_t citationColour; // word 7
};
static_assert(sizeof(TextStyle) == 16);

constexpr int16_t TEXT_COLOUR_BLACK = 117;
