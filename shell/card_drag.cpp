// The drop rules of the family card. Every link change goes through the record model's link
// operations, which keep both sides consistent; a refused drop changes nothing.
#include "shell/card_drag.h"

#include "core/person_links.h"
#include "core/person_names.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "platform/os_system.h"
#include "platform/win_types.h"
#include "shell/card_elements.h"
#include "shell/nav_history.h"
#include "shell/shared_numbers.h"
#include "shell/trash_drop.h"
#include "ui/dialog_shells.h"

// Decides whether one card element may be dropped on another and, when it is not just a test,
// carries the drop out. CardDropElement turns the source id into a person and a family with
// CardGetElementPerson, then branches on the target; drops on the trash can go on to
// CardDropOnTrash. The ids resolve against gCardDropCouple, so CardSetDropCouple has to supply the
// couple first. In each branch the refusals come before the test answer and the changes after it,
// so a test run leaves the model as it was. What the card should show next is left in
// gPendingFamily for the caller to collect.
CardCouple gCardDropCouple{};

namespace {

constexpr int32_t COUPLE_NAMES_SIZE = 512;
constexpr int16_t ID_OVERVIEW = 74;

// Reset to 0 at the start of each real drop in CardDropElement; a test run leaves it alone.
int32_t gPendingFamily = 0;

bool IsChildSlot(int16_t id) {
  return id >= CARD_ID_FIRST_CHILD && id <= CARD_ID_LAST_CHILD;
}

// Both conditions are needed: an empty couple can still carry the id of the family shown before.
bool HasFamily(const CardCouple& c) {
  return !c.empty && c.familyId > 0;
}

// The child a child slot shows; 0 for an empty slot and for "More...", which stands in the
// twentieth slot of a family of more than twenty and shows nobody.
int32_t ChildPerson(const CardCouple& c, int16_t slot) {
  if (slot < 0 || slot >= c.childCount) return 0;
  // With 20 children slot 19 is a real child; with 21 the same slot is the button and answers 0.
  if (slot == CARD_ID_LAST_CHILD - CARD_ID_FIRST_CHILD && c.childCount > 20) return 0;
  // The link is copied because LinkSplitChild works through a pointer; the couple's own entry must
  // stay as it is. What remains in the copy is the plain person number.
  ChildLink link = c.children[slot];
  LinkSplitChild(&link, nullptr, nullptr);
  return static_cast<int32_t>(link);
}

// A parent spot of the husband's (12, 14) or wife's (32, 34) side.
int16_t DropOnParentSpot(int16_t source, int16_t target, int32_t person, int32_t family) {
  const CardCouple& c = gCardDropCouple;
  bool husbandSide = target < CARD_ID_WIFE;
  int32_t partner = husbandSide ? c.husband : c.wife;
  int32_t parents = husbandSide ? c.husbandParents : c.wifeParents;
  int16_t role = (target == 12 || target == 32) ? 1 : 2;
  // The person and family were read by the caller beforehand, because a Trash row is gone after
  // this call.
  CardDetachDragSource(source, person, family);
  int32_t father = 0, mother = 0;
  if (parents) FamilyGetPartners(parents, &father, &mother);
  // First choice: the partner already has a parent family with the wanted place free. For target
  // 14 the role is 2, so a family with a father but no mother takes the person as its mother.
  if (person && parents && (role == 1 ? father : mother) == 0) {
    FamilySetPartner(parents, person, role);
    return 1;
  }
  // Otherwise the partner becomes a child of the dropped family. A person without a family gets
  // one here, so that there is something to add the child to.
  if (!family && person) family = PersonEnsureFamily(person);
  if (family) FamilyAddChild(family, partner);
  return 1;
}

// The recalls are switched on for the push and then put back to their former setting, so an
// explicit drop counts even while they are off. A family without a given person pushes both
// partners, the husband first.
void PushRecallsOf(int32_t person, int32_t family) {
  int16_t wasOn = NavRecallsOn();
  NavSetRecallsOn(1);
  if (person) {
    NavPushRecall(person);
  } else {
    int32_t husband = 0, wife = 0;
    FamilyGetPartners(family, &husband, &wife);
    if (husband) NavPushRecall(husband);
    if (wife) NavPushRecall(wife);
  }
  NavSetRecallsOn(wasOn);
}

bool FamilyHasPartner(int32_t family) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(family, &husband, &wife);
  return husband || wife;
}

int16_t DropCoupleOnTrash(int16_t test) {
  const CardCouple& c = gCardDropCouple;
  if (!HasFamily(c)) return 0;
  if (test) return 1;
  int32_t family = c.familyId;
  // With Ctrl held the family is only handed to the Trash: no question is asked and nothing is
  // deleted here.
  if (OsKeyIsDown(VK_CONTROL)) return TrashAddDropped(family, 0, 1, 0);
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(family, &husband, &wife);
  if (husband || wife) {
    char names[COUPLE_NAMES_SIZE] = "";
    FamilyCoupleNames(family, names, 1, 1);
    // Any answer but 1 leaves before the first change. A family without partners is deleted
    // without a question.
    if (MsgBoxShowText(MSG_DELETE_FAMILY, names) != 1) return 0;
  }
  // The partners' ids were read above and the children are unlinked while the family still exists;
  // after FamilyDelete neither could be looked up through it.
  FamilyUnlinkChildren(family);
  FamilyDelete(family);
  if (husband) TrashAddDropped(husband, family, 4, 0);
  if (wife) TrashAddDropped(wife, family, 4, 0);
  return 1;
}

} // namespace

// A null couple clears the copy, after which the card's own person and family spots resolve to 0.
void CardSetDropCouple(const CardCouple* couple) {
  gCardDropCouple = couple ? *couple : CardCouple{};
}

int32_t CardPendingFamily(int32_t value) {
  int32_t old = gPendingFamily;
  gPendingFamily = value;
  return old;
}

void CardGetElementPerson(int16_t source, int32_t* person, int32_t* family) {
  const CardCouple& c = gCardDropCouple;
  *person = *family = 0;
  // A partner comes with the couple's family, a parent with the family the partner is a child of:
  // source 32 gives wifeFather and wifeParents.
  switch (source) {
  case 10: *person = c.husband, *family = c.familyId; break;
  case 12: *person = c.husbandFather, *family = c.husbandParents; break;
  case 14: *person = c.husbandMother, *family = c.husbandParents; break;
  case 25:
  case 49: *family = c.familyId; break;
  case 30: *person = c.wife, *family = c.familyId; break;
  case 32: *person = c.wifeFather, *family = c.wifeParents; break;
  case 34: *person = c.wifeMother, *family = c.wifeParents; break;
  default:
    // No family is set for a child here, so the fallback below supplies the child's own preferred
    // family, not the couple's.
    if (IsChildSlot(source)) *person = ChildPerson(c, static_cast<int16_t>(source - 50));
    if (source >= CARD_TRASH_ROW_BASE)
      TrashGetAt(static_cast<int16_t>(source - CARD_TRASH_ROW_BASE), person, family);
    break;
  }
  if (*person && !*family) *family = PersonGetPreferredFamily(*person);
  // Callers test the family with a plain zero check, so a negative id is turned into none.
  if (*family < 0) *family = 0;
}

void CardDetachDragSource(int16_t source, int32_t person, int32_t family) {
  (void)person;
  // This comes before the Ctrl test, so a row leaves the Trash whether or not Ctrl is held.
  if (source >= CARD_TRASH_ROW_BASE) {
    TrashRemoveAt(static_cast<int16_t>(source - CARD_TRASH_ROW_BASE));
    return;
  }
  if (OsKeyIsDown(VK_CONTROL)) return;
  const CardCouple& c = gCardDropCouple;
  // Each case cuts the link on both sides, in the family and in the person. For a parent spot the
  // link cut is the partner's as a child, not the parent's: source 12 takes the husband out of his
  // parents' family.
  switch (source) {
  case 12:
  case 14:
    FamilyRemoveChild(family, c.husband);
    PersonRemoveParentFamily(c.husband, family);
    break;
  case 32:
  case 34:
    FamilyRemoveChild(family, c.wife);
    PersonRemoveParentFamily(c.wife, family);
    break;
  case 10:
    FamilySetPartner(c.familyId, 0, 1);
    PersonRemoveSpouseFamily(c.husband, c.familyId);
    break;
  case 30:
    FamilySetPartner(c.familyId, 0, 2);
    PersonRemoveSpouseFamily(c.wife, c.familyId);
    break;
  default:
    if (IsChildSlot(source)) {
      int32_t child = ChildPerson(c, static_cast<int16_t>(source - 50));
      FamilyRemoveChild(c.familyId, child);
      PersonRemoveParentFamily(child, c.familyId);
    }
    break;
  }
}

int16_t CardDropElement(int16_t source, int16_t target, int16_t test) {
  const CardCouple& c = gCardDropCouple;
  int32_t person = 0, family = 0;
  CardGetElementPerson(source, &person, &family);
  bool fromTrash = source >= CARD_TRASH_ROW_BASE;
  if (!test) gPendingFamily = 0;
  switch (target) {
  case 10:
  case 30: {
    // A family row of the Trash carries nobody to make a partner of: it stays in the Trash.
    if (!fromTrash || !person || !HasFamily(c)) return 0;
    if (person == c.husband || person == c.wife) return 0; // already a partner here
    if (test) return 1;
    CardDetachDragSource(source, person, family);
    bool husbandSpot = target == CARD_ID_HUSBAND;
    // A free place is filled in the couple's own family. A taken one starts a new family with the
    // other partner: person 12 dropped on husband 7 of wife 9 makes a family of 12 and 9, which
    // becomes the pending one, and the old couple stays.
    if ((husbandSpot ? c.husband : c.wife) == 0)
      FamilySetPartner(c.familyId, person, husbandSpot ? 1 : 2);
    else
      gPendingFamily = husbandSpot ? FamilyNew(person, c.wife) : FamilyNew(c.husband, person);
    return 1;
  }
  case 12:
  case 14:
  case 32:
  case 34: {
    int32_t partner = target < CARD_ID_WIFE ? c.husband : c.wife;
    // Without the partner there is nobody to give these parents.
    if (!fromTrash || !partner || (!person && !family)) return 0;
    if (test) return 1;
    return DropOnParentSpot(source, target, person, family);
  }
  case CARD_ID_CHILD_AREA:
    if (!fromTrash || !person || !HasFamily(c)) return 0;
    if (person == c.husband || person == c.wife) return 0; // a partner is no child of its own
    if (test) return 1;
    // The link's own checks (a full family, a parent as child, a different surname) are
    // asked before the person leaves the Trash; a refusal leaves it there.
    if (FamilyCheckNewChild(c.familyId, person)) return 0;
    CardDetachDragSource(source, person, family);
    PersonEnsureFamily(person);
    FamilyAddChild(c.familyId, person);
    return 1;
  case CARD_ID_RECALLS:
    // A family without partners is refused because there would be nobody to push.
    if (fromTrash || !(person || (family && FamilyHasPartner(family)))) return 0;
    if (test) return 1;
    PushRecallsOf(person, family);
    gPendingFamily = -1;
    return 1;
  case ID_OVERVIEW: {
    // A person dropped here opens the Overview on that person; a family chosen there is shown.
    if (fromTrash || !person) return 0;
    if (test) return 1;
    // One variable carries the person into the dialog and the chosen family out of it, passed as
    // an address in an integer.
    int32_t inOut = person;
    if (ShowOverviewDlg(reinterpret_cast<intptr_t>(&inOut)) == 1 && inOut > 0)
      gPendingFamily = inOut;
    return 1;
  }
  case CARD_ID_BACK:
    if (fromTrash || !family) return 0;
    if (test) return 1;
    NavPushFamily(family);
    return 1;
  case CARD_ID_HOME:
    if (fromTrash || !family || family == SettingsHomeFamily()) return 0;
    if (test) return 1;
    SettingsSetHomeFamily(family);
    StoreSaveSettings();
    return 1;
  case CARD_ID_TRASH: return CardDropOnTrash(source, test);
  default:
    if (IsChildSlot(target)) {
      if (!IsChildSlot(source) || source == target || !HasFamily(c)) return 0;
      // Empty slots and "More..." answer 0 here and are refused, since there is no child to move.
      if (!ChildPerson(c, static_cast<int16_t>(source - 50)) ||
          !ChildPerson(c, static_cast<int16_t>(target - 50)))
        return 0;
      if (test) return 1;
      // Target index first, source index second: dragging slot 52 onto slot 50 calls with 0 and 2.
      FamilyMoveChild(c.familyId, static_cast<int16_t>(target - 50),
                      static_cast<int16_t>(source - 50));
      return 1;
    }
    return 0;
  }
}

int16_t CardDropOnTrash(int16_t source, int16_t test) {
  // A full Trash refuses every source, even those below that only clear a history and add no row.
  if (TrashIsFull()) return 0;
  const CardCouple& c = gCardDropCouple;
  switch (source) {
  case CARD_ID_RECALLS:
    if (!test) NavClearRecalls();
    return 1;
  case CARD_ID_BACK:
  case CARD_ID_FORWARD:
    if (NavFamilyCount(0) == 0) return 0;
    if (!test) NavClearFamilyHistory();
    return 1;
  case CARD_ID_MARRIAGE: return DropCoupleOnTrash(test);
  // Father and mother spot give the same result: the parent family goes in together with the
  // partner who is its child, not the single parent.
  case 12:
  case 14:
    if (!c.husband || !c.husbandParents) return 0;
    return TrashAddDropped(c.husbandParents, c.husband, 1, test);
  case 32:
  case 34:
    if (!c.wife || !c.wifeParents) return 0;
    return TrashAddDropped(c.wifeParents, c.wife, 1, test);
  case 10:
    if (!HasFamily(c)) return 0;
    return TrashAddDropped(c.husband, c.familyId, 2, test);
  case 30:
    if (!HasFamily(c)) return 0;
    return TrashAddDropped(c.wife, c.familyId, 2, test);
  default:
    if (IsChildSlot(source) && HasFamily(c)) {
      int32_t child = ChildPerson(c, static_cast<int16_t>(source - 50));
      if (!child) return 0;
      return TrashAddDropped(child, c.familyId, 3, test);
    }
    return 0;
  }
}
