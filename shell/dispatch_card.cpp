// Presses on the family card's elements: the partners and their parents, the view lines, the
// marriage line, the child buttons, the toolbar and the status bar's parts, drops and the
// elements' pop-ups; and the Edit Family dialog that several of them open.
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/res_strings.h"
#include "core/services/card.h"
#include "core/settings_block.h"
#include "editing/edit_dialogs.h"
#include "platform/os_system.h"
#include "shell/card_drag.h"
#include "shell/card_elements.h"
#include "shell/card_menus.h"
#include "shell/dispatch_internal.h"
#include "shell/ext_prog.h"
#include "shell/frame.h"
#include "shell/nav_history.h"
#include "shell/person_views.h"
#include "tools/direct_lines.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"

#include <string>

namespace {

constexpr int VK_CONTROL_KEY = 0x11;
constexpr int16_t MSG_HOME_CARD = 47;
constexpr int16_t STR_DIRECT_LINE = 2327;
constexpr int16_t FIRST_CHILD_STATUS_FIELD = 119;

// The kinds of the entries of a person's view box.
enum ViewEntryKind : int16_t {
  VIEW_EVENT = 2,
  VIEW_FACT = 3,
  VIEW_NOTE = 4,
  VIEW_FLAGS = 5,
  VIEW_ID = 6,
  VIEW_CHANGED = 7,
  VIEW_MARK = 8,
  VIEW_USER_ID = 9,
};

bool CtrlHeld() {
  return OsKeyIsDown(VK_CONTROL_KEY);
}

int32_t ChildPerson(int16_t slot) {
  if (slot < 0 || slot >= LINK_MAX_CHILDREN) return 0;
  uint32_t link = gCurrentCouple.children[slot];
  if (!LinkChildPresent(link, slot)) return 0;
  return static_cast<int32_t>(link & LINK_ID_MASK);
}

void PartnerPressed(int16_t id) {
  // Another view than the first goes back to the first before anything is edited. A file
  // without views has nothing to go back to.
  if (gFirstViewId != 0 && gCurrentViewId != gFirstViewId) {
    CmdDispatch(CMD_SET_VIEW, 0);
    return;
  }
  int32_t partner = id == CARD_ID_HUSBAND ? gCurrentCouple.husband : gCurrentCouple.wife;
  if (partner == 0) {
    CmdDispatch(id == CARD_ID_HUSBAND ? 401 : 402, 0);
    return;
  }
  if (ShowEditPersonDlg(partner, 0, EDIT_PAGE_NAME) == 1) CmdRefresh();
}

void ViewLinePressed(int16_t id, int32_t argument) {
  int32_t person = id == 11 ? gCurrentCouple.husband : gCurrentCouple.wife;
  if (person < 1 || !ListRecordExists(REC_PERSON, person)) return;
  int16_t field = static_cast<int16_t>(argument >> 16);
  switch (static_cast<int16_t>(argument & 0xFFFF)) {
  case VIEW_EVENT: CmdEditPersonOnPage(person, EDIT_PAGE_EVENTS, field); break;
  case VIEW_FACT: CmdEditPersonOnPage(person, EDIT_PAGE_FACTS, field); break;
  case VIEW_NOTE: CmdEditPersonOnPage(person, EDIT_PAGE_NOTES, field); break;
  case VIEW_FLAGS: CmdEditPersonOnPage(person, EDIT_PAGE_FLAGS, 0); break;
  case VIEW_ID: CmdDispatch(id == 11 ? CMD_GO_PERSON_ID : 635, 0); break;
  case VIEW_MARK: CmdFlipMark(person); break;
  case VIEW_USER_ID: CmdEditPersonOnPage(person, EDIT_PAGE_NAME, EDIT_NAME_USER_ID); break;
  default: break; // the changed date and unknown kinds do nothing
  }
}

// A parent's button: that parents' family, or a new parent when there is none.
void ParentPressed(int32_t parents, int32_t partner, int16_t addCommand) {
  if (parents > 0)
    CmdShow(parents);
  else if (partner > 0)
    CmdDispatch(addCommand, 0);
  else
    CmdBeep();
}

void ChildPressed(int16_t slot) {
  if (CtrlHeld()) {
    // The child's direct-line mark flips; the button turns bold or plain at once.
    if (slot < 0 || slot >= LINK_MAX_CHILDREN) return;
    ChildLink link = DirectLineToggle(gCurrentCouple.familyId, slot);
    if (link == 0) return;
    gCurrentCouple.children[slot] = link;
    CardSetElementBold(static_cast<int16_t>(CARD_ID_FIRST_CHILD + slot), LinkChildIsDirect(link));
    return;
  }
  int32_t child = ChildPerson(slot);
  if (child < 1) return;
  int32_t family = PersonGetPreferredFamily(child);
  if (family > 0) CmdShow(family);
}

void HomePressed() {
  if (!CtrlHeld()) {
    CmdDispatch(307, 0);
    return;
  }
  SettingsSetHomeFamily(CmdFamily());
  CardShowElement(CARD_ID_HOME, 0);
  StoreSaveSettings();
  MsgBoxShow(MSG_HOME_CARD, 0);
}

void FindPersonPressed() {
  if (CtlWaitDoubleClick()) {
    if (ShowFindAnythingDlg() == 55) CmdShowList(1);
  } else {
    CmdDispatch(301, 0);
  }
}

void DropOnCard(int32_t argument) {
  int16_t source = static_cast<int16_t>(argument & 0xFFFF);
  int16_t target = static_cast<int16_t>((argument >> 16) & 0xFFFF);
  if (!CardDropElement(source, target, 0)) return;
  int32_t pending = CardPendingFamily(0);
  if (pending == -1) return;
  CmdShowQuietly(pending == 0 ? FamilyValidateId(CmdFamily()) : pending);
}

// The status text while a child button is held: its child status and whether it is on a
// direct line.
void ChildHint(int32_t elementId) {
  std::string text;
  if (elementId >= CARD_ID_FIRST_CHILD && elementId <= CARD_ID_LAST_CHILD) {
    uint32_t link = gCurrentCouple.children[elementId - CARD_ID_FIRST_CHILD];
    int16_t status = LinkChildStatus(link);
    if (status >= 1 && status <= 14) {
      char name[256] = {};
      FieldGetKindAndName(static_cast<int16_t>(FIRST_CHILD_STATUS_FIELD + status), name);
      text = name;
    }
    if (link != LINK_NO_CHILDREN && LinkChildIsDirect(link)) {
      if (!text.empty()) text += ' ';
      text += ResString(STR_DIRECT_LINE);
    }
  }
  FrameSetStatusHint(text.c_str());
}

} // namespace

int16_t CmdEditFamily(int16_t id) {
  int16_t page = 405;
  switch (id) {
  case 77:
  case 201: page = 406; break;
  case 241: page = 402; break;
  case 242: page = 401; break;
  default: break;
  }
  if (ShowEditFamilyDlg(CmdFamily(), page) == 1) {
    NavPushRecall(gCurrentCouple.husband);
    NavPushRecall(gCurrentCouple.wife);
  }
  CmdRefresh();
  return CMD_DONE;
}

void CmdEditPersonOnPage(int32_t person, int16_t page, int16_t field) {
  EditPersonSetStartField(field);
  ShowEditPersonDlg(person, 0, page);
  CmdShow(CmdFamily());
}

void CmdFlipMark(int32_t person) {
  if (person < 1 || !ListRecordExists(REC_PERSON, person)) return;
  ListSetFlag(REC_PERSON, person, 1, ListTestFlag(REC_PERSON, person, 1) ? 0 : 1);
  CmdRefresh();
}

int16_t CmdCardCommand(int16_t id, int32_t argument) {
  const CardCouple& c = gCurrentCouple;
  switch (id) {
  case CARD_ID_HUSBAND:
  case CARD_ID_WIFE: PartnerPressed(id); return CMD_DONE;
  case 11:
  case 31: ViewLinePressed(id, argument); return CMD_DONE;
  case 12: ParentPressed(c.husbandParents, c.husband, 405); return CMD_DONE;
  case 14: ParentPressed(c.husbandParents, c.husband, 407); return CMD_DONE;
  case 32: ParentPressed(c.wifeParents, c.wife, 406); return CMD_DONE;
  case 34: ParentPressed(c.wifeParents, c.wife, 408); return CMD_DONE;
  case 17:
  case 37: {
    int32_t reference = SettingsGetLong(FS_OFF_REL_REFERENCE);
    if (reference > 0 && ListRecordExists(REC_PERSON, reference)) {
      int32_t family = PersonGetPreferredFamily(reference);
      if (family > 0) CmdShow(family);
    }
    return CMD_DONE;
  }
  case CARD_ID_MARRIAGE:
  case CARD_ID_END_STATUS:
  case CARD_ID_END_DATE:
  case 77: return CmdEditFamily(id);
  case CARD_ID_LAST_CHILD:
    if (ChildPerson(20) > 0) return CmdDispatch(201, 0); // the button reads "More..."
    ChildPressed(CARD_ID_LAST_CHILD - CARD_ID_FIRST_CHILD);
    return CMD_DONE;
  case 70: return CmdDispatch(551, argument);
  case 73: FindPersonPressed(); return CMD_DONE;
  case 74: return CmdDispatch(306, 0);
  case CARD_ID_ADDRESS: return CmdDispatch(208, 0);
  case 78: ExtProgOpenWebPage(); return CMD_DONE;
  case CARD_ID_BACK: return CmdDispatch(308, 0);
  case CARD_ID_FORWARD: return CmdDispatch(309, 0);
  case CARD_ID_HOME: HomePressed(); return CMD_DONE;
  case CARD_ID_TRASH: ShowTrashDlg(); return CMD_DONE;
  case 85:
  case 87: {
    int32_t family = PersonNextMarkedFamily(CmdFamily(), id);
    if (family > 0) CmdShow(family);
    return CMD_DONE;
  }
  case 86: {
    int32_t family = ShowFindIdDlg(CmdFamily(), 0);
    if (family > 0) CmdShow(family);
    return CMD_DONE;
  }
  case CMD_DROP: DropOnCard(argument); return CMD_DONE;
  case 669:
  case 670:
    CardRunElementMenu(id, static_cast<int16_t>(argument), &gCurrentCouple);
    return CMD_DONE;
  case CMD_CHILD_HINT: ChildHint(argument); return CMD_DONE;
  default: break;
  }
  if (id >= CARD_ID_FIRST_CHILD && id < CARD_ID_LAST_CHILD) {
    ChildPressed(static_cast<int16_t>(id - CARD_ID_FIRST_CHILD));
    return CMD_DONE;
  }
  return CMD_NO_ROW;
}
