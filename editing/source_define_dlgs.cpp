// Define Source Fields and Define Source Types: the source field and source type
// definitions in named-entry lists, changed only in their working copies until Save.
#include "editing/source_dialogs.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/services/named_lists.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/pick_lists.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kNameListKind = 6, kFieldListKind = 28;
constexpr int16_t MSG_FIELD_IN_USE = 46, MSG_DELETE_TYPE = 1;
constexpr int16_t TAG_ACTIVE = 3, TAG_STYLE = 40, TAG_QUOTES = 50, TAG_EXCLUDE = 60;
constexpr int16_t kLastBuiltInType = 30;
constexpr uint32_t kDefinitionBytes = 500;
const char* const kStyleNames[] = {"Plain", "Bold", "Italic", "Underline"};

// A missing row and a new entry both give 0, so callers test for an id above 0 before they touch
// the family file.
int32_t RowValue(MemHandle row) {
  int32_t value = 0;
  if (row) ItemGetPart(row, 1, sizeof value, &value);
  return value;
}

// A new row with an attached working definition of kind, named "New %s".
int16_t AddEntry(MemHandle list, int16_t kind, MemHandle record) {
  char title[DEF_TITLE_SIZE] = "";
  // A record passed in is taken over by this call and freed if no row can be made, so the caller
  // must not free it afterwards. Its own name becomes the row's title.
  if (record) {
    RecGetString(record, DEF_TAG_NAME, title, DEF_TITLE_SIZE - 1);
  } else {
    DefNewItemTitle(title, kind);
    record = MemAlloc(kDefinitionBytes);
    if (!record) return -1;
    RecClear(record);
    RecSetShort(record, DEF_TAG_KIND, kind);
    if (kind == DEF_SOURCE_FIELD) RecSetShort(record, TAG_ACTIVE, 1);
  }
  // The item's id carries the handle of the working record, where RemoveEntry finds it again. Part
  // 1 stays 0, which marks the entry as not yet in the file, even when the record was copied from
  // one that is.
  MemHandle row = ItemNew(1, static_cast<int32_t>(record));
  int32_t none = 0;
  int16_t at = -1;
  if (row) {
    ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(title) + 1), title);
    ItemSetPart(row, 1, sizeof none, &none);
    at = DynaListInsertRow(list, row, -1);
  }
  if (at < 0) {
    if (row) MemFree(row);
    MemFree(record);
    return -1;
  }
  DynaListSetSel(list, at);
  DynaListRefresh(list, -1);
  return at;
}

// Frees the attached record before the item, since the item's id is the only place its handle is
// read from. The selection stays on the same row number or falls back to the new last row:
// removing row 4 of five selects row 3, removing row 1 selects the row that moved up.
void RemoveEntry(MemHandle list, int16_t row) {
  MemHandle item = DynaListRemoveRow(list, row);
  if (!item) return;
  if (MemHandle record = static_cast<MemHandle>(ItemGetId(item))) MemFree(record);
  MemFree(item);
  int16_t count = DynaListGetCount(list);
  if (count > 0) DynaListSetSel(list, std::min<int16_t>(row, static_cast<int16_t>(count - 1)));
  DynaListRefresh(list, -1);
}

std::string RowName(MemHandle list, int16_t row) {
  char name[FIELD_NAME_MAX + 1] = "";
  MemHandle item = DynaListGetRow(list, row);
  int16_t got = item ? ItemGetPart(item, 0, FIELD_NAME_MAX, name) : 0;
  // The answer of ItemGetPart serves as the length, and the clamp keeps the terminator inside the
  // buffer whatever it is. A missing row gives an empty name.
  name[std::clamp<int16_t>(got, 0, FIELD_NAME_MAX)] = '\0';
  return name;
}

// ---- Define Source Fields

struct DefineFields {
  MemHandle list = 0;
  int16_t loaded = -1; // the row whose definition the controls show
  // Control 103 shows only a word, so the number is kept here between the pick and the store.
  int16_t style = 0;
  bool editName = false;
  int16_t firstField = 0;
  // Ids of definitions taken out of the list. Their records are deleted in SaveFields, so Cancel
  // just forgets them.
  std::vector<int32_t> deleted;
};
DefineFields gFields;

void ShowStyle(WinHandle dialog) {
  // The clamp affects only the word shown: a stored style of 7 reads "Underline", while
  // gFields.style stays 7 and is written back as such.
  DlgSetItemText(dialog, 103, kStyleNames[std::clamp<int16_t>(gFields.style, 0, 3)]);
}

// Rebuilds the working definition of the loaded row, not of the selected one, because a click has
// already moved the selection when this runs. Callers therefore store first and set loaded to -1
// afterwards. The record is cleared, so a tag not set again below is lost.
void StoreFieldControls(WinHandle dialog) {
  if (gFields.loaded < 0 || gFields.loaded >= DynaListGetCount(gFields.list)) return;
  MemHandle rec = LayoutGetEntryRecord(gFields.list, gFields.loaded, nullptr);
  if (!rec) return;
  std::string name = RowName(gFields.list, gFields.loaded);
  char tag[8] = "";
  DlgGetItemText(dialog, 105, tag, 5);
  RecClear(rec);
  RecSetShort(rec, DEF_TAG_KIND, DEF_SOURCE_FIELD);
  RecSetString(rec, DEF_TAG_NAME, name.data());
  RecSetShort(rec, TAG_ACTIVE, DlgButtonIsOn(dialog, 110) ? 1 : 0);
  RecSetShort(rec, TAG_STYLE, gFields.style);
  RecSetShort(rec, TAG_QUOTES, DlgButtonIsOn(dialog, 104) ? 1 : 0);
  RecSetShort(rec, TAG_EXCLUDE, DlgButtonIsOn(dialog, 108) ? 1 : 0);
  // An empty box writes nothing, and as the record was cleared this removes an earlier tag.
  if (tag[0]) RecSetString(rec, DEF_TAG_GEDCOM, tag);
}

// Fills the controls only while loaded is -1. A refresh for another reason thus leaves alone what
// the user has changed but not yet stored.
void RefreshFields(WinHandle dialog) {
  int16_t sel = DynaListGetSel(gFields.list);
  if (gFields.loaded < 0 && sel >= 0) {
    MemHandle rec = LayoutGetEntryRecord(gFields.list, sel, nullptr);
    int16_t v = 0;
    auto flag = [&](int16_t t) {
      // Reset for each tag, so that a missing one reads as unchecked and does not inherit the
      // value of the tag before.
      v = 0;
      if (rec) RecGetShort(rec, t, &v);
      return v != 0 ? BST_CHECKED : BST_UNCHECKED;
    };
    gFields.style = 0;
    if (rec) RecGetShort(rec, TAG_STYLE, &gFields.style);
    ShowStyle(dialog);
    DlgCheckButton(dialog, 104, flag(TAG_QUOTES));
    DlgCheckButton(dialog, 108, flag(TAG_EXCLUDE));
    DlgCheckButton(dialog, 110, flag(TAG_ACTIVE));
    char tag[DEF_GEDCOM_TAG_MAX + 1] = "";
    if (rec) RecGetString(rec, DEF_TAG_GEDCOM, tag, 4);
    DlgSetItemText(dialog, 105, tag);
    gFields.loaded = sel;
  }
  // The name cell opens last, once the controls show the new row, and only for the one refresh
  // after an entry was added.
  if (gFields.editName && sel >= 0) DynaListEditCell(gFields.list, sel, 0);
  gFields.editName = false;
}

// A definition already in the file is refused while its in-use flag is set, otherwise noted for
// SaveFields. A new entry has id 0 and simply goes.
int16_t DeleteField(WinHandle dialog) {
  int16_t sel = DynaListGetSel(gFields.list);
  if (sel < 0) return 0;
  int32_t id = RowValue(DynaListGetRow(gFields.list, sel));
  if (id > 0) {
    if (ListTestFlag(REC_DEFINITION, id, DEF_BIT_IN_USE)) {
      MsgBoxShow(MSG_FIELD_IN_USE, 0);
      return 0;
    }
    gFields.deleted.push_back(id);
  }
  RemoveEntry(gFields.list, sel);
  // The controls still show the removed definition. Without this the next store would write them
  // into the row that moved up into its place.
  gFields.loaded = -1;
  (void)dialog;
  return DLG_REFRESH;
}

int16_t SaveFields(WinHandle dialog) {
  // An open name cell has to close first, because StoreFieldControls takes the name from the row.
  // If it cannot close, 0 is answered and nothing has been saved.
  if (DynaListEndEdit(gFields.list) != 0) return 0;
  StoreFieldControls(dialog);
  for (int32_t id : gFields.deleted)
    ListDeleteRecord(REC_DEFINITION, id);
  LayoutSaveNameList(gFields.list, 0);
  LayoutFreeNameList(gFields.list);
  // Comes last, after the deletions and the saved list, so the catalogue is built with both in
  // place.
  FieldCatalogueBuild();
  return IDOK;
}

// ---- Define Source Types

struct DefineTypes {
  MemHandle list = 0, fields = 0;
  // The row of list whose fields the second list holds, -1 for none. It may lag behind the
  // selection until RefreshTypes has run.
  int16_t shown = -1;
  bool editName = false;
  std::vector<int16_t> deleted;
};
DefineTypes gTypes;

// The new row belongs to the caller until it is inserted; when the insertion fails, the caller
// frees it.
MemHandle FieldRow(int16_t field) {
  MemHandle row = ItemNew(1, field);
  if (row) ItemSetPart(row, 0, 2, &field);
  return row;
}

// Rebuilds the shown type's working record from its row name and the field list. Row i goes to tag
// SOURCE_TAG_FIELDS + i, so three rows fill the tags at +0, +1 and +2 without a gap, in the order
// listed. Rows past SOURCE_MAX_FIELDS are not written.
void WriteShownType() {
  if (gTypes.shown < 0 || gTypes.shown >= DynaListGetCount(gTypes.list)) return;
  MemHandle rec = LayoutGetEntryRecord(gTypes.list, gTypes.shown, nullptr);
  if (!rec) return;
  std::string name = RowName(gTypes.list, gTypes.shown);
  RecClear(rec);
  RecSetShort(rec, DEF_TAG_KIND, DEF_SOURCE_TYPE);
  RecSetString(rec, DEF_TAG_NAME, name.data());
  int16_t n = std::min<int16_t>(DynaListGetCount(gTypes.fields), SOURCE_MAX_FIELDS);
  for (int16_t i = 0; i < n; ++i) {
    int16_t field = 0;
    ItemGetPart(DynaListGetRow(gTypes.fields, i), 0, 2, &field);
    RecSetShort(rec, static_cast<int16_t>(SOURCE_TAG_FIELDS + i), field);
  }
}

void RefreshTypes(WinHandle dialog) {
  // Has to run before the field list is cleared: until then the list still holds the fields of the
  // type being left.
  WriteShownType();
  int16_t sel = DynaListGetSel(gTypes.list);
  if (sel != gTypes.shown) {
    gTypes.shown = sel;
    DynaListClear(gTypes.fields);
    if (sel >= 0) {
      int32_t id = RowValue(DynaListGetRow(gTypes.list, sel));
      if (WinHandle del = DlgGetItem(dialog, 102))
        WinEnable(del, !(id >= 1 && id <= kLastBuiltInType));
      MemHandle rec = LayoutGetEntryRecord(gTypes.list, sel, nullptr);
      for (int16_t k = 0; rec && k < SOURCE_MAX_FIELDS; ++k) {
        int16_t field = 0;
        // Fields lie in consecutive tags, so the first missing or zero one ends the type.
        if (RecGetShort(rec, static_cast<int16_t>(SOURCE_TAG_FIELDS + k), &field) != 0 || !field)
          break;
        if (MemHandle row = FieldRow(field); row && DynaListInsertRow(gTypes.fields, row, -1) < 0)
          MemFree(row);
      }
      if (DynaListGetCount(gTypes.fields) > 0) DynaListSetSel(gTypes.fields, 0);
    }
    DynaListRefresh(gTypes.fields, -1);
  }
  if (gTypes.editName && sel >= 0) DynaListEditCell(gTypes.list, sel, 0);
  gTypes.editName = false;
  if (WinHandle del = DlgGetItem(dialog, 108)) WinEnable(del, DynaListGetCount(gTypes.fields) > 0);
}

// Built-in types are left alone without a message, new ones go without a question, and a type from
// the file goes only when the message box answers 1. Its id then waits for SaveTypes.
void DeleteType() {
  int16_t sel = DynaListGetSel(gTypes.list);
  if (sel < 0) return;
  int32_t id = RowValue(DynaListGetRow(gTypes.list, sel));
  if (id >= 1 && id <= kLastBuiltInType) return; // built in
  if (id > 0) {
    std::string name = RowName(gTypes.list, sel);
    if (MsgBoxShowText(MSG_DELETE_TYPE, name.c_str()) != 1) return;
    gTypes.deleted.push_back(static_cast<int16_t>(id));
  }
  // Keeps shown on the type whose fields are listed. Deleting that type sets -1, so its fields are
  // not written into the row that moves up; deleting row 2 while row 5 is shown makes it 4.
  if (gTypes.shown == sel) gTypes.shown = -1;
  RemoveEntry(gTypes.list, sel);
  if (gTypes.shown > sel) --gTypes.shown;
}

// Copies the working record byte for byte and then replaces the name. AddEntry gives the copy id
// 0, so even the duplicate of a built-in type is saved as a new definition and can be deleted.
void DuplicateType() {
  int16_t sel = DynaListGetSel(gTypes.list);
  MemHandle rec = sel >= 0 ? LayoutGetEntryRecord(gTypes.list, sel, nullptr) : 0;
  if (!rec) return;
  MemHandle copy = MemAlloc(MemSize(rec));
  if (!copy) return;
  {
    MemLocked<uint8_t> to(copy), from(rec);
    std::memcpy(to.get(), from.get(), MemSize(rec));
  }
  char name[DEF_COPY_NAME_SIZE] = "";
  DefMakeCopyName(name, RowName(gTypes.list, sel).c_str());
  RecSetString(copy, DEF_TAG_NAME, name);
  // AddEntry owns the copy from here on, whether it succeeds or not.
  if (AddEntry(gTypes.list, DEF_SOURCE_TYPE, copy) >= 0) gTypes.editName = true;
}

int16_t SaveTypes() {
  if (DynaListEndEdit(gTypes.list) != 0) return 0;
  WriteShownType();
  // Deleted types are handed over together, before the list is saved, instead of being deleted one
  // by one as in SaveFields.
  if (!gTypes.deleted.empty()) SourceConvertDeletedTypes(gTypes.deleted);
  LayoutSaveNameList(gTypes.list, 0);
  LayoutFreeNameList(gTypes.list);
  FieldCatalogueBuild();
  return IDOK;
}

} // namespace

int16_t DefineSourceFieldsDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_PREPARE:
    // The state is reset here and not in DLG_INIT, which still needs firstField. In this call the
    // dialog argument carries a field id and must not be used as a window.
    gFields = DefineFields{};
    gFields.firstField = static_cast<int16_t>(dialog); // the field to select first
    return 0;
  case DLG_INIT:
    gFields.list = DynaListCreate(dialog, 100, kNameListKind, 0);
    LayoutFillNameList(gFields.list, gFields.firstField, DEF_SOURCE_FIELD);
    // Falls back to the first row when the filling selected none.
    if (DynaListGetSel(gFields.list) < 0 && DynaListGetCount(gFields.list) > 0)
      DynaListSetSel(gFields.list, 0);
    return 0;
  case DLG_DESTROY:
    if (gFields.list) {
      LayoutFreeNameList(gFields.list);
      DynaListDestroy(gFields.list);
    }
    gFields = DefineFields{};
    return 0;
  default: break;
  }
  // Without a list, before DLG_INIT or after DLG_DESTROY, only Cancel gets an answer.
  if (!gFields.list) return code == IDCANCEL ? IDCANCEL : 0;
  switch (code) {
  case DLG_REFRESH: RefreshFields(dialog); return 0;
  case 100:
    // A click on the row already loaded stores nothing; a move to another row saves the controls
    // into the old one before it is forgotten.
    if (DynaListGetSel(gFields.list) != gFields.loaded) {
      StoreFieldControls(dialog);
      gFields.loaded = -1;
    }
    return DLG_REFRESH;
  case 101:
    if (DynaListEndEdit(gFields.list) != 0) return 0;
    // Stored before AddEntry moves the selection; loaded is then set to -1 so that the refresh
    // reads the new row into the controls.
    StoreFieldControls(dialog);
    if (AddEntry(gFields.list, DEF_SOURCE_FIELD, 0) >= 0) gFields.editName = true;
    gFields.loaded = -1;
    return DLG_REFRESH;
  case 102: return DeleteField(dialog);
  case 103:
    // A negative answer means no style was picked, and the current one stays.
    if (int16_t s = PickListFontStyle(dialog, 103, gFields.style); s >= 0) gFields.style = s;
    ShowStyle(dialog);
    return 0;
  case IDOK: return SaveFields(dialog);
  case IDCANCEL: LayoutFreeNameList(gFields.list); return IDCANCEL;
  default: return 0;
  }
}

int16_t DefineSourceTypesDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT:
    // No field id is handed over beforehand here, so the state can be reset at this point.
    gTypes = DefineTypes{};
    gTypes.list = DynaListCreate(dialog, 100, kNameListKind, 0);
    gTypes.fields = DynaListCreate(dialog, 106, kFieldListKind, 0);
    LayoutFillNameList(gTypes.list, 0, DEF_SOURCE_TYPE);
    if (DynaListGetCount(gTypes.list) > 0) DynaListSetSel(gTypes.list, 0);
    return 0;
  case DLG_DESTROY:
    if (gTypes.list) {
      LayoutFreeNameList(gTypes.list);
      DynaListDestroy(gTypes.list);
    }
    if (gTypes.fields) DynaListDestroy(gTypes.fields);
    gTypes = DefineTypes{};
    return 0;
  default: break;
  }
  if (!gTypes.list) return code == IDCANCEL ? IDCANCEL : 0;
  switch (code) {
  case DLG_REFRESH:
  case 100: RefreshTypes(dialog); return 0;
  case 101:
    if (DynaListEndEdit(gTypes.list) != 0) return 0;
    WriteShownType();
    if (AddEntry(gTypes.list, DEF_SOURCE_TYPE, 0) >= 0) gTypes.editName = true;
    return DLG_REFRESH;
  case 102: DeleteType(); return DLG_REFRESH;
  case 103:
    if (DynaListEndEdit(gTypes.list) != 0) return 0;
    // DuplicateType copies the working record, so fields just added or removed must be written
    // into it first.
    WriteShownType();
    DuplicateType();
    return DLG_REFRESH;
  case 107:
    if (int16_t field = DefPickField(DEF_SOURCE_FIELD); field > 0) {
      MemHandle row = FieldRow(field);
      int16_t at = row ? DynaListInsertRow(gTypes.fields, row, -1) : -1;
      if (at < 0 && row) MemFree(row);
      if (at >= 0) DynaListSetSel(gTypes.fields, at);
      DynaListRefresh(gTypes.fields, -1);
    }
    // The refresh writes the changed field list into the type's record and sets the state of
    // button 108 again.
    return DLG_REFRESH;
  case 108: {
    int16_t sel = DynaListGetSel(gTypes.fields);
    // A removed row no longer belongs to the list and is freed here. The type's record follows
    // with the refresh.
    if (MemHandle gone = sel >= 0 ? DynaListRemoveRow(gTypes.fields, sel) : 0) MemFree(gone);
    DynaListRefresh(gTypes.fields, -1);
    return DLG_REFRESH;
  }
  case IDOK: return SaveTypes();
  case IDCANCEL: LayoutFreeNameList(gTypes.list); return IDCANCEL;
  default: return 0;
  }
}
