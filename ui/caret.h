// The program's one caret for its formatted-text fields: a bar one pixel wide from the
// baseline's ascent above to its descent below, drawn by inverting it in gFtextDC, blinking at
// the system's interval on each timer tick. A field saves the caret's state when it gains the
// focus and takes it back when it loses it, so nested fields leave exactly one caret showing.
#pragma once

#include <cstdint>

constexpr int16_t CARET_STACK_DEPTH = 6;

struct CaretState {
  uint32_t blinkInterval; // the system's caret blink time, ms
  uint32_t nextToggle;    // tick count of the next blink; 0 at once
  int16_t shown;          // the bar is on the screen now
  int16_t active;         // a position is set
  int16_t ascent, descent;
  int32_t x, y; // the bar's column and baseline
};

void CaretInit(); // at start-up (class registration)
void CaretFree(); // at exit
void CaretSetHeight(int16_t ascent, int16_t descent);
void CaretMoveTo(int32_t x, int32_t y); // x: just left of the character
void CaretHide();
void CaretBlink(); // each timer tick
void CaretRestartBlink();
void CaretResetBlink();
void CaretMarkHidden(); // the area under the bar was just repainted
// 1 on focus gain: saves the state (when fewer than six are saved) and hides the caret.
// 0 on focus loss: takes the last saved state back and blinks it again after the interval; a
// loss whose gain found the stack full takes nothing back.
void CaretPushPop(int16_t push);
const CaretState& CaretGetState(); // for tests and the fields' timers
