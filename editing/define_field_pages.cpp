// The pages of Define %s Fields: events and couple statuses (455, 459) with the sentence
// format, verb, preposition and a live sample sentence; facts (456), notes (457) and flags
// (458). Each shows and takes the selected row's working copy, which the host passes along.
#include "core/date_parse.h"
#include "core/item_block.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "editing/define_fields.h"
#include "editing/definitions.h"
#include "editing/services/sentence_preview.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/font_list.h"
#include "ui/pick_lists.h"
#include "ui/services/page_logic.h"
#include "ui/tab_pages.h"

#include <algorithm>
#include <string>

namespace {

constexpr int16_t STR_SAMPLE = 2709;
constexpr int16_t kHostAdd = 17, kHostDelete = 18;

struct PageState {
  int16_t kind = 0;
  int16_t format = 0;
  int16_t id = 0;
};
PageState gPage;

// A formatted-text field's text, at most most characters (it tells no length of its own).
std::string Text(WinHandle host, int32_t id, int16_t most) {
  char text[STR_FIELD_MAX + 1] = "";
  DlgGetItemText(host, id, text, std::min<int32_t>(most + 1, sizeof text));
  return text;
}

void Put(WinHandle host, int32_t id, MemHandle copy, int16_t tag, int16_t most) {
  char text[STR_FIELD_MAX + 1] = "";
  RecGetString(copy, tag, text, most);
  DlgSetItemText(host, id, text);
}

void Take(WinHandle host, int32_t id, MemHandle copy, int16_t tag, int16_t most) {
  std::string t = Text(host, id, most);
  RecSetString(copy, tag, t.data());
}

int16_t Short(MemHandle copy, int16_t tag) {
  int16_t v = 0;
  RecGetShort(copy, tag, &v);
  return v;
}

void ShowActive(WinHandle host, int32_t id, MemHandle copy) {
  DlgSetButtonOn(host, id, Short(copy, DEF_TAG_COPY_ACTIVE) != 0);
}

void TakeCommon(WinHandle host, MemHandle copy, int16_t kind, int32_t activeCtl) {
  RecSetShort(copy, DEF_TAG_KIND, kind);
  RecSetShort(copy, DEF_TAG_COPY_ACTIVE, DlgButtonIsOn(host, activeCtl) ? 1 : 0);
}

// The sentence group of the page's kind; couple statuses by their id.
int16_t SentenceGroup() {
  switch (gPage.kind) {
  case DEF_EVENT: return DEF_EVENT;
  case DEF_COUPLE_STATUS:
    return gPage.id >= 14 && gPage.id <= 16 ? DEF_COUPLE_STATUS : DEF_FAMILY_EVENT;
  default: return DEF_FAMILY_EVENT;
  }
}

void Sample(WinHandle host) {
  DefPreviewSentence(host, gPage.kind, gPage.format, 105, 106, 107);
}

void ShowHostButtons(WinHandle host, bool show) {
  for (int32_t id : {kHostAdd, kHostDelete})
    if (WinHandle b = DlgGetItem(host, id)) WinShow(b, show ? SW_SHOW : SW_HIDE);
}

int16_t EventPage(WinHandle host, int16_t code, intptr_t data) {
  auto copy = static_cast<MemHandle>(data);
  switch (code) {
  case DLG_INIT:
    gPage = PageState{static_cast<int16_t>(data), 0, 0};
    if (gPage.kind == DEF_COUPLE_STATUS) {
      ShowHostButtons(host, false);
      if (WinHandle a = DlgGetItem(host, 109)) WinShow(a, SW_HIDE);
    }
    return 0;
  case DLG_REFRESH:
    if (!copy) return 0;
    gPage.id = Short(copy, DEF_TAG_COPY_ID);
    Put(host, 100, copy, DEF_TAG_SHORT_NAME, 30);
    Put(host, 101, copy, DEF_TAG_DATE_ABBREV, 10);
    Put(host, 102, copy, DEF_TAG_PLACE_ABBREV, 10);
    Put(host, 103, copy, DEF_TAG_MEMO_ABBREV, 10);
    gPage.format = PickListSentence(host, 104, SentenceGroup(), Short(copy, DEF_TAG_FORMAT));
    Put(host, 105, copy, DEF_TAG_VERB, 50);
    Put(host, 106, copy, DEF_TAG_PREPOSITION, 50);
    Put(host, 108, copy, DEF_TAG_GEDCOM, 4);
    ShowActive(host, 109, copy);
    Sample(host);
    return 0;
  case DLG_SAVE:
    if (!copy) return 0;
    TakeCommon(host, copy, gPage.kind, 109);
    if (gPage.kind == DEF_COUPLE_STATUS) RecSetShort(copy, DEF_TAG_COPY_ACTIVE, 1);
    Take(host, 100, copy, DEF_TAG_SHORT_NAME, 29);
    Take(host, 101, copy, DEF_TAG_DATE_ABBREV, 9);
    Take(host, 102, copy, DEF_TAG_PLACE_ABBREV, 9);
    Take(host, 103, copy, DEF_TAG_MEMO_ABBREV, 9);
    RecSetShort(copy, DEF_TAG_FORMAT, gPage.format);
    Take(host, 105, copy, DEF_TAG_VERB, 49);
    Take(host, 106, copy, DEF_TAG_PREPOSITION, 49);
    Take(host, 108, copy, DEF_TAG_GEDCOM, 4);
    return 0;
  case PAGE_FROM_HOST:
    if (WinHandle first = DlgGetItem(host, 100)) WinSetFocus(first);
    return 0;
  case 104:
    if (int16_t f = PickListSentence(host, 104, SentenceGroup(), gPage.format); f >= 1)
      gPage.format = f;
    Sample(host);
    return 0;
  case 105:
  case 106: Sample(host); return 0;
  case DLG_DESTROY:
    if (gPage.kind == DEF_COUPLE_STATUS) ShowHostButtons(host, true);
    return DLG_DESTROY;
  default: return 0;
  }
}

// The font combo box: "Default" (no font) or a face name, which the definition stores.
void ShowFont(WinHandle host, int32_t id, MemHandle copy) {
  WinHandle combo = DlgGetItem(host, id);
  if (!combo) return;
  PickListFontCombo(combo, -1, 1);
  char face[64] = "";
  RecGetString(copy, DEF_TAG_FONT, face, sizeof face - 1);
  LResult at = face[0] ? WinSendMessage(combo, CB_SELECTSTRING, static_cast<WParam>(-1),
                                        reinterpret_cast<LParam>(face))
                       : CB_ERR;
  if (at == CB_ERR) PickListFontCombo(combo, -1, 1); // Default
}

void TakeFont(WinHandle host, int32_t id, MemHandle copy) {
  WinHandle combo = DlgGetItem(host, id);
  char face[64] = "";
  if (combo) {
    LResult sel = WinSendMessage(combo, CB_GETCURSEL, 0, 0);
    if (sel >= 0 && WinSendMessage(combo, CB_GETITEMDATA, static_cast<WParam>(sel), 0) != -1 &&
        WinSendMessage(combo, CB_GETLBTEXTLEN, static_cast<WParam>(sel), 0) < LResult{sizeof face})
      WinSendMessage(combo, CB_GETLBTEXT, static_cast<WParam>(sel), reinterpret_cast<LParam>(face));
  }
  RecSetString(copy, DEF_TAG_FONT, face);
}

int16_t Focus(WinHandle host) {
  if (WinHandle first = DlgGetItem(host, 100)) WinSetFocus(first);
  return 0;
}

int16_t FactPage(WinHandle host, int16_t code, intptr_t data) {
  auto copy = static_cast<MemHandle>(data);
  switch (code) {
  case DLG_INIT: gPage = PageState{static_cast<int16_t>(data), 0, 0}; return 0;
  case DLG_REFRESH:
    if (!copy) return 0;
    Put(host, 100, copy, DEF_TAG_SHORT_NAME, 9);
    Put(host, 101, copy, DEF_TAG_DATE_ABBREV, 5);
    Put(host, 102, copy, DEF_TAG_GEDCOM, 4);
    ShowFont(host, 103, copy);
    ShowActive(host, 104, copy);
    return 0;
  case DLG_SAVE:
    if (!copy) return 0;
    TakeCommon(host, copy, DEF_FACT, 104);
    Take(host, 100, copy, DEF_TAG_SHORT_NAME, 9);
    Take(host, 101, copy, DEF_TAG_DATE_ABBREV, 5);
    Take(host, 102, copy, DEF_TAG_GEDCOM, 4);
    TakeFont(host, 103, copy);
    return 0;
  case PAGE_FROM_HOST: return Focus(host);
  case DLG_DESTROY: return DLG_DESTROY;
  default: return 0;
  }
}

int16_t NotePage(WinHandle host, int16_t code, intptr_t data) {
  auto copy = static_cast<MemHandle>(data);
  switch (code) {
  case DLG_INIT: gPage = PageState{static_cast<int16_t>(data), 0, 0}; return 0;
  case DLG_REFRESH:
    if (!copy) return 0;
    Put(host, 100, copy, DEF_TAG_SHORT_NAME, 9);
    Put(host, 101, copy, DEF_TAG_GEDCOM, 4);
    ShowFont(host, 102, copy);
    ShowActive(host, 103, copy);
    return 0;
  case DLG_SAVE:
    if (!copy) return 0;
    TakeCommon(host, copy, gPage.kind, 103);
    Take(host, 100, copy, DEF_TAG_SHORT_NAME, 9);
    Take(host, 101, copy, DEF_TAG_GEDCOM, 4);
    TakeFont(host, 102, copy);
    return 0;
  case PAGE_FROM_HOST: return Focus(host);
  case DLG_DESTROY: return DLG_DESTROY;
  default: return 0;
  }
}

int16_t FlagPage(WinHandle host, int16_t code, intptr_t data) {
  auto copy = static_cast<MemHandle>(data);
  switch (code) {
  case DLG_INIT: gPage = PageState{static_cast<int16_t>(data), 0, 0}; return 0;
  case DLG_REFRESH:
    if (!copy) return 0;
    Put(host, 100, copy, DEF_TAG_SHORT_NAME, 9);
    Put(host, 101, copy, DEF_TAG_DATE_ABBREV, 49);
    Put(host, 102, copy, DEF_TAG_GEDCOM, 4);
    ShowActive(host, 103, copy);
    return 0;
  case DLG_SAVE:
    if (!copy) return 0;
    TakeCommon(host, copy, DEF_FLAG, 103);
    Take(host, 100, copy, DEF_TAG_SHORT_NAME, 9);
    Take(host, 101, copy, DEF_TAG_DATE_ABBREV, 49);
    Take(host, 102, copy, DEF_TAG_GEDCOM, 4);
    return 0;
  case PAGE_FROM_HOST: return Focus(host);
  case DLG_DESTROY: return DLG_DESTROY;
  default: return 0;
  }
}

std::string SamplePiece(int16_t piece) {
  char text[STR_FIELD_MAX + 1] = "";
  ResLoadField(text, STR_SAMPLE, 0, piece);
  return text;
}

} // namespace

void DefPreviewSentence(WinHandle page, int16_t kind, int16_t format, int32_t verbCtl,
                        int32_t prepositionCtl, int32_t sampleCtl) {
  if (!gDefRec || !gPersonRec) return;
  std::string verb = Text(page, verbCtl, 49), preposition = Text(page, prepositionCtl, 49);
  RecClear(gDefRec);
  RecSetShort(gDefRec, DEF_TAG_KIND, kind);
  RecSetShort(gDefRec, DEF_TAG_FORMAT, format);
  RecSetString(gDefRec, DEF_TAG_VERB, verb.data());
  RecSetString(gDefRec, DEF_TAG_PREPOSITION, preposition.data());

  RecClear(gPersonRec);
  RecSetShort(gPersonRec, TAG_SEX, SamplePiece(0) == "F" ? 2 : 1);
  std::string first = SamplePiece(1);
  RecSetString(gPersonRec, TAG_FIRST_NAME, first.data());
  DateEntry birth{};
  DateParseQuiet(SamplePiece(2), &birth, FIELD_BIRTH, 0);
  RecSetEvent(gPersonRec, FIELD_BIRTH, &birth, "", "");

  DateEntry date{};
  DateParseQuiet(SamplePiece(3), &date, FIELD_BIRTH, 0);
  std::string place = SamplePiece(4);
  bool couple = kind == DEF_COUPLE_STATUS;
  MemOwned item(ItemNew(1, couple ? 1 : 0));
  if (!item) return;
  if (couple) {
    ItemSetDate(item.get(), 0, &date);
    ItemSetPart(item.get(), 1, static_cast<int16_t>(place.size() + 1), place.c_str());
  } else {
    int16_t field = 1;
    ItemSetPart(item.get(), 0, 2, &field);
    ItemSetDate(item.get(), 1, &date);
    ItemSetPart(item.get(), 2, static_cast<int16_t>(place.size() + 1), place.c_str());
  }
  DlgSetItemText(page, sampleCtl, SentencePreviewText(gPersonRec, item.get(), couple));
}

void EditingInstallDefinitionPages() {
  PageLogicInstall(455, EventPage);
  PageLogicInstall(459, EventPage);
  PageLogicInstall(456, FactPage);
  PageLogicInstall(457, NotePage);
  PageLogicInstall(458, FlagPage);
}
