// The program palette over the colour-code table.
#include "ui/sys_palette.h"

#include "ui/color_table.h"

#include <array>

// Builds the 256 entries in a local array and puts the finished palette in gPalette, so a colour
// code serves directly as a palette index. The system's entries go in first, then the colour
// codes, then the white filler.
GdiPalette gPalette = 0;

namespace {

constexpr int PALETTE_SIZE = 256;
constexpr int SYSTEM_EDGE = 10; // fixed system colours at each end
constexpr int FILLER_FIRST = COLOR_LAST_FIXED + 1;
// 256 - 10 - 1 = 245, the last index before the system entries that start at 246.
constexpr int FILLER_LAST = PALETTE_SIZE - SYSTEM_EDGE - 1;

GdiPaletteEntry CodeEntry(int16_t code) {
  ColorRgb rgb;
  ColorPickGetRgb(&rgb, code);
  return {static_cast<uint8_t>(rgb.red), static_cast<uint8_t>(rgb.green),
          static_cast<uint8_t>(rgb.blue), PC_NOCOLLAPSE};
}

} // namespace

void SysCreatePalette() {
  std::array<GdiPaletteEntry, PALETTE_SIZE> entries{};
  GdiGetSystemPaletteEntries(0, std::span(entries).first(SYSTEM_EDGE));
  GdiGetSystemPaletteEntries(PALETTE_SIZE - SYSTEM_EDGE, std::span(entries).last(SYSTEM_EDGE));
  for (int16_t code = COLOR_FIRST_PICK; code <= COLOR_LAST_PICK; ++code)
    entries[code] = CodeEntry(code);
  for (int16_t code = COLOR_FIRST_FIXED; code <= COLOR_LAST_FIXED; ++code)
    entries[code] = CodeEntry(code);
  for (int i = FILLER_FIRST; i <= FILLER_LAST; ++i)
    entries[i] = {255, 255, 255, PC_NOCOLLAPSE};

  // Frees the old palette while gPalette still holds its handle; on the first call that is 0 and
  // nothing happens.
  SysDeletePalette();
  gPalette = GdiCreatePalette(entries);
}

void SysDeletePalette() {
  if (gPalette) GdiDeleteObject(gPalette);
  gPalette = 0;
}

void SysGetColorRgb(ColorRgb* out, int16_t code) {
  ColorPickGetRgb(out, code);
}
