// The Mailing Address dialog (216): one tab for the couple and one for each partner, each
// showing its address block; Save writes the blocks, Copy All puts the shown one on the
// clipboard, View Addresses... saves and goes on to the address list.
#include "editing/mailing_address.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/str_names.h"
#include "core/tagged_record.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/ftext_edit.h"
#include "ui/ftext_ops.h"
#include "ui/gattab.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

enum : int16_t {
  ID_TABS = 100,
  ID_EXPLAIN = 101,
  ID_FIRST_FIELD = 102,
  ID_ID = 110,
  ID_COPY = 111,
  ID_VIEW = 112,
  ID_INITIAL_CAPS = 113,
  ID_UPPERCASE = 114,
};
constexpr int16_t TAB_SET_ADDRESS = 13; // string 3013
constexpr int16_t STR_FAMILY_ID = 2801, STR_PERSON_ID = 2802;
constexpr int16_t STR_EXPLAIN_COUPLE = 2803, STR_EXPLAIN_PERSON = 2804;
constexpr int16_t END_LIST = 55;
constexpr uint32_t kWorkSize = 1000;

struct AddressDialog {
  AddressEntry entries[3];
  int16_t shown = -1; // the entry whose texts the controls hold
};
std::map<WinHandle, AddressDialog> gDialogs;

std::string Field(MemHandle rec, int16_t tag) {
  char text[ADDRESS_TEXT_MAX + 1] = "";
  int16_t n = RecGetString(rec, tag, text, ADDRESS_TEXT_MAX);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

int16_t EntryOfTab(const AddressDialog& d, int16_t tab) {
  return tab >= 0 && tab < 3 && d.entries[tab].work ? tab : 0;
}

void Show(WinHandle hDlg, AddressDialog& d) {
  WinHandle strip = DlgGetItem(hDlg, ID_TABS);
  int16_t tab = EntryOfTab(d, GatTabGetSel(strip));
  if (d.shown >= 0 && d.shown != tab) AddressStore(hDlg, ID_FIRST_FIELD, d.entries[d.shown]);
  char name[NAME_TEXT_SIZE];
  for (int16_t i = 1; i < 3; ++i)
    if (d.entries[i].work) {
      PersonGetFirstName(d.entries[i].recordId, name);
      GatTabSetCaption(strip, i, name);
    }
  const AddressEntry& e = d.entries[tab];
  if (d.shown != tab) {
    int16_t empty = AddressShow(hDlg, ID_FIRST_FIELD, e);
    WinSetFocus(DlgGetItem(hDlg, empty));
  }
  d.shown = tab;
  char format[RES_STRING_MAX + 1], text[RES_STRING_MAX + NAME_TEXT_SIZE];
  bool family = e.recordKind == REC_FAMILY;
  ResLoadString(format, family ? STR_FAMILY_ID : STR_PERSON_ID, 0);
  std::snprintf(text, sizeof text, format, static_cast<long>(e.recordId));
  DlgSetItemText(hDlg, ID_ID, text);
  ResLoadString(format, family ? STR_EXPLAIN_COUPLE : STR_EXPLAIN_PERSON, 0);
  if (family) {
    DlgSetItemText(hDlg, ID_EXPLAIN, format);
  } else {
    PersonGetFirstName(e.recordId, name);
    std::snprintf(text, sizeof text, format, name);
    DlgSetItemText(hDlg, ID_EXPLAIN, text);
  }
}

void Init(WinHandle hDlg, int32_t familyId) {
  AddressDialog& d = gDialogs[hDlg];
  DlgSetButtonOn(hDlg, ID_INITIAL_CAPS, SettingsGetLong(FS_OFF_ADDRESS_INITIAL_CAPS) != 0);
  DlgSetButtonOn(hDlg, ID_UPPERCASE, SettingsGetLong(FS_OFF_ADDRESS_UPPERCASE) != 0);
  FtextSetCapsChecks(hDlg, ID_INITIAL_CAPS, ID_UPPERCASE);
  GatTabLoadTabs(hDlg, ID_TABS, TAB_SET_ADDRESS, 0);
  int32_t husband = 0, wife = 0;
  if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
  if (husband <= 0) husband = wife, wife = 0; // the wife takes the husband's place
  const int32_t ids[3] = {familyId, husband, wife};
  int16_t first = -1, count = 0;
  for (int16_t i = 0; i < 3; ++i) {
    if (ids[i] <= 0) continue;
    AddressEntry& e = d.entries[i];
    e.recordId = ids[i];
    e.recordKind = i == 0 ? REC_FAMILY : REC_PERSON;
    e.work = MemAlloc(kWorkSize);
    if (!e.work) continue;
    RecClear(e.work);
    ++count;
    if (AddressLoad(e) && first < 0) first = i;
  }
  WinHandle strip = DlgGetItem(hDlg, ID_TABS);
  GatTabSetCount(strip, count > 0 ? count : 1);
  GatTabSetSel(strip, first < 0 ? 0 : first);
  UiCenterWindow(hDlg);
}

void StoreChecks(WinHandle hDlg) {
  SettingsSetLong(FS_OFF_ADDRESS_INITIAL_CAPS, DlgButtonIsOn(hDlg, ID_INITIAL_CAPS) ? 1 : 0);
  SettingsSetLong(FS_OFF_ADDRESS_UPPERCASE, DlgButtonIsOn(hDlg, ID_UPPERCASE) ? 1 : 0);
}

void SaveAll(WinHandle hDlg, AddressDialog& d) {
  if (d.shown >= 0) AddressStore(hDlg, ID_FIRST_FIELD, d.entries[d.shown]);
  bool upper = DlgButtonIsOn(hDlg, ID_UPPERCASE);
  for (AddressEntry& e : d.entries)
    if (e.work) {
      e.changed = 1;
      AddressSave(e, upper);
    }
  StoreChecks(hDlg);
}

} // namespace

int16_t AddressLoad(AddressEntry& entry) {
  entry.changed = 0;
  if (!entry.work) return 0;
  RecClear(entry.work);
  MemOwned rec(MemAlloc(kWorkSize));
  if (!rec || ListReadRecord(entry.recordKind, rec.get(), entry.recordId) != 0) return 0;
  int16_t found = 0;
  for (int16_t tag = ADDRESS_FIRST_TAG; tag <= ADDRESS_LAST_TAG; ++tag) {
    std::string text = Field(rec.get(), tag);
    if (text.empty()) continue;
    found = 1;
    RecSetString(entry.work, tag, text.data());
  }
  if (!found) {
    char name[COUPLE_TEXT_SIZE] = "";
    if (entry.recordKind == REC_FAMILY)
      FamilyCoupleShortName(entry.recordId, name);
    else
      PersonGetFullName(entry.recordId, name, 0, 0);
    name[ADDRESS_TEXT_MAX] = '\0';
    RecSetString(entry.work, ADDRESS_FIRST_TAG, name);
  }
  return found;
}

int16_t AddressShow(WinHandle hDlg, int16_t firstCtl, const AddressEntry& entry) {
  int16_t empty = -1;
  for (int16_t i = 0; i < ADDRESS_FIELDS; ++i) {
    std::string text =
        entry.work ? Field(entry.work, static_cast<int16_t>(ADDRESS_FIRST_TAG + i)) : std::string();
    auto id = static_cast<int16_t>(firstCtl + i);
    DlgSetItemText(hDlg, id, text);
    FtextSetModified(hDlg, id, 0);
    if (text.empty() && empty < 0) empty = id;
  }
  FtextSetModified(hDlg, firstCtl, entry.changed);
  return empty < 0 ? firstCtl : empty;
}

void AddressStore(WinHandle hDlg, int16_t firstCtl, AddressEntry& entry) {
  if (!entry.work) return;
  for (int16_t i = 0; i < ADDRESS_FIELDS; ++i) {
    auto id = static_cast<int16_t>(firstCtl + i);
    // A formatted-text field answers no text length: its text is read into room.
    char buf[ADDRESS_TEXT_MAX + 1] = "";
    DlgGetItemText(hDlg, id, buf, sizeof buf);
    std::string text = buf;
    RecSetString(entry.work, static_cast<int16_t>(ADDRESS_FIRST_TAG + i), text.data());
    if (FtextIsModified(hDlg, id)) entry.changed = 1;
  }
}

void AddressSave(const AddressEntry& entry, bool upperCase) {
  if (!entry.changed || !entry.work) return;
  MemOwned rec(MemAlloc(kWorkSize));
  if (!rec || ListReadRecord(entry.recordKind, rec.get(), entry.recordId) != 0) return;
  for (int16_t tag = ADDRESS_FIRST_TAG; tag <= ADDRESS_LAST_TAG; ++tag) {
    char text[ADDRESS_TEXT_MAX + 1] = "";
    RecGetString(entry.work, tag, text, ADDRESS_TEXT_MAX);
    // E-mail and web addresses are not names: capitals would only spoil them.
    if (upperCase && tag != ADDRESS_TAG_EMAIL && tag != ADDRESS_TAG_WEB) StrUpperCaseName(text);
    RecSetString(rec.get(), tag, text);
  }
  ListWriteRecord(entry.recordKind, rec.get());
}

void AddressCopy(const AddressEntry& entry) {
  if (!entry.work) return;
  std::string text;
  for (int16_t tag = ADDRESS_FIRST_TAG; tag <= ADDRESS_LAST_TAG; ++tag) {
    std::string line = Field(entry.work, tag);
    if (!line.empty()) text += "\r\n" + line;
  }
  if (text.empty()) return;
  ClipOpen();
  ClipEmpty();
  ClipPutText(CF_OEMTEXT, text.c_str(), static_cast<int32_t>(text.size()));
  ClipClose();
}

int16_t MailingAddressDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId) {
  if (code == DLG_INIT) {
    Init(hDlg, familyId);
    return 0;
  }
  auto it = gDialogs.find(hDlg);
  if (it == gDialogs.end()) return code == IDCANCEL ? IDCANCEL : 0;
  AddressDialog& d = it->second;
  switch (code) {
  case DLG_REFRESH: Show(hDlg, d); return 0;
  case ID_TABS: return DLG_REFRESH;
  case ID_COPY:
    if (d.shown >= 0) {
      AddressStore(hDlg, ID_FIRST_FIELD, d.entries[d.shown]);
      AddressCopy(d.entries[d.shown]);
    }
    return 0;
  case IDOK: SaveAll(hDlg, d); return IDOK;
  case ID_VIEW: SaveAll(hDlg, d); return END_LIST;
  case IDCANCEL: StoreChecks(hDlg); return IDCANCEL;
  case DLG_DESTROY:
    for (AddressEntry& e : d.entries)
      if (e.work) MemFree(e.work);
    gDialogs.erase(it);
    FtextSetCapsChecks(0, 0, 0);
    return 0;
  default: return 0;
  }
}
