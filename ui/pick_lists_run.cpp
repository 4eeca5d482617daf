// Running a pick list: over its control while the control is being pressed, at the pointer,
// or not at all while a dialog initialises.
#include "ui/pick_lists_internal.h"

#include "core/res_strings.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "ui/ctl_basics.h"
#include "ui/popup_menu.h"

namespace pick {

void TickOnly(ItemList list, int16_t n) {
  int16_t count = ItemListGetCount(list);
  for (int16_t i = 1; i <= count; ++i)
    ItemListSetCheck(list, i, i == n ? ITEM_CHECK_MARK : ITEM_CHECK_NONE);
}

void Show(WinHandle hDlg, int16_t ctlId, ItemList list, int16_t n) {
  char text[TEXT_MAX];
  ItemListGetText(list, n, text, sizeof text);
  DlgSetItemText(hDlg, ctlId, text);
}

int16_t Run(WinHandle hDlg, int16_t ctlId, ItemList list, int16_t currentItem, bool atPointer) {
  GdiRect at{};
  int16_t chosen = currentItem;
  if (CtlGetPressedRect(hDlg, ctlId, at))
    chosen = PopupChoose(list, atPointer ? nullptr : &at, currentItem);
  // A separator or a disabled item is no choice, whether popped or taken as the current one.
  if (chosen < 1 || chosen > ItemListGetCount(list) || ItemListIsSeparator(list, chosen) ||
      !ItemListIsEnabled(list, chosen))
    return 0;
  Show(hDlg, ctlId, list, chosen);
  return chosen;
}

int16_t AtPointer(ItemList list) {
  return PopupChoose(list, nullptr, 0);
}

ItemList FromPieces(int16_t stringId, int16_t maxItems) {
  ItemList list = ItemListCreate();
  char piece[STR_FIELD_MAX + 1];
  for (int16_t i = 0; i < maxItems; ++i) {
    if (ResLoadField(piece, stringId, 0, i) <= 0) break;
    ItemListAddText(list, piece);
  }
  return list;
}

int16_t AddString(ItemList list, int16_t stringId) {
  char text[RES_STRING_MAX + 1];
  ResLoadString(text, stringId, 0);
  return ItemListAddText(list, text);
}

} // namespace pick
