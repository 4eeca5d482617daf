// The Index dialog: every person in a chosen name order and sex filter, with Go to the
// person's family card, Delete, and the link picks of the card (a person, or one of his
// families). Its own column settings live in the family file's settings block.
#include "tools/tools_dialogs.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/id_list.h"
#include "tools/list_dlg_common.h"
#include "tools/list_view.h"
#include "tools/name_index.h"
#include "tools/services/list_report.h"
#include "tools/services/tools_shell.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/pick_lists.h"

#include <cstring>
#include <map>

namespace {

// Runs a dialog that picks one person from a sorted, filtered list and then opens, links or
// deletes him, depending on the mode it was started with. IndexDlgLogic receives the dialog's
// codes and finds the state of that window, which DLG_INIT must have created. Init fills the
// controls, Refresh builds the list, and Go acts on the selected row and hands the picked number
// back through result. Sort kind, columns and widths sit in one settings block shared by the open
// dialogs, so a change reads the block afresh, alters it and writes it back.
constexpr int16_t STR_GO_TEXTS = 2101; // "Go|Link|Delete..."
constexpr int16_t MSG_DELETE = 3, MSG_IN_TRASH_REMOVE = 51, MSG_NOT_IN_LIST = 77;
constexpr int16_t FIND_ID_PERSON = 2;

struct IndexDlg {
  MemHandle model = 0;
  int16_t mode = INDEX_MODE_GO;
  int16_t sexFilter = INDEX_SEX_ALL;
  int32_t selectedId = 0;
};
// One entry per open Index dialog (a link pick may open one over another).
std::map<WinHandle, IndexDlg> gIndexDlgs;

ListViewSettings GetSettings() {
  ListViewSettings s;
  std::memcpy(&s, gFileSettings + FS_OFF_INDEX_OPTIONS, sizeof s);
  return s;
}
void PutSettings(const ListViewSettings& s) {
  std::memcpy(gFileSettings + FS_OFF_INDEX_OPTIONS, &s, sizeof s);
}

bool LinkMode(int16_t mode) {
  return mode != INDEX_MODE_GO && mode != INDEX_MODE_DELETE;
}

// Modes that need one sex ignore the remembered filter. The others take it only when it is 0 to 3,
// so a stored 2 stays 2 while a stored 7 becomes INDEX_SEX_ALL.
int16_t StartFilter(int16_t mode, int16_t remembered) {
  switch (mode) {
  case 411:
  case 413:
  case 415:
  case 416: return INDEX_SEX_MALE;
  case 412:
  case 414:
  case 417:
  case 418: return INDEX_SEX_FEMALE;
  case INDEX_MODE_LINK_UNKNOWN: return INDEX_SEX_UNKNOWN;
  default: return remembered >= 0 && remembered <= 3 ? remembered : INDEX_SEX_ALL;
  }
}

// Takes the person out of the Trash when he is in it; true when he was.
bool TakeOutOfTrash(int32_t personId) {
  const ToolsShellServices& shell = ToolsGetShellServices();
  if (!shell.trashFindPerson) return false;
  int16_t at = shell.trashFindPerson(personId);
  if (at < 0) return false;
  if (shell.trashRemoveAt) shell.trashRemoveAt(at);
  return true;
}
bool InTrash(int32_t personId) {
  const ToolsShellServices& shell = ToolsGetShellServices();
  return shell.trashFindPerson && shell.trashFindPerson(personId) >= 0;
}

// One of the person's families for a link: the Select Spouse dialog chooses among several;
// without that dialog the person's only (or preferred) family, or a new one. 0: none chosen.
int32_t ChooseFamily(int32_t personId) {
  if (DlgShellAvailable(139)) return ShowSelectSpouseDlg(personId);
  if (int32_t family = PersonGetPreferredFamily(personId); family > 0) return family;
  return PersonEnsureFamily(personId);
}

// Rebuilds the list from the sort kind in the settings and the filter in d. The selection is
// carried over by person number, since row positions change with order and filter; a person no
// longer listed, such as one just deleted, gives way to row 0. While the list is empty the number
// in d is kept, which lets the person loaded by Init be selected at the first fill.
void Refresh(WinHandle hDlg, IndexDlg& d) {
  // The person selected now (the keys move the selection without a word) stays selected.
  if (ListViewGetCount(d.model) > 0) d.selectedId = listdlg::SelectedRecordId(d.model);
  ListViewSettings s = GetSettings();
  MemHandle list = IndexGetOrderedList(listdlg::ValidSortKind(s.sortKind), d.sexFilter, 0);
  if (!list) {
    MsgBoxShow(INDEX_NO_MEMORY, 0);
    ListViewClearList(d.model);
  } else {
    listdlg::SetSortColumns(d.model, s);
    ListViewSetIdList(d.model, list);
  }
  listdlg::ShowCounts(hDlg, d.model);
  if (!ListViewSelectId(d.model, d.selectedId)) ListViewSetSelection(d.model, 0);
  d.selectedId = listdlg::SelectedRecordId(d.model);
  listdlg::ShowId(hDlg, d.selectedId);
  IndexListRefresh(d.model, 0);
}

void Init(WinHandle hDlg, IndexDlg& d) {
  BusySetCursor(-1);
  d.model = ListViewCreate(hDlg, 104, 1, d.mode == INDEX_MODE_GO, 1);
  ListViewChooseField(hDlg, 0, -1);
  ListViewSettings s = GetSettings();
  int16_t field = d.mode == INDEX_MODE_GO ? 0 : d.mode == INDEX_MODE_DELETE ? 2 : 1;
  char text[STR_FIELD_MAX + 1];
  if (ResLoadField(text, STR_GO_TEXTS, 0, field) > 0) DlgSetItemText(hDlg, 1, text);
  d.sexFilter = StartFilter(d.mode, s.word4);
  if (LinkMode(d.mode))
    for (int16_t id : {103, 110, 108, 114})
      WinShow(DlgGetItem(hDlg, id), SW_HIDE);
  // A block stamped for another list kind gets default columns and this stamp, so later openings
  // keep the columns the user has chosen.
  if (s.listKind != INDEX_LIST_KIND) {
    ListViewDefaultColumns(0, s);
    s.listKind = INDEX_LIST_KIND;
  }
  s.sortKind = listdlg::ValidSortKind(s.sortKind);
  PutSettings(s);
  PickListNameOrder(hDlg, 105, s.sortKind);
  PickListSexFilter(hDlg, 106, d.sexFilter);
  listdlg::SetSortColumns(d.model, s);
  listdlg::SetPeopleColumns(d.model, s);
  d.selectedId = SettingsGetLong(FS_OFF_INDEX_LAST_PERSON);
  listdlg::ShowId(hDlg, d.selectedId);
  UiCenterWindow(hDlg);
  BusySetCursor(0);
}

void KeepWidths(IndexDlg& d) {
  ListViewSettings s = GetSettings();
  listdlg::KeepWidths(d.model, s, false);
  PutSettings(s);
}

// Go with the selected person; 0 keeps the dialog open.
int16_t Go(WinHandle hDlg, IndexDlg& d, int32_t* result) {
  uint32_t entry = 0;
  int32_t person = listdlg::SelectedRecordId(d.model, &entry);
  if (entry == 0xFFFFFFFF) {
    KeepWidths(d);
    return IDCANCEL;
  }
  if (person <= 0 || (entry & IDLIST_TYPE_MASK) != IDLIST_PERSON) return 0;
  int32_t value = person;
  switch (d.mode) {
  case INDEX_MODE_GO: {
    // Stored before the family is looked up, so the person is remembered even if the dialog stays
    // open.
    SettingsSetLong(FS_OFF_INDEX_LAST_PERSON, person);
    value = PersonGetPreferredFamily(person);
    if (value > 0) break;
    // Without a family only a person in the Trash can go on, and only after the user agrees;
    // anyone else leaves the dialog open.
    if (!InTrash(person) || MsgBoxShow(MSG_IN_TRASH_REMOVE, 0) != IDOK) return 0;
    value = PersonEnsureFamily(person);
    if (value <= 0) return 0;
    // Done last: when no family can be made, he is still in the Trash.
    TakeOutOfTrash(person);
    break;
  }
  case INDEX_MODE_DELETE:
    if (MsgBoxShow(MSG_DELETE, person) != IDOK) return 0;
    // The links are cut while the record still exists. Returning 0 afterwards keeps the dialog
    // open for another deletion.
    PersonUnlinkParents(person);
    PersonUnlinkSpouses(person);
    PersonDelete(person);
    Refresh(hDlg, d);
    return 0;
  case INDEX_MODE_LINK_FAMILY:
  case 415:
  case 416:
  case 417:
  case 418:
    // These modes answer with a family's number instead of the person's; when none is chosen the
    // user is back in the list.
    value = ChooseFamily(person);
    if (value <= 0) return 0;
    break;
  case 413:
  case 414:
    // The answer stays the person's number, but he must first have a family as a spouse, so a
    // missing one is made here.
    if (PersonGetSpouseFamily(person, 0) <= 0) {
      if (PersonEnsureFamily(person) <= 0) return 0;
      TakeOutOfTrash(person);
    }
    break;
  default: break;
  }
  KeepWidths(d);
  if (result) *result = value;
  return 1;
}

void FindId(WinHandle hDlg, IndexDlg& d) {
  d.selectedId = listdlg::SelectedRecordId(d.model);
  int32_t id = ShowFindIdDlg(d.selectedId, FIND_ID_PERSON);
  if (id <= 0) return;
  if (!ListViewSelectId(d.model, id)) {
    MsgBoxShow(MSG_NOT_IN_LIST, id);
    return;
  }
  d.selectedId = id;
  listdlg::ShowId(hDlg, id);
  IndexListRefresh(d.model, 0);
}

int16_t Report(WinHandle hDlg, IndexDlg& d) {
  KeepWidths(d);
  if (ShowListReportDlg(INDEX_LIST_KIND, 0) != IDOK) return 0;
  return ListViewPrintReport(hDlg, d.model);
}

void Destroy(IndexDlg& d) {
  ListViewSettings s = GetSettings();
  // Only Go mode stores its filter: a link mode may have forced one sex, which must not become the
  // remembered choice.
  if (d.mode == INDEX_MODE_GO) {
    s.word4 = d.sexFilter;
    PutSettings(s);
  }
  listdlg::CloseList(d.model);
}

} // namespace

int16_t IndexDlgLogic(WinHandle hDlg, int16_t code, int32_t* result, int16_t mode) {
  if (code == DLG_INIT) {
    IndexDlg& d = gIndexDlgs[hDlg];
    d = IndexDlg{};
    d.mode = mode;
    Init(hDlg, d);
    return 0;
  }
  auto it = gIndexDlgs.find(hDlg);
  if (it == gIndexDlgs.end()) return 0;
  // The reference stays valid if a nested Index dialog adds or erases its own entry, because
  // std::map does not move its elements.
  IndexDlg& d = it->second;
  switch (code) {
  case DLG_REFRESH: Refresh(hDlg, d); return 0;
  case DLG_DESTROY:
    // Destroy still uses d, which lives inside the map entry, so the erase has to follow it.
    Destroy(d);
    gIndexDlgs.erase(it);
    return 0;
  case IDOK: return Go(hDlg, d, result);
  case IDCANCEL: KeepWidths(d); return IDCANCEL;
  case 103: return Report(hDlg, d);
  case 104:
    d.selectedId = listdlg::SelectedRecordId(d.model);
    listdlg::ShowId(hDlg, d.selectedId);
    return 0;
  case 105: {
    ListViewSettings s = GetSettings();
    int16_t kind = PickListNameOrder(hDlg, 105, s.sortKind);
    CtlSetFocus(hDlg, 104);
    if (kind <= 0 || kind == s.sortKind) return 0;
    s.sortKind = kind;
    // Must be stored before the refresh, because Refresh takes the sort kind from the settings,
    // not from d.
    PutSettings(s);
    return DLG_REFRESH;
  }
  case 106: {
    int16_t filter = PickListSexFilter(hDlg, 106, d.sexFilter);
    CtlSetFocus(hDlg, 104);
    if (filter < 0 || filter == d.sexFilter) return 0;
    // Refresh reads the filter from d; the settings receive it only when a Go dialog is destroyed.
    d.sexFilter = filter;
    return DLG_REFRESH;
  }
  case 109: FindId(hDlg, d); return 0;
  case 110:
    listdlg::ApplyMarkAction(hDlg, d.model,
                             ListChooseMarkAction(hDlg, 110, d.sexFilter == INDEX_SEX_ALL));
    CtlSetFocus(hDlg, 104);
    return 0;
  case 6000:
  case 6001:
  case 6002: {
    ListViewSettings s = GetSettings();
    listdlg::ChooseColumn(d.model, s, code);
    PutSettings(s);
    return 0;
  }
  case LISTVIEW_CMD_MARKED:
  case LISTVIEW_CMD_GROUP_MARK:
  case LISTVIEW_CMD_UNMARKED: listdlg::ShowCounts(hDlg, d.model); return 0;
  default: return 0;
  }
}
