// Dialog-unit geometry: a dialog unit is a quarter of the template font's average character
// width horizontally and an eighth of its height vertically.
#pragma once

#include "platform/gdi_base.h"

#include <cstdint>

struct DlgBaseUnits {
  int32_t cx = 0, cy = 0; // pixels per four horizontal and per eight vertical dialog units
};

// From the pixel width of the 52 letters "A".."Z" "a".."z" in the template font and the
// font's character height: the average width, rounded.
DlgBaseUnits DlgBaseUnitsFromFont(int32_t alphabetWidth, int32_t charHeight);
// value * numerator / denominator rounded half away from zero; 0 for a zero denominator.
int32_t DlgMulDiv(int32_t value, int32_t numerator, int32_t denominator);
int32_t DlgUnitsToPixelsX(const DlgBaseUnits& base, int32_t units);
int32_t DlgUnitsToPixelsY(const DlgBaseUnits& base, int32_t units);
// A rectangle given by its position and size in dialog units, in pixels.
GdiRect DlgUnitsToPixelRect(const DlgBaseUnits& base, int32_t x, int32_t y, int32_t cx, int32_t cy);
