// Picking a field to add: the default list of the kind first (in its stored order), then every
// other active field of the kind in name order, then "Other..." for the Choose Field dialog.
// A field picked from the pop-up is marked in use, so it can no longer be deleted.
#include "editing/def_pick.h"

#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/shared_numbers.h"
#include "ui/dialog_shells.h"
#include "ui/popup_menu.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int16_t PIECE_OTHER = 4;
constexpr int32_t DATA_OTHER = -1;

struct PickRange {
  int16_t listId; // 0: no default list
  int16_t firstTag;
};

PickRange RangeOfKind(int16_t kind) {
  switch (kind) {
  case DEF_EVENT: return {DEF_ID_PERSON_DEFAULTS, TAG_EVENTS};
  case DEF_FACT: return {DEF_ID_PERSON_DEFAULTS, TAG_FACTS};
  case DEF_NOTE: return {DEF_ID_PERSON_DEFAULTS, TAG_NOTES};
  case DEF_FAMILY_EVENT: return {DEF_ID_FAMILY_DEFAULTS, TAG_EVENTS};
  case DEF_FAMILY_NOTE: return {DEF_ID_FAMILY_DEFAULTS, TAG_NOTES};
  default: return {0, 0};
  }
}

// The field ids of the kind's default list, in order; read through the second person buffer.
std::vector<int16_t> DefaultFields(int16_t kind) {
  std::vector<int16_t> ids;
  PickRange range = RangeOfKind(kind);
  if (!range.listId || !gPersonRec2 ||
      ListReadRecord(REC_DEFINITION, gPersonRec2, range.listId) != 0)
    return ids;
  for (int16_t k = 0; k < DEF_LIST_MAX; ++k) {
    MemOwned item(RecGetItem(gPersonRec2, static_cast<int16_t>(range.firstTag + k)));
    if (!item) break;
    int16_t id = 0;
    ItemGetPart(item.get(), 0, 2, &id);
    ids.push_back(id);
  }
  return ids;
}

void AddField(ItemList list, int16_t id) {
  char name[FIELD_NAME_MAX + 1];
  FieldGetKindAndName(id, name);
  if (int16_t n = ItemListAddText(list, name)) ItemListSetData(list, n, id);
}

} // namespace

int16_t DefFillPickList(ItemList list, int16_t kind) {
  ItemListReset(list);
  std::vector<int16_t> defaults = DefaultFields(kind);
  for (int16_t id : defaults)
    AddField(list, id);
  if (!defaults.empty()) ItemListAddSeparator(list);

  bool others = false;
  int16_t count = FieldCatalogueCount();
  for (int16_t i = 0; i < count; ++i) {
    int16_t id = 0;
    if (FieldGetNth(i, &id, nullptr) != kind || !ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE))
      continue;
    if (std::find(defaults.begin(), defaults.end(), id) != defaults.end()) continue;
    AddField(list, id);
    others = true;
  }
  if (others) ItemListAddSeparator(list);

  char other[STR_FIELD_MAX + 1];
  ResLoadField(other, STR_SOURCE_MENU, 0, PIECE_OTHER);
  if (int16_t n = ItemListAddText(list, other)) ItemListSetData(list, n, DATA_OTHER);
  return ItemListGetCount(list);
}

int16_t DefPickField(int16_t kind) {
  ItemList list = ItemListCreate();
  if (!list) return 0;
  DefFillPickList(list, kind);
  int16_t chosen = PopupChoose(list, nullptr, 0);
  int32_t data = chosen > 0 ? ItemListGetData(list, chosen) : 0;
  ItemListFree(list);
  if (data == DATA_OTHER) data = ShowChooseFieldDlg(kind); // a field or, cancelled, below 1
  if (data <= 0) return 0;
  ListSetFlag(REC_DEFINITION, data, DEF_BIT_IN_USE, 1);
  return static_cast<int16_t>(data);
}
