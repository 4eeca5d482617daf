// Temporary bodies of the services declared in shell_pending.h, until their modules land. Each
// is weak, so the owner's definition takes its place; until then the user hears a beep and
// reads in the status bar what is missing, and nothing is changed.
#include "shell/shell_pending.h"

#include "shell/dispatch_internal.h"

#define KW_PENDING __attribute__((weak))

KW_PENDING int16_t CardDropElement(int16_t, int16_t, int16_t) {
  CmdNotAvailable("dropping of card buttons");
  return 0;
}

namespace {
int32_t gPendingFamily = 0;
}

KW_PENDING int32_t CardPendingFamily(int32_t value) {
  int32_t held = gPendingFamily;
  gPendingFamily = value;
  return held;
}

KW_PENDING int16_t CardRunElementMenu(int16_t, int16_t, CardCouple*) {
  CmdNotAvailable("card's pop-up menu");
  return 0;
}

KW_PENDING void CmdOpenLinkFile(const PathSpec&) {
  CmdNotAvailable("reading of link files");
}
