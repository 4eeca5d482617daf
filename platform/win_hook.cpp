// Message filter hooks: the modal loops of dialogs, message boxes and menus offer each message
// to the newest hook first; each hook passes it on with WinCallNextHook.
#include <algorithm>
#include <vector>

#include "platform/win_internal.h"

namespace {

struct Hook {
  WinHook handle;
  int32_t kind;
  WinHookProc proc;
};
std::vector<Hook> gHooks; // oldest first
WinHook gNextHook = 1;

} // namespace

WinHook WinSetHook(int32_t kind, WinHookProc proc) {
  if (!proc) return 0;
  gHooks.push_back(Hook{gNextHook++, kind, proc});
  return gHooks.back().handle;
}

bool WinUnhook(WinHook hook) {
  return std::erase_if(gHooks, [hook](const Hook& h) { return h.handle == hook; }) > 0;
}

LResult WinCallNextHook(WinHook hook, int32_t code, WParam wParam, LParam lParam) {
  auto it = std::find_if(gHooks.begin(), gHooks.end(),
                         [hook](const Hook& h) { return h.handle == hook; });
  if (it == gHooks.end()) return 0;
  int32_t kind = it->kind;
  while (it != gHooks.begin()) {
    --it;
    if (it->kind == kind) return it->proc(code, wParam, lParam);
  }
  return 0;
}

bool WinCallMsgFilter(WinMsg* msg, int32_t code) {
  for (auto it = gHooks.rbegin(); it != gHooks.rend(); ++it)
    if (it->kind == WH_MSGFILTER) return it->proc(code, 0, reinterpret_cast<LParam>(msg)) != 0;
  return false;
}

void WinHookReset() {
  gHooks.clear();
}
