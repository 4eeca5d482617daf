// The running copy's mark on its main window, the search a second copy makes for it, and the
// handler the program gives for a lost desktop connection.
#include "platform/win.h"
#include "platform/win_internal.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

std::map<WinHandle, std::string> gMarks; // this process's marked windows
void (*gDisplayLost)() = nullptr;
bool gLost = false;

} // namespace

bool WinMarkInstance(WinHandle top, const char* name) {
  WinData* w = WinFind(top);
  if (!w || (w->style & WS_CHILD) || !name) return false;
  gMarks[top] = name;
  WinGetBackend().TopMarkInstance(w, name);
  return true;
}

bool WinRaiseInstance(const char* name) {
  if (!name) return false;
  int found = WinGetBackend().RaiseInstance(name);
  if (found >= 0) return found == 1;
  for (auto it = gMarks.begin(); it != gMarks.end();) {
    if (!WinFind(it->first)) {
      it = gMarks.erase(it);
      continue;
    }
    if (it->second == name) {
      if (WinIsIconic(it->first))
        WinShow(it->first, SW_RESTORE);
      else
        WinSetForeground(it->first);
      return true;
    }
    ++it;
  }
  return false;
}

void WinSetDisplayLostHandler(void (*handler)()) {
  gDisplayLost = handler;
}

// Called by the X11 back end once its connection is gone; does not return.
[[noreturn]] void WinOnDisplayLost() {
  gLost = true;
  void (*handler)() = gDisplayLost;
  if (handler) handler();
  std::_Exit(handler ? 0 : 1);
}
