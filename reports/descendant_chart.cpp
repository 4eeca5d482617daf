// The Descendant chart: the descendant lines as DESC rows of the chart-data file, each box
// naming its parent box and the box of the same descendant's earlier marriage.
#include "reports/chart_data.h"
#include "reports/descend_lines.h"
#include "reports/descendant_report.h"
#include "reports/report_layout.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/shared_numbers.h"
#include "core/tagged_record.h"
#include "output/out_emit.h"
#include "ui/progress.h"

#include <cstdio>
#include <string>

namespace {

// An index with no line gives 0, the value the row also uses for "no parent box" and "no earlier
// box".
int32_t ChartNumberOf(int32_t index) {
  DescendLine l{};
  return DescendGetLine(l, index) == 0 ? l.chartNumber : 0;
}

// Mode 3 marks the odd generations, so 1, 3 and 5 are bold and 2 and 4 are not. BoldFor in the
// report reads the same modes, so a new mode belongs in both.
int16_t BoldFlag(const DescendLine& line) {
  switch (ChartLayout().boldMode) {
  case 1: return 1;
  case 2: return line.directLine ? 1 : 0;
  case 3: return line.generation % 2 == 1 ? 1 : 0;
  case 4: return line.generation == 1 ? 1 : 0;
  default: return 0;
  }
}

// The previous job is saved when this is constructed, so it must exist before gReportJob is
// assigned. The destructor unlocks the job in its body because the job member frees the memory
// only after the body has run. DescendFree also runs when the build returned before DescendCreate.
struct ChartRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  ReportJob* previous = gReportJob;
  ~ChartRun() {
    DescendFree();
    if (locked) MemUnlock(job.get());
    gReportJob = previous;
  }
};

} // namespace

// Writes one row: six tab-separated numbers, then the box text. A line without a readable family
// record writes nothing.
void DescendWriteChartRow(const DescendLine& line, int32_t index) {
  if (line.familyId <= 0) return;
  MemOwned rec(MemAlloc(1000));
  if (!rec.get() || ListReadRecord(REC_FAMILY, rec.get(), line.familyId) != 0) return;
  int32_t husband = 0, wife = 0;
  RecGetLong(rec.get(), TAG_HUSBAND, &husband);
  RecGetLong(rec.get(), TAG_WIFE, &wife);
  const ReportLayout& layout = ChartLayout();
  const int16_t spouseMode = layout.childrenSwitch;
  const bool root = line.parentLine < 0;
  const int32_t parent = root ? 0 : ChartNumberOf(line.parentLine);
  const int32_t earlier = root || line.prevMarriage < 0 ? 0 : ChartNumberOf(line.prevMarriage);
  char lead[128];
  std::snprintf(lead, sizeof lead, "%d\t%ld\t%ld\t%ld\t%d\t%ld\t", line.generation,
                static_cast<long>(line.chartNumber), static_cast<long>(parent),
                static_cast<long>(earlier), BoldFlag(line), static_cast<long>(line.familyId));
  std::string title;
  DescendFormatOutline(title, index, layout.orderSwitch, layout.generationPrefix);
  if (!title.empty()) title += ' ';
  const int32_t person = line.personId;
  if (person > 0) {
    ChartNameText(title, person, line.chartNumber != line.familyId ? 1 : 0, 3);
    if (spouseMode != 1) ChartBoxFields(title, person, LAYOUT_PERSON);
  }
  // A person equal to the husband gets the wife, and anyone else gets the husband. With both the
  // person and the husband 0, the comparison still holds and the wife is shown.
  const int32_t spouse = person == husband ? wife : husband;
  if (spouseMode != 0 && spouse > 0) {
    // The joiner is needed only when a person's text stands before it; a spouse alone starts the
    // box. Mode -1 puts a box break before the joiner, mode 1 a space.
    if (person > 0) {
      char amp[RES_STRING_MAX + 1] = {};
      ResLoadField(amp, STR_JOINER, 0, 0);
      title += (spouseMode == -1 ? CHART_BOX_BREAK : ' ') + std::string(amp);
    }
    ChartNameText(title, spouse, 0, 3);
    if (spouseMode != 1) ChartBoxFields(title, spouse, LAYOUT_SPOUSE);
  }
  if (spouseMode != 0) ChartBoxFields(title, line.familyId, LAYOUT_FAMILY);
  OutEmit(std::string(lead) + title + "\r\n");
}

int16_t DescendantBuildChart(WinHandle owner, int32_t familyId) {
  ReportJobTemplate tmpl = DescendJobGet(CHART_DESCENDANT);
  tmpl.words[JOB_KIND] = CHART_DESCENDANT;
  tmpl.words[JOB_DEST] = OUT_CHART_DATA;
  ChartRun run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  ReportJob* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  ReportLayout& layout = *reinterpret_cast<ReportLayout*>(ReportJobLayout(job));
  // This must come before childrenSwitch is read, both for the argument of DescendBuild below and
  // for the rows, which take it as the spouse mode.
  DescendSplitNameSetup(layout);
  int32_t husband = 0, wife = 0;
  if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
  gChartHomePerson = 0;
  if (OutOpenReport(owner, husband ? husband : wife) != 1) return 0;
  BusySetCursor(-1);
  DescendCreate();
  const int32_t count =
      DescendBuild(familyId, DESCEND_LINES_PER_PAGE, tmpl.words[JOB_DESCEND_NO_DUPLICATES],
                   layout.childrenSwitch != 0 ? 1 : 0);
  OutBeginPage(1, 0);
  int16_t status = 0;
  for (int32_t position = 0; position < count; ++position) {
    // Space is checked before each row. A shortage ends the loop, but the page is still ended and
    // the report closed, with status 1.
    if (OutCheckDiskSpace(nullptr, 0) != 0) {
      status = 1;
      break;
    }
    const int32_t index = DescendOrderAt(position);
    DescendLine line{};
    if (DescendGetLine(line, index) == 0) DescendWriteChartRow(line, index);
  }
  OutEndPage(0, CHART_DESCENDANT);
  DescendFree();
  BusySetCursor(0);
  return OutCloseReport(status != 0 ? 1 : 0);
}
