// Deleting a source: every citation of it is taken out of the people and families first (the
// general and name citations, events, facts, couple statuses and the citation marks of note
// texts), and the remembered sources forget it; only then is the record deleted. A number
// freed that way may be given to a new source without any old citation pointing at it, and a
// run cut short leaves the source in place, so nothing cites a number that is free.
#include "editing/sources.h"
#include "editing/sources_internal.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/field_texts.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"

#include <string>

namespace {

constexpr uint32_t RECORD_BUFFER_SIZE = 32767 + 100;

// Drops every entry of sourceId; true when one was dropped.
bool DropFromList(MemHandle list, int32_t sourceId) {
  bool dropped = false;
  for (int16_t at; list && (at = ValueListFind(list, sourceId)) >= 0; dropped = true)
    ValueListDelete(list, at);
  return dropped;
}

bool CleanField(MemHandle rec, int16_t tag, int32_t sourceId) {
  MemOwned list(ValueListLoad(rec, tag, VALUE_LIST_IN_FIELD));
  return DropFromList(list.get(), sourceId) &&
         ValueListStore(rec, tag, list.get(), VALUE_LIST_IN_FIELD) == 0;
}

bool CleanItem(MemHandle rec, int16_t tag, int16_t part, int32_t sourceId) {
  MemOwned item(RecGetItem(rec, tag));
  if (!item) return false;
  MemOwned list(ValueListLoad(item.get(), part, VALUE_LIST_IN_PART));
  if (!DropFromList(list.get(), sourceId)) return false;
  return ValueListStore(item.get(), part, list.get(), VALUE_LIST_IN_PART) == 0 &&
         RecPutItem(rec, tag, item.get()) == 0;
}

// The text without the citation marks of sourceId; true when one was removed.
bool StripMarks(std::string& text, int32_t sourceId) {
  bool removed = false;
  for (size_t at = 0; (at = text.find(static_cast<char>(MARK_OPEN), at)) != std::string::npos;) {
    size_t p = at + 1;
    int64_t id = 0;
    bool digits = false;
    if (p < text.size() && text[p] == 's') {
      for (++p; p < text.size() && text[p] >= '0' && text[p] <= '9' && id <= INT32_MAX; ++p)
        id = id * 10 + (text[p] - '0'), digits = true;
    }
    size_t close = text.find_first_of(
        std::string{static_cast<char>(MARK_CLOSE), static_cast<char>(MARK_OPEN)}, at + 1);
    if (digits && id == sourceId && close != std::string::npos &&
        text[close] == static_cast<char>(MARK_CLOSE)) {
      text.erase(at, close - at + 1);
      removed = true;
      continue;
    }
    ++at;
  }
  return removed;
}

void CleanNotes(MemHandle rec, int32_t sourceId) {
  for (int16_t k = 0; k < REC_MAX_NOTES; ++k) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + k)));
    if (!item) break;
    int32_t textId = 0;
    ItemGetPart(item.get(), 1, 4, &textId);
    std::string text = SourceReadText(textId);
    if (StripMarks(text, sourceId)) ListWriteText(REC_TEXT, textId, text.c_str(), 0);
  }
}

// Takes the source's citations out of one person or family record; writes it when changed.
void CleanRecord(int16_t type, MemHandle rec, int32_t id, int32_t sourceId) {
  if (!ListRecordExists(type, id) || ListReadRecord(type, rec, id) != 0) return;
  bool changed = false;
  if (type == REC_PERSON) {
    changed |= CleanField(rec, TAG_CITATIONS, sourceId);
    changed |= CleanField(rec, TAG_NAME_CITATIONS, sourceId);
    for (int16_t k = 0; k < REC_MAX_FACTS && MemOwned(RecGetItem(rec, TAG_FACTS + k)); ++k)
      changed |= CleanItem(rec, static_cast<int16_t>(TAG_FACTS + k), CITE_PART_FACT, sourceId);
  } else {
    for (int16_t tag : {TAG_MARRIAGE, TAG_COUPLE_END})
      changed |= CleanItem(rec, tag, CITE_PART_COUPLE, sourceId);
  }
  for (int16_t k = 0; k < REC_MAX_EVENTS && MemOwned(RecGetItem(rec, TAG_EVENTS + k)); ++k)
    changed |= CleanItem(rec, static_cast<int16_t>(TAG_EVENTS + k), CITE_PART_EVENT, sourceId);
  CleanNotes(rec, sourceId);
  if (changed) ListWriteRecord(type, rec);
}

void ForgetInSettings(int32_t sourceId) {
  if (SettingsGetLong(FS_OFF_AUTOMATIC_SOURCE) == sourceId)
    SettingsSetLong(FS_OFF_AUTOMATIC_SOURCE, 0);
  for (bool cite : {false, true}) {
    int32_t offset = cite ? SOURCE_OFF_RECENT_CITE : SOURCE_OFF_RECENT;
    int16_t count = cite ? SOURCE_RECENT_CITE_COUNT : SOURCE_RECENT_COUNT, kept = 0;
    int32_t ids[SOURCE_RECENT_CITE_COUNT] = {};
    for (int16_t i = 0; i < count; ++i) {
      int32_t id = SettingsGetLong(offset + 4 * i);
      if (id != sourceId) ids[kept++] = id;
    }
    for (int16_t i = 0; i < count; ++i)
      SettingsSetLong(offset + 4 * i, ids[i]);
  }
}

} // namespace

int16_t SourceDelete(int32_t sourceId) {
  if (sourceId < 1 || !ListRecordExists(REC_SOURCE, sourceId)) return 1;
  MemOwned rec(MemAlloc(RECORD_BUFFER_SIZE));
  if (!rec) return 1;
  BusySetCursor(-1);
  for (int16_t type : {REC_PERSON, REC_FAMILY}) {
    int32_t last = 0;
    ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
    for (int32_t id = 1; id <= last; ++id)
      CleanRecord(type, rec.get(), id, sourceId);
  }
  ForgetInSettings(sourceId);
  int32_t memo = 0;
  if (SourceRead(sourceId)) RecGetLong(gPersonRec2, SOURCE_TAG_MEMO, &memo);
  int16_t rc = ListDeleteRecord(REC_SOURCE, sourceId);
  if (rc == 0 && memo > 0) ListWriteText(REC_TEXT, memo, nullptr, 0);
  BusySetCursor(0);
  return rc;
}
