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
#include "platform/win_types.h"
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
  size_t n = strnlen(raw, sizeof text - 1);
  std::memcpy(text, raw, n);
  text[n] = 0;
  *key = SoundexIndexKey(SoundexEncodeName(text, sizeof text));
  return text;
}

bool ReadPersonNames(int32_t id, PersonNames& out) {
  // Cleared, not replaced, so a rebuild's one PersonNames keeps its texts' room.
  out.exists = false;
  out.sex = 0;
  out.first.clear();
  out.last.clear();
  out.married.clear();
  out.lastKey = out.marriedKey = 0;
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

// The texts of a rebuild, each kept once, numbered in the order they were met. A rebuild
// looks up three texts per person, so the table is open addressing over one flat array
// (hash and number side by side) and the texts lie in one arena: a lookup touches a slot or
// two and, on a match, its text.
class TextPool {
public:
  // Starts small and doubles, so the table stays as small as the texts allow (names repeat:
  // a file has far fewer texts than people).
  TextPool() { slots_.assign(4096, 0); }
  // The text's number; -1 when it cannot be kept (no name comes near the limits).
  int32_t Intern(std::string_view text) {
    uint32_t hash = Hash(text);
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      uint64_t slot = slots_[i];
      if (slot == 0) break;
      if (static_cast<uint32_t>(slot >> 32) != hash) continue;
      size_t at = static_cast<size_t>(slot & 0xFFFFFFFFu) - 1;
      if (At(at) == text) return IdAt(at);
    }
    if (arena_.size() + text.size() + kHead >= 0xFFFFFFFFu || text.size() > 0xFFFF) return -1;
    int32_t id = static_cast<int32_t>(starts_.size());
    uint32_t at = static_cast<uint32_t>(arena_.size());
    starts_.push_back(at);
    uint16_t length = static_cast<uint16_t>(text.size());
    arena_.append(reinterpret_cast<const char*>(&id), 4);
    arena_.append(reinterpret_cast<const char*>(&length), 2);
    arena_.append(text);
    Put(hash, at);
    if (2 * starts_.size() > slots_.size()) Grow();
    return id;
  }
  int32_t Count() const { return static_cast<int32_t>(starts_.size()); }
  // Valid until the next Intern.
  std::string_view Text(int32_t id) const { return At(starts_[static_cast<size_t>(id)]); }

private:
  static uint32_t Hash(std::string_view text) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (char c : text)
      h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    uint32_t folded = static_cast<uint32_t>(h ^ (h >> 32));
    return folded ? folded : 1;
  }
  // A text in the arena: its number, its length, its bytes; a slot names the text's place,
  // so a lookup that finds it reads one place beside the slot.
  static constexpr size_t kHead = 6;
  std::string_view At(size_t at) const {
    uint16_t length;
    std::memcpy(&length, arena_.data() + at + 4, 2);
    return std::string_view(arena_.data() + at + kHead, length);
  }
  int32_t IdAt(size_t at) const {
    int32_t id;
    std::memcpy(&id, arena_.data() + at, 4);
    return id;
  }
  void Put(uint32_t hash, uint32_t at) {
    size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i] != 0)
      i = (i + 1) & mask;
    slots_[i] = uint64_t(hash) << 32 | (at + 1);
  }
  void Grow() {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    for (uint64_t slot : old)
      if (slot)
        Put(static_cast<uint32_t>(slot >> 32), static_cast<uint32_t>(slot & 0xFFFFFFFFu) - 1);
  }

  std::vector<uint64_t> slots_; // 0 empty, else hash << 32 | the text's place + 1
  std::string arena_;
  std::vector<uint32_t> starts_; // each number's place
};

// One person of a rebuild: its entry's flags and the pool numbers of its three texts.
struct RebuiltEntry {
  uint32_t flags = 0; // 0: no person
  int32_t first = 0, last = 0, married = 0;
};

// Numbers every collected text in one sorted pass and fills the entries.
bool NumberAndStore(const TextPool& pool, const std::vector<RebuiltEntry>& people) {
  // Sorted as pairs side by side, so the sort compares texts without a lookup each time.
  std::vector<std::pair<std::string_view, int32_t>> order(static_cast<size_t>(pool.Count()));
  for (int32_t i = 0; i < pool.Count(); ++i)
    order[static_cast<size_t>(i)] = {pool.Text(i), i};
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return IndexCollate(a.first, b.first) < 0; });
  std::vector<int32_t> number(order.size());
  std::vector<std::string_view> sorted(order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    number[order[k].second] = static_cast<int32_t>(k);
    sorted[k] = order[k].first;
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
    const RebuiltEntry& p = people[i];
    if (!p.flags) {
      e = IndexEntry{};
      continue;
    }
    e.flags = p.flags;
    e.firstName = number[p.first];
    e.lastName = number[p.last];
    e.marriedName = number[p.married];
  }
  t.head->count = std::max(t.head->count, static_cast<int32_t>(people.size()));
  return true;
}

bool RebuildEntries(int32_t highest) {
  std::vector<RebuiltEntry> people(static_cast<size_t>(highest));
  TextPool pool;
  PersonNames names;
  ProgressOpen(kProgressBuildingIndex, highest, 0);
  bool ok = true;
  for (int32_t id = 1; id <= highest && ok; ++id) {
    ok = ReadPersonNames(id, names);
    if (ok && names.exists) {
      RebuiltEntry& e = people[static_cast<size_t>(id - 1)];
      e.flags = EntryFlags(names);
      e.first = pool.Intern(names.first);
      e.last = pool.Intern(names.last);
      // Most people's married name is their own last name.
      e.married = names.married == names.last ? e.last : pool.Intern(names.married);
      ok = e.first >= 0 && e.last >= 0 && e.married >= 0;
    }
    if (id % kProgressEvery == 0) ProgressStep(id);
  }
  ProgressClose();
  return ok && NumberAndStore(pool, people);
}

void DeleteBlobs() {
  StorePutBlob(BLOB_INDEX_ENTRIES, nullptr, 0);
  StorePutBlob(BLOB_INDEX_STRINGS, nullptr, 0);
  IndexDropPieces(BLOB_INDEX_ENTRIES, 1);
  IndexDropPieces(BLOB_INDEX_STRINGS, 1);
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
  if (OsKeyIsDown(VK_CONTROL)) return INDEX_NO_MEMORY;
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
