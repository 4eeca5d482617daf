// The Timeline chart: a start and stop year per person (estimated where a birth or death year
// is missing) for everybody, the marked people or the descendants of the card's couple,
// written as TIME or TIMD rows of the chart-data file for the charting program.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int32_t FS_OFF_TIMELINE_JOB = 2852;

// Template words of the Timeline chart.
constexpr int JOB_TIMELINE_SPOUSES = 10; // 32-bit with word 11
constexpr int JOB_TIMELINE_NAME_FORMAT = 12;
constexpr int JOB_TIMELINE_ALIVE_BETWEEN = 18;
constexpr int JOB_TIMELINE_FROM = 19;
constexpr int JOB_TIMELINE_TO = 20;
constexpr int16_t TIMELINE_WHO_EVERYBODY = 0;
constexpr int16_t TIMELINE_WHO_MARKED = 1;
constexpr int16_t TIMELINE_WHO_DESCENDANTS = 2;

struct TimelineEntry {
  int32_t personId;
  int16_t generation; // descendants only
  int32_t spouse;     // 1 for a spouse added to a descendant
  int32_t startEstimated;
  int32_t stopEstimated;
  int16_t startYear;
  int16_t stopYear;
};

struct TimelineParams {
  int32_t familyId;
  int16_t defaultAge;
  int16_t currentYear;
};

extern TimelineParams gTimelineParams;
extern int16_t gTimelineMinYear;
extern int16_t gTimelineMaxYear;

// The year of a date value: 0 without a year, 0 or below for the years before 1.
int16_t TimelineYearOf(uint32_t dateValue);

void TimelineCreate();
int32_t TimelineAdd(const TimelineEntry& entry);
int16_t TimelineGet(TimelineEntry& out, int32_t index);
int32_t TimelineCount();
void TimelineFree();

// 1 when the person qualifies, with the entry filled; the running job's template gives the
// span asked for.
int16_t TimelineGetSpan(TimelineEntry& entry, int32_t personId);
int32_t TimelineCollect(TimelineParams& params);
void TimelineWriteRow(const TimelineEntry& entry, int32_t index, MemHandle orderedList);
// 99 after the chart data was written, 2 when nobody qualifies (message 28), 0 when the
// file did not open.
int16_t TimelineBuildChart(WinHandle owner, int32_t familyId);

int16_t TimelineChartDlgLogic(WinHandle dlg, int16_t code, int32_t familyId);
void TimelineInstallDialogLogic();
