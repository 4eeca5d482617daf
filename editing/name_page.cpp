// The Name page: names, sex, user id, the surname's Soundex code, the two capital check
// boxes, a live preview of the full name in the dialog's caption line, and (with citations
// shown) the person's general citations and those of the name in one list.
#include "core/item_block.h"
#include "core/person_names.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/str_names.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/edit_dialogs.h"
#include "editing/edit_state.h"
#include "editing/person_pages.h"
#include "editing/record_dlg.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/soundex.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/ftext_edit.h"
#include "ui/pick_lists.h"

#include <cstring>
#include <string>

namespace {

constexpr int16_t kFirst = 101, kLast = 102, kPrefix = 103, kSuffix = 104, kSex = 105, kUpper = 106,
                  kUserId = EDIT_NAME_USER_ID, kSoundex = 109, kCiteLabel = 110, kCites = 111,
                  kAddSource = 112, kEditSource = 113, kRemoveLink = 114, kAutoSource = 115,
                  kCaps = 117;
constexpr uint32_t kPreviewBytes = 500;

struct NamePage {
  MemHandle preview = 0;
  MemHandle cites = 0;
  int16_t sex = 0;
} gPage;

std::string Text(WinHandle page, int16_t id) {
  char text[NAME_PART_MAX + 1] = "";
  DlgGetItemText(page, id, text, sizeof text);
  return text;
}

void StoreChecks(WinHandle page) {
  SettingsSetLong(FS_OFF_NAME_INITIAL_CAPS, DlgButtonIsOn(page, kCaps) ? 1 : 0);
  SettingsSetLong(FS_OFF_NAME_UPPER_SURNAME, DlgButtonIsOn(page, kUpper) ? 1 : 0);
}

void ShowSoundex(WinHandle page) {
  std::string last = Text(page, kLast);
  char code[16] = "";
  SoundexFormatCode(SoundexEncodeName(last.data()), code);
  DlgSetItemText(page, kSoundex, code);
}

// The caption line from the names as typed, the focused one capitalised as Save would.
void ShowPreview(WinHandle page) {
  if (!gPage.preview) return;
  RecClear(gPage.preview);
  const int16_t focus = CtlGetFocusId();
  const struct {
    int16_t ctl, tag;
  } parts[] = {{kPrefix, TAG_PREFIX_TITLE},
               {kFirst, TAG_FIRST_NAME},
               {kLast, TAG_LAST_NAME},
               {kSuffix, TAG_SUFFIX_TITLE}};
  for (const auto& p : parts) {
    std::string text = Text(page, p.ctl);
    if (focus == p.ctl) {
      if (p.ctl == kLast && DlgButtonIsOn(page, kUpper))
        StrUpperCaseName(text.data());
      else if (DlgButtonIsOn(page, kCaps))
        StrInitialCaps(text.data());
    }
    RecSetString(gPage.preview, p.tag, text.data());
  }
  char name[NAME_TEXT_SIZE];
  PersonRecFullName(gPage.preview, name, 0, 1);
  recdlg::SetCaptionLine(page, name);
}

void SetText(WinHandle page, int16_t id, MemHandle rec, int16_t tag) {
  char text[NAME_PART_MAX + 1] = "";
  RecGetString(rec, tag, text, NAME_PART_MAX);
  DlgSetItemText(page, id, text);
}

void LoadCitations(WinHandle page, MemHandle rec) {
  char label[RES_STRING_MAX + 1];
  ResLoadString(label, 2808, 0);
  std::string text = label;
  if (size_t at = text.find("%s"); at != std::string::npos)
    text.replace(at, 2,
                 "Names\xB0"
                 "BL");
  DlgSetItemText(page, kCiteLabel, text);
  MemOwned general(ValueListLoad(rec, TAG_CITATIONS, VALUE_LIST_IN_FIELD));
  CiteListToRows(gPage.cites, general.get(), 1);
  MemOwned own(ValueListLoad(rec, TAG_NAME_CITATIONS, VALUE_LIST_IN_FIELD));
  CiteListToRows(gPage.cites, own.get(), 0);
  DynaListRefresh(gPage.cites, -1);
}

void Init(WinHandle page, MemHandle rec) {
  gPage = NamePage{};
  gPage.preview = MemAlloc(kPreviewBytes);
  if (SettingsGetShort(FS_OFF_SHOW_SOURCE_CITATIONS)) {
    gPage.cites = DynaListCreate(page, kCites, 8, kEditSource);
    SourcePickFromMenu(page, kAutoSource, SettingsGetLong(FS_OFF_AUTOMATIC_SOURCE));
  }
  FtextSetCapsChecks(page, kCaps, kUpper);
  DlgCheckButton(page, kUpper, SettingsGetLong(FS_OFF_NAME_UPPER_SURNAME) ? BST_CHECKED : 0);
  DlgCheckButton(page, kCaps, SettingsGetLong(FS_OFF_NAME_INITIAL_CAPS) ? BST_CHECKED : 0);
  RecGetShort(rec, TAG_SEX, &gPage.sex);
  PickListSex(page, kSex, gPage.sex);
  int16_t focus = EditPersonSetStartField(0);
  if (focus != kFirst && focus != kLast && focus != kPrefix && focus != kSuffix && focus != kUserId)
    focus = 0;
  SetText(page, kFirst, rec, TAG_FIRST_NAME);
  if (!focus && Text(page, kFirst).empty()) focus = kFirst;
  SetText(page, kLast, rec, TAG_LAST_NAME);
  ShowSoundex(page);
  SetText(page, kUserId, rec, TAG_USER_ID);
  SetText(page, kPrefix, rec, TAG_PREFIX_TITLE);
  SetText(page, kSuffix, rec, TAG_SUFFIX_TITLE);
  for (int16_t id : {kLast, kUserId, kPrefix, kSuffix})
    if (!focus && Text(page, id).empty()) focus = id;
  if (!focus) focus = kFirst;
  if (gPage.cites) LoadCitations(page, rec);
  CtlSetFocus(page, gNamePageFocus > 0 ? gNamePageFocus : focus);
}

void Refresh(WinHandle page) {
  if (gPage.cites) recdlg::EnableItem(page, kRemoveLink, DynaListGetSel(gPage.cites) >= 0);
}

// Texts as typed, or with the capitals the check boxes ask for.
void Store(WinHandle page, MemHandle rec) {
  int16_t focus = CtlGetFocusId();
  if (focus >= 100) gNamePageFocus = focus;
  WinSetFocus(0);
  StoreChecks(page);
  const bool caps = DlgButtonIsOn(page, kCaps);
  RecSetShort(rec, TAG_SEX, gPage.sex);
  auto put = [&](int16_t id, int16_t tag, bool capitals) {
    std::string text = Text(page, id);
    if (capitals) StrInitialCaps(text.data());
    if (text.empty())
      RecDeleteTags(rec, tag, static_cast<int16_t>(tag + 1));
    else
      RecSetString(rec, tag, text.data());
  };
  put(kFirst, TAG_FIRST_NAME, caps);
  std::string last = Text(page, kLast);
  if (DlgButtonIsOn(page, kUpper))
    StrUpperCaseName(last.data());
  else if (caps)
    StrInitialCaps(last.data());
  if (last.empty())
    RecDeleteTags(rec, TAG_LAST_NAME, TAG_LAST_NAME + 1);
  else
    RecSetString(rec, TAG_LAST_NAME, last.data());
  put(kUserId, TAG_USER_ID, false);
  put(kPrefix, TAG_PREFIX_TITLE, caps);
  put(kSuffix, TAG_SUFFIX_TITLE, caps);
  if (gPage.cites) {
    MemOwned general(CiteListFromRows(gPage.cites, 1));
    if (general) ValueListStore(rec, TAG_CITATIONS, general.get(), VALUE_LIST_IN_FIELD);
    MemOwned own(CiteListFromRows(gPage.cites, 0));
    if (own) ValueListStore(rec, TAG_NAME_CITATIONS, own.get(), VALUE_LIST_IN_FIELD);
  }
}

void Destroy() {
  FtextSetCapsChecks(0, 0, 0);
  if (gPage.preview) MemFree(gPage.preview);
  if (gPage.cites) {
    DynaListKeepFirstColWidth(gPage.cites, 1);
    DynaListDestroy(gPage.cites);
  }
  gPage = NamePage{};
}

void RemoveCitation() {
  int16_t sel = DynaListGetSel(gPage.cites);
  if (sel < 0) return;
  if (MemHandle row = DynaListRemoveRow(gPage.cites, sel)) MemFree(row);
  DynaListRefresh(gPage.cites, -1);
}

} // namespace

int16_t NamePageLogic(WinHandle page, int16_t code, intptr_t data) {
  MemHandle rec = static_cast<MemHandle>(data);
  switch (code) {
  case DLG_INIT: Init(page, rec); return 0;
  case DLG_REFRESH: Refresh(page); return 0;
  case DLG_SAVE: Store(page, rec); return EDIT_PAGE_STORED;
  case DLG_DESTROY: Destroy(); return DLG_DESTROY;
  case kLast: ShowSoundex(page); [[fallthrough]];
  case kFirst:
  case kPrefix:
  case kSuffix:
  case kUpper:
  case kCaps:
    StoreChecks(page);
    ShowPreview(page);
    return 0;
  case kSex: {
    int16_t sex = PickListSex(page, kSex, gPage.sex);
    if (sex >= 0) gPage.sex = sex;
    return 0;
  }
  default: break;
  }
  if (!gPage.cites) return 0;
  switch (code) {
  case kAddSource:
    if (int32_t source = SourcePickForCitation(); source > 0) {
      CiteListAddSource(gPage.cites, source);
      DynaListRefresh(gPage.cites, -1);
    }
    break;
  case kEditSource: {
    MemHandle row = DynaListGetSelRow(gPage.cites);
    int32_t source = 0;
    if (row) ItemGetPart(row, 0, 4, &source);
    if (source > 0 && ShowEditSourceDlg(source) == IDOK) DynaListRefresh(gPage.cites, -1);
    break;
  }
  case kRemoveLink: RemoveCitation(); break;
  case kAutoSource:
    SettingsSetLong(
        FS_OFF_AUTOMATIC_SOURCE,
        SourcePickFromMenu(page, kAutoSource, SettingsGetLong(FS_OFF_AUTOMATIC_SOURCE)));
    break;
  case kCites: break;
  default: return 0;
  }
  Refresh(page);
  return 0;
}
