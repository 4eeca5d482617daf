// Stand-in for the pick lists until they are built: each tells the user in the status bar
// that it is not available yet, beeps, and answers that nothing was chosen.
#include "shell/card_pick_lists.h"

#include "platform/os_system.h"
#include "shell/frame.h"

#include <string>

namespace {
void NotYet(const char* list) {
  OsBeep();
  FrameSetStatusHint((std::string("The ") + list + " list is not available yet.").c_str());
}
} // namespace

int32_t PickListSibling(int32_t, int16_t) {
  NotYet("siblings");
  return 0;
}
int32_t PickListSpouseFamily(int32_t, int16_t, int32_t) {
  NotYet("spouse families");
  return 0;
}
int32_t PickListParentFamily(int32_t, int32_t, int32_t) {
  NotYet("parents' families");
  return 0;
}
int16_t PickListAddRelative(int16_t, const CardCouple*) {
  NotYet("relatives");
  return 0;
}
int16_t PickListAddChild(int16_t, int16_t) {
  NotYet("children");
  return 0;
}
int16_t PickListChildStatus(int16_t) {
  NotYet("child status");
  return -1;
}
