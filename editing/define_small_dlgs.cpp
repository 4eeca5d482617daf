// The smaller definition dialogs: Choose Field (every definition of a kind, active or not),
// Flag Definition (one flag), Child Status (the fourteen child statuses and their colours)
// and Substitute Events (the events that stand in for a missing birth or death date).
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/scratch.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "editing/define_fields.h"
#include "editing/definitions.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/color_pick.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int16_t STR_NOUNS = 2401, STR_PLURALS = 2402, STR_ADD_DELETE = 1120, STR_NONE = 1531;
constexpr int16_t STR_SOURCE_MENU = 1119, PIECE_OTHER = 4;
constexpr int16_t kChooseListKind = 4;
constexpr uint32_t kDefinitionBytes = 500;

std::string Piece(int16_t string, int16_t piece) {
  char text[STR_FIELD_MAX + 1] = "";
  ResLoadField(text, string, 0, piece);
  return text;
}

std::string Filled(const std::string& pattern, const std::string& with) {
  std::string out = pattern;
  if (size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, with);
  return out;
}

// ---- Choose Field

struct Choose {
  int16_t kind = 0;
  int16_t chosen = 0;
  MemHandle list = 0;
};
Choose gChoose;

void FillChoose() {
  DefFillKindList(gChoose.list, gChoose.kind);
  DynaListRefresh(gChoose.list, -1);
}

int16_t SelectedField() {
  int32_t id = 0;
  if (!gChoose.list || DynaListGetSelId(gChoose.list, &id) != 0) return 0;
  return static_cast<int16_t>(id);
}

// ---- Flag Definition

int16_t gFlagKind = DEF_FLAG;

void PutText(WinHandle dialog, int32_t id, int16_t tag, int16_t most) {
  char text[STR_FIELD_MAX + 1] = "";
  RecGetString(gDefRec, tag, text, most);
  DlgSetItemText(dialog, id, text);
}

// A formatted-text field's text, at most most characters (it tells no length of its own).
std::string FieldText(WinHandle dialog, int32_t id, int16_t most) {
  char text[STR_FIELD_MAX + 1] = "";
  DlgGetItemText(dialog, id, text, std::min<int32_t>(most + 1, sizeof text));
  return text;
}

void TakeText(WinHandle dialog, int32_t id, int16_t tag, int16_t most) {
  std::string t = FieldText(dialog, id, most);
  RecSetString(gDefRec, tag, t.data());
}

// ---- Child Status

constexpr int16_t kChildStatuses = 14, kFirstChildStatus = 120;
constexpr uint32_t MSG_SET_COLOR = 1034, MSG_GET_COLOR = 1035;
constexpr int16_t DEF_TAG_COLOR = 50;

int32_t NameCtl(int16_t i) {
  return 106 + 3 * i;
}
int32_t ButtonCtl(int16_t i) {
  return 107 + 3 * i;
}
int32_t SwatchCtl(int16_t i) {
  return 108 + 3 * i;
}

// ---- Substitute Events

int16_t gSubstitute[2] = {};

std::string EventName(int16_t id) {
  if (id <= 0) return ResString(STR_NONE);
  char name[FIELD_NAME_MAX + 1] = "";
  FieldGetKindAndName(id, name);
  return name;
}

} // namespace

int16_t ChooseFieldDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_PREPARE:
    gChoose = Choose{};
    gChoose.kind =
        static_cast<int16_t>(static_cast<int32_t>(dialog)); // the kind, before the dialog
    return 0;
  case DLG_INIT: {
    std::string noun = Piece(STR_NOUNS, gChoose.kind == DEF_SOURCE_FIELD ? 0 : gChoose.kind);
    std::string plural = Piece(STR_PLURALS, gChoose.kind == DEF_SOURCE_FIELD ? 0 : gChoose.kind);
    std::string add = Filled(Piece(STR_ADD_DELETE, 0), noun);
    std::string caption = WinGetTextString(dialog);
    if (size_t at = caption.find("Field"); at != std::string::npos) caption.replace(at, 5, noun);
    WinSetText(dialog, caption.c_str());
    DlgSetItemText(dialog, IDOK, add);
    DlgSetItemText(dialog, 101, Filled(DlgGetItemTextString(dialog, 101), plural));
    gChoose.list = DynaListCreate(dialog, 100, kChooseListKind, IDOK);
    FillChoose();
    if (DynaListGetCount(gChoose.list) > 0) DynaListSetSel(gChoose.list, 0);
    UiCenterWindow(dialog);
    return 0;
  }
  case IDOK: {
    int16_t id = SelectedField();
    if (id > 0) {
      ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
      ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, 1);
    }
    gChoose.chosen = id;
    return IDOK;
  }
  case IDCANCEL: gChoose.chosen = 0; return IDCANCEL;
  case 101: {
    int16_t keep = SelectedField();
    if (gChoose.kind == DEF_SOURCE_FIELD)
      ShowDefineSourceFieldsDlg(keep);
    else
      ShowDefineFieldsDlg(gChoose.kind);
    FillChoose();
    if (keep) DynaListSelectById(gChoose.list, keep);
    return 0;
  }
  case DLG_DESTROY:
    if (gChoose.list) DynaListDestroy(gChoose.list);
    gChoose.list = 0;
    return 0;
  case DLG_FINISH: return gChoose.chosen;
  default: return 0;
  }
}

int16_t FlagDefinitionDlgLogic(WinHandle dialog, int16_t code, int32_t defId) {
  switch (code) {
  case DLG_INIT:
    if (!gDefRec || ListReadRecord(REC_DEFINITION, gDefRec, defId) != 0) {
      if (gDefRec) RecClear(gDefRec);
    }
    gFlagKind = DEF_FLAG;
    if (gDefRec) RecGetShort(gDefRec, DEF_TAG_KIND, &gFlagKind);
    if (gFlagKind == 0) gFlagKind = DEF_FLAG;
    if (gDefRec) {
      PutText(dialog, 100, DEF_TAG_NAME, 30);
      PutText(dialog, 101, DEF_TAG_SHORT_NAME, 10);
      PutText(dialog, 102, DEF_TAG_GEDCOM, 4);
      PutText(dialog, 103, DEF_TAG_DATE_ABBREV, 50);
    }
    UiCenterWindow(dialog);
    return 0;
  case IDOK:
    if (!gDefRec || defId <= 0) return IDOK;
    RecClear(gDefRec);
    RecSetShort(gDefRec, DEF_TAG_KIND, gFlagKind);
    TakeText(dialog, 100, DEF_TAG_NAME, 29);
    TakeText(dialog, 101, DEF_TAG_SHORT_NAME, 9);
    TakeText(dialog, 102, DEF_TAG_GEDCOM, 4);
    TakeText(dialog, 103, DEF_TAG_DATE_ABBREV, 49);
    if (ListReadRecord(REC_DEFINITION, 0, defId) == 0) ListWriteRecord(REC_DEFINITION, gDefRec);
    return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

int16_t ChildStatusDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT: {
    MemOwned rec(MemAlloc(kDefinitionBytes));
    for (int16_t i = 0; rec && i < kChildStatuses; ++i) {
      RecClear(rec.get());
      ListReadRecord(REC_DEFINITION, rec.get(), kFirstChildStatus + i);
      char name[32] = "";
      RecGetString(rec.get(), DEF_TAG_NAME, name, 31);
      DlgSetItemText(dialog, NameCtl(i), name);
      int16_t color = 0;
      RecGetShort(rec.get(), DEF_TAG_COLOR, &color);
      DlgSendItemMessage(dialog, SwatchCtl(i), MSG_SET_COLOR, static_cast<WParam>(color), 0);
    }
    UiCenterWindow(dialog);
    return 0;
  }
  case IDOK: {
    MemOwned rec(MemAlloc(kDefinitionBytes));
    for (int16_t i = 0; rec && i < kChildStatuses; ++i) {
      auto id = static_cast<int16_t>(kFirstChildStatus + i);
      RecClear(rec.get());
      if (ListReadRecord(REC_DEFINITION, rec.get(), id) != 0) {
        RecClear(rec.get());
        RecSetShort(rec.get(), DEF_TAG_KIND, DEF_CHILD_STATUS);
        ListReadRecord(REC_DEFINITION, 0, id);
      }
      std::string name = FieldText(dialog, NameCtl(i), 31);
      RecSetString(rec.get(), DEF_TAG_NAME, name.data());
      auto color =
          static_cast<int16_t>(DlgSendItemMessage(dialog, SwatchCtl(i), MSG_GET_COLOR, 0, 0));
      RecSetShort(rec.get(), DEF_TAG_COLOR, color);
      ListWriteRecord(REC_DEFINITION, rec.get());
    }
    FieldCatalogueBuild();
    return IDOK;
  }
  case IDCANCEL: return IDCANCEL;
  default:
    for (int16_t i = 0; i < kChildStatuses; ++i) {
      if (code != ButtonCtl(i)) continue;
      auto current =
          static_cast<int16_t>(DlgSendItemMessage(dialog, SwatchCtl(i), MSG_GET_COLOR, 0, 0));
      int16_t chosen = ColorPickChoose(dialog, static_cast<uint32_t>(SwatchCtl(i)), current);
      if (chosen >= 0)
        DlgSendItemMessage(dialog, SwatchCtl(i), MSG_SET_COLOR, static_cast<WParam>(chosen), 0);
    }
    return 0;
  }
}

int16_t SubstituteEventPick(WinHandle dialog, int32_t popupCtl, int16_t current) {
  int16_t result = -1;
  GdiRect r{};
  if (CtlGetPressedRect(dialog, static_cast<int16_t>(popupCtl), r)) {
    ItemList list = ItemListCreate();
    if (!list) return -1;
    bool offered = false;
    auto add = [&](const std::string& text, int32_t value) {
      int16_t n = ItemListAddText(list, text.c_str());
      ItemListSetData(list, n, value);
      if (value == current) {
        ItemListSetCheck(list, n, ITEM_CHECK_MARK);
        offered = true;
      }
      return n;
    };
    int16_t none = add(ResString(STR_NONE), 0);
    ItemListAddSeparator(list);
    bool any = false;
    for (int16_t i = 0; i < FieldCatalogueCount(); ++i) {
      int16_t id = 0;
      char name[FIELD_NAME_MAX + 1] = "";
      if (FieldGetNth(i, &id, name) != DEF_EVENT || id == FIELD_BIRTH || id == FIELD_DEATH ||
          !ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE))
        continue;
      add(name, id);
      any = true;
    }
    if (any) ItemListAddSeparator(list);
    add(Piece(STR_SOURCE_MENU, PIECE_OTHER), -1);
    if (!offered) ItemListSetCheck(list, none, ITEM_CHECK_MARK);
    WinRect at{r.left, r.bottom, r.right, r.bottom};
    int16_t chosen = PopupChoose(list, &at, 0);
    bool picked = chosen > 0 && !ItemListIsSeparator(list, chosen);
    int32_t value = picked ? ItemListGetData(list, chosen) : 0;
    ItemListFree(list);
    if (picked && value == -1) {
      int16_t field = ShowChooseFieldDlg(DEF_EVENT);
      if (field > 0) result = field;
    } else if (picked) {
      result = static_cast<int16_t>(value);
    }
  }
  DlgSetItemText(dialog, popupCtl, EventName(result >= 0 ? result : current));
  return result;
}

int16_t SubstituteEventsDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT:
    gSubstitute[0] = SettingsGetShort(FS_OFF_SUBSTITUTE_BIRTH_EVENT);
    gSubstitute[1] = SettingsGetShort(FS_OFF_SUBSTITUTE_DEATH_EVENT);
    // At init the current values are shown, whatever press the last dialog left behind.
    DlgSetItemText(dialog, 5, EventName(gSubstitute[0]));
    DlgSetItemText(dialog, 6, EventName(gSubstitute[1]));
    UiCenterWindow(dialog);
    return 0;
  case 5:
  case 6:
    if (int16_t v = SubstituteEventPick(dialog, code, gSubstitute[code - 5]); v >= 0)
      gSubstitute[code - 5] = v;
    return 0;
  case IDOK:
    SettingsSetShort(FS_OFF_SUBSTITUTE_BIRTH_EVENT, gSubstitute[0]);
    SettingsSetShort(FS_OFF_SUBSTITUTE_DEATH_EVENT, gSubstitute[1]);
    return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

void EditingInstallDefinitionDialogs() {
  DlgLogicInstall(178, DlgLogicAdapt<DefineFieldsDlgLogic>);
  DlgLogicInstall(206, DlgLogicAdapt<ChooseFieldDlgLogic>);
  DlgLogicInstall(202, DlgLogicAdapt<FlagDefinitionDlgLogic>);
  DlgLogicInstall(174, DlgLogicAdapt<ChildStatusDlgLogic>);
  DlgLogicInstall(179, DlgLogicAdapt<SubstituteEventsDlgLogic>);
  EditingInstallDefinitionPages();
}
