// The merge's renumbering: the id maps of people and families, the copy cache of sources and
// definitions with the copy of one of them, citation lists and citation marks, and the note
// texts of a copied record.
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/field_texts.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "exchange/family_merge.h"
#include "exchange/merge_internal.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// One entry of the copy cache: kind 1 a source, 0 a definition. The entries are found by
// kind and old id through the index beside them, so a file of many sources costs no more per
// citation than one of few.
struct MergeCopyEntry {
  int16_t kind;
  int32_t oldId;
  int32_t newId;
};
std::vector<MergeCopyEntry> gCopyCache;
std::unordered_map<int64_t, size_t> gCopyIndex;
constexpr size_t kCacheStep = 50;

int64_t KeyOf(int16_t kind, int32_t oldId) {
  return (static_cast<int64_t>(kind) << 32) | static_cast<uint32_t>(oldId);
}

// A source type that names itself among its fields (only a damaged file does) must not copy
// itself for ever.
constexpr int16_t kMaxCopyDepth = 8;
int16_t gCopyDepth = 0;

constexpr int16_t kNameMax = 255;
constexpr int32_t kFieldsEnd = SOURCE_TAG_FIELDS + SOURCE_MAX_FIELDS; // 1050

int32_t Cached(int16_t kind, int32_t oldId) {
  auto it = gCopyIndex.find(KeyOf(kind, oldId));
  return it == gCopyIndex.end() ? 0 : gCopyCache[it->second].newId;
}

void Cache(int16_t kind, int32_t oldId, int32_t newId) {
  if (gCopyCache.size() == gCopyCache.capacity())
    gCopyCache.reserve(gCopyCache.size() + kCacheStep);
  gCopyIndex[KeyOf(kind, oldId)] = gCopyCache.size();
  gCopyCache.push_back({kind, oldId, newId});
}

std::string NameOf(MemHandle rec) {
  char name[kNameMax + 1];
  RecGetString(rec, DEF_TAG_NAME, name, kNameMax);
  return name;
}

// The ids kept in a source type's field list (short fields 1000..1049) mapped to this file's
// source fields, packed from 1000; ids with no copy are left out.
void MapSourceTypeFields(MemHandle rec, MemHandle current, MemHandle other) {
  std::vector<int16_t> ids;
  for (int16_t tag = SOURCE_TAG_FIELDS; tag < kFieldsEnd; ++tag) {
    int16_t id = 0;
    if (RecGetBytes(rec, tag, 2, nullptr) != 2) break;
    RecGetShort(rec, tag, &id);
    if (int32_t mapped = MergeCopySource(id, current, other, 0); mapped > 0)
      ids.push_back(static_cast<int16_t>(mapped));
  }
  RecDeleteTags(rec, SOURCE_TAG_FIELDS, kFieldsEnd);
  for (size_t i = 0; i < ids.size(); ++i)
    RecSetShort(rec, static_cast<int16_t>(SOURCE_TAG_FIELDS + i), ids[i]);
}

// Part 0 of the field items 1000..1049 (up to the first that is no item) mapped as a
// definition id; an item whose field has no copy is left out.
void MapFieldItems(MemHandle rec, MemHandle current, MemHandle other) {
  std::vector<MemHandle> kept;
  for (int16_t tag = SOURCE_TAG_FIELDS; tag < kFieldsEnd; ++tag) {
    MemHandle item = RecGetItem(rec, tag);
    if (!item) break;
    int16_t id = 0;
    ItemGetPart(item, 0, 2, &id);
    int32_t mapped = MergeCopySource(id, current, other, 0);
    if (mapped <= 0) {
      MemFree(item);
      continue;
    }
    int16_t m = static_cast<int16_t>(mapped);
    ItemSetPart(item, 0, 2, &m);
    kept.push_back(item);
  }
  RecDeleteTags(rec, SOURCE_TAG_FIELDS, kFieldsEnd);
  for (size_t i = 0; i < kept.size(); ++i) {
    RecPutItem(rec, static_cast<int16_t>(SOURCE_TAG_FIELDS + i), kept[i]);
    MemFree(kept[i]);
  }
}

// Step 3 of a copy: the record made ready for this file and written at its first free id.
int32_t CopyInto(MemHandle rec, int16_t type, MemHandle current, MemHandle other) {
  if (type == REC_SOURCE) {
    int32_t memo = 0;
    RecGetLong(rec, SOURCE_TAG_MEMO, &memo);
    std::string text;
    int32_t copied = 0;
    if (memo > 0 && MergeReadOtherText(current, other, memo, text)) {
      copied = MergeWriteNewText(text);
      if (copied < 0) return 0;
    }
    RecSetLong(rec, SOURCE_TAG_MEMO, copied);
    int16_t sourceType = 0;
    RecGetShort(rec, SOURCE_TAG_TYPE, &sourceType);
    int32_t mappedType = MergeCopySource(sourceType, current, other, 0);
    RecSetShort(rec, SOURCE_TAG_TYPE,
                static_cast<int16_t>(mappedType > 0 ? mappedType : SOURCE_TYPE_FREE_FORM));
    MapFieldItems(rec, current, other);
  } else {
    int16_t kind = 0;
    RecGetShort(rec, DEF_TAG_KIND, &kind);
    if (kind == DEF_SOURCE_TYPE)
      MapSourceTypeFields(rec, current, other);
    else
      MapFieldItems(rec, current, other);
  }
  return MergeWriteNew(type, rec);
}

int32_t Copy(int32_t oldId, MemHandle current, MemHandle other, int16_t isSource) {
  int16_t kind = isSource ? 1 : 0;
  if (int32_t hit = Cached(kind, oldId)) return hit;
  int16_t type = isSource ? REC_SOURCE : REC_DEFINITION;
  MemOwned rec(MergeReadOther(current, other, type, oldId));
  if (!rec) return 0;
  std::string name;
  int16_t defKind = 0;
  if (isSource) {
    char summary[kNameMax + 1];
    RecGetString(rec.get(), SOURCE_TAG_SUMMARY, summary, kNameMax);
    name = summary;
  } else {
    name = NameOf(rec.get());
    RecGetShort(rec.get(), DEF_TAG_KIND, &defKind);
  }

  int32_t newId = 0;
  if (!name.empty() && ListRecordExists(type, oldId)) {
    MemOwned mine(MemAlloc(512));
    if (mine && ListReadRecord(type, mine.get(), oldId) == 0) {
      char theirs[kNameMax + 1];
      int16_t nameTag = isSource ? int16_t{SOURCE_TAG_SUMMARY} : int16_t{DEF_TAG_NAME};
      RecGetString(mine.get(), nameTag, theirs, kNameMax);
      int16_t myKind = 0;
      RecGetShort(mine.get(), DEF_TAG_KIND, &myKind);
      if (name == theirs && (isSource || myKind == defKind)) newId = oldId;
    }
  }
  if (newId) {
    Cache(kind, oldId, newId);
  } else if (!isSource && !name.empty()) {
    newId = FieldFindByName(&defKind, name.c_str());
  }
  if (!newId) {
    if (gCopyDepth >= kMaxCopyDepth) return 0;
    ++gCopyDepth;
    newId = CopyInto(rec.get(), type, current, other);
    --gCopyDepth;
    if (!newId) return 0;
    Cache(kind, oldId, newId);
  }
  if (!isSource) MergeSetDefinitionInUse(newId);
  return newId;
}

} // namespace

// ---- Id maps

MemHandle MergeIdMapNew(int32_t n) {
  if (n < 0) n = 0;
  MemHandle map = MemAlloc(static_cast<uint32_t>(4 + 4 * static_cast<int64_t>(n)));
  if (!map) return 0;
  MemLocked<int32_t> p(map);
  p.get()[0] = n;
  return map;
}

void MergeIdMapFree(MemHandle map) {
  if (map) MemFree(map);
}

int16_t MergeIdMapSet(MemHandle map, int32_t newId, int32_t oldId) {
  if (!map) return 1;
  MemLocked<int32_t> p(map);
  if (oldId < 1 || oldId > p.get()[0]) return 1;
  p.get()[oldId] = newId;
  return 0;
}

int32_t MergeIdMapGet(MemHandle map, int32_t oldId) {
  if (!map) return 0;
  MemLocked<int32_t> p(map);
  if (oldId < 1 || oldId > p.get()[0]) return 0;
  return p.get()[oldId];
}

// ---- Sources and definitions

int32_t MergeCopySource(int32_t oldId, MemHandle current, MemHandle other, int16_t isSource) {
  if (oldId == MERGE_CACHE_START || oldId == MERGE_CACHE_FREE) {
    std::vector<MergeCopyEntry>().swap(gCopyCache);
    gCopyIndex.clear();
    if (oldId == MERGE_CACHE_START) gCopyCache.reserve(kCacheStep);
    gCopyDepth = 0;
    return 0;
  }
  if (oldId <= 0) return 0;
  // Pseudo fields are no records: every file knows them by the same ids.
  if (!isSource && oldId >= DEF_ID_PSEUDO_FIRST) return oldId;
  return Copy(oldId, current, other, isSource);
}

void MergeMapCitationList(MemHandle list, MemHandle current, MemHandle other, int16_t keep) {
  if (!list) return;
  if (!keep) {
    ValueListClear(list);
    return;
  }
  for (int16_t i = static_cast<int16_t>(ValueListCount(list) - 1); i >= 0; --i) {
    int32_t value = 0;
    char text[CITE_DETAIL_MAX + 1];
    if (!ValueListGet(list, i, &value, text, sizeof text)) continue;
    int32_t mapped = MergeCopySource(value, current, other, 1);
    if (mapped == value) continue;
    // The detail is read back whole: a longer one than the buffer must not be cut.
    std::vector<char> whole(65536); // an entry's size is 16 bits
    ValueListGet(list, i, nullptr, whole.data(), static_cast<int32_t>(whole.size()));
    std::string detail = whole.data();
    ValueListDelete(list, i);
    if (mapped > 0) ValueListInsert(list, i, mapped, detail.c_str());
  }
}

int32_t MergeRenumberCitations(std::string& text, MemHandle current, MemHandle other,
                               int16_t keep) {
  const char open = static_cast<char>(MARK_OPEN), close = static_cast<char>(MARK_CLOSE);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t at = text.find(open, pos);
    if (at == std::string::npos || at + 2 >= text.size()) break;
    size_t end = text.find(close, at + 1);
    if (text[at + 1] != 's' || end == std::string::npos) {
      out.append(text, pos, at + 1 - pos);
      pos = at + 1;
      continue;
    }
    out.append(text, pos, at - pos);
    std::string_view mark(text.data() + at + 2, end - at - 2);
    size_t blank = mark.find(' ');
    std::string_view number = mark.substr(0, blank);
    int32_t id = 0;
    bool digits = !number.empty() && number.size() <= 9;
    for (char c : number) {
      if (c < '0' || c > '9')
        digits = false;
      else
        id = id * 10 + (c - '0');
    }
    if (!digits) { // not a citation: kept as it is
      out.append(text, at, end + 1 - at);
    } else if (int32_t mapped = keep ? MergeCopySource(id, current, other, 1) : 0; mapped > 0) {
      out += open;
      out += 's';
      out += std::to_string(mapped);
      if (blank != std::string_view::npos) out.append(mark.substr(blank));
      out += close;
    }
    pos = end + 1;
  }
  if (pos < text.size()) out.append(text, pos, std::string::npos);
  text.swap(out);
  return static_cast<int32_t>(text.size());
}

int16_t MergeCopyNotes(MemHandle record, MemHandle current, MemHandle other) {
  for (int16_t n = 0; n < ITEM_NOTE_SLOTS; ++n) {
    int16_t tag = static_cast<int16_t>(TAG_NOTES + n);
    MemOwned item(RecGetItem(record, tag));
    if (!item) break;
    int32_t number = 0;
    ItemGetPart(item.get(), 1, 4, &number);
    if (number == 0) continue;
    std::string text;
    int32_t copied = 0;
    if (number > 0 && MergeReadOtherText(current, other, number, text)) {
      copied = MergeWriteNewText(text);
      if (copied < 0) return 1;
    }
    ItemSetPart(item.get(), 1, 4, &copied);
    if (RecPutItem(record, tag, item.get()) != 0) return 1;
  }
  return 0;
}
