// The two drawing values the window system's vocabulary needs: the device context handle and
// the rectangle. Kept apart so window headers need not pull in the drawing layer.
#pragma once

#include <cstdint>

using GdiDC = uint32_t; // 0 is never a valid DC

struct GdiRect {
  int32_t left, top, right, bottom;
};

void GdiDeleteDC(GdiDC dc);
