// The default fields of the Default Person and Family Fields lists as empty rows of a record
// page's list.
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "editing/definitions.h"
#include "editing/person_pages.h"
#include "ui/dynalist.h"

int16_t gEventsColWidths[3];
int16_t gFactsColWidth;

namespace {

// The row whose part 0 is field, -1 when none.
int16_t RowOfField(MemHandle list, int16_t field) {
  int16_t rows = DynaListGetCount(list);
  for (int16_t r = 0; r < rows; ++r) {
    int16_t id = 0;
    if (ItemGetPart(DynaListGetRow(list, r), 0, 2, &id) == 2 && id == field) return r;
  }
  return -1;
}

int16_t AppendField(MemHandle list, int16_t field) {
  MemHandle row = ItemNew(1, 0);
  if (!row) return -1;
  ItemSetPart(row, 0, 2, &field);
  int16_t at = DynaListInsertRow(list, row, -1);
  if (at < 0) MemFree(row);
  return at;
}

} // namespace

int16_t PageAddDefaultFields(MemHandle list, int16_t startField, int16_t kind) {
  int16_t definition, first, count;
  switch (kind) {
  case DEF_EVENT:
  case DEF_FACT:
  case DEF_NOTE: definition = DEF_ID_PERSON_DEFAULTS; break;
  case DEF_FAMILY_EVENT:
  case DEF_FAMILY_NOTE: definition = DEF_ID_FAMILY_DEFAULTS; break;
  default: return 0;
  }
  switch (kind) {
  case DEF_FACT: first = TAG_FACTS, count = REC_MAX_FACTS; break;
  case DEF_NOTE:
  case DEF_FAMILY_NOTE: first = TAG_NOTES, count = REC_MAX_NOTES; break;
  default: first = TAG_EVENTS, count = REC_MAX_EVENTS; break;
  }
  // The defaults are read into a block of this call's own: the shared buffers may hold the
  // caller's records.
  MemOwned defaults(MemAlloc(10000));
  if (!defaults || ListReadRecord(REC_DEFINITION, defaults.get(), definition) != 0)
    defaults.reset();
  int16_t result = 0;
  auto add = [&](int16_t field) {
    int16_t row = RowOfField(list, field);
    if (row < 0) row = AppendField(list, field);
    if (field == startField && row >= 0) result = row;
  };
  bool startSeen = false;
  for (int16_t i = 0; defaults && i < count; ++i) {
    MemOwned item(RecGetItem(defaults.get(), static_cast<int16_t>(first + i)));
    int16_t field = 0;
    if (item) ItemGetPart(item.get(), 0, 2, &field);
    if (!field) break;
    startSeen |= field == startField;
    add(field);
  }
  if (startField && !startSeen) add(startField);
  if (DynaListGetCount(list) == 0 && (kind == DEF_NOTE || kind == DEF_FAMILY_NOTE))
    result = AppendField(list, kind == DEF_NOTE ? DEF_ID_PERSON_NOTES : DEF_ID_FAMILY_NOTES);
  DynaListRefresh(list, -1);
  return DynaListGetCount(list) == 0 ? -1 : result;
}
