// The movie player's control bar ("movcntrl") and its speed slider ("volpop"), and the
// arithmetic between their values and pixels. A track too short to move the thumb, or a range
// of no width, puts the thumb at its start and reads every point as the minimum.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

constexpr int32_t BAR_THUMB_W = 11, BAR_THUMB_H = 18;
constexpr int32_t SLIDER_THUMB_H = 9, SLIDER_W = 20, SLIDER_H = 90;
constexpr int32_t SLIDER_MAX = 1000, SLIDER_START = 250;

// The thumb's left edge for value on a track from trackLeft, trackWidth wide.
int32_t MovieBarThumbLeft(int32_t trackLeft, int32_t trackWidth, int32_t value, int32_t minimum,
                          int32_t maximum);
// The value at x (the thumb's left edge), clamped to minimum .. maximum.
int32_t MovieBarValueAt(int32_t x, int32_t trackLeft, int32_t trackWidth, int32_t minimum,
                        int32_t maximum);
// The same for the slider's upright track of 0 .. SLIDER_MAX.
int32_t SpeedSliderThumbTop(int32_t trackTop, int32_t trackHeight, int32_t value);
int32_t SpeedSliderValueAt(int32_t y, int32_t trackTop, int32_t trackHeight);
// The speed button's icon for a speed: 0 above 660, 1 from 331, 2 from 1, 3 at 0.
int16_t MovieBarSpeedIcon(int32_t speed);

LResult MovieBarProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
LResult SpeedSliderProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);

// What the bar shows, for tests.
struct MovieBarShown {
  int32_t value = 0, minimum = 0, maximum = 0;
  bool playing = false, dragging = false;
  int16_t speedIcon = 0;
  WinRect track{}, thumb{};
  WinHandle slider = 0;
};
bool MovieBarGetShown(WinHandle bar, MovieBarShown& out);
