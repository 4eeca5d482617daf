// The Notes page of Edit Person and Edit Family: the record's note fields in a list, the
// selected one's text in the formatted-text editor (through the edit cache, so nothing is
// written before the dialog's Save), styles, colours, imported text and citation marks.
#include "editing/record_pages.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/edit_cache.h"
#include "editing/edit_state.h"
#include "editing/person_pages.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/ftext_ops.h"

#include <cstdio>
#include <cstring>

namespace {

enum : int16_t {
  ID_LIST = 101,
  ID_TEXT = 102,
  ID_ADD = 103,
  ID_DELETE = 104,
  ID_CARET = 105, // what the editor reports a click as
  ID_COLOR = 106,
  ID_STYLE = 107,
  ID_SOURCE_LINE = 108,
  ID_DETAIL = 109,
  ID_DETAIL_LABEL = 110,
  ID_ADD_SOURCE = 112,
  ID_REMOVE_LINK = 114,
  ID_IMPORT = 117,
};
constexpr int16_t kListKind = 28;
constexpr int16_t kSourceLineMax = 74;

// The page's state between messages. The selected row's text lives in the editor and is handed to
// the edit cache under that row, so current must name the row whose text is on show, or 0.
struct NotesPage {
  MemHandle list = 0;
  MemHandle current = 0; // the row whose text the editor shows (owned by the list)
  // Whether the dialog has the source line. Without it the citation controls are left alone and a
  // double click on a mark is passed to the dialog instead.
  bool cites = false;
  // Times of a first click still waiting for its second; 0 means none is waiting.
  uint32_t lastLineClick = 0, lastTextClick = 0;
};
NotesPage gNotes;

int16_t NoteKind() {
  return gEditingFamily ? DEF_FAMILY_NOTE : DEF_NOTE;
}

MemHandle NewRow(int16_t field) {
  MemHandle row = ItemNew(1, 0);
  if (row) ItemSetPart(row, 0, 2, &field);
  return row;
}

void Enable(WinHandle page, int16_t id, bool on) {
  if (WinHandle w = DlgGetItem(page, id)) WinEnable(w, on);
}
void Show(WinHandle page, int16_t id, bool on) {
  if (WinHandle w = DlgGetItem(page, id)) WinShow(w, on ? SW_SHOW : SW_HIDE);
}

// The citation mark at the caret, shown in the detail field and the source line.
int16_t CaretMoved(WinHandle page, bool doubleClick) {
  char detail[CITE_DETAIL_MAX + 1] = "";
  int32_t source = FtextGetCite(page, ID_TEXT, detail, sizeof detail);
  // Without citation controls, a double click on a mark is answered with PAGE_NOTE_CITES; a single
  // click or a click beside a mark needs no action.
  if (!gNotes.cites) return doubleClick && source > 0 ? PAGE_NOTE_CITES : 0;
  if (source <= 0) {
    DlgSetItemText(page, ID_DETAIL, "");
    Show(page, ID_DETAIL, false);
    Show(page, ID_DETAIL_LABEL, false);
    DlgSetItemText(page, ID_SOURCE_LINE, "");
    Enable(page, ID_REMOVE_LINK, false);
    return 0;
  }
  Show(page, ID_DETAIL, true);
  Show(page, ID_DETAIL_LABEL, true);
  DlgSetItemText(page, ID_DETAIL, detail);
  char title[SOURCE_SUMMARY_SIZE] = "";
  MemOwned rec(MemAlloc(2000));
  // If the source is missing or cannot be read, title stays empty and the line shows the number
  // alone.
  if (rec && ListRecordExists(REC_SOURCE, source) &&
      ListReadRecord(REC_SOURCE, rec.get(), source) == 0)
    RecGetString(rec.get(), SOURCE_TAG_SUMMARY, title, kSourceLineMax);
  // The 16 extra bytes hold the number, at most 10 digits for a positive 32-bit value, and the
  // blank after it.
  char line[SOURCE_SUMMARY_SIZE + 16];
  std::snprintf(line, sizeof line, "%ld %s", static_cast<long>(source), title);
  DlgSetItemText(page, ID_SOURCE_LINE, line);
  Enable(page, ID_REMOVE_LINK, true);
  return 0;
}

// Moves the editor to the selected row. The outgoing text is stored while current still names its
// row; the other way round it would be stored under the new row. A caller that has freed the old
// row must set current to 0 first.
void SelectionChanged(WinHandle page) {
  if (gNotes.current) EditCacheStoreText(page, ID_TEXT, gNotes.current);
  gNotes.current = DynaListGetSelRow(gNotes.list);
  EditCacheShowText(page, ID_TEXT, gNotes.current, 1);
  if (gNotes.current) EditCacheStoreText(page, ID_TEXT, gNotes.current);
  CaretMoved(page, false);
}

void Refresh(WinHandle page) {
  // The same limit of two rows as in DeleteNote, so the button is off when a delete would do
  // nothing.
  Enable(page, ID_DELETE, DynaListGetCount(gNotes.list) >= 2);
}

void AddNote(WinHandle page) {
  DynaListForceEndEdit(gNotes.list);
  int16_t field = DefPickField(NoteKind());
  if (field <= 0) return;
  // Stored before the list changes. Current is set to 0 further down, so that SelectionChanged
  // does not store the same text a second time.
  if (gNotes.current) EditCacheStoreText(page, ID_TEXT, gNotes.current);
  MemHandle row = NewRow(field);
  int16_t at = row ? DynaListInsertRow(gNotes.list, row, -1) : -1;
  if (at < 0) {
    // The list did not take the row, so it is freed here; the selection and the text on show stay
    // as they were.
    if (row) MemFree(row);
    return;
  }
  DynaListSetSel(gNotes.list, at);
  DynaListRefresh(gNotes.list, -1);
  gNotes.current = 0;
  SelectionChanged(page);
}

// The last row is never deleted; no confirmation is asked.
void DeleteNote(WinHandle page) {
  if (DynaListGetCount(gNotes.list) < 2) return;
  int16_t sel = DynaListGetSel(gNotes.list);
  if (sel < 0) return;
  MemHandle row = DynaListRemoveRow(gNotes.list, sel);
  if (!row) return;
  // The cache calls take the row as their key, so they come before MemFree. Current must be 0
  // before SelectionChanged runs, or it would hand the freed row to the cache.
  EditCacheStoreText(page, ID_TEXT, row);
  EditCacheStoreText(page, 0, row);
  EditCacheShowText(page, ID_TEXT, 0, 0);
  MemFree(row);
  gNotes.current = 0;
  int16_t count = DynaListGetCount(gNotes.list);
  // The row that moved up is selected, or the new last one. Deleting row 0 of two leaves row 0
  // selected; deleting row 1 leaves a count of 1, so the selection falls back to 0.
  DynaListSetSel(gNotes.list, sel < count ? sel : static_cast<int16_t>(count - 1));
  DynaListRefresh(gNotes.list, -1);
  SelectionChanged(page);
}

// Whether this click and the one before came within the system's double-click time.
bool SecondClick(uint32_t& last) {
  uint32_t now = WinGetMessageTime();
  // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
  // 0x64 it gives 0x164, or 356 ms, which is a double click under a limit of 500.
  bool twice = last && now - last <= WinGetDoubleClickTime();
  // A completed pair clears the time, so a third quick click starts a new pair instead of ending
  // another.
  last = twice ? 0 : now;
  return twice;
}

void SourceLineClicked(WinHandle page) {
  if (!SecondClick(gNotes.lastLineClick)) return;
  char detail[CITE_DETAIL_MAX + 1];
  int32_t source = FtextGetCite(page, ID_TEXT, detail, sizeof detail);
  // The source's title may have changed in the dialog, so the source line is built again.
  if (source > 0 && ShowEditSourceDlg(source) == IDOK) CaretMoved(page, false);
}

void DetailTyped(WinHandle page) {
  char detail[CITE_DETAIL_MAX + 1] = "", typed[CITE_DETAIL_MAX + 1] = "";
  int32_t source = FtextGetCite(page, ID_TEXT, detail, sizeof detail);
  if (source <= 0) return;
  DlgGetItemText(page, ID_DETAIL, typed, sizeof typed);
  // Text equal to the mark's own is ignored. CaretMoved also fills this field, and that must not
  // insert the citation again.
  if (std::strcmp(typed, detail) != 0) FtextInsertCite(page, ID_TEXT, source, typed);
}

int16_t Init(WinHandle page, MemHandle rec) {
  gNotes = NotesPage{};
  gNotes.cites = DlgGetItem(page, ID_SOURCE_LINE) != 0;
  gNotes.list = DynaListCreate(page, ID_LIST, kListKind, 0);
  if (!gNotes.list) return 0;
  RecItemsToList(gNotes.list, rec, TAG_NOTES, ITEM_NOTE_SLOTS);
  int16_t start = 0;
  // A requested start field counts if its kind belongs to this page. It is then cleared, so it is
  // used once; for another kind it is left in place.
  if (gEditStartField > 0 && FieldGetKindAndName(gEditStartField, nullptr) == NoteKind())
    start = gEditStartField, gEditStartField = 0;
  int16_t row = PageAddDefaultFields(gNotes.list, start, NoteKind());
  int16_t count = DynaListGetCount(gNotes.list);
  // The row remembered by Save gives way to a start field and is ignored when the list is now too
  // short for it.
  if (gNotesPageRow >= 0 && gNotesPageRow < count && !start) row = gNotesPageRow;
  if (row >= 0) DynaListSetSel(gNotes.list, row);
  if (gNotes.cites) {
    DlgSetItemText(page, ID_SOURCE_LINE, "");
    if (WinHandle rule = DlgGetItem(page, ID_CARET))
      WinSendMessage(rule, WM_COMMAND, CUSDRAW_SETEDGES, CDE_TOP | CDE_ETCHED);
  }
  FtextSetFieldId(page, ID_TEXT, ID_CARET);
  SelectionChanged(page);
  Refresh(page);
  return 0;
}

int16_t Save(WinHandle page, MemHandle rec) {
  gNotesPageRow = DynaListGetSel(gNotes.list);
  // The text on show may not be in the cache yet, so it is stored before the rows go into the
  // record.
  if (gNotes.current) EditCacheStoreText(page, ID_TEXT, gNotes.current);
  RecItemsFromList(gNotes.list, rec, TAG_NOTES, ITEM_NOTE_SLOTS);
  return PAGE_STORED;
}

void Destroy(WinHandle page) {
  // The text is stored and the editor emptied before the list goes, because the list owns the row
  // that current points to.
  if (gNotes.current) EditCacheStoreText(page, ID_TEXT, gNotes.current);
  // The field lets go of the cached text, so destroying it frees none of the cache's blocks.
  EditCacheShowText(page, ID_TEXT, 0, 0);
  if (gNotes.list) DynaListDestroy(gNotes.list);
  gNotes = NotesPage{};
}

} // namespace

int16_t NotesPageLogic(WinHandle page, int16_t code, intptr_t workingRecord) {
  MemHandle rec = static_cast<MemHandle>(workingRecord);
  if (code == DLG_INIT) return Init(page, rec);
  if (!gNotes.list) return code == DLG_DESTROY ? DLG_DESTROY : 0;
  switch (code) {
  case DLG_REFRESH: Refresh(page); return 0;
  case DLG_SAVE: return Save(page, rec);
  case DLG_DESTROY: Destroy(page); return DLG_DESTROY;
  case ID_LIST:
    // A report for the row already on show must not load its text again, so the editor is left as
    // it is.
    if (DynaListGetSelRow(gNotes.list) != gNotes.current) SelectionChanged(page);
    Refresh(page);
    return 0;
  case ID_ADD: AddNote(page); return DLG_REFRESH;
  case ID_DELETE: DeleteNote(page); return DLG_REFRESH;
  case ID_COLOR: FtextChooseColor(page, ID_TEXT, ID_COLOR); return 0;
  case ID_STYLE: FtextChooseStyleToggles(page, ID_TEXT, ID_STYLE); return 0;
  case ID_CARET: return CaretMoved(page, SecondClick(gNotes.lastTextClick));
  case ID_SOURCE_LINE:
    if (gNotes.cites) SourceLineClicked(page);
    return 0;
  case ID_DETAIL:
    if (gNotes.cites) DetailTyped(page);
    return 0;
  case ID_ADD_SOURCE:
    if (gNotes.cites) {
      int32_t source = SourcePickForCitation();
      // The new mark has an empty detail; CaretMoved then shows the detail field, where
      // DetailTyped picks up what the user enters.
      if (source > 0) FtextInsertCite(page, ID_TEXT, source, "");
      CaretMoved(page, false);
    }
    return 0;
  case ID_REMOVE_LINK:
    if (gNotes.cites) {
      FtextDeleteCite(page, ID_TEXT);
      CaretMoved(page, false);
    }
    return 0;
  case ID_IMPORT: FtextImportFile(page, ID_TEXT); return 0;
  default: return 0;
  }
}
