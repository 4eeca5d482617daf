// "Events for %s" (template 195): the Events page's rows one at a time in larger fields, with
// Previous and Next, adding and removing events. Changes go straight into the page's rows;
// Cancel only takes back an event added here.
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "editing/definitions.h"
#include "editing/edit_state.h"
#include "editing/person_pages.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/ftext_ops.h"

#include <algorithm>
#include <string>

namespace {

constexpr int16_t kAdd = 100, kRemove = 101, kDate = 102, kPlace = 103, kMemo = 104,
                  kPrevious = 105, kNext = 106, kTitle = 107;
constexpr int16_t kPlaceMax = 254, kMemoMax = 999, kShownMax = 450;

struct EventsFor {
  MemHandle list = 0;
  int16_t index = 0;
  MemHandle shown = 0; // the row in the fields, 0 before the first
  int16_t added = -1;  // the row added here, while remembered
} gFor;

MemHandle DateState(WinHandle dlg) {
  MemHandle state = 0;
  CtlGetDataHandle(dlg, kDate, state);
  return state;
}

std::string Text(WinHandle dlg, int16_t id, int16_t max) {
  std::string text(static_cast<size_t>(max) + 1, '\0');
  DlgGetItemText(dlg, id, text.data(), max + 1);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

// The shown row's fields back into it; false when its date is refused (it stays shown).
bool StoreShown(WinHandle dlg) {
  if (!gFor.shown) return true;
  DateEntry date{};
  if (MemHandle state = DateState(dlg); state && FtextGetDate(state, date) != 0) return false;
  ItemSetDate(gFor.shown, 1, &date);
  std::string place = Text(dlg, kPlace, kPlaceMax), memo = Text(dlg, kMemo, kMemoMax);
  ItemSetPart(gFor.shown, 2, static_cast<int16_t>(place.size() + 1), place.c_str());
  ItemSetPart(gFor.shown, 3, static_cast<int16_t>(memo.size() + 1), memo.c_str());
  DynaListRefresh(gFor.list, -1);
  return true;
}

bool Show(WinHandle dlg, int16_t index) {
  if (!StoreShown(dlg)) return false;
  const int16_t rows = DynaListGetCount(gFor.list);
  gFor.index = std::clamp<int16_t>(index, 0, static_cast<int16_t>(std::max(0, rows - 1)));
  gFor.shown = rows > 0 ? DynaListGetRow(gFor.list, gFor.index) : 0;
  char name[256] = "", text[kShownMax + 1] = "";
  int16_t field = 0;
  DateEntry date{};
  if (gFor.shown) {
    ItemGetPart(gFor.shown, 0, 2, &field);
    FieldGetKindAndName(field, name);
    ItemGetDate(gFor.shown, 1, &date);
  }
  DlgSetItemText(dlg, kTitle,
                 std::string(name) + "\xB0"
                                     "BC");
  if (MemHandle state = DateState(dlg)) FtextSetDate(state, date);
  for (auto [ctl, part] : {std::pair<int16_t, int16_t>{kPlace, 2}, {kMemo, 3}}) {
    text[0] = 0;
    if (gFor.shown) ItemGetPart(gFor.shown, part, kShownMax, text);
    DlgSetItemText(dlg, ctl, text);
  }
  if (gFor.shown) DynaListSetSel(gFor.list, gFor.index);
  DynaListRefresh(gFor.list, -1);
  return true;
}

void Step(WinHandle dlg, int16_t by) {
  const int16_t rows = DynaListGetCount(gFor.list);
  const int16_t next = static_cast<int16_t>(gFor.index + by);
  if (next < 0 || next >= rows) {
    OsBeep();
    return;
  }
  gFor.added = -1;
  Show(dlg, next);
}

void Add(WinHandle dlg) {
  int16_t field = DefPickField(gEditingFamily ? DEF_FAMILY_EVENT : DEF_EVENT);
  if (field <= 0 || !StoreShown(dlg)) return;
  MemHandle row = ItemNew(1, 0);
  if (!row) return;
  ItemSetPart(row, 0, 2, &field);
  int16_t at = DynaListInsertRow(gFor.list, row, -1);
  if (at < 0) {
    MemFree(row);
    return;
  }
  gFor.shown = 0; // stored already
  gFor.added = at;
  Show(dlg, at);
}

void Remove(WinHandle dlg) {
  if (!gFor.shown) return;
  if (MemHandle row = DynaListRemoveRow(gFor.list, gFor.index)) MemFree(row);
  if (gFor.added == gFor.index) gFor.added = -1;
  gFor.shown = 0;
  Show(dlg, static_cast<int16_t>(gFor.index - 1));
}

} // namespace

int16_t EventsForDlgLogic(WinHandle hDlg, int16_t code, intptr_t list, const char* firstName) {
  switch (code) {
  case DLG_INIT: {
    gFor = EventsFor{};
    gFor.list = static_cast<MemHandle>(list);
    std::string caption = WinGetTextString(hDlg);
    if (size_t at = caption.find("%s"); at != std::string::npos)
      caption.replace(at, 2, firstName ? firstName : "");
    WinSetText(hDlg, caption);
    Show(hDlg, std::max<int16_t>(0, DynaListGetSel(gFor.list)));
    return 0;
  }
  case DLG_REFRESH: return 0;
  case kPrevious: Step(hDlg, -1); return 0;
  case kNext: Step(hDlg, 1); return 0;
  case kAdd: Add(hDlg); return 0;
  case kRemove: Remove(hDlg); return 0;
  case IDOK: return StoreShown(hDlg) ? IDOK : 0;
  case IDCANCEL:
    if (gFor.added >= 0)
      if (MemHandle row = DynaListRemoveRow(gFor.list, gFor.added)) MemFree(row);
    DynaListRefresh(gFor.list, -1);
    return IDCANCEL;
  case DLG_DESTROY: gFor = EventsFor{}; return 0;
  default: return 0;
  }
}
