// The small source menus of the record pages and source dialogs: the source button (the
// automatic source, the GEDCOM import's source), the add-citation menu with the sources last
// cited, creating a source interactively, the source-type button and the Add Source pop-up.
// The remembered sources live in the settings block, so each family file keeps its own.
#include "editing/sources.h"
#include "editing/sources_internal.h"

#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "editing/shared_numbers.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

enum : int16_t {
  PIECE_NONE = 0,
  PIECE_NEW = 1,
  PIECE_EXISTING = 2,
  PIECE_SOURCE_ID = 5,
  PIECE_DEFINE = 6,
};
constexpr int16_t SOURCE_LIST_CHOOSE = 1;
constexpr int32_t OFF_RECENT_TYPE_NONE = 0;

std::string Piece(int16_t piece) {
  char text[STR_FIELD_MAX + 1];
  ResLoadField(text, STR_SOURCE_MENU, 0, piece);
  return text;
}

// 0 marks an empty slot in the remembered lists, so it is ruled out before the store is asked.
bool SourceExists(int32_t id) {
  return id > 0 && ListRecordExists(REC_SOURCE, id);
}

int32_t RecentOffset(bool forCitation) {
  return forCitation ? SOURCE_OFF_RECENT_CITE : SOURCE_OFF_RECENT;
}
int16_t RecentCount(bool forCitation) {
  return forCitation ? SOURCE_RECENT_CITE_COUNT : SOURCE_RECENT_COUNT;
}

std::vector<int32_t> Recent(bool forCitation) {
  // The vector gets its full size first, because SourceGetRecent fills exactly the span it is
  // given.
  std::vector<int32_t> ids(static_cast<size_t>(RecentCount(forCitation)));
  SourceGetRecent(ids, forCitation);
  return ids;
}

void StoreRecent(const std::vector<int32_t>& ids, bool forCitation) {
  // Writes every slot, with 0 past the end of ids. Storing two citation sources clears the other
  // three slots, so no old entries stay behind.
  for (int16_t i = 0; i < RecentCount(forCitation); ++i)
    SettingsSetLong(RecentOffset(forCitation) + 4 * i,
                    i < static_cast<int16_t>(ids.size()) ? ids[i] : 0);
}

// first, then the entries of before that still exist and differ from it, cut to the count.
std::vector<int32_t> Rebuilt(int32_t first, const std::vector<int32_t>& before, int16_t count) {
  // With first 7 and before 3, 7, 9, 0 (3 and 9 existing) the result is 7, 3, 9, 0. The final
  // resize pads with 0 or drops the oldest entries.
  std::vector<int32_t> ids;
  if (first > 0) ids.push_back(first);
  for (int32_t id : before)
    if (SourceExists(id) && id != first && std::find(ids.begin(), ids.end(), id) == ids.end())
      ids.push_back(id);
  ids.resize(static_cast<size_t>(count), 0);
  return ids;
}

int32_t ChooseFromSourceList() {
  if (!DlgShellAvailable(183)) return 0;
  int16_t followUp = 0;
  int32_t chosen = ShowSourceListDlg(SOURCE_LIST_CHOOSE, reinterpret_cast<intptr_t>(&followUp), 0);
  // The answer is checked against the store, so 0 covers a dialog closed without a choice as well
  // as a number that has no record.
  return chosen > 0 && SourceExists(chosen) ? chosen : 0;
}

void SetButtonText(WinHandle dialog, int16_t buttonId, const std::string& text) {
  if (dialog) DlgSetItemText(dialog, buttonId, text);
}

// The pressed button's rectangle on the screen; false when no mouse button is down on it.
bool PressedAt(WinHandle dialog, int16_t buttonId, WinRect* at) {
  GdiRect r{};
  if (!dialog || !CtlGetPressedRect(dialog, buttonId, r)) return false;
  *at = {r.left, r.bottom, r.right, r.bottom}; // the menu opens under the button
  return true;
}

std::string TypeName(int16_t typeId) {
  char name[FIELD_NAME_MAX + 1];
  FieldGetKindAndName(typeId, name);
  return name;
}

// Every source type in the catalogue's name order, into the list with its id as data.
void AddSourceTypes(ItemList list, int16_t checked) {
  int16_t count = FieldCatalogueCount();
  for (int16_t i = 0; i < count; ++i) {
    int16_t id = 0;
    char name[FIELD_NAME_MAX + 1];
    // The catalogue holds definitions of other kinds too, so menu positions differ from catalogue
    // positions. That is why the id is kept as the entry's data.
    if (FieldGetNth(i, &id, name) != DEF_SOURCE_TYPE) continue;
    int16_t n = ItemListAddText(list, name);
    ItemListSetData(list, n, id);
    if (id == checked) ItemListSetCheck(list, n, ITEM_CHECK_MARK);
  }
}

} // namespace

// Entries of out beyond the stored count are set to 0, so a longer span never reads the settings
// that follow.
void SourceGetRecent(std::span<int32_t> out, bool forCitation) {
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(i) < RecentCount(forCitation)
                 ? SettingsGetLong(RecentOffset(forCitation) + 4 * static_cast<int32_t>(i))
                 : 0;
}

// Remembering 9 when the list is 3, 9, 5, 0, 0 gives 9, 3, 5, 0, 0. A new source in a full list
// pushes the last one out. Existence is not tested here; SourcePickForCitation does that before it
// shows the list.
void SourceRememberCitation(int32_t sourceId) {
  if (sourceId <= 0) return;
  std::vector<int32_t> before = Recent(true), ids{sourceId};
  for (int32_t id : before)
    if (id > 0 && id != sourceId) ids.push_back(id);
  ids.resize(SOURCE_RECENT_CITE_COUNT, 0);
  StoreRecent(ids, true);
}

// When the button is not pressed no menu opens, and the call only sets the button's text to match
// currentSource. A source that no longer exists is treated as none. Dismissing the menu keeps the
// current source; the answer 0 means no source.
int32_t SourcePickFromMenu(WinHandle dialog, int16_t buttonId, int32_t currentSource) {
  int32_t current = SourceExists(currentSource) ? currentSource : 0;
  int32_t result = current;
  WinRect at{};
  if (PressedAt(dialog, buttonId, &at)) {
    // The current source moves to the front, which puts it at menu position 5 for the check mark
    // below. The new order is stored even when the menu is then dismissed.
    std::vector<int32_t> recent = Rebuilt(current, Recent(false), SOURCE_RECENT_COUNT);
    StoreRecent(recent, false);
    ItemList list = ItemListCreate();
    ItemListAddText(list, Piece(PIECE_NONE).c_str());
    ItemListAddText(list, Piece(PIECE_NEW).c_str());
    ItemListAddText(list, Piece(PIECE_EXISTING).c_str());
    if (recent[0] > 0) {
      ItemListAddSeparator(list);
      for (int32_t id : recent) {
        if (id <= 0) break;
        char text[SOURCE_MENU_TEXT_SIZE];
        SourceMenuText(id, text);
        ItemListAddText(list, text);
      }
    }
    // Positions count from 1: none, new, existing, the separator at 4, then the remembered sources
    // from 5.
    ItemListSetCheck(list, current ? 5 : 1, ITEM_CHECK_MARK);
    int16_t chosen = PopupChoose(list, &at, 0);
    ItemListFree(list);
    switch (chosen) {
    case 0: break;
    case 1: result = 0; break;
    case 2:
      // SourceNew answers 0 when the user backs out, and the current source then stays selected.
      if (int32_t made = SourceNew(dialog); made > 0) result = made;
      break;
    case 3:
      if (int32_t picked = ChooseFromSourceList(); picked > 0) result = picked;
      break;
    default:
      // Position 6, for example, is recent[1].
      if (chosen >= 5 && chosen - 5 < SOURCE_RECENT_COUNT && recent[chosen - 5] > 0)
        result = recent[static_cast<size_t>(chosen - 5)];
      break;
    }
  }
  std::string label = Piece(PIECE_NONE);
  if (result > 0) {
    char text[STR_FIELD_MAX + 32];
    // The resource text serves as the format, so it must contain one conversion for a long.
    std::snprintf(text, sizeof text, Piece(PIECE_SOURCE_ID).c_str(), static_cast<long>(result));
    label = text;
  }
  SetButtonText(dialog, buttonId, label);
  return result;
}

// The answer is 0 when nothing was chosen. Adding the source to a citation list is left to the
// caller.
int32_t SourcePickForCitation() {
  std::vector<int32_t> recent;
  for (int32_t id : Recent(true))
    if (SourceExists(id)) recent.push_back(id);
  StoreRecent(recent, true); // sources that no longer exist are dropped here
  ItemList list = ItemListCreate();
  ItemListAddText(list, Piece(PIECE_NEW).c_str());
  ItemListAddText(list, Piece(PIECE_EXISTING).c_str());
  if (!recent.empty()) {
    ItemListAddSeparator(list);
    for (int32_t id : recent) {
      char text[SOURCE_MENU_TEXT_SIZE];
      SourceMenuText(id, text);
      ItemListAddText(list, text);
    }
  }
  // This menu has no entry for "none", so the positions are one lower than in SourcePickFromMenu:
  // new 1, existing 2, separator 3, remembered sources from 4.
  int16_t chosen = PopupChoose(list, nullptr, 0);
  ItemListFree(list);
  int32_t result = 0;
  if (chosen == 1)
    result = SourceNew(0);
  else if (chosen == 2)
    result = ChooseFromSourceList();
  else if (chosen >= 4 && chosen - 4 < static_cast<int16_t>(recent.size()))
    result = recent[static_cast<size_t>(chosen - 4)];
  // A source just created or picked from the list also moves to the front; a dismissed menu leaves
  // the order alone.
  if (result > 0) SourceRememberCitation(result);
  return result;
}

// May answer a source that already existed: holding Ctrl goes straight to the source list, and so
// does the answer -1 from the Add Source dialog. Callers must not assume that the record is new.
int32_t SourceNew(WinHandle owner) {
  if (WinGetKeyState(VK_CONTROL) < 0) return ChooseFromSourceList();
  if (!DlgShellAvailable(128)) return 0;
  int16_t type = ShowAddSourceDlg(owner);
  if (type == -1) return ChooseFromSourceList();
  if (type <= 0) return 0;
  // The record is created before editing because the edit dialog works on a stored source number.
  // Cancelling, or having no edit dialog, therefore has to delete it again.
  int32_t id = SourceCreate(type);
  if (id <= 0) return 0;
  if (!DlgShellAvailable(159) || ShowEditSourceDlg(id) == IDCANCEL) {
    ListDeleteRecord(REC_SOURCE, id); // never cited: the number may be used again
    return 0;
  }
  return id;
}

int16_t SourcePickType(WinHandle dialog, int16_t buttonId, int16_t currentType) {
  // An id that is not a source type, such as that of a deleted one, falls back to Free Form.
  int16_t current = FieldGetKindAndName(currentType, nullptr) == DEF_SOURCE_TYPE
                        ? currentType
                        : SOURCE_TYPE_FREE_FORM;
  int16_t result = current;
  WinRect at{};
  if (PressedAt(dialog, buttonId, &at)) {
    ItemList list = ItemListCreate();
    AddSourceTypes(list, current);
    int16_t chosen = PopupChoose(list, &at, 0);
    // The type is read from the entry's data while the list still exists; ItemListFree follows.
    result = chosen > 0 ? static_cast<int16_t>(ItemListGetData(list, chosen)) : 0;
    ItemListFree(list);
    // The answer here is 0, not currentType, so the caller has to keep its own value. The button's
    // text stays as it was.
    if (result < 1) return result; // dismissed: no change
  }
  SetButtonText(dialog, buttonId, TypeName(result));
  return result;
}

int32_t SourceNewFromTypeMenu(WinHandle dialog, int16_t buttonId) {
  WinRect at{};
  // Without a pressed button the menu still opens, just with no rectangle to place it by.
  // SourcePickType shows no menu in that case.
  WinRect* where = PressedAt(dialog, buttonId, &at) ? &at : nullptr;
  ItemList list = ItemListCreate();
  // 0 matches no type, so no entry gets a check mark.
  AddSourceTypes(list, OFF_RECENT_TYPE_NONE);
  ItemListAddSeparator(list);
  int16_t define = ItemListAddText(list, Piece(PIECE_DEFINE).c_str());
  int16_t chosen = PopupChoose(list, where, 0);
  // The define entry carries no type id, so its data is not read.
  int32_t type = chosen > 0 && chosen != define ? ItemListGetData(list, chosen) : 0;
  ItemListFree(list);
  // Defining types creates no source: type is 0 on this path, and the user opens the menu again to
  // use a new type.
  if (chosen == define && DlgShellAvailable(207)) ShowDefineSourceTypesDlg();
  // Unlike SourceNew, no edit dialog opens here. The caller gets the number of a source with no
  // fields filled in by this function, or 0.
  return type > 0 ? SourceCreate(static_cast<int16_t>(type)) : 0;
}
