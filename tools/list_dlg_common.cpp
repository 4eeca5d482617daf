// The pieces the Index dialog and the list window share.
#include "tools/list_dlg_common.h"

#include "core/list.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/name_index.h"
#include "tools/services/tools_shell.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"

#include <cstdio>

namespace listdlg {

namespace {
constexpr int16_t kMarkBit = 1;
} // namespace

int16_t ValidSortKind(int16_t kind) {
  return kind >= 1 && kind <= INDEX_KIND_MAX && kind != 6 ? kind : int16_t{INDEX_LAST_FIRST};
}

void SortColumns(int16_t kind, FieldCode& first, FieldCode& second) {
  switch (ValidSortKind(kind)) {
  case INDEX_FIRST_LAST: first = kFirstName, second = kLastName; break;
  case INDEX_SOUNDEX_LAST: first = 0x1003, second = kFirstName; break;
  case INDEX_ID_LAST_FIRST: first = 0x1005, second = kFirstName; break;
  case INDEX_ID_FIRST_LAST: first = 0x1007, second = kLastName; break;
  case INDEX_MARRIED_FIRST: first = kMarriedName, second = kFirstName; break;
  case INDEX_FIRST_MARRIED: first = kFirstName, second = kMarriedName; break;
  case INDEX_SOUNDEX_MARRIED: first = 0x1004, second = kFirstName; break;
  case INDEX_ID_MARRIED_FIRST: first = 0x1006, second = kFirstName; break;
  case INDEX_ID_FIRST_MARRIED: first = 0x1007, second = kMarriedName; break;
  default: first = kLastName, second = kFirstName; break;
  }
}

void SetSortColumns(MemHandle model, const ListViewSettings& s) {
  FieldCode first = 0, second = 0;
  SortColumns(s.sortKind, first, second);
  ListViewSetColumn(model, 0, first, s.widths[0], 0);
  ListViewSetColumn(model, 1, second, s.widths[1], 0);
}

void SetPeopleColumns(MemHandle model, const ListViewSettings& s) {
  const int16_t widths[3] = {s.widths[2], s.widths[3], kWidthLast};
  for (int16_t n = 2; n <= 4; ++n)
    ListViewSetColumn(model, n, static_cast<uint16_t>(s.codes[n]), widths[n - 2],
                      static_cast<int16_t>(6000 + n - 2));
  // The stored widths were made for a narrower font: the last column must still show a date.
  GdiDC dc = WinGetDC(0);
  GdiFont font = static_cast<GdiFont>(CtlCreateFont(101));
  GdiObject old = font ? GdiSelectObject(dc, font) : GdiFont();
  int32_t date = GdiGetTextExtent(dc, "28 Sep 2000").cx;
  if (old) GdiSelectObject(dc, old);
  if (font) GdiDeleteObject(font);
  WinReleaseDC(0, dc);
  ListViewKeepLastColumnInSight(model, date + 12);
}

void ShowCounts(WinHandle hDlg, MemHandle model) {
  int32_t records = 0;
  IdListCountRecords(ListViewGetIdList(model), &records);
  DlgSetItemInt(hDlg, 107, records, true);
  DlgSetItemInt(hDlg, 108, PersonCountMarked(), true);
}

void ShowId(WinHandle hDlg, int32_t id) {
  char text[24];
  if (id > 0)
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(id));
  else
    std::snprintf(text, sizeof text, "None");
  DlgSetItemText(hDlg, 109, text);
}

int32_t SelectedRecordId(MemHandle model, uint32_t* entryOut) {
  uint32_t entry = 0;
  if (!ListViewGetSelection(model, &entry, nullptr)) {
    if (entryOut) *entryOut = 0xFFFFFFFF;
    return 0;
  }
  if (entryOut) *entryOut = entry;
  uint32_t type = entry & IDLIST_TYPE_MASK;
  if (type != IDLIST_PERSON && type != IDLIST_FAMILY) return 0;
  return static_cast<int32_t>(entry & IDLIST_ID_MASK);
}

void KeepWidths(MemHandle model, ListViewSettings& s, bool codes) {
  for (int16_t n = 0; n < LISTVIEW_COLUMNS_MAX; ++n)
    if (int16_t w = ListViewGetColumnWidth(model, n); w > 0) s.widths[n] = w;
  if (codes)
    for (int16_t n = 2; n <= 4; ++n)
      if (FieldCode c = ListViewGetColumnField(model, n)) s.codes[n] = static_cast<int16_t>(c);
}

void ApplyMarkAction(WinHandle hDlg, MemHandle model, int16_t action) {
  switch (action) {
  case 1:
  case 2: IdListSetMarks(ListViewGetIdList(model), action == 1); break;
  case 4:
  case 5: ListSetAllFlags(REC_PERSON, kMarkBit, action == 4); break;
  default: return;
  }
  ShowCounts(hDlg, model);
  IndexListRefresh(model, 1);
}

void ChooseColumn(MemHandle model, ListViewSettings& s, int16_t key) {
  int16_t n = ListViewFindColumn(model, key);
  if (n < 0) return;
  int32_t code = ListViewChooseColumnField(model, n);
  if (code <= 0) return;
  s.codes[n] = static_cast<int16_t>(code);
  ListViewSetColumn(model, n, code, ListViewGetColumnWidth(model, n), key);
  IndexListRefresh(model, 0);
}

void CloseList(MemHandle& model) {
  ListViewChooseField(0, 0, -6);
  ListViewDestroy(model);
  model = 0;
  if (auto card = ToolsGetShellServices().cardWindow)
    if (WinHandle w = card()) WinInvalidateRect(w, nullptr, true);
}

} // namespace listdlg
