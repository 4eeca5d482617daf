// The Delete/Move Fields dialog (template 187): a field to delete, a field to move into
// another, or a source field to delete, each behind two warnings; the first one says how
// many people the change reaches, counted before anything is changed.
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/str_fields.h"
#include "editing/def_delete_move.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t STR_NOUNS = 2401, STR_PSEUDO = 2414, PIECE_USER_ID = 6, STR_NONE = 1531;
constexpr int16_t MSG_DELETE_COUNTED = 2920, MSG_MOVE_COUNTED = 2921, MSG_NOT_FINISHED = 2922;
constexpr int16_t MSG_DELETE_LAST = 57, MSG_MOVE_LAST = 56, MSG_DELETE_SOURCE_FIELD = 21;
constexpr int16_t kMostEntries = 600;

enum : int16_t {
  CTL_DELETE = 100,
  CTL_DELETE_FIELD = 101,
  CTL_MOVE = 102,
  CTL_FROM = 103,
  CTL_TO = 104,
  CTL_DELETE_SOURCE = 108,
  CTL_SOURCE_FIELD = 109,
};

void Add(std::vector<DefPopupEntry>& out, int16_t value, const char* text) {
  DefPopupEntry e{value, {}};
  std::snprintf(e.text, sizeof e.text, "%s", text);
  out.push_back(e);
}

void Separate(std::vector<DefPopupEntry>& out) {
  if (!out.empty()) Add(out, 0, "");
}

std::string FieldName(int16_t field) {
  if (field == 0) return ResString(STR_NONE);
  char name[FIELD_NAME_MAX + 1] = "";
  FieldGetKindAndName(field, name);
  return name;
}

struct State {
  int16_t del = 0, from = 0, to = 0, sourceField = 0;
};
State gState;
bool gFilling = false; // at init the pop-ups only show their values

int16_t PickForDelete(WinHandle dialog, int16_t current) {
  return DefPickFieldInPopup(dialog, CTL_DELETE_FIELD, current, true, true, true, false, false,
                             false, false);
}
int16_t PickFrom(WinHandle dialog, int16_t current) {
  return DefPickFieldInPopup(dialog, CTL_FROM, current, true, true, true, false, false, false,
                             false);
}
int16_t PickTo(WinHandle dialog, int16_t current) {
  char name[FIELD_NAME_MAX + 1];
  bool fromFact = gState.from && FieldGetKindAndName(gState.from, name) == DEF_FACT;
  return DefPickFieldInPopup(dialog, CTL_TO, current, false, true, true, true, false, fromFact,
                             false);
}
int16_t PickSourceField(WinHandle dialog, int16_t current) {
  return DefPickFieldInPopup(dialog, CTL_SOURCE_FIELD, current, false, false, false, false, false,
                             false, true);
}

void Enable(WinHandle dialog, int32_t id, bool on) {
  if (WinHandle ctl = DlgGetItem(dialog, id)) WinEnable(ctl, on);
}

// The whole-file step, and what the user is told when it stopped on a person it could not
// write.
int16_t Apply(int16_t from, int16_t to) {
  if (DefApplyDeleteMove(from, to) < 0) MsgBoxShow(MSG_NOT_FINISHED, 0);
  return IDOK;
}

int16_t DeleteField() {
  int32_t users = DefCountFieldUsers(gState.del);
  if (MsgBoxShowPair(MSG_DELETE_COUNTED, gState.del, users) != 1) return 0;
  if (MsgBoxShow(MSG_DELETE_LAST, gState.del) != 1) return 0;
  return Apply(gState.del, 0);
}

int16_t MoveField() {
  int32_t users = DefCountFieldUsers(gState.from);
  auto packed =
      static_cast<int32_t>(static_cast<uint16_t>(gState.from) |
                           (static_cast<uint32_t>(static_cast<uint16_t>(gState.to)) << 16));
  if (MsgBoxShowPair(MSG_MOVE_COUNTED, packed, users) != 1) return 0;
  if (MsgBoxShow(MSG_MOVE_LAST, packed) != 1) return 0;
  return Apply(gState.from, gState.to);
}

int16_t DeleteSourceField() {
  if (MsgBoxShow(MSG_DELETE_SOURCE_FIELD, gState.sourceField) != 1) return 0;
  if (MsgBoxShow(MSG_DELETE_LAST, gState.sourceField) != 1) return 0;
  SourceRemoveField(gState.sourceField);
  return IDOK;
}

} // namespace

int16_t DefFieldPopupEntries(const DefPopupWants& wants, DefPopupEntry* out, int16_t most) {
  std::vector<DefPopupEntry> entries;
  const bool want[] = {wants.events, wants.facts, wants.notes};
  if (wants.otherGroup) {
    for (int16_t kind = DEF_EVENT; kind <= DEF_NOTE; ++kind) {
      if (!want[kind - DEF_EVENT]) continue;
      char noun[STR_FIELD_MAX + 1];
      ResLoadField(noun, STR_NOUNS, 0, kind);
      Add(entries, static_cast<int16_t>(-kind), (std::string(noun) + "...").c_str());
    }
  }
  if (wants.userId) {
    Separate(entries);
    char userId[STR_FIELD_MAX + 1];
    ResLoadField(userId, STR_PSEUDO, 0, PIECE_USER_ID);
    Add(entries, DEF_MOVE_TO_USER_ID, userId);
  }
  const std::pair<int16_t, bool> kinds[] = {{DEF_EVENT, wants.events},
                                            {DEF_FACT, wants.facts},
                                            {DEF_NOTE, wants.notes},
                                            {DEF_FLAG, wants.flags},
                                            {DEF_SOURCE_FIELD, wants.sourceFields}};
  int16_t count = FieldCatalogueCount();
  for (auto [kind, wanted] : kinds) {
    if (!wanted) continue;
    bool first = true;
    for (int16_t i = 0; i < count; ++i) {
      int16_t id = 0;
      char name[FIELD_NAME_MAX + 1] = "";
      if (FieldGetNth(i, &id, name) != kind) continue;
      bool builtInOffered = kind == DEF_NOTE && id == DEF_ID_PERSON_NOTES && wants.otherGroup;
      if (id < DEF_ID_LAST_BUILT_IN && !builtInOffered) continue;
      if (kind != DEF_FLAG && !ListTestFlag(REC_DEFINITION, id, DEF_BIT_IN_USE)) continue;
      if (first) Separate(entries);
      first = false;
      Add(entries, id, name);
    }
  }
  auto n = static_cast<int16_t>(std::min<size_t>(entries.size(), static_cast<size_t>(most)));
  if (out) std::copy_n(entries.begin(), n, out);
  return n;
}

int16_t DefPickFieldInPopup(WinHandle dialog, int32_t popupCtl, int16_t current, bool wantEvents,
                            bool wantFacts, bool wantNotes, bool withOtherGroup, bool wantFlags,
                            bool withUserId, bool wantSourceFields) {
  DefPopupWants wants{wantEvents, wantFacts,  wantNotes,       withOtherGroup,
                      wantFlags,  withUserId, wantSourceFields};
  std::vector<DefPopupEntry> entries(kMostEntries);
  entries.resize(static_cast<size_t>(DefFieldPopupEntries(wants, entries.data(), kMostEntries)));
  int16_t result = 0;
  GdiRect r{};
  if (!gFilling && CtlGetPressedRect(dialog, static_cast<int16_t>(popupCtl), r)) {
    ItemList list = ItemListCreate();
    if (!list) return -1;
    for (const DefPopupEntry& e : entries) {
      int16_t n = e.value == 0 ? ItemListAddSeparator(list) : ItemListAddText(list, e.text);
      ItemListSetData(list, n, e.value);
      if (e.value != 0 && e.value == current) ItemListSetCheck(list, n, ITEM_CHECK_MARK);
    }
    WinRect at{r.left, r.bottom, r.right, r.bottom};
    int16_t chosen = PopupChoose(list, &at, 0);
    int32_t value =
        chosen > 0 && !ItemListIsSeparator(list, chosen) ? ItemListGetData(list, chosen) : 0;
    ItemListFree(list);
    if (value == 0) return -1;
    if (value < 0) value = ShowChooseFieldDlg(static_cast<int16_t>(-value));
    if (value <= 0) return -1;
    result = static_cast<int16_t>(value);
  } else {
    for (const DefPopupEntry& e : entries)
      if (e.value != 0 && e.value == current) result = current;
  }
  DlgSetItemText(dialog, popupCtl, FieldName(result).c_str());
  return result;
}

int16_t DeleteMoveFieldsDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT:
    gState = State{};
    gFilling = true;
    PickForDelete(dialog, 0);
    PickFrom(dialog, 0);
    PickTo(dialog, 0);
    PickSourceField(dialog, 0);
    gFilling = false;
    UiCenterWindow(dialog);
    return 0;
  case DLG_REFRESH:
    Enable(dialog, CTL_DELETE, gState.del > 0);
    Enable(dialog, CTL_MOVE, gState.from > 0 && gState.to > 0 && gState.from != gState.to);
    Enable(dialog, CTL_TO, gState.from > 0);
    Enable(dialog, CTL_DELETE_SOURCE, gState.sourceField > 0);
    return 0;
  case CTL_DELETE_FIELD:
    if (int16_t v = PickForDelete(dialog, gState.del); v >= 1) gState.del = v;
    return DLG_REFRESH;
  case CTL_FROM:
    if (int16_t v = PickFrom(dialog, gState.from); v >= 1) {
      gState.from = v;
      gFilling = true;
      gState.to = PickTo(dialog, gState.to); // still offered, or None
      gFilling = false;
    }
    return DLG_REFRESH;
  case CTL_TO:
    if (int16_t v = PickTo(dialog, gState.to); v >= 1) gState.to = v;
    return DLG_REFRESH;
  case CTL_SOURCE_FIELD:
    if (int16_t v = PickSourceField(dialog, gState.sourceField); v >= 1) gState.sourceField = v;
    return DLG_REFRESH;
  case CTL_DELETE: return gState.del > 0 ? DeleteField() : 0;
  case CTL_MOVE:
    return gState.from > 0 && gState.to > 0 && gState.from != gState.to ? MoveField() : 0;
  case CTL_DELETE_SOURCE: return gState.sourceField > 0 ? DeleteSourceField() : 0;
  case IDCANCEL: return IDCANCEL;
  case DLG_DESTROY: gState = State{}; return 0;
  default: return 0;
  }
}

void EditingInstallDeleteMoveFields() {
  DlgLogicInstall(187, DlgLogicAdapt<DeleteMoveFieldsDlgLogic>);
}
