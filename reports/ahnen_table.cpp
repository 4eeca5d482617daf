// The Ahnentafel's table: the ancestors breadth-first with their numbers, the web pages they
// fall on, and the lookups the web pages, the name index and the paragraph writers use while
// a report runs.
#include "reports/ahnentafel.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "output/html_writer.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

// Keeps the entries in one memory block that is also the queue of the breadth-first walk:
// AhnenBuild reads entry i, appends that person's parents at the end and goes on until no unread
// entry is left. AhnenCreate has to run first, since an add is refused without a table, and
// AhnenAssignPages comes last because it needs the finished order. Two hash maps beside the block
// give the first index of a person or a number. AhnenAddEntry fills them, and AhnenCreate and
// AhnenFree empty them, so they stay in step with the block.
MemHandle gAhnenTable = 0;
int32_t gAhnenPage = 0;

namespace {

struct TableHead {
  int32_t capacity;
  int32_t count;
};

// A pedigree with many repeated lines, walked without "Remove Duplication", doubles with each
// generation; the table stops there rather than take every byte of memory.
constexpr int32_t kMaxEntries = 1000000;
constexpr int16_t kMarkBit = 1;

// At the limit of 1,000,000 entries, 36 bytes each under the usual alignment, this is about 36 MB,
// well within 32 bits.
uint32_t Bytes(int32_t capacity) {
  return static_cast<uint32_t>(sizeof(TableHead) +
                               static_cast<size_t>(capacity) * sizeof(AhnenEntry));
}

// The table locked for the scope of a call.
class Locked {
public:
  // Without a table p_ stays null and count() answers 0; head() and entries() need a table.
  Locked() : p_(gAhnenTable ? static_cast<uint8_t*>(MemLock(gAhnenTable)) : nullptr) {}
  ~Locked() {
    // Unlocks through the global handle, so gAhnenTable must not change while a Locked is alive.
    if (p_) MemUnlock(gAhnenTable);
  }
  // A copy would unlock the same lock a second time.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  explicit operator bool() const { return p_ != nullptr; }
  TableHead& head() { return *reinterpret_cast<TableHead*>(p_); }
  AhnenEntry* entries() { return reinterpret_cast<AhnenEntry*>(p_ + sizeof(TableHead)); }
  int32_t count() { return p_ ? head().count : 0; }

private:
  uint8_t* p_;
};

// Where each person and each number first appears, kept beside the block so that the
// lookups of the entries, the children lists and the index stay constant in time.
std::unordered_map<int32_t, int32_t> gFirstOfPerson;
std::unordered_map<std::string, int32_t> gFirstOfNumber;

// Takes the 16 raw bytes by length, zero bytes included. A number has just one packed form, so
// equal numbers give equal keys.
std::string Key(const AhnenNumber& number) {
  return std::string(reinterpret_cast<const char*>(number.bytes), sizeof number.bytes);
}

void ClearLookups() {
  gFirstOfPerson.clear();
  gFirstOfNumber.clear();
}

// An id of 0, an absent parent, counts as unmarked.
bool Marked(int32_t personId) {
  return personId > 0 &&
         ListTestFlag(REC_PERSON, static_cast<int32_t>(personId & LINK_ID_MASK), kMarkBit) != 0;
}

} // namespace

ReportJobTemplate AhnenJobGet() {
  ReportJobTemplate job{};
  std::memcpy(&job, gFileSettings + FS_OFF_AHNEN_JOB, sizeof job);
  // Stored bytes could fill the title to its end; the forced NUL bounds it for readers.
  job.title[sizeof job.title - 1] = 0;
  return job;
}

void AhnenJobPut(const ReportJobTemplate& job) {
  std::memcpy(gFileSettings + FS_OFF_AHNEN_JOB, &job, sizeof job);
}

int16_t AhnenCreate() {
  // Releases the table of an earlier run, whose handle would otherwise be overwritten below.
  AhnenFree();
  ClearLookups();
  gAhnenTable = MemAlloc(Bytes(AHNEN_TABLE_STEP));
  if (!gAhnenTable) return 1;
  Locked t;
  t.head() = TableHead{AHNEN_TABLE_STEP, 0};
  gAhnenPage = 0;
  return 0;
}

void AhnenFree() {
  if (gAhnenTable) MemFree(gAhnenTable);
  gAhnenTable = 0;
  ClearLookups();
}

int16_t AhnenAddEntry(const AhnenEntry& entry) {
  if (!gAhnenTable) return 1;
  int32_t capacity = 0, count = 0;
  {
    // This lock ends before MemRealloc, which may move the block; the second lock below fetches
    // the address anew.
    Locked t;
    capacity = t.head().capacity;
    count = t.head().count;
  }
  if (count >= kMaxEntries) return 1;
  if (count >= capacity) {
    capacity = count + AHNEN_TABLE_STEP;
    // On failure neither the header nor the maps have been changed yet.
    if (!MemRealloc(gAhnenTable, Bytes(capacity))) return 1;
  }
  Locked t;
  t.head().capacity = capacity;
  t.entries()[count] = entry;
  t.head().count = count + 1;
  // emplace leaves an existing key alone, so a person entered at index 5 and again at 12 keeps 5.
  gFirstOfPerson.emplace(entry.personId, count);
  gFirstOfNumber.emplace(Key(entry.number), count);
  return 0;
}

// Answers 1 with a copy, which stays valid when the block moves later, or 0 for an index out of
// range, including the -1 of a failed lookup.
int16_t AhnenGetEntry(int32_t index, AhnenEntry* entry) {
  Locked t;
  if (index < 0 || index >= t.count()) return 0;
  if (entry) *entry = t.entries()[index];
  return 1;
}

int32_t AhnenCount() {
  Locked t;
  return t.count();
}

int32_t AhnenBuild(int32_t personId, int32_t familyId) {
  const ReportJobTemplate job = AhnenJobGet();
  const int16_t generations = job.words[AHNEN_JOB_GENERATIONS];
  const bool markedOnly = job.words[AHNEN_JOB_MARKED_ONLY] != 0;
  const bool noDuplicates = job.words[AHNEN_JOB_NO_DUPLICATES] != 0;

  if (personId <= 0) return 0; // nobody to start from
  AhnenEntry first;
  BcdSet(first.number, 1);
  first.personId = personId;
  first.familyId = familyId;
  first.generation = 1;
  if (AhnenAddEntry(first) != 0) return AhnenCount();

  AhnenEntry e;
  // The table grows during the loop, so the end test also sees the parents just appended.
  for (int32_t i = 0; AhnenGetEntry(i, &e); ++i) {
    // A repeated person is not followed again, because the first entry already leads to the same
    // ancestors.
    if (e.firstOccurrence != -1 || e.generation >= generations) continue;
    int32_t father = 0, mother = 0;
    const int32_t parents = PersonGetParents(e.personId, &father, &mother);
    if (parents <= 0) continue;
    // Dropping an unmarked parent also cuts off the line above, as only people in the table are
    // expanded. The starting person is not tested.
    if (markedOnly && !Marked(father)) father = 0;
    if (markedOnly && !Marked(mother)) mother = 0;
    AhnenEntry next;
    BcdCopy(next.number, e.number);
    BcdMultiply(next.number, 2);
    next.generation = static_cast<int16_t>(e.generation + 1);
    next.familyId = parents;
    bool fatherWrites = false;
    if (father > 0) {
      next.personId = father;
      // The lookup must precede the add, or a new person would find the entry being made.
      next.firstOccurrence = noDuplicates ? AhnenFindPerson(father) : -1;
      // A father who is himself a repeat does not write the couple, so the mother then carries the
      // family id.
      fatherWrites = next.firstOccurrence == -1;
      // A refused add ends the walk, but the entries made so far are still paged.
      if (AhnenAddEntry(next) != 0) break;
    }
    // From n = 5 the father is 10 and the mother 11; the 1 is added even without a father, so her
    // number does not shift.
    BcdAdd(next.number, 1);
    if (mother > 0) {
      next.personId = mother;
      next.familyId = fatherWrites ? 0 : parents; // the couple is written with the father
      next.firstOccurrence = noDuplicates ? AhnenFindPerson(mother) : -1;
      if (AhnenAddEntry(next) != 0) break;
    }
  }
  return AhnenAssignPages();
}

// With full generations and no repeats, page 1 is full after index 20, in generation 5. That
// generation began at index 15, so page 1 keeps 0 to 14 and page 2 starts at 15. A generation that
// already opened the page is simply split, as page 3 is after indexes 31 to 51.
int32_t AhnenAssignPages() {
  Locked t;
  const int32_t count = t.count();
  AhnenEntry* e = t.entries();
  int32_t page = 1, pageStart = 0, people = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (people > AHNEN_PAGE_PEOPLE) {
      // The page is full: a generation that began on it moves whole to the next page.
      int32_t start = i;
      if (e[pageStart].generation != e[i - 1].generation) {
        start = i - 1;
        while (start > pageStart && e[start - 1].generation == e[i - 1].generation)
          --start;
      }
      ++page;
      pageStart = start;
      people = 0;
      // Goes back to the moved entries, which get the new page over the old one and are counted
      // again.
      i = start;
    }
    e[i].page = page;
    // Repeats are mere references and do not count towards a full page.
    if (e[i].firstOccurrence == -1) ++people;
  }
  return count;
}

int32_t AhnenFindPerson(int32_t personId) {
  if (!gAhnenTable) return -1;
  const auto it = gFirstOfPerson.find(personId);
  return it == gFirstOfPerson.end() ? -1 : it->second;
}

int32_t AhnenFindNumber(const AhnenNumber& number) {
  if (!gAhnenTable) return -1;
  const auto it = gFirstOfNumber.find(Key(number));
  return it == gFirstOfNumber.end() ? -1 : it->second;
}

int16_t AhnenGetNumber(int32_t index, AhnenNumber* number) {
  AhnenEntry e;
  if (!AhnenGetEntry(index, &e)) return 0;
  if (number) BcdCopy(*number, e.number);
  return 1;
}

void AhnenMakeLink(char* out, const AhnenNumber& number) {
  out[0] = '\0';
  AhnenEntry e;
  // An unknown number gives index -1, which AhnenGetEntry refuses, so out stays empty.
  if (!AhnenGetEntry(AhnenFindNumber(number), &e)) return;
  char page[PATH_FULL_MAX + 1] = {};
  if (e.page != gAhnenPage)
    WebMakePageName(nullptr, page, e.page, REPORT_AHNENTAFEL, gWebFolderNo, nullptr);
  const std::string link = std::string(page) + "#P" + std::to_string(e.personId);
  std::snprintf(out, PATH_FULL_MAX + 1, "%s", link.c_str());
}

// Relies on a page's entries lying together: if page 2 holds indexes 15 to 30, entries 14 and 31
// name its neighbours. A side without a neighbour, or a page without entries, gives 0.
void AhnenGetAdjacentPages(int32_t page, int32_t* previous, int32_t* next) {
  int32_t before = 0, after = 0;
  Locked t;
  const int32_t count = t.count();
  const AhnenEntry* e = t ? t.entries() : nullptr;
  int32_t firstOnPage = -1, lastOnPage = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (e[i].page != page) continue;
    if (firstOnPage < 0) firstOnPage = i;
    lastOnPage = i;
  }
  if (firstOnPage > 0) before = e[firstOnPage - 1].page;
  if (lastOnPage >= 0 && lastOnPage + 1 < count) after = e[lastOnPage + 1].page;
  if (previous) *previous = before;
  if (next) *next = after;
}

int16_t AhnenGetGenerationPage(int16_t generation, int32_t* page) {
  if (page) *page = 0;
  Locked t;
  const int32_t count = t.count();
  // Entries lie in generation order, so the first match opens the generation.
  for (int32_t i = 0; i < count; ++i) {
    const AhnenEntry& e = t.entries()[i];
    if (e.generation != generation) continue;
    if (page) *page = e.page;
    return i > 0 && t.entries()[i - 1].page == e.page ? 1 : 0;
  }
  return 0;
}

int16_t PedigreeHasMarkedParent(int32_t husbandId, int32_t wifeId) {
  for (int32_t person : {husbandId, wifeId}) {
    if (person <= 0) continue;
    int32_t father = 0, mother = 0;
    if (PersonGetParents(person, &father, &mother) <= 0) continue;
    if (Marked(father) || Marked(mother)) return 1;
  }
  return 0;
}
