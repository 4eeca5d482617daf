// The grid lists of named entries: filled from a kind's name list, each row loading its
// record when first opened, and saved back as records and a name list in the rows' order.
#include "reports/report_layout.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "tools/find_anything.h"
#include "tools/services/named_lists.h"
#include "ui/dynalist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t TITLE_LOG = 100;
constexpr int32_t NAME_READ_MAX = 450;
constexpr uint32_t DEFINITION_BUFFER = 500;
constexpr int16_t TAG_SCRATCH_FIRST = 2; // tags 2 and 3 carry the list's working values
constexpr int16_t TAG_ACTIVE = 3;

bool IsDefinitionKind(int16_t kind) {
  return kind == NAMED_SOURCE_FIELDS || kind == NAMED_SOURCE_TYPES;
}

// A definition row's record written back: its name from the row, its active flag (source
// fields) from the working tag; a new row takes the first free definition number.
int32_t SaveDefinition(MemHandle record, int16_t kind, int32_t value, const char* name) {
  std::string text(name);
  RecSetString(record, DEF_TAG_NAME, text.data());
  int16_t active = 0;
  RecGetShort(record, TAG_ACTIVE, &active);
  RecDeleteTags(record, TAG_SCRATCH_FIRST, TAG_ACTIVE + 1);
  if (value <= 0) {
    int32_t id = 0;
    if (ListScan(REC_DEFINITION, nullptr, nullptr, nullptr, &id, nullptr, nullptr) != 0 ||
        id <= 0 || id > INT16_MAX)
      return value;
    value = id;
  }
  if (ListReadRecord(REC_DEFINITION, 0, value) != 0) return value;
  if (ListWriteRecord(REC_DEFINITION, record) != 0) return value;
  if (kind == NAMED_SOURCE_FIELDS)
    ListSetFlag(REC_DEFINITION, value, DEF_BIT_ACTIVE, active ? 1 : 0);
  return value;
}

bool StoresRecords(int16_t kind) {
  return kind != NAMED_SOURCE_FIELDS && kind != NAMED_SOURCE_TYPES && kind != NAMED_USER_LOGS &&
         kind != NAMED_MARKED_SETS && kind != NAMED_FIND_PRESETS && kind != REPORT_CARD_VIEW;
}

int32_t RowValue(MemHandle row) {
  int32_t value = 0;
  ItemGetPart(row, 1, sizeof value, &value);
  return value;
}

void RowName(MemHandle row, char* out, int32_t size) {
  int16_t got = ItemGetPart(row, 0, static_cast<int16_t>(size), out);
  out[std::max<int16_t>(0, std::min<int16_t>(got, static_cast<int16_t>(size - 1)))] = 0;
}

void AddRow(MemHandle list, const char* name, int32_t value) {
  MemHandle row = ItemNew(1, 0);
  if (!row) return;
  ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(name) + 1), name);
  ItemSetPart(row, 1, sizeof value, &value);
  if (DynaListInsertRow(list, row, -1) < 0) MemFree(row);
}

} // namespace

void LayoutFillNameList(MemHandle list, int32_t selectValue, int16_t kind) {
  DynaListClear(list);
  DynaListSetUserData(list, kind);
  if (IsDefinitionKind(kind)) {
    // Not stored as a list: the catalogue's definitions of the kind, by name.
    int16_t n = FieldCatalogueCount();
    for (int16_t i = 0; i < n; ++i) {
      int16_t id = 0;
      char name[FIELD_NAME_MAX + 1] = {};
      if (FieldGetNth(i, &id, name) == kind) AddRow(list, name, id);
    }
  } else if (MemHandle names = LayoutLoadNameList(kind)) {
    ValueListToRows(names, list);
    MemFree(names);
  }
  if (DynaListGetCount(list) == 0 && kind != NAMED_MARKED_SETS && kind != NAMED_FIND_PRESETS) {
    char title[DEF_TITLE_SIZE] = "New Entry";
    if (kind == NAMED_USER_LOGS) DefNewItemTitle(title, TITLE_LOG);
    AddRow(list, title, 0);
  }
  int16_t select = 0;
  for (int16_t i = 0; i < DynaListGetCount(list); ++i)
    if (RowValue(DynaListGetRow(list, i)) == selectValue) {
      select = i;
      break;
    }
  if (DynaListGetCount(list) > 0) DynaListSetSel(list, select);
}

MemHandle LayoutGetEntryRecord(MemHandle list, int16_t row, char* nameOut) {
  if (nameOut) nameOut[0] = 0;
  MemHandle item = DynaListGetRow(list, row);
  if (!item) return 0;
  if (nameOut) {
    char name[NAME_READ_MAX + 1];
    RowName(item, name, sizeof name);
    size_t n = strnlen(name, 255);
    std::memcpy(nameOut, name, n);
    nameOut[n] = 0;
  }
  int16_t kind = static_cast<int16_t>(DynaListGetUserData(list));
  MemHandle record = static_cast<MemHandle>(ItemGetId(item));
  if (record) return record;
  if (IsDefinitionKind(kind)) {
    record = MemAlloc(DEFINITION_BUFFER);
    if (!record) return 0;
    int32_t id = RowValue(item);
    if (id > 0 && ListReadRecord(REC_DEFINITION, record, id) != 0) RecClear(record);
    if (id > 0 && kind == NAMED_SOURCE_FIELDS)
      RecSetShort(record, TAG_ACTIVE, ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE) ? 1 : 0);
    ItemSetId(item, static_cast<int32_t>(record));
    return record;
  }
  if (!StoresRecords(kind)) return 0;
  record = LayoutReadRecord(RowValue(item));
  if (!record) return 0;
  // A web style's bytes past its kind are its own: only the kind is set on it.
  if (kind == LAYOUT_STYLE_KIND) {
    MemLocked<int16_t> p(record);
    p[0] = kind;
  } else {
    LayoutSetKind(record, kind);
  }
  ItemSetId(item, static_cast<int32_t>(record));
  return record;
}

int32_t LayoutSaveNameList(MemHandle list, int16_t row) {
  DynaListForceEndEdit(list);
  int16_t kind = static_cast<int16_t>(DynaListGetUserData(list));
  if (IsDefinitionKind(kind)) {
    for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
      MemHandle item = DynaListGetRow(list, i);
      MemHandle record = static_cast<MemHandle>(ItemGetId(item));
      if (!record) continue;
      char name[NAME_READ_MAX + 1];
      RowName(item, name, sizeof name);
      int32_t value = SaveDefinition(record, kind, RowValue(item), name);
      ItemSetPart(item, 1, sizeof value, &value);
    }
    return 0;
  }
  MemHandle names = ValueListNew();
  if (!names) return 0;
  for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
    MemHandle item = DynaListGetRow(list, i);
    int32_t value = RowValue(item);
    MemHandle record = static_cast<MemHandle>(ItemGetId(item));
    if (record && StoresRecords(kind)) {
      int32_t written = LayoutWriteRecord(record, value);
      if (written > 0) {
        value = written;
        ItemSetPart(item, 1, sizeof value, &value);
      }
    } else if (record && (kind == NAMED_MARKED_SETS || kind == NAMED_FIND_PRESETS)) {
      // A new preset's criteria or a new marked set: an item of the settings of its own.
      int32_t written = FindSavePreset(record, value);
      if (written > 0) {
        value = written;
        ItemSetPart(item, 1, sizeof value, &value);
      } else if (value <= 0) {
        continue; // not stored: no name may point at nothing
      }
    }
    char name[NAME_READ_MAX + 1];
    RowName(item, name, sizeof name);
    ValueListInsert(names, -1, value, name);
  }
  LayoutStoreNameList(kind, names);
  MemFree(names);
  MemHandle chosen = DynaListGetRow(list, row);
  return chosen ? RowValue(chosen) : 0;
}

void LayoutFreeNameList(MemHandle list) {
  for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
    MemHandle item = DynaListGetRow(list, i);
    if (MemHandle record = static_cast<MemHandle>(ItemGetId(item))) {
      MemFree(record);
      ItemSetId(item, 0);
    }
  }
}
