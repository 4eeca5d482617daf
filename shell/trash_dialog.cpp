// The Trash dialog (modeless: the Trash's rows, dragged back onto the card, gone to, deleted
// or emptied) and the Delete People dialog (this family record, or every marked or unmarked
// person).
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "shell/card_drag.h"
#include "shell/card_elements.h"
#include "shell/card_mouse.h"
#include "shell/card_window.h"
#include "shell/dispatch.h"
#include "shell/dispatch_internal.h"
#include "shell/shared_numbers.h"
#include "shell/trash.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"

#include <string>
#include <vector>

namespace {

// Runs two dialogs over the Trash's list and the family file. In the Trash dialog a row stands at
// the same index as its entry, and its icon tells whether the record is still linked, which
// decides the buttons: linked entries can be gone to or taken out, unlinked people deleted.
// TrashRefresh comes back here as DLG_REFRESH and refills the rows. Delete People either removes
// one family, putting its partners into the Trash, or sweeps the file for people by their mark and
// then for families left empty.
constexpr int16_t ID_GO = 101, ID_DELETE = 102, ID_REMOVE = 103, ID_EMPTY = 104, ID_LIST = 105;
constexpr int16_t CMD_ROW_DRAGGED = 100; // the list's drag command
constexpr int16_t LIST_KIND_TRASH = 18;
constexpr int16_t MSG_EMPTY_TRASH = 41;
constexpr int16_t MSG_DELETE_GROUP = 39, MSG_LAST_WARNING = 40;
constexpr int16_t PROGRESS_REMOVING = 34;
constexpr int16_t MARK_BIT = 1;
constexpr int16_t INDEX_DELETE_MODE = 110;

// Icon and person flag are 2 bytes, the id 4, and the text includes its NUL; whoever reads a part
// must use the size TrashFillList stored.
enum RowPart : int16_t { PART_ICON = 0, PART_TEXT = 1, PART_IS_PERSON = 2, PART_ID = 3 };

// The open dialog's state. Invariant: window != 0 exactly while list != 0.
struct TrashDialog {
  WinHandle window = 0;
  MemHandle list = 0;
};
TrashDialog gDlg;

std::string FullName(int32_t person) {
  std::vector<char> name(NAME_TEXT_SIZE);
  PersonGetFullName(person, name.data(), 0, 1);
  return name.data();
}

// A family with one partner shows that name alone; one with none gives an empty text. A person's
// dates follow the name only when there are any.
std::string RowText(const TrashEntry& e) {
  if (e.isPerson) {
    std::string text = FullName(e.id);
    char dates[LIFE_DATES_SIZE] = {};
    if (PersonLifeDatesText(e.id, dates, 1, 1, 1)) text += std::string(" ") + dates;
    return text;
  }
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(e.id, &husband, &wife);
  if (husband && wife) return FullName(husband) + " & " + FullName(wife);
  if (husband) return FullName(husband);
  if (wife) return FullName(wife);
  return "";
}

// 0 when no row is selected, which matches neither icon and so turns off all three buttons in
// UpdateButtons.
int16_t SelectedIcon() {
  MemHandle row = DynaListGetSelRow(gDlg.list);
  int16_t icon = 0;
  if (row) ItemGetPart(row, PART_ICON, 2, &icon);
  return icon;
}

void UpdateButtons() {
  int16_t icon = SelectedIcon();
  WinEnable(DlgGetItem(gDlg.window, ID_GO), icon == TRASH_ICON_LINKED);
  WinEnable(DlgGetItem(gDlg.window, ID_REMOVE), icon == TRASH_ICON_LINKED);
  WinEnable(DlgGetItem(gDlg.window, ID_DELETE), icon == TRASH_ICON_UNLINKED);
}

// Does nothing while there is no list. The rows come first, since the buttons depend on the
// selection that the refill leaves.
void Refresh() {
  if (!gDlg.list) return;
  TrashFillList(gDlg.list);
  WinEnable(DlgGetItem(gDlg.window, ID_EMPTY), TrashCount() > 0);
  UpdateButtons();
}

void Go() {
  int16_t i = DynaListGetSel(gDlg.list);
  TrashEntry e = TrashEntryAt(i);
  if (i < 0 || SelectedIcon() != TRASH_ICON_LINKED || e.id == 0) {
    WinMessageBeep(0);
    return;
  }
  // The card shows families, so a person is reached through the preferred one.
  int32_t family = e.isPerson ? PersonGetPreferredFamily(e.id) : e.id;
  CmdDispatch(CMD_GO_FAMILY, family);
}

int16_t TakeOut(bool deletePerson) {
  int16_t i = DynaListGetSel(gDlg.list);
  if (i < 0) return 0;
  int32_t person = 0, family = 0;
  // Read before the removal: afterwards index i means the next entry.
  TrashGetAt(i, &person, &family);
  TrashRemoveAt(i);
  if (deletePerson && person > 0) {
    PersonDelete(person);
    // TrashRemoveAt refreshed while the person still existed; this refresh follows the deletion.
    TrashRefresh();
  }
  return DLG_REFRESH;
}

int16_t Empty() {
  if (MsgBoxShow(MSG_EMPTY_TRASH, 0) != 1) return 0;
  // Only people who have no links left are deleted; families and linked people merely
  // leave the Trash.
  int16_t n = TrashPrune(nullptr, nullptr);
  // The linked flags are the ones TrashPrune has just worked out. Entries are read inside the
  // loop, so TrashClear has to wait until it is done.
  for (int16_t i = 0; i < n; ++i) {
    TrashEntry e = TrashEntryAt(i);
    if (e.isPerson && !e.linked) PersonDelete(e.id);
  }
  DynaListClear(gDlg.list);
  CardSetElementAlt(CARD_ID_TRASH, 0);
  TrashClear();
  // Stores the emptied list, which TrashClear changed in memory only.
  TrashRefresh();
  return DLG_REFRESH;
}

} // namespace

WinHandle TrashDialogWindow() {
  return gDlg.window;
}

// With list 0 it just prunes and counts. Rows are added in the Trash's order, so a row's index
// serves as the entry's index in Go, TakeOut and TrashDragRow.
int16_t TrashFillList(MemHandle list) {
  int16_t n = TrashPrune(nullptr, nullptr);
  if (!list) return n;
  DynaListClear(list);
  for (int16_t i = 0; i < n; ++i) {
    TrashEntry e = TrashEntryAt(i);
    MemHandle row = ItemNew(1, i + 1); // kind 0 would be a group header
    if (!row) break;
    int16_t icon = e.linked ? TRASH_ICON_LINKED : TRASH_ICON_UNLINKED;
    std::string text = RowText(e);
    int16_t isPerson = e.isPerson ? 1 : 0;
    ItemSetPart(row, PART_ICON, 2, &icon);
    ItemSetPart(row, PART_TEXT, static_cast<int16_t>(text.size() + 1), text.c_str());
    ItemSetPart(row, PART_IS_PERSON, 2, &isPerson);
    ItemSetPart(row, PART_ID, 4, &e.id);
    // The list takes over a row it accepts; a refused one is still ours to free.
    if (DynaListInsertRow(list, row, -1) < 0) MemFree(row);
  }
  if (DynaListGetSel(list) < 0 && DynaListGetCount(list) > 0) DynaListSetSel(list, 0);
  DynaListRefresh(list, -1);
  return n;
}

// Follows the pointer in a loop of its own until both mouse buttons are up, then sends the drop.
// The result is the target, 0 when no row was selected or nothing was hit.
int16_t TrashDragRow(WinHandle dialog, int16_t listId, MemHandle list) {
  int16_t i = DynaListGetSel(list);
  if (i < 0) return 0;
  auto source = static_cast<int16_t>(CARD_TRASH_ROW_BASE + i);
  GdiRect row{};
  DynaListGetRowRect(list, i, &row);
  WinPoint corner{row.left, row.top};
  WinClientToScreen(DlgGetItem(dialog, listId), &corner);
  GdiRgn region = GdiCreateRectRgn(0, 0, row.right - row.left, row.bottom - row.top);
  CtlPushScreenDC();
  bool first = true;
  WinPoint screen{};
  while (true) {
    WinGetCursorPos(&screen);
    if (WinGetKeyState(VK_LBUTTON) >= 0 && WinGetKeyState(VK_RBUTTON) >= 0) break;
    if (first) {
      // Where the row was gripped: the pointer at 130,215 and the row's corner at 100,200 give
      // 30,15. Given on the first round only; later rounds pass just the pointer.
      WinPoint grab{screen.x - corner.x, screen.y - corner.y};
      CardMoveDragOutline(dialog, region, &grab, &screen);
      first = false;
    } else {
      CardMoveDragOutline(dialog, region, nullptr, &screen);
    }
    if (CardClassifyDropWindow(screen) == DROP_WINDOW_CARD && gCardWnd) {
      WinPoint pt = screen;
      WinScreenToClient(gCardWnd, &pt);
      CardTrackTrashDropTarget(dialog, &pt, source);
    } else {
      CardTrackTrashDropTarget(dialog, nullptr, source);
    }
  }
  CardMoveDragOutline(dialog, region, nullptr, nullptr);
  int16_t target = CardTrackTrashDropTarget(dialog, nullptr, source);
  CtlPopScreenDC();
  GdiDeleteObject(region);
  // The source fills the lower 16 bits and the target the upper: source 5 and target 3 give
  // 0x00030005. A negative source would spread its sign over the target. The outline, screen DC
  // and region are already gone when the command runs.
  if (target)
    CmdDispatch(CMD_DROP, static_cast<int32_t>(static_cast<uint32_t>(source) |
                                               (static_cast<uint32_t>(target) << 16)));
  return target;
}

int16_t TrashDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT:
    // Stored before Refresh, which reaches the buttons through it.
    gDlg.window = dialog;
    gDlg.list = DynaListCreate(dialog, ID_LIST, LIST_KIND_TRASH, ID_GO);
    UiCenterWindow(dialog);
    Refresh();
    return 0;
  case DLG_REFRESH: Refresh(); return 0;
  case ID_LIST: UpdateButtons(); return 0;
  case ID_GO: Go(); return 0;
  case ID_DELETE: return TakeOut(true);
  case ID_REMOVE: return TakeOut(false);
  case ID_EMPTY: return Empty();
  case CMD_ROW_DRAGGED:
    if (TrashDragRow(dialog, ID_LIST, gDlg.list)) Refresh();
    return 0;
  case DLG_DESTROY:
    if (gDlg.list) DynaListDestroy(gDlg.list);
    // Clears window and list together, so TrashRefresh finds no dialog to update.
    gDlg = TrashDialog{};
    return 0;
  default: return 0;
  }
}

namespace {

// Asks only when the family has a partner, and gives 0 when the user declines. Both partners' ids
// are fetched at the start, before the drops undo the links they come from.
int16_t DeleteFamilyRecord(int32_t family) {
  int32_t husband = 0, wife = 0;
  if (family > 0) FamilyGetPartners(family, &husband, &wife);
  if (husband || wife) {
    std::vector<char> names(COUPLE_TEXT_SIZE);
    FamilyCoupleNames(family, names.data(), 1, 1);
    if (MsgBoxShowText(MSG_DELETE_FAMILY, names.data()) != 1) return 0;
  }
  if (husband) TrashAddDropped(husband, family, 2, 0);
  if (wife) TrashAddDropped(wife, family, 2, 0);
  FamilyUnlinkChildren(family);
  FamilyDelete(family);
  TrashRefresh();
  return 100;
}

// Walks the ids from 1 to the last, skipping gaps. People go first, because a family may become
// empty only once they are out of it. Stopping at the progress box ends the current pass: people
// already deleted stay deleted, and the family pass still runs.
int16_t DeleteGroup(int16_t code) {
  bool marked = code == 102;
  if (MsgBoxShow(MSG_DELETE_GROUP, marked) != 1) return 0;
  if (MsgBoxShow(MSG_LAST_WARNING, marked) != 1) return 0;
  int32_t lastPerson = 0, lastFamily = 0;
  ListScan(REC_PERSON, nullptr, &lastPerson, nullptr, nullptr, nullptr, nullptr);
  ListScan(REC_FAMILY, nullptr, &lastFamily, nullptr, nullptr, nullptr, nullptr);
  // One scale covers both passes: with last ids 900 and 300 the total is 1200, and family 40
  // reports 940.
  ProgressOpen(PROGRESS_REMOVING, lastPerson + lastFamily, 1);
  for (int32_t i = 1; i <= lastPerson; ++i) {
    if (i % 30 == 0 && ProgressStep(i)) break;
    if (!ListRecordExists(REC_PERSON, i)) continue;
    // Code 102 keeps people whose mark is set, 103 those without it.
    if ((ListTestFlag(REC_PERSON, i, MARK_BIT) == 1) != marked) continue;
    // Links are undone while the person's record still exists.
    PersonUnlinkSpouses(i);
    PersonUnlinkParents(i);
    PersonDelete(i);
  }
  for (int32_t j = 1; j <= lastFamily; ++j) {
    if (j % 20 == 0 && ProgressStep(lastPerson + j)) break;
    if (!ListRecordExists(REC_FAMILY, j) || !FamilyIsEmpty(j, 2)) continue;
    FamilyUnlinkChildren(j);
    FamilyDelete(j);
  }
  int32_t families = 0;
  ListScan(REC_FAMILY, nullptr, nullptr, &families, nullptr, nullptr, nullptr);
  // The file keeps at least one family, even if it is an empty one.
  if (families == 0) FamilyNew(0, 0);
  ProgressClose();
  // Prunes the entries of records deleted above.
  TrashRefresh();
  return code;
}

} // namespace

int16_t DeletePeopleDlgLogic(WinHandle dialog, int16_t code, int32_t family) {
  switch (code) {
  case DLG_INIT: UiCenterWindow(dialog); return 0;
  case 1: return 1; // the template's Cancel button
  case 100: return DeleteFamilyRecord(family);
  case 101: {
    int32_t chosen = 0;
    return ShowIndexDlg(reinterpret_cast<intptr_t>(&chosen), INDEX_DELETE_MODE);
  }
  case 102:
  case 103: return DeleteGroup(code);
  case 104: return 104;
  default: return 0;
  }
}

void TrashInstallDialogs() {
  DlgLogicInstall(213, DlgLogicAdapt<TrashDlgLogic>);
  DlgLogicInstall(157, DlgLogicAdapt<DeletePeopleDlgLogic>);
}
