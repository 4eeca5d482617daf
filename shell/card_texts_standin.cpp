// Stand-ins for the card's texts that other modules own, until they are built: relationship
// words come with the relationship calculator and the Soundex choice with the person views;
// the citation marker is made here in the form the source citations will make it.
#include "shell/card_texts.h"

#include "core/services/field_texts.h" // MARK_OPEN, MARK_CLOSE
#include "core/value_list.h"

#include <cstdio>
#include <string>

void RelFormatCode(int32_t, int16_t, char* out) {
  out[0] = 0;
}

int16_t CiteFormatMarker(char* dst, MemHandle citationList) {
  dst[0] = 0;
  int16_t n = citationList ? ValueListCount(citationList) : 0;
  if (n <= 0) return 0;
  std::string marker(1, static_cast<char>(MARK_OPEN));
  marker += 'e';
  for (int16_t i = 0; i < n; i++) {
    int32_t source = 0;
    ValueListGet(citationList, i, &source, nullptr, 0);
    if (i) marker += ',';
    marker += std::to_string(source);
  }
  marker += static_cast<char>(MARK_CLOSE);
  marker += ' ';
  std::snprintf(dst, CARD_TEXT_SIZE, "%s", marker.c_str());
  return n;
}

int16_t CardSoundexWanted() {
  return 0;
}
