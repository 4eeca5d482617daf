// Which face, size and weight each font id of the toolkit stands for.
#include "ui/ctl_basics.h"

#include <cmath>

// Turns a font id into a face, size, weight and pixel height, without creating a font. Ids 0 to 8
// copy a setting, 10 to 12 copy one with a size limit, and the others are fixed.
CtlFontSpec CtlFontSpecFor(int16_t fontId, int32_t dpiY, const CtlSettingFont (&settings)[9]) {
  CtlFontSpec f;
  auto fromSetting = [&](int n, int16_t cap) {
    const CtlSettingFont& s = settings[n];
    f.face = s.face;
    // A cap of 0 means no limit; with cap 12, a 14-point setting gives 12.
    f.points = cap && s.points > cap ? cap : s.points;
    f.weight = (s.style & 1) ? 700 : 400;
    f.italic = (s.style & 2) != 0;
  };
  switch (fontId) {
  case 0:
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 8: fromSetting(fontId, 0); break;
  case 10: fromSetting(0, 12); break;
  case 11: fromSetting(1, 10); break;
  case 12: fromSetting(2, 10); break;
  case 101: f.face = "Helv", f.points = 9, f.weight = 0; break;
  case 102: f.face = "Helv", f.points = 9, f.weight = 700; break;
  case 104:
  case 105:
    f.face = "Arial";
    f.points = dpiY > 96 ? 7 : 9;
    f.weight = fontId == 105 ? 700 : 0;
    break;
  default: f.face = "Arial", f.points = 9, f.weight = 400; break;
  }
  // Negative asks GDI for character height, not cell height: 9 points at 96 dpi give -12.
  f.height = -static_cast<int32_t>(std::lround(f.points * static_cast<double>(dpiY) / 72.0));
  return f;
}
