// Dialog-unit conversion.
#include "platform/dlg_units.h"

#include <cstdlib>

// Derives a font's base units and scales dialog units to pixels through one shared rounding
// routine.
DlgBaseUnits DlgBaseUnitsFromFont(int32_t alphabetWidth, int32_t charHeight) {
  DlgBaseUnits b;
  // The width spans 52 letters, so dividing by 26 gives twice the average: 338 gives 13, then (13
  // + 1) / 2 = 7.
  b.cx = (alphabetWidth / 26 + 1) / 2;
  b.cy = charHeight;
  if (b.cx < 1) b.cx = 1;
  if (b.cy < 1) b.cy = 1;
  return b;
}

int32_t DlgMulDiv(int32_t value, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return 0;
  int64_t p = static_cast<int64_t>(value) * numerator;
  int64_t half = std::llabs(denominator) / 2;
  // Rounds the magnitude, then restores the sign: -18 / 4 becomes -(20 / 4) = -5.
  int64_t q = (p >= 0) == (denominator > 0) ? (std::llabs(p) + half) / std::llabs(denominator)
                                            : -((std::llabs(p) + half) / std::llabs(denominator));
  return static_cast<int32_t>(q);
}

int32_t DlgUnitsToPixelsX(const DlgBaseUnits& base, int32_t units) {
  return DlgMulDiv(units, base.cx, 4);
}

int32_t DlgUnitsToPixelsY(const DlgBaseUnits& base, int32_t units) {
  return DlgMulDiv(units, base.cy, 8);
}

GdiRect DlgUnitsToPixelRect(const DlgBaseUnits& base, int32_t x, int32_t y, int32_t cx,
                            int32_t cy) {
  GdiRect r;
  r.left = DlgUnitsToPixelsX(base, x);
  r.top = DlgUnitsToPixelsY(base, y);
  // Sizes are rounded apart from positions, so equal controls keep equal pixel sizes wherever they
  // stand.
  r.right = r.left + DlgUnitsToPixelsX(base, cx);
  r.bottom = r.top + DlgUnitsToPixelsY(base, cy);
  return r;
}
