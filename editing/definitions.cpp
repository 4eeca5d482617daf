// Definition records one at a time: making one, counting them by kind, their GEDCOM tags, a
// record's first free long field, and taking a field out of the default lists.
#include "editing/definitions.h"

#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/store.h"
#include "core/tagged_record.h"

#include <algorithm>

namespace {

constexpr int16_t GEDCOM_TAG_LAST_ID = 999;

struct DefaultRange {
  int16_t listId; // 0: the kind has no default list
  int16_t first, last;
};

DefaultRange RangeOfKind(int16_t kind) {
  switch (kind) {
  case DEF_EVENT: return {DEF_ID_PERSON_DEFAULTS, TAG_EVENTS, 2499};
  case DEF_FACT: return {DEF_ID_PERSON_DEFAULTS, TAG_FACTS, 3999};
  case DEF_NOTE: return {DEF_ID_PERSON_DEFAULTS, TAG_NOTES, 299};
  case DEF_FAMILY_EVENT: return {DEF_ID_FAMILY_DEFAULTS, TAG_EVENTS, 2499};
  case DEF_FAMILY_NOTE: return {DEF_ID_FAMILY_DEFAULTS, TAG_NOTES, 299};
  default: return {0, 0, 0};
  }
}

int16_t ItemField(MemHandle item) {
  int16_t field = 0;
  ItemGetPart(item, 0, 2, &field);
  return field;
}

} // namespace

int16_t DefCreate(int16_t kind) {
  if (!gPersonRec2) return 0;
  int32_t id = 0;
  if (ListScan(REC_DEFINITION, nullptr, nullptr, nullptr, &id, nullptr, nullptr) != 0 ||
      id > INT16_MAX)
    return 0;
  RecClear(gPersonRec2);
  if (RecSetShort(gPersonRec2, DEF_TAG_KIND, kind) != 0 ||
      ListReadRecord(REC_DEFINITION, 0, id) != 0 || ListWriteRecord(REC_DEFINITION, gPersonRec2))
    return 0;
  return static_cast<int16_t>(id);
}

int16_t DefGetGedcomTag(int16_t defId, char* dst) {
  // Ids past the definitions that carry tags give an empty tag, never what dst held before.
  dst[0] = 0;
  if (defId > GEDCOM_TAG_LAST_ID) return 0;
  if (!gDefRec || ListReadRecord(REC_DEFINITION, gDefRec, defId) != 0) return 0;
  return RecGetString(gDefRec, DEF_TAG_GEDCOM, dst, DEF_GEDCOM_TAG_MAX);
}

int16_t DefCountKind(int16_t kind) {
  int32_t last = 0, used = 0;
  if (ListScan(REC_DEFINITION, nullptr, &last, &used, nullptr, nullptr, nullptr) != 0) return 0;
  if (kind == 0) return static_cast<int16_t>(std::min<int32_t>(used, INT16_MAX));
  if (!gDefRec) return 0;
  int16_t count = 0;
  for (int32_t id = 1; id <= last; ++id) {
    if (!ListRecordExists(REC_DEFINITION, id) || ListReadRecord(REC_DEFINITION, gDefRec, id))
      continue;
    int16_t k = 0;
    RecGetShort(gDefRec, DEF_TAG_KIND, &k);
    if (k == kind && count < INT16_MAX) ++count;
  }
  return count;
}

int16_t LinkStoreInFreeSlot(MemHandle rec, int16_t firstTag, int16_t count, int32_t value) {
  int32_t end = std::min<int32_t>(firstTag + count, INT16_MAX + 1);
  for (int32_t tag = firstTag; tag < end; ++tag) {
    int32_t taken = 0;
    RecGetLong(rec, static_cast<int16_t>(tag), &taken);
    if (taken != 0) continue;
    if (RecSetLong(rec, static_cast<int16_t>(tag), value) != 0) return 0;
    return static_cast<int16_t>(tag);
  }
  return 0;
}

void DefRemoveFromDefaults(int16_t fieldId) {
  DefaultRange range = RangeOfKind(FieldGetKindAndName(fieldId, nullptr));
  if (!range.listId || !gPersonRec2 ||
      ListReadRecord(REC_DEFINITION, gPersonRec2, range.listId) != 0)
    return;
  // Later items move down over the removed ones, keeping their order and leaving no gap.
  int32_t next = range.first;
  bool removed = false;
  for (int32_t tag = range.first; tag <= range.last; ++tag) {
    MemOwned item(RecGetItem(gPersonRec2, static_cast<int16_t>(tag)));
    if (!item) break;
    if (ItemField(item.get()) == fieldId) {
      removed = true;
      continue;
    }
    if (next != tag && RecPutItem(gPersonRec2, static_cast<int16_t>(next), item.get()) != 0)
      return; // the record cannot take the move: leave the stored list as it was
    ++next;
  }
  if (!removed) return;
  RecDeleteTags(gPersonRec2, static_cast<int16_t>(next), static_cast<int16_t>(range.last + 1));
  ListWriteRecord(REC_DEFINITION, gPersonRec2);
}
