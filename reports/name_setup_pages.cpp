// The name setup of the descendant chart and report (the Name Setup dialog and its layout
// page) and the "Append to Names" page with the name-extras grid list.
#include "reports/report_options_dlg.h"

#include "core/item_block.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/pick_lists.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

constexpr int16_t STR_NAME_SETUPS = 2945; // + state, 0 to 7
constexpr int16_t STR_NAME_EXTRAS = 2410;
constexpr int16_t FIRST_STATE_RADIO = 103;
constexpr int16_t LAST_STATE = 7;
constexpr uint16_t MENU_BOLD = 177;
constexpr int16_t LIST_KIND_EXTRAS = 19;

// A state's text with its line breaks as the control shows them.
std::string StateText(int16_t state, const char* lineBreak) {
  // Clamping keeps the resource number between 2945 and 2952, so a state outside 0 to 7 still
  // finds one of the eight texts.
  std::string s =
      ResString(static_cast<int16_t>(STR_NAME_SETUPS + std::clamp<int16_t>(state, 0, LAST_STATE)));
  // The search starts again at the front after each replacement, so lineBreak must not contain
  // '\r' itself; the callers pass ", " and "\n".
  for (size_t at; (at = s.find('\r')) != std::string::npos;)
    s.replace(at, 1, lineBreak);
  return s;
}

bool HasLifeDates(int16_t state) {
  return state >= 3 && state <= LAST_STATE;
}

// The page's values while it exists; stored at DLG_SAVE.
int16_t gState = 0;
int16_t gBold = 0;
// The grid list of the "Append to Names" page, 0 while there is none. The page owns it from
// DLG_INIT to DLG_DESTROY.
MemHandle gExtras = 0;
// Whether the line check box belongs to the current kind of report; DLG_SAVE leaves the layout's
// switch alone otherwise.
bool gLineShown = false;

// Asks for the person's checked field first and for the spouse's only when that gives nothing
// above 0. The layout is unlocked again on return, before the Name Setup dialog opens.
int16_t CheckedFields(MemHandle layout) {
  MemLocked<uint8_t> p(layout);
  std::span<const uint8_t> bytes(p.get(), MemSize(layout));
  int16_t n = LayoutGetCheckedField(bytes, LAYOUT_PERSON, -1);
  return n > 0 ? n : LayoutGetCheckedField(bytes, LAYOUT_SPOUSE, -1);
}

} // namespace

// state goes both ways: DLG_INIT selects its radio button and IDOK stores the choice, while Cancel
// leaves it untouched. With a null pointer the dialog starts at state 0 and stores nothing.
int16_t NameSetupDlgLogic(WinHandle dialog, int16_t code, int16_t* state, int16_t hasFields) {
  switch (code) {
  case DLG_INIT: {
    for (int16_t s = 0; s <= LAST_STATE; ++s)
      DlgSetItemText(dialog, FIRST_STATE_RADIO + s, StateText(s, ", "));
    if (hasFields) {
      // The two states without fields would drop the fields the layout has checked.
      WinEnable(DlgGetItem(dialog, FIRST_STATE_RADIO + 1), false);
      WinEnable(DlgGetItem(dialog, FIRST_STATE_RADIO + 5), false);
    }
    // An unclamped value would address a control outside the radio buttons 103 to 110; a stored 9,
    // for instance, becomes 7 and selects 110.
    int16_t current = state ? std::clamp<int16_t>(*state, 0, LAST_STATE) : 0;
    DlgCheckButton(dialog, FIRST_STATE_RADIO + current, BST_CHECKED);
    UiCenterWindow(dialog);
    return 0;
  }
  case IDOK: {
    // Only states 0 to 6 are asked for. If none of their buttons is checked the answer is 7,
    // without a look at button 110.
    int16_t chosen = LAST_STATE;
    for (int16_t s = 0; s < LAST_STATE; ++s)
      if (DlgIsButtonChecked(dialog, FIRST_STATE_RADIO + s) == BST_CHECKED) {
        chosen = s;
        break;
      }
    if (state) *state = chosen;
    return IDOK;
  }
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

// The page edits copies in gState and gBold and writes to the layout only at DLG_SAVE, so leaving
// without a save changes nothing there.
int16_t DescendNameSetupPageLogic(WinHandle page, int16_t code, intptr_t data) {
  auto layout = static_cast<MemHandle>(data);
  // A missing block, or one too small for a ReportLayout, is never locked or read; DLG_DESTROY
  // still gets its usual answer.
  if (!layout || MemSize(layout) < sizeof(ReportLayout))
    return code == DLG_DESTROY ? DLG_DESTROY : 0;
  auto popup = [&](int16_t current) {
    int16_t chosen =
        PickListFromMenu(page, 101, MENU_BOLD, 0, 0, std::clamp<int16_t>(current, 0, 4));
    // A negative answer from the menu keeps the current value.
    return chosen >= 0 ? chosen : current;
  };
  switch (code) {
  case DLG_INIT: {
    MemLocked<ReportLayout> l(layout);
    gState = std::clamp<int16_t>(l->nameSetup, 0, LAST_STATE);
    gBold = popup(l->boldMode);
    DlgCheckButton(page, l->longDates ? 102 : 103, BST_CHECKED);
    break;
  }
  case 101: gBold = popup(gBold); return 0;
  case 105: gState = ShowNameSetupDlg(gState, CheckedFields(layout)); break;
  case DLG_SAVE: {
    MemLocked<ReportLayout> l(layout);
    l->nameSetup = gState;
    l->boldMode = gBold;
    l->longDates = DlgIsButtonChecked(page, 102) == BST_CHECKED ? 1 : 0;
    return 0;
  }
  case DLG_DESTROY: return DLG_DESTROY;
  case DLG_REFRESH: break;
  default: return 0;
  }
  // Reached by the cases that break (DLG_INIT, the setup dialog and DLG_REFRESH), so the text and
  // the date buttons follow gState after each of them.
  DlgSetItemText(page, 104, StateText(gState, "\n"));
  // The long or short date choice matters only for states 3 to 7: state 2 greys both buttons,
  // state 3 enables them.
  WinEnable(DlgGetItem(page, 102), HasLifeDates(gState));
  WinEnable(DlgGetItem(page, 103), HasLifeDates(gState));
  return 0;
}

// Row order is array order. The low seven bits of a byte are the extra's number, kept as the row's
// id, and NAME_EXTRA_SHOWN becomes part 1.
void NameExtrasFillList(MemHandle list, uint8_t order[6]) {
  DynaListClear(list);
  LayoutCheckNameExtras(order);
  for (int i = 0; i < NAME_EXTRA_COUNT; ++i) {
    int16_t extra = order[i] & 0x7F;
    int16_t shown = order[i] & NAME_EXTRA_SHOWN ? 1 : 0;
    char name[STR_FIELD_MAX + 1];
    // Extras count from 1 and the fields of the string from 0, so extra 3 takes field 2.
    ResLoadField(name, STR_NAME_EXTRAS, 0, static_cast<int16_t>(extra - 1));
    MemHandle row = ItemNew(1, extra);
    // Stopping here leaves a short list, which NameExtrasReadList recognises by its row count.
    if (!row) return;
    ItemSetPart(row, 0, static_cast<int16_t>(std::char_traits<char>::length(name) + 1), name);
    ItemSetPart(row, 1, sizeof shown, &shown);
    // A row the list did not take still belongs to this function and has to be freed here.
    if (DynaListInsertRow(list, row, -1) < 0) {
      MemFree(row);
      return;
    }
  }
}

void NameExtrasReadList(MemHandle list, uint8_t order[6]) {
  // A list that could not be filled whole keeps the stored order rather than losing extras.
  if (DynaListGetCount(list) != NAME_EXTRA_COUNT) return;
  int16_t n = NAME_EXTRA_COUNT;
  for (int16_t i = 0; i < n; ++i) {
    MemHandle row = DynaListGetRow(list, i);
    int16_t shown = 0;
    ItemGetPart(row, 1, sizeof shown, &shown);
    order[i] = static_cast<uint8_t>((ItemGetId(row) & 0x7F) | (shown ? NAME_EXTRA_SHOWN : 0));
  }
  // A zero ends the array, so its six bytes have room for at most five extras.
  order[n] = 0;
}

int16_t AppendToNamesPageLogic(WinHandle page, int16_t code, intptr_t data) {
  auto layout = static_cast<MemHandle>(data);
  if (!layout || MemSize(layout) < sizeof(ReportLayout))
    return code == DLG_DESTROY ? DLG_DESTROY : 0;
  switch (code) {
  case DLG_INIT: {
    // A list left from an earlier DLG_INIT goes first, or its handle would be lost.
    if (gExtras) DynaListDestroy(gExtras);
    gExtras = DynaListCreate(page, 100, LIST_KIND_EXTRAS, 0);
    MemLocked<ReportLayout> l(layout);
    if (gExtras) {
      NameExtrasFillList(gExtras, l->nameExtras);
      DynaListRefresh(gExtras, -1);
    }
    // The line switch is the name extras' only for the charts and the descendant report;
    // the Ahnentafel keeps its page breaks there.
    int16_t k = l->kind;
    gLineShown = k == 101 || k == 102 || k == 103 || k == 116;
    WinShow(DlgGetItem(page, 101), gLineShown ? SW_SHOW : SW_HIDE);
    DlgCheckButton(page, 101, gLineShown && l->lineSwitch ? BST_CHECKED : BST_UNCHECKED);
    break;
  }
  case DLG_SAVE: {
    MemLocked<ReportLayout> l(layout);
    if (gExtras) NameExtrasReadList(gExtras, l->nameExtras);
    // DLG_INIT leaves the hidden box unchecked, so saving it for another kind of report would
    // clear a switch that means something else there.
    if (gLineShown) l->lineSwitch = DlgIsButtonChecked(page, 101) == BST_CHECKED ? 1 : 0;
    break;
  }
  case DLG_DESTROY:
    if (gExtras) DynaListDestroy(gExtras);
    // Zeroed so that the next DLG_INIT does not destroy the same list again.
    gExtras = 0;
    return DLG_DESTROY;
  default: break;
  }
  return 0;
}
