// Stand-ins for the card's texts that other modules own, until they are built: relationship
// words come with the relationship calculator and the Soundex choice with the person views.
#include "shell/card_texts.h"

void RelFormatCode(int32_t, int16_t, char* out) {
  out[0] = 0;
}

int16_t CardSoundexWanted() {
  return 0;
}
