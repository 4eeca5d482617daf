// The history and Recalls pop-ups.
#include "shell/nav_menus.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/str_fields.h"
#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/nav_history.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "ui/popup_menu.h"

#include <set>
#include <string>

namespace {
// Values of the Recalls menu's command items; people carry their (positive) ids.
constexpr int32_t RECALLS_CLEAR = -1;
constexpr int32_t RECALLS_TOGGLE = -2;
constexpr int16_t STR_RECALLS_COMMANDS = 1509; // "Clear...|Turn off|Turn on"
constexpr int16_t MSG_CLEAR_RECALLS = 62;

void NavAddItem(ItemList list, const char* text, int32_t value, bool checked) {
  ItemListAddText(list, text);
  int16_t n = ItemListGetCount(list);
  ItemListSetData(list, n, value);
  if (checked) ItemListSetCheck(list, n, ITEM_CHECK_MARK);
}

std::string NavCoupleText(int32_t familyId) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  char name[NAME_TEXT_SIZE];
  std::string text;
  if (husband) {
    PersonGetFullName(husband, name, 0, 1);
    text = name;
  }
  if (wife) {
    PersonGetFullName(wife, name, 0, 1);
    if (!text.empty()) text += " & ";
    text += name;
  }
  return text;
}
} // namespace

ItemList NavMakeFamilyMenu(int32_t currentFamily) {
  MemOwned ids(NavHistoryToIdList(gFamilyHistory));
  if (!ids.get()) return 0;
  ItemList list = ItemListCreate();
  if (!list) return 0;
  std::set<int32_t> seen;
  int32_t count = IdListGetCount(ids.get());
  for (int32_t i = 0; i < count; i++) {
    auto id = static_cast<int32_t>(IdListGetAt(ids.get(), i) & IDLIST_ID_MASK);
    if (!seen.insert(id).second || ListRecordExists(REC_FAMILY, id) == 0) continue;
    NavAddItem(list, NavCoupleText(id).c_str(), id, id == currentFamily);
  }
  return list;
}

int32_t NavShowFamilyMenu() {
  ItemList list = NavMakeFamilyMenu(gCurrentCouple.familyId);
  if (!list) return 0;
  int16_t choice = PopupChoose(list, nullptr, 0);
  int32_t family = choice > 0 ? ItemListGetData(list, choice) : 0;
  ItemListFree(list);
  return family;
}

ItemList NavMakeRecallsMenu(int32_t familyId) {
  int32_t husband = 0, wife = 0;
  if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
  ItemList list = ItemListCreate();
  if (!list) return 0;
  MemOwned ids(NavHistoryToIdList(gRecalls));
  if (ids.get()) {
    MemHandle ordered = IndexGetOrderedList(1, 0, ids.get());
    if (ordered) ids = MemOwned(ordered);
  }
  int32_t people = 0;
  int32_t count = IdListGetCount(ids.get());
  for (int32_t i = 0; i < count; i++) {
    uint32_t entry = IdListGetAt(ids.get(), i);
    if ((entry & IDLIST_TYPE_MASK) != IDLIST_PERSON) continue; // group headers of an order
    auto id = static_cast<int32_t>(entry & IDLIST_ID_MASK);
    if (id < 1) continue;
    char name[NAME_TEXT_SIZE];
    PersonGetSortName(id, name);
    NavAddItem(list, name, id, id == husband || id == wife);
    people++;
  }
  char piece[STR_FIELD_MAX + 1];
  if (people > 0) {
    ItemListAddSeparator(list);
    ResLoadField(piece, STR_RECALLS_COMMANDS, 0, 0);
    NavAddItem(list, piece, RECALLS_CLEAR, false);
  }
  ResLoadField(piece, STR_RECALLS_COMMANDS, 0, NavRecallsOn() ? 1 : 2);
  NavAddItem(list, piece, RECALLS_TOGGLE, false);
  return list;
}

int32_t NavRecallsMenuChoice(ItemList list, int16_t choice, int16_t ctrlHeld) {
  if (!list || choice < 1 || choice > ItemListGetCount(list) || ItemListIsSeparator(list, choice))
    return 0;
  int32_t value = ItemListGetData(list, choice);
  switch (value) {
  case RECALLS_CLEAR:
    if (MsgBoxShow(MSG_CLEAR_RECALLS, 0) == 1) NavClearRecalls();
    return 0;
  case RECALLS_TOGGLE: NavSetRecallsOn(NavRecallsOn() ? 0 : 1); return 0;
  default: break;
  }
  if (value < 1) return 0;
  if (ctrlHeld) {
    NavForgetRecall(value);
    return 0;
  }
  return PersonGetPreferredFamily(value);
}

int32_t NavShowRecallsMenu(int32_t familyId) {
  ItemList list = NavMakeRecallsMenu(familyId);
  if (!list) return 0;
  // Directly below the Recalls button of the toolbar.
  WinRect rect{};
  const WinRect* at = nullptr;
  if (gCardWnd && CardGetElementRect(CARD_ID_RECALLS, &rect)) {
    WinPoint corner{rect.left, rect.bottom};
    if (WinClientToScreen(gCardWnd, &corner)) {
      rect = WinRect{corner.x, corner.y, corner.x + (rect.right - rect.left), corner.y};
      at = &rect;
    }
  }
  WinSetCursor(WinLoadCursor(IDC_ARROW));
  int16_t choice = PopupChoose(list, at, 0);
  int32_t family = NavRecallsMenuChoice(list, choice, WinGetKeyState(VK_CONTROL) < 0 ? 1 : 0);
  ItemListFree(list);
  return family;
}
