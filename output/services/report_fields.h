// The report fields of the preferences record that the output layer reads and writes (the
// report counter of automatic file names, the RTF font and colours, the report folder).
// Defined by shell/preferences, which copies them in and out of the record.
#pragma once

#include "core/path.h"
#include "platform/win_types.h"

#include <cstdint>

// The report block of the preferences record.
extern int16_t gReportCounter;
extern int16_t gRtfFont;
extern int32_t gRtfColors;
extern char gReportFolder[200];
