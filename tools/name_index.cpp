// Stand-in until the name index is built: it neither reads nor writes its blobs, so a stored
// index is kept as it is.
#include "tools/name_index.h"

#include "core/call_trace.h"

void IndexLoad() {
  TraceCall("IndexLoad");
}
int16_t IndexSave() {
  TraceCall("IndexSave");
  return 0;
}
int16_t IndexFree() {
  TraceCall("IndexFree");
  return 0;
}
