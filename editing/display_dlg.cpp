// The Display dialog (154): how the family card shows parents' dates and citation numbers,
// whether to warn before going on the Internet, and the card's four colours.
#include "editing/pref_dialogs.h"

#include "core/settings_block.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/color_pick.h"
#include "ui/dialog_shell.h"

#include <iterator>

namespace {

enum : int16_t {
  kYearsOnly = 103,
  kFullDates = 104,
  kCitations = 105,
  kWarnInternet = 117,
};

// A colour: its picker button, its swatch, its Default button (0: none) and default code.
struct ColourRow {
  int16_t picker, swatch, reset, fallback;
  int32_t offset;
};
constexpr ColourRow kColours[] = {
    {106, 107, 108, 96, FS_OFF_CARD_BACK_COLOR},
    {111, 112, 113, 63, FS_OFF_CARD_BUTTON_COLOR},
    {114, 115, 116, 24, FS_OFF_CHILD_DESC_COLOR},
    {109, 110, 0, 0, FS_OFF_CITATION_COLOR},
};
constexpr int kColourCount = static_cast<int>(std::size(kColours));

// The working colours of the open dialog (it is modal: one at a time).
int16_t gWork[kColourCount];

void ShowSwatch(WinHandle hDlg, int i) {
  DlgSendItemMessage(hDlg, kColours[i].swatch, PICTBTN_SETCOLOR,
                     static_cast<WParam>(static_cast<uint16_t>(gWork[i])), 0);
}

void Init(WinHandle hDlg) {
  for (int i = 0; i < kColourCount; ++i) {
    gWork[i] = SettingsGetShort(kColours[i].offset);
    ShowSwatch(hDlg, i);
  }
  const bool full = SettingsGetShort(FS_OFF_PARENT_FULL_DATES) != 0;
  DlgCheckRadioButton(hDlg, kYearsOnly, kFullDates, full ? kFullDates : kYearsOnly);
  DlgSetButtonOn(hDlg, kCitations, SettingsGetShort(FS_OFF_SHOW_CITATION_NUMBERS) != 0);
  DlgSetButtonOn(hDlg, kWarnInternet, SettingsGetShort(FS_OFF_WARN_INTERNET) != 0);
}

void Save(WinHandle hDlg) {
  for (int i = 0; i < kColourCount; ++i)
    SettingsSetShort(kColours[i].offset, gWork[i]);
  SettingsSetShort(FS_OFF_PARENT_FULL_DATES, DlgButtonIsOn(hDlg, kFullDates) ? 1 : 0);
  SettingsSetShort(FS_OFF_SHOW_CITATION_NUMBERS, DlgButtonIsOn(hDlg, kCitations) ? 1 : 0);
  SettingsSetShort(FS_OFF_WARN_INTERNET, DlgButtonIsOn(hDlg, kWarnInternet) ? 1 : 0);
  // The frame's own background, seen around the card, follows the desktop's menu colour.
  if (gFrameWnd) WinSetClassLong(gFrameWnd, GCL_HBRBACKGROUND, COLOR_MENU + 1);
}

// A colour control: 1 when code was one of them.
bool Colour(WinHandle hDlg, int16_t code) {
  for (int i = 0; i < kColourCount; ++i) {
    const ColourRow& row = kColours[i];
    if (code == row.picker) {
      int16_t chosen = ColorPickChoose(hDlg, static_cast<uint32_t>(row.picker), gWork[i]);
      if (chosen >= 0) gWork[i] = chosen;
    } else if (row.reset && code == row.reset) {
      gWork[i] = row.fallback;
    } else {
      continue;
    }
    ShowSwatch(hDlg, i);
    return true;
  }
  return false;
}

} // namespace

int16_t DisplayDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT:
    Init(hDlg);
    UiCenterWindow(hDlg);
    return 0;
  case IDOK: Save(hDlg); return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: Colour(hDlg, code); return 0;
  }
}
