#pragma once
// Services of modules still being built that the frame calls after a command: the help file.
// app_pending.cpp holds weak bodies that say so in the status bar; the owners' definitions
// take their place. Delete an entry here once its module has landed.
#include "platform/win_types.h"

#include <cstdint>

// The help file's contents (901), its finder (902), help on help (903); 0 ends the engine.
void AppHelpCommand(int id);
