// The Date Feasibility Warning (dialog 219) shown when a saved record fails a rule, and the
// Feasibility Checking page (476) of the Dates dialog, which switches the rules and sets
// their age limits, and runs the report over the whole file.
#include "tools/feasibility_dlg.h"

#include "core/settings_block.h"
#include "platform/dlg.h"
#include "tools/feasibility.h"
#include "tools/services/feasibility_report.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/numcontrol.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"

#include <string>

namespace {

// Control ids of dialog 219. Page 476 below uses some of the same numbers for other controls, so
// these apply to the warning only.
constexpr int16_t kMessage = 100, kTitle = 101, kTurnOff = 102;

// Page 476: the check box of each flag bit, and the number fields of the limits.
struct BitBox {
  // ctl is a check box of the page, and bit is the flag it switches.
  int16_t ctl, bit;
};
// LoadPage and StorePage both walk this table, so a rule listed here is shown and saved without
// further code. Controls don't follow bit order: box 103 stands for bit 6 and box 107 for bit 8.
// FEAS_ON is left out because the kOn and kOff pair holds it.
constexpr BitBox kBoxes[] = {
    {101, FEAS_BIRTH_AFTER_DEATH},    {102, FEAS_CHILD_AFTER_DEATH},
    {104, FEAS_MARRIAGE_AFTER_DEATH}, {105, FEAS_MARRIAGE_AFTER_END},
    {106, FEAS_END_AFTER_DEATH},      {103, FEAS_CHILD_BEFORE_MARRIAGE},
    {108, FEAS_MARRIAGE_BEFORE_AGE},  {107, FEAS_CHILD_BEFORE_AGE},
    {109, FEAS_CHILD_AFTER_AGE},      {110, FEAS_DEATH_AFTER_AGE},
};
constexpr int16_t kOn = 121, kOff = 122, kReport = 123;
struct Limit {
  int16_t ctl;
  // A pointer to member lets one loop read and write the limits in any settings object.
  int16_t FeasibilitySettings::*field;
};
constexpr Limit kLimits[] = {
    {111, &FeasibilitySettings::notLivingAge}, {115, &FeasibilitySettings::marriageAge},
    {113, &FeasibilitySettings::minParentAge}, {117, &FeasibilitySettings::maxParentAge},
    {119, &FeasibilitySettings::maxDeathAge},
};

FeasibilitySettings* SettingsOf(intptr_t data) {
  return reinterpret_cast<FeasibilitySettings*>(data);
}

void LoadPage(WinHandle page, const FeasibilitySettings& s) {
  // Both buttons are set explicitly, so the result doesn't depend on the state the page had
  // before.
  DlgCheckButton(page, (s.flags & FEAS_ON) ? kOn : kOff, BST_CHECKED);
  DlgCheckButton(page, (s.flags & FEAS_ON) ? kOff : kOn, BST_UNCHECKED);
  for (const BitBox& b : kBoxes)
    DlgCheckButton(page, b.ctl, (s.flags & b.bit) ? BST_CHECKED : BST_UNCHECKED);
  for (const Limit& l : kLimits) {
    // The range is set before the value, so each limit is shown in a field that already accepts 1
    // to 255.
    NumCtlSetRange(page, l.ctl, 1, 255);
    NumCtlSetValue(page, l.ctl, s.*l.field);
  }
}

void StorePage(WinHandle page, FeasibilitySettings& s) {
  // The flags are built up from zero rather than merged, so a bit without a control on the page
  // doesn't survive a save.
  int16_t flags = DlgIsButtonChecked(page, kOn) == BST_CHECKED ? FEAS_ON : 0;
  for (const BitBox& b : kBoxes)
    if (DlgIsButtonChecked(page, b.ctl) == BST_CHECKED) flags |= b.bit;
  s.flags = flags;
  for (const Limit& l : kLimits)
    s.*l.field = static_cast<int16_t>(NumCtlGetValue(page, l.ctl));
}

} // namespace

int16_t DateFeasibilityWarningDlgLogic(WinHandle hDlg, int16_t code, const FeasCheck* check) {
  switch (code) {
  case DLG_INIT: {
    char message[600] = "", title[200] = "";
    if (check) FeasFormatProblem(message, title, *check);
    DlgSetItemText(hDlg, kMessage, message);
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the B would become part of the escape.
    DlgSetItemText(hDlg, kTitle,
                   std::string(title) + "\xB0"
                                        "B");
    return 0;
  }
  case IDOK:
  case IDCANCEL:
    // Both buttons pass through here, so the tick counts whichever one closes the dialog. Only
    // FEAS_ON is cleared; the rule bits and age limits stay for when checking is switched on
    // again.
    if (DlgIsButtonChecked(hDlg, kTurnOff) == BST_CHECKED) {
      FeasibilitySettings s = FeasGetSettings();
      s.flags = static_cast<int16_t>(s.flags & ~FEAS_ON);
      FeasSetSettings(s);
    }
    return code;
  default: return 0;
  }
}

int16_t FeasibilityPageLogic(WinHandle page, int16_t code, intptr_t data) {
  FeasibilitySettings* s = SettingsOf(data);
  switch (code) {
  case DLG_INIT:
    if (s) LoadPage(page, *s);
    return 0;
  case DLG_SAVE:
    if (s) StorePage(page, *s);
    return DLG_SAVE;
  case DLG_DESTROY: return DLG_DESTROY;
  case kReport: {
    if (!s) return 0;
    // The page is stored first so that the report runs with the rules and limits now on screen,
    // even if they haven't been saved yet. This changes only the working copy that data points to.
    StorePage(page, *s);
    int16_t r = FeasRunReport(page, *s);
    // A result of 2 becomes 0, the answer for a code that needs nothing more; other results go
    // back to the caller.
    return r == 2 ? 0 : r;
  }
  default: return 0;
  }
}

void FeasInstallDialogLogic() {
  DlgLogicInstall(219, DlgLogicAdapt<DateFeasibilityWarningDlgLogic>);
  PageLogicInstall(476, FeasibilityPageLogic);
}
