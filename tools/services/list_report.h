// Printing a list window's rows as a list report: the tools' list windows ask the report
// builders for it. Defined by reports/list_view_print.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// Writes the model's rows as a report with the list-report job template; the follow-up code
// of the output's close, or 0 (nothing to follow, or not opened).
int16_t ListViewPrintReport(WinHandle dialog, MemHandle model);
