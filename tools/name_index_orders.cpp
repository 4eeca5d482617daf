// The sort orders: comparing entries, building and merging the six stored orders, lists of
// people in any of the eleven orders, and prefix lookups for type-ahead.
//
// An order is built by a stable sort (equal names keep ascending ids) and merged by placing
// each missing person after every entry that compares equal, as one-by-one insertion would,
// so the orders come out exactly as the insertion algorithm leaves them.
#include "tools/id_list_internal.h"
#include "tools/name_index_internal.h"

#include "core/mem_dup.h"
#include "core/str_edit.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// Puts people into name order and finds the place in a list that a typed prefix leads to.
// IndexGetSort is the way in to the stored orders: it builds an absent one from the locked entry
// table, merges one that is out of date, and returns the handle, which stays owned by this array.
// IndexGetOrderedList turns an order into a separate list for its caller. A person whose names
// change must pass through IndexSortRemovePerson before the next merge, because the merge needs
// the entries still in the list to be in order.
MemHandle gIndexSortLists[INDEX_KIND_MAX + 1] = {};

namespace {

// Compares rather than subtracts, so no difference can overflow; the wide parameters take text
// numbers and 16-bit keys alike.
int Cmp(int64_t a, int64_t b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

bool IsValid(const IndexEntry* e) {
  return e && (e->flags & INDEX_ENTRY_EXISTS);
}

// The valid ids of the table in ascending order.
std::vector<int32_t> ValidIds(const IndexTableView& t) {
  // IndexBuildSort depends on the ascending ids, since its stable sort leaves equal names in the
  // sequence given here. Without a table the result is empty.
  std::vector<int32_t> ids;
  if (!t) return ids;
  ids.reserve(static_cast<size_t>(t.head->count));
  for (int32_t id = 1; id <= t.head->count; ++id)
    if (IsValid(t.Entry(id))) ids.push_back(id);
  return ids;
}

// A new list of ids with capacity = count.
MemHandle ListOf(const std::vector<int32_t>& ids, int16_t sortKind) {
  MemHandle h = IdListCreate(static_cast<int32_t>(ids.size()));
  if (!h) return 0;
  IdListView v(h);
  for (size_t i = 0; i < ids.size(); ++i)
    v.entries[i] = static_cast<uint32_t>(ids[i]);
  v.header->count = static_cast<int32_t>(ids.size());
  v.header->sortKind = sortKind;
  // The mark says that every valid person is present; IndexSortIsSound holds a list that carries
  // it to exactly that.
  v.header->upToDate = 1;
  return h;
}

// Cuts the block to the entries in use, so 3 entries leave the header plus 12 bytes. The view sits
// in its own scope so that it is gone before MemRealloc, which may move the block.
void ShrinkToCount(MemHandle list) {
  int32_t count = 0;
  {
    IdListView v(list);
    if (!v) return;
    count = v.count;
    v.header->capacity = count;
  }
  MemRealloc(list, static_cast<uint32_t>(IDLIST_HEADER_BYTES) + 4u * static_cast<uint32_t>(count));
}

// An unknown filter value passes nobody, which gives an empty list rather than an unfiltered one.
bool PassesSex(const IndexEntry& e, int16_t filter) {
  switch (filter) {
  case INDEX_SEX_ALL: return true;
  case INDEX_SEX_MALE: return IndexEntrySex(e) == 1;
  case INDEX_SEX_FEMALE: return IndexEntrySex(e) == 2;
  case INDEX_SEX_UNKNOWN: return IndexEntrySex(e) == 0;
  default: return false;
  }
}

// The people of the order that pass the sex filter.
MemHandle FilteredCopy(MemHandle order, int16_t sexFilter) {
  IdListView src(order);
  // How many will pass is not known yet, so the list starts with room for the whole order and is
  // shrunk at the end.
  MemHandle h = IdListCreate(src.count);
  if (!h) return 0;
  {
    IndexTableView t;
    IdListView dst(h);
    int32_t n = 0;
    for (int32_t i = 0; i < src.count; ++i) {
      const IndexEntry* e = t.Entry(static_cast<int32_t>(src.entries[i] & IDLIST_ID_MASK));
      if (IsValid(e) && PassesSex(*e, sexFilter)) dst.entries[n++] = src.entries[i];
    }
    dst.header->count = n;
    dst.header->sortKind = src.header->sortKind;
    dst.header->listKind = src.header->listKind;
    dst.header->upToDate = 1;
  }
  ShrinkToCount(h);
  return h;
}

// The source's entries, each group's members put into the order's sequence.
MemHandle SourceInOrder(MemHandle order, MemHandle source) {
  std::vector<int32_t> rank;
  {
    IndexTableView t;
    // One slot more than there are entries, so that an id serves directly as the index; slot 0
    // belongs to nobody.
    rank.assign(static_cast<size_t>(t ? t.head->count : 0) + 1, 0);
    IdListView o(order);
    for (int32_t i = 0; i < o.count; ++i) {
      uint32_t id = o.entries[i] & IDLIST_ID_MASK;
      if (id < rank.size()) rank[id] = i;
    }
  }
  // Entries that are not people, and ids the order does not hold, get rank 0 and so tie with the
  // first person of the order.
  auto rankOf = [&](uint32_t e) {
    uint32_t id = e & IDLIST_ID_MASK;
    return (e & IDLIST_TYPE_MASK) == IDLIST_PERSON && id < rank.size() ? rank[id] : 0;
  };
  IdListView src(source);
  if (!src) return 0;
  MemHandle h = IdListCreate(src.count);
  if (!h) return 0;
  MemHandle text = src.header->textBlock;
  // The new list gets a text block of its own, so the two lists do not share one handle. If the
  // copy fails, the half-made list is freed and nothing is returned.
  MemHandle textCopy = text && MemIsValid(text) ? MemDupHandle(text, 0) : 0;
  if (text && MemIsValid(text) && !textCopy) {
    MemFree(h);
    return 0;
  }
  IdListView dst(h);
  std::copy(src.entries, src.entries + src.count, dst.entries);
  dst.header->count = src.count;
  dst.header->sortKind = src.header->sortKind;
  dst.header->listKind = src.header->listKind;
  dst.header->upToDate = src.header->upToDate;
  dst.header->textBlock = textCopy;
  uint32_t* begin = dst.entries;
  uint32_t* end = dst.entries + src.count;
  // Group entries stay where they are and only the run between two of them is sorted. With person
  // 3 ranked before 5, the sequence G, 5, 3, G, 9 becomes G, 3, 5, G, 9.
  while (begin < end) {
    if ((*begin & IDLIST_TYPE_MASK) == IDLIST_GROUP) {
      ++begin;
      continue;
    }
    uint32_t* group =
        std::find_if(begin, end, [](uint32_t e) { return (e & IDLIST_TYPE_MASK) == IDLIST_GROUP; });
    // Stable, so entries with equal ranks keep the sequence they had in the source.
    std::stable_sort(begin, group, [&](uint32_t a, uint32_t b) { return rankOf(a) < rankOf(b); });
    begin = group;
  }
  return h;
}

// The values whose decimal digits begin with a typed number: [v, v], [10v, 10v + 9], ...
struct DecimalPrefix {
  // Turns the typed digits into number ranges once, so that testing an id needs no conversion to
  // text. Text that is not a plain number leaves no ranges and matches nothing.
  explicit DecimalPrefix(const char* text) {
    size_t n = std::strlen(text);
    if (n == 0) {
      any = true;
      return;
    }
    // The largest 32-bit value has 10 digits, so longer text cannot begin any id.
    if (n > 10 || std::strspn(text, "0123456789") != n) return;
    uint64_t v = std::strtoull(text, nullptr, 10);
    if (text[0] == '0') { // only the value 0 itself is written with a leading zero
      if (n == 1) ranges[count++] = {0, 0};
      return;
    }
    // "12" gives 12 to 12, 120 to 129, 1200 to 1299 and so on, nine ranges in all. The sums need
    // 64 bits: for "4" the tenth and last range ends at 4,999,999,999.
    for (uint64_t width = 1; v <= UINT32_MAX && count < 10; v *= 10, width *= 10)
      ranges[count++] = {v, v + width - 1};
  }
  bool Matches(uint32_t value) const {
    if (any) return true;
    for (int i = 0; i < count; ++i)
      if (value >= ranges[i].first && value <= ranges[i].second) return true;
    return false;
  }
  bool any = false;
  int count = 0;
  std::pair<uint64_t, uint64_t> ranges[10];
};

} // namespace

bool IndexIsStoredKind(int16_t kind) {
  return std::find(std::begin(INDEX_STORED_KINDS), std::end(INDEX_STORED_KINDS), kind) !=
         std::end(INDEX_STORED_KINDS);
}

int16_t IndexEntrySex(const IndexEntry& e) {
  // The flags word is packed: the sex takes bits 1 and 2, the last name's key bits 3 to 16 and the
  // married name's key bits 17 to 30.
  return static_cast<int16_t>((e.flags >> 1) & 3);
}

uint16_t IndexLastKey(const IndexEntry& e) {
  return static_cast<uint16_t>((e.flags >> 3) & 0x3FFF);
}

uint16_t IndexMarriedKey(const IndexEntry& e) {
  return static_cast<uint16_t>((e.flags >> 17) & 0x3FFF);
}

// Names are compared by their text numbers. The text table is kept in ascending order, so a lower
// number means an earlier text and the strings block need not be opened. A result of 0 leaves the
// decision to the caller's stable sort or merge.
int IndexCompare(const IndexEntry& a, const IndexEntry& b, int16_t kind) {
  int c = 0;
  switch (kind) {
  case INDEX_LAST_FIRST:
    if ((c = Cmp(a.lastName, b.lastName))) return c;
    return Cmp(a.firstName, b.firstName);
  case INDEX_FIRST_LAST:
    if ((c = Cmp(a.firstName, b.firstName))) return c;
    return Cmp(a.lastName, b.lastName);
  case INDEX_SOUNDEX_LAST:
    if ((c = Cmp(IndexLastKey(a), IndexLastKey(b)))) return c;
    if ((c = Cmp(a.lastName, b.lastName))) return c;
    return Cmp(a.firstName, b.firstName);
  case INDEX_MARRIED_FIRST:
    if ((c = Cmp(a.marriedName, b.marriedName))) return c;
    return Cmp(a.firstName, b.firstName);
  case INDEX_FIRST_MARRIED:
    if ((c = Cmp(a.firstName, b.firstName))) return c;
    return Cmp(a.marriedName, b.marriedName);
  case INDEX_SOUNDEX_MARRIED:
    if ((c = Cmp(IndexMarriedKey(a), IndexMarriedKey(b)))) return c;
    if ((c = Cmp(a.marriedName, b.marriedName))) return c;
    return Cmp(a.firstName, b.firstName);
  default: return 0; // the id orders: ids decide
  }
}

void IndexBuildSort(int16_t kind) {
  if (!IndexIsStoredKind(kind)) return;
  BusySetCursor(-1);
  MemHandle h = 0;
  {
    IndexTableView t;
    std::vector<int32_t> ids = ValidIds(t);
    std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) {
      return IndexCompare(*t.Entry(a), *t.Entry(b), kind) < 0;
    });
    h = ListOf(ids, kind);
  }
  if (h) {
    // The old list is released only once the new one exists, so running out of memory leaves the
    // previous order in place.
    if (gIndexSortLists[kind]) IdListFree(gIndexSortLists[kind]);
    gIndexSortLists[kind] = h;
  }
  BusySetCursor(0);
}

// Keeps the usable entries in their present sequence, sorts only the people who are missing, and
// merges the two runs. That is correct only while the kept entries are still in order.
void IndexRefreshSort(int16_t kind) {
  MemHandle list = IndexIsStoredKind(kind) ? gIndexSortLists[kind] : 0;
  if (!list) return;
  std::vector<uint32_t> merged;
  int32_t capacity = 0;
  {
    IndexTableView t;
    if (!t) return;
    int32_t count = t.head->count;
    std::vector<char> present(static_cast<size_t>(count) + 1, 0);
    std::vector<uint32_t> kept;
    IdListView v(list);
    kept.reserve(static_cast<size_t>(v.count));
    for (int32_t i = 0; i < v.count; ++i) {
      int32_t id = static_cast<int32_t>(v.entries[i]);
      // Drops ids outside the table, repeats, and people who no longer exist, so the merged list
      // names each valid person once.
      if (id < 1 || id > count || present[id] || !IsValid(t.Entry(id))) continue;
      present[id] = 1;
      kept.push_back(v.entries[i]);
    }
    std::vector<uint32_t> missing;
    for (int32_t id = 1; id <= count; ++id)
      if (!present[id] && IsValid(t.Entry(id))) missing.push_back(static_cast<uint32_t>(id));
    auto less = [&](uint32_t a, uint32_t b) {
      return IndexCompare(*t.Entry(static_cast<int32_t>(a)), *t.Entry(static_cast<int32_t>(b)),
                          kind) < 0;
    };
    // The missing ids were gathered in ascending order, and the stable sort keeps them so among
    // equal names.
    std::stable_sort(missing.begin(), missing.end(), less);
    merged.reserve(kept.size() + missing.size());
    // On equal names std::merge takes the entry already in the order first.
    std::merge(kept.begin(), kept.end(), missing.begin(), missing.end(), std::back_inserter(merged),
               less);
    // Leaves room for every entry of the table, and never gives up room the list already had.
    capacity = std::max(v.header->capacity, count);
  }
  uint32_t need = static_cast<uint32_t>(IDLIST_HEADER_BYTES) + 4u * static_cast<uint32_t>(capacity);
  // On failure the list is untouched and still marked out of date, so a later IndexGetSort tries
  // the merge again.
  if (MemSize(list) < need && !MemRealloc(list, need)) return;
  // A fresh view is needed, because the block may have moved when it grew.
  IdListView v(list);
  std::copy(merged.begin(), merged.end(), v.entries);
  v.header->count = static_cast<int32_t>(merged.size());
  v.header->capacity = capacity;
  v.header->upToDate = 1;
}

// The caller must not free the result. When a merge fails, the older list is returned as it
// stands.
MemHandle IndexGetSort(int16_t kind) {
  if (!gIndexEntries || !IndexIsStoredKind(kind)) return 0;
  if (!gIndexSortLists[kind])
    IndexBuildSort(kind);
  else if (!IdListIsUpToDate(gIndexSortLists[kind]))
    IndexRefreshSort(kind);
  return gIndexSortLists[kind];
}

// Taking the person out leaves the rest in order, and clearing the mark makes the next
// IndexGetSort merge them back in by their current names, or leave them out if their entry is no
// longer valid.
void IndexSortRemovePerson(int32_t personId) {
  for (int16_t kind : INDEX_STORED_KINDS) {
    MemHandle list = gIndexSortLists[kind];
    if (!list) continue;
    IdListRemoveId(list, static_cast<uint32_t>(personId));
    IdListView v(list);
    if (v) v.header->upToDate = 0;
  }
}

void IndexFreeSorts() {
  for (MemHandle& h : gIndexSortLists) {
    if (h) IdListFree(h);
    // The zero makes IndexGetSort build the order anew instead of using a freed handle.
    h = 0;
  }
}

bool IndexSortIsSound(MemHandle list, int16_t kind) {
  IndexTableView t;
  IdListView v(list);
  if (!t || !v) return false;
  const IdListHeader& h = *v.header;
  // These checks come first because the loop below reads count entries: count must fit the
  // capacity, and the capacity must fit the block.
  if (h.sortKind != kind || h.count < 0 || h.capacity < h.count || h.textBlock != 0 ||
      static_cast<int64_t>(h.capacity) > v.room)
    return false;
  int32_t count = t.head->count;
  std::vector<char> seen(static_cast<size_t>(count) + 1, 0);
  const IndexEntry* previous = nullptr;
  for (int32_t i = 0; i < h.count; ++i) {
    int32_t id = static_cast<int32_t>(v.entries[i]);
    if (id < 1 || id > count || seen[id]) return false;
    seen[id] = 1;
    const IndexEntry* e = t.Entry(id);
    if (!IsValid(e)) {
      // An out-of-date order may still name people who are gone, since the next merge drops them;
      // one marked up to date may not.
      if (h.upToDate) return false;
      continue;
    }
    // Only valid entries are compared, each with the last valid one before it, so stale entries in
    // between do not break the chain.
    if (previous && IndexCompare(*previous, *e, kind) > 0) return false;
    previous = e;
  }
  if (h.upToDate)
    for (int32_t id = 1; id <= count; ++id)
      if (!seen[id] && IsValid(t.Entry(id))) return false;
  return true;
}

// Returns a new list, never a stored order itself. With a source, the order only supplies the
// sequence and the sex filter is not applied.
MemHandle IndexGetOrderedList(int16_t kind, int16_t sexFilter, MemHandle source) {
  if (!gIndexEntries || kind < 1 || kind > INDEX_KIND_MAX || kind == 6) return 0;
  MemOwned temporary;
  MemHandle order = 0;
  if (IndexIsStoredKind(kind)) {
    order = IndexGetSort(kind);
  } else {
    IndexTableView t;
    // Orders that are not stored hold the valid ids in ascending order; this list lasts only until
    // the copy is made.
    temporary.reset(ListOf(ValidIds(t), kind));
    order = temporary.get();
  }
  if (!order) return 0;
  return source ? SourceInOrder(order, source) : FilteredCopy(order, sexFilter);
}

// Returns the place in the list, counted from 0, of the first match, or -1. The caller's text is
// changed to upper case in place.
int32_t IndexFindPrefix(MemHandle list, char* text) {
  if (!gIndexEntries || !text) return -1;
  StrToUpper(text);
  IdListView v(list);
  if (!v) return -1;
  int16_t kind = v.header->sortKind;
  switch (kind) {
  case INDEX_ID_LAST_FIRST:
  case INDEX_ID_FIRST_LAST:
  case INDEX_ID_MARRIED_FIRST:
  case INDEX_ID_FIRST_MARRIED: {
    DecimalPrefix prefix(text);
    for (int32_t i = 0; i < v.count; ++i)
      if (prefix.Matches(v.entries[i])) return i;
    return -1;
  }
  default: break;
  }
  // The name tested is the one the order shows first; the soundex orders use the plain name, not
  // the key.
  int32_t IndexEntry::*name = nullptr;
  switch (kind) {
  case INDEX_LAST_FIRST:
  case INDEX_SOUNDEX_LAST: name = &IndexEntry::lastName; break;
  case INDEX_FIRST_LAST:
  case INDEX_FIRST_MARRIED: name = &IndexEntry::firstName; break;
  case INDEX_MARRIED_FIRST:
  case INDEX_SOUNDEX_MARRIED: name = &IndexEntry::marriedName; break;
  default: return -1;
  }
  int32_t first = -1, last = -1;
  // Texts with a common prefix have neighbouring numbers, so one range test per entry replaces
  // comparing strings: with a range of 40 to 43, an entry whose name is number 41 matches.
  IndexFindStringRange(text, &first, &last);
  if (first < 0) return -1;
  IndexTableView t;
  for (int32_t i = 0; i < v.count; ++i) {
    if ((v.entries[i] & IDLIST_TYPE_MASK) != IDLIST_PERSON) continue;
    const IndexEntry* e = t.Entry(static_cast<int32_t>(v.entries[i]));
    if (IsValid(e) && e->*name >= first && e->*name <= last) return i;
  }
  return -1;
}

int32_t IndexGetSortBytes(int16_t kind) {
  if (!IndexIsStoredKind(kind) || !gIndexSortLists[kind]) return 0;
  IdListView v(gIndexSortLists[kind]);
  // Counts the capacity rather than the entries in use, because a merged order can have spare
  // room.
  return v ? IDLIST_HEADER_BYTES + 4 * v.header->capacity : 0;
}
