// The Register's numbering: the list of entries in register order, built breadth first from a
// couple, and what the web pages ask of it (pages of a generation, neighbouring pages, links
// to an entry). A person's first entry is also kept in a side index, so the sentences and
// children lists that ask for register numbers do not walk the list each time.
#include "reports/register.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "output/html_writer.h"
#include "reports/report_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

// Numbers a couple's descendants in one growing block and answers questions about the result.
// RegisterCreate must come first; RegisterBuild then uses the list as its own queue, reading
// entries from the front while RegisterAdd appends their children at the end. RegisterAdd also
// sets the page group and records the person's first number in gFirstNumber, which RegisterBuild
// consults to avoid numbering anyone twice. The page and link functions only read the finished
// list. The block and the index belong together and are emptied together by RegisterFree.
MemHandle gRegisterList = 0;

namespace {

std::unordered_map<int32_t, int32_t> gFirstNumber; // person id -> register number

RegisterEntry* Entries(RegisterListHeader* head) {
  return reinterpret_cast<RegisterEntry*>(head + 1);
}

int32_t Count() {
  if (!gRegisterList) return 0;
  MemLocked<RegisterListHeader> head(gRegisterList);
  return head->count;
}

// Copies the entry out, so the caller holds no pointer into the block while RegisterAdd may move
// it.
bool ReadEntry(int32_t number, RegisterEntry& out) {
  if (!gRegisterList || number < 1) return false;
  MemLocked<RegisterListHeader> head(gRegisterList);
  if (number > head->count) return false;
  out = Entries(head.get())[number - 1];
  return true;
}

// Without a running job each word reads as 0; for RegisterBuild that means a generation limit of
// 0, and only the first person is numbered.
int16_t JobWord(int word) {
  return gReportJob ? gReportJob->tmpl.words[word] : 0;
}

// The layout length is checked before the cast, so a job with a missing or short layout counts as
// not numbering childless descendants.
bool NumberChildless() {
  if (!gReportJob || gReportJob->layoutLength < static_cast<int32_t>(sizeof(ReportLayout)))
    return false;
  return reinterpret_cast<const ReportLayout*>(ReportJobLayout(gReportJob))->childrenSwitch != 0;
}

// The first person of the couple: the husband, unless there is none, or he was married only
// here and the wife was married again (then her marriages are all told).
int32_t FirstPerson(int32_t familyId) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  if (husband <= 0) return wife;
  if (wife <= 0) return husband;
  // Spouse families are counted from 0, so index 1 asks for a second marriage. A husband with one
  // family and a wife with two makes the wife the first person; if both have two, it is the
  // husband.
  bool husbandAgain = PersonGetSpouseFamily(husband, 1) > 0;
  bool wifeAgain = PersonGetSpouseFamily(wife, 1) > 0;
  return !husbandAgain && wifeAgain ? wife : husband;
}

} // namespace

int16_t RegisterCreate() {
  RegisterFree();
  // Room for 500 entries of 20 bytes after the 12-byte header, 10012 bytes.
  gRegisterList = MemAlloc(REGISTER_START_BYTES);
  if (!gRegisterList) return 1;
  MemLocked<RegisterListHeader> head(gRegisterList);
  head->totalBytes = REGISTER_START_BYTES;
  head->capacity = REGISTER_START_ENTRIES;
  head->count = 0;
  return 0;
}

void RegisterFree() {
  if (gRegisterList) MemFree(gRegisterList);
  gRegisterList = 0;
  gFirstNumber.clear();
}

int32_t RegisterAdd(int32_t personId, int32_t parentId, int32_t familyId, int16_t generation) {
  if (!gRegisterList) return 0;
  int32_t count = 0, capacity = 0;
  {
    // This lock ends with its block, before the reallocation that may move the memory; the list is
    // locked anew afterwards.
    MemLocked<RegisterListHeader> head(gRegisterList);
    count = head->count;
    capacity = head->capacity;
  }
  if (count >= capacity) {
    // At 500 entries the list grows to 550, or 11012 bytes. If that fails, 0 is returned before
    // the header is changed or an entry added.
    int32_t grown = count + REGISTER_GROW_ENTRIES;
    uint32_t bytes =
        sizeof(RegisterListHeader) + static_cast<uint32_t>(grown) * sizeof(RegisterEntry);
    if (!MemRealloc(gRegisterList, bytes)) return 0;
    MemLocked<RegisterListHeader> head(gRegisterList);
    head->capacity = grown;
  }
  MemLocked<RegisterListHeader> head(gRegisterList);
  RegisterEntry* entries = Entries(head.get());
  RegisterEntry& e = entries[count];
  e = RegisterEntry{};
  e.personId = personId;
  e.familyId = familyId;
  e.parentId = parentId;
  e.generation = generation;
  // The group rises by one when the family differs from the entry before. Families -1, 7, 7, 9
  // give groups 1, 2, 2, 3, so a family's children share a page only while they stand next to each
  // other.
  e.group =
      count == 0 ? 1 : entries[count - 1].group + (entries[count - 1].familyId != familyId ? 1 : 0);
  head->count = count + 1;
  // try_emplace leaves an existing number alone, so a person added twice is still found under the
  // first one.
  gFirstNumber.try_emplace(personId, count + 1);
  return count + 1;
}

int32_t RegisterFindPerson(int32_t personId) {
  auto it = gFirstNumber.find(personId);
  return it == gFirstNumber.end() ? 0 : it->second;
}

int32_t RegisterGetEntry(int32_t number, int32_t* parentId, int32_t* familyId, int16_t* generation,
                         int32_t* group) {
  RegisterEntry e{};
  bool found = ReadEntry(number, e);
  if (parentId) *parentId = found ? e.parentId : 0;
  if (familyId) *familyId = found ? e.familyId : 0;
  if (generation) *generation = found ? e.generation : 0;
  if (group) *group = found ? e.group : 0;
  return found ? e.personId : 0;
}

// Walks from entry 1, so it expects a freshly created list. Without a list or a first person it
// returns the present count and adds nothing.
int32_t RegisterBuild(int32_t familyId) {
  int32_t first = FirstPerson(familyId);
  if (first <= 0 || !gRegisterList) return Count();
  BusySetCursor(-1);
  RegisterAdd(first, -1, -1, 1);
  int16_t generations = JobWord(JOB_REGISTER_GENERATIONS);
  bool directOnly = JobWord(JOB_DIRECT_LINES) != 0;
  bool markedOnly = JobWord(JOB_MARKED_ONLY) != 0;
  bool childless = NumberChildless();
  for (int32_t n = 1;; ++n) {
    RegisterEntry e{};
    // Entries are appended generation by generation, so the first one at the limit ends the whole
    // walk. With a limit of 3, generations 1 and 2 are expanded and those of generation 3 are
    // numbered but not followed.
    if (!ReadEntry(n, e) || e.generation >= generations) break;
    int32_t families[LINK_MAX_SPOUSES] = {};
    int16_t familyCount = 0;
    for (int16_t i = 0; i < LINK_MAX_SPOUSES; ++i) {
      int32_t f = PersonGetSpouseFamily(e.personId, i);
      if (f <= 0) break;
      families[familyCount++] = f;
    }
    for (int16_t i = 0; i < familyCount; ++i) {
      for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
        int16_t mark = 0, status = 0;
        int32_t child = FamilyGetChild(families[i], c, &mark, &status);
        if (child <= 0) break;
        // A child skipped here or by the next test is not queued, so its own descendants are not
        // reached through it.
        if (directOnly && !mark) continue;
        if (markedOnly && !ListTestFlag(REC_PERSON, child, 1)) continue;
        // Someone descended from the couple by two lines keeps the first number and is not
        // expanded again, which also stops the walk from going round in circles on looped links.
        if (RegisterFindPerson(child)) continue;
        if (!childless) {
          // Reads into the shared gPersonRec2, overwriting what it held. A child whose record
          // cannot be read is left out, as is one without children.
          if (ListReadRecord(REC_PERSON, gPersonRec2, child)) continue;
          if (!PersonRecHasChildren(gPersonRec2)) continue;
        }
        if (!RegisterAdd(child, e.personId, families[i], static_cast<int16_t>(e.generation + 1)))
          break;
      }
    }
  }
  BusySetCursor(0);
  return Count();
}

int32_t RegisterGetGenerationPage(int16_t generation) {
  if (!gRegisterList || generation < 1) return 0;
  MemLocked<RegisterListHeader> head(gRegisterList);
  const RegisterEntry* entries = Entries(head.get());
  for (int32_t i = 0; i < head->count; ++i)
    if (entries[i].generation == generation) return entries[i].group;
  return 0;
}

void RegisterGetAdjacentPages(int32_t group, int32_t* previous, int32_t* next) {
  int32_t before = 0, after = 0;
  if (gRegisterList && group > 0) {
    MemLocked<RegisterListHeader> head(gRegisterList);
    const RegisterEntry* entries = Entries(head.get());
    const RegisterEntry* end = entries + head->count;
    // Groups rise along the list, so the group's entries are one run.
    auto byGroup = [](const RegisterEntry& e, int32_t g) { return e.group < g; };
    const RegisterEntry* firstOf = std::lower_bound(entries, end, group, byGroup);
    if (firstOf != end && firstOf->group == group) {
      const RegisterEntry* past = std::lower_bound(firstOf, end, group + 1, byGroup);
      if (firstOf != entries) before = (firstOf - 1)->group;
      if (past != end) after = past->group;
    }
  }
  if (previous) *previous = before;
  if (next) *next = after;
}

void RegisterFormatLink(char* out, int32_t number) {
  if (!out) return;
  // Set empty at once, so an unknown number or a missing page name leaves an empty link.
  out[0] = 0;
  RegisterEntry e{};
  if (number <= 0 || !ReadEntry(number, e)) return;
  char page[PATH_FULL_MAX + 1] = {};
  WebMakePageName(nullptr, page, e.group, REPORT_REGISTER, HTML_CURRENT_ANY_NUMBERED, nullptr);
  if (!page[0]) return;
  std::string link = std::string(page) + "#P" + std::to_string(e.personId);
  // A link too long for the buffer is cut to fit and still ends with a zero byte.
  std::snprintf(out, REGISTER_LINK_SIZE, "%s", link.c_str());
}
