// The Submitter dialog: the seven lines of a submitter text in seven fields, the shared
// "Initial Caps" box driving their capitals, and the text written back by Save.
#include "editing/submitter.h"

#include "core/list.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/ftext_edit.h"
#include "ui/services/dialog_logic.h"

#include <string>

namespace {

constexpr int16_t kFirstField = 100;
constexpr int16_t kInitialCaps = 352;
constexpr int32_t kJoinedLineMax = 200;
constexpr int16_t kTinyTafelName = 1503, kGedcomName = 1504;

int16_t ItemOf(int16_t item) {
  return item == SUBMITTER_TINY_TAFEL ? SUBMITTER_TINY_TAFEL : SUBMITTER_GEDCOM;
}

void StoreCapsBox(WinHandle hDlg) {
  SettingsSetLong(SUBMITTER_OFF_INITIAL_CAPS,
                  DlgIsButtonChecked(hDlg, kInitialCaps) == BST_CHECKED ? 1 : 0);
}

void Init(WinHandle hDlg, int16_t item) {
  std::string text(SUBMITTER_TEXT_MAX, '\0');
  int32_t n = ListReadText(REC_SETTING, item, text.data(), SUBMITTER_TEXT_MAX - 1);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  StrSplitToDlgItems(hDlg, kFirstField, text.c_str());
  DlgCheckButton(hDlg, kInitialCaps,
                 SettingsGetLong(SUBMITTER_OFF_INITIAL_CAPS) ? BST_CHECKED : BST_UNCHECKED);
  FtextSetCapsChecks(hDlg, kInitialCaps, 0);
  // The caption's "%s" takes the block's name (filled by hand, never used as a format).
  std::string caption = WinGetTextString(hDlg);
  char name[RES_STRING_MAX + 1];
  ResLoadString(name, item == SUBMITTER_TINY_TAFEL ? kTinyTafelName : kGedcomName, 0);
  if (size_t at = caption.find("%s"); at != std::string::npos) caption.replace(at, 2, name);
  WinSetText(hDlg, caption);
}

} // namespace

int16_t StrSplitToDlgItems(WinHandle hDlg, int16_t firstId, const char* text) {
  std::string pieces[SUBMITTER_LINES];
  int16_t piece = 0;
  for (const char* p = text ? text : ""; *p && piece < SUBMITTER_LINES; ++p) {
    if (*p == '\r' || *p == '\t')
      ++piece;
    else if (*p != '\n')
      pieces[piece].push_back(*p);
  }
  int16_t firstEmpty = -1;
  for (int16_t i = 0; i < SUBMITTER_LINES; ++i) {
    if (pieces[i].size() > static_cast<size_t>(SUBMITTER_LINE_MAX))
      pieces[i].resize(SUBMITTER_LINE_MAX);
    DlgSetItemText(hDlg, firstId + i, pieces[i]);
    if (pieces[i].empty() && firstEmpty < 0) firstEmpty = static_cast<int16_t>(firstId + i);
  }
  return firstEmpty < 0 ? firstId : firstEmpty;
}

std::string StrJoinFromDlgItems(WinHandle hDlg, int16_t firstId) {
  std::string out;
  for (int16_t i = 0; i < SUBMITTER_LINES; ++i) {
    // Read into a buffer: the formatted-text fields do not tell their length beforehand.
    char buffer[kJoinedLineMax + 1] = {};
    DlgGetItemText(hDlg, firstId + i, buffer, sizeof buffer);
    std::string line(buffer);
    for (char& c : line)
      if (c == '\r' || c == '\n' || c == '\t') c = ' '; // a line break would shift the lines
    out += line;
    out += '\r';
  }
  return out;
}

int16_t SubmitterDlgLogic(WinHandle hDlg, int16_t code, int16_t item) {
  item = ItemOf(item);
  switch (code) {
  case DLG_INIT: Init(hDlg, item); return 0;
  case IDOK: {
    std::string text = StrJoinFromDlgItems(hDlg, kFirstField);
    ListWriteText(REC_SETTING, item, text.c_str(), 0);
    StoreCapsBox(hDlg);
    return IDOK;
  }
  case IDCANCEL: StoreCapsBox(hDlg); return IDCANCEL; // Cancel answers Cancel: nothing saved
  default: return 0;
  }
}

void SubmitterInstallDialogLogic() {
  DlgLogicInstall(133, DlgLogicAdapt<SubmitterDlgLogic>);
}
