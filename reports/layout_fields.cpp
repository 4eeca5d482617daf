// The field lists of the layout pages: which fields a section may show, in the layout's own
// order or the catalogue's, and the rows stored back into the layout.
#include "reports/report_layout.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "editing/definitions.h"
#include "ui/dynalist.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

constexpr int16_t KIND_REGISTER = 113;
constexpr int16_t ICON_EVENT = 1001, ICON_FACT = 1002, ICON_NOTE = 1003, ICON_FLAGS = 1004;
constexpr int16_t ICON_COUPLE = 1029, ICON_ADDRESS = 1012, ICON_PHONE = 1038, ICON_NET = 1215;
constexpr int16_t ADDRESS_FIRST = 500, ADDRESS_LAST = 503;

// The icon of a field's row, 0 when the field gets none (and so no row).
int16_t FieldIcon(int16_t fieldId, int16_t kind, bool noExtras) {
  switch (kind) {
  case DEF_EVENT:
  case DEF_FAMILY_EVENT: return ICON_EVENT;
  case DEF_FACT: return ICON_FACT;
  case DEF_NOTE:
  case DEF_FAMILY_NOTE: return noExtras ? 0 : ICON_NOTE;
  case DEF_FLAG: return fieldId == LAYOUT_PSEUDO_FLAGS ? ICON_FLAGS : 0;
  case DEF_COUPLE_STATUS:
    return fieldId == LAYOUT_PSEUDO_MARRIAGE || fieldId == LAYOUT_PSEUDO_DIVORCE ? ICON_COUPLE : 0;
  case DEF_PSEUDO:
    if (noExtras || fieldId < ADDRESS_FIRST || fieldId > ADDRESS_LAST) return 0;
    return fieldId == 500 ? ICON_ADDRESS : fieldId == 501 ? ICON_PHONE : ICON_NET;
  default: return 0;
  }
}

bool FamilySide(int16_t kind) {
  return kind == DEF_COUPLE_STATUS || kind == DEF_FAMILY_EVENT || kind == DEF_FAMILY_NOTE;
}

bool Active(int16_t id) {
  return ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE) != 0;
}

// The active catalogue definitions of a kind (0: every kind) in name order.
std::vector<int16_t> CatalogueIds(int16_t kind) {
  std::vector<int16_t> ids;
  int16_t n = FieldCatalogueCount();
  for (int16_t i = 0; i < n; ++i) {
    int16_t id = 0;
    int16_t k = FieldGetNth(i, &id, nullptr);
    if ((kind == 0 || k == kind) && Active(id)) ids.push_back(id);
  }
  return ids;
}

struct Filler {
  MemHandle list;
  int16_t section;
  bool noExtras;
  std::unordered_set<int16_t> listed; // every id, whatever its size
  void Add(int16_t id, bool checked) {
    if (!listed.insert(id).second) return;
    LayoutAddFieldRow(list, section, id, checked ? 1 : 0, noExtras ? 1 : 0);
  }
};

} // namespace

int16_t LayoutAddFieldRow(MemHandle list, int16_t section, int16_t fieldId, int16_t checked,
                          int16_t noExtras) {
  int16_t kind = FieldGetKindAndName(fieldId, nullptr);
  int16_t icon = FieldIcon(fieldId, kind, noExtras != 0);
  if (!icon) return 0;
  bool address = kind == DEF_PSEUDO;
  if (!address && FamilySide(kind) != (section == LAYOUT_FAMILY)) return 0;
  MemHandle row = ItemNew(1, fieldId);
  if (!row) return 0;
  ItemSetPart(row, 0, sizeof icon, &icon);
  ItemSetPart(row, 1, sizeof fieldId, &fieldId);
  if (checked) {
    int16_t on = 1;
    ItemSetPart(row, 2, sizeof on, &on);
  }
  if (DynaListInsertRow(list, row, -1) < 0) {
    MemFree(row);
    return 0;
  }
  return 1;
}

void LayoutFillFieldList(MemHandle list, MemHandle layout, int16_t section, int16_t noExtras,
                         int16_t customOrder, int16_t kind) {
  DynaListClear(list);
  Filler f{list, section, noExtras != 0, {}};
  std::vector<LayoutField> stored;
  if (layout) {
    MemLocked<uint8_t> p(layout);
    std::span<const uint8_t> bytes(p.get(), MemSize(layout));
    for (int32_t i = 0; i < LAYOUT_MAX_FIELDS; ++i) {
      size_t at = LAYOUT_HEADER_BYTES + static_cast<size_t>(i) * sizeof(LayoutField);
      if (at + sizeof(LayoutField) > bytes.size()) break;
      LayoutField e;
      std::memcpy(&e, bytes.data() + at, sizeof e);
      if (e.section != LAYOUT_PERSON && e.section != LAYOUT_SPOUSE &&
          e.section != LAYOUT_CHILDREN && e.section != LAYOUT_FAMILY)
        break;
      stored.push_back(e);
    }
  }
  auto checkedInLayout = [&](int16_t id) {
    for (const LayoutField& e : stored)
      if (e.section == section && e.fieldId == id && (e.checked || e.reserved)) return true;
    return false;
  };
  auto addresses = [&](bool checkedToo) {
    if (noExtras) return;
    for (int16_t id = ADDRESS_FIRST; id <= ADDRESS_LAST; ++id)
      f.Add(id, checkedToo && checkedInLayout(id));
  };
  if (customOrder) {
    for (const LayoutField& e : stored)
      if (e.section == section) f.Add(e.fieldId, e.checked || e.reserved);
    f.Add(LAYOUT_PSEUDO_MARRIAGE, false);
    f.Add(LAYOUT_PSEUDO_DIVORCE, false);
    for (int16_t id : CatalogueIds(0))
      f.Add(id, false);
    addresses(false);
    f.Add(LAYOUT_PSEUDO_FLAGS, false);
  } else if (section == LAYOUT_FAMILY) {
    if (kind != KIND_REGISTER)
      f.Add(LAYOUT_PSEUDO_MARRIAGE, checkedInLayout(LAYOUT_PSEUDO_MARRIAGE));
    f.Add(LAYOUT_PSEUDO_DIVORCE, checkedInLayout(LAYOUT_PSEUDO_DIVORCE));
    for (int16_t id : CatalogueIds(DEF_FAMILY_EVENT))
      f.Add(id, checkedInLayout(id));
    addresses(true);
    if (!noExtras)
      for (int16_t id : CatalogueIds(DEF_FAMILY_NOTE))
        f.Add(id, checkedInLayout(id));
  } else {
    for (int16_t k : {DEF_EVENT, DEF_FACT})
      for (int16_t id : CatalogueIds(k))
        f.Add(id, checkedInLayout(id));
    f.Add(LAYOUT_PSEUDO_FLAGS, checkedInLayout(LAYOUT_PSEUDO_FLAGS));
    addresses(true);
    if (!noExtras)
      for (int16_t id : CatalogueIds(DEF_NOTE))
        f.Add(id, checkedInLayout(id));
  }
  DynaListRefresh(list, -1);
}

int32_t LayoutStoreFieldList(MemHandle list, MemHandle layout, int16_t section) {
  std::vector<LayoutFieldRow> rows;
  for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
    MemHandle row = DynaListGetRow(list, i);
    int16_t id = 0, checked = 0;
    ItemGetPart(row, 1, sizeof id, &id);
    ItemGetPart(row, 2, sizeof checked, &checked);
    rows.push_back({id, static_cast<int16_t>(checked ? 1 : 0)});
  }
  return LayoutStoreFields(layout, section, rows);
}
