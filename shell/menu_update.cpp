// Stand-in until the menus are built: remembers that the presets need rebuilding.
#include "shell/menu_update.h"

#include "core/call_trace.h"

void MenuUpdateForCard(int16_t) {
  TraceCall("MenuUpdateForCard");
}
