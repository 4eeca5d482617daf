// Stand-in until the dialog exists: records the message and answers the scripted button.
#include "ui/msgbox.h"

namespace {
int16_t gMsgLast = 0;
int32_t gMsgCount = 0;
int16_t gMsgAnswer = 1;
} // namespace

int16_t MsgBoxShow(int16_t messageNo, int32_t) {
  gMsgLast = messageNo;
  ++gMsgCount;
  return gMsgAnswer;
}

int16_t MsgBoxLastShown() {
  return gMsgLast;
}
int32_t MsgBoxShownCount() {
  return gMsgCount;
}
void MsgBoxTestReset(int16_t answer) {
  gMsgLast = 0;
  gMsgCount = 0;
  gMsgAnswer = answer;
}
