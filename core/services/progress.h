// The busy cursor and the progress dialog, as long operations of the record model (index
// rebuild, field catalogue) show them. Defined by the toolkit (ui/progress).
#pragma once

#include <cstdint>

// 0 the arrow, -1 the hourglass, n > 0 cursor resource n.
void BusySetCursor(int16_t cursor);
void ProgressOpen(int16_t textNo, int32_t range, int16_t cancellable);
int16_t ProgressStep(int32_t position); // 1 when Esc was typed since the last step
void ProgressClose();
