// Find Person: the next person whose first and last names begin with the typed texts (and
// who has a spouse family), one match at a time, moving the family card there. Indexing
// Options: how surnames with prefix words are indexed, and the rebuild.
#include "tools/tools_dialogs.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/name_index.h"
#include "tools/services/tools_shell.h"
#include "tools/shared_numbers.h"
#include "ui/dialog_shell.h"
#include "ui/numcontrol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int16_t STR_PERSON_ID = 2802; // "Person ID: %ld"
constexpr int16_t kFirstEdit = 102, kLastEdit = 103, kResult = 104;
constexpr int16_t kMarkedButton = 101, kUnmarkedButton = 105;
// Both limits count bytes without the NUL: 39 fits the 40-byte search buffers in Find, and 24 plus
// the NUL fills a kept name's 25 bytes.
constexpr int32_t kTypedMax = 39, kKeptMax = 24;
constexpr int16_t kMarkBit = 1;
constexpr uint32_t kCardGoToFamily = 700;

struct FindPerson {
  int32_t person = 0; // the search goes on after him
  int32_t family = 0; // the family the card shows
};
// One entry per open dialog, made at DLG_INIT and erased at DLG_DESTROY. A map keeps references to
// its entries valid while others are added or removed, so Find can hold f across the message it
// sends to the card.
std::map<WinHandle, FindPerson> gFindDlgs;

std::string Typed(WinHandle hDlg, int16_t id) {
  std::string text = DlgGetItemTextString(hDlg, id);
  if (text.size() > static_cast<size_t>(kTypedMax)) text.resize(kTypedMax);
  return text;
}

// The cut to 24 must come before the copy, which writes size() + 1 bytes: a 30-letter name is
// stored as its first 24 letters and a NUL.
void Keep(WinHandle hDlg, int16_t id, int32_t offset) {
  std::string text = DlgGetItemTextString(hDlg, id);
  if (text.size() > static_cast<size_t>(kKeptMax)) text.resize(kKeptMax);
  std::memcpy(SettingsText(offset), text.c_str(), text.size() + 1);
}

// A kept name, read within its 25 bytes whether or not a NUL ends it.
std::string Kept(int32_t offset) {
  const char* p = reinterpret_cast<const char*>(gFileSettings + offset);
  return std::string(p, strnlen(p, kKeptMax));
}

// Does nothing when the shell has given no card callback or the callback returns no window.
void TellCard(int32_t family) {
  if (auto card = ToolsGetShellServices().cardWindow)
    if (WinHandle w = card()) WinSendMessage(w, WM_COMMAND, kCardGoToFamily, family);
}

// A result of 0 is a match and 1 shows the not-found message; any other result leaves the dialog
// as it was, without a word.
void Find(WinHandle hDlg, FindPerson& f) {
  std::string first = Typed(hDlg, kFirstEdit), last = Typed(hDlg, kLastEdit);
  char a[kTypedMax + 1], b[kTypedMax + 1];
  std::snprintf(a, sizeof a, "%s", first.c_str());
  std::snprintf(b, sizeof b, "%s", last.c_str());
  // Only the copies are normalised for the index; first and last stay as typed for the not-found
  // message.
  IndexNormalizeName(a, sizeof a, 0, nullptr, 0);
  IndexNormalizeName(b, sizeof b, 0, nullptr, 0);
  // The search writes the match into this copy, so f.person moves on only after a match and a
  // failed search can be retried from the same place.
  int32_t person = f.person;
  BusySetCursor(-1);
  int16_t r = IndexSearchNames(&person, a, b);
  BusySetCursor(0);
  if (r == 0) {
    f.person = person;
    f.family = PersonGetPreferredFamily(person);
    TellCard(f.family);
    FindPersonShowMark(hDlg, person);
    char fmt[RES_STRING_MAX + 1], text[RES_STRING_MAX + 24];
    ResLoadString(fmt, STR_PERSON_ID, 0);
    // The format comes from the resources and must keep exactly one %ld, matching the long passed
    // here.
    std::snprintf(text, sizeof text, fmt, static_cast<long>(person));
    DlgSetItemText(hDlg, kResult, text);
  } else if (r == 1) {
    std::string shown = first;
    if (!first.empty() && !last.empty()) shown += ' ';
    shown += last;
    MsgBoxShowText(MSG_NOT_FOUND, shown.c_str());
  }
}

// The new state is the opposite of the stored flag, not taken from which button was pressed, so
// both buttons can share this.
void FlipMark(WinHandle hDlg, FindPerson& f) {
  if (f.person <= 0) return;
  ListSetFlag(REC_PERSON, f.person, kMarkBit, !ListTestFlag(REC_PERSON, f.person, kMarkBit));
  FindPersonShowMark(hDlg, f.person);
  TellCard(f.family);
}

} // namespace

// One of the two buttons is visible afterwards, never both; any flag result other than 1 counts as
// unmarked.
void FindPersonShowMark(WinHandle hDlg, int32_t personId) {
  bool marked = ListTestFlag(REC_PERSON, personId, kMarkBit) == 1;
  WinShow(DlgGetItem(hDlg, kMarkedButton), marked ? SW_SHOW : SW_HIDE);
  WinShow(DlgGetItem(hDlg, kUnmarkedButton), marked ? SW_HIDE : SW_SHOW);
}

int16_t FindPersonDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId) {
  if (code == DLG_INIT) {
    FindPerson& f = gFindDlgs[hDlg];
    // Window handles can be reused, so whatever an entry under this handle held is cleared first.
    f = FindPerson{};
    f.family = familyId;
    int32_t husband = 0, wife = 0;
    if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
    // With both partners the lower number is the start: 12 and 7 give 7. With one missing, 0 and
    // 7, the larger picks the one who exists; with neither, the next line starts from 1.
    f.person = husband > 0 && wife > 0 ? std::min(husband, wife) : std::max(husband, wife);
    if (f.person <= 0) f.person = 1;
    for (int16_t id : {kFirstEdit, kLastEdit})
      DlgSendItemMessage(hDlg, id, EM_LIMITTEXT, kTypedMax, 0);
    // The first slot holds the last name and the second the first name; the Keep calls on closing
    // must use the same pairing.
    DlgSetItemText(hDlg, kLastEdit, Kept(FS_OFF_FIND_PERSON_1));
    DlgSetItemText(hDlg, kFirstEdit, Kept(FS_OFF_FIND_PERSON_2));
    WinShow(DlgGetItem(hDlg, kMarkedButton), SW_HIDE);
    WinShow(DlgGetItem(hDlg, kUnmarkedButton), SW_HIDE);
    UiCenterWindow(hDlg);
    return 0;
  }
  auto it = gFindDlgs.find(hDlg);
  // A code arriving before DLG_INIT or after DLG_DESTROY has no state to work on.
  if (it == gFindDlgs.end()) return 0;
  FindPerson& f = it->second;
  switch (code) {
  case DLG_REFRESH: {
    bool any = !DlgGetItemTextString(hDlg, kFirstEdit).empty() ||
               !DlgGetItemTextString(hDlg, kLastEdit).empty();
    WinEnable(DlgGetItem(hDlg, IDOK), any);
    return 0;
  }
  case DLG_DESTROY: gFindDlgs.erase(it); return 0;
  case kFirstEdit:
  case kLastEdit: return DLG_REFRESH;
  // Returns 0 rather than IDOK, so pressing OK again looks for the next match from the person just
  // found.
  case IDOK: Find(hDlg, f); return 0;
  case IDCANCEL:
  case 100:
    // The typed names are kept only on this path, not at each search.
    Keep(hDlg, kLastEdit, FS_OFF_FIND_PERSON_1);
    Keep(hDlg, kFirstEdit, FS_OFF_FIND_PERSON_2);
    return code;
  case kMarkedButton:
  case kUnmarkedButton: FlipMark(hDlg, f); return 0;
  default: return 0;
  }
}

int16_t IndexingOptionsDlgLogic(WinHandle hDlg, int16_t code) {
  constexpr int16_t kWhole = 102, kSkip = 103, kLetters = 104;
  switch (code) {
  case DLG_INIT:
    DlgCheckRadioButton(hDlg, kWhole, kSkip,
                        SettingsGetShort(FS_OFF_INDEX_SKIP_PREFIXES) ? kSkip : kWhole);
    NumCtlSetRange(hDlg, kLetters, 1, 25);
    NumCtlSetValue(hDlg, kLetters, SettingsGetShort(FS_OFF_INDEX_PREFIX_LETTERS));
    UiCenterWindow(hDlg);
    return 0;
  case IDOK: {
    // A letter count that fails validation stops here, before either setting is changed.
    if (NumCtlValidate(hDlg, kLetters, 0) != 0) return 0;
    bool skip = DlgIsButtonChecked(hDlg, kSkip) == BST_CHECKED;
    SettingsSetShort(FS_OFF_INDEX_SKIP_PREFIXES, skip ? 1 : 0);
    SettingsSetShort(FS_OFF_INDEX_PREFIX_LETTERS,
                     static_cast<int16_t>(NumCtlGetValue(hDlg, kLetters)));
    // Comes after both settings are stored, so the index is rebuilt under the new choices; it runs
    // even when neither changed.
    IndexRebuild();
    return IDOK;
  }
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}
