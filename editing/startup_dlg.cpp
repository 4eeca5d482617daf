// The Startup dialog (156) and its Home page (471): which family the Home card is, the family
// the program opens the file at and the Home button goes to.
#include "editing/pref_dialogs.h"

#include "core/settings_block.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/tools_dialogs.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/gattab.h"
#include "ui/person_links_dialog.h"
#include "ui/tab_pages.h"

#include <string>

namespace {

// Lets the user choose the home family on a working copy that is stored only on OK.
// StartupDlgLogic fills gBlock at DLG_INIT and hands its address to the page with each dispatched
// code except the reset; HomePageLogic reads its data as that block and changes homeFamily in it.
// On IDOK the block's value goes to the settings, which are then saved.
constexpr int16_t kStrip = 20, kFrame = 21;
constexpr int16_t kTabSet = 22;
constexpr int16_t kHomePage = 471;
constexpr uint32_t kFrameEdges = 29;
enum : int16_t { kFirstName = 101, kSecondName = 102, kId = 103, kChange = 104, kUseCurrent = 105 };

// The dialog's working copy.
struct StartupBlock {
  int32_t currentFamily; // the family on the card
  int32_t homeFamily;
};
StartupBlock gBlock; // the open dialog's (it is modal: one at a time)

intptr_t Data() {
  return reinterpret_cast<intptr_t>(&gBlock);
}

void ShowHome(WinHandle page, const StartupBlock& block) {
  // Both names are cleared first, so that those of an earlier family do not stay when homeFamily
  // is 0.
  DlgSetItemText(page, kFirstName, "");
  DlgSetItemText(page, kSecondName, "");
  if (block.homeFamily > 0) FamilyPartnersToDlg(page, block.homeFamily, kFirstName, kSecondName, 0);
  DlgSetItemText(page, kId, std::to_string(block.homeFamily));
}

} // namespace

int16_t HomePageLogic(WinHandle page, int16_t code, intptr_t data) {
  auto* block = reinterpret_cast<StartupBlock*>(data);
  if (!block) return code == DLG_DESTROY ? DLG_DESTROY : 0;
  switch (code) {
  case DLG_INIT:
  case DLG_REFRESH: ShowHome(page, *block); return 0;
  case DLG_SAVE: return DLG_SAVE;
  case DLG_DESTROY: return DLG_DESTROY;
  case kChange: {
    int32_t chosen = 0;
    // The choice counts only with OK and a positive id; otherwise the home family stays as it was.
    if (ShowIndexDlg(reinterpret_cast<intptr_t>(&chosen), INDEX_MODE_LINK_FAMILY) == IDOK &&
        chosen > 0)
      block->homeFamily = chosen;
    ShowHome(page, *block);
    return 0;
  }
  case kUseCurrent:
    // With no current family the button changes nothing.
    if (block->currentFamily > 0) block->homeFamily = block->currentFamily;
    ShowHome(page, *block);
    return 0;
  default: return 0;
  }
}

int16_t StartupDlgLogic(WinHandle hDlg, int16_t code, int32_t currentFamily) {
  switch (code) {
  case DLG_INIT:
    // The block must be filled before DLG_INIT is dispatched below, since the page shows its
    // values at once.
    gBlock = {currentFamily, SettingsHomeFamily()};
    TabPageDispatch(hDlg, PAGE_RESET, kStrip, 0);
    GatTabLoadTabs(hDlg, kStrip, kTabSet, kHomePage);
    if (WinHandle frame = DlgGetItem(hDlg, kFrame))
      WinSendMessage(frame, WM_COMMAND, CUSDRAW_SETEDGES, kFrameEdges);
    TabPageDispatch(hDlg, DLG_INIT, kStrip, Data());
    UiCenterWindow(hDlg);
    return 0;
  case DLG_REFRESH: TabPageDispatch(hDlg, DLG_REFRESH, kStrip, Data()); return 0;
  case DLG_DESTROY: TabPageDispatch(hDlg, DLG_DESTROY, kStrip, Data()); return 0;
  case kStrip: return 0; // one page only
  case IDOK:
    // The page gets its chance to save before homeFamily is read from the block.
    TabPageDispatch(hDlg, DLG_SAVE, kStrip, Data());
    SettingsSetHomeFamily(gBlock.homeFamily);
    StoreSaveSettings();
    return IDOK;
  // Changes made on the page exist only in gBlock, which the next DLG_INIT overwrites.
  case IDCANCEL: return IDCANCEL;
  // Codes not handled here, such as the page's buttons 104 and 105, are passed on to the page.
  default: TabPageDispatch(hDlg, code, kStrip, Data()); return 0;
  }
}
