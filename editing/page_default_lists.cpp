// The three pages of the Default Fields dialog: the default events, facts and notes of new
// people (or families), as lists of fields over the working definition's item ranges.
#include "editing/record_pages.h"

#include "core/item_block.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "editing/definitions.h"
#include "editing/edit_state.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"

namespace {

enum : int16_t { ID_LIST = 100, ID_ADD = 101, ID_DELETE = 102 };
constexpr int16_t kListKind = 28;
constexpr uint16_t CHOOSE_FIELD_DLG = 206;

// A page's share of the definition: count item tags from firstTag on, the kind of field offered
// for a person or a family, and whether a new row starts with an empty date.
struct Range {
  int16_t firstTag, count;
  int16_t personKind, familyKind;
  bool withDate;
};
constexpr Range kEvents{TAG_EVENTS, ITEM_EVENT_SLOTS, DEF_EVENT, DEF_FAMILY_EVENT, true};
constexpr Range kFacts{TAG_FACTS, ITEM_FACT_SLOTS, DEF_FACT, DEF_FACT, false};
constexpr Range kNotes{TAG_NOTES, ITEM_NOTE_SLOTS, DEF_NOTE, DEF_FAMILY_NOTE, false};

// Shared by the three pages. It is 0 from DLG_DESTROY until the next DLG_INIT that can create a
// list, so the handlers test it before use.
MemHandle gList = 0; // one page at a time

int16_t ChooseField(int16_t kind) {
  // Until the Choose Field dialog is there, the field pop-up offers the same fields.
  if (DlgShellAvailable(CHOOSE_FIELD_DLG)) return ShowChooseFieldDlg(kind);
  return DefPickField(kind);
}

void Add(const Range& r) {
  int16_t field = ChooseField(gEditingFamily ? r.familyKind : r.personKind);
  if (field <= 0) return;
  // The row belongs to this function until DynaListInsertRow takes it; a negative result leaves it
  // here to be freed.
  MemHandle row = ItemNew(1, 0);
  if (!row) return;
  ItemSetPart(row, 0, 2, &field);
  if (r.withDate) {
    DateEntry none{};
    ItemSetDate(row, 1, &none);
  }
  int16_t at = DynaListInsertRow(gList, row, -1);
  if (at < 0) {
    MemFree(row);
    return;
  }
  DynaListSetSel(gList, at);
  DynaListRefresh(gList, -1);
}

void Delete() {
  int16_t sel = DynaListGetSel(gList);
  // Removal hands the row back to this function, which has to free it.
  MemHandle row = sel >= 0 ? DynaListRemoveRow(gList, sel) : 0;
  if (!row) return;
  MemFree(row);
  int16_t count = DynaListGetCount(gList);
  // The selection keeps its index, so the row after the deleted one moves under it. Deleting row 2
  // of three leaves a count of 2; 2 < 2 is false, so row 1, the new last one, is selected.
  if (count > 0) DynaListSetSel(gList, sel < count ? sel : static_cast<int16_t>(count - 1));
  DynaListRefresh(gList, -1);
}

int16_t ListPage(const Range& r, WinHandle page, int16_t code, MemHandle def) {
  switch (code) {
  case DLG_INIT:
    // A list still held from an earlier page goes first, because the new handle overwrites gList.
    if (gList) DynaListDestroy(gList);
    gList = DynaListCreate(page, ID_LIST, kListKind, 0);
    if (gList) RecItemsToList(gList, def, r.firstTag, r.count);
    // A new page needs the state of its Delete button set too, which the refresh step does.
    [[fallthrough]];
  case DLG_REFRESH:
  case ID_LIST:
    if (WinHandle del = DlgGetItem(page, ID_DELETE))
      WinEnable(del, gList && DynaListGetSel(gList) >= 0);
    return 0;
  case ID_ADD:
    if (gList) Add(r);
    return DLG_REFRESH;
  case ID_DELETE:
    if (gList) Delete();
    return DLG_REFRESH;
  // Nothing is written at this point; the rows reach the definition in DLG_DESTROY.
  case DLG_SAVE: return PAGE_STORED;
  case DLG_DESTROY:
    // Written back however the dialog ends; the dialog writes the definition afterwards.
    if (gList) {
      RecItemsFromList(gList, def, r.firstTag, r.count);
      DynaListDestroy(gList);
      gList = 0;
    }
    return DLG_DESTROY;
  default: return 0;
  }
}

} // namespace

int16_t DefaultEventsPageLogic(WinHandle page, int16_t code, intptr_t workingRecord) {
  return ListPage(kEvents, page, code, static_cast<MemHandle>(workingRecord));
}
int16_t DefaultFactsPageLogic(WinHandle page, int16_t code, intptr_t workingRecord) {
  return ListPage(kFacts, page, code, static_cast<MemHandle>(workingRecord));
}
int16_t DefaultNotesPageLogic(WinHandle page, int16_t code, intptr_t workingRecord) {
  return ListPage(kNotes, page, code, static_cast<MemHandle>(workingRecord));
}
