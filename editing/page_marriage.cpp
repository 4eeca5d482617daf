// The Marriage page of Edit Family: the couple's start status (Marriage, Unmarried, Common
// Law) and end status (none, Separation, Annulment, Divorce), each with its date, place and
// memo as a row of the couple list, and the citations of the selected row.
#include "editing/record_pages.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "editing/edit_state.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <string>

namespace {

enum : int16_t {
  ID_LIST = 100,
  ID_START = 101,
  ID_END = 102,
  ID_END_LABEL = 103,
  ID_EDIT = 105, // a double click on a row
  ID_CITES = 106,
  ID_CITES_LABEL = 107,
  ID_ADD_SOURCE = 108,
  ID_EDIT_SOURCE = 109, // a double click on a citation
  ID_REMOVE_LINK = 110,
  ID_CAPS = 112,
};
constexpr int16_t kListKind = 26, kCiteKind = 27;
constexpr int16_t STR_CITES_LABEL = 2808, STR_NONE = 1531;
constexpr int16_t COL_DATE = 0, COL_PLACE = 1, COL_CHOOSE = -1;

// The page's state between messages. Row 0 of the list belongs to the start status and row 1 to
// the end status; Refresh adds or removes row 1 so that it is there just while end is not
// STATUS_NONE.
struct MarriagePage {
  MemHandle list = 0, cites = 0;
  int16_t start = STATUS_MARRIAGE, end = STATUS_NONE;
  int16_t citeRow = -1; // the row whose citations the citation list shows
  // A request to Refresh: which row to select and which cell to open. Refresh uses it once and
  // resets both, so a later refresh does not move the user's selection.
  int16_t selectRow = -1, editCol = COL_CHOOSE;
};
MarriagePage gPage;
// The column being edited when the page was last left; it goes with gFactsPageRow.
int16_t gMarriageEditCol = COL_CHOOSE;

void Show(WinHandle page, int16_t id, bool on) {
  if (WinHandle w = DlgGetItem(page, id)) WinShow(w, on ? SW_SHOW : SW_HIDE);
}
void Enable(WinHandle page, int16_t id, bool on) {
  if (WinHandle w = DlgGetItem(page, id)) WinEnable(w, on);
}

std::string StatusName(int16_t status) {
  if (status == STATUS_NONE) return ResString(STR_NONE);
  char name[FIELD_NAME_MAX + 1] = "";
  FieldGetKindAndName(status, name);
  return name;
}

// Pops the statuses up under the pressed control; the current one when nothing was chosen.
int16_t PickStatus(WinHandle dialog, int16_t ctl, int16_t current,
                   std::initializer_list<int16_t> statuses) {
  // With no rectangle from CtlGetPressedRect no menu opens, and the call just writes the name of
  // current on the control. Init uses the pickers this way to show the stored statuses.
  int16_t result = current;
  GdiRect r{};
  if (CtlGetPressedRect(dialog, ctl, r)) {
    ItemList list = ItemListCreate();
    // A negative entry stands for a separator line. It gets item data like the others, so the
    // choice below has to rule separators out before it reads the data as a status.
    for (int16_t s : statuses) {
      int16_t n = s < 0 ? ItemListAddSeparator(list) : ItemListAddText(list, StatusName(s).c_str());
      ItemListSetData(list, n, s);
      if (s == current) ItemListSetCheck(list, n, ITEM_CHECK_MARK);
    }
    WinRect at{r.left, r.bottom, r.right, r.bottom};
    int16_t chosen = PopupChooseWhileHeld(list, &at, 0);
    if (chosen > 0 && !ItemListIsSeparator(list, chosen))
      result = static_cast<int16_t>(ItemListGetData(list, chosen));
    ItemListFree(list);
  }
  DlgSetItemText(dialog, ctl, StatusName(result));
  return result;
}

bool HasText(MemHandle row, int16_t part) {
  // Four bytes are enough, as the question is just whether there is text. The empty string that
  // ClearRow writes has length 1 and a zero first byte, so it counts as no text.
  char text[4] = "";
  if (part == 0) {
    DateEntry d{};
    ItemGetDate(row, 0, &d);
    return d.value != 0 || d.text[0] != '\0';
  }
  return ItemGetPart(row, part, sizeof text - 1, text) > 1 || text[0] != '\0';
}

// Empties parts 0 to 2 but keeps the row in the list, so the start status still has its row 0 when
// the user goes back from Unmarried to Marriage.
void ClearRow(MemHandle row) {
  DateEntry none{};
  ItemSetDate(row, 0, &none);
  ItemSetPart(row, 1, 1, "");
  ItemSetPart(row, 2, 1, "");
}

int16_t Rows() {
  return DynaListGetCount(gPage.list);
}

// ---- Citations of the selected row

void StoreCites() {
  // Goes by citeRow and not by the selection, which may already have moved to the other row when
  // this is called. A citeRow of -1 or one past the last row means there is nowhere to store.
  if (!gPage.cites || gPage.citeRow < 0 || gPage.citeRow >= Rows()) return;
  CiteStoreFromRows(0, DynaListGetRow(gPage.list, gPage.citeRow), CITE_PART_COUPLE, gPage.cites);
}

// Fills the citation list for the selected row, or for row 0 when nothing is selected. The old
// row's citations are stored before the list is cleared. With force that step is skipped and the
// rows are loaded even if the row is the same; callers that force have stored already or have just
// started.
void ShowCites(WinHandle page, bool force) {
  if (!gPage.cites) return;
  int16_t row = DynaListGetSel(gPage.list) == 1 && Rows() > 1 ? 1 : 0;
  if (row >= Rows()) row = -1;
  if (row != gPage.citeRow || force) {
    if (!force) StoreCites();
    DynaListClear(gPage.cites);
    gPage.citeRow = row;
    if (row >= 0) CiteLoadToRows(0, DynaListGetRow(gPage.list, row), CITE_PART_COUPLE, gPage.cites);
    DynaListRefresh(gPage.cites, -1);
    char format[RES_STRING_MAX + 1];
    ResLoadString(format, STR_CITES_LABEL, 0);
    std::string label = format;
    // The literal is split because a hex escape takes in as many hex digits as follow: unsplit,
    // the B would be read as part of the character code.
    std::string name = StatusName(row == 1 ? gPage.end : gPage.start) + "\xB0"
                                                                        "BL";
    if (size_t at = label.find("%s"); at != std::string::npos) label.replace(at, 2, name);
    DlgSetItemText(page, ID_CITES_LABEL, label);
  }
  Enable(page, ID_REMOVE_LINK, DynaListGetSel(gPage.cites) >= 0);
}

// ---- The couple list

void Refresh(WinHandle page) {
  bool shown = gPage.start != STATUS_NONE && gPage.start != STATUS_UNMARRIED;
  for (int16_t id : {ID_LIST, ID_END, ID_END_LABEL})
    Show(page, id, shown);
  // Unmarried has no date, place or end status. Setting end to STATUS_NONE here, before the row
  // check below, is what makes that check drop row 1 as well.
  if (gPage.start == STATUS_UNMARRIED) {
    if (Rows() > 0) ClearRow(DynaListGetRow(gPage.list, 0));
    gPage.end = STATUS_NONE;
  } else {
    DlgSetItemText(page, ID_END, StatusName(gPage.end));
  }
  if (gPage.end == STATUS_NONE && Rows() > 1) {
    if (gPage.citeRow == 1) gPage.citeRow = -1; // its citations go with it
    // The removed row is no longer the list's, so it is freed here.
    if (MemHandle gone = DynaListRemoveRow(gPage.list, 1)) MemFree(gone);
  } else if (gPage.end != STATUS_NONE && Rows() < 2) {
    // Row 1 is missing although there is an end status, so an empty row is made for it; if the
    // list refuses it, it is still ours to free.
    MemHandle row = ItemNew(1, gPage.end);
    if (row && DynaListInsertRow(gPage.list, row, 1) < 0) MemFree(row);
  }
  DynaListRefresh(gPage.list, -1);
  if (gPage.selectRow >= 0 && gPage.selectRow < Rows() && shown) {
    DynaListSetSel(gPage.list, gPage.selectRow);
    int16_t col = gPage.editCol;
    // No column was asked for, so the first useful one is opened. A row with a date but no place
    // opens at the place, column 1; an empty row or one with both opens at the date, column 0.
    if (col == COL_CHOOSE) {
      MemHandle row = DynaListGetRow(gPage.list, gPage.selectRow);
      col = HasText(row, 0) && !HasText(row, 1) ? COL_PLACE : COL_DATE;
    }
    DynaListEditCell(gPage.list, gPage.selectRow, col);
  }
  gPage.selectRow = -1;
  gPage.editCol = COL_CHOOSE;
}

// Runs a status pop-up and rebuilds the page around the answer. The cell editor must be closed
// first, since Refresh may clear or remove the row being edited.
void StatusChanged(WinHandle page, bool end) {
  if (DynaListEndEdit(gPage.list) != 0) return; // a refused date keeps the editor open
  CtlSetFocus(page, end ? ID_END : ID_START);   // the ended editor gave the focus to the list
  if (end) {
    gPage.end = MarriageEndStatusPick(page, ID_END, gPage.end);
    // The editor then opens on the row of the status just picked; without an end status there is
    // no row 1, so it goes to row 0.
    gPage.selectRow = gPage.end != STATUS_NONE ? 1 : 0;
  } else {
    gPage.start = MarriageStatusPick(page, ID_START, gPage.start);
    gPage.selectRow = 0;
  }
  // Must come before citeRow is set to -1: after that StoreCites returns at once, and changes to
  // the citation list would be lost in the forced reload below.
  StoreCites();
  gPage.citeRow = -1;
  Refresh(page);
  ShowCites(page, true);
}

void EditRow(WinHandle page) {
  int16_t sel = DynaListGetSel(gPage.list);
  MemHandle row = DynaListGetSelRow(gPage.list);
  if (!row) return;
  DynaListForceEndEdit(gPage.list);
  // The dialog is given the handle of the list's own row, not a copy, so the list has to be
  // redrawn afterwards.
  ShowEditEventDlg(sel == 1 ? gPage.end : gPage.start, static_cast<intptr_t>(row));
  DynaListRefresh(gPage.list, -1);
  WinInvalidateRect(DlgGetItem(page, ID_LIST), nullptr, true);
}

int16_t Init(WinHandle page, MemHandle rec) {
  gPage = MarriagePage{};
  gPage.list = DynaListCreate(page, ID_LIST, kListKind, ID_EDIT);
  // The list handle stays 0, and MarriagePageLogic then ignores later messages for this page.
  if (!gPage.list) return 0;
  int16_t widths[2] = {SettingsGetShort(FS_OFF_MARRIAGE_COL_WIDTHS),
                       SettingsGetShort(FS_OFF_MARRIAGE_COL_WIDTHS + 2)};
  // Saved widths are used when both are positive; otherwise the list keeps the widths it was
  // created with.
  if (widths[0] > 0 && widths[1] > 0) DynaListSetColWidths(gPage.list, widths, 2);
  int16_t status = 0;
  if (MemHandle start = FamilyRecLoadCoupleItem(rec, 0, &status)) {
    if (DynaListInsertRow(gPage.list, start, -1) < 0) MemFree(start);
  }
  // The picker turns a missing or unknown status into Marriage, so gPage.start is one of the three
  // start statuses from here on.
  gPage.start = MarriageStatusPick(page, ID_START, status);
  status = 0;
  MemHandle endRow = FamilyRecLoadCoupleItem(rec, 1, &status);
  gPage.end = MarriageEndStatusPick(page, ID_END, status);
  // A loaded end row is freed here if its status turns out to be none or the list refuses it;
  // otherwise the list owns it.
  if (endRow && (gPage.end == STATUS_NONE || DynaListInsertRow(gPage.list, endRow, -1) < 0))
    MemFree(endRow);
  DlgCheckButton(page, ID_CAPS,
                 SettingsGetLong(FS_OFF_NAME_INITIAL_CAPS) ? BST_CHECKED : BST_UNCHECKED);
  DynaListSetAuxId(gPage.list, ID_CAPS);
  if (WinHandle caps = DlgGetItem(page, ID_CAPS))
    WinShow(caps, SW_HIDE); // it only carries the setting
  // Save remembered a row, so the page reopens there, at the column that was being edited.
  // Otherwise it starts on row 0.
  if (gFactsPageRow >= 0) {
    gPage.selectRow = gFactsPageRow;
    gPage.editCol = gMarriageEditCol;
  } else {
    gPage.selectRow = 0;
  }
  // The citation list is optional: a dialog without the control leaves cites at 0, and the
  // citation functions do nothing.
  if (DlgGetItem(page, ID_CITES))
    gPage.cites = DynaListCreate(page, ID_CITES, kCiteKind, ID_EDIT_SOURCE);
  Refresh(page);
  if (Rows() > 0 && DynaListGetSel(gPage.list) < 0) DynaListSetSel(gPage.list, 0);
  ShowCites(page, true);
  return 0;
}

int16_t Save(WinHandle page, MemHandle rec) {
  SettingsSetLong(FS_OFF_NAME_INITIAL_CAPS, DlgIsButtonChecked(page, ID_CAPS) == BST_CHECKED);
  // Row and column are noted before the edit is ended, because afterwards there is no edited
  // column to ask for.
  gFactsPageRow = DynaListGetSel(gPage.list);
  gMarriageEditCol = DynaListIsEditing(gPage.list) ? DynaListGetEditCol(gPage.list) : COL_CHOOSE;
  // A refused entry stops the save before the record is touched; the page answers with its own
  // number instead of PAGE_STORED.
  if (DynaListEndEdit(gPage.list) != 0) return PAGE_MARRIAGE;
  // Citations go into their row first, as the rows are put into the record next.
  StoreCites();
  MemHandle start = Rows() > 0 ? DynaListGetRow(gPage.list, 0) : 0;
  MemHandle end = Rows() > 1 ? DynaListGetRow(gPage.list, 1) : 0;
  FamilyRecPutCoupleItem(rec, 0, gPage.start, start);
  FamilyRecPutCoupleItem(rec, 1, gPage.end, gPage.end != STATUS_NONE ? end : 0);
  return PAGE_STORED;
}

void Destroy() {
  if (gPage.cites) {
    DynaListKeepFirstColWidth(gPage.cites, 1);
    DynaListDestroy(gPage.cites);
  }
  // The widths have to be read while the list still exists. Resetting gPage at the end clears the
  // handles, so later messages find no list.
  int16_t widths[2] = {};
  DynaListGetColWidths(gPage.list, widths, 2);
  SettingsSetShort(FS_OFF_MARRIAGE_COL_WIDTHS, widths[0]);
  SettingsSetShort(FS_OFF_MARRIAGE_COL_WIDTHS + 2, widths[1]);
  DynaListDestroy(gPage.list);
  gPage = MarriagePage{};
}

} // namespace

int16_t MarriageStatusPick(WinHandle dialog, int16_t popupCtl, int16_t current) {
  // Anything but Unmarried or Common Law counts as Marriage, so the result is one of the three
  // even for a record without a status.
  if (current != STATUS_UNMARRIED && current != STATUS_COMMON_LAW) current = STATUS_MARRIAGE;
  return PickStatus(dialog, popupCtl, current,
                    {STATUS_UNMARRIED, -1, STATUS_MARRIAGE, STATUS_COMMON_LAW});
}

int16_t MarriageEndStatusPick(WinHandle dialog, int16_t popupCtl, int16_t current) {
  // Values outside the three end statuses become STATUS_NONE, which also means that no row 1 is
  // wanted.
  if (current != STATUS_SEPARATION && current != STATUS_ANNULMENT && current != STATUS_DIVORCE)
    current = STATUS_NONE;
  return PickStatus(dialog, popupCtl, current,
                    {STATUS_NONE, -1, STATUS_DIVORCE, STATUS_SEPARATION, STATUS_ANNULMENT});
}

int16_t MarriagePageLogic(WinHandle page, int16_t code, intptr_t workingRecord) {
  MemHandle rec = static_cast<MemHandle>(workingRecord);
  if (code == DLG_INIT) return Init(page, rec);
  // Without a list there is nothing to handle, but DLG_DESTROY still gets its usual answer.
  if (!gPage.list) return code == DLG_DESTROY ? DLG_DESTROY : 0;
  switch (code) {
  case DLG_REFRESH:
    Refresh(page);
    ShowCites(page, false);
    return 0;
  case DLG_SAVE: return Save(page, rec);
  case DLG_DESTROY: Destroy(); return DLG_DESTROY;
  case ID_START: StatusChanged(page, false); return 0;
  case ID_END: StatusChanged(page, true); return 0;
  case ID_EDIT: EditRow(page); return 0;
  case ID_LIST: ShowCites(page, false); return 0;
  case ID_CITES: ShowCites(page, false); return 0;
  case ID_ADD_SOURCE:
    // The cell editor must close without a refusal before the source picker opens. The new
    // citation goes into the citation list and reaches the couple row at the next StoreCites.
    if (gPage.cites && DynaListEndEdit(gPage.list) == 0) {
      if (int32_t source = SourcePickForCitation(); source > 0)
        CiteListAddSource(gPage.cites, source);
      ShowCites(page, false);
    }
    return 0;
  case ID_EDIT_SOURCE:
    if (MemHandle row = gPage.cites ? DynaListGetSelRow(gPage.cites) : 0) {
      int32_t source = 0;
      ItemGetPart(row, 0, 4, &source);
      if (source > 0 && ShowEditSourceDlg(source) == IDOK) DynaListRefresh(gPage.cites, -1);
    }
    return 0;
  case ID_REMOVE_LINK:
    if (gPage.cites) {
      int16_t sel = DynaListGetSel(gPage.cites);
      // This takes the citation out of the list alone; the couple row keeps it until StoreCites
      // writes the remaining rows back.
      if (MemHandle gone = sel >= 0 ? DynaListRemoveRow(gPage.cites, sel) : 0) MemFree(gone);
      DynaListRefresh(gPage.cites, -1);
      ShowCites(page, false);
    }
    return 0;
  default: return 0;
  }
}
