// The Dates dialog (135): the program's date style and default century on the Format page
// (475), and the family file's date feasibility checks on the Feasibility Checking page (476),
// over one working block that Save copies back.
#include "editing/pref_dialogs.h"

#include "core/date_format.h"
#include "core/date_parse.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/feasibility.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/gattab.h"
#include "ui/pick_lists.h"
#include "ui/tab_pages.h"

#include <cstddef>

namespace {

constexpr int16_t kStrip = 20, kFrame = 21;
constexpr int16_t kTabSet = 23;
constexpr int16_t kFormatPage = 475, kFeasibilityPage = 476;
constexpr uint32_t kFrameEdges = 29;

// The Format page's controls.
enum : int16_t {
  kOrderFirst = 101, // 101..104: orders 0..3
  kInitialCaps = 106,
  kUpper = 107,
  kFullName = 109,
  kAbbreviate = 110,
  kSeparatorFirst = 111, // 111..114: space, dash, period, slash
  kCentury = 115,
};
constexpr uint16_t kCenturyMenu = 149;
constexpr const char* kSample = "JAN 28,1980";

// The dialog's working copy: the date style and century, then the feasibility settings.
struct DatesBlock {
  int16_t style;
  int16_t century;
  FeasibilitySettings feasibility;
};
static_assert(sizeof(DatesBlock) == 16 && offsetof(DatesBlock, feasibility) == 4);

DatesBlock gBlock; // the open dialog's (it is modal: one at a time)

// What a page works on: the feasibility page its settings, the Format page the block.
intptr_t PageData(int16_t page) {
  if (page == kFeasibilityPage) return reinterpret_cast<intptr_t>(&gBlock.feasibility);
  return reinterpret_cast<intptr_t>(&gBlock);
}
// The page whose controls are up, and the page the strip has chosen (after a click on a tab
// the two differ until the old page is gone).
intptr_t Shown() {
  return PageData(TabPageCurrent());
}
intptr_t Chosen(WinHandle hDlg) {
  return PageData(GatTabGetSel(DlgGetItem(hDlg, kStrip)));
}

int16_t Checked(WinHandle page, int16_t first, int16_t count) {
  for (int16_t i = 0; i < count; ++i)
    if (DlgButtonIsOn(page, first + i)) return i;
  return 0;
}

int16_t StyleOfPage(WinHandle page) {
  return DateStyleFromChoices(Checked(page, kOrderFirst, 4), Checked(page, kSeparatorFirst, 4),
                              DlgButtonIsOn(page, kUpper), DlgButtonIsOn(page, kAbbreviate));
}

// The four orders' captions as the sample date shows in each, and the choices that apply to
// the order picked: month words for the written orders, separators for the numeric ones.
void RefreshFormat(WinHandle page, DatesBlock& block) {
  block.style = StyleOfPage(page);
  DateEntry sample{};
  DateParseQuiet(kSample, &sample, 0, 1);
  for (int16_t order = 0; order < 4; ++order) {
    char text[DATE_FORMAT_SIZE] = "";
    DateFormat(text, &sample, static_cast<int16_t>((block.style & ~DATE_STYLE_LAYOUT) | order), 0);
    DlgSetItemText(page, kOrderFirst + order, text);
  }
  const bool written = (block.style & DATE_STYLE_LAYOUT) < 2;
  for (int16_t id : {kInitialCaps, kUpper, kFullName, kAbbreviate})
    WinEnable(DlgGetItem(page, id), written);
  for (int16_t i = 0; i < 4; ++i)
    WinEnable(DlgGetItem(page, kSeparatorFirst + i), !written);
}

void InitFormat(WinHandle page, DatesBlock& block) {
  int16_t order = block.style & DATE_STYLE_LAYOUT;
  int16_t separator = (block.style & DATE_STYLE_SEPARATOR) >> 5;
  // The sort layouts and unknown separators are not offered: they show as the first choice.
  if (order > 3) order = 0;
  if (separator > 3) separator = 0;
  DlgCheckRadioButton(page, kOrderFirst, kOrderFirst + 3, kOrderFirst + order);
  DlgCheckRadioButton(page, kSeparatorFirst, kSeparatorFirst + 3, kSeparatorFirst + separator);
  DlgCheckRadioButton(page, kInitialCaps, kUpper,
                      (block.style & DATE_STYLE_UPPER) ? kUpper : kInitialCaps);
  DlgCheckRadioButton(page, kFullName, kAbbreviate,
                      (block.style & DATE_STYLE_SHORT) ? kAbbreviate : kFullName);
  PickListNumberedMenu(page, kCentury, kCenturyMenu, block.century);
  RefreshFormat(page, block);
}

} // namespace

int16_t DateStyleFromChoices(int16_t order, int16_t separator, bool upper, bool abbreviate) {
  return static_cast<int16_t>((order & DATE_STYLE_LAYOUT) | (separator & 7) << 5 |
                              (upper ? DATE_STYLE_UPPER : 0) | (abbreviate ? DATE_STYLE_SHORT : 0));
}

int16_t DateFormatPageLogic(WinHandle page, int16_t code, intptr_t data) {
  auto* block = reinterpret_cast<DatesBlock*>(data);
  if (!block) return code == DLG_DESTROY ? DLG_DESTROY : 0;
  switch (code) {
  case DLG_INIT: InitFormat(page, *block); return 0;
  case DLG_REFRESH: RefreshFormat(page, *block); return 0;
  case DLG_SAVE: block->style = StyleOfPage(page); return DLG_SAVE;
  case DLG_DESTROY: return DLG_DESTROY;
  case kCentury: {
    int32_t century = PickListNumberedMenu(page, kCentury, kCenturyMenu, block->century);
    block->century = static_cast<int16_t>(century);
    return 0;
  }
  default:
    if (code >= kOrderFirst && code <= kSeparatorFirst + 3) RefreshFormat(page, *block);
    return 0;
  }
}

int16_t DatesDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT:
    gBlock = {gDateStyle, gDateCentury, FeasGetSettings()};
    TabPageDispatch(hDlg, PAGE_RESET, kStrip, 0);
    GatTabLoadTabs(hDlg, kStrip, kTabSet, kFormatPage);
    if (WinHandle frame = DlgGetItem(hDlg, kFrame))
      WinSendMessage(frame, WM_COMMAND, CUSDRAW_SETEDGES, kFrameEdges);
    TabPageDispatch(hDlg, DLG_INIT, kStrip, Chosen(hDlg));
    UiCenterWindow(hDlg);
    return 0;
  case DLG_REFRESH: TabPageDispatch(hDlg, DLG_REFRESH, kStrip, Shown()); return 0;
  case DLG_DESTROY: TabPageDispatch(hDlg, DLG_DESTROY, kStrip, Shown()); return 0;
  case kStrip:
    // The page left is stored into the block; the one chosen starts from it.
    TabPageDispatch(hDlg, DLG_SAVE, kStrip, Shown());
    TabPageDispatch(hDlg, DLG_DESTROY, kStrip, Shown());
    TabPageDispatch(hDlg, DLG_INIT, kStrip, Chosen(hDlg));
    return DLG_REFRESH;
  case IDOK:
    TabPageDispatch(hDlg, DLG_SAVE, kStrip, Shown());
    gDateStyle = gBlock.style;
    gDateCentury = gBlock.century;
    FeasSetSettings(gBlock.feasibility);
    if (PrefDialogsServices().savePrefs) PrefDialogsServices().savePrefs();
    return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: {
    int16_t r = TabPageDispatch(hDlg, code, kStrip, Shown());
    return r == DLG_REFRESH ? 0 : r;
  }
  }
}
