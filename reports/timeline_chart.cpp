// The Timeline chart's people and rows. The spans are estimated from the not-living age
// where a birth or death year is missing; a span that would end after this year ends now.
#include "reports/timeline_chart.h"

#include "core/date_today.h"
#include "core/date_value.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/chart_data.h"
#include "reports/descend_lines.h"
#include "tools/feasibility.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "ui/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

TimelineParams gTimelineParams{};
int16_t gTimelineMinYear = 32767;
int16_t gTimelineMaxYear = 0;

namespace {

constexpr int16_t MSG_NOTHING_TO_REPORT = 28;
constexpr int16_t YEAR_MIN = 100;

std::vector<TimelineEntry> gTimelineTable;

int16_t Word(int word) {
  return gReportJob ? gReportJob->tmpl.words[word] : 0;
}

int32_t LastPerson() {
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

bool IncludeSpouses() {
  return Word(JOB_TIMELINE_SPOUSES) != 0 || Word(JOB_TIMELINE_SPOUSES + 1) != 0;
}

struct TimelineRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  ReportJob* previous = gReportJob;
  MemHandle ordered = 0;
  ~TimelineRun() {
    TimelineFree();
    if (ordered) MemFree(ordered);
    if (locked) MemUnlock(job.get());
    gReportJob = previous;
  }
};

} // namespace

int16_t TimelineYearOf(uint32_t dateValue) {
  if (dateValue < DATE_HAS_YEAR) return 0;
  int16_t month = 0, day = 0, year = 0, bc = 0;
  DateSplit(dateValue, &month, &day, &year, &bc);
  return bc ? static_cast<int16_t>(1 - year) : year;
}

void TimelineCreate() {
  gTimelineTable.clear();
  gTimelineTable.reserve(500);
}

int32_t TimelineAdd(const TimelineEntry& entry) {
  if (gTimelineTable.size() == gTimelineTable.capacity())
    gTimelineTable.reserve(gTimelineTable.size() + 40);
  gTimelineTable.push_back(entry);
  return static_cast<int32_t>(gTimelineTable.size()) - 1;
}

int16_t TimelineGet(TimelineEntry& out, int32_t index) {
  if (index < 0 || index >= TimelineCount()) return 1;
  out = gTimelineTable[static_cast<size_t>(index)];
  return 0;
}

int32_t TimelineCount() {
  return static_cast<int32_t>(gTimelineTable.size());
}

void TimelineFree() {
  gTimelineTable.clear();
  gTimelineTable.shrink_to_fit();
}

int16_t TimelineGetSpan(TimelineEntry& entry, int32_t personId) {
  MemOwned rec(MemAlloc(1000));
  if (personId < 1 || !rec.get() || ListReadRecord(REC_PERSON, rec.get(), personId) != 0) return 0;
  entry = TimelineEntry{};
  entry.personId = personId;
  DateEntry birth{}, death{};
  int16_t b = 0, d = 0;
  if (RecGetEvent(rec.get(), FIELD_BIRTH, &birth, nullptr, nullptr, nullptr) >= 0)
    b = TimelineYearOf(birth.value);
  if (RecGetEvent(rec.get(), FIELD_DEATH, &death, nullptr, nullptr, nullptr) >= 0)
    d = TimelineYearOf(death.value);
  if ((b == 0 && d == 0) || (b != 0 && b < YEAR_MIN) || (d != 0 && d < YEAR_MIN)) return 0;
  const int16_t age = gTimelineParams.defaultAge;
  if (b == 0) {
    entry.startEstimated = 1;
    b = static_cast<int16_t>(d - age);
  }
  if (d == 0) {
    entry.stopEstimated = 1;
    d = static_cast<int16_t>(std::min<int32_t>(gTimelineParams.currentYear, b + age));
  }
  if (Word(JOB_TIMELINE_ALIVE_BETWEEN) &&
      (Word(JOB_TIMELINE_TO) < b || d < Word(JOB_TIMELINE_FROM)))
    return 0;
  entry.startYear = b;
  entry.stopYear = d;
  gTimelineMaxYear = std::max(gTimelineMaxYear, d);
  gTimelineMinYear = std::min(gTimelineMinYear, b);
  return 1;
}

int32_t TimelineCollect(TimelineParams& params) {
  int16_t day = 0, month = 0, year = 0;
  DateTodayParts(&day, &month, &year);
  params.currentYear = year;
  gTimelineParams = params;
  TimelineEntry entry{};
  if (Word(JOB_WHO) == TIMELINE_WHO_DESCENDANTS) {
    DescendCreate();
    const int32_t count = DescendBuild(params.familyId, 2, 1, IncludeSpouses() ? 1 : 0);
    MemOwned rec(MemAlloc(1000));
    for (int32_t p = 0; p < count && rec.get(); ++p) {
      DescendLine line{};
      if (DescendGetLine(line, DescendOrderAt(p)) != 0) continue;
      int32_t husband = 0, wife = 0;
      if (ListReadRecord(REC_FAMILY, rec.get(), line.familyId) == 0) {
        RecGetLong(rec.get(), TAG_HUSBAND, &husband);
        RecGetLong(rec.get(), TAG_WIFE, &wife);
      }
      const int32_t spouse = line.personId == husband ? wife : husband;
      if (TimelineGetSpan(entry, line.personId)) {
        entry.generation = line.generation;
        TimelineAdd(entry);
      }
      if (IncludeSpouses() && spouse > 0 && TimelineGetSpan(entry, spouse)) {
        entry.generation = line.generation;
        entry.spouse = 1;
        TimelineAdd(entry);
      }
    }
    DescendFree();
  } else {
    const bool marked = Word(JOB_WHO) == TIMELINE_WHO_MARKED;
    const int32_t last = LastPerson();
    for (int32_t p = 1; p <= last; ++p) {
      if (!ListRecordExists(REC_PERSON, p)) continue;
      if (marked && !ListTestFlag(REC_PERSON, p, 1)) continue;
      if (TimelineGetSpan(entry, p)) TimelineAdd(entry);
    }
  }
  params = gTimelineParams;
  return TimelineCount();
}

void TimelineWriteRow(const TimelineEntry& entry, int32_t index, MemHandle orderedList) {
  char name[NAME_TEXT_SIZE] = {};
  if (Word(JOB_TIMELINE_NAME_FORMAT) == 1)
    PersonGetSortName(entry.personId, name);
  else
    PersonGetFullName(entry.personId, name, 0, 1);
  std::string title = name;
  ChartCleanText(title);
  int16_t sex = 0;
  MemOwned rec(MemAlloc(1000));
  if (rec.get() && ListReadRecord(REC_PERSON, rec.get(), entry.personId) == 0)
    RecGetShort(rec.get(), TAG_SEX, &sex);
  const long lname = orderedList ? IdListFindNumber(orderedList, entry.personId) : -1;
  const char sexLetter = sex == 2 ? 'F' : 'M';
  char lead[160];
  if (Word(JOB_WHO) == TIMELINE_WHO_DESCENDANTS)
    std::snprintf(lead, sizeof lead, "%d\t%d\t%d\t%d\t%d\t%ld\t%ld\t%c\t%d\t%ld\t",
                  entry.generation, entry.startYear, entry.startEstimated, entry.stopYear,
                  entry.stopEstimated, static_cast<long>(index), lname, sexLetter, 0,
                  static_cast<long>(entry.personId));
  else
    std::snprintf(lead, sizeof lead, "%d\t%d\t%d\t%d\t%ld\t%c\t%d\t%ld\t", entry.startYear,
                  entry.startEstimated, entry.stopYear, entry.stopEstimated, lname, sexLetter, 0,
                  static_cast<long>(entry.personId));
  OutEmit(std::string(lead) + (entry.spouse ? "& " : "") + title + "\r");
}

int16_t TimelineBuildChart(WinHandle owner, int32_t familyId) {
  ReportJobTemplate tmpl{};
  std::memcpy(&tmpl, gFileSettings + FS_OFF_TIMELINE_JOB, sizeof tmpl);
  tmpl.title[sizeof tmpl.title - 1] = 0;
  tmpl.words[JOB_KIND] = CHART_TIMELINE;
  tmpl.words[JOB_DEST] = OUT_CHART_DATA;
  TimelineRun run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  ReportJob* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  gChartHomePerson = 0;
  TimelineParams params{familyId, FeasGetSettings().notLivingAge, 0};
  gTimelineMaxYear = 0;
  gTimelineMinYear = 32767;
  TimelineCreate();
  if (TimelineCollect(params) == 0) {
    MsgBoxShow(MSG_NOTHING_TO_REPORT, 0);
    return 2;
  }
  run.ordered = IndexGetOrderedList(INDEX_LAST_FIRST, INDEX_SEX_ALL, 0);
  int32_t husband = 0, wife = 0;
  if (familyId > 0 && ListReadRecord(REC_FAMILY, gFamilyRec, familyId) == 0) {
    RecGetLong(gFamilyRec, TAG_HUSBAND, &husband);
    RecGetLong(gFamilyRec, TAG_WIFE, &wife);
  }
  if (OutOpenReport(owner, husband ? husband : wife) != 1) return 0;
  OutBeginPage(1, 0);
  int16_t status = 0;
  for (int32_t i = 0; i < TimelineCount(); ++i) {
    if (OutCheckDiskSpace(nullptr, 0) != 0) {
      status = 1;
      break;
    }
    TimelineEntry entry{};
    TimelineGet(entry, i);
    TimelineWriteRow(entry, i, run.ordered);
  }
  OutEndPage(1, CHART_TIMELINE);
  return OutCloseReport(status != 0 ? 1 : 0);
}
