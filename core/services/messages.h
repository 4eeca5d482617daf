// The message dialog, as the record model shows its notices and asks its questions (dates
// it cannot read, links it refuses or checks): message n is string 1000 + n, whose header
// chooses the icon, the buttons, the first button's label and whether to beep; answers the
// id of the button pressed (1 the first button or Enter, 2 Cancel or Esc; message 18: 1 Move,
// 7 Duplicate, 2 Cancel). Defined by the toolkit (ui/msgbox).
#pragma once

#include <cstdint>

// The message's argument, by kind: a number (also a flag, a person id for messages 3 and 13,
// or field ids packed low/high for 20, 21, 56, 57), a text, or a pair ({family id, person
// id} for 18 and 33, {low, high} for 76). None shows the text unformatted.
struct MsgArg {
  enum Kind : uint8_t { NONE, NUMBER, TEXT, PAIR } kind = NONE;
  int32_t a = 0, b = 0;
  const char* text = nullptr;
};

int16_t MsgBoxShow(int16_t messageNo, int32_t argument); // 0: no argument
int16_t MsgBoxShowText(int16_t messageNo, const char* text);
int16_t MsgBoxShowPair(int16_t messageNo, int32_t first, int32_t second);
int16_t MsgBoxShowArg(int16_t messageNo, const MsgArg& arg);

// Tests: the messages shown since the last reset. With an answer (1, 2, 7), each message
// dialog is made and initialised as usual and then ended with that answer through its own
// procedure; with 0 it waits for real (or test-queued) input; with -1 the back end chooses
// again. The headless back end starts with answer 1, since nobody could press a button there.
int16_t MsgBoxLastShown();
int32_t MsgBoxShownCount();
void MsgBoxTestReset(int16_t answer = 1);
