// Find Person's walk over the index by name prefixes, and pair lists that put families and
// addresses into the name order of a partner.
#include "tools/id_list_internal.h"
#include "tools/name_index_internal.h"

#include "core/person_links.h"
#include "core/str_compare.h"
#include "ui/progress.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Finds the next person whose names begin with given prefixes, and arranges values by the name
// order of the person each belongs to. The search walks the entry table in id order and resolves
// each entry's names through the text table. For the second task a caller creates a pairs block,
// adds key and value pairs, has IndexPairsToList turn them into a list, and then frees the block,
// which the conversion leaves intact.
constexpr int32_t kPollEvery = 50;
constexpr int32_t kPairStep = 20;
constexpr int16_t kCancelled = 255;

struct PairsHead {
  int32_t capacity;
  int32_t count;
};
struct Pair {
  int32_t key;
  int32_t value;
};

// A null or empty prefix matches every name. The copy supplies the terminating zero that a view
// does not promise.
bool Begins(std::string_view text, const char* prefix) {
  if (!prefix || !*prefix) return true;
  std::string t(text);
  return StrStartsWithNoCase(t.c_str(), prefix) != 0;
}

// The name texts of a valid entry, or false.
bool NamesOf(int32_t id, std::string_view* first, std::string_view* last) {
  IndexTableView t;
  IndexStringsView s;
  const IndexEntry* e = t.Entry(id);
  if (!e || !(e->flags & INDEX_ENTRY_EXISTS) || !s) return false;
  *first = s.Text(e->firstName);
  *last = s.Text(e->lastName);
  return true;
}

} // namespace

// Returns 0 with the person found in currentId, 1 when nobody matches, or 255 when the progress
// display asks to stop; currentId changes only on a find.
int16_t IndexSearchNames(int32_t* currentId, const char* firstPrefix, const char* lastPrefix) {
  if (!currentId || !gIndexEntries) return 1;
  int32_t count = 0;
  {
    IndexTableView t;
    if (t) count = t.head->count;
  }
  if (count < 1) return 1;
  int32_t current = *currentId >= 1 && *currentId <= count ? *currentId : 0;
  // A valid starting person is not tested again, while a search without one covers the whole
  // table.
  int32_t steps = current ? count - 1 : count;
  for (int32_t step = 1; step <= steps; ++step) {
    if (step % kPollEvery == 0 && ProgressStep(step)) return kCancelled;
    // Starts just after the current person and wraps round: with 5 entries and current 3, the ids
    // tried are 4, 5, 1 and 2.
    int32_t id = (current + step - 1) % count + 1;
    std::string_view first, last;
    if (!NamesOf(id, &first, &last)) continue;
    if (!Begins(first, firstPrefix) || !Begins(last, lastPrefix)) continue;
    // A person without a preferred family is passed over even when both names match.
    if (PersonGetPreferredFamily(id) <= 0) continue;
    *currentId = id;
    return 0;
  }
  return 1;
}

MemHandle IndexPairsCreate() {
  MemHandle h = MemAlloc(sizeof(PairsHead) + kPairStep * sizeof(Pair));
  if (!h) return 0;
  MemLocked<PairsHead> head(h);
  head->capacity = kPairStep;
  return h;
}

void IndexPairsAdd(MemHandle pairs, int32_t keyPersonId, int32_t value) {
  if (!pairs || MemSize(pairs) < sizeof(PairsHead)) return;
  auto roomOf = [&] {
    return static_cast<int32_t>((MemSize(pairs) - sizeof(PairsHead)) / sizeof(Pair));
  };
  int32_t capacity = 0, count = 0;
  {
    MemLocked<PairsHead> head(pairs);
    // Both numbers are held to what the block can really contain, so the write below stays inside
    // it.
    capacity = std::clamp(head->capacity, 0, roomOf());
    count = std::clamp(head->count, 0, capacity);
  }
  if (count >= capacity) {
    // A failed growth empties the list, so there is room for the new pair.
    if (MemRealloc(pairs, sizeof(PairsHead) + (capacity + kPairStep) * sizeof(Pair)))
      capacity += kPairStep;
    else
      count = 0;
  }
  // Reached with no room only when the capacity was 0 and the growth failed; the pair is then
  // dropped.
  if (count >= capacity) return;
  MemLocked<uint8_t> p(pairs);
  auto* head = reinterpret_cast<PairsHead*>(p.get());
  reinterpret_cast<Pair*>(p.get() + sizeof(PairsHead))[count] = {keyPersonId, value};
  // The head is written last, once the new capacity and count are settled: a full block of 20
  // pairs ends with capacity 40 and count 21.
  head->capacity = capacity;
  head->count = count + 1;
}

MemHandle IndexPairsToList(MemHandle pairs, int16_t listKind) {
  if (!pairs || MemSize(pairs) < sizeof(PairsHead)) return 0;
  MemHandle order = IndexGetSort(INDEX_LAST_FIRST);
  std::vector<int32_t> rank; // 0 not in the order, else place + 1
  {
    IndexTableView t;
    rank.assign(static_cast<size_t>(t ? t.head->count : 0) + 1, 0);
    IdListView o(order);
    for (int32_t i = 0; o && i < o.count; ++i) {
      uint32_t id = o.entries[i] & IDLIST_ID_MASK;
      if (id < rank.size()) rank[id] = i + 1;
    }
  }
  std::vector<Pair> kept;
  {
    MemLocked<uint8_t> p(pairs);
    const auto* head = reinterpret_cast<const PairsHead*>(p.get());
    int32_t room = static_cast<int32_t>((MemSize(pairs) - sizeof(PairsHead)) / sizeof(Pair));
    int32_t count = std::clamp(head->count, 0, room);
    const auto* all = reinterpret_cast<const Pair*>(p.get() + sizeof(PairsHead));
    for (int32_t i = 0; i < count; ++i) {
      int32_t key = all[i].key;
      // Pairs with key 0 are kept, while those whose person is not in the order are dropped along
      // with their values.
      if (key == 0 || (key > 0 && static_cast<size_t>(key) < rank.size() && rank[key]))
        kept.push_back(all[i]);
    }
  }
  // Key 0 ranks before every person, whose ranks start at 1. Keys 7, 0 and 4 with person 4 ahead
  // of 7 in the order come out as 0, 4, 7.
  auto rankOf = [&](const Pair& pr) { return pr.key == 0 ? 0 : rank[pr.key]; };
  // Stable, so several values of one person stay in the sequence they were added.
  std::stable_sort(kept.begin(), kept.end(),
                   [&](const Pair& a, const Pair& b) { return rankOf(a) < rankOf(b); });
  MemHandle h = IdListCreate(static_cast<int32_t>(kept.size()));
  if (!h) return 0;
  IdListView v(h);
  // Only the values go into the list; a value added under two people appears twice.
  for (size_t i = 0; i < kept.size(); ++i)
    v.entries[i] = static_cast<uint32_t>(kept[i].value);
  v.header->count = static_cast<int32_t>(kept.size());
  v.header->listKind = listKind;
  v.header->familyFlag = 1;
  return h;
}

void IndexPairsFree(MemHandle pairs) {
  if (pairs) MemFree(pairs);
}
