// The Edit, Find and List menus' commands: editing the family and its partners, finding
// people, families and sources by dialog or by number, marks, and the result lists.
#include "core/list.h"
#include "core/person_links.h"
#include "core/services/messages.h"
#include "editing/edit_dialogs.h"
#include "shell/card_metafile.h"
#include "shell/card_window.h"
#include "shell/dispatch_internal.h"
#include "shell/shared_numbers.h"
#include "tools/calendar.h"
#include "tools/find_anything.h"
#include "tools/prev_lists.h"
#include "tools/shared_numbers.h"
#include "ui/dialog_shells.h"

namespace {

constexpr int16_t MSG_NO_SOURCE = 23;

bool Exists(int16_t type, int32_t id) {
  return id > 0 && ListRecordExists(type, id) != 0;
}

// The partner an Edit > Person or Find > Mark item names: the wife for her item or when
// there is no husband.
int32_t NamedPartner(bool wifeItem) {
  return (wifeItem || gCurrentCouple.husband == 0) ? gCurrentCouple.wife : gCurrentCouple.husband;
}

void GoToPersonId(int16_t id, int32_t argument) {
  if (argument > 0) {
    if (!Exists(REC_PERSON, argument)) {
      MsgBoxShow(MSG_INVALID_ID, 0);
      return;
    }
    int32_t family = PersonGetPreferredFamily(argument);
    if (family > 0) CmdShow(family);
    return;
  }
  const CardCouple& c = gCurrentCouple;
  int32_t person = id == 635 ? (c.wife ? c.wife : c.husband) : (c.husband ? c.husband : c.wife);
  int32_t family = ShowFindIdDlg(person, 1);
  if (family > 0) CmdShow(family);
}

void GoToFamilyId(int32_t argument) {
  if (argument > 0) {
    if (Exists(REC_FAMILY, argument))
      CmdShow(argument);
    else
      MsgBoxShow(MSG_INVALID_ID, 0);
    return;
  }
  CmdDispatch(86, 0);
}

// A list pair of the List and Window > Previous Lists menus: the List item, or a Window item
// whose previous list is not there, runs the feature's dialog first; the list follows when
// the dialog asks for it, and always for a Window item whose list is there.
int16_t ListPair(int16_t id, int16_t k, bool windowItem) {
  int16_t result = 0;
  if (!windowItem || !PrevListExists(k)) {
    windowItem = false;
    switch (k) {
    case 2: result = ShowCalendarDlg(); break;
    case 3: result = ShowRelationshipsDlg(CmdFamily(), id == 553 ? 450 : 451); break;
    default: result = ShowPlacesDlg(); break;
    }
  }
  if (result == END_LIST || windowItem) return CmdShowList(k);
  return CmdEndCode(result);
}

int16_t FindPerson() {
  if (ShowFindPersonDlg(CmdFamily()) == 100 && ShowFindAnythingDlg() == END_LIST)
    return CmdShowList(1);
  return CMD_DONE;
}

int16_t Sources(int32_t argument) {
  if (argument > 0) {
    if (Exists(REC_SOURCE, argument))
      ShowEditSourceDlg(argument);
    else
      MsgBoxShow(MSG_NO_SOURCE, argument);
    return CMD_DONE;
  }
  int32_t result = CMD_DONE; // the list may end with a code of its own
  if (ShowSourceListDlg(2, reinterpret_cast<intptr_t>(&result), 0) == -1) return CmdShowList(6);
  return CmdEndCode(result);
}

} // namespace

int16_t CmdShowList(int16_t k) {
  int32_t v = CmdFamily();
  int16_t result = ShowListDlg(reinterpret_cast<intptr_t>(&v), k);
  if (result == 1 && v > 0)
    CmdShow(v);
  else
    CmdRefresh();
  return CmdEndCode(result);
}

int16_t CmdFindCommand(int16_t id, int32_t argument) {
  switch (id) {
  case 201:
  case 206:
  case 241:
  case 242: return CmdEditFamily(id);
  case 202: {
    int32_t family = ShowEditSpousesDlg(CmdFamily());
    if (family > 0) CmdShow(family);
    return CMD_DONE;
  }
  case 203: {
    int32_t family = ShowEditParentsDlg(CmdFamily());
    if (family != 0)
      CmdShow(family);
    else
      CmdRefresh();
    return CMD_DONE;
  }
  case 208: {
    int16_t end = ShowMailingAddressDlg(CmdFamily());
    if (end == 1) CmdRefresh();
    if (end == END_LIST) return CmdDispatch(554, 0);
    return CMD_DONE;
  }
  case 212: return CmdEndCode(ShowLogsDlg());
  case 213:
  case 611: CardCopyToClipboard(); return CMD_DONE;
  case 231:
  case 232:
    if (int32_t p = NamedPartner(id == 232); p > 0) {
      if (ShowEditPersonDlg(p, 0, EDIT_PAGE_NAME) == 1) CmdShow(CmdFamily());
    }
    return CMD_DONE;
  case 301: return FindPerson();
  case 302: return ShowFindAnythingDlg() == END_LIST ? CmdShowList(1) : CMD_DONE;
  case 303: {
    int32_t source = ShowFindSourcesDlg();
    int32_t result = CMD_DONE;
    if (source != 0 && ShowSourceListDlg(6, reinterpret_cast<intptr_t>(&result), source) == -1)
      return CmdDispatch(396, 0);
    return CmdEndCode(result);
  }
  case CMD_RUN_PRESET:
    return FindRunPresetCommand(argument) == END_LIST ? CmdShowList(1) : CMD_DONE;
  case 306: {
    const CardCouple& c = gCurrentCouple;
    int32_t person = c.husband ? c.husband : c.wife;
    if (person == 0) return CMD_DONE;
    int32_t inOut = person;
    int16_t end = ShowOverviewDlg(reinterpret_cast<intptr_t>(&inOut));
    if (end == 1 && inOut > 0) CmdShowQuietly(inOut); // the family chosen in the chart
    return CmdEndCode(end);
  }
  case 312:
    if (ShowReplaceDlg() == 1) CmdRefresh();
    return CMD_DONE;
  case 315:
    if (ShowMarkGroupsDlg(CmdFamily()) == 105) return CmdDispatch(302, 0);
    CmdRefresh();
    return CMD_DONE;
  case 319:
  case 320: CmdFlipMark(NamedPartner(id == 320)); return CMD_DONE;
  case 331:
  case CMD_GO_PERSON_ID:
  case 635: GoToPersonId(id, argument); return CMD_DONE;
  case 332:
  case CMD_GO_FAMILY_ID: GoToFamilyId(argument); return CMD_DONE;
  case 551:
  case 70: {
    int32_t v = CmdFamily();
    int16_t end = ShowIndexDlg(reinterpret_cast<intptr_t>(&v), 551);
    if (end == 1 && v > 0)
      CmdShow(v);
    else
      CmdRefresh();
    CardPaint(gCardWnd);
    return CmdEndCode(end);
  }
  case 552:
  case 392: return ListPair(id, 2, id == 392);
  case 553:
  case 393:
  case 663: return ListPair(id, 3, id == 393);
  case 555:
  case 395: return ListPair(id, 5, id == 395);
  case 554:
    if (ShowMailingAddressesDlg() == END_LIST) return CmdShowList(4);
    return CMD_DONE;
  case 394: return CmdShowList(4);
  case 557: return Sources(argument);
  case 396: return CmdShowList(6);
  case 391: return CmdShowList(1);
  case 558: return CmdEndCode(ShowAgesDlg(CmdFamily()));
  case 571:
  case 572: return CmdEndCode(ShowStatisticsDlg(id == 571 ? 0 : 1));
  case 662:
    // The calendar of the coming days, when the file asks for it at start-up.
    return CalendarRunStartup() == END_LIST ? CmdShowList(CALENDAR_PREV_LIST) : CMD_DONE;
  default: return CMD_NO_ROW;
  }
}
