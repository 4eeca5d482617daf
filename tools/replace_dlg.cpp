// The Replace dialog (227): what to find and what to put in its place, everybody or the
// marked people, whole words only; the choices are kept in the family file. The Case dialog
// (53): every last name in capitals or in mixed case, the choice remembered while the program
// runs.
#include "tools/replace.h"

#include "core/list.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t ID_FIND = 100, ID_WITH = 101, ID_ALL = 102, ID_MARKED = 103, ID_WORDS = 104;
constexpr int16_t ID_RULE = 105;
constexpr int16_t ID_UPPER = 100, ID_MIXED = 101;
constexpr LParam kRuleEdges = 0x102;
constexpr int32_t FS_OFF_FIND = 234, FS_OFF_WITH = 334;

bool gCaseUpper = false; // the Case dialog's last choice; mixed case at first

void ShowCount(WinHandle hDlg, int16_t id, int32_t count) {
  std::string format = DlgGetItemTextString(hDlg, id);
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<long>(count));
  DlgSetItemText(hDlg, id, text);
}

std::string StoredText(int32_t offset) {
  const char* p = SettingsText(offset);
  return std::string(p, strnlen(p, REPLACE_TEXT_SIZE - 1));
}

void StoreText(int32_t offset, const std::string& text) {
  size_t n = std::min(text.size(), static_cast<size_t>(REPLACE_TEXT_SIZE - 1));
  char* p = SettingsText(offset);
  std::memset(p, 0, REPLACE_TEXT_SIZE);
  std::memcpy(p, text.data(), n);
}

// The text of a formatted-text field (which answers no text length, so it is read into room).
std::string FieldText(WinHandle hDlg, int16_t id) {
  char text[REPLACE_TEXT_SIZE * 4] = "";
  DlgGetItemText(hDlg, id, text, sizeof text);
  return text;
}

void Init(WinHandle hDlg) {
  int32_t people = 0, marked = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, &marked, nullptr);
  ShowCount(hDlg, ID_ALL, people);
  ShowCount(hDlg, ID_MARKED, marked);
  bool markedOnly = SettingsGetShort(FS_OFF_REPLACE_MARKED) != 0;
  DlgCheckRadioButton(hDlg, ID_ALL, ID_MARKED, markedOnly ? ID_MARKED : ID_ALL);
  DlgSetButtonOn(hDlg, ID_WORDS, SettingsGetShort(FS_OFF_REPLACE_WORDS) != 0);
  DlgSetItemText(hDlg, ID_FIND, StoredText(FS_OFF_FIND));
  DlgSetItemText(hDlg, ID_WITH, StoredText(FS_OFF_WITH));
  WinSendMessage(DlgGetItem(hDlg, ID_RULE), WM_COMMAND, CUSDRAW_SETEDGES, kRuleEdges);
  UiCenterWindow(hDlg);
}

// The dialog's choices into the settings block, answering them as the run takes them.
ReplaceSpec StoreOptions(WinHandle hDlg, bool* markedOnly) {
  ReplaceSpec spec;
  spec.find = FieldText(hDlg, ID_FIND);
  spec.with = FieldText(hDlg, ID_WITH);
  if (spec.find.size() >= REPLACE_TEXT_SIZE) spec.find.resize(REPLACE_TEXT_SIZE - 1);
  if (spec.with.size() >= REPLACE_TEXT_SIZE) spec.with.resize(REPLACE_TEXT_SIZE - 1);
  spec.wholeWords = DlgButtonIsOn(hDlg, ID_WORDS);
  *markedOnly = DlgButtonIsOn(hDlg, ID_MARKED);
  SettingsSetShort(FS_OFF_REPLACE_MARKED, *markedOnly ? 1 : 0);
  SettingsSetShort(FS_OFF_REPLACE_WORDS, spec.wholeWords ? 1 : 0);
  StoreText(FS_OFF_FIND, spec.find);
  StoreText(FS_OFF_WITH, spec.with);
  return spec;
}

} // namespace

int16_t ReplaceDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT: Init(hDlg); return 0;
  case IDOK: {
    bool markedOnly = false;
    ReplaceSpec spec = StoreOptions(hDlg, &markedOnly);
    if (ReplaceRun(spec, markedOnly) == 1) return 1;
    WinSetActive(hDlg); // nothing changed: the dialog stays, active again after the progress
    return 0;
  }
  case IDCANCEL: {
    bool markedOnly = false;
    StoreOptions(hDlg, &markedOnly);
    return 2;
  }
  default: return 0;
  }
}

int16_t CaseDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT:
    DlgCheckRadioButton(hDlg, ID_UPPER, ID_MIXED, gCaseUpper ? ID_UPPER : ID_MIXED);
    UiCenterWindow(hDlg);
    return 0;
  case IDOK:
    gCaseUpper = DlgButtonIsOn(hDlg, ID_UPPER);
    ReplaceLastNameCase(gCaseUpper);
    return 1;
  case IDCANCEL: return 2;
  default: return 0;
  }
}
