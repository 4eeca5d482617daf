// The Find Anything dialog (158): a People and a Couples tab over up to four rows of a field,
// an operator and a value, the And boxes that bring rows 1 to 3 in, and the Presets popup.
#include "core/field_codes.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "core/value_list.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "tools/find_anything.h"
#include "tools/prev_lists.h"
#include "tools/shared_numbers.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/gattab.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int16_t {
  ID_PRESETS = 102,
  ID_TABS = 104,
  ID_SHOW_LIST = 106,
  ID_FIELD0 = 107, // row r: field 107 + 4r, operator 108 + 4r, value 109 + 4r, And 110 + 4r
};
constexpr int16_t TAB_SET = 10;              // "People" (0), "Couples" (1)
constexpr int16_t STR_PRESET_CHOICES = 1507; // Save Preset...|Edit Presets...
constexpr uint16_t MENU_TEXT_OPS = 300, MENU_NUMBER_OPS = 301, MENU_CHECK_OPS = 302;

using Rows = std::array<FindCriterion, FIND_ROWS>;

// The working state between dialog messages. Both sets stay in memory while the controls show one
// of them, so switching tabs loses nothing. StoreSets is what copies them to the settings block.
struct FindDialog {
  Rows sets[2]{};       // people, families
  int16_t shown = -1;   // the set the controls show; -1 before the first refresh
  int16_t focusRow = 0; // the value edit that gets the focus at the next refresh
};
FindDialog gFind;

// The ids run in steps of four per row. Row 2 has its field at 115, operator at 116, value at 117
// and And box at 118.
int16_t FieldId(int16_t r) {
  return static_cast<int16_t>(ID_FIELD0 + 4 * r);
}
int16_t OpId(int16_t r) {
  return static_cast<int16_t>(ID_FIELD0 + 1 + 4 * r);
}
int16_t ValueId(int16_t r) {
  return static_cast<int16_t>(ID_FIELD0 + 2 + 4 * r);
}
int16_t AndId(int16_t r) { // rows 1 to 3
  return static_cast<int16_t>(ID_FIELD0 + 3 + 4 * r);
}

LResult Send(WinHandle hDlg, int16_t id, uint32_t msg, WParam wp = 0, LParam lp = 0) {
  return WinSendMessage(DlgGetItem(hDlg, id), msg, wp, lp);
}

void Show(WinHandle hDlg, int16_t id, bool on) {
  WinShow(DlgGetItem(hDlg, id), on ? SW_SHOWNORMAL : SW_HIDE);
}

// The same 0 or 1 serves as tab number, index into gFind.sets and families flag, so keep the three
// in step.
int32_t SetOffset(int16_t families) {
  return families ? FS_OFF_FIND_FAMILIES : FS_OFF_FIND_PEOPLE;
}

void LoadSets() {
  for (int16_t s = 0; s < 2; ++s) {
    Rows& rows = gFind.sets[s];
    std::memcpy(rows.data(), gFileSettings + SetOffset(s), sizeof rows);
    // The bytes come straight from the family file, so every value is ended here before anything
    // treats it as a string.
    for (FindCriterion& c : rows)
      c.value[sizeof c.value - 1] = 0;
    // A first field code of 0 marks a set that has no criteria stored yet.
    if (rows[0].field == 0) FindDefaultCriteria(rows, s);
    // Row 0 has no And box to switch it on, so it must always be in use.
    rows[0].used = 1;
  }
}

// Writes both sets, not just the visible one. Call ReadAll first, or the latest typing is missing.
// Four rows of 40 bytes take 160, so the people's set at 488 ends exactly where the families' set
// begins, at 648; a larger row would overwrite it.
void StoreSets(WinHandle hDlg) {
  SettingsSetShort(FS_OFF_FIND_TAB, GatTabGetSel(DlgGetItem(hDlg, ID_TABS)) == 1 ? 1 : 0);
  for (int16_t s = 0; s < 2; ++s)
    std::memcpy(gFileSettings + SetOffset(s), gFind.sets[s].data(), sizeof gFind.sets[s]);
}

// The field list of people or families into a combo, each item carrying its field code.
void FindFillFieldCombo(WinHandle combo, int16_t families) {
  WinSendMessage(combo, CB_RESETCONTENT, 0, 0);
  ListViewChooseField(0, 0, families ? -4 : -2);
  for (int16_t n = 1; n <= ListViewChooserCount(); ++n) {
    int32_t code = ListViewChooserCode(n);
    // Entries without a positive code can't be searched by, so they never reach the combo.
    if (code <= 0) continue;
    char title[STR_FIELD_MAX + 1];
    ListViewChooserTitle(n, title, sizeof title);
    LResult at = WinSendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(title));
    // The code is attached at the position the combo answered, which need not be the end if the
    // combo sorts its items.
    if (at >= 0) WinSendMessage(combo, CB_SETITEMDATA, static_cast<WParam>(at), code);
  }
  ListViewChooseField(0, 0, -6);
}

// Codes are compared as unsigned 16-bit values because a row keeps its code in a signed field:
// 40000 is held there as -25536 and still matches. When no item matches, -1 leaves the combo
// without a selection, and FindReadCriteria then keeps the row's field as it was.
void SelectField(WinHandle combo, int16_t field) {
  LResult count = WinSendMessage(combo, CB_GETCOUNT, 0, 0);
  LResult at = -1;
  for (LResult i = 0; i < count && at < 0; ++i)
    if (static_cast<uint16_t>(WinSendMessage(combo, CB_GETITEMDATA, static_cast<WParam>(i), 0)) ==
        static_cast<uint16_t>(field))
      at = i;
  WinSendMessage(combo, CB_SETCURSEL, static_cast<WParam>(at), 0);
}

// The menu number also serves as the identity of an operator set: two fields share operators when
// their menus are equal.
uint16_t OperatorMenu(int16_t field) {
  switch (FieldCodeGetClass(static_cast<FieldCode>(field))) {
  case FIELD_CLASS_NUMBER: return MENU_NUMBER_OPS;
  case FIELD_CLASS_CHECK: return MENU_CHECK_OPS;
  default: return MENU_TEXT_OPS;
  }
}

// The operators of the field's class, the row's selected (the first when out of range).
void FindFillOperatorCombo(WinHandle combo, FindCriterion& c) {
  WinSendMessage(combo, CB_RESETCONTENT, 0, 0);
  ItemList ops = ItemListLoadMenu(OperatorMenu(c.field));
  int16_t count = ops ? ItemListGetCount(ops) : 0;
  for (int16_t i = 1; i <= count; ++i) {
    char text[64];
    ItemListGetText(ops, i, text, sizeof text);
    WinSendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(text));
  }
  if (ops) ItemListFree(ops);
  // The correction goes into the row itself, so the search sees the operator the combo shows. List
  // items count from 1 but combo items from 0, which makes op the plain combo index.
  if (c.op < 0 || c.op >= count) c.op = 0;
  WinSendMessage(combo, CB_SETCURSEL, static_cast<WParam>(c.op), 0);
}

void ReadValues(WinHandle hDlg, Rows& rows) {
  for (int16_t r = 0; r < FIND_ROWS; ++r) {
    // A hidden edit belongs to an unused row or a check mark field. Skipping it preserves the
    // value kept for that row.
    if (!WinIsVisible(DlgGetItem(hDlg, ValueId(r)))) continue;
    char text[FIND_VALUE_TYPED_MAX + 1] = {};
    DlgGetItemText(hDlg, ValueId(r), text, sizeof text);
    // The whole field is cleared first, so nothing of a longer earlier value remains behind a
    // shorter one and the last bytes stay zero.
    std::memset(rows[r].value, 0, sizeof rows[r].value);
    std::memcpy(rows[r].value, text, strnlen(text, FIND_VALUE_TYPED_MAX));
  }
}

// The rows' fields and operators as the combos show them.
void FindReadCriteria(WinHandle hDlg, Rows& rows) {
  for (int16_t r = 0; r < FIND_ROWS; ++r) {
    if (!WinIsVisible(DlgGetItem(hDlg, FieldId(r)))) continue;
    // The operator is read before the field because a change of field may reset it. In the
    // opposite order the old combo's index would undo the reset. Going from a text field with
    // operator 4 to a number field changes menu 300 to 301 and gives operator 0; going to a date
    // field keeps menu 300 and operator 4.
    LResult op = Send(hDlg, OpId(r), CB_GETCURSEL);
    if (op >= 0) rows[r].op = static_cast<int16_t>(op);
    LResult at = Send(hDlg, FieldId(r), CB_GETCURSEL);
    if (at < 0) continue;
    auto code =
        static_cast<int16_t>(Send(hDlg, FieldId(r), CB_GETITEMDATA, static_cast<WParam>(at)));
    // Another class of field brings other operators: its first is taken.
    if (OperatorMenu(code) != OperatorMenu(rows[r].field)) rows[r].op = 0;
    rows[r].field = code;
  }
}

void FindShowCriteria(WinHandle hDlg, Rows& rows) {
  rows[0].used = 1;
  for (int16_t r = 0; r < FIND_ROWS; ++r) {
    FindCriterion& c = rows[r];
    bool used = c.used != 0;
    Show(hDlg, FieldId(r), used);
    Show(hDlg, OpId(r), used);
    // A check mark field is fully described by its operator, so its value edit is hidden while the
    // stored text stays in the row.
    bool check = FieldCodeGetClass(static_cast<FieldCode>(c.field)) == FIELD_CLASS_CHECK;
    Show(hDlg, ValueId(r), used && !check);
    if (used) {
      SelectField(DlgGetItem(hDlg, FieldId(r)), c.field);
      FindFillOperatorCombo(DlgGetItem(hDlg, OpId(r)), c);
      DlgSetItemText(hDlg, ValueId(r), c.value);
    }
    // The next row's And box appears only when this row is in use, so rows can be brought in only
    // one after another.
    if (r + 1 < FIND_ROWS) {
      Show(hDlg, AndId(static_cast<int16_t>(r + 1)), used);
      DlgSetButtonOn(hDlg, AndId(static_cast<int16_t>(r + 1)), used && rows[r + 1].used);
    }
  }
  // The wanted edit may be hidden, for instance when its row now holds a check mark field. The
  // first visible edit is taken instead; with none visible the focus isn't moved.
  int16_t focus = gFind.focusRow;
  if (!WinIsVisible(DlgGetItem(hDlg, ValueId(focus)))) {
    focus = -1;
    for (int16_t r = 0; r < FIND_ROWS && focus < 0; ++r)
      if (WinIsVisible(DlgGetItem(hDlg, ValueId(r)))) focus = r;
  }
  if (focus >= 0) CtlSetFocus(hDlg, ValueId(focus));
}

// Saves the typed values into the old set, switches sets if the tab changed, then fills the
// controls. Changing gFind.shown before the values are read would put text typed under People into
// Couples. Fields and operators needn't be read here, since the dialog logic stores them as they
// are changed.
void Refresh(WinHandle hDlg) {
  auto tab = static_cast<int16_t>(GatTabGetSel(DlgGetItem(hDlg, ID_TABS)) == 1 ? 1 : 0);
  // What was typed belongs to the set the controls showed.
  if (gFind.shown >= 0) ReadValues(hDlg, gFind.sets[gFind.shown]);
  // Rebuilding the field combos is needed only when the set changes, or after gFind.shown was put
  // to -1.
  if (tab != gFind.shown) {
    for (int16_t r = 0; r < FIND_ROWS; ++r)
      FindFillFieldCombo(DlgGetItem(hDlg, FieldId(r)), tab);
    gFind.shown = tab;
  }
  // Rows are swapped whole, so field, operator and value move together. With row 1 switched off,
  // the used flags 1,0,1,1 become 1,1,0,1 and then 1,1,1,0.
  Rows& rows = gFind.sets[tab];
  // No gaps: a used row moves up into an unused one before it.
  for (int16_t r = 1; r <= 2; ++r)
    if (!rows[r].used && rows[r + 1].used) std::swap(rows[r], rows[r + 1]);
  FindShowCriteria(hDlg, rows);
}

void Init(WinHandle hDlg) {
  WinEnable(DlgGetItem(hDlg, ID_SHOW_LIST), PrevListExists(1) != 0);
  LoadSets();
  // The controls hold nothing yet, and -1 keeps the first refresh from reading their empty text
  // over the sets just loaded.
  gFind.shown = -1;
  gFind.focusRow = 0;
  GatTabLoadTabs(hDlg, ID_TABS, TAB_SET, SettingsGetShort(FS_OFF_FIND_TAB) == 1 ? 1 : 0);
  UiCenterWindow(hDlg);
}

void ReadAll(WinHandle hDlg) {
  // Until the first refresh there is no set the controls belong to, and -1 would index outside
  // gFind.sets.
  if (gFind.shown < 0) return;
  ReadValues(hDlg, gFind.sets[gFind.shown]);
  FindReadCriteria(hDlg, gFind.sets[gFind.shown]);
}

// A preset read into its set; that set's tab comes to the front.
void LoadPreset(WinHandle hDlg, int32_t item) {
  MemOwned text(FindLoadPreset(item));
  if (!text) return;
  // The preset is read into a copy, so one that names a deleted field leaves the dialog's rows
  // untouched.
  Rows rows = gFind.sets[FindCriteriaIsFamily(text.get())];
  int16_t families = FindParseCriteria(text.get(), rows);
  if (FindMissingField(rows) >= 0) {
    MsgBoxShow(MSG_FIELD_GONE, 0);
    return;
  }
  rows[0].used = 1;
  gFind.sets[families] = rows;
  // Refresh takes the set to show from the tab control, so the tab must be moved as well as the
  // rows.
  GatTabSetSel(DlgGetItem(hDlg, ID_TABS), families);
  // It also stops the next refresh from writing the values still on screen over the preset.
  gFind.shown = -1; // the field combos are built again
  gFind.focusRow = 0;
}

void FindPresetsPopup(WinHandle hDlg) {
  // Takes in what is on screen first, so that Save Preset writes the criteria the user sees.
  ReadAll(hDlg);
  MemOwned names(ValueListLoad(FIND_PRESET_NAMES_ITEM, REC_SETTING, VALUE_LIST_IN_TEXT));
  int16_t count = names ? ValueListCount(names.get()) : 0;
  GdiRect at{};
  if (!CtlGetPressedRect(hDlg, ID_PRESETS, at)) return;
  ItemList list = ItemListCreate();
  if (!list) return;
  for (int16_t f = 0; f < 2; ++f) {
    char text[STR_FIELD_MAX + 1] = {};
    ResLoadField(text, STR_PRESET_CHOICES, 0, f);
    ItemListAddText(list, text);
  }
  // Positions count from 1: Save Preset is 1, Edit Presets 2, the separator 3, and the presets
  // start at 4. Editing is disabled when there are none.
  ItemListEnable(list, 2, count > 0);
  if (count > 0) ItemListAddSeparator(list);
  for (int16_t i = 0; i < count; ++i) {
    int32_t value = 0;
    char name[256] = {};
    ValueListGet(names.get(), i, &value, name, sizeof name);
    int16_t n = ItemListAddText(list, name);
    ItemListSetData(list, n, value);
  }
  int16_t chosen = PopupChoose(list, &at, 0);
  int32_t item = 0;
  // The item number is fetched now because the list is freed before the choice is carried out.
  if (chosen > 2 && !ItemListIsSeparator(list, chosen)) item = ItemListGetData(list, chosen);
  bool usable = chosen > 0 && ItemListIsEnabled(list, chosen) && !ItemListIsSeparator(list, chosen);
  ItemListFree(list);
  if (!usable) return;
  FindPresetsChoice choice;
  choice.mode = 0;
  if (chosen == 1) {
    int16_t families = gFind.shown == 1 ? 1 : 0;
    MemHandle text = FindFormatCriteria(families, gFind.sets[families]);
    // The presets dialog takes over the block, whether it is saved or not, so it must not be freed
    // here.
    if (text) ShowFindPresetsDlg(reinterpret_cast<intptr_t>(&choice), static_cast<intptr_t>(text));
  } else if (chosen == 2) {
    ShowFindPresetsDlg(reinterpret_cast<intptr_t>(&choice), 0);
  } else {
    LoadPreset(hDlg, item);
  }
}

// The criteria are stored before the search, so they are kept even when it finds nothing. Every
// failure answers 0, which leaves the dialog open for another try; END_LIST follows only once the
// result is saved as previous list 1.
int16_t Find(WinHandle hDlg) {
  ReadAll(hDlg);
  StoreSets(hDlg);
  int16_t families = gFind.shown == 1 ? 1 : 0;
  Rows& rows = gFind.sets[families];
  if (FindMissingField(rows) >= 0) {
    MsgBoxShow(MSG_FIELD_GONE, 0);
    return 0;
  }
  MemOwned list(FindRunSearch(rows, families));
  if (!list) return 0;
  if (PrevListSave(1, list.get(), nullptr) != 0) return 0;
  return END_LIST;
}

// Integer division drops the control's place within the row: 118 is 11 past the first id, giving
// row 2, and the remainder 3 picks the And box.
int16_t RowOf(int16_t code) {
  return static_cast<int16_t>((code - ID_FIELD0) / 4);
}

} // namespace

int16_t FindAnythingDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT: Init(hDlg); return 0;
  case DLG_REFRESH: Refresh(hDlg); return 0;
  case IDOK: return Find(hDlg);
  case ID_SHOW_LIST:
  case IDCANCEL:
    // Cancel keeps the edited criteria too; it differs from Show List only in the code returned.
    ReadAll(hDlg);
    StoreSets(hDlg);
    return code == IDCANCEL ? IDCANCEL : END_LIST;
  // The switch itself happens in Refresh, which compares the new tab with the set still shown.
  case ID_TABS: return DLG_REFRESH;
  case ID_PRESETS: FindPresetsPopup(hDlg); return DLG_REFRESH;
  default: break;
  }
  // Row controls run from 107 to 122. Anything else is ignored, as are notices that arrive before
  // a set is shown.
  if (code < ID_FIELD0 || code > ID_FIELD0 + 4 * FIND_ROWS - 1 || gFind.shown < 0) return 0;
  Rows& rows = gFind.sets[gFind.shown];
  int16_t r = RowOf(code);
  switch ((code - ID_FIELD0) % 4) {
  case 0: { // a field combo
    LResult at = Send(hDlg, code, CB_GETCURSEL);
    auto field = static_cast<int16_t>(
        at >= 0 ? Send(hDlg, code, CB_GETITEMDATA, static_cast<WParam>(at)) : rows[r].field);
    // The row still holds the old code here, so choosing the same field again ends without a
    // refresh.
    if (field == rows[r].field) return 0;
    ReadAll(hDlg);
    gFind.focusRow = r;
    return DLG_REFRESH;
  }
  case 1: { // an operator combo
    LResult op = Send(hDlg, code, CB_GETCURSEL);
    // Stored at once, because Refresh fills the operator combos from the rows without reading them
    // first.
    if (op >= 0) rows[r].op = static_cast<int16_t>(op);
    return 0;
  }
  case 3: { // the And box of row r
    if (r < 1) return 0;
    // Must come before the refresh, which fills the visible controls again from the rows and would
    // lose unsaved field choices.
    ReadAll(hDlg);
    rows[r].used = DlgButtonIsOn(hDlg, code) ? 1 : 0;
    // A row just brought in gets the focus for typing; switching one off sends it back to the
    // first row.
    gFind.focusRow = rows[r].used ? r : 0;
    return DLG_REFRESH;
  }
  default: return 0;
  }
}
