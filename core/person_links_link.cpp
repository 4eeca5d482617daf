// Adding children and partners, the checks before a child is linked, the order of a couple's
// partners by sex, and the order of a family's children.
#include "core/person_links.h"
#include "core/person_links_internal.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/services/history.h"
#include "core/services/messages.h"
#include "core/services/name_index.h"
#include "core/str_compare.h"
#include "platform/os_system.h"

#include <algorithm>
#include <utility>

using namespace links;

namespace {

constexpr int16_t MSG_FAMILY_FULL = 15;
constexpr int16_t MSG_LINK_CHILD_ASK = 33;
constexpr int16_t MSG_CHILD_IS_PARENT = 34;
constexpr int16_t NAME_MAX = 255;

// An id already in the range counts as room even when all slots are filled, because LinkAddId then
// leaves the range as it is. With a full range that lists family 7, a check for 7 passes and a
// check for a new family 9 fails.
bool HasRoomFor(MemHandle rec, int32_t id, int16_t firstTag, int16_t maxCount) {
  return RangeFind(rec, id, firstTag, maxCount) >= 0 ||
         RangeCount(rec, firstTag, maxCount) < maxCount;
}

// Whether the person is one of the partners of a partner's preferred parent family.
bool IsParentOf(int32_t personId, int32_t partnerId) {
  if (partnerId < 1) return false;
  // PersonGetParents reads through gPersonRec and gFamilyRec, so callers copy what they need from
  // both buffers before asking.
  int32_t father = 0, mother = 0;
  if (PersonGetParents(partnerId, &father, &mother) == 0) return false;
  return (father && SameId(father, personId)) || (mother && SameId(mother, personId));
}

// Sex 2 in the husband slot swaps unless the wife slot is also 2; sex 1 in the wife slot swaps
// unless the husband slot is also 1. So 2 and 1 swap, while 1 and 1 or 2 and 2 stay, and a second
// run does not swap a couple back.
bool SwapNeeded(int32_t husband, int32_t wife) {
  int16_t hs = PersonGetSex(husband);
  int16_t ws = PersonGetSex(wife);
  return (husband && hs == 2 && ws != 2) || (wife && ws == 1 && hs != 1);
}

// Only the family record changes: a person lists a family without saying which slot they hold
// there, so the spouse links stay valid. familyRec must already hold the family familyId.
void SwapPartners(MemHandle familyRec, int32_t familyId) {
  int32_t husband = GetLong(familyRec, TAG_HUSBAND);
  int32_t wife = GetLong(familyRec, TAG_WIFE);
  RecSetLong(familyRec, TAG_HUSBAND, wife);
  RecSetLong(familyRec, TAG_WIFE, husband);
  StoreFamily(familyRec, familyId);
}

} // namespace

int16_t FamilyAddChild(int32_t familyId, int32_t personId) {
  if (familyId < 1 || personId < 1) return -1;
  // Both sides are checked before either changes, so a refusal leaves no half link.
  if (!LoadPerson(gPersonRec, personId)) return -1;
  if (!HasRoomFor(gPersonRec, familyId, TAG_PARENTS, LINK_MAX_PARENTS)) return -1;
  // Adding the link touches the partners; the child is stamped, written and recalled last,
  // once, which leaves the same stamps and Recalls as touching everyone again would.
  int16_t index = FamilyAddChildLink(familyId, personId);
  if (index < 0) return -1;
  // Stamping the partners passed their records through gPersonRec, so the child has to be read
  // again; writing the buffer as it stands would store a partner under the child's number.
  if (LoadPerson(gPersonRec, personId)) {
    LinkAddId(gPersonRec, familyId, TAG_PARENTS, LINK_MAX_PARENTS);
    RecStampChanged(gPersonRec);
    StorePerson(gPersonRec, personId);
    NavPushRecall(personId);
  }
  return index;
}

// Family side only; the caller adds the family to the person's parents. The family is stored
// before the stamping because FamilyStampPartners rereads it into gFamilyRec, which would drop an
// unsaved slot.
int16_t FamilyAddChildLink(int32_t familyId, int32_t personId) {
  if (!LoadFamily(gFamilyRec, familyId)) return -1;
  int16_t index = FamilyRecAddChild(gFamilyRec, personId);
  if (index < 0) return -1;
  StoreFamily(gFamilyRec, familyId);
  FamilyStampPartners(familyId);
  return index;
}

// Changes the record in memory and leaves the writing to the caller. A child already listed
// answers its slot and keeps its mark and status bits; a new one is stored as a bare id in the
// first slot without a child, which may be the slot of the no-children marker.
int16_t FamilyRecAddChild(MemHandle familyRec, int32_t personId) {
  // An id with no person bits would overwrite the no-children marker with nothing.
  if (PersonIdOf(personId) == 0) return -1;
  int16_t freeSlot = -1;
  for (int16_t i = 0; i < LINK_MAX_CHILDREN; ++i) {
    auto v = static_cast<ChildLink>(GetLong(familyRec, static_cast<int16_t>(TAG_CHILDREN + i)));
    if (!LinkChildPresent(v, i)) {
      freeSlot = i;
      break;
    }
    if (SameId(static_cast<int32_t>(v), personId)) return i;
  }
  if (freeSlot < 0) return -1;
  RecSetLong(familyRec, static_cast<int16_t>(TAG_CHILDREN + freeSlot), PersonIdOf(personId));
  return freeSlot;
}

// Person side only. Answers 1 when a link was added, and 0 when the person is missing, already
// lists the family or has no free slot.
int16_t PersonAddParentFamily(int32_t personId, int32_t familyId) {
  if (!LoadPerson(gPersonRec, personId)) return 0;
  if (!LinkAddId(gPersonRec, familyId, TAG_PARENTS, LINK_MAX_PARENTS)) return 0;
  StorePerson(gPersonRec, personId);
  return 1;
}

// Role 1 fills the husband slot and role 2 the wife slot; an id below 1 empties it. Answers 0 when
// done and 1 when refused. Someone who held the slot before keeps the family in their own list.
int16_t FamilySetPartner(int32_t familyId, int32_t personId, int16_t role) {
  // Pruning can free spouse slots, so it comes before the room check. It also reads other records
  // into both shared buffers, so the loads below must follow it.
  if (personId > 0) PersonPruneEmptyFamilies(personId);
  if (role != 1 && role != 2) return 1;
  if (personId > 0) {
    if (!LoadPerson(gPersonRec, personId)) return 1;
    if (!HasRoomFor(gPersonRec, familyId, TAG_SPOUSES, LINK_MAX_SPOUSES)) return 1;
  }
  if (!LoadFamily(gFamilyRec, familyId)) return 1;
  RecSetLong(gFamilyRec, role == 1 ? TAG_HUSBAND : TAG_WIFE,
             personId > 0 ? PersonIdOf(personId) : 0);
  StoreFamily(gFamilyRec, familyId);
  if (personId < 1) return 0;
  int32_t wife = GetLong(gFamilyRec, TAG_WIFE);
  if (LoadPerson(gPersonRec, personId)) {
    LinkAddId(gPersonRec, familyId, TAG_SPOUSES, LINK_MAX_SPOUSES);
    StorePerson(gPersonRec, personId);
    NavPushRecall(personId);
  }
  // Her married name follows her husband.
  if (role == 1 && wife) IndexUpdatePerson(wife);
  return 0;
}

// Answers 0 to go ahead and 1 to refuse. Children fill their slots without gaps, so a value in the
// last slot means the family is full. Without a person, fullness is the only question.
int16_t FamilyCheckNewChild(int32_t familyId, int32_t personId) {
  LoadFamily(gFamilyRec, familyId);
  if (GetLong(gFamilyRec, static_cast<int16_t>(TAG_CHILDREN + LINK_MAX_CHILDREN - 1)) != 0) {
    MsgBoxShow(MSG_FAMILY_FULL, 0);
    return 1;
  }
  if (personId < 1) return 0;
  // Both ids are copied first, since IsParentOf replaces the family held in gFamilyRec.
  int32_t husband = GetLong(gFamilyRec, TAG_HUSBAND);
  int32_t wife = GetLong(gFamilyRec, TAG_WIFE);
  // The partner checks run for a lone wife too: she cannot become her own child.
  if ((husband && SameId(husband, personId)) || (wife && SameId(wife, personId)) ||
      IsParentOf(personId, husband) || IsParentOf(personId, wife)) {
    MsgBoxShow(MSG_CHILD_IS_PARENT, 0);
    return 1;
  }
  if (!husband) return 0;
  if (!LoadPerson(gPersonRec, personId)) return 0;
  // The last-name question is put only for a child with no parent family yet; one who has a family
  // passes without it.
  if (GetLong(gPersonRec, TAG_PARENTS) != 0) return 0;
  char childName[NAME_MAX + 1];
  char husbandName[NAME_MAX + 1];
  RecGetString(gPersonRec, TAG_LAST_NAME, childName, NAME_MAX);
  LoadPerson(gPersonRec2, husband);
  RecGetString(gPersonRec2, TAG_LAST_NAME, husbandName, NAME_MAX);
  if (StrCompareNoCase(childName, husbandName) == 0) return 0;
  return MsgBoxShowPair(MSG_LINK_CHILD_ASK, familyId, personId) == 1 ? 0 : 1;
}

int16_t FamilyCheckPartnerSex(int32_t personId, int32_t familyId) {
  LoadFamily(gFamilyRec, familyId);
  int32_t husband = GetLong(gFamilyRec, TAG_HUSBAND);
  int32_t wife = GetLong(gFamilyRec, TAG_WIFE);
  bool isHusband = husband && SameId(husband, personId);
  bool isWife = wife && SameId(wife, personId);
  if (personId < 1 || (!isHusband && !isWife)) {
    OsBeep();
    return 1;
  }
  int16_t hs = PersonGetSex(husband);
  int16_t ws = PersonGetSex(wife);
  // The person asked about decides: a husband of sex 2 beside a wife of sex 1 is swapped, but a
  // wife of sex 2 is kept whatever the husband's sex. Equal sexes stay, as a swap would gain
  // nothing.
  bool keep = (isHusband && hs != 2) || (!isHusband && ws != 1) || (hs == ws);
  if (!keep) SwapPartners(gFamilyRec, familyId);
  return 0;
}

void PersonFixPartnerOrder(int32_t personId) {
  if (!LoadPerson(gPersonRec2, personId)) return;
  int32_t families[LINK_MAX_SPOUSES];
  int16_t count = RangeCopy(gPersonRec2, TAG_SPOUSES, LINK_MAX_SPOUSES, families);
  for (int16_t i = 0; i < count; ++i) {
    if (!LoadFamily(gFamilyRec, families[i])) continue;
    int32_t husband = GetLong(gFamilyRec, TAG_HUSBAND);
    int32_t wife = GetLong(gFamilyRec, TAG_WIFE);
    if (SwapNeeded(husband, wife)) SwapPartners(gFamilyRec, families[i]);
  }
}

void FamilyFixChildrenPartnerOrder(int32_t familyId) {
  if (!LoadFamily(gFamilyRec, familyId)) return;
  // The links are copied out because fixing each child's own families loads those families into
  // gFamilyRec.
  ChildLink children[LINK_MAX_CHILDREN];
  int16_t count = ChildLinks(gFamilyRec, children);
  for (int16_t i = 0; i < count; ++i)
    PersonFixPartnerOrder(PersonIdOf(children[i]));
}

// Target is the position to insert before, counted with the child still in place. From A B C D,
// child 0 to target 3 gives B C A D, and child 3 to target 1 gives A D B C. Target child + 1 would
// change nothing as an insertion, so it swaps the two neighbours instead.
void FamilyMoveChild(int32_t familyId, int16_t target, int16_t child) {
  if (!LoadFamily(gFamilyRec, familyId)) return;
  ChildLink links[LINK_MAX_CHILDREN];
  int16_t count = ChildLinks(gFamilyRec, links);
  if (child < 0 || child >= count || target < 0 || target > count || target == child) return;
  if (target == child + 1) {
    if (target >= count) return; // the last child has no neighbour to swap with
    std::swap(links[child], links[target]);
  } else if (target < child) {
    std::rotate(links + target, links + child, links + child + 1);
  } else {
    std::rotate(links + child, links + child + 1, links + target);
  }
  // Whole link values are written back, so mark and status travel with the child.
  for (int16_t i = 0; i < count; ++i)
    RecSetLong(gFamilyRec, static_cast<int16_t>(TAG_CHILDREN + i), static_cast<int32_t>(links[i]));
  StoreFamily(gFamilyRec, familyId);
  FamilyStampPartners(familyId);
}
