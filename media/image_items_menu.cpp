// The family card's image button: a pop-up of the family's linked files. The card calls
// ImagesCardMenu with the family it shows.
//
// While the Images dialog is open for the same family its rows are the family's items: the
// menu works on them (and stores them), so that closing the dialog later does not put back
// an item the menu removed or a path it had corrected.
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "media/image_items.h"
#include "media/images_dialog.h"
#include "platform/os_system.h"
#include "platform/win_types.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <string>
#include <vector>

namespace {

constexpr int16_t kMenuTexts = 1122; // "Image Window|Open All"
constexpr int16_t kFirstCaption = 3; // entry number of slot index 0
constexpr int kControlKey = 0x11;

std::string Piece(int16_t piece) {
  char text[STR_FIELD_MAX + 1] = {};
  ResLoadField(text, kMenuTexts, 0, piece);
  return text;
}

std::string Caption(MemHandle item) {
  char caption[ITEM_TEXT_MAX] = {};
  ItemGetPart(item, IMAGE_PART_CAPTION, ITEM_TEXT_MAX - 1, caption);
  if (caption[0]) return caption;
  char path[PATH_FULL_MAX + 1];
  ImagesGetFullPath(item, path);
  return PathForDisplay(path);
}

// The menu's choice applied to the items: which were removed.
std::vector<bool> Apply(const std::vector<MemHandle>& items, int16_t choice, int16_t openAll) {
  std::vector<bool> removed(items.size(), false);
  if (choice == openAll) {
    // Every item in order; a missing file the user cancels does not stop the others.
    for (size_t i = 0; i < items.size(); ++i)
      if (ImagesOpenItem(items[i]) == 103) removed[i] = true;
    return removed;
  }
  size_t index = static_cast<size_t>(choice - kFirstCaption);
  if (choice < kFirstCaption || index >= items.size()) return removed;
  if (OsKeyIsDown(kControlKey))
    removed[index] = true; // Ctrl: the link goes without opening the file
  else if (ImagesOpenItem(items[index]) == 103)
    removed[index] = true;
  return removed;
}

bool WriteFamily(int32_t familyId, MemHandle family) {
  ListReadRecord(REC_FAMILY, 0, familyId);
  return ListWriteRecord(REC_FAMILY, family) == 0;
}

} // namespace

int16_t ImagesCardMenu(int32_t familyId) {
  if (!StoreIsOpen() || familyId < 1 || !ListRecordExists(REC_FAMILY, familyId)) return 1;
  MemHandle family = MemAlloc(1000);
  if (!family) return 0;
  if (ListReadRecord(REC_FAMILY, family, familyId) != 0) {
    MemFree(family);
    return 0;
  }
  int32_t dlgFamily = 0;
  MemHandle rows = 0;
  bool inDialog = ImagesGetDialogState(&dlgFamily, &rows) && dlgFamily == familyId;
  if (inDialog) DynaListForceEndEdit(rows);

  // The items: the dialog's own rows, or copies from the record.
  std::vector<MemHandle> items;
  if (inDialog) {
    for (int16_t i = 0; i < DynaListGetCount(rows); ++i)
      items.push_back(DynaListGetRow(rows, i));
  } else {
    for (int16_t i = 0; i < IMAGE_MAX_ITEMS; ++i) {
      MemHandle item = RecGetItem(family, static_cast<int16_t>(IMAGE_FIRST_TAG + i));
      if (!item) break;
      items.push_back(item);
    }
  }
  if (items.empty()) {
    MemFree(family);
    ShowImagesDlg();
    return 1;
  }

  ItemList menu = ItemListCreate();
  ItemListAddText(menu, Piece(0).c_str());
  ItemListAddSeparator(menu);
  for (MemHandle item : items)
    ItemListAddText(menu, Caption(item).c_str());
  int16_t openAll = -1;
  if (items.size() >= 2) {
    ItemListAddSeparator(menu);
    openAll = ItemListAddText(menu, Piece(1).c_str());
  }
  WinRect button{};
  bool placed = false;
  if (auto rect = ImagesGetShellServices().imageButtonRect) placed = rect(&button);
  if (placed) button.top = button.bottom; // below the card's image element
  int16_t choice = PopupChoose(menu, placed ? &button : nullptr, 0);
  ItemListFree(menu);

  std::vector<bool> removed(items.size(), false);
  if (choice == 1)
    ShowImagesDlg();
  else if (choice > 1)
    removed = Apply(items, choice, openAll);

  int16_t left = 0;
  if (inDialog) {
    for (size_t i = items.size(); i-- > 0;)
      if (removed[i])
        if (MemHandle row = DynaListRemoveRow(rows, static_cast<int16_t>(i))) MemFree(row);
    RecItemsFromList(rows, family, IMAGE_FIRST_TAG, IMAGE_MAX_ITEMS);
    left = DynaListGetCount(rows);
    ImagesDialogRowsChanged();
  } else {
    // Every item goes back (an opened one may carry a corrected path), gap-free from 300.
    RecDeleteTags(family, IMAGE_FIRST_TAG, static_cast<int16_t>(IMAGE_FIRST_TAG + IMAGE_MAX_ITEMS));
    for (size_t i = 0; i < items.size(); ++i) {
      if (!removed[i] &&
          RecPutItem(family, static_cast<int16_t>(IMAGE_FIRST_TAG + left), items[i]) == 0)
        ++left;
      MemFree(items[i]);
    }
  }
  WriteFamily(familyId, family);
  MemFree(family);
  return left == 0 ? 1 : 0;
}
