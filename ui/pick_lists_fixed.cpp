// The dialog pick lists over fixed sets: sexes, name orders, months, numbers, menus, sentence
// formats, text styles, centuries, rule styles and the colour choice.
#include "ui/pick_lists.h"

#include "core/res_strings.h"
#include "core/shared_numbers.h"
#include "ui/ctl_basics.h"
#include "ui/pick_lists_internal.h"
#include "ui/popup_menu.h"
#include "ui/shared_numbers.h"

#include <cctype>
#include <cstdio>

namespace {

// Each chooser builds or loads a list, ticks the item for the current value, lets pick::Run or the
// popup choose, and turns the item number back into a value before or after freeing the list.
// Items count from 1 and separators take numbers too, so values come from the position, from the
// item's data or from the number its text begins with. Data and texts must be read before the list
// is freed. When the button is not pressed the current item counts as chosen, so a current value
// that was corrected to fit the list is answered in its corrected form.
constexpr int16_t STR_MALE = 1517, STR_FEMALE = 1518;
constexpr int16_t STR_MONTHS = 1708;
constexpr int16_t STR_SENTENCES = 2700;
constexpr uint16_t MENU_NAME_ORDER = 136, MENU_RULE_STYLE = 139, MENU_SEX_FILTER = 140;
constexpr uint16_t MENU_STYLE_TOGGLES = 142, MENU_FONT_STYLE = 144, MENU_CENTURY = 149;

// Builds nothing itself: runs a list made for this call and frees it. The chosen item or 0.
int16_t RunOnce(WinHandle hDlg, int16_t ctlId, ItemList list, int16_t currentItem,
                bool atPointer = false) {
  int16_t count = ItemListGetCount(list);
  // An item number outside the list, such as 0, ticks nothing but is still handed to pick::Run.
  if (currentItem >= 1 && currentItem <= count)
    ItemListSetCheck(list, currentItem, ITEM_CHECK_MARK);
  int16_t chosen = pick::Run(hDlg, ctlId, list, currentItem, atPointer);
  ItemListFree(list);
  return chosen;
}

// The number a text begins with (blanks skipped), 0 when it begins with none.
int32_t LeadingNumber(const char* text) {
  while (*text == ' ')
    ++text;
  int32_t n = 0;
  // The bound stops the loop before an overflow: n is at most 99999999 when another digit is
  // taken, which gives at most 999999999 and fits int32_t. A text such as "12 abc" gives 12.
  for (; std::isdigit(static_cast<unsigned char>(*text)) && n < 100000000; ++text)
    n = n * 10 + (*text - '0');
  return n;
}

int32_t ItemNumber(ItemList list, int16_t n) {
  char text[pick::TEXT_MAX];
  ItemListGetText(list, n, text, sizeof text);
  return LeadingNumber(text);
}

} // namespace

ItemList PickListSexItems() {
  ItemList list = ItemListCreate();
  // The order fixes the answers 0, 1 and 2, which PickListSex gets by subtracting 1 from the item.
  for (int16_t id : {STR_UNKNOWN, STR_MALE, STR_FEMALE})
    pick::AddString(list, id);
  return list;
}

int16_t PickListSex(WinHandle hDlg, int16_t ctlId, int16_t current) {
  if (current < 0 || current > 2) current = 0;
  int16_t chosen = RunOnce(hDlg, ctlId, PickListSexItems(), static_cast<int16_t>(current + 1));
  return chosen > 0 ? static_cast<int16_t>(chosen - 1) : -1;
}

int16_t PickListSexFilter(WinHandle hDlg, int16_t ctlId, int16_t current) {
  ItemList list = ItemListLoadMenu(MENU_SEX_FILTER);
  if (current < 0 || current >= ItemListGetCount(list)) current = 0;
  int16_t chosen = RunOnce(hDlg, ctlId, list, static_cast<int16_t>(current + 1));
  return chosen > 0 ? static_cast<int16_t>(chosen - 1) : -1;
}

int16_t PickListNameOrder(WinHandle hDlg, int16_t ctlId, int16_t current) {
  // The item number is itself the value here, so a current value that falls on a separator is as
  // invalid as one out of range and becomes 1.
  ItemList list = ItemListLoadMenu(MENU_NAME_ORDER);
  if (current < 1 || current > ItemListGetCount(list) || ItemListIsSeparator(list, current))
    current = 1;
  int16_t chosen = RunOnce(hDlg, ctlId, list, current);
  return chosen > 0 ? chosen : -1;
}

int16_t PickListMonth(WinHandle hDlg, int16_t ctlId, int16_t month) {
  // An invalid month becomes 1, so a refresh without a press answers 1 for it, not 0.
  if (month < 1 || month > 12) month = 1;
  return RunOnce(hDlg, ctlId, pick::FromPieces(STR_MONTHS, 12), month);
}

int16_t PickListDays(WinHandle hDlg, int16_t ctlId, int16_t current) {
  constexpr int16_t first = 2, last = 14, fallback = 7;
  if (current < first || current > last) current = fallback;
  ItemList list = ItemListCreate();
  for (int16_t n = first; n <= last; ++n) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", n);
    ItemListAddText(list, text);
  }
  // The number 7 is item 7 - 2 + 1 = 6, and the return undoes it with 6 + 2 - 1 = 7.
  int16_t chosen = RunOnce(hDlg, ctlId, list, static_cast<int16_t>(current - first + 1));
  return chosen > 0 ? static_cast<int16_t>(chosen + first - 1) : 1;
}

int16_t PickListNumberStep(WinHandle hDlg, int16_t ctlId, int16_t current, int16_t step) {
  if (step < 4 || step > 5) step = 5;
  ItemList list = ItemListCreate();
  int16_t ticked = 0;
  // The distance between numbers is step - 1: step 5 gives 5, 9, 13 and so on up to 97, and step 4
  // gives 4, 7, 10, also up to 97.
  for (int16_t n = step; n < 100; n = static_cast<int16_t>(n + step - 1)) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", n);
    int16_t item = ItemListAddText(list, text);
    ItemListSetData(list, item, n);
    // Each number covers the values up to the next one. With step 5, a current of 11 lies in 9 to
    // 12 and ticks 9; a current below the first number ticks nothing.
    if (n <= current && current < n + step - 1) ticked = item;
  }
  // The last number stands for everything from it up.
  int16_t count = ItemListGetCount(list);
  if (!ticked && count > 0 && current >= ItemListGetData(list, count)) ticked = count;
  if (ticked) ItemListSetCheck(list, ticked, ITEM_CHECK_MARK);
  int16_t chosen = pick::Run(hDlg, ctlId, list, ticked);
  int32_t value = chosen > 0 ? ItemListGetData(list, chosen) : 0;
  ItemListFree(list);
  return static_cast<int16_t>(value);
}

int32_t PickListNumberedMenu(WinHandle hDlg, int16_t ctlId, uint16_t menuId, int32_t current) {
  ItemList list = ItemListLoadMenu(menuId);
  int16_t count = ItemListGetCount(list), item = 0;
  // The first match wins. A text without a number reads as 0, so a current of 0 finds it; with no
  // match at all the first item is ticked.
  for (int16_t i = 1; i <= count && !item; ++i)
    if (!ItemListIsSeparator(list, i) && ItemNumber(list, i) == current) item = i;
  if (!item) item = 1;
  ItemListSetCheck(list, item, ITEM_CHECK_MARK);
  int16_t chosen = pick::Run(hDlg, ctlId, list, item);
  int32_t value = chosen > 0 ? ItemNumber(list, chosen) : current;
  ItemListFree(list);
  return value;
}

int16_t PickListFromMenu(WinHandle hDlg, int16_t ctlId, uint16_t menuId, int16_t base,
                         int16_t fallback, int16_t current) {
  ItemList list = ItemListLoadMenu(menuId);
  int16_t count = ItemListGetCount(list);
  // Computed in 32 bits so that the difference of two int16_t values cannot overflow before it is
  // checked.
  int32_t item = current - base + 1;
  // The fallback is tried first and then limited to the menu. With base 10, four items and
  // fallback 12, a current of 99 gives item 90, which becomes item 3 and answers 12. The lower
  // limit comes last, so an empty menu ends at item 1, which RunOnce then leaves unticked.
  if (item < 1 || item > count) item = fallback - base + 1;
  if (item > count) item = count;
  if (item < 1) item = 1;
  int16_t chosen = RunOnce(hDlg, ctlId, list, static_cast<int16_t>(item));
  return static_cast<int16_t>(chosen > 0 ? base + chosen - 1 : base - 1);
}

int16_t PickListSentence(WinHandle hDlg, int16_t ctlId, int16_t kind, int16_t current) {
  // The event kind selects both the first format number and the string that holds the texts. For
  // kind 10 the formats start at 20 and come from string 2720, so a current of 22 is item 3, and
  // choosing item 3 gives 22 again.
  int16_t first = kind == 10 ? 20 : kind == 11 ? 25 : 10;
  if (current < first || current > first + 10) current = first;
  ItemList list = ItemListCreate();
  char piece[RES_STRING_MAX + 1];
  for (int16_t i = 0; i < 100; ++i) {
    // The first empty or failed piece ends the list, so the string itself decides how many formats
    // are offered.
    if (ResLoadField(piece, static_cast<int16_t>(STR_SENTENCES + first), i, 0) <= 0) break;
    ItemListAddText(list, piece);
  }
  int16_t chosen = RunOnce(hDlg, ctlId, list, static_cast<int16_t>(current - first + 1));
  return static_cast<int16_t>(chosen > 0 ? first + chosen - 1 : 0);
}

int16_t PickListFontStyle(WinHandle hDlg, int16_t ctlId, int16_t current) {
  if (current < 0 || current > 3) current = 0;
  int16_t chosen = RunOnce(hDlg, ctlId, ItemListLoadMenu(MENU_FONT_STYLE),
                           static_cast<int16_t>(current + 1), true);
  // Choosing the style already in use answers -1, so the caller sees a value only when something
  // changes.
  return chosen > 0 && chosen - 1 != current ? static_cast<int16_t>(chosen - 1) : -1;
}

int16_t PickListStyleToggles(WinHandle hDlg, int16_t ctlId, int16_t style[3]) {
  GdiRect at{};
  // Without a press style is left untouched and no list is built.
  if (!CtlGetPressedRect(hDlg, ctlId, at)) return 1;
  ItemList list = ItemListLoadMenu(MENU_STYLE_TOGGLES);
  bool any = false;
  for (int16_t i = 0; i < 3; ++i)
    if (style[i] > 0) {
      // Items 2 to 4 stand for the three entries of style, and item 1 for none of them, which is
      // ticked when no entry is on.
      ItemListSetCheck(list, static_cast<int16_t>(i + 2), ITEM_CHECK_MARK);
      any = true;
    }
  if (!any) ItemListSetCheck(list, 1, ITEM_CHECK_MARK);
  int16_t chosen = PopupChoose(list, &at, 0);
  int16_t count = ItemListGetCount(list);
  // The tick is what decides between on and off, so it must be read before the list is freed.
  bool wasTicked = chosen > 0 && ItemListIsChecked(list, chosen);
  ItemListFree(list);
  if (chosen < 1 || chosen > count || chosen > 4) return 1;
  for (int16_t i = 0; i < 3; ++i)
    style[i] = chosen == 1 ? 0 : -1;
  if (chosen > 1) style[chosen - 2] = wasTicked ? 0 : 1;
  return 0;
}

int16_t PickListCentury(WinHandle hDlg, int16_t ctlId, int16_t current) {
  ItemList list = ItemListLoadMenu(MENU_CENTURY);
  int16_t count = ItemListGetCount(list), item = 0;
  // "Current" carries no number and so stands for 0.
  for (int16_t i = 1; i <= count && !item; ++i)
    if (!ItemListIsSeparator(list, i) && ItemNumber(list, i) == current) item = i;
  // A year that the menu does not list ticks nothing, and item stays 0 for pick::Run.
  if (item) ItemListSetCheck(list, item, ITEM_CHECK_MARK);
  int16_t chosen = pick::Run(hDlg, ctlId, list, item);
  int32_t year = chosen > 0 ? ItemNumber(list, chosen) : -1;
  ItemListFree(list);
  return static_cast<int16_t>(year);
}

int16_t PickListRuleStyle(WinHandle hDlg, int16_t ctlId, int16_t current) {
  // The current value is not corrected here: one outside the menu simply leaves nothing ticked.
  int16_t chosen =
      RunOnce(hDlg, ctlId, ItemListLoadMenu(MENU_RULE_STYLE), static_cast<int16_t>(current + 1));
  return chosen > 0 ? static_cast<int16_t>(chosen - 1) : -1;
}

int16_t PickListColorChoice(WinHandle hDlg, int16_t ctlId, int16_t custom) {
  // Any custom value other than 0 counts as the second item, so the answer is brought down to 0 or
  // 1.
  int16_t chosen = RunOnce(hDlg, ctlId, pick::FromPieces(STR_COLOR_CHOICE, 2), custom ? 2 : 1);
  return chosen > 0 ? static_cast<int16_t>(chosen - 1) : -1;
}
