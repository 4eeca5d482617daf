// The installed page logic functions, by page template number.
#include "ui/services/page_logic.h"

#include <map>

namespace {
// Routes page calls through a map from page number to logic function, built on first use.
std::map<int16_t, PageLogicFn>& Pages() {
  static std::map<int16_t, PageLogicFn> pages;
  return pages;
}
} // namespace

void PageLogicInstall(int16_t page, PageLogicFn logic) {
  if (logic)
    Pages()[page] = logic;
  else
    Pages().erase(page);
}

void PageLogicRemoveAll() {
  Pages().clear();
}

bool PageLogicInstalled(int16_t page) {
  return Pages().count(page) != 0;
}

int16_t PageDispatch(int16_t page, WinHandle host, int16_t code, intptr_t data) {
  // Uses find because operator[] would add a null entry, which PageLogicInstalled would then count
  // as installed.
  auto it = Pages().find(page);
  return it == Pages().end() ? 0 : it->second(host, code, data);
}
