#pragma once
// The command dispatcher: every menu item, accelerator, card press and command another window
// sends ends here, as one id and one argument.
#include <cstdint>

int16_t CmdDispatch(int16_t id, int32_t argument);
