// The family card's pick lists: they take no control and pop up at the mouse pointer. Child
// statuses, siblings, spouse and parent families, and the relatives and children to add.
#include "ui/pick_lists.h"

#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/services/card.h"
#include "core/services/messages.h"
#include "core/shared_numbers.h"
#include "core/tagged_record.h"
#include "ui/dialog_shells.h"
#include "ui/pick_lists_internal.h"

#include <span>
#include <vector>

namespace {

// Builds short-lived popup lists for the family card, runs them at the mouse pointer and turns the
// chosen item into a status number, a record id or a command. The sibling, spouse and parent
// choosers collect ids first, store each as the data of its named item and read it back through
// ChooseValue, which also frees the list. The status and add choosers go by item position instead,
// so the order of their items is part of their result. Items for the edit dialogs are recognised
// by item number, and the dialogs open only after the list is gone.
constexpr int16_t STR_STATUS_OPTIONS = 1556, STR_EDIT_CHILDREN = 1512;
constexpr int16_t STR_NO_SIBLINGS = 1519, STR_NO_OTHER_SPOUSES = 1534;
constexpr int16_t STR_EDIT_SPOUSES = 1543, STR_EDIT_PARENTS = 1502;
constexpr int16_t FIRST_CHILD_STATUS = 120, LAST_CHILD_STATUS = 133;
constexpr uint16_t MENU_ADD_MALE = 141, MENU_ADD_CHILD = 143, MENU_ADD_FEMALE = 146;
constexpr uint16_t MENU_ADD_RELATIVE = 156;
constexpr int16_t MSG_CHILDREN_FULL = 15;
constexpr int16_t ADD_CHILD_NO_CHILDREN = 7;

// Appends text as it is (a name holds no item suffix) with its value.
int16_t AddNamed(ItemList list, const char* text, int32_t value) {
  // The item is added empty and given its text in a second step, so that nothing in a name is
  // taken for an item suffix.
  int16_t item = ItemListAddText(list, "");
  ItemListSetText(list, item, text);
  ItemListSetData(list, item, value);
  return item;
}

// Empties the list and leaves only a disabled notice.
void OnlyNotice(ItemList list, int16_t stringId) {
  ItemListReset(list);
  int16_t item = pick::AddString(list, stringId);
  ItemListEnable(list, item, 0);
}

// Chooses at the pointer and frees the list: the chosen item's value, or none.
int32_t ChooseValue(ItemList list, int16_t* chosenItem, int32_t none) {
  int16_t chosen = pick::AtPointer(list);
  // The data must be read here, before the list is freed below.
  int32_t value = chosen > 0 ? ItemListGetData(list, chosen) : none;
  if (chosenItem) *chosenItem = chosen;
  ItemListFree(list);
  return value;
}

} // namespace

// The position carries the meaning and the data stays 0: item 1 is None, items 2 to 15 are the
// kinds 120 to 133, item 16 is the separator, and 17 and 18 are the two commands.
// PickListChildStatus subtracts 1, so kind 120 becomes status 1 and the first command 16.
// Inserting or moving an item shifts these answers. The caller frees the list.
ItemList PickListChildStatusItems(int16_t withCommands) {
  ItemList list = ItemListCreate();
  pick::AddString(list, STR_NONE);
  char name[FIELD_NAME_MAX + 1];
  for (int16_t code = FIRST_CHILD_STATUS; code <= LAST_CHILD_STATUS; ++code) {
    FieldGetKindAndName(code, name);
    AddNamed(list, name, 0);
  }
  if (withCommands) {
    ItemListAddSeparator(list);
    pick::AddString(list, STR_STATUS_OPTIONS);
    pick::AddString(list, STR_EDIT_CHILDREN);
  }
  return list;
}

int16_t PickListChildStatus(int16_t current) {
  ItemList list = PickListChildStatusItems(1);
  // None is item 1, so status 0 ticks item 1 and status 3 ticks item 4.
  pick::TickOnly(list, static_cast<int16_t>(current + 1));
  int16_t chosen = pick::AtPointer(list);
  ItemListFree(list);
  return static_cast<int16_t>(chosen > 0 ? chosen - 1 : -1);
}

// The list holds the person too, ticked, so that the user sees the place among the siblings;
// picking that item answers 0 like picking nothing. Without a parent family the collection stays
// empty and only the notice is shown.
int32_t PickListSibling(int32_t person, int16_t wantFamily) {
  std::vector<int32_t> children;
  if (int32_t family = PersonGetParentFamily(person))
    for (int16_t n = 0; n < LINK_MAX_CHILDREN; ++n) {
      int32_t child = FamilyGetChild(family, n, nullptr, nullptr);
      // The children are taken as stored without gaps: the first 0 ends the list.
      if (!child) break;
      children.push_back(child);
    }
  ItemList list = ItemListCreate();
  char name[NAME_TEXT_SIZE];
  for (int32_t child : children) {
    PersonGetFirstName(child, name);
    int16_t item = AddNamed(list, name, child);
    if (child == person) ItemListSetCheck(list, item, ITEM_CHECK_MARK);
  }
  // The person is one of the children, so fewer than two means there is no sibling to offer.
  if (children.size() < 2) OnlyNotice(list, STR_NO_SIBLINGS);
  int32_t sibling = ChooseValue(list, nullptr, 0);
  if (sibling == person || sibling <= 0) return 0;
  return wantFamily ? PersonGetPreferredFamily(sibling) : sibling;
}

int32_t PickListSpouseFamily(int32_t person, int16_t withNoOthers, int32_t currentFamily) {
  std::vector<int32_t> families;
  for (int16_t n = 0; n < LINK_MAX_SPOUSES; ++n) {
    int32_t family = PersonGetSpouseFamily(person, n);
    if (!family) break;
    families.push_back(family);
  }
  ItemList list = ItemListCreate();
  char name[NAME_TEXT_SIZE];
  for (int32_t family : families) {
    PersonGetFullName(FamilyGetSpouseOf(person, family), name, 0, -1);
    int16_t item = AddNamed(list, name, family);
    if (family == currentFamily) ItemListSetCheck(list, item, ITEM_CHECK_MARK);
  }
  int16_t editItem = 0;
  // A currentFamily of -1 is not 0 and so also brings the edit item, provided there is at least
  // one family.
  if (currentFamily != 0 && !families.empty()) {
    ItemListAddSeparator(list);
    editItem = pick::AddString(list, STR_EDIT_SPOUSES);
  }
  if (families.size() < 2 && withNoOthers) {
    OnlyNotice(list, STR_NO_OTHER_SPOUSES);
    // The notice has replaced the whole list, so the old item number must not be compared any
    // more. With one family the edit item was item 3, after the family and the separator, and that
    // item is gone.
    editItem = 0;
  }
  int16_t chosen = 0;
  int32_t family = ChooseValue(list, &chosen, 0);
  // With -1 and fewer than two families the popup is for show: the answer is 0 whatever was
  // chosen, so this test has to come before the one for the edit item.
  if (families.size() < 2 && currentFamily == -1) return 0;
  if (chosen > 0 && chosen == editItem) return ShowEditSpousesDlg(currentFamily);
  return chosen > 0 ? family : 0;
}

int32_t PickListParentFamily(int32_t person, int32_t currentFamily, int32_t fallback) {
  std::vector<int32_t> families;
  // The record goes through the shared gPersonRec buffer, so a caller must not rely on what the
  // buffer held before. Only the low 24 bits of person select the record. If the buffer is
  // missing, the id is not positive or the read fails, the list offers just the edit item.
  if (gPersonRec && person > 0 && ListReadRecord(REC_PERSON, gPersonRec, person & 0xFFFFFF) == 0)
    for (int16_t n = 0; n < LINK_MAX_PARENTS; ++n) {
      // Set to 0 on each pass, so that no id is carried over from the previous one; the first
      // value that is not positive ends the list.
      int32_t family = 0;
      RecGetLong(gPersonRec, static_cast<int16_t>(TAG_PARENTS + n), &family);
      if (family <= 0) break;
      families.push_back(family);
    }
  ItemList list = ItemListCreate();
  char names[COUPLE_TEXT_SIZE];
  for (int32_t family : families) {
    FamilyCoupleNames(family, names, 1, 1);
    // A couple without names still needs something visible to click on.
    int16_t item = AddNamed(list, names[0] ? names : "...", family);
    if (family == currentFamily) ItemListSetCheck(list, item, ITEM_CHECK_MARK);
  }
  ItemListAddSeparator(list);
  int16_t editItem = pick::AddString(list, STR_EDIT_PARENTS);
  int16_t chosen = 0;
  int32_t family = ChooseValue(list, &chosen, 0);
  if (chosen > 0 && chosen == editItem) {
    // The dialog opens on fallback, not on currentFamily, and fallback is also the answer when the
    // dialog gives 0.
    int32_t edited = ShowEditParentsDlg(fallback);
    return edited ? edited : fallback;
  }
  return chosen > 0 ? family : 0;
}

// The menu depends on the spot and on who is missing: the husband's spot without a husband and the
// wife's spot without a wife get the two-item menus, anything else the seven-item one. That larger
// menu has two command tables, one for a present husband and one for the other spots. For example,
// item 2 at an empty wife spot gives 412, while item 2 at a present husband gives 405. Each table
// must keep the item order of its menu.
int16_t PickListAddRelative(int16_t cardSpot, const CardCouple* couple) {
  bool husband = cardSpot == PICK_SPOT_HUSBAND;
  // No couple at all, or an empty one, counts as both partners missing.
  bool noHusband = !couple || couple->empty || couple->husband == 0;
  bool noWife = !couple || couple->empty || couple->wife == 0;
  uint16_t menu = MENU_ADD_RELATIVE;
  if (husband && noHusband)
    menu = MENU_ADD_MALE;
  else if (cardSpot == PICK_SPOT_WIFE && noWife)
    menu = MENU_ADD_FEMALE;
  // The commands behind the items, by menu; 0 for a separator.
  static constexpr int16_t kMale[] = {401, 411};
  static constexpr int16_t kFemale[] = {402, 412};
  static constexpr int16_t kAtHusband[] = {402, 405, 407, 0, 412, 415, 417};
  static constexpr int16_t kElsewhere[] = {401, 406, 408, 0, 411, 416, 418};
  std::span<const int16_t> commands =
      husband ? std::span<const int16_t>(kAtHusband) : std::span<const int16_t>(kElsewhere);
  if (menu == MENU_ADD_MALE) commands = kMale;
  if (menu == MENU_ADD_FEMALE) commands = kFemale;
  ItemList list = ItemListLoadMenu(menu);
  int16_t chosen = pick::AtPointer(list);
  ItemListFree(list);
  // The menu is loaded by number while the tables are fixed here, so this check keeps an item
  // beyond the table from indexing past its end.
  if (chosen < 1 || chosen > static_cast<int16_t>(commands.size())) return 0;
  return commands[chosen - 1];
}

int16_t PickListAddChild(int16_t childCount, int16_t noChildren) {
  // Tested before a list is built, so this early return has nothing to free.
  if (childCount >= LINK_MAX_CHILDREN) {
    MsgBoxShow(MSG_CHILDREN_FULL, 0);
    return -1;
  }
  ItemList list = ItemListLoadMenu(MENU_ADD_CHILD);
  // Item 7 records that there are no children: it is ticked when that is already noted, and
  // disabled as soon as the family has a child.
  if (childCount == 0 && noChildren) ItemListSetCheck(list, ADD_CHILD_NO_CHILDREN, ITEM_CHECK_MARK);
  if (childCount > 0) ItemListEnable(list, ADD_CHILD_NO_CHILDREN, 0);
  int16_t chosen = pick::AtPointer(list);
  ItemListFree(list);
  return chosen > 0 ? chosen : 0;
}
