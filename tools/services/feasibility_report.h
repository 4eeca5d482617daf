// The Date Feasibility Report as the Feasibility Checking page starts it: the page asks the
// report builders for it. Defined by reports/feasibility_report.
#pragma once

#include "platform/win_types.h"
#include "tools/feasibility.h"

#include <cstdint>

// The List Report dialog for the report; after its OK the page's working settings become the
// file's at once and the report is written. The output's follow-up code, 2 when the dialog
// was cancelled, 0 when nothing follows.
int16_t FeasRunReport(WinHandle owner, const FeasibilitySettings& working);
// Writes the report with the List Report settings: one line per person a rule fails ("id",
// a tab, the problem's message); message 14 when the whole file has none. The follow-up code.
int16_t FeasWriteReport(WinHandle owner);
