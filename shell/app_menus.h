#pragma once
// The frame's menus and accelerators: menu 128 (no family file open) and menu 129 (a file
// open), shown as a menu bar along the top of the frame's client area whose pull-downs are the
// program's own popup, and accelerator table 3, which the message loop translates for the frame.
#include "platform/res_accel.h"
#include "platform/res_menu.h"
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

extern std::vector<ResMenuItem> gMenuNoFile; // menu 128
extern std::vector<ResMenuItem> gMenuMain;   // menu 129
extern std::vector<ResAccel> gAccel;         // accelerator table 3

bool AppLoadMenus(); // false when either menu is missing or damaged
void AppFreeMenus(); // at the frame's close
bool AppLoadAccelerators();
void AppFreeAccelerators();
// A key message (key down, or a character with Alt) that is one of gAccel's: its command is
// sent to the frame and the answer is true.
bool AppTranslateAccelerator(WinHandle frame, const WinMsg& msg);
// The command of the accelerator matching a key message, 0 when none.
int32_t AppFindAccelerator(const WinMsg& msg);

// Puts menu 128 on the frame when menuId is 128, otherwise menu 129.
void MenuSetBar(int16_t menuId);
int16_t MenuBarCurrent(); // 128, 129, or 0 before the frame exists
int32_t MenuBarHeight();  // the room the bar takes at the top of the frame (0 without it)
void MenuBarLayout();     // across the frame's width
void MenuBarDestroy();
// Alt and the access letter of a top-level item: opens its pull-down; false when no item has
// the letter.
bool MenuBarOpenByKey(char ch);
// Opens pull-down number index (0-based) of the current menu and answers the command chosen
// (also sent to the frame), 0 when nothing was chosen.
int32_t MenuBarOpen(int index);
// The top-level item rectangles, in the bar's client coordinates (tests).
WinRect MenuBarItemRect(int index);
WinHandle MenuBarWindow();
