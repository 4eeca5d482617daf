#pragma once
// The frame window (class RFRM), start-up and shut-down: the frame owns every dialog, receives
// every command and hands it to CmdDispatch; while a family file is open the card covers it.
#include "platform/win_types.h"

#include <cstdint>

extern WinHandle gStatusBar; // the frame's status bar, control id 3000

LResult FrameWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
void FrameOnCommand(WinHandle frame, int id, LParam argument); // the command road
void FrameLayoutStatusBar();
void FrameSetStatusHint(const char* text); // part 0: hints, the typed command line, short messages
void FrameSetStatusFamily(int32_t familyId); // part 2: "Family ID: %ld"
void AppShowAbout(int splash);  // 1: the splash screen (dialog 50), 0: About (dialog 5000)
void AppShowErrorBox(int code); // a printing or preview failure code
