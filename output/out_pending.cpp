// Temporary bodies of the services declared in out_pending.h, until their modules land. Each
// is weak, so the owner's definition takes its place.
#include "output/out_pending.h"

#define KW_PENDING __attribute__((weak))

KW_PENDING int16_t gReportCounter = 0;
KW_PENDING int16_t gRtfFont = 0;
KW_PENDING int32_t gRtfColors = 0;
KW_PENDING char gReportFolder[200] = {};
