// Cursors drawn by the program: the monochrome cursors of its resources, read into pixels the
// back ends turn into their own cursors. System cursors stay IDC_* numbers; a resource cursor's
// handle lies above them.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <vector>

enum WinCursorPixel : uint8_t {
  CURSOR_CLEAR = 0,
  CURSOR_BLACK = 1,
  CURSOR_WHITE = 2,
  CURSOR_INVERT = 3
};

struct WinCursorImage {
  int32_t width = 0, height = 0;
  int32_t hotX = 0, hotY = 0;
  std::vector<uint8_t> pixels; // WinCursorPixel, row by row from the top
};

// The first image of cursor resource id (RT_GROUP_CURSOR), made once; 0 when the resource is
// missing or damaged. Only monochrome images are read.
WinCursor WinLoadCursorResource(uint16_t id);
// The pixels of a resource cursor; null for a system cursor or no cursor.
const WinCursorImage* WinGetCursorImage(WinCursor cursor);
