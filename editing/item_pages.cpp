// The Events and Facts pages: the record's event or fact items as rows of a grid list edited
// in place, the default fields as empty rows, adding, deleting and sorting rows, and (with
// citations shown) the citations of the selected row in a second list.
#include "core/date_parse.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/edit_dialogs.h"
#include "editing/edit_state.h"
#include "editing/record_dlg.h"
#include "editing/person_pages.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/ftext_edit.h"

#include <string>

namespace {

// What sets the two pages apart.
struct Layout {
  int16_t page;
  int16_t listKind;
  int16_t firstTag, count;
  int16_t add, remove, sort, caps; // sort 0: none
  int16_t label, cites, citesDouble, addSource, removeLink;
  int16_t citePart;
  bool checkedEnds; // an edit is ended with the unique and date checks
};
constexpr int16_t kList = 101, kListDouble = 103;
constexpr Layout kEvents{
    EDIT_PAGE_EVENTS, 1, TAG_EVENTS, REC_MAX_EVENTS, 102, 104, 105, 115, 106, 107, 109, 108,
    111,         4, true};
constexpr Layout kFacts{EDIT_PAGE_FACTS, 2,   TAG_FACTS, REC_MAX_FACTS, 102, 104, 0,    112,
                        105,        106, 108,       107,           109, 2,   false};
constexpr int16_t kDateCol = 1, kPlaceCol = 2, kTextCol = 1;

struct PageState {
  MemHandle list = 0, cites = 0;
  MemHandle current = 0; // the row whose citations are shown
  int16_t justAdded = -1;
  int16_t editCol = -1; // the column being edited when the page was last left
};
PageState gEvents, gFacts;

PageState& StateOf(const Layout& l) {
  return l.page == EDIT_PAGE_EVENTS ? gEvents : gFacts;
}
int16_t& RememberedRow(const Layout& l) {
  return l.page == EDIT_PAGE_EVENTS ? gEventsPageRow : gFactsPageRow;
}
int16_t KindOf(const Layout& l) {
  if (l.page == EDIT_PAGE_FACTS) return DEF_FACT;
  return gEditingFamily ? DEF_FAMILY_EVENT : DEF_EVENT;
}

// The selected row, also while one of its cells is being edited.
MemHandle SelectedRow(MemHandle list) {
  int16_t sel = DynaListGetSel(list);
  return sel >= 0 ? DynaListGetRow(list, sel) : 0;
}

int16_t FieldOf(MemHandle row) {
  int16_t id = 0;
  if (row) ItemGetPart(row, 0, 2, &id);
  return id;
}

// Ends the in-place edit; false when the edit refuses to end (a date the parser refuses).
bool EndEdit(const Layout& l, PageState& s) {
  if (!DynaListIsEditing(s.list)) return true;
  return (l.checkedEnds ? DynaListEndEdit(s.list) : DynaListForceEndEdit(s.list)) == 0;
}

void SetLabel(WinHandle page, const Layout& l, int16_t field) {
  char pattern[RES_STRING_MAX + 1];
  ResLoadString(pattern, 2808, 0);
  char name[256] = "";
  if (field > 0) FieldGetKindAndName(field, name);
  std::string text = pattern;
  if (size_t at = text.find("%s"); at != std::string::npos)
    text.replace(at, 2,
                 std::string(name) + "\xB0"
                                     "BL");
  DlgSetItemText(page, l.label, text);
}

void StoreCitations(const Layout& l, PageState& s) {
  if (s.cites && s.current) CiteStoreFromRows(0, s.current, l.citePart, s.cites);
}

void ShowCitationsOf(WinHandle page, const Layout& l, PageState& s, MemHandle row) {
  s.current = row;
  if (!s.cites) return;
  DynaListClear(s.cites);
  if (row) CiteLoadToRows(0, row, l.citePart, s.cites);
  SetLabel(page, l, FieldOf(row));
  DynaListRefresh(s.cites, -1);
}

void Refresh(WinHandle page, const Layout& l, PageState& s) {
  int16_t rows = DynaListGetCount(s.list);
  recdlg::EnableItem(page, l.remove, rows > 0);
  if (l.sort) recdlg::EnableItem(page, l.sort, rows > 1);
  if (s.justAdded >= 0) {
    DynaListEditCell(s.list, s.justAdded, l.page == EDIT_PAGE_EVENTS ? kDateCol : kTextCol);
    s.justAdded = -1;
  }
  if (s.cites) recdlg::EnableItem(page, l.removeLink, DynaListGetSel(s.cites) >= 0);
}

void SelectionChanged(WinHandle page, const Layout& l, PageState& s) {
  MemHandle row = SelectedRow(s.list);
  if (row == s.current) return;
  StoreCitations(l, s);
  ShowCitationsOf(page, l, s, row);
  Refresh(page, l, s);
}

void Init(WinHandle page, const Layout& l, MemHandle rec) {
  PageState& s = StateOf(l);
  const bool firstTime = RememberedRow(l) < 0;
  const int16_t rememberedCol = s.editCol;
  s = PageState{};
  s.list = DynaListCreate(page, kList, l.listKind, kListDouble);
  if (!s.list) return;
  if (l.page == EDIT_PAGE_EVENTS && gEventsColWidths[0] > 0)
    DynaListSetColWidths(s.list, gEventsColWidths, 3);
  if (l.page == EDIT_PAGE_FACTS && gFactsColWidth > 0) DynaListSetColWidths(s.list, &gFactsColWidth, 1);
  RecItemsToList(s.list, rec, l.firstTag, l.count);
  if (l.page == EDIT_PAGE_EVENTS) {
    for (int16_t r = 0, n = DynaListGetCount(s.list); r < n; ++r) {
      MemHandle row = DynaListGetRow(s.list, r);
      DateEntry date{};
      if (ItemGetDate(row, 1, &date) && date.value) DateSetBaseDate(date.value, FieldOf(row));
    }
    DynaListSetDateField(s.list, kDateCol, 0);
  }
  int16_t row = PageAddDefaultFields(s.list, EditPersonSetStartField(0), KindOf(l));
  if (!firstTime) row = RememberedRow(l);
  DlgCheckButton(page, l.caps, SettingsGetLong(FS_OFF_NAME_INITIAL_CAPS) ? BST_CHECKED : 0);
  FtextSetCapsChecks(page, l.caps, 0);
  if (SettingsGetShort(FS_OFF_SHOW_SOURCE_CITATIONS))
    s.cites = DynaListCreate(page, l.cites, 27, l.citesDouble);
  CtlSetFocus(page, kList);
  const int16_t rows = DynaListGetCount(s.list);
  if (row < 0 || row >= rows) row = rows > 0 ? 0 : -1;
  if (row < 0) {
    ShowCitationsOf(page, l, s, 0);
    return;
  }
  DynaListSetSel(s.list, row);
  ShowCitationsOf(page, l, s, DynaListGetRow(s.list, row));
  DynaListRefresh(s.list, -1);
  int16_t col = rememberedCol;
  if (firstTime) {
    col = l.page == EDIT_PAGE_EVENTS ? kDateCol : kTextCol;
    if (l.page == EDIT_PAGE_EVENTS) {
      MemHandle r = DynaListGetRow(s.list, row);
      DateEntry date{};
      char place[ITEM_TEXT_MAX] = "";
      ItemGetDate(r, 1, &date);
      ItemGetPart(r, 2, sizeof place - 1, place);
      if (date.value && !place[0]) col = kPlaceCol;
    }
  }
  if (col >= 0) DynaListEditCell(s.list, row, col);
}

int16_t Store(WinHandle page, const Layout& l, MemHandle rec) {
  PageState& s = StateOf(l);
  if (!s.list) return EDIT_PAGE_STORED;
  SettingsSetLong(FS_OFF_NAME_INITIAL_CAPS, DlgIsButtonChecked(page, l.caps) == BST_CHECKED);
  RememberedRow(l) = DynaListGetSel(s.list);
  s.editCol = DynaListIsEditing(s.list) ? DynaListGetEditCol(s.list) : -1;
  if (!EndEdit(l, s) && l.checkedEnds) return l.page; // the dialog stays on this page
  StoreCitations(l, s);
  RecItemsFromList(s.list, rec, l.firstTag, l.count);
  return EDIT_PAGE_STORED;
}

void Destroy(const Layout& l) {
  PageState& s = StateOf(l);
  FtextSetCapsChecks(0, 0, 0);
  if (s.list) {
    if (l.page == EDIT_PAGE_EVENTS)
      DynaListGetColWidths(s.list, gEventsColWidths, 3);
    else
      DynaListGetColWidths(s.list, &gFactsColWidth, 1);
    DynaListDestroy(s.list);
  }
  if (s.cites) DynaListDestroy(s.cites);
  const int16_t editCol = s.editCol;
  s = PageState{};
  s.editCol = editCol;
}

void AddRow(WinHandle page, const Layout& l, PageState& s) {
  if (!EndEdit(l, s)) return;
  int16_t field = DefPickField(KindOf(l));
  if (field <= 0) return;
  StoreCitations(l, s);
  MemHandle row = ItemNew(1, 0);
  if (!row) return;
  ItemSetPart(row, 0, 2, &field);
  int16_t at = DynaListInsertRow(s.list, row, -1);
  if (at < 0) {
    MemFree(row);
    return;
  }
  DynaListSetSel(s.list, at);
  ShowCitationsOf(page, l, s, row);
  s.justAdded = at;
  DynaListRefresh(s.list, -1);
  Refresh(page, l, s);
}

void RemoveRow(WinHandle page, const Layout& l, PageState& s) {
  int16_t sel = DynaListGetSel(s.list);
  if (sel < 0) return;
  s.current = 0;
  if (MemHandle row = DynaListRemoveRow(s.list, sel)) MemFree(row);
  int16_t rows = DynaListGetCount(s.list);
  if (rows > 0) DynaListSetSel(s.list, sel < rows ? sel : rows - 1);
  DynaListRefresh(s.list, -1);
  ShowCitationsOf(page, l, s, SelectedRow(s.list));
  Refresh(page, l, s);
}

int16_t Logic(const Layout& l, WinHandle page, int16_t code, intptr_t data) {
  MemHandle rec = static_cast<MemHandle>(data);
  PageState& s = StateOf(l);
  switch (code) {
  case DLG_INIT: Init(page, l, rec); return 0;
  case DLG_SAVE: return Store(page, l, rec);
  case DLG_DESTROY: Destroy(l); return DLG_DESTROY;
  default: break;
  }
  if (!s.list) return 0;
  if (code == DLG_REFRESH) {
    Refresh(page, l, s);
  } else if (code == kList) {
    SelectionChanged(page, l, s);
  } else if (code == l.add) {
    AddRow(page, l, s);
  } else if (code == l.remove) {
    RemoveRow(page, l, s);
  } else if (l.sort && code == l.sort) {
    if (EndEdit(l, s)) DynaListSort(s.list, kDateCol);
  } else if (code == kListDouble && l.page == EDIT_PAGE_EVENTS) {
    char first[256] = "";
    if (!gEditingFamily) RecGetString(rec, TAG_FIRST_NAME, first, 255);
    if (EndEdit(l, s)) {
      ShowEventsForDlg(static_cast<intptr_t>(s.list), reinterpret_cast<intptr_t>(first));
      DynaListRefresh(s.list, -1);
    }
  } else if (s.cites && code == l.addSource) {
    if (!EndEdit(l, s)) return 0;
    if (int32_t source = SourcePickForCitation(); source > 0) {
      CiteListAddSource(s.cites, source);
      DynaListRefresh(s.cites, -1);
    }
    Refresh(page, l, s);
  } else if (s.cites && code == l.citesDouble) {
    MemHandle row = DynaListGetSelRow(s.cites);
    int32_t source = 0;
    if (row) ItemGetPart(row, 0, 4, &source);
    if (source > 0 && ShowEditSourceDlg(source) == IDOK) DynaListRefresh(s.cites, -1);
  } else if (s.cites && code == l.removeLink) {
    if (int16_t sel = DynaListGetSel(s.cites); sel >= 0) {
      if (MemHandle row = DynaListRemoveRow(s.cites, sel)) MemFree(row);
      DynaListRefresh(s.cites, -1);
    }
    Refresh(page, l, s);
  } else if (s.cites && code == l.cites) {
    Refresh(page, l, s);
  }
  return 0;
}

} // namespace

int16_t EventsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  return Logic(kEvents, page, code, data);
}

int16_t FactsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  return Logic(kFacts, page, code, data);
}
