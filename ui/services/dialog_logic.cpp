// The table of installed dialog logic functions and the shell's services.
#include "ui/services/dialog_logic.h"

#include <unordered_map>

namespace {

// Looks up dialog logic by template id and hands out one shared set of shell services. The map is
// a function-local static, built on first use, so installs made from other static initializers
// find it ready.
std::unordered_map<uint16_t, DlgLogicFn>& Table() {
  static std::unordered_map<uint16_t, DlgLogicFn> table;
  return table;
}

DlgShellServices gServices;

} // namespace

void DlgLogicInstall(uint16_t templateId, DlgLogicFn logic) {
  if (logic)
    Table()[templateId] = logic;
  else
    Table().erase(templateId);
}

DlgLogicFn DlgLogicFind(uint16_t templateId) {
  auto it = Table().find(templateId);
  return it == Table().end() ? nullptr : it->second;
}

void DlgLogicRemoveAll() {
  Table().clear();
}

void DlgShellInstallServices(const DlgShellServices& services) {
  gServices = services;
}

const DlgShellServices& DlgShellGetServices() {
  return gServices;
}
