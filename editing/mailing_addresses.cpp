// The address list: everybody (or the marked people) and the families whose records hold the
// chosen address data, in the name order of the person each entry stands under, and the
// Mailing Addresses dialog (172) that makes it previous list 4.
#include "editing/mailing_address.h"

#include "core/list.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "tools/prev_lists.h"
#include "ui/dialog_shell.h"
#include "ui/pick_lists.h"

#include <cstdio>
#include <string>

namespace {

enum : int16_t { ID_ALL = 100, ID_MARKED = 101, ID_CHOICE = 103, ID_PREVIOUS = 104 };
constexpr uint16_t MENU_ADDRESS_DATA = 202;
constexpr int16_t PROGRESS_CREATING_LIST = 20; // string 1320
constexpr int16_t MSG_NO_MATCHES = 14;
constexpr int32_t kProgressEvery = 20;
constexpr int16_t kMarkBit = 1;
constexpr uint32_t kRecordSize = 1000;
constexpr int16_t END_LIST = 55;

bool HasText(MemHandle rec, int16_t tag) {
  char c[2] = "";
  return RecGetString(rec, tag, c, 1) > 0;
}

bool HasAny(MemHandle rec, int16_t first, int16_t last) {
  for (int16_t tag = first; tag <= last; ++tag)
    if (HasText(rec, tag)) return true;
  return false;
}

bool Marked(int32_t personId) {
  return personId > 0 && ListRecordExists(REC_PERSON, personId) &&
         ListTestFlag(REC_PERSON, personId, kMarkBit);
}

void ShowCount(WinHandle hDlg, int16_t id, int32_t count) {
  std::string format = DlgGetItemTextString(hDlg, id);
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<long>(count));
  DlgSetItemText(hDlg, id, text);
}

int16_t Choice(WinHandle hDlg, int16_t current) {
  return PickListFromMenu(hDlg, ID_CHOICE, MENU_ADDRESS_DATA, 0, 0, current);
}

void Init(WinHandle hDlg) {
  int32_t people = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, nullptr, nullptr);
  int32_t marked = PersonCountMarked();
  ShowCount(hDlg, ID_ALL, people);
  ShowCount(hDlg, ID_MARKED, marked);
  bool markedOnly = SettingsGetLong(FS_OFF_ADDRESS_MARKED) != 0 && marked > 0;
  DlgCheckRadioButton(hDlg, ID_ALL, ID_MARKED, markedOnly ? ID_MARKED : ID_ALL);
  WinEnable(DlgGetItem(hDlg, ID_PREVIOUS), PrevListExists(ADDRESS_PREV_LIST) != 0);
  Choice(hDlg, SettingsGetShort(FS_OFF_ADDRESS_CHOICE));
  UiCenterWindow(hDlg);
}

int16_t MakeList(WinHandle hDlg) {
  SettingsSetLong(FS_OFF_ADDRESS_MARKED, DlgButtonIsOn(hDlg, ID_MARKED) ? 1 : 0);
  MemHandle list = AddressBuildList();
  if (!list) return 0;
  int16_t failed = PrevListSave(ADDRESS_PREV_LIST, list, nullptr);
  IdListFree(list);
  return failed ? 0 : END_LIST;
}

} // namespace

int16_t AddressHasField(MemHandle rec, int16_t choice) {
  switch (choice) {
  case ADDRESS_ANY: return HasAny(rec, 83, 89) ? 1 : 0;
  case ADDRESS_MAILING: return HasAny(rec, 83, 85) ? 1 : 0;
  case ADDRESS_PHONE: return HasText(rec, 86) ? 1 : 0;
  case ADDRESS_FAX: return HasText(rec, 87) ? 1 : 0;
  case ADDRESS_EMAIL: return HasText(rec, 88) ? 1 : 0;
  case ADDRESS_WEB: return HasText(rec, 89) ? 1 : 0;
  default: return 0;
  }
}

MemHandle AddressBuildList() {
  bool markedOnly = SettingsGetLong(FS_OFF_ADDRESS_MARKED) != 0;
  int16_t choice = SettingsGetShort(FS_OFF_ADDRESS_CHOICE);
  int32_t lastPerson = 0, lastFamily = 0;
  ListScan(REC_PERSON, nullptr, &lastPerson, nullptr, nullptr, nullptr, nullptr);
  ListScan(REC_FAMILY, nullptr, &lastFamily, nullptr, nullptr, nullptr, nullptr);
  MemOwned rec(MemAlloc(kRecordSize));
  MemHandle pairs = rec ? IndexPairsCreate() : 0;
  if (!pairs) return 0;
  ProgressOpen(PROGRESS_CREATING_LIST, lastPerson + lastFamily, 1);
  bool cancelled = false;
  int32_t found = 0;
  for (int32_t id = 1; id <= lastPerson; ++id) {
    if (id % kProgressEvery == 0 && ProgressStep(id)) {
      cancelled = true;
      break;
    }
    if (!ListRecordExists(REC_PERSON, id) || (markedOnly && !Marked(id))) continue;
    if (ListReadRecord(REC_PERSON, rec.get(), id) != 0 || !AddressHasField(rec.get(), choice))
      continue;
    IndexPairsAdd(pairs, id, id);
    ++found;
  }
  for (int32_t id = 1; id <= lastFamily && !cancelled; ++id) {
    if (id % kProgressEvery == 0 && ProgressStep(lastPerson + id)) {
      cancelled = true;
      break;
    }
    if (!ListRecordExists(REC_FAMILY, id) || ListReadRecord(REC_FAMILY, rec.get(), id) != 0)
      continue;
    int32_t husband = 0, wife = 0;
    RecGetLong(rec.get(), TAG_HUSBAND, &husband);
    RecGetLong(rec.get(), TAG_WIFE, &wife);
    if (markedOnly && !Marked(husband) && !Marked(wife)) continue;
    if (!AddressHasField(rec.get(), choice)) continue;
    int32_t key = husband > 0 && ListRecordExists(REC_PERSON, husband) ? husband : wife;
    IndexPairsAdd(pairs, key > 0 ? key : 0, static_cast<int32_t>(ADDRESS_FAMILY_BIT | id));
    ++found;
  }
  ProgressClose();
  MemHandle list = 0;
  if (!cancelled && found > 0) list = IndexPairsToList(pairs, ADDRESS_LIST_KIND);
  IndexPairsFree(pairs);
  if (!cancelled && found == 0) MsgBoxShow(MSG_NO_MATCHES, 0);
  return list;
}

int16_t MailingAddressesDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT: Init(hDlg); return 0;
  case ID_CHOICE: {
    int16_t chosen = Choice(hDlg, SettingsGetShort(FS_OFF_ADDRESS_CHOICE));
    if (chosen >= 0) SettingsSetShort(FS_OFF_ADDRESS_CHOICE, chosen);
    return 0;
  }
  case IDOK: return MakeList(hDlg);
  case ID_PREVIOUS: return END_LIST;
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}
