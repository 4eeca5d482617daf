// Services of other modules that the output layer calls and that are still being built: the
// report fields of the preferences record and the citation numbering. The
// declarations are the owners' to make; out_pending.cpp holds temporary weak bodies that the
// real definitions replace. Delete an entry here once its module has landed.
#pragma once

#include "core/path.h"
#include "platform/win_types.h"

#include <cstdint>

// The report block of the preferences record.
extern int16_t gReportCounter;
extern int16_t gRtfFont;
extern int32_t gRtfColors;
extern char gReportFolder[200];

// The citation numbering of the running report: the endnote number of a citation (0 when no
// report numbers its citations) and its marker text (out holds 64 bytes).
int16_t CiteNumGetMarker(int32_t sourceId, const char* detail, char* markerOut);
