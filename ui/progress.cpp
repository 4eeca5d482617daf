// Stand-in until the dialog exists: remembers the state so long operations can run and be
// observed by tests. The toolkit replaces it with the real dialog 604.
#include "ui/progress.h"

namespace {
bool gProgressOpen = false;
}

void BusySetCursor(int16_t) {}
void ProgressOpen(int16_t, int32_t, int16_t) {
  gProgressOpen = true;
}
void ProgressSetText(int16_t) {}
void ProgressSetRange(int32_t) {}
int16_t ProgressStep(int32_t) {
  return 0;
}
void ProgressClose() {
  gProgressOpen = false;
}
