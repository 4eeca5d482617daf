// Pictures between the clipboard's device-independent form (a packed DIB) and PNG, the form
// the desktop shares them in (not a public interface).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Empty when the DIB is damaged or of a kind not read (compressed, or deeper than 32 bits).
std::vector<uint8_t> ClipDibToPng(std::span<const uint8_t> dib);
// A bottom-up 24-bit DIB; empty when the PNG cannot be read.
std::vector<uint8_t> ClipPngToDib(std::span<const uint8_t> png);
