// The Places dialog (210): the event kinds to search ticked in a list, everybody or only the
// marked people, List... to make the place list (shown by the list window) and Show Previous
// List... for the last one. The ticks and the choice are kept in the family file.
#include "tools/places.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/services/messages.h"
#include "core/store.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/id_list.h"
#include "tools/prev_lists.h"
#include "tools/services/event_list.h"
#include "tools/shared_numbers.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int16_t ID_LIST = 100, ID_MARKED = 101, ID_ALL = 102, ID_DIVIDER = 103;
constexpr int16_t ID_PREVIOUS = 104;
constexpr int16_t MSG_NOTHING_TICKED = 2;
constexpr LParam kDividerEdges = 0x102;

std::map<WinHandle, MemHandle> gLists; // each open dialog's list of event kinds

// Formats the count into the control's own text ("... (%ld)").
void ShowCount(WinHandle hDlg, int16_t id, int32_t count) {
  std::string format = DlgGetItemTextString(hDlg, id);
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<long>(count));
  DlgSetItemText(hDlg, id, text);
}

void Tick(MemHandle row, int16_t on) {
  ItemSetPart(row, 1, 2, &on);
}

void Init(WinHandle hDlg) {
  MemHandle list = DynaListCreate(hDlg, ID_LIST, PLACES_EVENT_LIST_KIND, 0);
  gLists[hDlg] = list;
  DefFillEventList(list);
  int32_t people = 0, marked = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, &marked, nullptr);
  ShowCount(hDlg, ID_ALL, people);
  ShowCount(hDlg, ID_MARKED, marked);
  WinEnable(DlgGetItem(hDlg, ID_MARKED), marked > 0);
  WinEnable(DlgGetItem(hDlg, ID_PREVIOUS), PrevListExists(PLACES_PREV_LIST) != 0);
  PlacesSelection saved;
  int16_t choice = ID_ALL;
  if (PlacesLoadSelection(saved)) {
    if (marked > 0 && saved.markedOnly) choice = ID_MARKED;
    for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
      MemHandle row = DynaListGetRow(list, r);
      auto id = static_cast<int16_t>(ItemGetId(row));
      if (std::find(saved.ids.begin(), saved.ids.end(), id) != saved.ids.end()) Tick(row, 1);
    }
    DynaListRefresh(list, -1);
  }
  DlgCheckRadioButton(hDlg, ID_MARKED, ID_ALL, choice);
  WinSendMessage(DlgGetItem(hDlg, ID_DIVIDER), WM_COMMAND, CUSDRAW_SETEDGES, kDividerEdges);
  UiCenterWindow(hDlg);
}

int16_t MakeList(WinHandle hDlg, MemHandle list) {
  PlacesSelection selection;
  for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
    MemHandle row = DynaListGetRow(list, r);
    int16_t tick = 0;
    ItemGetPart(row, 1, 2, &tick);
    if (tick) selection.ids.push_back(static_cast<int16_t>(ItemGetId(row)));
  }
  if (selection.ids.empty()) {
    MsgBoxShow(MSG_NOTHING_TICKED, 0);
    return 0;
  }
  selection.markedOnly = DlgButtonIsOn(hDlg, ID_MARKED);
  PlacesSaveSelection(selection);
  MemHandle places = PlacesBuildList(list, selection.markedOnly ? 1 : 0);
  if (!places) return 0;
  int16_t failed = PrevListSave(PLACES_PREV_LIST, places, nullptr);
  IdListFree(places);
  return failed ? 0 : END_LIST; // a list that was not saved is not shown
}

} // namespace

int16_t PlacesDlgLogic(WinHandle hDlg, int16_t code) {
  if (code == DLG_INIT) {
    Init(hDlg);
    return 0;
  }
  auto it = gLists.find(hDlg);
  MemHandle list = it == gLists.end() ? 0 : it->second;
  switch (code) {
  case DLG_DESTROY:
    if (list) DynaListDestroy(list);
    if (it != gLists.end()) gLists.erase(it);
    return 0;
  case IDOK: return list ? MakeList(hDlg, list) : 0;
  case ID_PREVIOUS: return END_LIST;
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}
