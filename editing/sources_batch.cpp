// Changes over every source: a source field deleted everywhere, and the sources of deleted
// source types turned into Free Form sources.
#include "editing/sources.h"
#include "editing/sources_internal.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/tagged_record.h"

#include <algorithm>

namespace {

constexpr int16_t PROGRESS_DELETING_FIELDS = 19;
constexpr uint32_t DEF_BUFFER_SIZE = 1000;

// ListScan hands back the highest number through its third argument. It starts at 0, so a loop
// from 1 does nothing when no number is reported.
int32_t LastUsed(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

// Drops the source's field items of fieldId, closing the gaps; true when one was dropped and
// the source was written.
bool DropFieldFromSource(int32_t sourceId, int16_t fieldId) {
  if (!SourceRead(sourceId)) return false;
  // next is the tag the next kept field moves to. With fields A, B, C at 1000..1002 and B dropped,
  // C goes to 1001 and next ends at 1002.
  int16_t next = SOURCE_TAG_FIELDS;
  bool dropped = false;
  for (int16_t k = 0; k < SOURCE_MAX_FIELDS; ++k) {
    int16_t tag = static_cast<int16_t>(SOURCE_TAG_FIELDS + k);
    MemOwned item(RecGetItem(gPersonRec2, tag));
    // The first absent tag ends the field list, so a gap left in the middle would hide the fields
    // after it.
    if (!item) break;
    if (SourceItemShort(item.get(), 0) == fieldId) {
      dropped = true;
      continue;
    }
    // A failed move returns before the write, so the stored source keeps its old fields.
    if (next != tag && RecPutItem(gPersonRec2, next, item.get()) != 0) return false;
    ++next;
  }
  if (!dropped) return false;
  // Clears the tags the kept fields moved away from; otherwise the last field would appear twice.
  RecDeleteTags(gPersonRec2, next, SOURCE_TAG_FIELDS + SOURCE_MAX_FIELDS);
  return ListWriteRecord(REC_SOURCE, gPersonRec2) == 0;
}

// Drops fieldId from a source type's list of fields (zeros move down with the rest).
void DropFieldFromType(MemHandle def, int32_t typeId, int16_t fieldId) {
  if (ListReadRecord(REC_DEFINITION, def, typeId) != 0) return;
  int16_t kind = 0;
  RecGetShort(def, DEF_TAG_KIND, &kind);
  if (kind != DEF_SOURCE_TYPE) return;
  int16_t kept[SOURCE_MAX_FIELDS] = {};
  int16_t count = 0;
  bool dropped = false;
  // Unlike a source's fields, an empty slot does not end this list: it is kept as 0. Dropping 7
  // from 5, 0, 7, 9 gives 5, 0, 9.
  for (int16_t k = 0; k < SOURCE_MAX_FIELDS; ++k) {
    int16_t id = 0;
    RecGetShort(def, static_cast<int16_t>(SOURCE_TAG_FIELDS + k), &id);
    if (id == fieldId) {
      dropped = true;
      continue;
    }
    kept[count++] = id;
  }
  if (!dropped) return;
  RecDeleteTags(def, SOURCE_TAG_FIELDS, SOURCE_TAG_FIELDS + SOURCE_MAX_FIELDS);
  for (int16_t k = 0; k < count; ++k)
    if (kept[k]) RecSetShort(def, static_cast<int16_t>(SOURCE_TAG_FIELDS + k), kept[k]);
  ListWriteRecord(REC_DEFINITION, def);
}

} // namespace

void SourceRemoveField(int16_t fieldId) {
  int32_t lastSource = LastUsed(REC_SOURCE), lastDef = LastUsed(REC_DEFINITION);
  ProgressOpen(PROGRESS_DELETING_FIELDS, lastSource + lastDef, 0);
  // The definition goes last, after the sources and types that refer to it. Progress runs on
  // across both loops: with 200 sources and 50 definitions the second one reports 201..250.
  for (int32_t id = 1; id <= lastSource; ++id) {
    ProgressStep(id);
    if (ListRecordExists(REC_SOURCE, id) && DropFieldFromSource(id, fieldId))
      SourceUpdateSummary(id);
  }
  MemOwned def(MemAlloc(DEF_BUFFER_SIZE));
  for (int32_t id = 1; def && id <= lastDef; ++id) {
    ProgressStep(lastSource + id);
    if (ListRecordExists(REC_DEFINITION, id)) DropFieldFromType(def.get(), id, fieldId);
  }
  ListDeleteRecord(REC_DEFINITION, fieldId);
  FieldCatalogueBuild();
  ProgressClose();
}

void SourceConvertDeletedTypes(std::span<const int16_t> typeIds) {
  BusySetCursor(-1);
  int32_t last = LastUsed(REC_SOURCE);
  for (int32_t id = 1; id <= last; ++id) {
    if (!SourceRead(id)) continue;
    int16_t type = 0;
    RecGetShort(gPersonRec2, SOURCE_TAG_TYPE, &type);
    if (std::find(typeIds.begin(), typeIds.end(), type) == typeIds.end()) continue;
    RecSetShort(gPersonRec2, SOURCE_TAG_TYPE, SOURCE_TYPE_FREE_FORM);
    ListWriteRecord(REC_SOURCE, gPersonRec2);
  }
  // The sources are already retyped when the definitions go. Free Form stays even when listed,
  // because those sources now depend on it.
  for (int16_t type : typeIds)
    if (type != SOURCE_TYPE_FREE_FORM) ListDeleteRecord(REC_DEFINITION, type);
  BusySetCursor(0);
}
