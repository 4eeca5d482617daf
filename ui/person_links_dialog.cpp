// The partners of a family shown in two dialog controls.
#include "ui/person_links_dialog.h"

#include "core/person_links.h"
#include "core/person_names.h"
#include "core/res_strings.h"
#include "core/shared_numbers.h"
#include "platform/win.h"

#include <string>

namespace {

// Fetches the two partners of a family and writes their full names into two dialog controls,
// either one partner to a control or joined as a couple, as the caller's flag says. An id of 0
// stands for a missing partner, so the name lookup runs only for ids that are not 0.
std::string FullName(int32_t personId) {
  char buf[NAME_TEXT_SIZE];
  PersonGetFullName(personId, buf, 0, 1);
  return buf;
}

} // namespace

int16_t FamilyPartnersToDlg(uint32_t dialog, int32_t familyId, int16_t husbandItem,
                            int16_t wifeItem, int16_t separate) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  WinHandle first = WinGetItem(dialog, static_cast<uint32_t>(husbandItem));
  WinHandle second = WinGetItem(dialog, static_cast<uint32_t>(wifeItem));
  if (separate) {
    WinSetText(first, husband ? FullName(husband) : "");
    WinSetText(second, wife ? FullName(wife) : "");
    // Only this layout sets the enabled state; the joined layouts below leave both controls as
    // they were.
    WinEnable(first, husband != 0);
    WinEnable(second, wife != 0);
  } else if (!husband && wife) {
    WinSetText(first, FullName(wife));
    WinSetText(second, "");
  } else {
    WinSetText(first, husband ? FullName(husband) : "");
    char joiner[RES_STRING_MAX + 1];
    ResLoadString(joiner, STR_JOINER, 0);
    // The joiner goes in only together with a wife, so a husband alone leaves no dangling joiner.
    // A family with neither partner also comes here and blanks both controls.
    WinSetText(second, wife ? std::string(joiner) + FullName(wife) : "");
  }
  return static_cast<int16_t>((husband != 0) + (wife != 0));
}
