// Stand-in for the navigation histories: nothing is recorded yet.
#include "shell/nav_history.h"

void NavPushRecall(int32_t) {}
void NavForgetRecall(int32_t) {}
void NavForgetFamily(int32_t) {}
int32_t NavFamilyBack() {
  return 0;
}
