// Stand-in until the menus are built: remembers that the presets need rebuilding and keeps
// the copy of the card's couple that the menus will follow.
#include "shell/menu_update.h"

#include "core/call_trace.h"

namespace {
CardCouple gMenuCouple{};
int16_t gMenuCoupleNew = 0;
} // namespace

void MenuUpdateForCard(int16_t what) {
  TraceCall("MenuUpdateForCard");
  if (what == 0) gMenuCoupleNew = 0;
}

void MenuUpdateForCardCouple(const CardCouple* couple) {
  if (!couple) return;
  gMenuCouple = *couple;
  gMenuCoupleNew = 1;
}

const CardCouple& MenuCardCouple() {
  return gMenuCouple;
}

int16_t MenuCardCoupleIsNew() {
  return gMenuCoupleNew;
}
