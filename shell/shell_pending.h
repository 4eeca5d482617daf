// Services of other parts of the shell that the dispatcher calls and that are still being
// built. The declarations are the owners' to make; shell_pending.cpp holds
// temporary weak bodies that refuse visibly (a beep and a status text) and that the real
// definitions replace. Delete an entry here once its module has landed.
#pragma once

#include "core/path.h"
#include "platform/win_types.h"

#include <cstdint>
