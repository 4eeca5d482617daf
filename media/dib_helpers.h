// Device-independent bitmaps (DIBs) in the packed form the clipboard carries: one movable
// block holding the information header (40 bytes; the older 12-byte core header is understood
// by the counts), the colour table, then the pixel rows bottom-up, each padded to 4 bytes.
// The movie windows copy a piece of the screen to the clipboard through here.
#pragma once

#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <span>
#include <string_view>

// The screen inside rect (clipped to the screen) as a packed DIB, or 0 when the rectangle has
// no area on the screen or memory runs out. The caller owns the block.
MemHandle DibFromScreenRect(const WinRect& rect);
// A logical palette of the DIB's colour table, or 0 when it has none (true colour) or is
// damaged.
GdiPalette DibCreatePalette(MemHandle dib);
// The colours of the DIB's table: a 40-byte header's colours-used field when set, else 2, 16
// or 256 for 1, 4 and 8 bits per pixel and 0 for any other depth. 0 for a damaged header.
int32_t DibColorCount(std::span<const uint8_t> header);
// The colour table's bytes: 4 per colour after a 40-byte header, 3 after a 12-byte one.
int32_t DibPaletteSize(std::span<const uint8_t> header);
// A logical palette of the screen's current system palette entries; 0 on a true-colour screen.
GdiPalette DibSystemPalette();
// The text of error index, as the error box shows it.
std::string_view DibErrorText(int32_t index);
