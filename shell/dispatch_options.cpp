// The Options menu's commands: the definitions, defaults, views and display settings of the
// family file; after each change the card is shown again.
#include "core/settings_block.h"
#include "shell/app_menus.h"
#include "shell/card_elements.h"
#include "shell/card_window.h"
#include "shell/dispatch_internal.h"
#include "shell/person_views.h"
#include "shell/preferences.h"
#include "ui/dialog_shells.h"

namespace {

// The dialog works on a local copy of the view id, so any ending other than 1 leaves
// gCurrentViewId as it was.
void DefineViews() {
  int32_t view = gCurrentViewId;
  if (ShowDefineViewsDlg(reinterpret_cast<intptr_t>(&view)) != 1) return;
  CmdUseView(view);
}

} // namespace

void CmdUseView(int32_t viewId) {
  // DefineViews and CMD_SET_VIEW rely on this check: zero or a negative id leaves the setting, the
  // menu and the card alone.
  if (viewId <= 0) return;
  gCurrentViewId = viewId;
  SettingsSetShort(FS_OFF_CURRENT_VIEW, static_cast<int16_t>(viewId)); // kept for the next open
  MenuBuildViews(MenuSubmenu(MENU_SUB_VIEW)); // its check mark follows the view
  CardEraseElement(11);
  CardEraseElement(31);
  CmdLayOutCard();
  // Unlike CmdRefresh, this also records the family in the history.
  CmdShow(CmdFamily());
}

int16_t CmdOptionsCommand(int16_t id, int32_t /*argument*/) {
  switch (id) {
  case 151:
  case 152:
    if (ShowDefineFieldsDlg(id == 151 ? 2 : 10) == 1) CmdRefresh();
    return CMD_DONE;
  case 153: ShowDefineSourceFieldsDlg(0); return CMD_DONE;
  case 154: ShowDefineSourceTypesDlg(); return CMD_DONE;
  case 155: DefineViews(); return CMD_DONE;
  case 157:
  case 158: ShowDefaultFieldsDlg(id == 157 ? 0 : 1); return CMD_DONE;
  case 164:
    if (ShowCaseDlg() == 1) CmdRefresh();
    return CMD_DONE;
  case 165:
    if (ShowChildStatusDlg() == 1) CmdRefresh();
    return CMD_DONE;
  case 166: {
    int16_t end = ShowDatesDlg();
    if (end == 1) CmdRefresh();
    // A follow-up code such as 55 reaches the frame unchanged, while a button's id becomes 1.
    return CmdEndCode(end);
  }
  case 167:
    // The dialog's result is not looked at, so the card is refreshed however it ends.
    ShowDirectLinesDlg(CmdFamily());
    CmdRefresh();
    return CMD_DONE;
  case 168:
    if (ShowDisplayDlg() == 1) {
      CardPaint(gCardWnd);
      CmdRefresh();
    }
    return CMD_DONE;
  case 169:
    if (ShowFontsDlg(0) == 1) CmdRefresh();
    return CMD_DONE;
  // Ending with 1 leads straight into the index dialog (551), and that command's result becomes
  // this one's.
  case 170: return ShowIndexingOptionsDlg() == 1 ? CmdDispatch(551, 0) : CMD_DONE;
  case 171: ShowImageFoldersDlg(); return CMD_DONE;
  case 172: ShowReportOptionsDlg(); return CMD_DONE;
  // Flips the preference without a dialog; any nonzero value becomes 0, and 0 becomes 1.
  case 173: gPrefs.speedNames = gPrefs.speedNames ? 0 : 1; return CMD_DONE;
  case 174: ShowSpeedNamesDlg(); return CMD_DONE;
  case 175: ShowStartupDlg(CmdFamily()); return CMD_DONE;
  case 176: ShowSubstituteEventsDlg(); return CMD_DONE;
  default: return CMD_NO_ROW;
  }
}
