// The entry table: building a person's entry from its record, keeping one person current,
// and rebuilding every entry at once. A rebuild reads every person first and then numbers
// the texts in one sorted pass, which gives the very table and numbers that inserting the
// people one by one would give, without renumbering the table once per new text.
#include "tools/name_index_internal.h"

#include "core/call_trace.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/str_edit.h"
#include "core/tagged_record.h"
#include "platform/os_system.h"
#include "tools/soundex.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

MemHandle gIndexEntries = 0;
bool gIndexMissedUpdate = false;

namespace {

constexpr int OS_KEY_CONTROL = 0x11;
constexpr int16_t kProgressBuildingIndex = 2;
constexpr int32_t kProgressEvery = 20;
constexpr int32_t kEntryBufferSize = 1024; // a 255-character name spelt out twice, and more

// A person's name forms as the index keeps them.
struct PersonNames {
  bool exists = false;
  int16_t sex = 0;
  std::string first, last, married;
  uint16_t lastKey = 0, marriedKey = 0;
};

MemHandle PersonBuffer(MemOwned& scratch) {
  if (gPersonRec) return gPersonRec;
  scratch.reset(MemAlloc(1000));
  return scratch.get();
}

// Upper-cased, normalised with the prefix option, and its Soundex key.
std::string Surname(const char* raw, uint16_t* key) {
  char text[kEntryBufferSize];
  std::snprintf(text, sizeof text, "%s", raw);
  *key = SoundexIndexKey(SoundexEncodeName(text, sizeof text));
  return text;
}

bool ReadPersonNames(int32_t id, PersonNames& out) {
  out = PersonNames();
  if (!ListRecordExists(REC_PERSON, id)) return true;
  MemOwned scratch;
  MemHandle rec = PersonBuffer(scratch);
  if (!rec) return false;
  if (ListReadRecord(REC_PERSON, rec, id) != 0) return true;
  out.exists = true;
  int16_t sex = 0;
  RecGetShort(rec, TAG_SEX, &sex);
  out.sex = sex >= 0 && sex <= 2 ? sex : 1;

  char text[kEntryBufferSize] = {};
  RecGetString(rec, TAG_FIRST_NAME, text, INDEX_TEXT_MAX);
  IndexNormalizeName(text, sizeof text, 0, nullptr, 0);
  StrToUpper(text);
  out.first = text;

  text[0] = 0;
  RecGetString(rec, TAG_LAST_NAME, text, INDEX_TEXT_MAX);
  out.last = Surname(text, &out.lastKey);

  char married[NAME_PART_MAX + 1] = {};
  PersonRecMarriedName(rec, married);
  out.married = Surname(married, &out.marriedKey);
  return true;
}

uint32_t EntryFlags(const PersonNames& n) {
  return INDEX_ENTRY_EXISTS | static_cast<uint32_t>(n.sex) << 1 |
         static_cast<uint32_t>(n.lastKey & 0x3FFF) << 3 |
         static_cast<uint32_t>(n.marriedKey & 0x3FFF) << 17;
}

// Allocates an empty table for ids up to highest and an empty text table.
bool NewTable(int32_t highest) {
  MemOwned table(MemAlloc(static_cast<uint32_t>(IndexTableBytes(highest))));
  if (!table) return false;
  {
    MemLocked<IndexTableHead> head(table.get());
    head->version = INDEX_VERSION;
  }
  if (!IndexNewStrings(nullptr, 0)) return false;
  gIndexEntries = table.release();
  {
    MemLocked<IndexTableHead> head(gIndexEntries);
    head->stringsRef = gIndexStrings;
  }
  return true;
}

void RaiseCount(int32_t id) {
  MemLocked<IndexTableHead> head(gIndexEntries);
  head->count = std::max(head->count, id);
}

// Numbers every collected text in one sorted pass and fills the entries.
bool NumberAndStore(const std::vector<PersonNames>& people) {
  std::unordered_map<std::string_view, int32_t> ids;
  std::vector<std::string_view> texts;
  ids.reserve(people.size());
  auto idOf = [&](const std::string& t) {
    auto [it, added] = ids.try_emplace(t, static_cast<int32_t>(texts.size()));
    if (added) texts.push_back(t);
    return it->second;
  };
  std::vector<int32_t> refs(people.size() * 3, 0);
  for (size_t i = 0; i < people.size(); ++i) {
    if (!people[i].exists) continue;
    refs[3 * i] = idOf(people[i].first);
    refs[3 * i + 1] = idOf(people[i].last);
    refs[3 * i + 2] = idOf(people[i].married);
  }
  std::vector<int32_t> order(texts.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = static_cast<int32_t>(i);
  std::sort(order.begin(), order.end(),
            [&](int32_t a, int32_t b) { return IndexCollate(texts[a], texts[b]) < 0; });
  std::vector<int32_t> number(texts.size());
  std::vector<std::string_view> sorted(texts.size());
  for (size_t k = 0; k < order.size(); ++k) {
    number[order[k]] = static_cast<int32_t>(k);
    sorted[k] = texts[order[k]];
  }
  MemHandle oldStrings = gIndexStrings, oldOffsets = gIndexTextOffsets;
  gIndexStrings = gIndexTextOffsets = 0;
  if (!IndexNewStrings(sorted.data(), static_cast<int32_t>(sorted.size()))) {
    gIndexStrings = oldStrings;
    gIndexTextOffsets = oldOffsets;
    return false;
  }
  if (oldStrings) MemFree(oldStrings);
  if (oldOffsets) MemFree(oldOffsets);

  IndexTableView t;
  t.head->stringsRef = gIndexStrings;
  for (size_t i = 0; i < people.size(); ++i) {
    int32_t id = static_cast<int32_t>(i) + 1;
    if (id >= t.room) break;
    IndexEntry& e = t.entries[id];
    if (!people[i].exists) {
      e = IndexEntry{};
      continue;
    }
    e.flags = EntryFlags(people[i]);
    e.firstName = number[refs[3 * i]];
    e.lastName = number[refs[3 * i + 1]];
    e.marriedName = number[refs[3 * i + 2]];
  }
  t.head->count = std::max(t.head->count, static_cast<int32_t>(people.size()));
  return true;
}

bool RebuildEntries(int32_t highest) {
  std::vector<PersonNames> people;
  people.reserve(static_cast<size_t>(highest));
  ProgressOpen(kProgressBuildingIndex, highest, 0);
  bool ok = true;
  for (int32_t id = 1; id <= highest && ok; ++id) {
    people.emplace_back();
    ok = ReadPersonNames(id, people.back());
    if (id % kProgressEvery == 0) ProgressStep(id);
  }
  ProgressClose();
  return ok && NumberAndStore(people);
}

void DeleteBlobs() {
  StorePutBlob(BLOB_INDEX_ENTRIES, nullptr, 0);
  StorePutBlob(BLOB_INDEX_STRINGS, nullptr, 0);
}

} // namespace

IndexTableView::IndexTableView() : lock(gIndexEntries) {
  if (!lock || MemSize(gIndexEntries) < static_cast<uint32_t>(INDEX_TABLE_HEAD)) return;
  head = reinterpret_cast<IndexTableHead*>(lock.get());
  entries = reinterpret_cast<IndexEntry*>(lock.get() + INDEX_TABLE_HEAD);
  room = static_cast<int32_t>((MemSize(gIndexEntries) - INDEX_TABLE_HEAD) / sizeof(IndexEntry));
}

IndexEntry* IndexTableView::Entry(int32_t id) const {
  if (!head || id < 1 || id > head->count || id >= room) return nullptr;
  return entries + id;
}

int32_t IndexTableBytes(int32_t count) {
  return INDEX_TABLE_HEAD + static_cast<int32_t>(sizeof(IndexEntry)) * (count + 1);
}

void IndexFreeAll() {
  IndexFreeSorts();
  for (MemHandle* h : {&gIndexEntries, &gIndexStrings, &gIndexTextOffsets}) {
    if (*h) MemFree(*h);
    *h = 0;
  }
}

int16_t IndexFree() {
  TraceCall("IndexFree");
  IndexFreeAll();
  return 0;
}

int16_t IndexRebuild() {
  if (OsKeyIsDown(OS_KEY_CONTROL)) return INDEX_NO_MEMORY;
  IndexFreeAll();
  int32_t highest = 0;
  ListScan(REC_PERSON, nullptr, &highest, nullptr, nullptr, nullptr, nullptr);
  highest = std::clamp(highest, 0, PERSON_MAX_ID);
  bool ok = NewTable(highest);
  try {
    if (ok && highest >= 1) ok = RebuildEntries(highest);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok) return 0;
  IndexFreeAll();
  DeleteBlobs();
  return INDEX_NO_MEMORY;
}

int16_t IndexUpdatePerson(int32_t personId) {
  if (personId < 1) return 0;
  if (!gIndexEntries) {
    gIndexMissedUpdate = true;
    return 0;
  }
  if (personId > PERSON_MAX_ID) return -1;
  uint32_t room = 16u * static_cast<uint32_t>(personId) + 92u;
  if (MemSize(gIndexEntries) <= room && !MemRealloc(gIndexEntries, room)) return -1;

  PersonNames names;
  bool read = false;
  try {
    read = ReadPersonNames(personId, names);
  } catch (const std::bad_alloc&) {
  }
  IndexSortRemovePerson(personId);
  if (!read) return -1;
  IndexEntry e{};
  if (names.exists) {
    int32_t inserted = 0;
    e.firstName = IndexAddString(names.first, &inserted);
    if (e.firstName < 0) return -1;
    e.lastName = IndexAddString(names.last, &inserted);
    if (e.lastName < 0) return -1;
    if (inserted && e.firstName >= e.lastName) ++e.firstName;
    e.marriedName = IndexAddString(names.married, &inserted);
    if (e.marriedName < 0) return -1;
    if (inserted && e.firstName >= e.marriedName) ++e.firstName;
    if (inserted && e.lastName >= e.marriedName) ++e.lastName;
    e.flags = EntryFlags(names);
  }
  RaiseCount(personId);
  IndexTableView t;
  if (IndexEntry* slot = t.Entry(personId)) *slot = e;
  return names.exists ? names.sex : 0;
}

void IndexUpdateWives(int32_t personId) {
  if (!gIndexEntries || personId < 1 || !gPersonRec2 || !gFamilyRec) return;
  if (!ListRecordExists(REC_PERSON, personId)) return;
  if (ListReadRecord(REC_PERSON, gPersonRec2, personId) != 0) return;
  int32_t families[LINK_MAX_SPOUSES] = {};
  int16_t n = 0;
  for (; n < LINK_MAX_SPOUSES; ++n) {
    RecGetLong(gPersonRec2, static_cast<int16_t>(TAG_SPOUSES + n), &families[n]);
    if (families[n] <= 0) break;
  }
  // Re-indexing reads records into the shared buffers, so the wives are collected first.
  int32_t wives[LINK_MAX_SPOUSES] = {};
  for (int16_t i = 0; i < n; ++i) {
    if (!ListRecordExists(REC_FAMILY, families[i])) continue;
    if (ListReadRecord(REC_FAMILY, gFamilyRec, families[i]) != 0) continue;
    RecGetLong(gFamilyRec, TAG_WIFE, &wives[i]);
  }
  for (int16_t i = 0; i < n; ++i)
    if (wives[i] > 0) IndexUpdatePerson(wives[i]);
}

int16_t IndexGetStats(IndexStats* out) {
  if (!out) return 1;
  *out = IndexStats{};
  if (!gIndexEntries || !gIndexStrings) return 1;
  IndexTableView t;
  IndexStringsView s;
  if (!t || !s) return 1;
  out->entries = t.head->count;
  out->texts = s.count;
  out->bytesUsed = s.head->usedBytes + IndexTableBytes(t.head->count);
  out->bytesAllocated = static_cast<int32_t>(MemSize(gIndexEntries) + MemSize(gIndexStrings));
  return 0;
}
