// The Enhanced Hourglass chart's walk and rows. The ancestor walk follows the husband's line
// first and each wife's line on the way back down, listing the direct ancestors and the
// families where a line ends; every such family is then expanded downward level by level,
// and the boxes are written from the lowest level up.
#include "reports/hourglass_chart.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/chart_data.h"
#include "reports/report_layout.h"
#include "ui/msgbox.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int16_t MSG_NO_MEMORY = 26;
constexpr int16_t MSG_NOTHING_TO_REPORT = 28;
constexpr int16_t PROGRESS_ANCESTORS = 28;   // "Locating ancestors"
constexpr int16_t PROGRESS_DESCENDANTS = 29; // "Locating descendants"
constexpr int16_t PROGRESS_CHART = 37;       // "Creating chart"
constexpr int32_t ID_MAP_CAPACITY = 1000;
constexpr size_t JOBS_FIRST = 10, BOXES_FIRST = 50;
constexpr size_t LEVEL_STACK_SIZE = 200;
constexpr int16_t EXTRAS_MODE = 3;
constexpr int32_t QUEUE_ROOM_FIRST = 10000;

// Working flags of one person or family during a run.
enum : uint8_t {
  HAS_BOX = 1,      // person: already has a box (or is a direct ancestor)
  SHOWN_BEFORE = 2, // person: appears more than once (the repeat mark)
  EXPANDED = 1,     // family: its children were expanded
  WALKED = 2,       // family: walked as an ancestral family
};

struct HourglassRun {
  int32_t source = 0;
  int16_t up = 1, down = 0;
  bool markedOnly = false;
  std::vector<uint8_t> userMarked; // the user's marks as they were, with the source added
  std::vector<uint8_t> people, families;
  std::vector<HourglassJob> jobs;
  std::set<std::tuple<int32_t, int32_t, int16_t, int32_t>> ancestorBoxes;
  std::vector<HourglassBox> boxes;
  std::vector<int32_t> levelStack;
  MemOwned record; // the person or family record being read
};

HourglassRun* gRun = nullptr;

int32_t LastUsed(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

uint8_t* PersonFlags(int32_t id) {
  if (!gRun || id <= 0 || static_cast<size_t>(id) >= gRun->people.size()) return nullptr;
  return &gRun->people[static_cast<size_t>(id)];
}

uint8_t* FamilyFlags(int32_t id) {
  if (!gRun || id <= 0 || static_cast<size_t>(id) >= gRun->families.size()) return nullptr;
  return &gRun->families[static_cast<size_t>(id)];
}

bool PersonHas(int32_t id, uint8_t flag) {
  const uint8_t* f = PersonFlags(id);
  return f && (*f & flag);
}

void PersonSet(int32_t id, uint8_t flag) {
  if (uint8_t* f = PersonFlags(id)) *f |= flag;
}

bool FamilyHas(int32_t id, uint8_t flag) {
  const uint8_t* f = FamilyFlags(id);
  return f && (*f & flag);
}

void FamilySet(int32_t id, uint8_t flag) {
  if (uint8_t* f = FamilyFlags(id)) *f |= flag;
}

// A partner or child who takes part: an existing person, and with "Marked Relatives Only"
// one the user had marked (the source always is).
int32_t Present(int32_t personId) {
  if (!PersonFlags(personId) || !ListRecordExists(REC_PERSON, personId)) return 0;
  if (gRun->markedOnly && !gRun->userMarked[static_cast<size_t>(personId)]) return 0;
  return personId;
}

bool FamilyExists(int32_t familyId) {
  return FamilyFlags(familyId) && ListRecordExists(REC_FAMILY, familyId);
}

void Partners(int32_t familyId, int32_t& husband, int32_t& wife) {
  husband = wife = 0;
  if (FamilyExists(familyId)) FamilyGetPartners(familyId, &husband, &wife);
}

// The person's preferred parent family, when it still has a partner who takes part and was
// not walked yet (so a person who is his own ancestor ends the walk).
int32_t ParentFamily(int32_t personId) {
  const int32_t family = PersonGetParentFamily(personId);
  if (!FamilyExists(family) || FamilyHas(family, WALKED)) return 0;
  int32_t h = 0, w = 0;
  Partners(family, h, w);
  return Present(h) || Present(w) ? family : 0;
}

std::vector<int32_t> SpouseFamilies(int32_t personId) {
  std::vector<int32_t> out;
  const MemHandle rec = gRun->record.get();
  if (ListReadRecord(REC_PERSON, rec, personId) != 0) return out;
  for (int16_t s = 0; s < LINK_MAX_SPOUSES; ++s) {
    int32_t family = 0;
    RecGetLong(rec, static_cast<int16_t>(TAG_SPOUSES + s), &family);
    if (family == 0) break;
    out.push_back(family);
  }
  return out;
}

std::vector<int32_t> Children(int32_t familyId) {
  std::vector<int32_t> out;
  const MemHandle rec = gRun->record.get();
  if (!FamilyExists(familyId) || ListReadRecord(REC_FAMILY, rec, familyId) != 0) return out;
  for (int16_t n = 0; n < LINK_MAX_CHILDREN; ++n) {
    int32_t value = 0;
    RecGetLong(rec, static_cast<int16_t>(TAG_CHILDREN + n), &value);
    const auto link = static_cast<ChildLink>(value);
    if (!LinkChildPresent(link, n)) break;
    out.push_back(static_cast<int32_t>(link & LINK_ID_MASK));
  }
  return out;
}

// The ancestor walk: the husband's line first, each wife's line on the way back down.
void WalkAncestors() {
  HourglassRun& run = *gRun;
  int32_t family = PersonGetParentFamily(run.source);
  if (!FamilyExists(family)) return;
  int16_t level = 1;
  int32_t sequence = 1;
  auto stack = [&](int16_t l) -> int32_t& { return run.levelStack[static_cast<size_t>(l)]; };
  for (;;) {
    if (static_cast<size_t>(level) + 1 >= run.levelStack.size()) return;
    FamilySet(family, WALKED);
    int32_t husband = 0, wife = 0;
    Partners(family, husband, wife);
    husband = Present(husband);
    wife = Present(wife);
    if (husband) {
      stack(level) = family;
      HourglassAddJob(HOURGLASS_ANCESTOR, husband, family, level, sequence);
      if (level < run.up) {
        if (const int32_t up = ParentFamily(husband)) {
          family = up;
          ++level;
          continue;
        }
      }
    }
    stack(level) = 0;
    const int32_t wifeParents = wife && level < run.up ? ParentFamily(wife) : 0;
    if (husband && wife && wifeParents) {
      HourglassAddJob(HOURGLASS_WIFE_GOES_ON, 0, family, level, sequence);
      ++sequence;
      HourglassAddJob(HOURGLASS_ANCESTOR, wife, family, level, sequence);
      family = wifeParents;
      ++level;
      continue;
    }
    if (wife) HourglassAddJob(HOURGLASS_ANCESTOR, wife, family, level, sequence);
    HourglassAddJob(HOURGLASS_BOTH_END, 0, family, level, sequence);
    ++sequence;
    // Back down to the nearest family whose wife's line is still to be followed.
    bool upAgain = false;
    while (level > 0 && !upAgain) {
      if (stack(level) == 0) {
        --level;
        continue;
      }
      family = stack(level);
      stack(level) = 0;
      int32_t h = 0, w = 0;
      Partners(family, h, w);
      w = Present(w);
      int32_t parents = 0;
      if (w) {
        HourglassAddJob(HOURGLASS_ANCESTOR, w, family, level, sequence);
        parents = ParentFamily(w);
      }
      if (parents) {
        family = parents;
        ++level;
        upAgain = true;
      } else {
        HourglassAddJob(HOURGLASS_WIFE_ENDS, 0, family, level, sequence);
        ++sequence;
      }
    }
    if (!upAgain) return;
  }
}

int16_t BoldValue() {
  return ChartLayout().boldMode;
}

} // namespace

void HourglassAddJob(int16_t kind, int32_t personId, int32_t familyId, int16_t level,
                     int32_t sequence) {
  if (!gRun) return;
  if (kind == HOURGLASS_ANCESTOR) {
    if (personId <= 0) return;
    PersonSet(personId, HAS_BOX);
    gRun->ancestorBoxes.emplace(personId, familyId, level, sequence);
  }
  if (gRun->jobs.size() == gRun->jobs.capacity()) gRun->jobs.reserve(gRun->jobs.size() + 50);
  gRun->jobs.push_back(HourglassJob{personId, familyId, sequence, kind, level});
}

int16_t HourglassIsAncestorBox(int32_t personId, int32_t familyId, int16_t level,
                               int32_t sequence) {
  if (!gRun) return 0;
  return gRun->ancestorBoxes.count({personId, familyId, level, sequence}) ? 1 : 0;
}

void HourglassAddBox(int32_t personId, int32_t spouseId, int32_t familyId, int32_t parentChartId,
                     int32_t previousChartId, int16_t level, int16_t ancestorMode) {
  if (!gRun) return;
  PersonSet(personId, HAS_BOX);
  if (gRun->boxes.size() == gRun->boxes.capacity()) gRun->boxes.reserve(gRun->boxes.size() + 50);
  gRun->boxes.push_back(HourglassBox{
      ChartIdMapNumber(personId), personId, ChartIdMapNumber(spouseId), spouseId, familyId,
      std::max<int32_t>(parentChartId, 0), previousChartId, level, ancestorMode});
}

void HourglassExpandFamily(int32_t familyId, int16_t kind, int16_t level, int32_t sequence) {
  if (!gRun) return;
  int32_t husband = 0, wife = 0;
  Partners(familyId, husband, wife);
  husband = kind == HOURGLASS_WIFE_ENDS ? 0 : Present(husband);
  wife = kind == HOURGLASS_WIFE_GOES_ON ? 0 : Present(wife);
  // One level at a time: a family whose children come next, and the chart id of the box
  // they descend from (-1 and -2 stand for the husband and the wife the expansion starts
  // from). The lists grow as far as the family's descendants reach.
  struct Entry {
    int32_t family;
    int32_t parent;
  };
  std::vector<Entry> current, next;
  current.reserve(QUEUE_ROOM_FIRST / 2);
  if (husband) current.push_back({0, -1});
  if (wife) current.push_back({0, -2});
  bool ownFamilyMet = false;
  for (int16_t c = static_cast<int16_t>(level - 1); !current.empty() && c >= -1 - gRun->down; --c) {
    next.clear();
    for (const Entry& entry : current) {
      std::vector<int32_t> people;
      if (entry.parent == -1)
        people = {husband};
      else if (entry.parent == -2)
        people = {wife};
      else {
        FamilySet(entry.family, EXPANDED);
        people = Children(entry.family);
      }
      for (int32_t x : people) {
        if (!Present(x)) continue;
        std::vector<int32_t> spouseFamilies = SpouseFamilies(x);
        // Somebody who never married still gets a box of his or her own.
        if (spouseFamilies.empty()) spouseFamilies.push_back(0);
        int32_t previous = 0;
        for (int32_t g : spouseFamilies) {
          const bool anc =
              g != 0 && HourglassIsAncestorBox(x, g, static_cast<int16_t>(c + 1), sequence);
          // The job's own family is met once; its other partner's visit is passed over
          // unless he or she is a direct ancestor in it too.
          bool secondVisit = false;
          if (g == familyId) {
            secondVisit = ownFamilyMet;
            ownFamilyMet = true;
          }
          if (secondVisit && !anc) continue;
          const int32_t chartId = anc || !PersonHas(x, HAS_BOX) ? x : ChartIdMapNew(x);
          bool expand = false, shownBefore = false;
          if (g == 0 || !FamilyExists(g)) {
            shownBefore = chartId != x;
          } else if (FamilyHas(g, EXPANDED)) {
            shownBefore = !anc;
          } else if (!FamilyHas(g, WALKED)) {
            expand = true;
          } else {
            expand = anc;
            shownBefore = !anc;
          }
          int32_t h = 0, w = 0;
          Partners(g, h, w);
          const int32_t spouse = h == x ? w : h;
          int16_t mode = 0;
          if (anc) {
            ChartIdMapDrop(x);
            ChartIdMapDrop(spouse);
            mode = h == x || h == 0 ? 1 : -1;
          }
          if (shownBefore)
            PersonSet(x, SHOWN_BEFORE);
          else
            FamilySet(g, EXPANDED);
          HourglassAddBox(x, spouse, g, entry.parent, previous, c, mode);
          if (expand && !secondVisit) next.push_back({g, chartId});
          previous = chartId;
        }
      }
    }
    std::swap(current, next);
  }
}

void HourglassWriteRow(const HourglassBox& box, int16_t levelOffset) {
  char lead[160];
  std::snprintf(lead, sizeof lead, "%d\t%ld\t%ld\t%ld\t%ld\t%d\t%ld\t", box.level + levelOffset + 1,
                static_cast<long>(box.chartId), static_cast<long>(box.parentChartId),
                static_cast<long>(box.previousChartId),
                static_cast<long>(box.ancestorMode != 0 ? box.spouseChartId : 0), BoldValue(),
                static_cast<long>(box.familyId));
  std::string title;
  ChartNameText(title, box.personId, PersonHas(box.personId, SHOWN_BEFORE) ? 1 : 0, EXTRAS_MODE);
  ChartBoxFields(title, box.personId, LAYOUT_PERSON);
  if (box.ancestorMode == 0 && box.spouseId > 0) {
    title += CHART_BOX_BREAK;
    title += "& ";
    ChartNameText(title, box.spouseId, PersonHas(box.spouseId, SHOWN_BEFORE) ? 1 : 0, EXTRAS_MODE);
    ChartBoxFields(title, box.spouseId, LAYOUT_SPOUSE);
  }
  if (box.ancestorMode != -1) ChartBoxFields(title, box.familyId, LAYOUT_FAMILY);
  OutEmit(std::string(lead) + title + "\r");
}

namespace {

struct ChartRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  ReportJob* previous = gReportJob;
  HourglassRun* previousRun = gRun;
  bool progress = false;
  ~ChartRun() {
    ChartIdMapFree();
    gRun = previousRun;
    if (progress) ProgressClose();
    if (locked) MemUnlock(job.get());
    gReportJob = previous;
    gChartHomePerson = 0;
    BusySetCursor(0);
  }
};

// Everything after the file opened: 0 when nobody got a box, else the follow-up of the file,
// which is closed then.
int16_t Build(HourglassRun& run, const ReportJobTemplate& tmpl, bool& closed) {
  run.record.reset(MemAlloc(1000));
  if (!run.record) throw std::bad_alloc();
  const int32_t lastPerson = LastUsed(REC_PERSON);
  run.up = std::clamp<int16_t>(tmpl.words[JOB_HOURGLASS_UP], 1, 99);
  run.down = std::clamp<int16_t>(tmpl.words[JOB_HOURGLASS_DOWN], 0, 99);
  run.markedOnly = tmpl.words[JOB_HOURGLASS_MARKED_ONLY] != 0;
  run.userMarked.assign(static_cast<size_t>(lastPerson) + 1, 0);
  for (int32_t id = 1; id <= lastPerson; ++id)
    run.userMarked[static_cast<size_t>(id)] = ListTestFlag(REC_PERSON, id, 1) ? 1 : 0;
  if (run.source > 0 && run.source <= lastPerson)
    run.userMarked[static_cast<size_t>(run.source)] = 1;
  run.people.assign(static_cast<size_t>(lastPerson) + 1, 0);
  run.families.assign(static_cast<size_t>(LastUsed(REC_FAMILY)) + 1, 0);
  run.jobs.reserve(JOBS_FIRST);
  run.boxes.reserve(BOXES_FIRST);
  run.levelStack.assign(LEVEL_STACK_SIZE, 0);
  ChartIdMapCreate(ID_MAP_CAPACITY, lastPerson + 1);

  WalkAncestors();
  ProgressSetText(PROGRESS_DESCENDANTS);
  ProgressSetRange(static_cast<int32_t>(run.jobs.size()));
  for (size_t i = 0; i < run.jobs.size(); ++i) {
    const HourglassJob job = run.jobs[i];
    ProgressStep(static_cast<int32_t>(i + 1));
    if (job.kind != HOURGLASS_ANCESTOR)
      HourglassExpandFamily(job.familyId, job.kind, job.level, job.sequence);
  }
  if (run.boxes.empty()) return 0;

  // Rows from the lowest level up, each level in box order.
  std::vector<size_t> order(run.boxes.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return run.boxes[a].level < run.boxes[b].level; });
  const int16_t lowest = run.boxes[order.front()].level;
  const int16_t highest = run.boxes[order.back()].level;
  ProgressSetText(PROGRESS_CHART);
  ProgressSetRange(highest - lowest);
  OutBeginPage(1, 0);
  int16_t cancelled = 0;
  int16_t shownLevel = lowest;
  bool first = true;
  for (size_t i : order) {
    const HourglassBox& box = run.boxes[i];
    if (first || box.level != shownLevel) {
      first = false;
      shownLevel = box.level;
      ProgressStep(shownLevel - lowest);
      if (OutCheckDiskSpace(nullptr, 0) != 0) {
        cancelled = 1;
        break;
      }
    }
    HourglassWriteRow(box, static_cast<int16_t>(-lowest));
  }
  OutEndPage(1, CHART_HOURGLASS);
  closed = true;
  return OutCloseReport(cancelled);
}

} // namespace

int16_t HourglassBuildChart(WinHandle owner, int32_t personId) {
  BusySetCursor(-1);
  ReportJobTemplate tmpl{};
  std::memcpy(&tmpl, gFileSettings + FS_OFF_HOURGLASS_JOB, sizeof tmpl);
  tmpl.title[sizeof tmpl.title - 1] = 0;
  tmpl.words[JOB_KIND] = CHART_HOURGLASS;
  tmpl.words[JOB_DEST] = OUT_CHART_DATA;
  ChartRun chart;
  chart.job.reset(OutMakeJob(tmpl));
  ReportJob* job = chart.job ? static_cast<ReportJob*>(MemLock(chart.job.get())) : nullptr;
  if (!job) {
    MsgBoxShow(MSG_NO_MEMORY, 0);
    return 0;
  }
  chart.locked = job;
  gReportJob = job;
  gChartHomePerson = personId;
  if (OutOpenReport(owner, personId) != 1) return 0;
  ProgressOpen(PROGRESS_ANCESTORS, 0, 0);
  chart.progress = true;
  bool closed = false, noMemory = false;
  int16_t result = 0;
  try {
    HourglassRun run;
    run.source = personId;
    gRun = &run;
    result = Build(run, tmpl, closed);
    gRun = chart.previousRun;
  } catch (const std::bad_alloc&) {
    gRun = chart.previousRun;
    noMemory = true;
  }
  if (closed) return result;
  OutCloseReport(1);
  MsgBoxShow(noMemory ? MSG_NO_MEMORY : MSG_NOTHING_TO_REPORT, 0);
  return 0;
}
