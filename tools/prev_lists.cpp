// Stand-in until the result lists are built: the list exists in every open file. No
// temporary list files are written yet, so there is nothing to store at close.
#include "tools/prev_lists.h"

#include "core/call_trace.h"
#include "core/list.h"
#include "core/store.h"

void PrevListInit() {
  TraceCall("PrevListInit");
  if (ListIsMissing(REC_PREV_LIST)) ListCreate(REC_PREV_LIST, 6, 5);
}

void PrevListStoreAll() {
  TraceCall("PrevListStoreAll");
}
