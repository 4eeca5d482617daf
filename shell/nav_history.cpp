// Stand-in until navigation is built: the three lists exist for the file's lifetime but
// record nothing. The Recalls are neither read nor written here, so the stored ones are
// kept as they are.
#include "shell/nav_history.h"

#include "core/call_trace.h"
#include "platform/memory.h"

namespace {
MemHandle gFamilyHistory = 0, gRecalls = 0, gOverviewHistory = 0;

MemHandle NavAllocHistory(int32_t capacity) {
  return MemAlloc(8 + 4 * capacity);
}
void NavFree(MemHandle& h) {
  if (h) MemFree(h);
  h = 0;
}
void NavFreeAll() {
  NavFree(gFamilyHistory);
  NavFree(gRecalls);
  NavFree(gOverviewHistory);
}
} // namespace

void NavCreateHistories() {
  TraceCall("NavCreateHistories");
  NavFreeAll();
  gFamilyHistory = NavAllocHistory(200);
  gRecalls = NavAllocHistory(50);
  gOverviewHistory = NavAllocHistory(50);
}

void NavFreeHistories() {
  TraceCall("NavFreeHistories");
  NavFreeAll();
}

void NavPushFamily(int32_t) {
  TraceCall("NavPushFamily");
}

int16_t NavLoadRecalls() {
  TraceCall("NavLoadRecalls");
  return 0;
}

void NavSaveRecalls() {
  TraceCall("NavSaveRecalls");
}

void NavPushRecall(int32_t) {}
void NavForgetRecall(int32_t) {}
void NavForgetFamily(int32_t) {}
int32_t NavFamilyBack() {
  return 0;
}
