// Fitting single-byte texts into a width in a device context's current font.
#pragma once

#include "platform/gdi.h"

#include <cstdint>

// Shortens text in place from its end, one character at a time, until its width is at most
// width (never below one character); answers the last width measured.
int32_t StrFitWidth(GdiDC dc, char* text, int32_t width);
// The number of characters of the text's first line (up to a tab, carriage return or line
// feed) whose width stays below width; 0 when not even one does.
int16_t StrCharsThatFit(GdiDC dc, const char* text, int32_t width);
