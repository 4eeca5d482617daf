// Adding people to the family on the card: a new or existing husband or wife, child, father
// or mother, or an unrelated person. A new person comes from the Edit Person dialog or from a
// typed name ("First /Last/"); an existing one from the Index or a typed record id. Every
// link goes through the record model's link operations, so both sides always agree, and a
// command that is refused or cancelled leaves no record behind.
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/services/messages.h"
#include "editing/edit_dialogs.h"
#include "shell/dispatch_internal.h"
#include "shell/shared_numbers.h"
#include "tools/feasibility.h"
#include "ui/dialog_shells.h"

namespace {

constexpr int16_t MSG_MAX_SPOUSES = 13;
constexpr int16_t MSG_MAX_CHILDREN = 15;
constexpr int16_t MSG_MOVE_CHILD = 18;
constexpr int16_t TEMPLATE_EDIT_PERSON = 194;
constexpr int16_t TEMPLATE_SELECT_SPOUSE = 139;
constexpr int16_t ANSWER_MOVE = 1;
constexpr int16_t ANSWER_DUPLICATE = 7;

bool PersonExists(int32_t id) {
  return id > 0 && ListRecordExists(REC_PERSON, id) != 0;
}

bool FamilyExists(int32_t id) {
  return id > 0 && ListRecordExists(REC_FAMILY, id) != 0;
}

int32_t ChildPersonAt(int16_t slot) {
  uint32_t link = gCurrentCouple.children[slot];
  return LinkChildPresent(link, slot) ? static_cast<int32_t>(link & LINK_ID_MASK) : 0;
}

// A new person of sex with the surname of donor: named from the typed text, or through the
// Edit Person dialog, which must end with OK; command and related tell the dialog's caption
// who the person is ("Father of ..."). 0 when none was made. The person is created only once
// the dialog can be shown, so a dialog not there yet writes nothing.
int32_t CreatePerson(int16_t sex, int32_t donor, const char* typedName, int16_t command,
                     int32_t related) {
  if (!typedName && !DlgShellAvailable(TEMPLATE_EDIT_PERSON)) {
    DlgShellRefuseVisibly(TEMPLATE_EDIT_PERSON);
    return 0;
  }
  int32_t person = PersonNew(sex);
  if (person < 1) return 0;
  if (typedName) {
    PersonSetNameFromText(person, typedName, donor);
    return person;
  }
  EditPersonSetNewRole(command, related);
  if (ShowEditPersonDlg(person, donor, EDIT_PAGE_NAME) != 1) {
    PersonDelete(person);
    return 0;
  }
  return person;
}

// An existing person: the typed id, or the one chosen in the Index in the given mode. A
// typed id that names nobody is answered with message 22. 0 when none.
int32_t ChooseExistingPerson(int32_t argument, int16_t mode) {
  int32_t person = argument;
  if (person <= 0) {
    int32_t chosen = 0;
    if (ShowIndexDlg(reinterpret_cast<intptr_t>(&chosen), mode) != 1) return 0;
    person = chosen;
  }
  if (!PersonExists(person)) {
    MsgBoxShow(MSG_INVALID_ID, 0);
    return 0;
  }
  return person;
}

// A child who already has parents: Move takes it out of that family, Duplicate keeps both.
// false when cancelled.
bool SettleOldParents(int32_t person, int32_t newFamily) {
  int32_t old = PersonGetParentFamily(person);
  if (old < 1 || old == newFamily) return true;
  switch (MsgBoxShowPair(MSG_MOVE_CHILD, old, person)) {
  case ANSWER_MOVE:
    FamilyRemoveChild(old, person);
    PersonRemoveParentFamily(person, old);
    return true;
  case ANSWER_DUPLICATE: return true;
  default: return false;
  }
}

// Undoes a new person with its own new family, when linking it further failed.
void DropNewPersonAndFamily(int32_t person, int32_t family) {
  if (family > 0) {
    FamilyRemovePartner(family, person);
    PersonRemoveSpouseFamily(person, family);
    FamilyDelete(family);
  }
  PersonDelete(person);
}

void AddPartner(int16_t id, int32_t argument) {
  const CardCouple& c = gCurrentCouple;
  int16_t role = (id == 401 || id == 411) ? 1 : 2;
  int32_t other = role == 1 ? c.wife : c.husband;
  if (other > 0 && PersonFreeSpouseSlot(other) == LINK_MAX_SPOUSES) {
    MsgBoxShow(MSG_MAX_SPOUSES, other);
    return;
  }
  const bool isNew = id == 401 || id == 402;
  int32_t person = 0;
  if (isNew) {
    int32_t donor = (role == 1 && c.husband == 0) ? ChildPersonAt(0) : 0;
    person =
        CreatePerson(role, donor, static_cast<const char*>(CmdArgToPointer(argument)), id, other);
  } else {
    person = ChooseExistingPerson(argument, id);
    // Someone already a partner here cannot be the other partner as well.
    if (person > 0 && (person == c.husband || person == c.wife)) {
      CmdBeep();
      return;
    }
  }
  if (person < 1) return;
  if (c.husband == 0 && c.wife == 0) role = PersonGetSex(person) == 2 ? 2 : 1;
  int32_t family = c.familyId;
  bool linked;
  if (!FamilyExists(family) || c.empty) {
    family = role == 2 ? FamilyNew(0, person) : FamilyNew(person, 0);
    linked = family > 0;
  } else if (role == 2) {
    if (c.wife == 0)
      linked = FamilySetPartner(family, person, 2) == 0;
    else
      linked = (family = FamilyNew(c.husband, person)) > 0;
  } else {
    if (c.husband == 0)
      linked = FamilySetPartner(family, person, 1) == 0;
    else
      linked = (family = FamilyNew(person, c.wife)) > 0;
  }
  if (!linked) {
    // The person has no free spouse slot left (or the family could not be written).
    if (isNew)
      PersonDelete(person);
    else
      MsgBoxShow(MSG_MAX_SPOUSES, person);
    return;
  }
  PersonFixPartnerOrder(person);
  CmdShowQuietly(family);
}

void AddChild(int16_t id, int32_t argument) {
  const CardCouple& c = gCurrentCouple;
  if (c.childCount >= LINK_MAX_CHILDREN) {
    MsgBoxShow(MSG_MAX_CHILDREN, 0);
    return;
  }
  int32_t family = c.familyId;
  if (c.empty || !FamilyExists(family)) {
    CmdBeep();
    return;
  }
  int32_t person = 0;
  int32_t ownFamily = 0;
  if (id == 403 || id == 404 || id == 645) {
    int16_t sex = id == 403 ? 1 : id == 404 ? 2 : 0;
    const char* typed = static_cast<const char*>(CmdArgToPointer(argument));
    // The feasibility check of the new child's dates compares them with this family's.
    if (!typed) FeasSetEditedFamily(family);
    person = CreatePerson(sex, c.husband, typed, id, family);
    if (person < 1) return;
    // A family of its own, so a click on the child's button shows a card with it as partner.
    ownFamily = id == 404 ? FamilyNew(0, person) : FamilyNew(person, 0);
  } else {
    person = ChooseExistingPerson(argument, id);
    if (person < 1) return;
    if (FamilyCheckNewChild(family, person) != 0) return;
    if (!SettleOldParents(person, family)) return;
  }
  if (FamilyAddChild(family, person) < 0) {
    CmdBeep();
    if (ownFamily > 0 || id == 403 || id == 404 || id == 645)
      DropNewPersonAndFamily(person, ownFamily);
    return;
  }
  PersonFixPartnerOrder(person);
  CmdRefresh();
}

void AddParent(int16_t id, int32_t argument) {
  const CardCouple& c = gCurrentCouple;
  const bool forWife = id % 2 == 0;
  int32_t child = (forWife || c.husband == 0) ? c.wife : c.husband;
  if (child < 1) {
    CmdBeep();
    return;
  }
  const bool mother = id == 407 || id == 408 || id == 417 || id == 418;
  if (id >= 405 && id <= 408) {
    int32_t parent = CreatePerson(mother ? 2 : 1, mother ? 0 : child,
                                  static_cast<const char*>(CmdArgToPointer(argument)), id, child);
    if (parent < 1) return;
    int32_t family = mother ? FamilyNew(0, parent) : FamilyNew(parent, 0);
    if (family < 1 || FamilyAddChild(family, child) < 0) {
      CmdBeep();
      DropNewPersonAndFamily(parent, family);
      return;
    }
    PersonFixPartnerOrder(parent);
    CmdShow(family);
    return;
  }
  // An existing parent: a family of the typed person chosen in Select Spouse, or one chosen
  // in the Index.
  int32_t family = 0;
  if (argument > 0) {
    if (!PersonExists(argument)) {
      MsgBoxShow(MSG_INVALID_ID, 0);
      return;
    }
    // Without its dialog Select Spouse would answer the person's id as if it were a family.
    if (!DlgShellAvailable(TEMPLATE_SELECT_SPOUSE)) {
      DlgShellRefuseVisibly(TEMPLATE_SELECT_SPOUSE);
      return;
    }
    family = ShowSelectSpouseDlg(argument);
    if (!PersonHasSpouseFamily(argument, family)) return;
  } else {
    int32_t chosen = 0;
    if (ShowIndexDlg(reinterpret_cast<intptr_t>(&chosen), mother ? 417 : 415) == 1) family = chosen;
  }
  if (family < 1 || !FamilyExists(family)) return;
  if (FamilyCheckNewChild(family, child) != 0) return;
  if (!SettleOldParents(child, family)) return;
  if (FamilyAddChild(family, child) < 0) CmdBeep();
  CmdShow(CmdFamily());
}

void AddUnrelated(int16_t id, int32_t argument) {
  int32_t person = CreatePerson(id == 251 ? 1 : 2, 0,
                                static_cast<const char*>(CmdArgToPointer(argument)), id, 0);
  if (person < 1) return;
  int32_t family = id == 251 ? FamilyNew(person, 0) : FamilyNew(0, person);
  if (family < 1) {
    PersonDelete(person);
    return;
  }
  PersonFixPartnerOrder(person);
  CmdShow(family);
}

} // namespace

int16_t CmdAddRelative(int16_t id, int32_t argument) {
  switch (id) {
  case 401:
  case 402:
  case 411:
  case 412: AddPartner(id, argument); return CMD_DONE;
  case 403:
  case 404:
  case 645:
  case 413:
  case 414:
  case 644: AddChild(id, argument); return CMD_DONE;
  case 405:
  case 406:
  case 407:
  case 408:
  case 415:
  case 416:
  case 417:
  case 418: AddParent(id, argument); return CMD_DONE;
  case 251:
  case 252: AddUnrelated(id, argument); return CMD_DONE;
  default: return CMD_NO_ROW;
  }
}
