// Import limits of person text fields.
#include "core/tag_limits.h"

int16_t PersonTagMaxLength(int16_t tag) {
  switch (tag & 0x0FFF) {
  case 27: return 10; // sex
  case 30:            // first names
  case 35: return 75; // last name
  case 40:            // prefix title
  case 45:            // suffix title
  case 55: return 25; // user ID
  default: return 255;
  }
}
