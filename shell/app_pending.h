#pragma once
// Services of shell modules still being built that the frame calls after a command: opening a
// finished document in another program, printing and preview, the typed-command strings and
// the help file. app_pending.cpp holds weak bodies that say so in the status bar; the owners'
// definitions take their place. Delete an entry here once its module has landed.
#include "platform/win_types.h"

#include <cstdint>

int16_t PrintEnginePrintFile(const char* path); // 0 when printed, else a failure code
int16_t PreviewOpen(const char* path);          // 0 when shown, else a failure code
// The help file's contents (901), its finder (902), help on help (903); 0 ends the engine.
void AppHelpCommand(int id);
