// The message dialog: message n is string 1000 + n; answers the id of the button pressed.
#pragma once

#include <cstdint>

int16_t MsgBoxShow(int16_t messageNo, int32_t argument);

// Tests: the message codes shown since the last reset, and the button the stand-in answers.
int16_t MsgBoxLastShown();
int32_t MsgBoxShownCount();
void MsgBoxTestReset(int16_t answer = 1);
