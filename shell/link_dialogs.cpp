// Begin, Select Spouse and Find ID#, and the installation of every family link dialog.
#include "shell/link_dialogs.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "shell/shared_numbers.h"
#include "shell/trash.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/numcontrol.h"

#include <string>
#include <vector>

namespace {

// Answers the messages of three small dialogs and installs these and the two link page dialogs
// under their template numbers. Select Spouse first tries to settle the matter without a window
// and shows its list only for a person with several spouse families; its state lives in gSelect
// between the messages. Find ID# checks the typed number against the records. Both give their
// result through the value pointer, with 1 for a result and 2 for none.
constexpr int16_t MSG_IN_TRASH = 50;
constexpr int16_t STR_FAMILY_ID = 2104, STR_PERSON_ID = 2105;
constexpr int16_t LIST_KIND_SELECT_SPOUSE = 24;

int32_t PersonOf(int32_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) & LINK_ID_MASK);
}

int32_t LastUsed(int16_t type) {
  // Starts at 0, so a scan that reports no last id gives 0.
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

bool Exists(int16_t type, int32_t id) {
  return id > 0 && ListRecordExists(type, id) != 0;
}

// Select Spouse's working state, from the preparation to DLG_DESTROY.
struct SelectSpouse {
  int32_t person = 0;
  MemHandle list = 0;
};
SelectSpouse gSelect;

} // namespace

int16_t BeginDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT: UiCenterWindow(dialog); return 0;
  case 1:
  case 102:
  case 103:
  case 104:
  case 105: return code;
  default: return 0;
  }
}

int16_t SelectSpouseDlgLogic(WinHandle dialog, int16_t code, int32_t* value) {
  switch (code) {
  case DLG_PREPARE: {
    gSelect = SelectSpouse{};
    gSelect.person = PersonOf(*value);
    // Returning 2 here ends the matter before a list exists, with 0 as the result.
    if (gSelect.person == 0 || !Exists(REC_PERSON, gSelect.person)) {
      *value = 0;
      return 2;
    }
    // The first free slot serves as the number of spouse families: with slots 0 and 1 taken it is
    // 2, and the list is shown.
    int16_t families = PersonFreeSpouseSlot(gSelect.person);
    if (families == 0) {
      // A person without a spouse family gets one with him or her alone.
      bool female = PersonGetSex(gSelect.person) == 2;
      *value = female ? FamilyNew(0, gSelect.person) : FamilyNew(gSelect.person, 0);
      return 1;
    }
    if (families == 1) {
      *value = PersonGetSpouseFamily(gSelect.person, 0);
      FamilyCheckPartnerSex(gSelect.person, *value);
      return 1;
    }
    return 0;
  }
  case DLG_INIT: {
    gSelect.list = DynaListCreate(dialog, 100, LIST_KIND_SELECT_SPOUSE, IDOK);
    EditSpousesFillList(gSelect.list, gSelect.person, 0);
    std::string text = DlgGetItemTextString(dialog, 101);
    std::vector<char> first(NAME_TEXT_SIZE);
    PersonGetFirstName(gSelect.person, first.data());
    // Only the first %s is replaced, and a text without one is shown as it stands.
    if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, first.data());
    DlgSetItemText(dialog, 101, text);
    UiCenterWindow(dialog);
    return 0;
  }
  case IDOK: {
    int32_t family = 0;
    // Without a selected row the dialog stays open.
    if (DynaListGetSelId(gSelect.list, &family) != 0) return 0;
    if (family > 0) {
      *value = family;
      FamilyCheckPartnerSex(gSelect.person, family);
      return 1;
    }
    *value = 0;
    return 2;
  }
  case IDCANCEL: *value = 0; return 2;
  case DLG_DESTROY:
    // The list is made in DLG_INIT, so the handle is still 0 if the preparation already gave the
    // answer.
    if (gSelect.list) DynaListDestroy(gSelect.list);
    gSelect.list = 0;
    return 0;
  default: return 0;
  }
}

int16_t FindIdDlgLogic(WinHandle dialog, int16_t code, int32_t* value, int16_t mode) {
  switch (code) {
  case DLG_INIT: {
    bool family = mode == 0;
    // The range ends at the last id in use, but a number within it may have no record, so IDOK
    // still looks for one.
    NumCtlSetRange(dialog, 100, 1, LastUsed(family ? REC_FAMILY : REC_PERSON));
    DlgSetItemText(dialog, 102, ResString(family ? STR_FAMILY_ID : STR_PERSON_ID));
    NumCtlSetValue(dialog, 100, *value);
    UiCenterWindow(dialog);
    return 0;
  }
  case IDOK: {
    if (NumCtlValidate(dialog, 100, 0) != 0) return 0;
    int32_t n = NumCtlGetValue(dialog, 100);
    *value = n;
    if (mode == 0) {
      if (Exists(REC_FAMILY, n)) return 1;
    } else if (Exists(REC_PERSON, n)) {
      if (mode == 2) return 1;
      // In mode 1 the person's number is replaced by that of the preferred family; a person
      // without one gives no result and the dialog stays open.
      int32_t family = PersonGetPreferredFamily(n);
      if (family > 0) {
        *value = family;
        return 1;
      }
      if (TrashFindPerson(n) >= 0) MsgBoxShow(MSG_IN_TRASH, n);
      return 0;
    }
    // Reached in every mode when the number has no record of the kind asked for.
    MsgBoxShow(MSG_INVALID_ID, 0);
    return 0;
  }
  case IDCANCEL: *value = 0; return 2;
  default: return 0;
  }
}

void LinkInstallDialogs() {
  DlgLogicInstall(228, DlgLogicAdapt<BeginDlgLogic>);
  DlgLogicInstall(131, DlgLogicAdapt<EditParentsDlgLogic>);
  DlgLogicInstall(151, DlgLogicAdapt<EditSpousesDlgLogic>);
  DlgLogicInstall(139, DlgLogicAdapt<SelectSpouseDlgLogic>);
  DlgLogicInstall(130, DlgLogicAdapt<FindIdDlgLogic>);
}
