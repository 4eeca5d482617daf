// The Speed Names dialog (152): both lists in grids on two tabs, where the user adds, edits,
// duplicates, deletes, clears or fills names from the family file, and switches the feature
// on or off. Save makes each changed grid the new list, its first row the most recent name.
#include "editing/speed_names.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Lets the user edit the two speed-name lists as grid rows and turns the rows back into lists only
// on Save. SpeedNamesDlgLogic receives each code, finds the window's SpeedDialog in gDialogs and
// acts on the grid of the current tab. Init must have made that entry first, and DLG_DESTROY
// removes it together with the grids. Edits touch only the grids and set a changed flag, so Cancel
// leaves the lists as they were, while Save rebuilds the flagged ones through
// SpeedNamesRebuildList.
enum : int16_t {
  ID_TABS = 100,
  ID_SURNAMES = 101,
  ID_PLACES = 102,
  ID_COUNT = 103,
  ID_ON = 105,
  ID_OFF = 106,
  ID_NEW = 107,
  ID_DELETE = 108,
  ID_DUPLICATE = 109,
  ID_CLEAR = 110,
  ID_FILL = 111,
  ID_EDITED = 112,
};
constexpr int16_t TAB_SET_SPEED_NAMES = 18; // string 3018
constexpr int16_t SPEED_LIST_KIND = 29;
constexpr int16_t MSG_FILL = 48;
constexpr int16_t kMaxRows = 100;
constexpr size_t kDuplicateMax = 249; // room for " Copy" within a name
constexpr uint32_t kRecordSize = 1000;

// The index is also the tab number from CurrentTab. A grid handle of 0 means that the grid could
// not be created, and a changed flag, once set, stays set until the dialog is destroyed.
struct SpeedDialog {
  MemHandle grids[2] = {}; // surnames, places
  bool changed[2] = {};
};
std::map<WinHandle, SpeedDialog> gDialogs;

// Any answer other than 1 counts as the surnames tab, so the result can index the two-element
// arrays of SpeedDialog.
int16_t CurrentTab(WinHandle hDlg) {
  return GatTabGetSel(DlgGetItem(hDlg, ID_TABS)) == 1 ? 1 : 0;
}

std::string RowName(MemHandle row) {
  char name[SPEED_NAME_MAX + 1] = "";
  int16_t got = ItemGetPart(row, 0, SPEED_NAME_MAX, name);
  // A negative length counts as 0, and strnlen ends the name at its NUL if the returned length
  // includes one.
  return std::string(name, strnlen(name, static_cast<size_t>(got > 0 ? got : 0)));
}

int16_t AppendRow(MemHandle grid, const char* name, int16_t rank) {
  MemHandle row = ItemNew(0, 0);
  if (!row) return -1;
  ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(name) + 1), name);
  ItemSetPart(row, 1, 2, &rank);
  int16_t at = DynaListInsertRow(grid, row, -1);
  // A row that was not inserted still belongs to this function and must be freed here.
  if (at < 0) MemFree(row);
  return at;
}

// Brings the controls in line with the current tab. With no rows only New stays enabled of the
// four buttons set here; with 100 rows only Delete and Clear do.
void Update(WinHandle hDlg, SpeedDialog& d) {
  int16_t tab = CurrentTab(hDlg);
  DynaListShow(hDlg, tab ? ID_PLACES : ID_SURNAMES, SW_SHOW);
  DynaListShow(hDlg, tab ? ID_SURNAMES : ID_PLACES, SW_HIDE);
  int16_t rows = DynaListGetCount(d.grids[tab]);
  char text[16];
  std::snprintf(text, sizeof text, "%d", rows);
  DlgSetItemText(hDlg, ID_COUNT, text);
  WinEnable(DlgGetItem(hDlg, ID_DELETE), rows > 0);
  WinEnable(DlgGetItem(hDlg, ID_CLEAR), rows > 0);
  WinEnable(DlgGetItem(hDlg, ID_DUPLICATE), rows >= 1 && rows < kMaxRows);
  WinEnable(DlgGetItem(hDlg, ID_NEW), rows < kMaxRows);
}

void SortAndSelectFirst(MemHandle grid) {
  DynaListSort(grid, 0);
  if (DynaListGetCount(grid) > 0) DynaListSetSel(grid, 0);
  DynaListRefresh(grid, -1);
}

// A new row named name (or empty), opened for editing.
void AppendAndEdit(WinHandle hDlg, SpeedDialog& d, int16_t tab, const char* name) {
  int16_t at = AppendRow(d.grids[tab], name, 0);
  if (at < 0) return;
  // The flag is set as soon as the row exists, so the list counts as changed even if the user
  // never edits the new name.
  d.changed[tab] = true;
  Update(hDlg, d);
  DynaListSetSel(d.grids[tab], at);
  DynaListRefresh(d.grids[tab], -1);
  DynaListEditCell(d.grids[tab], at, 0);
}

int16_t Duplicate(WinHandle hDlg, SpeedDialog& d, int16_t tab) {
  MemHandle grid = d.grids[tab];
  // The edit is ended before the row is read, so that the copy is made from the row and not from a
  // cell still open.
  DynaListEndEdit(grid);
  MemHandle row = DynaListGetSelRow(grid);
  if (!row) return 0;
  std::string name = RowName(row);
  if (name.size() > kDuplicateMax) {
    OsBeep(); // the copy's name would not fit
    return 0;
  }
  char copy[DEF_COPY_NAME_SIZE];
  DefMakeCopyName(copy, name.c_str());
  AppendAndEdit(hDlg, d, tab, copy);
  return 0;
}

void Init(WinHandle hDlg) {
  BusySetCursor(-1);
  SpeedDialog& d = gDialogs[hDlg];
  GatTabLoadTabs(hDlg, ID_TABS, TAB_SET_SPEED_NAMES, 0);
  const int16_t ids[2] = {ID_SURNAMES, ID_PLACES};
  for (int16_t i = 0; i < 2; ++i) {
    d.grids[i] = DynaListCreate(hDlg, ids[i], SPEED_LIST_KIND, 0);
    if (!d.grids[i]) continue;
    // A finished cell edit is to arrive as ID_EDITED, which SpeedNamesDlgLogic answers by flagging
    // the current tab's list.
    DynaListSetEditCmd(d.grids[i], ID_EDITED);
    SpeedNamesFillGrid(d.grids[i], ids[i]);
    SortAndSelectFirst(d.grids[i]);
  }
  bool on = SettingsGetLong(FS_OFF_SPEED_NAMES_ON) != 0;
  DlgCheckRadioButton(hDlg, ID_ON, ID_OFF, on ? ID_ON : ID_OFF);
  UiCenterWindow(hDlg);
  BusySetCursor(0);
}

void Save(WinHandle hDlg, SpeedDialog& d) {
  BusySetCursor(-1);
  SettingsSetLong(FS_OFF_SPEED_NAMES_ON, DlgButtonIsOn(hDlg, ID_ON) ? 1 : 0);
  const int16_t ids[2] = {ID_SURNAMES, ID_PLACES};
  for (int16_t i = 0; i < 2; ++i) {
    if (!d.grids[i]) continue;
    DynaListEndEdit(d.grids[i]);
    // An unchanged list is not rebuilt, because rebuilding renumbers the ranks by row order and
    // would lose the order of use.
    if (d.changed[i]) SpeedNamesRebuildList(d.grids[i], ids[i]);
  }
  BusySetCursor(0);
}

// Adds one place to the scratch list and, when it is new there, to the grid.
void Collect(MemHandle grid, MemHandle scratch, const char* name) {
  if (!name[0] || DynaListGetCount(grid) >= kMaxRows) return;
  // The scratch list finds duplicates: its count grows only for a name it does not hold yet,
  // compared without regard to case. Names shorter than three characters are refused there and so
  // never reach the grid. The row limit above keeps the scratch list from filling up, after which
  // a new name would push out an old one and the count would stand still.
  int16_t before = SpeedListCount(scratch);
  SpeedListAddName(scratch, name);
  if (SpeedListCount(scratch) > before) AppendRow(grid, name, 0);
}

// The event fields of a default list (definition 1 for people, 2 for families), in order.
std::vector<int16_t> DefaultEvents(int16_t definitionId, MemHandle buffer) {
  std::vector<int16_t> ids;
  // The definition is read over whatever buffer held; the ids are copied out, so the caller may
  // reuse the buffer afterwards.
  if (ListReadRecord(REC_DEFINITION, buffer, definitionId) != 0) return ids;
  for (int16_t k = 0; k < DEF_LIST_MAX; ++k) {
    MemOwned item(RecGetItem(buffer, static_cast<int16_t>(TAG_EVENTS + k)));
    // The items are numbered without gaps, so the first missing one ends the list.
    if (!item) break;
    int16_t id = 0;
    ItemGetPart(item.get(), 0, 2, &id);
    ids.push_back(id);
  }
  return ids;
}

void CollectEventPlaces(MemHandle grid, MemHandle scratch, MemHandle rec,
                        const std::vector<int16_t>& events) {
  char place[ITEM_TEXT_MAX];
  for (int16_t field : events)
    if (RecGetEvent(rec, field, nullptr, place, nullptr, nullptr) >= 0)
      Collect(grid, scratch, place);
}

} // namespace

void SpeedNamesFillGrid(MemHandle grid, int16_t listId) {
  MemHandle list = listId == ID_PLACES ? gSpeedPlaces : gSpeedSurnames;
  char name[SPEED_NAME_MAX + 1];
  for (int16_t i = 0; i < SpeedListCount(list); ++i) {
    int16_t rank = SpeedListGetName(list, name, i);
    if (name[0]) AppendRow(grid, name, rank);
  }
}

void SpeedNamesFillFromFile(MemHandle grid, bool places) {
  MemOwned scratch(SpeedListCreate());
  // Two buffers are needed: rec must still hold the family when its second partner is looked up,
  // after the first partner's record has been read into partner.
  MemOwned rec(MemAlloc(kRecordSize)), partner(MemAlloc(kRecordSize));
  if (!scratch || !rec || !partner) return;
  BusySetCursor(-1);
  if (!places) {
    int32_t last = 0;
    ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
    char name[SPEED_NAME_MAX + 1];
    for (int32_t id = 1; id <= last && DynaListGetCount(grid) < kMaxRows; ++id) {
      // Ids can have gaps, so a missing or unreadable record is passed over and the scan goes on.
      if (!ListRecordExists(REC_PERSON, id) || ListReadRecord(REC_PERSON, rec.get(), id) != 0)
        continue;
      if (RecGetString(rec.get(), TAG_LAST_NAME, name, SPEED_NAME_MAX) > 0)
        Collect(grid, scratch.get(), name);
    }
    BusySetCursor(0);
    return;
  }
  std::vector<int16_t> familyEvents = DefaultEvents(DEF_ID_FAMILY_DEFAULTS, rec.get());
  std::vector<int16_t> personEvents = DefaultEvents(DEF_ID_PERSON_DEFAULTS, rec.get());
  int32_t last = 0;
  ListScan(REC_FAMILY, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  char place[ITEM_TEXT_MAX];
  for (int32_t id = 1; id <= last && DynaListGetCount(grid) < kMaxRows; ++id) {
    if (!ListRecordExists(REC_FAMILY, id) || ListReadRecord(REC_FAMILY, rec.get(), id) != 0)
      continue;
    FamilyRecGetCoupleEvent(rec.get(), 0, nullptr, place, nullptr, nullptr);
    Collect(grid, scratch.get(), place);
    CollectEventPlaces(grid, scratch.get(), rec.get(), familyEvents);
    for (int16_t tag : {TAG_HUSBAND, TAG_WIFE}) {
      int32_t person = 0;
      RecGetLong(rec.get(), tag, &person);
      if (person <= 0 || !ListRecordExists(REC_PERSON, person) ||
          ListReadRecord(REC_PERSON, partner.get(), person) != 0)
        continue;
      CollectEventPlaces(grid, scratch.get(), partner.get(), personEvents);
    }
  }
  BusySetCursor(0);
}

void SpeedNamesRebuildList(MemHandle grid, int16_t listId) {
  // The new list is made first, so that a failure here leaves the old one in use.
  MemHandle list = SpeedListCreate();
  if (!list) return;
  // Each added name takes rank 1 and pushes the others back, so going from the last row to the
  // first gives rows A, B, C the ranks 1, 2, 3. Names that repeat merge into one entry, and empty
  // rows or names under three characters drop out.
  for (int16_t r = static_cast<int16_t>(DynaListGetCount(grid) - 1); r >= 0; --r)
    SpeedListAddName(list, RowName(DynaListGetRow(grid, r)).c_str());
  MemHandle& global = listId == ID_PLACES ? gSpeedPlaces : gSpeedSurnames;
  // The old handle is dead from here on; code that uses the lists must read the global again.
  SpeedListFree(global);
  global = list;
}

int16_t SpeedNamesDlgLogic(WinHandle hDlg, int16_t code) {
  if (code == DLG_INIT) {
    Init(hDlg);
    return 0;
  }
  auto it = gDialogs.find(hDlg);
  // Without an entry, before Init or after DLG_DESTROY, only Cancel still gets its answer.
  if (it == gDialogs.end()) return code == IDCANCEL ? IDCANCEL : 0;
  SpeedDialog& d = it->second;
  int16_t tab = CurrentTab(hDlg);
  MemHandle grid = d.grids[tab];
  switch (code) {
  case DLG_REFRESH: Update(hDlg, d); return 0;
  case DLG_DESTROY:
    for (MemHandle g : d.grids)
      if (g) DynaListDestroy(g);
    // This ends the life of d, so nothing may use it afterwards.
    gDialogs.erase(it);
    return 0;
  case ID_TABS: return DLG_REFRESH;
  case ID_NEW:
    if (!grid || DynaListGetCount(grid) >= kMaxRows) return 0;
    DynaListEndEdit(grid);
    AppendAndEdit(hDlg, d, tab, "");
    return 0;
  case ID_DELETE: {
    int16_t sel = grid ? DynaListGetSel(grid) : -1;
    if (sel < 0) return 0;
    if (MemHandle row = DynaListRemoveRow(grid, sel)) MemFree(row);
    int16_t rows = DynaListGetCount(grid);
    // The selection stays at the same index, or moves to the new last row: deleting row 4 of 0..4
    // selects row 3.
    if (rows > 0) DynaListSetSel(grid, sel < rows ? sel : static_cast<int16_t>(rows - 1));
    DynaListRefresh(grid, -1);
    d.changed[tab] = true;
    return DLG_REFRESH;
  }
  case ID_DUPLICATE: return grid ? Duplicate(hDlg, d, tab) : 0;
  case ID_CLEAR:
    if (!grid) return 0;
    DynaListClear(grid);
    DynaListRefresh(grid, -1);
    d.changed[tab] = true;
    return DLG_REFRESH;
  case ID_FILL:
    // Filling replaces the rows of this tab, so it goes ahead only if the message box answers 1.
    if (!grid || MsgBoxShow(MSG_FILL, 0) != 1) return 0;
    DynaListClear(grid);
    SpeedNamesFillFromFile(grid, tab == 1);
    SortAndSelectFirst(grid);
    d.changed[tab] = true;
    return DLG_REFRESH;
  case ID_EDITED: d.changed[tab] = true; return 0;
  case IDOK: Save(hDlg, d); return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}
