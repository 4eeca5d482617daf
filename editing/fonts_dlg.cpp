// The Fonts dialog (180): the family file's nine font settings on four tabs (the family card,
// the fields typed into, the two sheets, the Cascading Pedigree), edited on a working copy
// that Save puts in place; the family file takes the fonts when it closes.
#include "editing/pref_dialogs.h"

#include "core/res_strings.h"
#include "core/services/fonts.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/font_list.h"
#include "ui/gattab.h"
#include "ui/pick_lists.h"

#include <cstring>
#include <iterator>
#include <span>

namespace {

constexpr int16_t kStrip = 100, kDefault = 101, kExplain = 112;
constexpr int16_t kTabSet = 20;
constexpr int16_t STR_EXPLAIN = 1102;
constexpr int16_t kTabs = 4;

// One row of a tab: the setting it edits, its label, face combo, size combo with the sizes
// offered (0: no size), and style combo (0: none).
struct FontRow {
  int16_t setting, label, face, size, lo, hi, style;
};
constexpr FontRow kFamilyCard[] = {
    {0, 102, 103, 104, 8, 18, 105}, {1, 106, 107, 108, 8, 16, 0}, {2, 109, 110, 111, 8, 10, 0}};
constexpr FontRow kDataEntry[] = {{3, 106, 107, 108, 8, 10, 0}};
constexpr FontRow kSheets[] = {
    {4, 102, 103, 0, 0, 0, 0}, {5, 106, 107, 0, 0, 0, 0}, {6, 109, 110, 0, 0, 0, 0}};
constexpr FontRow kPedigree[] = {{7, 102, 103, 0, 0, 0, 0}, {8, 109, 110, 0, 0, 0, 0}};
constexpr std::span<const FontRow> kRows[kTabs] = {kFamilyCard, kDataEntry, kSheets, kPedigree};
constexpr int16_t kRowControls[] = {102, 103, 104, 105, 106, 107, 108, 109, 110, 111};

// The open dialog's working copy, the tab its controls show (-1 none yet) and the font each
// face box showed when the tab was shown; it is modal.
FontSetting gWork[FONT_SETTING_COUNT];
int16_t gShown = -1;
int32_t gShownFace[3];

WinHandle Item(WinHandle hDlg, int16_t id) {
  return DlgGetItem(hDlg, id);
}

int16_t SelectedTab(WinHandle hDlg) {
  int16_t tab = GatTabGetSel(Item(hDlg, kStrip));
  return tab >= 0 && tab < kTabs ? tab : 0;
}

void StoreTab(WinHandle hDlg) {
  if (gShown < 0) return;
  for (size_t i = 0; i < kRows[gShown].size(); ++i) {
    const FontRow& row = kRows[gShown][i];
    FontSetting& f = gWork[row.setting];
    // A face this machine lacks shows as another; it is kept unless the user chose a face.
    int32_t face = CtlComboGetData(Item(hDlg, row.face), f.fontNumber, 0);
    if (face != gShownFace[i]) f.fontNumber = static_cast<int16_t>(face);
    if (row.size) {
      int32_t size = CtlComboGetData(Item(hDlg, row.size), f.pointSize, 0);
      if (size >= row.lo && size <= row.hi) f.pointSize = static_cast<uint8_t>(size);
    }
    if (row.style) {
      int16_t style = CtlComboGetSel(Item(hDlg, row.style), f.style);
      if (style >= 0 && style <= 3) f.style = static_cast<uint8_t>(style);
    }
  }
}

void ShowTab(WinHandle hDlg, int16_t tab) {
  for (int16_t id : kRowControls)
    WinShow(Item(hDlg, id), SW_HIDE);
  for (size_t i = 0; i < kRows[tab].size(); ++i) {
    const FontRow& row = kRows[tab][i];
    const FontSetting& f = gWork[row.setting];
    PickListFontCombo(Item(hDlg, row.face), f.fontNumber, 0);
    gShownFace[i] = CtlComboGetData(Item(hDlg, row.face), f.fontNumber, 0);
    for (int16_t id : {row.label, row.face})
      WinShow(Item(hDlg, id), SW_SHOW);
    if (row.size) {
      CtlComboFillNumbers(Item(hDlg, row.size), f.pointSize, row.lo, row.hi);
      WinShow(Item(hDlg, row.size), SW_SHOW);
    }
    if (row.style) {
      WinSendMessage(Item(hDlg, row.style), CB_SETCURSEL, f.style <= 3 ? f.style : 0, 0);
      WinShow(Item(hDlg, row.style), SW_SHOW);
    }
  }
  char explain[STR_FIELD_MAX + 1];
  ResLoadField(explain, STR_EXPLAIN, 0, tab);
  DlgSetItemText(hDlg, kExplain, explain);
  gShown = tab;
}

void Init(WinHandle hDlg, int16_t firstTab) {
  std::memcpy(gWork, gFontSettings, sizeof gWork);
  gShown = -1;
  const int16_t tab = firstTab >= 0 && firstTab < kTabs ? firstTab : 0;
  GatTabLoadTabs(hDlg, kStrip, kTabSet, tab);
  for (int16_t id : {103, 107, 110})
    PickListFontCombo(Item(hDlg, id), -1, 0);
  CtlComboFillFontStyles(Item(hDlg, 105), -1);
  ShowTab(hDlg, tab);
}

} // namespace

int16_t FontsDlgLogic(WinHandle hDlg, int16_t code, int16_t firstTab) {
  switch (code) {
  case DLG_INIT:
    Init(hDlg, firstTab);
    UiCenterWindow(hDlg);
    return 0;
  case DLG_REFRESH:
  case kStrip:
    StoreTab(hDlg);
    if (SelectedTab(hDlg) != gShown) ShowTab(hDlg, SelectedTab(hDlg));
    return 0;
  case kDefault:
    if (gShown >= 0) {
      for (const FontRow& row : kRows[gShown])
        FontsSetDefault(gWork[row.setting], row.setting);
      ShowTab(hDlg, gShown);
    }
    return 0;
  case IDOK:
    StoreTab(hDlg);
    std::memcpy(gFontSettings, gWork, sizeof gWork);
    if (PrefDialogsServices().savePrefs) PrefDialogsServices().savePrefs();
    return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}
