// Subject sets of batch reports.
#include "reports/report_subjects.h"

#include "core/list.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "reports/shared_numbers.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t PROGRESS_BUILDING_JOB_LIST = 24; // string 1324

struct Entry {
  int32_t sortKey;
  int32_t recordId;
};
static_assert(sizeof(Entry) == SUBJECT_ENTRY);

struct Head {
  int32_t count;
  int32_t capacity;
};

Head ReadHead(SubjectSet set) {
  Head h{};
  MemLocked<uint8_t> p(set);
  std::memcpy(&h, p.get(), sizeof h);
  // The count never runs past the block.
  int32_t room = static_cast<int32_t>((MemSize(set) - SUBJECT_HEADER) / SUBJECT_ENTRY);
  h.count = std::clamp(h.count, 0, room);
  return h;
}

SubjectSet NewSet(int32_t entries) {
  int32_t capacity = std::max(entries, 2) * SUBJECT_ENTRY;
  SubjectSet set = MemAlloc(static_cast<uint32_t>(SUBJECT_HEADER + capacity));
  if (!set) return 0;
  MemLocked<uint8_t> p(set);
  Head h{0, capacity};
  std::memcpy(p.get(), &h, sizeof h);
  return set;
}

// Husband and wife of a family; 0 for an absent partner.
void Partners(int32_t familyId, int32_t& husband, int32_t& wife) {
  husband = wife = 0;
  MemOwned rec(MemAlloc(64));
  if (!rec.get() || familyId <= 0 || ListReadRecord(REC_FAMILY, rec.get(), familyId) != 0) return;
  RecGetLong(rec.get(), TAG_HUSBAND, &husband);
  RecGetLong(rec.get(), TAG_WIFE, &wife);
  husband &= static_cast<int32_t>(LINK_ID_MASK);
  wife &= static_cast<int32_t>(LINK_ID_MASK);
}

bool PersonMarked(int32_t id) {
  return ListTestFlag(REC_PERSON, id, 1) != 0;
}

} // namespace

int32_t SubjectAdd(SubjectSet set, int32_t sortKey, int32_t recordId, BitSet bitset) {
  if (!set || recordId == 0) return -1;
  Head h = ReadHead(set);
  int32_t needed = (h.count + 1) * SUBJECT_ENTRY;
  if (needed > static_cast<int32_t>(MemSize(set)) - SUBJECT_HEADER) {
    int32_t capacity = std::max(needed, h.capacity * 2);
    if (!MemRealloc(set, static_cast<uint32_t>(SUBJECT_HEADER + capacity))) return -1;
    h.capacity = capacity;
  }
  MemLocked<uint8_t> p(set);
  Entry e{sortKey, recordId};
  std::memcpy(p.get() + SUBJECT_HEADER + h.count * SUBJECT_ENTRY, &e, sizeof e);
  ++h.count;
  std::memcpy(p.get(), &h, sizeof h);
  if (recordId > 0 && bitset) BitSetPut(bitset, recordId, 1);
  return h.count - 1;
}

SubjectSet SubjectBuildSet(int32_t id, int16_t who, int16_t families, BitSet bitset) {
  int16_t type = families ? REC_FAMILY : REC_PERSON;
  int32_t highest = 0;
  if (who == 4 || who == 5) ListScan(type, nullptr, &highest, nullptr, nullptr, nullptr, nullptr);
  SubjectSet set = NewSet(who == 4 || who == 5 ? highest : 2);
  if (!set) return 0;
  int32_t husband = 0, wife = 0;
  switch (who) {
  case 0: SubjectAdd(set, -1, -1, bitset); break;
  case 1:
    Partners(id, husband, wife);
    SubjectAdd(set, husband, husband, bitset);
    break;
  case 2:
    Partners(id, husband, wife);
    SubjectAdd(set, wife, wife, bitset);
    break;
  case 3:
    Partners(id, husband, wife);
    if (families) {
      SubjectAdd(set, husband ? husband : wife, id, bitset);
    } else {
      SubjectAdd(set, husband, husband, bitset);
      SubjectAdd(set, wife, wife, bitset);
    }
    break;
  case 4:
  case 5:
    ProgressSetText(PROGRESS_BUILDING_JOB_LIST);
    ProgressSetRange(highest);
    for (int32_t n = 1; n <= highest; ++n) {
      if (ProgressStep(n)) {
        SubjectFreeSet(set);
        return 0;
      }
      if (!ListRecordExists(type, n)) continue;
      if (families) {
        Partners(n, husband, wife);
        bool take = who == 5 || (husband && PersonMarked(husband)) || (wife && PersonMarked(wife));
        if (take) SubjectAdd(set, husband ? husband : wife, n, bitset);
      } else if (who == 5 || PersonMarked(n)) {
        SubjectAdd(set, n, n, bitset);
      }
    }
    ProgressSetText(PROGRESS_CREATING_REPORT);
    break;
  default: break;
  }
  return set;
}

int32_t SubjectCount(SubjectSet set) {
  return set ? ReadHead(set).count : 0;
}

int32_t SubjectGetId(SubjectSet set, int32_t n) {
  if (!set || n < 0 || n >= ReadHead(set).count) return 0;
  MemLocked<uint8_t> p(set);
  Entry e;
  std::memcpy(&e, p.get() + SUBJECT_HEADER + n * SUBJECT_ENTRY, sizeof e);
  return e.recordId;
}

void SubjectFreeSet(SubjectSet set) {
  if (set) MemFree(set);
}

void SubjectSortSet(SubjectSet set, int16_t sortKind) {
  if (!set || sortKind < 1 || sortKind > INDEX_KIND_MAX || sortKind == 6) return;
  int32_t count = ReadHead(set).count;
  if (count < 2) return;
  std::vector<Entry> entries(static_cast<size_t>(count));
  {
    MemLocked<uint8_t> p(set);
    std::memcpy(entries.data(), p.get() + SUBJECT_HEADER, entries.size() * sizeof(Entry));
  }
  int32_t highest = 0;
  for (const Entry& e : entries)
    highest = std::max(highest, e.sortKey);
  std::vector<int32_t> rank(static_cast<size_t>(highest) + 1, INT32_MAX);
  MemOwned order(IndexGetOrderedList(sortKind, INDEX_SEX_ALL, 0));
  int32_t people = IdListGetCount(order.get());
  for (int32_t i = 0; i < people; ++i) {
    uint32_t v = IdListGetAt(order.get(), i);
    if ((v & IDLIST_TYPE_MASK) != IDLIST_PERSON) continue;
    int32_t person = static_cast<int32_t>(v & IDLIST_ID_MASK);
    if (person > 0 && person <= highest && rank[static_cast<size_t>(person)] == INT32_MAX)
      rank[static_cast<size_t>(person)] = i;
  }
  auto key = [&](const Entry& e) {
    return e.sortKey > 0 ? rank[static_cast<size_t>(e.sortKey)] : INT32_MAX;
  };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
  MemLocked<uint8_t> p(set);
  std::memcpy(p.get() + SUBJECT_HEADER, entries.data(), entries.size() * sizeof(Entry));
}
