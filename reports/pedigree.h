// The ancestor charts: the Cascading Pedigree (fixed pedigree forms of four or five generations
// a page, each person of a page's last generation whose ancestry goes on continued on a page
// of its own), the Overview navigation dialog with its five-generation print, and the
// Pedigree Chart written as chart data for the charting program.
#pragma once

#include "core/bitset.h"
#include "output/report_job.h"
#include "platform/win_types.h"
#include "ui/item_list.h"

#include <climits>
#include <cstdint>
#include <span>

// Where the settings block keeps the Cascading Pedigree's job template (132 bytes).
constexpr int32_t FS_OFF_CASCADE_JOB = 2704;
// Words of the template besides the common ones (JOB_KIND, JOB_DEST, JOB_WHO, JOB_LAYOUT).
constexpr int CASCADE_JOB_TOTAL = 8;          // step, 2 step - 1, ... below 100
constexpr int CASCADE_JOB_PER_PAGE = 9;       // 4 or 5 (JOB_GENERATIONS: the form's frame)
constexpr int CASCADE_JOB_MARKED_ONLY = 15;   // shown by the dialog, never changed by it
constexpr int CASCADE_JOB_NO_DUPLICATES = 16; // "Remove Duplicates"
constexpr int16_t CASCADE_LAYOUT = 20;        // the Box Setup layout record
constexpr int32_t CASCADE_QUEUE_SIZE = 4048;  // the ring's first room; it grows when full

ReportJobTemplate CascadeJobGet();
void CascadeJobPut(const ReportJobTemplate& job);

// One page still to be made.
struct CascadeQueueEntry {
  int32_t personId = 0;
  int32_t familyId = 0;      // the family shown with the person (page 1: the dialog's family,
                             // later the parents' family of the continued person)
  int16_t chart = 0;         // this page's chart number
  int16_t previousChart = 0; // the page it continues; 0 the first page, -1 a blank chart
  int16_t previousBox = 0;   // the box number it repeats on the previous chart
  int16_t generation = 0;    // of the person in the whole tree, 1 the first person
};

// One box of a page: box 0 the page's first person, 2i + 1 and 2i + 2 the father and mother
// of box i; the form shows index + 1.
struct CascadeBox {
  int32_t personId = 0;
  int32_t familyId = 0;
  int16_t generation = 0;
};

// The ring of pages to make, one run long. Put never loses an entry: a full ring grows.
// 0, or 1 when memory is short.
int16_t CascadeQueueCreate();
void CascadeQueueFree();
// 0, or 1 when the ring was full and could not grow (the entry is not stored).
int16_t CascadeQueuePut(const CascadeQueueEntry& entry);
// 1 when empty, else 0 with the oldest entry.
int16_t CascadeQueueGet(CascadeQueueEntry* entry);
int32_t CascadeQueueCount();

// Prints the pages; the follow-up code of OutCloseFile (58 print, 59 preview), or 0 when the
// print file did not open. A negative familyId asks for the Overview's five-generation page
// of personId (kind 119) with the family -familyId; CASCADE_OVERVIEW_NO_FAMILY for a person
// without one.
constexpr int32_t CASCADE_OVERVIEW_NO_FAMILY = INT32_MIN;
int16_t CascadeBuildChart(WinHandle hDlg, int32_t personId, int32_t familyId);
// Writes one page; answers the next free chart number.
int16_t CascadeWriteChart(const CascadeQueueEntry& entry, int16_t nextChartNumber);
void CascadeWriteBox(int16_t index, int16_t boxNumber, int16_t continuedOnChart, int16_t repeated,
                     int32_t personId, int32_t familyId);

int16_t CascadingPedigreeDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId);
int16_t CascadeBoxSetupDlgLogic(WinHandle hDlg, int16_t code);
void CascadeInstallDialogLogic();

// ---- The Overview
constexpr int OVERVIEW_SLOTS = 31;
// Slot 0 the centre, the father and mother of slot i in 2i + 1 and 2i + 2; 0 unknown.
extern int32_t OverviewAncestors[OVERVIEW_SLOTS];
void OverviewFillAncestors(int32_t personId);
// The person, then each spouse (or "None", disabled) with eight blanks and the first name of
// each child; item k's person into values[k - 1]. Answers the spouses and children listed.
int16_t OverviewFillFamilyMenu(int32_t* values, ItemList itemList, int32_t personId);
// result: in, the person to centre on; out, the family to show (0 when closed).
int16_t OverviewDlgLogic(WinHandle hDlg, int16_t code, int32_t* result);
void OverviewInstallDialogLogic();

// ---- The Pedigree Chart
// Where the settings block keeps its job template (132 bytes).
constexpr int32_t FS_OFF_PEDIGREE_JOB = 1324;
constexpr int PEDIGREE_JOB_GENERATIONS = 8; // 2 to 99 (2 to 7, or 2 to 4, on one page)
constexpr int PEDIGREE_JOB_ONE_PAGE = 12;   // "Limit to One Page"
constexpr int PEDIGREE_JOB_MARKED_ONLY = 15;
constexpr int PEDIGREE_JOB_NO_DUPLICATES = 16;
constexpr int16_t PEDIGREE_BOX_LAYOUT = 8; // the one-page chart's Box Setup layout record
constexpr int16_t PEDIGREE_GENERATIONS_MAX = 99;

ReportJobTemplate PedigreeJobGet();
void PedigreeJobPut(const ReportJobTemplate& job);

// One box of the walk: its chart id, its position from the top within its generation (from
// 1; 0 from depth 30 on) and how far the walk is with the parents of the item below it (0
// none, 1 the father, 2 both).
struct PedigreeStackItem {
  int32_t chart = 0;
  int32_t sequence = 0;
  int16_t state = 0;
};

// One row of the chart-data file; generation 0 is the source person (the file says 1).
struct PedigreeRow {
  int16_t generation = 0;
  int16_t bold = 0;
  int16_t listSpouses = 0;
  int32_t personId = 0;
  int32_t familyId = 0;
  int32_t chartId = 0;
  int32_t fatherChartId = 0;
  int32_t motherChartId = 0;
  int32_t sequence = 0;
};

// The people who already have a box, and the next id of a repeated parent's one-row box.
extern BitSet gPedigreeInChart;
extern int32_t gPedigreeStubNumber;

// Writes the chart-data file; the follow-up code of OutCloseReport (99 starts the charting
// program), 0 when the file did not open.
int16_t PedigreeBuildChart(WinHandle hDlg, int32_t personId);
void PedigreeWriteBox(const PedigreeStackItem& item, int32_t familyId, int16_t depth);
void PedigreeWriteRow(const PedigreeRow& row);
// The running pedigree job's rows have no SEQU column (siblings of everybody, not one page).
bool PedigreeLeavesOutSequence();

int16_t PedigreeChartDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId);
int16_t PedigreeBoxSetupDlgLogic(WinHandle hDlg, int16_t code);
void PedigreeInstallDialogLogic();
