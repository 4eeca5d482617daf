// Edit Source: a source's type, its fields in the type's order, its free-form text and a
// preview of the endnote it gives. Nothing is written before Save.
#include "editing/source_dialogs.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/services/source_preview.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/ftext_ops.h"
#include "ui/gattab.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Edits one source through a working copy held in gEdit. Init loads the record, its fields into
// the grid and its memo into the text box; Refresh shows the controls of the selected tab, and
// Retype rearranges the grid when the type changes. Save gathers grid and memo back into the
// record and writes them, while Destroy frees everything whether or not it was saved. DLG_INIT
// must come first, since the other commands work on the grid it creates.
enum : int16_t {
  ID_TABS = 100,
  ID_TYPE = 101,
  ID_GRID = 102,
  ID_MEMO = 103,
  ID_PREVIEW = 104,
  ID_ADD_FIELD = 105,
  ID_REMOVE_FIELD = 106,
  ID_SAVE_DEFAULT = 107,
  ID_COLOR = 109,
  ID_STYLE = 110,
};
enum : int16_t { TAB_FIELDS = 0, TAB_TEXT = 1, TAB_PREVIEW = 2 };
constexpr int16_t kGridKind = 9, kTabSet = 12; // string 3012
constexpr int16_t MSG_SAVE_DEFAULT = 72;
constexpr int16_t MSG_DISK_FULL = 36;
// The preview takes only the first 1999 characters of the memo; the text box itself is read up to
// 30000.
constexpr int32_t kSourceBytes = 30000, kMemoMax = 30000, kPreviewMemo = 1999;

struct EditSource {
  int32_t id = 0;
  MemHandle rec = 0, grid = 0;
  // The number of the text record holding the memo, 0 when the source has none yet.
  int32_t memoNumber = 0;
  int16_t type = SOURCE_TYPE_FREE_FORM;
  // No tab has the value -1, so the first Refresh always sees a change and sets up the controls.
  int16_t tab = -1;
};
EditSource gEdit;

int16_t RowField(MemHandle row) {
  int16_t f = 0;
  if (row) ItemGetPart(row, 0, 2, &f);
  return f;
}

// Three characters are enough, as only the first is looked at.
bool RowHasText(MemHandle row) {
  char text[4] = "";
  return ItemGetPart(row, 1, 3, text) > 0 && text[0] != '\0';
}

// The caller owns the row until the grid accepts it; Append settles that.
MemHandle FieldRow(int16_t field) {
  MemHandle row = ItemNew(1, 0);
  if (!row) return 0;
  ItemSetPart(row, 0, 2, &field);
  // Length 1 stores just the terminator, so the row has an empty text part.
  ItemSetPart(row, 1, 1, "");
  return row;
}

// The field ids of a source type, in its order.
std::vector<int16_t> TypeFields(int16_t type) {
  std::vector<int16_t> out;
  MemOwned def(MemAlloc(2000));
  // A type without a readable definition gives no fields, and the grid then gets no default rows.
  if (!def || !ListRecordExists(REC_DEFINITION, type) ||
      ListReadRecord(REC_DEFINITION, def.get(), type) != 0)
    return out;
  for (int16_t k = 0; k < SOURCE_MAX_FIELDS; ++k) {
    int16_t id = 0;
    // The ids lie under consecutive tags; a missing tag or a 0 ends the list.
    if (RecGetShort(def.get(), static_cast<int16_t>(SOURCE_TAG_FIELDS + k), &id) != 0 || id == 0)
      break;
    out.push_back(id);
  }
  return out;
}

void Append(MemHandle row) {
  // The grid takes the row over on success; a refused row is freed here. A null row is skipped.
  if (row && DynaListInsertRow(gEdit.grid, row, -1) < 0) MemFree(row);
}

// The grid in the new type's order: its fields first (each taking over a row of the same
// field that has text), then the other rows that have text; empty rows of the old type go.
void Retype(int16_t type) {
  // An open cell editor must be closed before its row is taken out of the grid.
  DynaListForceEndEdit(gEdit.grid);
  std::vector<MemHandle> old;
  // Removing a row hands it over without freeing it, so from here on each row in the vector must
  // be put back or freed.
  while (DynaListGetCount(gEdit.grid) > 0)
    old.push_back(DynaListRemoveRow(gEdit.grid, 0));
  // For example, rows 5 "Smith", 5 "Jones" and 7 without text, changed to a type with fields 7 and
  // 5, become an empty 7, then 5 "Smith", then 5 "Jones". The old empty 7 is freed.
  for (int16_t field : TypeFields(type)) {
    MemHandle taken = 0;
    for (MemHandle& r : old)
      if (r && RowField(r) == field && RowHasText(r)) {
        // Zeroing the entry through the reference marks the row as used, so that the loop below
        // neither appends it again nor frees it.
        taken = r, r = 0;
        break;
      }
    Append(taken ? taken : FieldRow(field));
  }
  for (MemHandle r : old)
    if (r && RowHasText(r))
      Append(r);
    else if (r)
      MemFree(r);
  DynaListRefresh(gEdit.grid, -1);
}

std::string MemoText(WinHandle dialog) {
  std::string text(kMemoMax + 1, '\0');
  DlgGetItemText(dialog, ID_MEMO, text.data(), kMemoMax + 1);
  // Cut at the terminator, so an empty box gives an empty string, which Save tests for.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Builds a scratch record from what is on screen, so the preview shows unsaved changes without
// touching the working copy.
void Preview(WinHandle dialog) {
  MemOwned shown(MemAlloc(kSourceBytes));
  if (!shown) return;
  RecClear(shown.get());
  RecSetShort(shown.get(), SOURCE_TAG_TYPE, gEdit.type);
  RecItemsFromList(gEdit.grid, shown.get(), SOURCE_TAG_FIELDS, SOURCE_MAX_FIELDS);
  std::string memo = MemoText(dialog);
  if (memo.size() > static_cast<size_t>(kPreviewMemo)) memo.resize(kPreviewMemo);
  DlgSetItemText(dialog, ID_PREVIEW, SourcePreviewEndnote(shown.get(), memo.c_str()));
}

void Show(WinHandle dialog, int16_t id, bool on) {
  if (WinHandle w = DlgGetItem(dialog, id)) WinShow(w, on ? SW_SHOW : SW_HIDE);
}

void Refresh(WinHandle dialog) {
  // Ends cell editing first, because the preview reads the grid's rows further down.
  DynaListForceEndEdit(gEdit.grid);
  int16_t tab = GatTabGetSel(DlgGetItem(dialog, ID_TABS));
  // Done before the early return, since adding or removing a row refreshes without a change of tab
  // and the button must still follow the row count.
  if (tab == TAB_FIELDS)
    if (WinHandle w = DlgGetItem(dialog, ID_REMOVE_FIELD))
      WinEnable(w, DynaListGetCount(gEdit.grid) > 0);
  if (tab == gEdit.tab) return;
  gEdit.tab = tab;
  Show(dialog, ID_PREVIEW, tab == TAB_PREVIEW);
  for (int16_t id : {ID_MEMO, ID_COLOR, ID_STYLE})
    Show(dialog, id, tab == TAB_TEXT);
  for (int16_t id : {ID_ADD_FIELD, ID_REMOVE_FIELD, ID_SAVE_DEFAULT, ID_GRID})
    Show(dialog, id, tab == TAB_FIELDS);
  if (tab == TAB_PREVIEW) Preview(dialog);
  if (tab == TAB_FIELDS) {
    if (DynaListGetCount(gEdit.grid) > 0) DynaListSetSel(gEdit.grid, 0);
    DynaListRefresh(gEdit.grid, -1);
    WinSetFocus(DlgGetItem(dialog, ID_GRID));
  }
  if (tab == TAB_TEXT) WinSetFocus(DlgGetItem(dialog, ID_MEMO));
}

void Init(WinHandle dialog, int32_t id) {
  gEdit = EditSource{};
  gEdit.id = id;
  SourcePreviewBegin();
  gEdit.rec = MemAlloc(kSourceBytes);
  // Cleared before the read, so a source that does not exist shows as empty instead of as leftover
  // memory.
  if (gEdit.rec) RecClear(gEdit.rec);
  if (gEdit.rec && id > 0 && ListRecordExists(REC_SOURCE, id))
    ListReadRecord(REC_SOURCE, gEdit.rec, id);
  std::string caption = WinGetTextString(dialog); // the template's "Edit Source (%ld)"
  if (size_t at = caption.find("%ld"); at != std::string::npos) {
    caption.replace(at, 3, std::to_string(id));
    WinSetText(dialog, caption);
  }
  gEdit.grid = DynaListCreate(dialog, ID_GRID, kGridKind, 0);
  int16_t width = SettingsGetShort(FS_OFF_SOURCE_FIELD_WIDTH);
  if (width > 0) DynaListSetColWidths(gEdit.grid, &width, 1);
  int16_t type = 0;
  RecGetShort(gEdit.rec, SOURCE_TAG_TYPE, &type);
  gEdit.type = SourcePickType(dialog, ID_TYPE, type); // a type that is gone reads as Free Form
  RecGetLong(gEdit.rec, SOURCE_TAG_MEMO, &gEdit.memoNumber);
  std::string memo;
  int32_t length = gEdit.memoNumber > 0 ? ListTextLength(REC_TEXT, gEdit.memoNumber) : 0;
  if (length > 0) {
    memo.assign(static_cast<size_t>(length) + 1, '\0');
    if (ListReadText(REC_TEXT, gEdit.memoNumber, memo.data(), length) < 0) memo.clear();
    memo.resize(std::strlen(memo.c_str()));
  }
  DlgSetItemText(dialog, ID_MEMO, memo);
  RecItemsToList(gEdit.grid, gEdit.rec, SOURCE_TAG_FIELDS, SOURCE_MAX_FIELDS);
  // A source without stored fields starts with an empty row for each field of its type. These rows
  // exist only in the grid until Save.
  if (DynaListGetCount(gEdit.grid) == 0) {
    for (int16_t field : TypeFields(gEdit.type))
      Append(FieldRow(field));
    DynaListRefresh(gEdit.grid, -1);
  }
  // With no rows at all, as for a type that defines no fields, the dialog opens on the text tab.
  GatTabLoadTabs(dialog, ID_TABS, kTabSet,
                 DynaListGetCount(gEdit.grid) > 0 ? TAB_FIELDS : TAB_TEXT);
  Refresh(dialog);
}

// Makes the grid's fields, in their order, the default of the current type. This writes the
// definition at once, so cancelling the dialog afterwards does not undo it.
void SaveDefault() {
  char name[FIELD_NAME_MAX + 1] = "";
  FieldGetKindAndName(gEdit.type, name);
  if (MsgBoxShowText(MSG_SAVE_DEFAULT, name) != 1) return;
  MemOwned def(MemAlloc(2000));
  if (!def || ListReadRecord(REC_DEFINITION, def.get(), gEdit.type) != 0) return;
  // The old fields go first: when five shrink to three, TypeFields would otherwise still read the
  // fourth and fifth.
  RecDeleteTags(def.get(), SOURCE_TAG_FIELDS, SOURCE_TAG_FIELDS + SOURCE_MAX_FIELDS);
  int16_t n = std::min<int16_t>(DynaListGetCount(gEdit.grid), SOURCE_MAX_FIELDS);
  for (int16_t i = 0; i < n; ++i)
    RecSetShort(def.get(), static_cast<int16_t>(SOURCE_TAG_FIELDS + i),
                RowField(DynaListGetRow(gEdit.grid, i)));
  // Makes the type's definition the current record, which is the one the write goes to.
  ListReadRecord(REC_DEFINITION, 0, gEdit.type);
  ListWriteRecord(REC_DEFINITION, def.get());
}

int16_t Save(WinHandle dialog) {
  // A cell edit that cannot be finished keeps the dialog open, before anything has been written.
  if (DynaListEndEdit(gEdit.grid) != 0) return 0;
  RecSetShort(gEdit.rec, SOURCE_TAG_TYPE, gEdit.type);
  RecItemsFromList(gEdit.grid, gEdit.rec, SOURCE_TAG_FIELDS, SOURCE_MAX_FIELDS);
  std::string memo = MemoText(dialog);
  // An emptied memo clears the text record and also the reference to it.
  if (memo.empty()) {
    if (gEdit.memoNumber > 0) ListWriteText(REC_TEXT, gEdit.memoNumber, nullptr, 0);
    RecSetBytes(gEdit.rec, SOURCE_TAG_MEMO, 0, nullptr);
  } else {
    // The memo is written before the source because the source stores the number returned here.
    // The length counts the terminator.
    int32_t n = ListWriteText(REC_TEXT, gEdit.memoNumber > 0 ? gEdit.memoNumber : 0, memo.c_str(),
                              static_cast<int32_t>(memo.size() + 1));
    // A memo that did not reach the file keeps the dialog open with what was typed, rather
    // than saving the source without it.
    if (n <= 0) {
      MsgBoxShow(MSG_DISK_FULL, 0);
      return 0;
    }
    RecSetLong(gEdit.rec, SOURCE_TAG_MEMO, n);
  }
  if (ListReadRecord(REC_SOURCE, 0, gEdit.id) != 0 || ListWriteRecord(REC_SOURCE, gEdit.rec) != 0) {
    MsgBoxShow(MSG_DISK_FULL, 0);
    return 0;
  }
  // Comes after the write, because the summary is built from the stored record, which is read back
  // for it.
  SourceUpdateSummary(gEdit.id);
  return IDOK;
}

void Destroy() {
  if (gEdit.grid) {
    // Read while the grid still exists; the column width is kept even when the dialog was
    // cancelled.
    int16_t width = 0;
    DynaListGetColWidths(gEdit.grid, &width, 1);
    SettingsSetShort(FS_OFF_SOURCE_FIELD_WIDTH, width);
    DynaListDestroy(gEdit.grid);
  }
  SourcePreviewEnd();
  if (gEdit.rec) MemFree(gEdit.rec);
  // Leaves no grid behind, so later commands stop at the guard in EditSourceDlgLogic.
  gEdit = EditSource{};
}

} // namespace

int16_t EditSourceDlgLogic(WinHandle dialog, int16_t code, int32_t sourceId) {
  switch (code) {
  case DLG_INIT: Init(dialog, sourceId); return 0;
  case DLG_DESTROY: Destroy(); return 0;
  default: break;
  }
  // Without a grid, before DLG_INIT or when it could not be created, only Cancel is answered.
  if (!gEdit.grid) return code == IDCANCEL ? IDCANCEL : 0;
  switch (code) {
  case DLG_REFRESH:
  case ID_TABS:
  case ID_GRID: Refresh(dialog); return 0;
  case ID_TYPE: {
    int16_t type = SourcePickType(dialog, ID_TYPE, gEdit.type);
    // Picking the same type again, or none, must not rearrange the rows.
    if (type > 0 && type != gEdit.type) {
      gEdit.type = type;
      Retype(type);
    }
    return 0;
  }
  case ID_ADD_FIELD:
    if (int16_t field = DefPickField(DEF_SOURCE_FIELD); field > 0) {
      MemHandle row = FieldRow(field);
      int16_t at = row ? DynaListInsertRow(gEdit.grid, row, -1) : -1;
      if (at < 0 && row) MemFree(row);
      if (at >= 0) DynaListSetSel(gEdit.grid, at);
      DynaListRefresh(gEdit.grid, -1);
    }
    return DLG_REFRESH;
  case ID_REMOVE_FIELD:
    // Does nothing while a cell is being edited, since the row would vanish under its editor.
    if (!DynaListIsEditing(gEdit.grid)) {
      int16_t sel = DynaListGetSel(gEdit.grid);
      if (MemHandle gone = sel >= 0 ? DynaListRemoveRow(gEdit.grid, sel) : 0) MemFree(gone);
      DynaListRefresh(gEdit.grid, -1);
    }
    return DLG_REFRESH;
  case ID_SAVE_DEFAULT: SaveDefault(); return 0;
  case ID_COLOR: FtextChooseColor(dialog, ID_MEMO, ID_COLOR); return 0;
  case ID_STYLE: FtextChooseStyleToggles(dialog, ID_MEMO, ID_STYLE); return 0;
  // Save returns 0 when something could not be written, which keeps the dialog open.
  case IDOK: return Save(dialog);
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}
