// Define %s Fields (template 178): the person events, facts, notes and flags, or the couple
// statuses, family notes and family events, one list per kind behind a tab strip, the
// selected definition's page beside them. Each row works on a copy of its definition; nothing
// reaches the family file before Save, which also applies the deletions made in the dialog.
#include "editing/define_fields.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/card.h"
#include "core/services/messages.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "editing/def_delete_move.h"
#include "editing/definitions.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"
#include "ui/tab_pages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kStrip = 11, kFirstList = 13, kAdd = 17, kDelete = 18;
constexpr int16_t kNameListKind = 6;
constexpr int16_t STR_PERSON = 1539, STR_FAMILY = 1540, STR_ADD_DELETE = 1120, STR_NOUNS = 2401;
constexpr int16_t MSG_DELETE_FLAG = 42, MSG_IN_USE = 46, MSG_IN_USE_COUNTED = 2923;
constexpr int16_t kNameMax = 450;

struct Tab {
  int16_t page, kind, list;
};
constexpr Tab kPersonTabs[] = {
    {455, DEF_EVENT, 0}, {456, DEF_FACT, 1}, {457, DEF_NOTE, 2}, {458, DEF_FLAG, 3}};
constexpr Tab kFamilyTabs[] = {
    {459, DEF_COUPLE_STATUS, 0}, {457, DEF_FAMILY_NOTE, 1}, {455, DEF_FAMILY_EVENT, 2}};

struct Define {
  MemHandle lists[4] = {};
  bool family = false;
  int16_t kind = 0, list = 0, page = 0;
  int16_t loaded = -1; // the row whose page was last loaded
  int16_t naming = -1; // a new row waiting for its name
  std::vector<int16_t> deleted;
};
Define gDefine;

std::span<const Tab> Tabs(bool family) {
  if (family) return kFamilyTabs;
  return kPersonTabs;
}

const Tab* TabOfPage(int16_t page) {
  for (const Tab& t : Tabs(gDefine.family))
    if (t.page == page) return &t;
  return nullptr;
}

const Tab* TabOfKind(bool family, int16_t kind) {
  for (const Tab& t : Tabs(family))
    if (t.kind == kind) return &t;
  return nullptr;
}

MemHandle CurrentList() {
  return gDefine.lists[gDefine.list];
}

int32_t RowId(MemHandle row) {
  int32_t id = 0;
  if (row) ItemGetPart(row, 1, 4, &id);
  return id;
}

std::string RowName(MemHandle row) {
  char name[kNameMax + 1] = "";
  int16_t got = row ? ItemGetPart(row, 0, kNameMax, name) : 0;
  name[std::clamp<int16_t>(got, 0, kNameMax)] = '\0';
  return name;
}

MemHandle NewRow(const char* name, int32_t id) {
  MemHandle row = ItemNew(1, 0);
  if (!row) return 0;
  ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(name) + 1), name);
  ItemSetPart(row, 1, 4, &id);
  return row;
}

void FreeCopy(MemHandle row) {
  if (!row) return;
  if (auto copy = static_cast<MemHandle>(ItemGetId(row))) MemFree(copy);
  ItemSetId(row, 0);
}

// The working copy of a row, made when the row is first selected.
MemHandle CopyOf(MemHandle row, int16_t kind) {
  if (!row) return 0;
  if (auto copy = static_cast<MemHandle>(ItemGetId(row))) return copy;
  MemHandle copy = MemAlloc(DEF_COPY_BYTES);
  if (!copy) return 0;
  RecClear(copy);
  int32_t id = RowId(row);
  if (id <= 0 || ListReadRecord(REC_DEFINITION, copy, id) != 0) {
    RecClear(copy);
    RecSetShort(copy, DEF_TAG_KIND, kind);
  }
  RecSetShort(copy, DEF_TAG_COPY_ID, static_cast<int16_t>(id));
  bool active = id <= 0 || ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE);
  RecSetShort(copy, DEF_TAG_COPY_ACTIVE, active ? 1 : 0);
  ItemSetId(row, static_cast<int32_t>(copy));
  return copy;
}

void Enable(WinHandle dialog, int32_t id, bool on) {
  if (WinHandle ctl = DlgGetItem(dialog, id)) WinEnable(ctl, on);
}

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

// The loaded row's name and page into its copy.
void StoreRow(WinHandle dialog) {
  MemHandle row = gDefine.loaded >= 0 ? DynaListGetRow(CurrentList(), gDefine.loaded) : 0;
  MemHandle copy = row ? static_cast<MemHandle>(ItemGetId(row)) : 0;
  if (!copy) return;
  std::string name = RowName(row);
  RecSetString(copy, DEF_TAG_NAME, name.data());
  TabPageDispatch(dialog, DLG_SAVE, kStrip, static_cast<intptr_t>(copy));
}

void Refresh(WinHandle dialog) {
  MemHandle list = CurrentList();
  int16_t sel = list ? DynaListGetSel(list) : -1;
  bool couples = gDefine.kind == DEF_COUPLE_STATUS;
  if (sel < 0) {
    if (!couples) Enable(dialog, kDelete, false);
    return;
  }
  MemHandle row = DynaListGetRow(list, sel);
  int32_t id = RowId(row);
  if (!couples) Enable(dialog, kDelete, !(id >= 1 && id <= DEF_ID_LAST_BUILT_IN));
  if (sel != gDefine.loaded) {
    StoreRow(dialog);
    MemHandle copy = CopyOf(row, gDefine.kind);
    TabPageDispatch(dialog, DLG_REFRESH, kStrip, static_cast<intptr_t>(copy));
    TabPageDispatch(dialog, PAGE_FROM_HOST, kStrip, static_cast<intptr_t>(copy));
    gDefine.loaded = sel;
  }
  if (gDefine.naming == sel) DynaListEditCell(list, sel, 0);
  gDefine.naming = -1;
}

// After init and on a change of tab. Answers 0 when the tab change was refused.
bool SwitchPage(WinHandle dialog, bool realChange) {
  WinHandle strip = DlgGetItem(dialog, kStrip);
  if (gDefine.loaded >= 0) {
    if (DynaListEndEdit(CurrentList()) != 0) {
      if (strip) GatTabSetSel(strip, gDefine.page);
      return false;
    }
    StoreRow(dialog);
  }
  if (realChange) {
    TabPageDispatch(dialog, DLG_DESTROY, kStrip, 0);
    TabPageDestroyControls(dialog);
  }
  const Tab* tab = TabOfPage(strip ? GatTabGetSel(strip) : 0);
  if (!tab) tab = &Tabs(gDefine.family)[0];
  gDefine.kind = tab->kind;
  gDefine.list = tab->list;
  gDefine.page = tab->page;
  for (int16_t i = 0; i < 4; ++i)
    if (gDefine.lists[i])
      DynaListShow(dialog, static_cast<int16_t>(kFirstList + i),
                   i == tab->list ? SW_SHOW : SW_HIDE);
  MemHandle list = CurrentList();
  if (list && DynaListGetSel(list) < 0 && DynaListGetCount(list) > 0) DynaListSetSel(list, 0);
  std::string noun = Piece(STR_NOUNS, tab->kind);
  DlgSetItemText(dialog, kAdd, Filled(Piece(STR_ADD_DELETE, 0), noun));
  DlgSetItemText(dialog, kDelete,
                 Filled(Piece(STR_ADD_DELETE, 1), noun) + (tab->kind == DEF_FLAG ? "..." : ""));
  TabPageDispatch(dialog, DLG_INIT, kStrip, tab->kind);
  gDefine.loaded = -1;
  Refresh(dialog);
  return true;
}

void Init(WinHandle dialog, int16_t kind) {
  gDefine = Define{};
  TabPageDispatch(dialog, PAGE_SAVE_STATE, kStrip, 0);
  gDefine.family = kind == DEF_COUPLE_STATUS || kind == DEF_FAMILY_EVENT || kind == DEF_FAMILY_NOTE;
  WinSetText(dialog,
             Filled(WinGetTextString(dialog), ResString(gDefine.family ? STR_FAMILY : STR_PERSON))
                 .c_str());
  for (const Tab& t : Tabs(gDefine.family)) {
    auto id = static_cast<int16_t>(kFirstList + t.list);
    gDefine.lists[t.list] = DynaListCreate(dialog, id, kNameListKind, 0);
    DynaListSetEditCmd(gDefine.lists[t.list], 0); // in-place edits post no command
  }
  DefFillPageLists(gDefine.lists, gDefine.family);
  const Tab* first = TabOfKind(gDefine.family, kind);
  if (!first) first = &Tabs(gDefine.family)[0];
  TabPageDispatch(dialog, PAGE_RESET, kStrip, 0);
  GatTabLoadTabs(dialog, kStrip, gDefine.family ? 6 : 5, first->page);
  gDefine.loaded = gDefine.naming = -1;
  SwitchPage(dialog, false);
  UiCenterWindow(dialog);
}

int16_t Add(WinHandle dialog) {
  if (gDefine.kind == DEF_COUPLE_STATUS) return 0;
  MemHandle list = CurrentList();
  if (!list || DynaListEndEdit(list) != 0) return 0;
  char title[DEF_TITLE_SIZE] = "";
  DefNewItemTitle(title, gDefine.kind);
  MemHandle row = NewRow(title, 0);
  int16_t at = row ? DynaListInsertRow(list, row, -1) : -1;
  if (at < 0) {
    if (row) MemFree(row);
    return 0;
  }
  StoreRow(dialog);
  gDefine.loaded = -1;
  DynaListSetSel(list, at);
  DynaListRefresh(list, -1);
  gDefine.naming = at;
  return DLG_REFRESH;
}

int16_t Delete(WinHandle dialog) {
  if (gDefine.kind == DEF_COUPLE_STATUS) return 0;
  MemHandle list = CurrentList();
  int16_t sel = list ? DynaListGetSel(list) : -1;
  if (sel < 0) return 0;
  MemHandle row = DynaListGetRow(list, sel);
  auto id = static_cast<int16_t>(RowId(row));
  if (id >= 1 && id <= DEF_ID_LAST_BUILT_IN) return 0;
  if (id > 0) {
    if (gDefine.kind == DEF_FLAG && MsgBoxShowText(MSG_DELETE_FLAG, RowName(row).c_str()) != 1)
      return 0;
    // Items of the field, wherever the in-use mark was lost (an old or imported file), refuse
    // the deletion as well: a definition that is gone would leave them naming nothing.
    int32_t users = gDefine.kind == DEF_FLAG ? 0 : DefCountFieldUsers(id);
    if (users > 0) {
      MsgBoxShow(MSG_IN_USE_COUNTED, users);
      return 0;
    }
    if (ListTestFlag(REC_DEFINITION, id, DEF_BIT_IN_USE)) {
      MsgBoxShow(MSG_IN_USE, 0);
      return 0;
    }
  }
  if (MemHandle gone = DynaListRemoveRow(list, sel)) {
    FreeCopy(gone);
    MemFree(gone);
  }
  if (id > 0) gDefine.deleted.push_back(id);
  gDefine.loaded = -1;
  int16_t count = DynaListGetCount(list);
  if (count > 0) DynaListSetSel(list, std::min<int16_t>(sel, static_cast<int16_t>(count - 1)));
  DynaListRefresh(list, -1);
  (void)dialog;
  return DLG_REFRESH;
}

int16_t Save(WinHandle dialog) {
  MemHandle list = CurrentList();
  if (list && DynaListEndEdit(list) != 0) return 0;
  if (gDefine.loaded >= 0) StoreRow(dialog);
  // New rows first: none takes the number of a definition deleted in this Save, so a record
  // still open beneath (an Edit Person naming the old flag) cannot come to name the new one.
  DefStorePageLists(gDefine.lists, gDefine.family, true);
  for (int16_t id : gDefine.deleted) {
    char name[FIELD_NAME_MAX + 1];
    if (FieldGetKindAndName(id, name) == DEF_FLAG) {
      // People keep flags by number: the flag leaves every person before its number is free.
      DefApplyDeleteMove(id, 0);
      continue;
    }
    if (!gDefine.family) ViewRemoveField(id);
    DefRemoveFromDefaults(id);
    ListDeleteRecord(REC_DEFINITION, id);
  }
  if (!gDefine.family && !gDefine.deleted.empty()) CmdLayOutCard();
  FieldCatalogueBuild();
  return IDOK;
}

void Destroy(WinHandle dialog) {
  TabPageDispatch(dialog, DLG_DESTROY, kStrip, 0);
  TabPageDestroyControls(dialog);
  TabPageDispatch(dialog, PAGE_RESET, kStrip, 0);
  TabPageDispatch(dialog, PAGE_RESTORE_STATE, kStrip, 0);
  DefStorePageLists(gDefine.lists, gDefine.family, false);
  for (MemHandle& l : gDefine.lists) {
    if (l) DynaListDestroy(l);
    l = 0;
  }
  gDefine = Define{};
}

} // namespace

void DefFillPageLists(MemHandle* lists, bool isFamily) {
  int16_t count = FieldCatalogueCount();
  for (const Tab& t : Tabs(isFamily)) {
    MemHandle list = lists[t.list];
    if (!list) continue;
    DynaListClear(list);
    for (int16_t i = 0; i < count; ++i) {
      int16_t id = 0;
      char name[FIELD_NAME_MAX + 1] = "";
      if (FieldGetNth(i, &id, name) != t.kind) continue;
      if (MemHandle row = NewRow(name, id); row && DynaListInsertRow(list, row, -1) < 0)
        MemFree(row);
    }
    DynaListSort(list, 0);
    DynaListRefresh(list, -1);
  }
}

void DefStorePageLists(MemHandle* lists, bool isFamily, bool save) {
  for (const Tab& t : Tabs(isFamily)) {
    MemHandle list = lists[t.list];
    for (int16_t r = 0; list && r < DynaListGetCount(list); ++r) {
      MemHandle row = DynaListGetRow(list, r);
      auto copy = row ? static_cast<MemHandle>(ItemGetId(row)) : 0;
      if (!copy) continue;
      if (save) {
        auto id = static_cast<int16_t>(RowId(row));
        int16_t active = 0;
        RecGetShort(copy, DEF_TAG_COPY_ACTIVE, &active);
        RecSetShort(copy, DEF_TAG_COPY_ID, 0);
        RecSetShort(copy, DEF_TAG_COPY_ACTIVE, 0);
        if (id <= 0) id = DefCreate(t.kind);
        if (id > 0 && ListReadRecord(REC_DEFINITION, 0, id) == 0 &&
            ListWriteRecord(REC_DEFINITION, copy) == 0)
          ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, active ? 1 : 0);
      }
      FreeCopy(row);
    }
  }
}

int16_t DefineFieldsDlgLogic(WinHandle dialog, int16_t code, int32_t kind) {
  switch (code) {
  case DLG_INIT: Init(dialog, static_cast<int16_t>(kind)); return 0;
  case DLG_DESTROY: Destroy(dialog); return 0;
  default: break;
  }
  if (!CurrentList()) return code == IDCANCEL ? IDCANCEL : 0;
  switch (code) {
  case DLG_REFRESH: Refresh(dialog); return 0;
  case kStrip: {
    WinHandle strip = DlgGetItem(dialog, kStrip);
    if (strip && GatTabGetSel(strip) != gDefine.page) SwitchPage(dialog, true);
    return 0;
  }
  case 13:
  case 14:
  case 15:
  case 16: return DLG_REFRESH;
  case kAdd: return Add(dialog);
  case kDelete: return Delete(dialog);
  case IDOK: return Save(dialog);
  case IDCANCEL: return IDCANCEL;
  default: {
    MemHandle row = gDefine.loaded >= 0 ? DynaListGetRow(CurrentList(), gDefine.loaded) : 0;
    auto copy = row ? static_cast<MemHandle>(ItemGetId(row)) : 0;
    TabPageDispatch(dialog, code, kStrip, static_cast<intptr_t>(copy));
    return 0;
  }
  }
}

int16_t DefineFieldsCurrentKind() {
  return gDefine.kind;
}

MemHandle DefineFieldsList(int16_t kind) {
  const Tab* t = TabOfKind(gDefine.family, kind);
  return t ? gDefine.lists[t->list] : 0;
}
