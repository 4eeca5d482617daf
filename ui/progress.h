// The progress dialog of long operations and the busy cursor.
#pragma once

#include <cstdint>

void BusySetCursor(int16_t cursor);
void ProgressOpen(int16_t textNo, int32_t range, int16_t cancellable);
void ProgressSetText(int16_t textNo);
void ProgressSetRange(int32_t range);
int16_t ProgressStep(int32_t position); // 1 when Esc was typed since the last step
void ProgressClose();
