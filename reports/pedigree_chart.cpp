// The Pedigree Chart as chart data: the ancestors of one person walked depth-first, each
// person before the father's line and the father's line before the mother's, one row per
// box (with the brothers and sisters when the layout lists them). A person reached through a
// second line gets a second box under a new chart id above every person id, with the
// ancestors repeated; with "Remove Duplicates" only a marked box of one row instead.
#include "reports/pedigree.h"

#include "core/bitset.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "output/out_emit.h"
#include "reports/chart_data.h"
#include "reports/report_layout.h"
#include "ui/progress.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

BitSet gPedigreeInChart = 0;
// Begins just above the last person id, as the chart id map does. The ranges do not collide
// because ParentChartId draws new ids from only one of them in a run, depending on "Remove
// Duplicates".
int32_t gPedigreeStubNumber = 0;

namespace {

constexpr int16_t kMarkBit = 1;
constexpr int16_t STR_AMPERSAND = 1107;
constexpr int32_t kMaxChildren = 50;
constexpr int kStackItems = 101; // depth 0 to 99 and the state of the item above the top

// Undoes the run's global changes on every way out of PedigreeBuildChart. It must be constructed
// before gReportJob is replaced, because previous takes the old job at that moment.
struct ChartRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  ReportJob* previous = gReportJob;
  ~ChartRun() {
    BusySetCursor(0);
    ChartIdMapFree();
    if (gPedigreeInChart) BitSetFree(gPedigreeInChart);
    gPedigreeInChart = 0;
    gChartHomePerson = 0;
    // The destructor's body runs before the members are destroyed, so the job is unlocked before
    // its owner lets go of it; locked is null if the lock failed.
    if (locked) MemUnlock(job.get());
    gReportJob = previous;
  }
};

// Without a running job every option reads as 0, that is, as switched off.
int16_t Word(int word) {
  return gReportJob ? gReportJob->tmpl.words[word] : 0;
}
bool NoDuplicates() {
  return Word(PEDIGREE_JOB_NO_DUPLICATES) != 0;
}
bool MarkedOnly() {
  return Word(PEDIGREE_JOB_MARKED_ONLY) != 0;
}
bool Marked(int32_t personId) {
  return personId > 0 && ListTestFlag(REC_PERSON, personId, kMarkBit) != 0;
}
// Without a bit set nobody counts as already having a box.
bool InChart(int32_t personId) {
  return personId > 0 && gPedigreeInChart && BitSetTest(gPedigreeInChart, personId) != 0;
}
void PutInChart(int32_t personId) {
  if (personId > 0 && gPedigreeInChart) BitSetPut(gPedigreeInChart, personId, 1);
}
int16_t Bold() {
  return ChartLayout().boldMode != 0 ? 1 : 0;
}

// The parents as the chart knows them: unmarked ones left out with "Marked Cards Only".
int32_t Parents(int32_t personId, int32_t* father, int32_t* mother) {
  *father = *mother = 0;
  int32_t family = personId > 0 ? PersonGetParents(personId, father, mother) : 0;
  if (family <= 0) return *father = *mother = 0;
  // The family is still answered when both parents drop out here, so callers must test the parents
  // and not the family.
  if (MarkedOnly()) {
    if (!Marked(*father)) *father = 0;
    if (!Marked(*mother)) *mother = 0;
  }
  return family;
}

// A parent's id in the row: the parent himself while he has no box yet, else a second box.
int32_t ParentChartId(int32_t parent, bool* stub) {
  *stub = false;
  // The first box of a person uses the person id itself: parent 40 is chart 40 at first, and gets
  // a different id when met again.
  if (parent <= 0 || !InChart(parent)) return parent;
  if (NoDuplicates()) {
    *stub = true;
    // Each call uses up a number, so it may be asked only once for a box; PedigreeWriteBox keeps
    // the id for both the child's row and the stub's.
    return gPedigreeStubNumber++;
  }
  return ChartIdMapNew(parent);
}

// The father of position n stands at 2n - 1 and the mother at 2n: position 3 has its parents at 5
// and 6. Positions can double with each generation and would leave 32 bits at depth 31, so they
// stop at 29; a 0 then stays 0 further up.
int32_t Sequence(int32_t parentSequence, int depth, int32_t offset) {
  if (depth >= 30 || parentSequence <= 0) return 0;
  return 2 * parentSequence - offset;
}

} // namespace

ReportJobTemplate PedigreeJobGet() {
  ReportJobTemplate job{};
  std::memcpy(&job, gFileSettings + FS_OFF_PEDIGREE_JOB, sizeof job);
  // Ends the title even if the stored bytes hold no zero.
  job.title[sizeof job.title - 1] = 0;
  return job;
}

void PedigreeJobPut(const ReportJobTemplate& job) {
  std::memcpy(gFileSettings + FS_OFF_PEDIGREE_JOB, &job, sizeof job);
}

bool PedigreeLeavesOutSequence() {
  return Word(PEDIGREE_JOB_ONE_PAGE) == 0 && ChartLayout().siblingsAll != 0;
}

void PedigreeWriteRow(const PedigreeRow& row) {
  // Room enough: six numbers of at most 11 characters, each with a tab, take 72.
  char lead[128];
  // The file counts generations from 1 for the source person.
  std::snprintf(lead, sizeof lead, "%d\t%ld\t%ld\t%ld\t%d\t%ld\t", row.generation + 1,
                static_cast<long>(row.chartId), static_cast<long>(row.fatherChartId),
                static_cast<long>(row.motherChartId), row.bold, static_cast<long>(row.personId));
  std::string text = lead;
  if (!PedigreeLeavesOutSequence()) text += std::to_string(row.sequence) + "\t";
  // A chart id that differs from the person id means a further box for somebody already in the
  // chart.
  const int16_t repeated = NoDuplicates() && row.chartId != row.personId ? 1 : 0;
  ChartNameText(text, row.personId, repeated, 3);
  ChartBoxFields(text, row.personId, LAYOUT_PERSON);
  // A row with a family prints only that family's fields; the spouses are listed only when no
  // family was given.
  if (row.familyId > 0) {
    ChartBoxFields(text, row.familyId, LAYOUT_FAMILY);
  } else if (row.listSpouses) {
    char amp[RES_STRING_MAX + 1] = {};
    ResLoadField(amp, STR_AMPERSAND, 0, 0);
    const int16_t slots = PersonFreeSpouseSlot(row.personId);
    for (int16_t n = 0; n < slots; ++n) {
      const int32_t family = PersonGetSpouseFamily(row.personId, n);
      // An empty slot between two families is skipped, not taken as the end.
      if (family <= 0) continue;
      const int32_t spouse = FamilyGetSpouseOf(row.personId, family);
      text += CHART_BOX_BREAK;
      text += amp;
      if (spouse > 0) {
        // The spouse is only looked up in the set, not added: being listed in another's box does
        // not give a person a box.
        ChartNameText(text, spouse, NoDuplicates() && InChart(spouse) ? 1 : 0, 3);
        ChartBoxFields(text, spouse, LAYOUT_PERSON);
      }
      ChartBoxFields(text, family, LAYOUT_FAMILY);
    }
  }
  OutEmit(text + "\r");
}

// Writes the rows of one box and marks its people as charted. The parents' ids are settled first,
// because the rows name them before the parents' own boxes are written.
void PedigreeWriteBox(const PedigreeStackItem& item, int32_t familyId, int16_t depth) {
  const ReportLayout& layout = ChartLayout();
  const bool siblings = layout.siblingsAll != 0 || (layout.siblingsSource != 0 && depth == 0);
  const int32_t p = ChartIdMapPerson(item.chart);
  int32_t father = 0, mother = 0, parents = 0;
  // The last generation names no parents, as no boxes follow for them: with 4 generations, depth 3
  // leaves both ids 0. It therefore gets no brothers and sisters either.
  if (depth + 1 < Word(PEDIGREE_JOB_GENERATIONS)) parents = Parents(p, &father, &mother);
  bool fatherStub = false, motherStub = false;
  const int32_t fatherId = ParentChartId(father, &fatherStub);
  const int32_t motherId = ParentChartId(mother, &motherStub);
  PedigreeRow row{};
  row.generation = depth;
  row.fatherChartId = fatherId;
  row.motherChartId = motherId;
  row.sequence = item.sequence;
  if (father > 0 || mother > 0) {
    // The children share one row record: generation, position and parents' ids are common, and the
    // rest is set anew for each child.
    auto writeChild = [&](int32_t child) {
      const bool own = child == p;
      // The mark decides only about brothers and sisters; the person of the walk is written in any
      // case.
      if (!own && MarkedOnly() && !Marked(child)) return;
      PutInChart(child);
      row.personId = child;
      // The walk's person may be in a second box, so the id comes from the item and not from the
      // person.
      row.chartId = own ? item.chart : ChartIdMapNumber(child);
      row.bold = own ? Bold() : 0;
      row.listSpouses = static_cast<int16_t>((layout.spousesSource != 0 && depth == 0 && own) ||
                                             (layout.spousesSiblings != 0 && !own));
      row.familyId = own ? familyId : 0;
      PedigreeWriteRow(row);
    };
    if (siblings) {
      // The family's order is kept, with the walk's person written when the loop comes to him.
      for (int16_t c = 0; c < kMaxChildren; ++c) {
        const auto child =
            static_cast<int32_t>(FamilyGetChild(parents, c, nullptr, nullptr) & LINK_ID_MASK);
        if (child <= 0) break;
        writeChild(child);
      }
    } else {
      writeChild(p);
    }
    // With "Remove Duplicates" the walk passes over a parent who already has a box, so the one row
    // that the child's parent id points to is written here.
    for (auto [parent, stub, id] :
         {std::tuple{father, fatherStub, fatherId}, std::tuple{mother, motherStub, motherId}}) {
      if (!stub) continue;
      PedigreeRow extra{};
      extra.generation = static_cast<int16_t>(depth + 1);
      extra.bold = Bold();
      extra.personId = parent;
      extra.chartId = id;
      PedigreeWriteRow(extra);
    }
    return;
  }
  PutInChart(p);
  row.personId = p;
  row.chartId = item.chart;
  row.bold = Bold();
  row.listSpouses = static_cast<int16_t>(layout.spousesSource != 0 && depth == 0);
  row.familyId = familyId;
  PedigreeWriteRow(row);
}

int16_t PedigreeBuildChart(WinHandle hDlg, int32_t personId) {
  BusySetCursor(1);
  // A copy: the changes below hold for this run and do not reach the settings block.
  ReportJobTemplate tmpl = PedigreeJobGet();
  tmpl.words[JOB_KIND] = CHART_PEDIGREE;
  tmpl.words[JOB_DEST] = OUT_CHART_DATA;
  if (tmpl.words[PEDIGREE_JOB_ONE_PAGE]) tmpl.words[JOB_LAYOUT] = PEDIGREE_BOX_LAYOUT;
  const int16_t generations =
      std::clamp<int16_t>(tmpl.words[PEDIGREE_JOB_GENERATIONS], 2, PEDIGREE_GENERATIONS_MAX);
  // Written back because PedigreeWriteBox reads the limit from the job, and it has to agree with
  // the walk's.
  tmpl.words[PEDIGREE_JOB_GENERATIONS] = generations;
  ChartRun run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  auto* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  job->citations = nullptr;
  gChartHomePerson = personId;
  if (OutOpenReport(hDlg, personId) != 1) return 0;
  OutBeginPage(1, 0);
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  // Person ids serve as indexes, so the set needs last + 1 places to include the last one.
  gPedigreeInChart = BitSetCreate(last + 1, 0);
  gPedigreeStubNumber = last + 1;
  ChartIdMapCreate(1000, last + 1);

  std::array<PedigreeStackItem, kStackItems> items{};
  items[0] = {personId, 1, 2};
  items[1].state = 0;
  PedigreeWriteBox(items[0], 0, 0);
  int sp = 0;
  // Each pass looks at the item on top, and the state of the entry above it tells which parents
  // are done. Person 10 with father 20 and mother 30 writes 10, climbs to 20 and writes it, comes
  // back, writes 30 with state 2, comes back and ends below 0.
  while (sp >= 0) {
    PedigreeStackItem& top = items[static_cast<size_t>(sp)];
    PedigreeStackItem& above = items[static_cast<size_t>(sp + 1)];
    const int32_t p = ChartIdMapPerson(top.chart);
    int32_t father = 0, mother = 0;
    const int32_t family = Parents(p, &father, &mother);
    // A father with a box is dropped or, before his line is started, exchanged for his further
    // chart id. Once his line is done he is in the set himself, and the state test keeps him from
    // being mapped again.
    if (InChart(father)) {
      if (NoDuplicates())
        father = 0;
      else if (above.state < 1)
        father = ChartIdMapNumber(father);
    }
    if (InChart(mother)) {
      if (NoDuplicates())
        mother = 0;
      else if (above.state < 2)
        mother = ChartIdMapNumber(mother);
    }
    // Goes back down when no parent is left, both are done, or the next depth would pass the
    // limit: with 4 generations, depth 3 is the last.
    if ((father <= 0 && mother <= 0) || above.state == 2 || sp + 1 >= generations) {
      --sp;
      continue;
    }
    const auto depth = static_cast<int16_t>(sp + 1);
    if (above.state < 1 && father > 0) {
      above = {father, Sequence(top.sequence, depth, 1), 1};
      // Clears what an earlier line left at this depth; after the father's line an old 2 would end
      // the mother's at once. With at most 99 generations, sp + 2 stays below the 101 entries.
      items[static_cast<size_t>(sp + 2)].state = 0;
      // The father's box carries the couple's family when there is a mother to follow; the
      // mother's box gets 0, so the fields do not appear twice.
      PedigreeWriteBox(above, mother > 0 ? family : 0, depth);
      ++sp;
    } else if (mother > 0) {
      above = {mother, Sequence(top.sequence, depth, 0), 2};
      items[static_cast<size_t>(sp + 2)].state = 0;
      PedigreeWriteBox(above, 0, depth);
      ++sp;
    } else {
      // The father is done and there is no mother to follow; the next pass sees 2 and goes down.
      above.state = 2;
    }
  }
  OutEndPage(0, CHART_PEDIGREE);
  BusySetCursor(0);
  // The report is closed while the job is still locked and current; ChartRun puts things back
  // afterwards.
  return OutCloseReport(0);
}
