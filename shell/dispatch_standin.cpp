// Stand-in for the command dispatcher until it is built: every command answers 0.
#include "shell/dispatch.h"

int16_t CmdDispatch(int16_t, int32_t) {
  return 0;
}
