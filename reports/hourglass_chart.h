// The Enhanced Hourglass chart: a person's ancestors upward and, for every family on the
// ancestral lines, its descendants downward, so siblings, aunts, uncles and cousins stand
// around the direct line. Written as ALL1 rows of the chart-data file.
//
// A run keeps all its working state (who has a box, which families were walked or expanded,
// who was shown before) in tables of its own: the user's marks on people and families are
// never touched, whatever way the run ends.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// The job template in the family file's settings block (132 bytes).
constexpr int32_t FS_OFF_HOURGLASS_JOB = 1456;
constexpr int JOB_HOURGLASS_UP = 8;           // ancestor generations, 1..99
constexpr int JOB_HOURGLASS_DOWN = 9;         // generations below the source person, 0..99
constexpr int JOB_HOURGLASS_MARKED_ONLY = 15; // "Marked Relatives Only"
constexpr int16_t HOURGLASS_WHO_HUSBAND = 1;
constexpr int16_t HOURGLASS_WHO_WIFE = 2;

// Job kinds: the families to expand, and the direct ancestors.
constexpr int16_t HOURGLASS_BOTH_END = 0;     // both ancestral lines end here
constexpr int16_t HOURGLASS_WIFE_GOES_ON = 1; // the husband's line ended, the wife's goes on
constexpr int16_t HOURGLASS_WIFE_ENDS = 2;    // met again on the way down; the wife's line ends
constexpr int16_t HOURGLASS_ANCESTOR = 3;     // a direct ancestor with the family he or she is in

struct HourglassJob {
  int32_t personId; // direct ancestors only
  int32_t familyId;
  int32_t sequence; // the ancestral line the job belongs to
  int16_t kind;
  int16_t level; // 1 for the source's parents' family, one more each generation up
};

struct HourglassBox {
  int32_t chartId;
  int32_t personId;
  int32_t spouseChartId;
  int32_t spouseId;
  int32_t familyId;        // 0 for somebody who never married
  int32_t parentChartId;   // 0 when none
  int32_t previousChartId; // the same person's box for the previous marriage, 0 for the first
  int16_t level;           // -1 for the source's generation
  // 0 not a direct ancestor; 1 the direct ancestor who is the husband or the only partner;
  // -1 the direct ancestor who is the wife of a family with a husband.
  int16_t ancestorMode;
};

void HourglassAddJob(int16_t kind, int32_t personId, int32_t familyId, int16_t level,
                     int32_t sequence);
int16_t HourglassIsAncestorBox(int32_t personId, int32_t familyId, int16_t level, int32_t sequence);
void HourglassExpandFamily(int32_t familyId, int16_t kind, int16_t level, int32_t sequence);
void HourglassAddBox(int32_t personId, int32_t spouseId, int32_t familyId, int32_t parentChartId,
                     int32_t previousChartId, int16_t level, int16_t ancestorMode);
void HourglassWriteRow(const HourglassBox& box, int16_t levelOffset);

// Writes the chart of the source person with the template at FS_OFF_HOURGLASS_JOB. Answers
// 99 (the charting program follows), or 0 when the file did not open, nobody got a box
// (message 28) or memory ran out (message 26).
int16_t HourglassBuildChart(WinHandle owner, int32_t personId);

// Dialog 149, opened with the card's family.
int16_t EnhancedHourglassChartDlgLogic(WinHandle dlg, int16_t code, int32_t familyId);
void HourglassInstallDialogLogic();
