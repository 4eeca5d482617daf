// The Descendant report and the Descendant chart: the descendants of the card's couple, one
// descendant line after another in outline order. The report writes each line as an
// indented block (outline number, name, extras, dates, the chosen fields as short
// abbreviated lines, the spouse and the family's fields) to any destination; the chart writes
// the same lines as rows of the chart-data file for the charting program.
#pragma once

#include "output/report_job.h"
#include "platform/win_types.h"

#include <cstdint>

struct DescendLine;
struct ReportLayout;

// Where the dialogs keep their templates in the family file's settings block.
constexpr int32_t FS_OFF_DESCENDANT_CHART_JOB = 1192;
constexpr int32_t FS_OFF_DESCENDANT_REPORT_JOB = 2044;

ReportJobTemplate DescendJobGet(ReportKind kind);
void DescendJobPut(ReportKind kind, const ReportJobTemplate& job);

// The layout's name setup (0 to 7) split into a date mode (0 none, 1 same line, 2 own line),
// which replaces nameSetup, and a spouse mode (0 none, 1 same line without fields, -1 own
// line), which replaces childrenSwitch.
void DescendSplitNameSetup(ReportLayout& layout);

// The report: the follow-up code of the closed output, or 0 when nothing was written (the
// dialog then stays).
int16_t DescendantBuildReport(WinHandle owner, int32_t familyId);
void DescendWriteLine(const DescendLine& line, int32_t index);
int16_t DescendWriteFields(int32_t recordId, int16_t generation, int16_t section);
void DescendNewLine(int16_t generation, int16_t extra);

// The chart: 99 after the chart data was written, else 0.
int16_t DescendantBuildChart(WinHandle owner, int32_t familyId);
void DescendWriteChartRow(const DescendLine& line, int32_t index);

// The dialogs: 169 "Descendant Report" and 168 "Descendant Chart".
int16_t DescendantReportDlgLogic(WinHandle dlg, int16_t code, int32_t familyId);
int16_t DescendantChartDlgLogic(WinHandle dlg, int16_t code, int32_t familyId);
// fromWebMenu: the shell's flag that the report was started from the Internet menu.
void DescendantInstallDialogLogic(const uint8_t* fromWebMenu);
