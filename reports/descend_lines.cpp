// The descendant lines table: built breadth first from a couple, ordered as an outline and
// cut into pages. The walk's queue grows with the family (no people are dropped however wide
// the descendants are), and a line whose descendant already appears above it on its own
// branch (a damaged file where someone is their own descendant) is not expanded, so the walk
// always ends.
#include "reports/descend_lines.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/shared_numbers.h"
#include "core/tagged_record.h"
#include "output/html_writer.h"
#include "output/report_job.h"
#include "ui/msgbox.h"
#include "ui/progress.h"

#include <cassert>
#include <cstdio>
#include <new>
#include <vector>

// Holds the outline of a couple's descendants, one line per person and family, and answers
// questions about it. DescendBuild creates the table if needed, lets Build append lines generation
// by generation, then has DescendAssignPages work out the outline order and the page numbers. A
// line's index stays the same once added, and parentLine, order and the lookups refer to lines by
// it. The order, page and adjacent-page queries have answers only after the pages are assigned.
// DescendFormatEntryLink also depends on gDescendCurrentPage, which must name the page being
// written.
int32_t gDescendCurrentPage = 0;

namespace {

constexpr uint8_t FAMILY_HAS_LINE = 1;
constexpr uint8_t FAMILY_DUPLICATE = 2;
constexpr int32_t BUSY_EVERY = 256;

// Invariants: lines[i].parentLine < i; order holds every index once after the page
// assignment; familyBits[f] is set for every family f that has a line.
struct DescendTable {
  bool exists = false;
  int32_t capacity = 0;
  int32_t pages = 0;
  std::vector<DescendLine> lines;
  // Maps an outline position to a line index; lines itself stays in breadth-first order.
  std::vector<int32_t> order;
  std::vector<uint8_t> familyBits; // by family id
  std::vector<uint8_t> unexpanded; // by line: a duplicate branch shown at its first line
};

DescendTable gTable;

// A family outside the vector reads as having no line yet.
uint8_t FamilyBits(int32_t familyId) {
  if (familyId < 0 || static_cast<size_t>(familyId) >= gTable.familyBits.size()) return 0;
  return gTable.familyBits[static_cast<size_t>(familyId)];
}

void SetFamilyBit(int32_t familyId, uint8_t bit) {
  if (familyId < 0) return;
  // Grows for an id above the last number scanned; resizing keeps the bits already set.
  if (static_cast<size_t>(familyId) >= gTable.familyBits.size())
    gTable.familyBits.resize(static_cast<size_t>(familyId) + 1, 0);
  gTable.familyBits[static_cast<size_t>(familyId)] |= bit;
}

int32_t LastFamilyNumber() {
  int32_t last = 0;
  ListScan(REC_FAMILY, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

int16_t JobWord(int word, int16_t fallback) {
  return gReportJob ? gReportJob->tmpl.words[word] : fallback;
}

// Whether personId is the descendant of line or of a line above it on its branch.
bool OnOwnBranch(int32_t line, int32_t personId) {
  // Ends at the first line, whose parentLine is -1; each step goes to a smaller index, so the walk
  // cannot circle.
  for (int32_t at = line; at >= 0; at = gTable.lines[static_cast<size_t>(at)].parentLine)
    if (gTable.lines[static_cast<size_t>(at)].personId == personId) return true;
  return false;
}

struct Child {
  int32_t personId;
  int16_t direct;
};

// The family's partners and children as the record holds them (gap-free ranges, at most 50).
bool ReadFamily(MemHandle rec, int32_t familyId, std::vector<Child>& children) {
  children.clear();
  if (familyId < 1 || ListReadRecord(REC_FAMILY, rec, familyId) != 0) return false;
  for (int16_t i = 0; i < LINK_MAX_CHILDREN; ++i) {
    // Reset on each pass, so a link left unfilled reads as 0 and ends the list.
    int32_t link = 0;
    RecGetLong(rec, static_cast<int16_t>(TAG_CHILDREN + i), &link);
    if (link == 0) break;
    const uint32_t value = static_cast<uint32_t>(link);
    // The low 24 bits are the person id and the whole value decides whether the child is direct:
    // 0x01000005 is person 5.
    children.push_back({static_cast<int32_t>(value & 0xFFFFFF), LinkChildIsDirect(value)});
  }
  return true;
}

void ReadSpouseFamilies(MemHandle rec, int32_t personId, std::vector<int32_t>& families) {
  families.clear();
  if (personId < 1 || ListReadRecord(REC_PERSON, rec, personId) != 0) return;
  for (int16_t i = 0; i < LINK_MAX_SPOUSES; ++i) {
    int32_t family = 0;
    RecGetLong(rec, static_cast<int16_t>(TAG_SPOUSES + i), &family);
    if (family == 0) break;
    families.push_back(family);
  }
}

bool FamilyHasChild(MemHandle rec, int32_t familyId) {
  if (familyId < 1 || ListReadRecord(REC_FAMILY, rec, familyId) != 0) return false;
  int32_t link = 0;
  // The first slot is enough, because the children are stored without gaps.
  RecGetLong(rec, TAG_CHILDREN, &link);
  return link != 0;
}

// Returns the number of lines, 0 if the first family cannot be read, or -1 if a record buffer
// cannot be had.
int32_t Build(int32_t familyId, int16_t removeDuplicates, int16_t allFamilies) {
  int16_t generations = JobWord(JOB_DESCEND_GENERATIONS, DESCEND_GENERATIONS_DEFAULT);
  if (generations < 1) generations = DESCEND_GENERATIONS_DEFAULT;
  const bool directOnly = JobWord(JOB_DESCEND_DIRECT_ONLY, 0) != 0;
  const bool markedOnly = JobWord(JOB_DESCEND_MARKED_ONLY, 0) != 0;

  gTable.lines.clear();
  gTable.unexpanded.clear();
  gTable.order.clear();
  gTable.familyBits.assign(static_cast<size_t>(LastFamilyNumber()) + 1, 0);
  gTable.pages = 0;
  // One above the last family id, so numbers for repeated families do not collide with those that
  // use the family id itself: with last family 200 the first repeat gets 201.
  int32_t nextChartNumber = static_cast<int32_t>(gTable.familyBits.size());

  MemOwned familyRec(MemAlloc(1000)), personRec(MemAlloc(1000)), scratch(MemAlloc(1000));
  if (!familyRec || !personRec || !scratch) return -1;

  int32_t husband = 0, wife = 0;
  if (familyId < 1 || ListReadRecord(REC_FAMILY, familyRec.get(), familyId) != 0) return 0;
  RecGetLong(familyRec.get(), TAG_HUSBAND, &husband);
  RecGetLong(familyRec.get(), TAG_WIFE, &wife);
  // The husband heads the outline, or the wife if the record has no husband.
  DescendLine first{familyId, husband ? husband : wife, 0, familyId, -1, -1, -1, 0, 0, 1, 1};
  // The queue is the lines not yet expanded, in the order they were added: a growing list
  // read from its head.
  std::vector<int32_t> queue;
  queue.push_back(DescendAdd(first));

  std::vector<Child> children;
  std::vector<int32_t> spouseFamilies;
  // Goes by index because the body appends to queue, which would invalidate iterators.
  for (size_t head = 0; head < queue.size(); ++head) {
    if (head % BUSY_EVERY == 0) BusySetCursor(1);
    const int32_t taken = queue[head];
    // A copy, since DescendAdd may move the lines while the children are being added.
    const DescendLine line = gTable.lines[static_cast<size_t>(taken)];
    if (line.generation >= generations) continue;
    if (!ReadFamily(familyRec.get(), line.familyId, children)) continue;
    int16_t childNumber = 0;
    const int16_t childGeneration = static_cast<int16_t>(line.generation + 1);
    for (const Child& child : children) {
      if (directOnly && !child.direct) continue;
      // An unmarked child takes the whole branch below along, because no line means nothing to
      // expand.
      if (markedOnly && ListTestFlag(REC_PERSON, child.personId, 1) == 0) continue;
      ReadSpouseFamilies(personRec.get(), child.personId, spouseFamilies);
      int32_t previous = -1;
      int16_t marriage = 0;
      for (size_t s = 0; s < spouseFamilies.size(); ++s) {
        const int32_t family = spouseFamilies[s];
        const bool last = s + 1 == spouseFamilies.size();
        // Without allFamilies, a family needs children that still fit the generation limit;
        // failing that, the last family stands in so that the person appears once. Of a childless
        // A, a B with children and a childless C, B is taken; if all three are childless, C is.
        const bool takes =
            allFamilies ||
            (childGeneration < generations && FamilyHasChild(scratch.get(), family)) ||
            (last && previous < 0);
        if (!takes) continue;
        // Reached when a second line is about to be added: the first is then marked as one of
        // several marriages.
        if (marriage == 1) DescendMarkFirstMarriage(previous);
        // Must be read before DescendAdd, which sets this very bit for the family.
        const bool seen = (FamilyBits(family) & FAMILY_HAS_LINE) != 0;
        DescendLine added{family,   child.personId,  0,           seen ? nextChartNumber++ : family,
                          -1,       taken,           previous,    childNumber,
                          marriage, childGeneration, child.direct};
        const int32_t index = DescendAdd(added);
        // A duplicate branch is shown once; a descendant met again on their own branch
        // would repeat the branch without end.
        if ((seen && removeDuplicates) || (seen && OnOwnBranch(taken, child.personId))) {
          // The line itself stays in the table, but without an entry in the queue nothing is added
          // below it. With removeDuplicates off, a repeat outside the person's own branch is
          // expanded again.
          SetFamilyBit(family, FAMILY_DUPLICATE);
          gTable.unexpanded[static_cast<size_t>(index)] = 1;
        } else
          queue.push_back(index);
        previous = index;
        ++marriage;
      }
      // Children skipped by the two switches do not get here, so they take no number.
      ++childNumber;
    }
  }
  BusySetCursor(0);
  return static_cast<int32_t>(gTable.lines.size());
}

} // namespace

void DescendCreate() {
  DescendFree();
  gTable.exists = true;
  gTable.capacity = DESCEND_CAPACITY_START;
  gTable.lines.reserve(static_cast<size_t>(gTable.capacity));
  gDescendCurrentPage = 0;
}

void DescendFree() {
  gTable = DescendTable{};
  gDescendCurrentPage = 0;
}

bool DescendExists() {
  return gTable.exists;
}

int32_t DescendCount() {
  return static_cast<int32_t>(gTable.lines.size());
}

int32_t DescendPageCount() {
  return gTable.pages;
}

int32_t DescendAdd(const DescendLine& line) {
  const int32_t count = DescendCount();
  if (count >= gTable.capacity) {
    gTable.capacity = count + DESCEND_CAPACITY_STEP;
    gTable.lines.reserve(static_cast<size_t>(gTable.capacity));
  }
  // Children standing after their parent is what OnOwnBranch, DescendFindChildLine and
  // DescendAssignPages rely on.
  assert(line.parentLine < count);
  gTable.lines.push_back(line);
  // Kept in step with lines: one entry for each, at the same index.
  gTable.unexpanded.push_back(0);
  SetFamilyBit(line.familyId, FAMILY_HAS_LINE);
  return count;
}

int16_t DescendGetLine(DescendLine& out, int32_t index) {
  if (index < 0 || index >= DescendCount()) return 1;
  out = gTable.lines[static_cast<size_t>(index)];
  return 0;
}

int16_t DescendMarkFirstMarriage(int32_t index) {
  if (index < 0 || index >= DescendCount()) return 1;
  // -2 is no line index, yet it differs from the -1 of an only marriage; DescendFormatOutline uses
  // that to decide on a letter.
  gTable.lines[static_cast<size_t>(index)].prevMarriage = -2;
  return 0;
}

// Returns the earliest line in breadth-first order, so for a repeated branch the first appearance,
// or -1 if there is none.
int32_t DescendFindPersonFamily(int32_t personId, int32_t familyId) {
  for (int32_t i = 0; i < DescendCount(); ++i) {
    const DescendLine& l = gTable.lines[static_cast<size_t>(i)];
    if (l.personId == personId && l.familyId == familyId) return i;
  }
  return -1;
}

int32_t DescendFindPerson(int32_t personId) {
  for (int32_t i = 0; i < DescendCount(); ++i)
    if (gTable.lines[static_cast<size_t>(i)].personId == personId) return i;
  return -1;
}

int32_t DescendFindChildLine(int32_t parentLine, int32_t personId) {
  // Children stand after their parent, so the search can skip everything up to it; a parentLine of
  // -1 starts at 0 and can find the first line.
  for (int32_t i = parentLine + 1; i < DescendCount(); ++i) {
    const DescendLine& l = gTable.lines[static_cast<size_t>(i)];
    if (l.parentLine == parentLine && l.personId == personId) return i;
  }
  return -1;
}

bool DescendIsDuplicateLine(int32_t index) {
  // True just for the line left unexpanded, whereas DescendIsDuplicateFamily also holds for the
  // family's expanded line.
  return index >= 0 && index < DescendCount() && gTable.unexpanded[static_cast<size_t>(index)] != 0;
}

bool DescendIsDuplicateFamily(int32_t familyId) {
  return (FamilyBits(familyId) & FAMILY_DUPLICATE) != 0;
}

int32_t DescendBuild(int32_t familyId, int32_t linesPerPage, int16_t removeDuplicates,
                     int16_t allFamilies) {
  if (!gTable.exists) DescendCreate();
  int32_t built = -1;
  try {
    built = Build(familyId, removeDuplicates, allFamilies);
  } catch (const std::bad_alloc&) {
    // An allocation failing in the middle of the walk is treated like missing record buffers.
    built = -1;
  }
  // Build has not reached its own cursor reset here. The half-built lines are dropped so that
  // later calls find an empty table, and 0 is returned after the message.
  if (built < 0) {
    BusySetCursor(0);
    MsgBoxShow(MSG_NO_MEMORY, 0);
    gTable.lines.clear();
    gTable.unexpanded.clear();
    return 0;
  }
  return DescendAssignPages(linesPerPage);
}

int32_t DescendAssignPages(int32_t linesPerPage) {
  const int32_t count = DescendCount();
  gTable.order.clear();
  gTable.pages = 0;
  if (count == 0) return 0;
  if (linesPerPage < 1) linesPerPage = DESCEND_LINES_PER_PAGE;
  // Each line followed by the lines of its children, children in the order they were added.
  std::vector<int32_t> firstChild(static_cast<size_t>(count), -1),
      nextSibling(static_cast<size_t>(count), -1), lastChild(static_cast<size_t>(count), -1);
  // Links the children of each line into a chain in one pass: firstChild starts it, nextSibling
  // continues it and lastChild marks where to append.
  for (int32_t i = 1; i < count; ++i) {
    const int32_t parent = gTable.lines[static_cast<size_t>(i)].parentLine;
    if (parent < 0 || parent >= i) continue;
    if (lastChild[static_cast<size_t>(parent)] < 0)
      firstChild[static_cast<size_t>(parent)] = i;
    else
      nextSibling[static_cast<size_t>(lastChild[static_cast<size_t>(parent)])] = i;
    lastChild[static_cast<size_t>(parent)] = i;
  }
  gTable.order.reserve(static_cast<size_t>(count));
  std::vector<int32_t> stack{0};
  while (!stack.empty()) {
    const int32_t at = stack.back();
    stack.pop_back();
    gTable.order.push_back(at);
    std::vector<int32_t> kids;
    for (int32_t c = firstChild[static_cast<size_t>(at)]; c >= 0;
         c = nextSibling[static_cast<size_t>(c)])
      kids.push_back(c);
    // Pushed in reverse so that the first child is popped first and its whole branch is listed
    // before the second child.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      stack.push_back(*it);
  }
  // Pages count from 1: with 40 lines per page, position 39 is on page 1 and position 40 on page
  // 2.
  for (size_t p = 0; p < gTable.order.size(); ++p)
    gTable.lines[static_cast<size_t>(gTable.order[p])].page =
        static_cast<int32_t>(p) / linesPerPage + 1;
  // Rounds up: 81 lines at 40 per page give 80 / 40 + 1 = 3 pages.
  gTable.pages = (static_cast<int32_t>(gTable.order.size()) - 1) / linesPerPage + 1;
  return count;
}

int32_t DescendOrderAt(int32_t position) {
  if (position < 0 || static_cast<size_t>(position) >= gTable.order.size()) return -1;
  return gTable.order[static_cast<size_t>(position)];
}

void DescendGetAdjacentPages(int32_t page, int32_t* previous, int32_t* next) {
  // 0 stands for no such page, since page numbers start at 1.
  int32_t before = 0, after = 0;
  if (gTable.pages > 1) {
    if (page > 1) before = page - 1;
    if (page < gTable.pages) after = page + 1;
  }
  if (previous) *previous = before;
  if (next) *next = after;
}

char DescendFormatOutline(std::string& out, int32_t index, int16_t mode, int16_t withGeneration) {
  out.clear();
  if (mode == 0 || index < 0 || index >= DescendCount()) return 0;
  // Mode 1 gives the line's own part, a higher mode the dotted path from the first line. A second
  // child in a second marriage under the first line gives "2b" or "1.2b"; with the generation the
  // latter becomes "(2) 1.2b".
  const DescendLine& own = gTable.lines[static_cast<size_t>(index)];
  // A branch is never longer than the table; the bound keeps a damaged chain from looping.
  int32_t steps = 0;
  for (int32_t at = index; at >= 0 && steps <= DescendCount(); ++steps) {
    const DescendLine& l = gTable.lines[static_cast<size_t>(at)];
    std::string part = std::to_string(l.childNumber + 1);
    // The letter appears only if the person has several lines here; it starts again at a after 26
    // marriages.
    if (l.prevMarriage != -1) part += static_cast<char>('a' + l.marriageIndex % 26);
    if (!out.empty() && mode > 1) part += '.';
    // The walk goes upwards, so each ancestor's part is put in front.
    out = part + out;
    if (mode == 1) break;
    at = l.parentLine;
  }
  if (withGeneration)
    out = "(" + std::to_string(own.generation) + ")" + (out.empty() ? "" : " ") + out;
  // The first character of the finished text, which is the bracket if the generation was added.
  return out.empty() ? 0 : out[0];
}

std::string DescendAnchorName(int32_t personId, int32_t familyId) {
  char anchor[48];
  // Person 12 in family 7 gives "P12F7". Links are built from the same name, so a change here must
  // reach the anchors they point to.
  std::snprintf(anchor, sizeof anchor, "P%ldF%ld", static_cast<long>(personId),
                static_cast<long>(familyId));
  return anchor;
}

void DescendFormatEntryLink(std::string& out, int32_t index, int16_t reportKind) {
  out.clear();
  if (index < 0 || index >= DescendCount()) return;
  const DescendLine& l = gTable.lines[static_cast<size_t>(index)];
  // A target on the page being written needs no file name, just "#" and the anchor.
  if (l.page != gDescendCurrentPage) {
    char name[PATH_FULL_MAX + 1] = {};
    // After the last page only the index pages link here, from their own folder.
    const int16_t from = gDescendCurrentPage < 0 ? WEB_FOLDER_INDEX : gWebFolderNo;
    WebMakePageName(nullptr, name, l.page, reportKind, from, nullptr);
    out = name;
  }
  out += "#" + DescendAnchorName(l.personId, l.familyId);
}
