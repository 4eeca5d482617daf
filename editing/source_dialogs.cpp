// Add Source, the Source List and Find Sources.
#include "editing/source_dialogs.h"

#include "core/chars.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/mem_dup.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/find_anything.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/prev_lists.h"
#include "tools/services/list_report.h"
#include "tools/shared_numbers.h"
#include "tools/tools_dialogs.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/pick_lists.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs the Add Source, Source List and Find Sources dialogs as functions that answer the codes
// sent to them. Add Source keeps its state in gAdd and the Source List in gList, so DLG_INIT has
// to come before their commands and DLG_DESTROY frees what they hold. Find Sources keeps no state
// of its own: OK writes the criteria to the settings block, and FindSourcesRun reads them back
// from there through FindSourcesMatch. The list it returns goes to the Source List, which shows it
// on its second tab and later frees it.
constexpr int16_t MSG_DELETE_SOURCE = 27, MSG_REPORT_FROM_CARD = 74;
constexpr int16_t STR_FIND_PIECES = 1121, STR_TOTAL = 2810, STR_BUTTONS = 1111, PIECE_CLOSE = 8;
constexpr int16_t STR_LIST_TITLES = 2806, PIECE_LINKED = 5;
constexpr int16_t kTypeListKind = 4;
constexpr int16_t PREV_LIST_LINKED = 6;
constexpr int32_t kSourceBytes = 30000;

std::string Piece(int16_t string, int16_t n) {
  char text[STR_FIELD_MAX + 1] = "";
  ResLoadField(text, string, 0, n);
  return text;
}

void Enable(WinHandle dialog, int16_t id, bool on) {
  if (WinHandle w = DlgGetItem(dialog, id)) WinEnable(w, on);
}
void Show(WinHandle dialog, int16_t id, bool on) {
  if (WinHandle w = DlgGetItem(dialog, id)) WinShow(w, on ? SW_SHOW : SW_HIDE);
}

// ---- Add Source

struct AddSource {
  MemHandle list = 0;
  // The chosen type's id, or 0 when nothing was chosen; DLG_FINISH returns it.
  int16_t result = 0;
};
AddSource gAdd;

// Also runs after the types have been edited, so the last used type may no longer be in the list;
// the selection then falls back to Free Form.
void FillTypes(WinHandle dialog) {
  DefFillKindList(gAdd.list, DEF_SOURCE_TYPE);
  int16_t last = SettingsGetShort(SOURCE_OFF_LAST_TYPE);
  if (DynaListSelectById(gAdd.list, last) < 0) DynaListSelectById(gAdd.list, SOURCE_TYPE_FREE_FORM);
  DynaListRefresh(gAdd.list, -1);
  (void)dialog;
}

// ---- Find Sources

std::string StoredText() {
  char text[FIND_SOURCE_TEXT_MAX + 1] = "";
  // The buffer is one byte longer than the limit and starts zeroed, so a stored text that fills
  // all 25 characters still ends in a zero.
  std::strncpy(text, SettingsText(FS_OFF_FIND_SOURCE_TEXT), FIND_SOURCE_TEXT_MAX);
  return text;
}

int16_t AddComboItem(WinHandle combo, const char* text, int32_t data) {
  auto at = WinSendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(text));
  // The data is attached at the index the box reports, because a sorted box may put the entry
  // anywhere. A negative index means the entry was not added.
  if (at >= 0) WinSendMessage(combo, CB_SETITEMDATA, static_cast<WParam>(at), data);
  return static_cast<int16_t>(at);
}

// -1 fills; any other value selects the entry carrying it, else the first.
void SelectComboData(WinHandle combo, int32_t value) {
  auto n = WinSendMessage(combo, CB_GETCOUNT, 0, 0);
  // Stays 0 when no entry carries the value, which selects the first one.
  int32_t at = 0;
  for (int32_t i = 0; i < n; ++i)
    if (WinSendMessage(combo, CB_GETITEMDATA, static_cast<WParam>(i), 0) == value) at = i;
  WinSendMessage(combo, CB_SETCURSEL, static_cast<WParam>(at), 0);
}

// Each entry carries the definition's id as item data; SelectComboData and the OK case of Find
// Sources work with that id, not with the position.
void FillDefinitions(WinHandle combo, int16_t kind) {
  for (int16_t i = 0; i < FieldCatalogueCount(); ++i) {
    int16_t id = 0;
    char name[FIELD_NAME_MAX + 1] = "";
    if (FieldGetNth(i, &id, name) == kind) AddComboItem(combo, name, id);
  }
}

void ShowTextControls(WinHandle dialog) {
  bool on = DlgIsButtonChecked(dialog, 104) == BST_CHECKED;
  for (int16_t id : {101, 102, 103})
    Show(dialog, id, on);
}

// The buffer has room for the limit and a terminator, and the result is cut at the first zero. Its
// size is thus the typed length and at most the limit, which the copy into the settings block
// depends on.
std::string FieldText(WinHandle dialog, int16_t id, int32_t most) {
  std::string text(static_cast<size_t>(most) + 1, '\0');
  DlgGetItemText(dialog, id, text.data(), most + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Takes the text by value because normalising edits it in place. The needle must be normalised
// already; an empty one is found in any text.
bool Contains(std::string hay, const char* needle) {
  FindNormalizeText(hay.data());
  return hay.find(needle) != std::string::npos;
}

// ---- Source List

struct SourceList {
  // Set when the dialog is opened to pick a source; OK then reports the selection instead of 0.
  bool choose = false;
  // The dialog owns both id lists. The second is 0 until there is a search result.
  MemHandle all = 0, found = 0, model = 0;
  // The source the next RefreshList selects, 0 to keep the present selection.
  int32_t selectId = 0;
};
SourceList gList;

// Without a search result the second tab counts as the first, so RefreshList shows all sources
// there.
bool FoundTab(WinHandle dialog) {
  return GatTabGetSel(DlgGetItem(dialog, 100)) == 2 && gList.found;
}

// Gives 0 when nothing is selected or the entry is not a source; callers take 0 as nothing to do.
int32_t SelectedSource() {
  uint32_t entry = 0;
  if (!gList.model || !ListViewGetSelection(gList.model, &entry, nullptr)) return 0;
  if ((entry & IDLIST_TYPE_MASK) != IDLIST_SOURCE) return 0;
  return static_cast<int32_t>(entry & IDLIST_ID_MASK);
}

void RefreshList(WinHandle dialog) {
  MemHandle shown = FoundTab(dialog) ? gList.found : gList.all;
  // Read before the list is replaced below, since the selection belongs to the old contents.
  int32_t keep = gList.selectId ? gList.selectId : SelectedSource();
  // The model gets a duplicate, so adding to, removing from or freeing the dialog's own lists does
  // not touch what the model holds.
  ListViewSetIdList(gList.model, shown ? MemDupHandle(shown, 0) : 0);
  int32_t count = ListViewGetCount(gList.model);
  if (keep) ListViewSelectId(gList.model, keep);
  gList.selectId = 0;
  uint32_t entry = 0;
  // With entries but no selection, for example after the selected source was deleted, the first
  // row is selected so that the buttons have something to act on.
  if (count > 0 && !ListViewGetSelection(gList.model, &entry, nullptr))
    ListViewSetSelection(gList.model, 0);
  for (int16_t id : {102, 103, 104, 105, 106, 107})
    Enable(dialog, id, count > 0);
  if (!gList.choose) Enable(dialog, 107, true); // a search needs no entries
  std::string total = ResString(STR_TOTAL);
  // Only the first placeholder is replaced; a text without one is shown unchanged.
  if (size_t at = total.find("%ld"); at != std::string::npos)
    total.replace(at, 3, std::to_string(count));
  DlgSetItemText(dialog, 108, total);
  IndexListRefresh(gList.model, 0);
}

// Only sets the tab and the wish for a selection. The caller must return DLG_REFRESH for
// RefreshList to carry them out. The first tab is needed because a new source is not in the found
// list.
void ShowAll(WinHandle dialog, int32_t select) {
  GatTabSetSel(DlgGetItem(dialog, 100), 1);
  gList.selectId = select;
}

void AddSourceToList(WinHandle dialog) {
  int32_t id = SourceNewFromTypeMenu(dialog, 101);
  if (id <= 0) return;
  // The record exists before its editor opens, so leaving the editor without saving has to delete
  // it again.
  if (ShowEditSourceDlg(id) != IDOK) {
    ListDeleteRecord(REC_SOURCE, id); // never cited: the number may be used again
    return;
  }
  IdListInsertSorted(gList.all, IDLIST_SOURCE | static_cast<uint32_t>(id));
  ShowAll(dialog, id);
}

// The citations of the source go with it (SourceDelete), so a new source that takes the
// number is never cited by old records.
void DeleteSelected() {
  int32_t id = SelectedSource();
  if (id <= 0 || MsgBoxShow(MSG_DELETE_SOURCE, id) != 1) return;
  // The lists change only after the record is gone, so a failed deletion leaves the source in
  // view.
  if (SourceDelete(id) != 0) return;
  uint32_t entry = IDLIST_SOURCE | static_cast<uint32_t>(id);
  IdListRemoveId(gList.all, entry);
  if (gList.found) IdListRemoveId(gList.found, entry);
}

// Copies the record under a new number and gives the copy a free-form text of its own. Sharing the
// text's number would make an edit of one source change the other.
void DuplicateSelected(WinHandle dialog) {
  int32_t id = SelectedSource();
  MemOwned rec(MemAlloc(kSourceBytes));
  if (id <= 0 || !rec || ListReadRecord(REC_SOURCE, rec.get(), id) != 0) return;
  int32_t memo = 0;
  RecGetLong(rec.get(), SOURCE_TAG_MEMO, &memo);
  if (memo > 0) {
    int32_t length = ListTextLength(REC_TEXT, memo);
    int32_t copy = 0;
    if (length > 0) {
      std::string text(static_cast<size_t>(length) + 1, '\0');
      ListReadText(REC_TEXT, memo, text.data(), length);
      // Number 0 asks for a new text; the number returned is the one the duplicate stores.
      copy = ListWriteText(REC_TEXT, 0, text.data(), length + 1);
    }
    // When there was no text to copy or the copy failed, the reference is emptied rather than left
    // pointing at the original's text.
    if (copy > 0)
      RecSetLong(rec.get(), SOURCE_TAG_MEMO, copy);
    else
      RecSetBytes(rec.get(), SOURCE_TAG_MEMO, 0, nullptr);
  }
  int32_t newId = 0;
  // The scan supplies the number for the new record; below 1 there is none to use.
  if (ListScan(REC_SOURCE, nullptr, nullptr, nullptr, &newId, nullptr, nullptr) != 0 || newId < 1)
    return;
  // ListWriteRecord takes no number: it writes to the record made current by the read before it,
  // here a read without a buffer. Swapping or dropping the first call would write the copy over
  // another record.
  if (ListReadRecord(REC_SOURCE, 0, newId) != 0 || ListWriteRecord(REC_SOURCE, rec.get()) != 0)
    return;
  IdListInsertSorted(gList.all, IDLIST_SOURCE | static_cast<uint32_t>(newId));
  ShowAll(dialog, newId);
}

// Ends the dialog with -1 when somebody cites the source: the card shows them as a list.
int16_t ShowLinks(int32_t* mode) {
  int32_t id = SelectedSource();
  if (id <= 0) return 0;
  MemHandle people = SourceFindCitingPeople(id);
  if (!people) return 0;
  // Saved before the list is freed on the next line.
  PrevListSave(PREV_LIST_LINKED, people, nullptr);
  IdListFree(people);
  *mode = -1;
  return 1;
}

// Returns 1 when the dialog should end with a follow-up code for the caller, and 0 when it stays
// open: in choose mode, after a cancelled options dialog, or when printing gives 0.
int16_t Report(WinHandle dialog, int16_t* followUp) {
  if (gList.choose) {
    MsgBoxShow(MSG_REPORT_FROM_CARD, 0);
    return 0;
  }
  if (ShowListReportDlg(IDLIST_KIND_SOURCES, 0) != IDOK) return 0;
  int16_t code = ListViewPrintReport(dialog, gList.model);
  if (code == 0) return 0;
  if (followUp) *followUp = code;
  return 1;
}

// Takes over the found list, which DestroyList frees; the caller must not free it as well.
void InitList(WinHandle dialog, int32_t mode, MemHandle found) {
  gList = SourceList{};
  gList.choose = (mode & SOURCE_LIST_CHOOSE_MODE) != 0;
  gList.found = found;
  if (gList.choose) {
    Show(dialog, 105, false);
  } else {
    // Outside choose mode there is nothing to cancel, so the OK button becomes a lone Close button
    // in the middle.
    Show(dialog, IDCANCEL, false);
    DlgSetItemText(dialog, IDOK, Piece(STR_BUTTONS, PIECE_CLOSE));
    WinRect d{}, b{};
    WinGetClientRect(dialog, &d);
    WinHandle ok = DlgGetItem(dialog, IDOK);
    WinGetWindowRect(ok, &b);
    WinPoint at{b.left, b.top};
    // The button's rectangle is in screen coordinates while a child window is moved in its
    // parent's, so its top is converted first. The left edge is then computed: a client width of
    // 600 and a button of 80 give (600 - 80) / 2 = 260.
    WinScreenToClient(dialog, &at);
    int32_t w = b.right - b.left;
    WinMove(ok, (d.right - w) / 2, at.y, w, b.bottom - b.top, true);
  }
  GatTabLoadTabs(dialog, 100, 7, found ? 2 : 1); // string 3007: All, Found
  // The view is handed the command for its rows: OK when choosing, otherwise 102, which edits the
  // source.
  gList.model = ListViewCreate(dialog, 109, gList.choose ? IDOK : 102, 0, 1);
  ListViewSetColumn(gList.model, 0, 4106, 40, 0);
  ListViewSetColumn(gList.model, 1, 4105, 400, 0);
  gList.all = SourceListAll();
}

void DestroyList() {
  if (gList.model) ListViewDestroy(gList.model);
  if (gList.all) IdListFree(gList.all);
  if (gList.found) IdListFree(gList.found);
  // Clearing the handles keeps a second call from freeing them again and makes SourceListModel
  // return 0.
  gList = SourceList{};
}

} // namespace

MemHandle SourceListModel() {
  return gList.model;
}

// ---- Add Source

int16_t AddSourceDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_PREPARE: gAdd = AddSource{}; return 0;
  case DLG_INIT:
    gAdd.result = 0;
    gAdd.list = DynaListCreate(dialog, 100, kTypeListKind, IDOK);
    FillTypes(dialog);
    Show(dialog, 102, false);
    return 0;
  case 101:
    ShowDefineSourceTypesDlg();
    // Refilled because the definitions may have changed; this also resets the selection to the
    // last used type.
    FillTypes(dialog);
    return 0;
  case IDOK:
    // Without a selected row the dialog stays open. Otherwise the type is remembered for the next
    // time FillTypes runs.
    if (MemHandle row = DynaListGetSelRow(gAdd.list)) {
      gAdd.result = static_cast<int16_t>(ItemGetId(row));
      SettingsSetShort(SOURCE_OFF_LAST_TYPE, gAdd.result);
      return IDOK;
    }
    return 0;
  case IDCANCEL: gAdd.result = 0; return IDCANCEL;
  case DLG_DESTROY:
    if (gAdd.list) DynaListDestroy(gAdd.list);
    // The result is left alone here, because DLG_FINISH still has to return it.
    gAdd.list = 0;
    return 0;
  case DLG_FINISH: return gAdd.result;
  default: return 0;
  }
}

// ---- Find Sources

void FindSourcesFillFieldCombo(WinHandle combo, int32_t value) {
  if (value != -1) return SelectComboData(combo, value);
  // Emptied first, so that filling the box again does not double its entries.
  WinSendMessage(combo, CB_RESETCONTENT, 0, 0);
  AddComboItem(combo, Piece(STR_FIND_PIECES, 0).c_str(), FIND_ANY_FIELD);
  AddComboItem(combo, Piece(STR_FIND_PIECES, 1).c_str(), FIND_FREE_FORM);
  FillDefinitions(combo, DEF_SOURCE_FIELD);
}

void FindSourcesFillTypeCombo(WinHandle combo, int32_t value) {
  if (value != -1) return SelectComboData(combo, value);
  WinSendMessage(combo, CB_RESETCONTENT, 0, 0);
  AddComboItem(combo, Piece(STR_FIND_PIECES, 2).c_str(), FIND_ANY_TYPE);
  FillDefinitions(combo, DEF_SOURCE_TYPE);
}

// Tests the cheap conditions first: the type, then whether a text is wanted at all, then the
// fields, and the free-form text last. Returns 1 for a match and 0 otherwise.
int16_t FindSourcesMatch(MemHandle sourceRec) {
  int16_t type = SettingsGetShort(FS_OFF_FIND_SOURCE_TYPE);
  // A setting that was never stored is 0 and means any type; the field setting below works the
  // same way.
  if (type == 0) type = FIND_ANY_TYPE;
  if (type != FIND_ANY_TYPE) {
    int16_t own = 0;
    RecGetShort(sourceRec, SOURCE_TAG_TYPE, &own);
    if (own != type) return 0;
  }
  if (SettingsGetLong(FS_OFF_FIND_SOURCE_BY_TEXT) == 0) return 1;
  int16_t field = SettingsGetShort(FS_OFF_FIND_SOURCE_FIELD);
  if (field == 0) field = FIND_ANY_FIELD;
  std::string wanted = StoredText();
  FindNormalizeText(wanted.data());
  if (field != FIND_FREE_FORM)
    for (int16_t k = 0; k < SOURCE_MAX_FIELDS; ++k) {
      MemOwned item(RecGetItem(sourceRec, static_cast<int16_t>(SOURCE_TAG_FIELDS + k)));
      // Fields lie under consecutive tags, so the first gap ends them.
      if (!item) break;
      int16_t id = 0;
      // Part 0 of an item is the two-byte field id, part 1 its text.
      ItemGetPart(item.get(), 0, 2, &id);
      if (field != FIND_ANY_FIELD && id != field) continue;
      char text[SOURCE_FIELD_TEXT_MAX + 1] = "";
      int16_t got = ItemGetPart(item.get(), 1, SOURCE_FIELD_TEXT_MAX, text);
      // Clamps the reported length to the buffer; a zero or negative length gives an empty text.
      text[got > 0 ? std::min<int16_t>(got, SOURCE_FIELD_TEXT_MAX) : 0] = '\0';
      if (Contains(text, wanted.c_str())) return 1;
    }
  // A search in one named field stops here. Only any field and the free-form choice go on to the
  // memo.
  if (field != FIND_ANY_FIELD && field != FIND_FREE_FORM) return 0;
  int32_t memo = 0;
  RecGetLong(sourceRec, SOURCE_TAG_MEMO, &memo);
  // The memo as Find Anything's "Contains" reads a note.
  FindCriterion contains{};
  contains.op = FIND_OP_CONTAINS;
  std::snprintf(contains.value, sizeof contains.value, "%s", wanted.c_str());
  return FindMatchMemo(contains, memo);
}

// The caller owns the returned list. Entries are in ascending order of number, as the loop runs.
MemHandle FindSourcesRun() {
  MemHandle list = IdListCreate(20);
  MemOwned rec(MemAlloc(kSourceBytes));
  if (!list || !rec) {
    if (list) IdListFree(list);
    return 0;
  }
  {
    // The inner block limits the lock to setting the kind, so the list is not held locked while
    // entries are appended.
    MemLocked<IdListHeader> header(list);
    header->listKind = IDLIST_KIND_SOURCES;
  }
  int32_t last = 0;
  ListScan(REC_SOURCE, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  for (int32_t id = 1; id <= last; ++id) {
    // Deleted sources leave gaps in the numbers, so each number is checked before it is read.
    if (!ListRecordExists(REC_SOURCE, id) || ListReadRecord(REC_SOURCE, rec.get(), id) != 0)
      continue;
    if (FindSourcesMatch(rec.get()) &&
        IdListAppend(list, IDLIST_SOURCE | static_cast<uint32_t>(id)) < 0)
      break;
  }
  // An empty list is freed and reported as 0, so callers need only one test for no matches.
  if (IdListGetCount(list) == 0) {
    IdListFree(list);
    return 0;
  }
  return list;
}

int16_t FindSourcesDlgLogic(WinHandle dialog, int16_t code, int32_t* result) {
  WinHandle types = DlgGetItem(dialog, 100), fields = DlgGetItem(dialog, 101);
  switch (code) {
  case DLG_INIT:
    // The boxes are filled before the stored values are selected; a stored 0 matches no entry and
    // so selects the first, which is the any choice.
    FindSourcesFillFieldCombo(fields, -1);
    FindSourcesFillTypeCombo(types, -1);
    FindSourcesFillFieldCombo(fields, SettingsGetShort(FS_OFF_FIND_SOURCE_FIELD));
    FindSourcesFillTypeCombo(types, SettingsGetShort(FS_OFF_FIND_SOURCE_TYPE));
    DlgCheckButton(dialog, 104,
                   SettingsGetLong(FS_OFF_FIND_SOURCE_BY_TEXT) ? BST_CHECKED : BST_UNCHECKED);
    DlgSetItemText(dialog, 103, StoredText());
    ShowTextControls(dialog);
    return 0;
  case 104: ShowTextControls(dialog); return 0;
  case IDOK: {
    // All criteria are stored before the search, because FindSourcesMatch reads them from the
    // settings and not from the dialog.
    SettingsSetLong(FS_OFF_FIND_SOURCE_BY_TEXT, DlgIsButtonChecked(dialog, 104) == BST_CHECKED);
    SettingsSetShort(FS_OFF_FIND_SOURCE_FIELD,
                     static_cast<int16_t>(CtlComboGetData(fields, FIND_ANY_FIELD, 0)));
    SettingsSetShort(FS_OFF_FIND_SOURCE_TYPE,
                     static_cast<int16_t>(CtlComboGetData(types, FIND_ANY_TYPE, 0)));
    std::string typed = FieldText(dialog, 103, FIND_SOURCE_TEXT_MAX);
    char* stored = SettingsText(FS_OFF_FIND_SOURCE_TEXT);
    // Cleared in full so that a shorter text leaves no tail of the old one: "Smith" over "Johnson"
    // would otherwise read "Smithon".
    std::memset(stored, 0, FIND_SOURCE_TEXT_MAX + 1);
    std::memcpy(stored, typed.data(), typed.size());
    MemHandle list = FindSourcesRun();
    if (!list) {
      MsgBoxShowText(MSG_NOT_FOUND, typed.c_str());
      return 0; // the dialog stays open
    }
    // The list passes to whoever opened the dialog.
    if (result) *result = static_cast<int32_t>(list);
    return IDOK;
  }
  case IDCANCEL:
    if (result) *result = 0;
    return IDCANCEL;
  default: return 0;
  }
}

// ---- Source List

int16_t SourceListDlgLogic(WinHandle dialog, int16_t code, int32_t* mode, int16_t* followUp,
                           MemHandle foundList) {
  // Commands that change the data or the tab return DLG_REFRESH instead of redrawing, so the list
  // is rebuilt in one place. The mode comes in as flags and goes out as the answer: a source
  // number, 0, or -1 for the list of citing people.
  switch (code) {
  case DLG_INIT:
    InitList(dialog, mode ? *mode : 0, foundList);
    RefreshList(dialog);
    return 0;
  case DLG_REFRESH:
  case 100: RefreshList(dialog); return 0;
  case 101: AddSourceToList(dialog); return DLG_REFRESH;
  case 102:
    if (int32_t id = SelectedSource(); id > 0) ShowEditSourceDlg(id);
    return DLG_REFRESH;
  case 103: DeleteSelected(); return DLG_REFRESH;
  case 104: DuplicateSelected(dialog); return DLG_REFRESH;
  case 105: return mode && ShowLinks(mode) ? static_cast<int16_t>(IDOK) : 0;
  case 106:
    if (!Report(dialog, followUp)) return 0;
    if (mode) *mode = 0;
    return IDOK;
  case 107:
    if (int32_t list = ShowFindSourcesDlg(); list != 0) {
      // The previous result is freed only once there is a new one; a cancelled search leaves it in
      // place.
      if (gList.found) IdListFree(gList.found);
      gList.found = static_cast<MemHandle>(list);
      GatTabSetSel(DlgGetItem(dialog, 100), 2);
    }
    return DLG_REFRESH;
  case IDOK:
    // A -1 set by ShowLinks must survive, or the caller would not learn that it should show the
    // people.
    if (mode && *mode != -1) *mode = gList.choose ? SelectedSource() : 0;
    return IDOK;
  case IDCANCEL:
    if (mode) *mode = 0;
    if (followUp) *followUp = 2;
    return IDCANCEL;
  case DLG_DESTROY: DestroyList(); return 0;
  default: return 0;
  }
}
