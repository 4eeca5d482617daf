// The Reports, Charts and Internet menus' commands, which need a family with children or
// parents for most reports, and the Window menu's and the other windows' internal commands.
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "media/picture_window.h"
#include "media/players.h"
#include "shell/app_menus.h"
#include "shell/card_elements.h"
#include "shell/card_window.h"
#include "shell/dispatch_internal.h"
#include "shell/typed_commands.h"
#include "ui/dialog_shells.h"

namespace {

enum class Needs { Nothing, Children, Parents, ChildOrParents };

bool HasChildren() {
  const CardCouple& c = gCurrentCouple;
  return c.children[0] != 0 && c.children[0] != LINK_NO_CHILDREN && (c.husband > 0 || c.wife > 0);
}

bool HasParents() {
  return gCurrentCouple.husbandParents > 0 || gCurrentCouple.wifeParents > 0;
}

// A report or chart dialog for the card's family, when the family has what it needs; a
// beep otherwise. The result is the dialog's end code (a document to open, print or chart).
int16_t Report(int16_t (*show)(intptr_t), Needs needs, bool toWeb) {
  bool ok = true;
  switch (needs) {
  case Needs::Children: ok = HasChildren(); break;
  case Needs::Parents: ok = HasParents(); break;
  case Needs::ChildOrParents:
    ok = (gCurrentCouple.children[0] != 0 && gCurrentCouple.children[0] != LINK_NO_CHILDREN) ||
         HasParents();
    break;
  case Needs::Nothing: break;
  }
  if (!ok) {
    CmdBeep();
    return CMD_DONE;
  }
  gReportToWeb = toWeb ? 1 : 0;
  return CmdEndCode(show(CmdFamily()));
}

int16_t ReportNoFamily(int16_t (*show)(), bool toWeb) {
  gReportToWeb = toWeb ? 1 : 0;
  return CmdEndCode(show());
}

void PlaceChildren() {
  CardCouple scratch{};
  if (ListReadRecord(REC_FAMILY, gFamilyRec, CmdFamily()) == 0)
    FamilyRecLoadChildren(gFamilyRec, &scratch);
  CardPlaceChildren(&scratch);
}

} // namespace

int16_t CmdReportCommand(int16_t id, int32_t argument) {
  const bool web = id >= 361 && id <= 368;
  switch (id) {
  case 341:
  case 361: return Report(ShowPersonSheetDlg, Needs::Nothing, web);
  case 342:
  case 362: return Report(ShowFamilyGroupSheetDlg, Needs::Nothing, web);
  case 343: return ReportNoFamily(ShowBlankFormsDlg, false);
  case 345:
  case 364: return Report(ShowFamilyHistoryReportDlg, Needs::Children, web);
  case 346:
  case 365: return Report(ShowRegisterReportDlg, Needs::Children, web);
  case 347:
  case 366: return Report(ShowAhnentafelReportDlg, Needs::Parents, web);
  case 348:
  case 367: return Report(ShowTinyTafelReportDlg, Needs::Parents, web);
  case 349:
  case 368: return Report(ShowDescendantReportDlg, Needs::Children, web);
  case 351: return Report(ShowPedigreeChartDlg, Needs::Parents, false);
  case 352: return Report(ShowDescendantChartDlg, Needs::Children, false);
  case 353: return Report(ShowEnhancedHourglassChartDlg, Needs::ChildOrParents, false);
  case 354: return Report(ShowTimelineChartDlg, Needs::Nothing, false);
  case 356: return Report(ShowCascadingPedigreeDlg, Needs::Parents, false);
  case 371: return ReportNoFamily(ShowInternetFamilyTreeDlg, true);
  // Window and internal commands.
  case 381: ShowImagesDlg(); return CMD_DONE;
  case CMD_SET_VIEW:
    MenuCheckOnlyItem(MenuSubmenu(MENU_SUB_VIEW), static_cast<int16_t>(argument + 1));
    CmdUseView(ViewGetIdAt(static_cast<int16_t>(argument)));
    return CMD_DONE;
  case CMD_CLOSE_PICTURES: // the pictures and the players of the family file
    PictureCloseAll(gFrameWnd, PICTURE_CLOSE_ALL);
    MediaCloseAll();
    return CMD_DONE;
  case CMD_GET_FAMILY:
    if (auto* out = static_cast<int32_t*>(CmdArgToPointer(argument))) *out = CmdFamily();
    return CMD_DONE;
  case CMD_OPEN_LINK:
    if (const PathSpec* path = CmdPathArgument(argument)) CmdOpenLinkFile(*path);
    return CMD_DONE;
  case 667: return CMD_PREVIEW_FILE;
  case 672: return static_cast<int16_t>(argument);
  case 400: CardPaint(gCardWnd); return CMD_DONE;
  case 710: PlaceChildren(); return CMD_DONE;
  default: return CMD_NO_ROW;
  }
}
