// The preference dialogs of the Options menu: Startup (156) with its Home page (471), Display
// (154), Dates (135) with its Format page (475) and the feasibility page (476), and Fonts
// (180). Display and Startup edit the family file's settings block, Dates the program's date
// style and century and the file's feasibility settings, Fonts the family file's nine font
// settings. Each changes nothing until Save.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

int16_t StartupDlgLogic(WinHandle hDlg, int16_t code, int32_t currentFamily);
int16_t HomePageLogic(WinHandle host, int16_t code, intptr_t data);
int16_t DisplayDlgLogic(WinHandle hDlg, int16_t code);
int16_t DatesDlgLogic(WinHandle hDlg, int16_t code);
int16_t DateFormatPageLogic(WinHandle host, int16_t code, intptr_t data);
// firstTab: the tab shown first (0 "Family Card" ... 3 "Pedigree").
int16_t FontsDlgLogic(WinHandle hDlg, int16_t code, int16_t firstTab);

// The Format page's style word from its choices: order 0-3, separator 0-3 (space, dash,
// period, slash), upper-case and abbreviated month names; bits 8 and above are 0.
int16_t DateStyleFromChoices(int16_t order, int16_t separator, bool upper, bool abbreviate);

// What the dialogs ask of the program shell: writing the preferences file once the program's
// preferences changed (the date style, the fonts). Without it nothing is written.
struct PrefDialogServices {
  void (*savePrefs)() = nullptr;
};
void PrefDialogsInstallServices(const PrefDialogServices& services);
const PrefDialogServices& PrefDialogsServices();

void PrefDialogsInstall();
