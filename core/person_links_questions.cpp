// The common link questions: a person's families, partners and children, a family's partners
// and children, and the counts over them.
#include "core/person_links.h"
#include "core/person_links_internal.h"
#include "core/record_buffers.h"
#include "core/services/card.h"
#include "core/services/progress.h"
#include "platform/os_system.h"
#include "platform/win_types.h"

using namespace links;

int32_t PersonGetSpouseFamily(int32_t personId, int16_t n) {
  if (n < 0 || n >= LINK_MAX_SPOUSES || !LoadPerson(gPersonRec, personId)) return 0;
  return GetLong(gPersonRec, static_cast<int16_t>(TAG_SPOUSES + n));
}

// Falls back to the first family when the preferred index is out of range or names an empty slot.
// With two families and index 3, slot 3 reads 0 and slot 0 is answered.
int32_t PersonGetPreferredFamily(int32_t personId) {
  if (!LoadPerson(gPersonRec, personId)) return 0;
  int16_t pref = GetShort(gPersonRec, TAG_PREF_SPOUSE);
  int32_t family = 0;
  if (pref >= 0 && pref < LINK_MAX_SPOUSES)
    family = GetLong(gPersonRec, static_cast<int16_t>(TAG_SPOUSES + pref));
  return family ? family : GetLong(gPersonRec, TAG_SPOUSES);
}

// In a gap-free range the number of filled slots is also the index of the first free one: families
// in slots 0 to 2 give 3. A full list gives LINK_MAX_SPOUSES, which is no valid slot, and a
// missing person gives 0.
int16_t PersonFreeSpouseSlot(int32_t personId) {
  if (personId < 1 || !LoadPerson(gPersonRec, personId)) return 0;
  return RangeCount(gPersonRec, TAG_SPOUSES, LINK_MAX_SPOUSES);
}

// Unlike the preferred spouse family, this has no fallback: an index that is out of range or names
// an empty slot answers 0, even if another parent family is listed.
int32_t PersonGetParentFamily(int32_t personId) {
  if (!LoadPerson(gPersonRec, personId)) return 0;
  int16_t pref = GetShort(gPersonRec, TAG_PREF_PARENTS);
  if (pref < 0 || pref >= LINK_MAX_PARENTS) return 0;
  return GetLong(gPersonRec, static_cast<int16_t>(TAG_PARENTS + pref));
}

// The parents are filled in only when both pointers are given; with one missing, the other stays
// 0. The family is answered either way.
int32_t PersonGetParents(int32_t personId, int32_t* father, int32_t* mother) {
  if (father) *father = 0;
  if (mother) *mother = 0;
  int32_t family = PersonGetParentFamily(personId);
  if (family && father && mother) FamilyGetPartners(family, father, mother);
  return family;
}

int32_t PersonGetSpouse(int32_t personId, int16_t n) {
  int32_t family = PersonGetSpouseFamily(personId, n);
  return family ? FamilyGetSpouseOf(personId, family) : 0;
}

// Steps through the families in a ring: with 4, 7 and 9, 7 leads to 9 and 9 back to 4. A family
// that is not listed, or is the only one, gives 0. Whole values are compared here, without masking
// to the low 24 bits.
int32_t PersonNextSpouseFamily(int32_t personId, int32_t familyId) {
  BusySetCursor(-1);
  int32_t families[LINK_MAX_SPOUSES];
  int16_t count = 0;
  if (LoadPerson(gPersonRec, personId))
    count = RangeCopy(gPersonRec, TAG_SPOUSES, LINK_MAX_SPOUSES, families);
  int32_t next = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (families[i] != familyId) continue;
    if (i + 1 < count)
      next = families[i + 1];
    else if (i > 0)
      next = families[0];
    // Leaving by break rather than return lets the closing BusySetCursor call run.
    break;
  }
  BusySetCursor(0);
  return next;
}

// Answers 0 when the family was read and 1 otherwise. Either pointer may be null. A successful
// call leaves the family in gFamilyRec, and many callers here rely on locals because of that
// overwrite.
int16_t FamilyGetPartners(int32_t familyId, int32_t* husband, int32_t* wife) {
  if (husband) *husband = 0;
  if (wife) *wife = 0;
  if (familyId <= 0) return 1;
  // For a record that does not exist, Load clears the buffer, so the partners read below come out
  // as 0 and not as those of the family read before.
  bool read = LoadFamily(gFamilyRec, familyId);
  if (husband) *husband = GetLong(gFamilyRec, TAG_HUSBAND);
  if (wife) *wife = GetLong(gFamilyRec, TAG_WIFE);
  return read ? 0 : 1;
}

// Someone who is not the husband gets the husband, even when they are no partner at all. With
// husband 5 and wife 8, person 5 gives 8, person 8 gives 5 and person 3 gives 5.
int32_t FamilyGetSpouseOf(int32_t personId, int32_t familyId) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  return (husband && SameId(husband, personId)) ? wife : husband;
}

// The fallback works one way: husband 0 and wife 8 give 8 when the husband is wanted, but husband
// 5 and wife 0 give 0 when the wife is wanted.
int32_t FamilyPickPartner(int32_t familyId, int16_t wantWife) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  return (wantWife || !husband) ? wife : husband;
}

int32_t FamilyGetChild(int32_t familyId, int16_t n, int16_t* mark, int16_t* status) {
  if (mark) *mark = 0;
  if (status) *status = 0;
  if (n < 0 || n >= LINK_MAX_CHILDREN || !LoadFamily(gFamilyRec, familyId)) return 0;
  auto link = static_cast<ChildLink>(GetLong(gFamilyRec, static_cast<int16_t>(TAG_CHILDREN + n)));
  // The slot number goes along with the value because the no-children marker in the first slot is
  // filled but names no child.
  if (!LinkChildPresent(link, n)) return 0;
  LinkSplitChild(&link, mark, status);
  return static_cast<int32_t>(link);
}

// Any partner makes the family not empty. Beyond that, mode 1 requires no first child, mode 2
// allows one child but not a second, and other modes ignore children. A family that does not exist
// reads as empty.
int16_t FamilyIsEmpty(int32_t familyId, int16_t mode) {
  LoadFamily(gFamilyRec, familyId);
  if (GetLong(gFamilyRec, TAG_HUSBAND) || GetLong(gFamilyRec, TAG_WIFE)) return 0;
  switch (mode) {
  case 1:
    return LinkChildPresent(static_cast<ChildLink>(GetLong(gFamilyRec, TAG_CHILDREN)), 0) ? 0 : 1;
  case 2: return GetLong(gFamilyRec, TAG_CHILDREN + 1) == 0 ? 1 : 0;
  default: return 1;
  }
}

int16_t FamilyRecCountPartners(MemHandle familyRec) {
  return static_cast<int16_t>((GetLong(familyRec, TAG_HUSBAND) != 0) +
                              (GetLong(familyRec, TAG_WIFE) != 0));
}

// Mode -2 counts children whose person is marked, -1 direct links, 0 all children, and any other
// mode the links with that status. Status 0 therefore cannot be counted on its own.
int16_t FamilyRecCountChildren(MemHandle familyRec, int16_t mode) {
  ChildLink children[LINK_MAX_CHILDREN];
  int16_t count = ChildLinks(familyRec, children);
  int16_t n = 0;
  for (int16_t i = 0; i < count; ++i) {
    ChildLink link = children[i];
    switch (mode) {
    case -2: n += IsMarked(PersonIdOf(static_cast<int32_t>(link))); break;
    case -1: n += LinkChildIsDirect(link); break;
    case 0: ++n; break;
    default: n += LinkChildStatus(link) == mode; break;
    }
  }
  return n;
}

// Keeps two kinds of zero apart: noChildren is 1 when the record says there are none, and 0 when
// nothing is recorded. The slots are cleared first so that children of a couple shown earlier do
// not remain past the new count.
int16_t FamilyRecLoadChildren(MemHandle familyRec, CardCouple* couple) {
  for (auto& c : couple->children)
    c = 0;
  couple->childCount = 0;
  couple->noChildren = 0;
  if (static_cast<ChildLink>(GetLong(familyRec, TAG_CHILDREN)) == LINK_NO_CHILDREN) {
    couple->noChildren = 1;
    return 0;
  }
  couple->childCount = ChildLinks(familyRec, couple->children);
  return couple->childCount;
}

// The two modes count different things: parent families without markedOnly, marked people with it.
// Two families with three marked partners between them give 2 and 3.
int16_t PersonRecCountParents(MemHandle personRec, int16_t markedOnly) {
  int32_t families[LINK_MAX_PARENTS];
  int16_t count = RangeCopy(personRec, TAG_PARENTS, LINK_MAX_PARENTS, families);
  if (!markedOnly) return count;
  int16_t marked = 0;
  for (int16_t i = 0; i < count; ++i) {
    int32_t father = 0, mother = 0;
    FamilyGetPartners(families[i], &father, &mother);
    marked += IsMarked(father) + IsMarked(mother);
  }
  return marked;
}

int16_t PersonCountSpouses(int32_t personId) {
  if (!LoadPerson(gPersonRec, personId)) return 0;
  return PersonRecCountSpouses(gPersonRec);
}

// A family counts only when both partner slots are filled, so three families of which one has a
// lone partner give 2.
int16_t PersonRecCountSpouses(MemHandle personRec) {
  int32_t families[LINK_MAX_SPOUSES];
  int16_t count = RangeCopy(personRec, TAG_SPOUSES, LINK_MAX_SPOUSES, families);
  int16_t n = 0;
  for (int16_t i = 0; i < count; ++i) {
    int32_t husband = 0, wife = 0;
    FamilyGetPartners(families[i], &husband, &wife);
    n += husband && wife;
  }
  return n;
}

int16_t PersonCountChildren(int32_t personId) {
  if (!LoadPerson(gPersonRec, personId)) return 0;
  return PersonRecCountChildren(gPersonRec);
}

// Adds up links and not distinct people: a child listed in two of the families counts twice. The
// array is scratch space, and only the count is used.
int16_t PersonRecCountChildren(MemHandle personRec) {
  int32_t families[LINK_MAX_SPOUSES];
  int16_t count = RangeCopy(personRec, TAG_SPOUSES, LINK_MAX_SPOUSES, families);
  int16_t n = 0;
  ChildLink children[LINK_MAX_CHILDREN];
  for (int16_t i = 0; i < count; ++i)
    if (LoadFamily(gFamilyRec, families[i])) n += ChildLinks(gFamilyRec, children);
  return n;
}

// Holding Shift makes the answer 0 before any record is read. Otherwise the first child slot
// settles each family, since a child can only follow filled slots.
int16_t PersonRecHasChildren(MemHandle personRec) {
  if (OsKeyIsDown(VK_SHIFT)) return 0;
  int32_t families[LINK_MAX_SPOUSES];
  int16_t count = RangeCopy(personRec, TAG_SPOUSES, LINK_MAX_SPOUSES, families);
  for (int16_t i = 0; i < count; ++i) {
    if (!LoadFamily(gFamilyRec, families[i])) continue;
    if (LinkChildPresent(static_cast<ChildLink>(GetLong(gFamilyRec, TAG_CHILDREN)), 0)) return 1;
  }
  return 0;
}

// Reads the husband slot of the last listed family without comparing it with the record's owner,
// so a husband's own record gives himself.
int32_t PersonRecLastHusband(MemHandle personRec) {
  int32_t families[LINK_MAX_SPOUSES];
  int16_t count = RangeCopy(personRec, TAG_SPOUSES, LINK_MAX_SPOUSES, families);
  if (count == 0) return 0;
  int32_t husband = 0;
  FamilyGetPartners(families[count - 1], &husband, nullptr);
  return husband;
}
