// Text on the clipboard as the edit controls and the combo boxes exchange it (CF_TEXT,
// Windows-1252).
#pragma once

#include "platform/win_types.h"

#include <string>

bool CtlClipboardPutText(WinHandle owner, const std::string& text);
bool CtlClipboardGetText(WinHandle owner, std::string& out);
