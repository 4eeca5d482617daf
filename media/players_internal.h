// What the players' files share: opening an item's file with the message that names it when
// it cannot be played, and the window procedures the classes register.
#pragma once

#include "platform/memory.h"
#include "platform/mm_stream.h"
#include "platform/win_types.h"

#include <string>

// The item's expanded stored path (part 6), the system's bytes.
std::string PlayerItemPath(MemHandle item);
// Opens path, or shows the message of why it cannot be played (naming the file) and answers
// null.
MmStreamPtr PlayerOpenStream(const std::string& path, uint32_t flags);
// A decoding error while playing: the message that names the file.
void PlayerShowPlayError(const std::string& path);
// A window's own copy of a movable block (0 when there is none or memory runs out).
MemHandle PlayerCopyItem(MemHandle item);

LResult SoundPlayerProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
LResult MoviePlayerProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
bool SoundPlayerGetShown(WinHandle w, struct PlayerShown& out);
bool MoviePlayerGetShown(WinHandle w, struct PlayerShown& out);
