// The program palette: 256 entries that carry every colour code at its own index, so windows
// draw a code as the palette-index colour GdiPaletteIndex(code) in a DC with gPalette
// selected. Made once at start-up before the first window, deleted at exit.
#pragma once

#include "core/str_numbers.h"
#include "platform/gdi.h"

#include <cstdint>

extern GdiPalette gPalette; // 0 while no palette exists

// Entries 0-9 are the system palette's first ten, each colour code holds its colour, 120-245
// are white, and 246-255 repeat the system palette's last ten; entries 10 and 99 stay black.
// The code entries and the white filler are marked no-collapse. Calling it again replaces the
// palette.
void SysCreatePalette();
void SysDeletePalette();
// The RGB of a colour code (black for a number that is no code).
void SysGetColorRgb(ColorRgb* out, int16_t code);
