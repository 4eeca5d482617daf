// The Define Views dialog's logic: the views as rows of a grid list (part 0 the name, part 1
// the view id, the row's id the view block once loaded), edited in memory and written only
// by Save, and the Add Field menu.
#include "shell/define_views.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/mem_dup.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "editing/definitions.h"
#include "editing/shared_numbers.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "shell/app_menus.h"
#include "shell/person_views.h"
#include "ui/ctl_basics.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int16_t {
  ID_VIEWS = 100,
  ID_ADD_VIEW = 101,
  ID_DELETE_VIEW = 102,
  ID_DUPLICATE_VIEW = 103,
  ID_TITLE = 104,
  ID_PREVIEW = 105,
  ID_ADD_FIELD = 106,
  ID_DELETE_FIELD = 107,
  ID_LABEL = 108,
  ID_AGE = 109,
  ID_WRAP = 110,
  ID_SOUNDEX = 111,
  ID_STATUS_ROW = 112,
  ID_USER_ID = 113,
  ID_FRAME = 114,
};
constexpr int16_t LIST_KIND_VIEWS = 7;
constexpr int16_t CMD_EDITED = 104; // the list's in-place editor changed the name
constexpr uint32_t FRAME_STYLE = 265;
constexpr int16_t MSG_VIEW_FULL = 9;
constexpr int16_t KIND_VIEW_TITLE = 101;
constexpr int16_t DEF_DEFAULT_PERSON_FIELDS = 1;

// The dialog's state. Invariant: window != 0 exactly while list != 0.
struct DefineViews {
  WinHandle window = 0;
  MemHandle list = 0;
  MemHandle editing = 0; // the selected row's view block (owned by the row)
  std::vector<int32_t> deleted;
};
DefineViews gViews;

int32_t RowValue(MemHandle row) {
  int32_t value = 0;
  ItemGetPart(row, 1, sizeof value, &value);
  return value;
}

std::string RowName(MemHandle row) {
  char name[256] = {};
  ItemGetPart(row, 0, sizeof name - 1, name);
  return name;
}

// The row's view block, loaded on first use.
MemHandle RowView(MemHandle row) {
  if (!row) return 0;
  if (auto view = static_cast<MemHandle>(ItemGetId(row))) return view;
  MemHandle view = ViewLoad(RowValue(row));
  if (view) ItemSetId(row, static_cast<int32_t>(view));
  return view;
}

void FreeRowViews() {
  LayoutFreeNameList(gViews.list);
  gViews.editing = 0;
}

bool Checked(int16_t id) {
  return DlgIsButtonChecked(gViews.window, id) != 0;
}

void Check(int16_t id, bool on) {
  DlgCheckButton(gViews.window, id, on ? 1 : 0);
}

void Show(int16_t id, bool on) {
  WinShow(DlgGetItem(gViews.window, id), on ? SW_SHOW : SW_HIDE);
}

void Enable(int16_t id, bool on) {
  WinEnable(DlgGetItem(gViews.window, id), on);
}

void SetTitle(const std::string& name) {
  DlgSetItemText(gViews.window, ID_TITLE,
                 name + "\xB0"
                        "B");
}

PersonView* Locked(MemLocked<PersonView>& v) {
  return v ? v.get() : nullptr;
}

int16_t StatusRowKind() {
  return ViewGetStatusRowKind(gViews.editing);
}

void InvalidatePreview() {
  UiInvalidateDlgItem(gViews.window, ID_PREVIEW);
}

int16_t Refresh() {
  if (!gViews.editing) {
    int16_t row = DynaListGetSel(gViews.list);
    if (row < 0) return 0;
    Enable(ID_DELETE_VIEW, DynaListGetCount(gViews.list) >= 2);
    MemHandle item = DynaListGetRow(gViews.list, row);
    gViews.editing = RowView(item);
    if (!gViews.editing) return 0;
    SetTitle(RowName(item));
    ViewPreviewSetView(gViews.editing);
    InvalidatePreview();
    ViewPreviewSetSel(-1);
    for (int16_t id : {ID_LABEL, ID_AGE, ID_WRAP})
      Show(id, false);
  }
  ViewPreviewLayout(gViews.window, ID_PREVIEW);
  Check(ID_SOUNDEX, ViewGetSoundexFlag(gViews.editing) != 0);
  int16_t status = StatusRowKind();
  Check(ID_STATUS_ROW, status != 0);
  Show(ID_USER_ID, status != 0);
  Check(ID_USER_ID, status == VIEW_USER_ID);
  int16_t sel = ViewPreviewGetSel();
  for (int16_t id : {ID_LABEL, ID_AGE, ID_WRAP})
    Show(id, false);
  if (sel >= 0) {
    MemLocked<PersonView> v(gViews.editing);
    if (PersonView* p = Locked(v)) {
      const ViewEntry& e = p->entries[sel];
      Show(ID_AGE, e.kind == VIEW_EVENT);
      Show(ID_WRAP, e.kind == VIEW_NOTE && e.lines > 1);
      Show(ID_LABEL, e.kind == VIEW_NOTE);
      Check(ID_AGE, (e.flags & VIEWF_AGE) != 0);
      Check(ID_WRAP, (e.flags & VIEWF_WRAP) != 0);
      Check(ID_LABEL, (e.flags & VIEWF_LABEL) != 0);
    }
  }
  Enable(ID_DELETE_FIELD, sel >= 0);
  Enable(ID_STATUS_ROW, ViewPreviewFreeLines(gViews.editing, -1) > 0 || Checked(ID_STATUS_ROW));
  return 0;
}

int16_t Init(WinHandle dialog, const int32_t* viewId) {
  gViews = DefineViews{};
  gViews.window = dialog;
  gViews.list = DynaListCreate(dialog, ID_VIEWS, LIST_KIND_VIEWS, 0);
  DynaListSetEditCmd(gViews.list, CMD_EDITED);
  ViewPreviewAttach(dialog, ID_PREVIEW);
  WinSendMessage(DlgGetItem(dialog, ID_FRAME), WM_COMMAND, CUSDRAW_SETEDGES, FRAME_STYLE);
  LayoutFillNameList(gViews.list, viewId ? *viewId : 0, REPORT_CARD_VIEW);
  DynaListRefresh(gViews.list, -1);
  UiCenterWindow(dialog);
  return 0;
}

// A new row at the end, opened for in-place editing; it takes the view block when given.
void AppendRow(const std::string& name, MemHandle view) {
  MemHandle row = ItemNew(1, static_cast<int32_t>(view));
  if (!row) {
    if (view) MemFree(view);
    return;
  }
  int32_t value = 0;
  ItemSetPart(row, 0, static_cast<int16_t>(name.size() + 1), name.c_str());
  ItemSetPart(row, 1, sizeof value, &value);
  int16_t at = DynaListInsertRow(gViews.list, row, -1);
  if (at < 0) {
    if (view) MemFree(view);
    MemFree(row);
    return;
  }
  DynaListSetSel(gViews.list, at);
  DynaListRefresh(gViews.list, -1);
  DynaListEditCell(gViews.list, at, 0);
  gViews.editing = 0;
}

int16_t AddView() {
  DynaListForceEndEdit(gViews.list);
  char title[DEF_TITLE_SIZE] = {};
  DefNewItemTitle(title, KIND_VIEW_TITLE);
  AppendRow(title, 0);
  return DLG_REFRESH;
}

int16_t DeleteView() {
  DynaListForceEndEdit(gViews.list);
  int16_t row = DynaListGetSel(gViews.list);
  if (row < 0 || DynaListGetCount(gViews.list) < 2) return 0;
  MemHandle item = DynaListRemoveRow(gViews.list, row);
  if (!item) return 0;
  // A row never saved has no record to delete.
  if (int32_t value = RowValue(item); value > 0) gViews.deleted.push_back(value);
  if (auto view = static_cast<MemHandle>(ItemGetId(item))) MemFree(view);
  MemFree(item);
  gViews.editing = 0;
  ViewPreviewSetView(0);
  int16_t count = DynaListGetCount(gViews.list);
  DynaListSetSel(gViews.list, std::min<int16_t>(row, static_cast<int16_t>(count - 1)));
  DynaListRefresh(gViews.list, -1);
  return DLG_REFRESH;
}

int16_t DuplicateView() {
  DynaListForceEndEdit(gViews.list);
  MemHandle item = DynaListGetSelRow(gViews.list);
  if (!item || !gViews.editing) return 0;
  char name[DEF_COPY_NAME_SIZE] = {};
  DefMakeCopyName(name, RowName(item).c_str());
  AppendRow(name, MemDupHandle(gViews.editing, VIEW_BLOCK_BYTES));
  return DLG_REFRESH;
}

int16_t NameEdited() {
  std::string name;
  WinHandle list = DlgGetItem(gViews.window, ID_VIEWS);
  if (WinHandle editor = list ? WinGetItem(list, DYNALIST_EDIT_ID) : 0)
    name = WinGetTextString(editor);
  else if (MemHandle row = DynaListGetSelRow(gViews.list))
    name = RowName(row);
  SetTitle(name);
  return 0;
}

int16_t AddField() {
  if (!gViews.editing) return 0;
  int16_t free = ViewPreviewFreeLines(gViews.editing, -1);
  if (free <= 0) {
    MsgBoxShow(MSG_VIEW_FULL, 0);
    return 0;
  }
  int16_t field = 0;
  int16_t kind = ViewFieldMenu(gViews.window, ID_ADD_FIELD, &field);
  if (kind <= 0 || field <= 0) return 0;
  int16_t at = ViewCountEntries(gViews.editing, 1);
  if (ViewInsertEntry(gViews.editing, at, kind, field, free) < 0) return 0;
  InvalidatePreview();
  ViewPreviewSetSel(at);
  return DLG_REFRESH;
}

int16_t DeleteField() {
  if (!gViews.editing) return 0;
  if (OsKeyIsDown(VK_SHIFT)) {
    while (ViewCountEntries(gViews.editing, 0) > 0)
      ViewDeleteEntry(gViews.editing, 0);
  } else {
    int16_t sel = ViewPreviewGetSel();
    if (sel < 0) return 0;
    ViewDeleteEntry(gViews.editing, sel);
  }
  ViewPreviewSetSel(-1);
  InvalidatePreview();
  return DLG_REFRESH;
}

int16_t EntryFlag(int16_t id) {
  int16_t sel = ViewPreviewGetSel();
  if (!gViews.editing || sel < 0) return 0;
  uint16_t bit = id == ID_LABEL ? VIEWF_LABEL : id == ID_AGE ? VIEWF_AGE : VIEWF_WRAP;
  {
    MemLocked<PersonView> v(gViews.editing);
    if (PersonView* p = Locked(v)) {
      uint16_t& flags = p->entries[sel].flags;
      flags = static_cast<uint16_t>(Checked(id) ? flags | bit : flags & ~bit);
    }
  }
  InvalidatePreview();
  return 0;
}

int16_t StatusRow() {
  if (!gViews.editing) return 0;
  ViewSetStatusRow(gViews.editing, 0, 0);
  if (!Checked(ID_STATUS_ROW) || ViewPreviewFreeLines(gViews.editing, -1) > 0) {
    ViewSetStatusRow(gViews.editing, Checked(ID_STATUS_ROW), Checked(ID_USER_ID));
    InvalidatePreview();
    return DLG_REFRESH;
  }
  Check(ID_STATUS_ROW, false);
  Check(ID_USER_ID, false);
  return 0;
}

int16_t Save(int32_t* viewId) {
  for (int32_t id : gViews.deleted)
    ListWriteText(REC_LAYOUT, id, nullptr, 0);
  gViews.deleted.clear();
  DynaListForceEndEdit(gViews.list);
  int16_t row = DynaListGetSel(gViews.list);
  // Every loaded view is written (a new one takes a new number), then the names in order.
  for (int16_t i = 0; i < DynaListGetCount(gViews.list); ++i) {
    MemHandle item = DynaListGetRow(gViews.list, i);
    auto view = static_cast<MemHandle>(ItemGetId(item));
    if (!view) continue;
    int32_t written = ViewSave(view, RowValue(item));
    if (written > 0) ItemSetPart(item, 1, sizeof written, &written);
  }
  int32_t chosen = LayoutSaveNameList(gViews.list, row < 0 ? 0 : row);
  if (viewId) *viewId = chosen;
  FreeRowViews();
  MenuBuildViews(MenuSubmenu(MENU_SUB_VIEW)); // Window > View lists the views as saved
  return IDOK;
}

} // namespace

int16_t ViewFieldMenu(WinHandle dialog, int16_t ctlId, int16_t* field) {
  *field = 0;
  ItemList items = ItemListCreate();
  if (!items) return 0;
  struct Choice {
    int16_t kind, field; // field 0: ask with Choose Field
  };
  std::vector<Choice> choices;
  for (int16_t piece : {VIEW_EVENT, VIEW_FACT, VIEW_NOTE}) {
    char noun[RES_STRING_MAX + 1] = {};
    ResLoadField(noun, STR_KIND_NOUNS, 0, piece);
    ItemListAddText(items, (std::string(noun) + "...").c_str());
    choices.push_back({piece, 0});
  }
  char flag[RES_STRING_MAX + 1] = {};
  ResLoadField(flag, STR_KIND_NOUNS, 0, VIEW_FLAGS);
  ItemListAddText(items, flag);
  choices.push_back({VIEW_FLAGS, 1});
  // The default person fields, by kind.
  MemOwned defaults(MemAlloc(1000));
  if (defaults.get() &&
      ListReadRecord(REC_DEFINITION, defaults.get(), DEF_DEFAULT_PERSON_FIELDS) == 0) {
    struct Range {
      int16_t kind, first;
    };
    for (Range r : {Range{VIEW_EVENT, 1000}, Range{VIEW_FACT, 3000}, Range{VIEW_NOTE, 200}}) {
      bool first = true;
      for (int16_t tag = r.first; tag < r.first + 25; ++tag) {
        MemHandle item = RecGetItem(defaults.get(), tag);
        if (!item) continue;
        int16_t id = 0;
        ItemGetPart(item, 0, 2, &id);
        MemFree(item);
        if (id <= 0) continue;
        char name[FIELD_NAME_MAX + 1] = {};
        FieldGetKindAndName(id, name);
        if (first) {
          ItemListAddSeparator(items);
          choices.push_back({0, 0});
          first = false;
        }
        ItemListAddText(items, name);
        choices.push_back({r.kind, id});
      }
    }
  }
  WinRect below{};
  WinGetWindowRect(DlgGetItem(dialog, ctlId), &below);
  WinRect at{below.left, below.bottom, below.right, below.bottom};
  bool held = WinGetKeyState(VK_LBUTTON) < 0; // pressed on the control, chosen at release
  int16_t chosen = held ? PopupChooseWhileHeld(items, &at, 0) : PopupChoose(items, &at, 0);
  ItemListFree(items);
  if (chosen < 1 || chosen > static_cast<int16_t>(choices.size())) return 0;
  Choice c = choices[static_cast<size_t>(chosen - 1)];
  if (c.kind == 0) return 0;
  int16_t id = c.field ? c.field : ShowChooseFieldDlg(c.kind);
  if (id <= 0) return 0;
  *field = id;
  return c.kind;
}

int16_t DefineViewsDlgLogic(WinHandle dialog, int16_t code, int32_t* viewId) {
  if (code == DLG_INIT) return Init(dialog, viewId);
  if (!gViews.window) return 0;
  switch (code) {
  case DLG_REFRESH: return Refresh();
  case ID_VIEWS:
    gViews.editing = 0; // a new row was selected: load it
    return DLG_REFRESH;
  case ID_PREVIEW: return DLG_REFRESH;
  case ID_ADD_VIEW: return AddView();
  case ID_DELETE_VIEW: return DeleteView();
  case ID_DUPLICATE_VIEW: return DuplicateView();
  case CMD_EDITED: return NameEdited();
  case ID_ADD_FIELD: return AddField();
  case ID_DELETE_FIELD: return DeleteField();
  case ID_LABEL:
  case ID_AGE:
  case ID_WRAP: return EntryFlag(code);
  case ID_SOUNDEX:
    if (gViews.editing) ViewSetSoundexFlag(gViews.editing, Checked(ID_SOUNDEX) ? 1 : 0);
    InvalidatePreview();
    return 0;
  case ID_STATUS_ROW:
  case ID_USER_ID: return StatusRow();
  case IDOK: return Save(viewId);
  case IDCANCEL:
    FreeRowViews();
    MenuBuildViews(MenuSubmenu(MENU_SUB_VIEW));
    return IDCANCEL;
  case DLG_DESTROY: {
    ViewPreviewDetach();
    FreeRowViews();
    DynaListDestroy(gViews.list);
    gViews = DefineViews{};
    gFirstViewId = ViewGetIdAt(0);
    return 0;
  }
  default: return 0;
  }
}

void DefineViewsInstall() {
  ViewPreviewInstallServices();
  DlgLogicInstall(211, DlgLogicAdapt<DefineViewsDlgLogic>);
}
