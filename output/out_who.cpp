// The "who" radio groups of report dialogs: which people or families a report covers. A who
// code whose button is disabled falls back to a neighbouring choice.
#include "output/report_job.h"

#include "platform/dlg.h"
#include "platform/win.h"

namespace {

constexpr int32_t WHO_FIRST = 100;

struct WhoButtons {
  int32_t button, fallback;
};

bool Enabled(WinHandle dialog, int32_t id) {
  WinHandle item = DlgGetItem(dialog, id);
  return item && WinIsEnabled(item);
}

WhoButtons PersonSheetButtons(WinHandle dialog, int16_t who) {
  switch (who) {
  case 1: return {100, 101};
  case 2: return {101, 100};
  case 3: {
    int32_t fallback = Enabled(dialog, 100) ? 100 : Enabled(dialog, 101) ? 101 : 104;
    return {102, fallback};
  }
  case 4: return {103, 102};
  case 5: return {104, 104};
  default: return {100, 101};
  }
}

} // namespace

void OutSetWhoRadios(WinHandle dialog, int16_t kind, int16_t who) {
  WhoButtons b;
  int32_t last;
  switch (kind) {
  case REPORT_PERSON_SHEET:
    b = PersonSheetButtons(dialog, who);
    last = 104;
    break;
  case REPORT_FAMILY_GROUP:
  case REPORT_CARD_SHEET:
    b = who == 4 ? WhoButtons{101, 100} : who == 5 ? WhoButtons{102, 102} : WhoButtons{100, 100};
    last = 102;
    break;
  case REPORT_WEB_TREE:
    b = who == 4 ? WhoButtons{100, 101} : WhoButtons{101, 101};
    last = 101;
    break;
  default: return;
  }
  int32_t id = Enabled(dialog, b.button) ? b.button : b.fallback;
  DlgCheckRadioButton(dialog, WHO_FIRST, last, id);
}

int16_t OutGetWhoRadios(WinHandle dialog, int16_t kind) {
  switch (kind) {
  case REPORT_PERSON_SHEET:
    for (int32_t id = 100; id <= 104; ++id)
      if (DlgButtonIsOn(dialog, id)) return static_cast<int16_t>(id - WHO_FIRST + 1);
    return 0;
  case REPORT_FAMILY_GROUP:
  case REPORT_CARD_SHEET:
    if (DlgButtonIsOn(dialog, 101)) return 4;
    if (DlgButtonIsOn(dialog, 102)) return 5;
    return 3;
  case REPORT_WEB_TREE:
    if (DlgButtonIsOn(dialog, 100)) return 4;
    if (DlgButtonIsOn(dialog, 101)) return 5;
    return 0;
  default: return 0;
  }
}
