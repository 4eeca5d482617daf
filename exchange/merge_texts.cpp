// The texts of a record from a file written on the other kind of machine, converted from its
// character set (the table in force) byte for byte, so no length changes. Which fields and
// item parts hold texts follows the record kinds' layouts; numbers, dates' values, flags and
// links are never touched.
#include "core/record_fields.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record_walk.h"
#include "editing/sources.h"
#include "exchange/charsets.h"
#include "exchange/family_merge.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

enum Holds : int8_t { kNone, kText, kEvent, kFact, kCouple, kSourceField, kValueList };

bool In(int16_t tag, int16_t first, int16_t count) {
  return tag >= first && tag < first + count;
}

Holds OfType(int16_t type) {
  switch (type) {
  case FIELD_VALUE_TEXT: return kText;
  case FIELD_VALUE_LIST: return kValueList;
  default: return kNone;
  }
}

// A fixed field holds what its row says; answers false for a tag with no row.
bool Fixed(std::span<const RecordField> table, int16_t tag, Holds& holds) {
  const RecordField* row = RecordFieldFind(table, tag);
  if (row) holds = OfType(row->type);
  return row != nullptr;
}

Holds PersonHolds(int16_t tag) {
  if (Holds h; Fixed(kPersonFields, tag, h)) return h;
  if (tag == TAG_CITATIONS || tag == TAG_NAME_CITATIONS) return kValueList;
  if (In(tag, TAG_EVENTS, REC_MAX_EVENTS)) return kEvent;
  if (In(tag, TAG_FACTS, REC_MAX_FACTS)) return kFact;
  if (tag == TAG_CHANGED || tag == TAG_SEX || tag == TAG_FLAGS || tag == TAG_RELATIONSHIP ||
      tag == TAG_PREF_SPOUSE || tag == TAG_PREF_PARENTS || In(tag, TAG_PARENTS, LINK_MAX_PARENTS) ||
      In(tag, TAG_SPOUSES, LINK_MAX_SPOUSES) || In(tag, TAG_NOTES, REC_MAX_NOTES))
    return kNone;
  return kText;
}

Holds FamilyHolds(int16_t tag) {
  if (Holds h; Fixed(kFamilyFields, tag, h)) return h;
  if (tag == TAG_MARRIAGE || tag == TAG_COUPLE_END) return kCouple;
  if (In(tag, TAG_EVENTS, REC_MAX_EVENTS)) return kEvent;
  if (tag == TAG_HUSBAND || tag == TAG_WIFE || In(tag, TAG_CHILDREN, LINK_MAX_CHILDREN) ||
      In(tag, TAG_NOTES, REC_MAX_NOTES) || In(tag, TAG_IMAGES, 300))
    return kNone;
  return kText;
}

Holds DefinitionHolds(int16_t tag) {
  switch (tag) {
  case DEF_TAG_NAME:
  case DEF_TAG_SHORT_NAME:
  case DEF_TAG_DATE_ABBREV:
  case DEF_TAG_PLACE_ABBREV:
  case DEF_TAG_MEMO_ABBREV:
  case 110: // verb
  case 120: // preposition
    return kText;
  default: return kNone;
  }
}

Holds SourceHolds(int16_t tag) {
  if (Holds h; Fixed(kSourceFields, tag, h)) return h;
  if (In(tag, SOURCE_TAG_FIELDS, SOURCE_MAX_FIELDS)) return kSourceField;
  if (tag == SOURCE_TAG_TYPE || tag == SOURCE_TAG_MEMO) return kNone;
  return kText;
}

void ConvertBytes(std::span<uint8_t> bytes) {
  if (gCharsetMode == CHARSET_OFF || gCharsetMode == CHARSET_FROM_UTF8 ||
      gCharsetMode == CHARSET_FROM_ANSEL)
    return;
  for (uint8_t& b : bytes)
    if (b >= 128) b = gCharsetTable[b - 128];
}

void ConvertValueList(std::span<uint8_t> list) {
  if (list.size() < 8) return;
  int32_t total = std::clamp<int32_t>(RecRead32(list.data()), 8, static_cast<int32_t>(list.size()));
  int32_t pos = 8;
  while (pos + 8 <= total) {
    int32_t size = static_cast<uint16_t>(RecRead16(list.data() + pos));
    if (size < 8 || pos + size > total) break;
    ConvertBytes(list.subspan(pos + 8, size - 8));
    pos += size;
  }
}

// A date entry: its 4-byte value, then a text date's words.
void ConvertDate(std::span<uint8_t> date) {
  if (date.size() > 4) ConvertBytes(date.subspan(4));
}

// Parts of an item as the kind of item has them.
void ConvertItem(Holds holds, std::span<uint8_t> item) {
  if (item.size() < 12) return;
  int32_t used = std::clamp<int32_t>(RecRead16(item.data()), 12, static_cast<int32_t>(item.size()));
  int32_t pos = 12;
  for (int16_t part = 0; pos + 4 <= used; ++part) {
    int32_t length = RecRead16(item.data() + pos);
    if (length < 4 || pos + length > used) break;
    std::span<uint8_t> data = item.subspan(pos + 4, length - 4);
    switch (holds) {
    case kEvent: // the event item's parts; a couple item has no field part before them
    case kCouple: {
      int32_t row = part + (holds == kCouple ? 1 : 0);
      if (row < 1 || row >= static_cast<int32_t>(std::size(kEventItemFields))) break;
      int16_t type = kEventItemFields[row].type;
      if (type == FIELD_VALUE_DATE) ConvertDate(data);
      if (type == FIELD_VALUE_TEXT) ConvertBytes(data);
      if (type == FIELD_VALUE_LIST) ConvertValueList(data);
      break;
    }
    case kFact: // field, text, citations
      if (part == 1) ConvertBytes(data);
      if (part == 2) ConvertValueList(data);
      break;
    case kSourceField: // field, text
      if (part == 1) ConvertBytes(data);
      break;
    default: break;
    }
    pos += length;
  }
}

} // namespace

void MergeConvertRecordTexts(MemHandle record, int16_t kind) {
  Holds (*holds)(int16_t) = nullptr;
  switch (kind) {
  case REC_PERSON: holds = PersonHolds; break;
  case REC_FAMILY: holds = FamilyHolds; break;
  case REC_DEFINITION: holds = DefinitionHolds; break;
  case REC_SOURCE: holds = SourceHolds; break;
  default: return;
  }
  MemLocked<uint8_t> p(record);
  std::span<uint8_t> bytes(p.get(), MemSize(record));
  int32_t total = RecTrustedTotal(bytes);
  int32_t pos = 2;
  while (pos + 4 <= total) {
    int32_t length = RecRead16(p.get() + pos);
    int16_t tag = RecRead16(p.get() + pos + 2);
    if (length < 4 || tag < 1 || pos + length > total) break;
    std::span<uint8_t> data = bytes.subspan(pos + 4, length - 4);
    switch (Holds h = holds(tag)) {
    case kText: ConvertBytes(data); break;
    case kValueList: ConvertValueList(data); break;
    case kNone: break;
    default: ConvertItem(h, data); break;
    }
    pos += length;
  }
}
