// Stand-in until the definitions are built: a new file gets its lists without defaults.
#include "editing/definitions.h"

#include "core/call_trace.h"

int16_t DefCreateDefaults() {
  TraceCall("DefCreateDefaults");
  return 0;
}
