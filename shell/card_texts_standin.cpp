// Stand-ins for the card's texts that other modules own, until they are built: relationship
// words come with the relationship calculator.
#include "shell/card_texts.h"

void RelFormatCode(int32_t, int16_t, char* out) {
  out[0] = 0;
}
