// What the tools' dialogs ask of the program shell: the family card's window (the Index and
// Find Person move it) and the Trash (a person in it can be taken out when chosen). The shell
// installs them at start-up; each is optional, and without it the tools act as if the card
// were closed and the Trash empty.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct ToolsShellServices {
  WinHandle (*cardWindow)() = nullptr;              // 0 while no card is open
  int16_t (*trashFindPerson)(int32_t id) = nullptr; // the entry's index, -1 when not there
  void (*trashRemoveAt)(int16_t index) = nullptr;   // also refreshes the Trash
};
void ToolsInstallShellServices(const ToolsShellServices& services);
const ToolsShellServices& ToolsGetShellServices();
