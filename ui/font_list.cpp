// Stand-in until the font list is built at start-up: there is no list, so no face has a
// number and stored face names stay as they are.
#include "ui/font_list.h"

int16_t FontListFindName(const char*) {
  return -1;
}
const char* FontListGetName(int16_t) {
  return nullptr;
}
