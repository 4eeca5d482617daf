// The option suffix of control texts: a marker byte, then letters and numbers.
#include "ui/ctl_basics.h"

#include "core/str_numbers.h"

#include <cstring>

// Splits a control text into the part to show and its option letters, writing the latter into the
// caller's options.
uint32_t gDialogBoldFont = 0;

int16_t CtlParseOptions(char* text, CtlOptions& options) {
  if (!text) return 0;
  char* mark = std::strchr(text, static_cast<char>(CTL_MARK_MACRON));
  if (!mark) mark = std::strchr(text, static_cast<char>(CTL_MARK_DEGREE));
  if (!mark) return 0;
  *mark = '\0';
  // Digits are skipped as unknown letters: after the marker, "RL12" sets alignment 2 and numberL
  // 12. Of C and R, the later wins.
  for (char* p = mark + 1; *p; ++p) {
    switch (*p) {
    case 'B':
      if (gDialogBoldFont) options.font = gDialogBoldFont;
      break;
    case 'C': options.alignment = 1; break;
    case 'R': options.alignment = 2; break;
    case 'L': options.numberL = StrToShort(p + 1); break;
    case 'P': options.numberP = StrToShort(p + 1); break;
    case 'X': options.flagX = 1; break;
    case 'Z': options.flagZ = 1; break;
    default: break;
    }
  }
  return 0;
}
