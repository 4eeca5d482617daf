// Services of other modules that the output layer calls and that are still being built: the
// report fields of the preferences record. The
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
