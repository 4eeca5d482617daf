// The Mark Groups dialog (143): a Mark and an Unmark tab over one set of group choices, the
// two boxes that widen the action, the counts, and the Set popup of saved marked sets.
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/res_strings.h"
#include "core/services/layouts.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "core/value_list.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "tools/find_anything.h"
#include "tools/mark_groups.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/gattab.h"
#include "ui/item_list.h"
#include "ui/person_links_dialog.h"
#include "ui/popup_menu.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

enum : int16_t {
  ID_PEOPLE = 100,
  ID_MARKED = 101,
  ID_TABS = 102,
  ID_FIND_ANYTHING = 105,
  ID_ANCESTORS = 106,
  ID_DESCENDANTS = 107,
  ID_RELATIVES = 108,
  ID_EVERYBODY = 109,
  ID_SET = 110,
  ID_HUSBAND = 111,
  ID_WIFE = 112,
  ID_COUPLE = 113,
  ID_SET_POPUP = 114,
  ID_EVERYBODY_FIRST = 115,
  ID_CURRENT_COUPLE = 116,
};

constexpr int16_t TAB_SET = 19; // "Mark" (0), "Unmark" (1)
constexpr int16_t TAB_MARK = 0, TAB_UNMARK = 1;
constexpr int16_t STR_TEXTS = 2812;       // Unmark|Mark|%s Everybody First|%s Current Couple
constexpr int16_t STR_SET_CHOICES = 2811; // Save Marked Set...|Edit Unmarked Sets...|None
constexpr int16_t PRESETS_DIALOG = 175;
constexpr int16_t PRESETS_MARKED_SETS = 1;
constexpr int16_t MSG_SET_HAD_DELETED = 10;

std::string Field(int16_t base, int16_t field) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, base, 0, field);
  return out;
}

std::string Filled(int16_t field, const std::string& word) {
  std::string pattern = Field(STR_TEXTS, field);
  char out[256] = {};
  std::snprintf(out, sizeof out, pattern.c_str(), word.c_str());
  return out;
}

bool Enabled(WinHandle hDlg, int16_t id) {
  return WinIsEnabled(DlgGetItem(hDlg, id));
}

void Enable(WinHandle hDlg, int16_t id, bool on) {
  WinEnable(DlgGetItem(hDlg, id), on);
}

int32_t CheckedGroup(WinHandle hDlg) {
  for (int16_t id = ID_ANCESTORS; id <= ID_SET; ++id)
    if (DlgButtonIsOn(hDlg, id)) return id - ID_ANCESTORS;
  return MARK_GROUP_EVERYBODY;
}

int16_t Mode(WinHandle hDlg) {
  return GatTabGetSel(DlgGetItem(hDlg, ID_TABS)) == TAB_UNMARK ? 0 : 1;
}

bool HasParentFamily(int32_t personId) {
  return personId > 0 && PersonGetParentFamily(personId) > 0;
}

void StoreChoices(WinHandle hDlg) {
  SettingsSetLong(FS_OFF_MARK_GROUP, CheckedGroup(hDlg));
  SettingsSetLong(FS_OFF_MARK_EVERYBODY_FIRST, DlgButtonIsOn(hDlg, ID_EVERYBODY_FIRST) ? 1 : 0);
  SettingsSetLong(FS_OFF_MARK_CURRENT_COUPLE, DlgButtonIsOn(hDlg, ID_CURRENT_COUPLE) ? 1 : 0);
  SettingsSetLong(FS_OFF_MARK_MODE, Mode(hDlg));
}

void Init(WinHandle hDlg, int32_t familyId) {
  GatTabLoadTabs(hDlg, ID_TABS, TAB_SET,
                 SettingsGetLong(FS_OFF_MARK_MODE) == 0 ? TAB_UNMARK : TAB_MARK);
  DlgSetButtonOn(hDlg, ID_EVERYBODY_FIRST, SettingsGetLong(FS_OFF_MARK_EVERYBODY_FIRST) != 0);
  DlgSetButtonOn(hDlg, ID_CURRENT_COUPLE, SettingsGetLong(FS_OFF_MARK_CURRENT_COUPLE) != 0);
  MarkGroupChooseSet(hDlg, ID_SET_POPUP, SettingsGetShort(FS_OFF_MARK_SET));

  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  FamilyPartnersToDlg(hDlg, familyId, ID_HUSBAND, ID_WIFE, 1);
  bool husbandOk = HasParentFamily(husband), wifeOk = HasParentFamily(wife);
  Enable(hDlg, ID_HUSBAND, husbandOk);
  Enable(hDlg, ID_WIFE, wifeOk);
  Enable(hDlg, ID_ANCESTORS, husbandOk || wifeOk);
  DlgCheckRadioButton(hDlg, ID_HUSBAND, ID_WIFE, husbandOk ? ID_HUSBAND : ID_WIFE);

  std::string couple;
  for (int32_t partner : {husband, wife}) {
    if (!partner) continue;
    char name[NAME_TEXT_SIZE] = {};
    PersonGetFullName(partner, name, 0, 1);
    if (!couple.empty()) couple += " & ";
    couple += name;
  }
  DlgSetItemText(hDlg, ID_COUPLE, couple);
  int16_t children = 0;
  if (familyId > 0 && ListReadRecord(REC_FAMILY, gFamilyRec, familyId) == 0)
    children = FamilyRecCountChildren(gFamilyRec, 0);
  Enable(hDlg, ID_DESCENDANTS, children > 0);
  Enable(hDlg, ID_RELATIVES, SettingsGetLong(FS_OFF_REL_REFERENCE) >= 1);

  int32_t group = SettingsGetLong(FS_OFF_MARK_GROUP);
  if (group < MARK_GROUP_ANCESTORS || group > MARK_GROUP_SET ||
      !Enabled(hDlg, static_cast<int16_t>(ID_ANCESTORS + group)))
    group = MARK_GROUP_EVERYBODY;
  DlgCheckRadioButton(hDlg, ID_ANCESTORS, ID_SET, static_cast<int16_t>(ID_ANCESTORS + group));

  int32_t people = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, nullptr, nullptr);
  CtlSetItemLong(hDlg, ID_PEOPLE, people);
  UiCenterWindow(hDlg);
}

void Refresh(WinHandle hDlg) {
  bool marking = Mode(hDlg) == 1;
  std::string action = Field(STR_TEXTS, marking ? 1 : 0);
  DlgSetItemText(hDlg, ID_EVERYBODY_FIRST, Filled(2, Field(STR_TEXTS, marking ? 0 : 1)));
  DlgSetItemText(hDlg, IDOK, action);
  DlgSetItemText(hDlg, ID_CURRENT_COUPLE, Filled(3, action));
  CtlSetItemLong(hDlg, ID_MARKED, PersonCountMarked());
  int32_t group = CheckedGroup(hDlg);
  Enable(hDlg, ID_EVERYBODY_FIRST, group != MARK_GROUP_EVERYBODY);
  Enable(hDlg, ID_CURRENT_COUPLE, group == MARK_GROUP_ANCESTORS || group == MARK_GROUP_DESCENDANTS);
}

// A saved set read back; its bit count is cut to the bits its bytes hold, so a damaged item
// never reads past them. 0 when there is none.
BitSet LoadSet(int16_t item) {
  MemHandle block = FindLoadPreset(item);
  if (!block) return 0;
  uint32_t size = MemSize(block);
  int64_t words = size >= 8 ? (static_cast<int64_t>(size) - 8) / 2 : 0;
  if (words <= 0) {
    MemFree(block);
    return 0;
  }
  MemLocked<int32_t> p(block);
  int32_t most = static_cast<int32_t>(std::min<int64_t>(16 * words - 1, INT32_MAX));
  p[0] = static_cast<int32_t>(size);
  p[1] = std::clamp(p[1], 0, most);
  return block;
}

// The chosen set's marks; message 10 when it named people who are gone.
void ApplyChosenSet(int16_t mode) {
  int16_t item = SettingsGetShort(FS_OFF_MARK_SET);
  if (item < 1) return;
  BitSet set = LoadSet(item);
  if (!set) return;
  if (MarkGroupApplySet(set, mode) == 1) MsgBoxShow(MSG_SET_HAD_DELETED, 0);
}

int16_t Act(WinHandle hDlg, int32_t familyId) {
  StoreChoices(hDlg);
  int16_t mode = Mode(hDlg);
  int32_t group = CheckedGroup(hDlg);
  if (DlgButtonIsOn(hDlg, ID_EVERYBODY_FIRST) && group != MARK_GROUP_EVERYBODY)
    ListSetAllFlags(REC_PERSON, 1, mode ? 0 : 1);
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  switch (group) {
  case MARK_GROUP_ANCESTORS:
    MarkGroupAncestors(DlgButtonIsOn(hDlg, ID_WIFE) ? wife : husband, mode);
    break;
  case MARK_GROUP_DESCENDANTS: MarkGroupDescendants(familyId, mode); break;
  case MARK_GROUP_RELATIVES: MarkGroupRelatives(mode); break;
  case MARK_GROUP_EVERYBODY: ListSetAllFlags(REC_PERSON, 1, mode); break;
  case MARK_GROUP_SET: ApplyChosenSet(mode); break;
  default: break;
  }
  if (DlgButtonIsOn(hDlg, ID_CURRENT_COUPLE) && Enabled(hDlg, ID_CURRENT_COUPLE)) {
    for (int32_t partner : {husband, wife})
      if (partner > 0 && ListRecordExists(REC_PERSON, partner))
        ListSetFlag(REC_PERSON, partner, 1, mode);
  }
  return DLG_REFRESH;
}

void SetPopup(WinHandle hDlg) {
  int16_t current = SettingsGetShort(FS_OFF_MARK_SET);
  int16_t chosen = MarkGroupChooseSet(hDlg, ID_SET_POPUP, current);
  if (chosen == 1 || chosen == 2) {
    if (!DlgShellAvailable(PRESETS_DIALOG)) {
      DlgShellRefuseVisibly(PRESETS_DIALOG);
      return;
    }
    // On Save the dialog keeps the new set it was handed; otherwise it frees it.
    BitSet marks = chosen == 1 ? MarkGroupGetMarked() : 0;
    FindPresetsChoice choice;
    choice.mode = PRESETS_MARKED_SETS;
    if (ShowFindPresetsDlg(reinterpret_cast<intptr_t>(&choice), static_cast<intptr_t>(marks)) ==
            IDOK &&
        chosen == 1 && choice.result > 0)
      current = static_cast<int16_t>(choice.result);
  } else if (chosen > 2) {
    DlgCheckRadioButton(hDlg, ID_ANCESTORS, ID_SET, ID_SET);
    current = chosen;
  }
  SettingsSetShort(FS_OFF_MARK_SET, current);
  MarkGroupChooseSet(hDlg, ID_SET_POPUP, current);
}

} // namespace

int16_t MarkGroupChooseSet(WinHandle dialog, int16_t control, int16_t currentSet) {
  MemHandle names = LayoutLoadNameList(FIND_NAMED_MARKED_SETS);
  int16_t count = names ? ValueListCount(names) : 0;
  int16_t answer = -1;
  GdiRect at{};
  if (CtlGetPressedRect(dialog, control, at)) {
    if (ItemList list = ItemListCreate()) {
      ItemListAddText(list, Field(STR_SET_CHOICES, 0).c_str());
      ItemListAddText(list, Field(STR_SET_CHOICES, 1).c_str());
      ItemListEnable(list, 2, count > 0);
      if (count > 0) ItemListAddSeparator(list);
      for (int16_t i = 0; i < count; ++i) {
        int32_t value = 0;
        char name[256] = {};
        ValueListGet(names, i, &value, name, sizeof name);
        int16_t n = ItemListAddText(list, name);
        ItemListSetData(list, n, value);
        if (value == currentSet) ItemListSetCheck(list, n, ITEM_CHECK_MARK);
      }
      int16_t chosen = PopupChoose(list, &at, 0);
      if (chosen > 0 && !ItemListIsSeparator(list, chosen) && ItemListIsEnabled(list, chosen))
        answer = chosen <= 2 ? chosen : static_cast<int16_t>(ItemListGetData(list, chosen));
      ItemListFree(list);
    }
  } else {
    answer = 0;
  }
  // The control names the current set, when it is still among the saved ones.
  std::string shown = Field(STR_SET_CHOICES, 2);
  int16_t at_ = names && currentSet > 0 ? ValueListFind(names, currentSet) : -1;
  if (at_ >= 0) {
    char name[256] = {};
    ValueListGet(names, at_, nullptr, name, sizeof name);
    shown = name;
    if (answer == 0) answer = currentSet;
  }
  DlgSetItemText(dialog, control, shown);
  if (names) MemFree(names);
  return answer;
}

int16_t MarkGroupsDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId) {
  switch (code) {
  case DLG_INIT: Init(hDlg, familyId); return 0;
  case DLG_REFRESH: Refresh(hDlg); return 0;
  case IDOK: return Act(hDlg, familyId);
  case ID_HUSBAND:
  case ID_WIFE:
    DlgCheckRadioButton(hDlg, ID_HUSBAND, ID_WIFE, code);
    DlgCheckRadioButton(hDlg, ID_ANCESTORS, ID_SET, ID_ANCESTORS);
    return DLG_REFRESH;
  case ID_ANCESTORS:
  case ID_DESCENDANTS:
  case ID_RELATIVES:
  case ID_EVERYBODY:
  case ID_SET: DlgCheckRadioButton(hDlg, ID_ANCESTORS, ID_SET, code); return DLG_REFRESH;
  case ID_TABS: return DLG_REFRESH;
  case ID_SET_POPUP: SetPopup(hDlg); return DLG_REFRESH;
  case IDCANCEL:
  case ID_FIND_ANYTHING: StoreChoices(hDlg); return code;
  default: return 0;
  }
}
