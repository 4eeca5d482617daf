// Removing children and partners, dissolving families, and clearing a person's links before
// the person is deleted.
#include "core/person_links.h"
#include "core/person_links_internal.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/settings_block.h"

using namespace links;

namespace {

// Removes a family from a person's list (parents or spouses) and moves the preferred index
// with it; stamps and writes the person. Answers the families left, -1 when not readable.
int16_t RemoveFamilyFromPerson(int32_t personId, int32_t familyId, int16_t firstTag,
                               int16_t maxCount, int16_t prefTag) {
  if (!LoadPerson(gPersonRec, personId)) return -1;
  int16_t left = RangeCount(gPersonRec, firstTag, maxCount);
  int16_t removed = RangeRemove(gPersonRec, familyId, firstTag, maxCount, &left);
  if (removed >= 0) {
    // The index must follow its family as slots close up. With three families and index 2,
    // removing slot 0 makes it 1, still the same family; removing the preferred one falls back to
    // slot 0.
    int16_t pref = GetShort(gPersonRec, prefTag);
    if (pref == removed)
      pref = 0;
    else if (pref > removed)
      --pref;
    // An index at or past the end names an empty slot.
    if (pref < 0 || pref >= left) pref = 0;
    RecSetShort(gPersonRec, prefTag, pref);
  }
  // The person is stamped and written even when the family was not in the list.
  RecStampChanged(gPersonRec);
  StorePerson(gPersonRec, personId);
  return left;
}

// A partner left with no spouse family gets a family of its own.
void GiveOwnFamilyIfAlone(int32_t personId, int16_t familiesLeft) {
  if (personId < 1 || familiesLeft != 0) return;
  // Any sex other than 2 goes into the husband slot. A count of 0 can also come from a person who
  // could not be read; FamilyNew then refuses, so no family is made for them.
  if (PersonGetSex(personId) == 2)
    FamilyNew(0, personId);
  else
    FamilyNew(personId, 0);
}

// Mode 0 ignores children, so a family without partners goes even if children remain. They are
// unlinked first because their ids are found only in the record being deleted.
void DeleteIfPartnerless(int32_t familyId) {
  if (FamilyIsEmpty(familyId, 0)) {
    FamilyUnlinkChildren(familyId);
    FamilyDelete(familyId);
  }
}

} // namespace

// Family side only: the person's own parent list is not changed here.
void FamilyRemoveChild(int32_t familyId, int32_t personId) {
  // Id 0 would match the no-children marker, which carries no person.
  if (familyId < 1 || PersonIdOf(personId) == 0 || !LoadFamily(gFamilyRec, familyId)) return;
  int16_t left = 0;
  if (RangeRemove(gFamilyRec, personId, TAG_CHILDREN, LINK_MAX_CHILDREN, &left) >= 0)
    StoreFamily(gFamilyRec, familyId);
}

int16_t PersonRemoveParentFamily(int32_t personId, int32_t familyId) {
  int16_t left =
      RemoveFamilyFromPerson(personId, familyId, TAG_PARENTS, LINK_MAX_PARENTS, TAG_PREF_PARENTS);
  return left < 0 ? 0 : left;
}

// Answers -1 only for ids below 1. An unreadable person gives 0, the same as someone with no
// families left.
int16_t PersonRemoveSpouseFamily(int32_t personId, int32_t familyId) {
  if (personId < 1 || familyId < 1) return -1;
  int16_t left =
      RemoveFamilyFromPerson(personId, familyId, TAG_SPOUSES, LINK_MAX_SPOUSES, TAG_PREF_SPOUSE);
  return left < 0 ? 0 : left;
}

// Family side only. The loop does not stop at the first match, so a person in both slots is
// cleared from both. Answers 1 when something was cleared.
int16_t FamilyRemovePartner(int32_t familyId, int32_t personId) {
  if (personId < 1 || !LoadFamily(gFamilyRec, familyId)) return 0;
  bool cleared = false;
  for (int16_t tag : {TAG_HUSBAND, TAG_WIFE}) {
    int32_t v = GetLong(gFamilyRec, tag);
    if (v && SameId(v, personId)) {
      RecSetLong(gFamilyRec, tag, 0);
      cleared = true;
    }
  }
  if (!cleared) return 0;
  DropUnmarriedItem(gFamilyRec);
  StoreFamily(gFamilyRec, familyId);
  return 1;
}

// Takes the family out of each child's parent list; the family record itself keeps its child
// links, so callers delete it afterwards.
void FamilyUnlinkChildren(int32_t familyId) {
  if (!LoadFamily(gFamilyRec, familyId)) return;
  ChildLink children[LINK_MAX_CHILDREN];
  int16_t count = ChildLinks(gFamilyRec, children);
  for (int16_t i = 0; i < count; ++i)
    PersonRemoveParentFamily(PersonIdOf(static_cast<int32_t>(children[i])), familyId);
}

void PersonUnlinkParents(int32_t personId) {
  if (!LoadPerson(gPersonRec, personId)) return;
  int32_t families[LINK_MAX_PARENTS];
  int16_t count = RangeCopy(gPersonRec, TAG_PARENTS, LINK_MAX_PARENTS, families);
  for (int16_t i = 0; i < count; ++i) {
    FamilyRemoveChild(families[i], personId);
    DeleteIfPartnerless(families[i]);
  }
  // Deleting a partnerless family passes its other children through gPersonRec, so the person is
  // read again before the list is dropped. The whole range goes in one write rather than one for
  // each family.
  if (count == 0 || !LoadPerson(gPersonRec, personId)) return;
  RecDeleteTags(gPersonRec, TAG_PARENTS, TAG_PARENTS + LINK_MAX_PARENTS);
  // With no parents left the preferred index would name an empty slot later.
  RecSetShort(gPersonRec, TAG_PREF_PARENTS, 0);
  RecStampChanged(gPersonRec);
  StorePerson(gPersonRec, personId);
}

void PersonUnlinkSpouses(int32_t personId) {
  if (!LoadPerson(gPersonRec, personId)) return;
  int32_t families[LINK_MAX_SPOUSES];
  int16_t count = RangeCopy(gPersonRec, TAG_SPOUSES, LINK_MAX_SPOUSES, families);
  for (int16_t i = 0; i < count; ++i) {
    // A family whose other partner remains is kept for that partner; one left with nobody is
    // deleted, children or not.
    FamilyRemovePartner(families[i], personId);
    DeleteIfPartnerless(families[i]);
  }
  if (count == 0 || !LoadPerson(gPersonRec, personId)) return;
  RecDeleteTags(gPersonRec, TAG_SPOUSES, TAG_SPOUSES + LINK_MAX_SPOUSES);
  RecStampChanged(gPersonRec);
  StorePerson(gPersonRec, personId);
}

// Splits a couple so that the other partner leaves and this person keeps the family. The exception
// is a childless family when the person has others: it is dissolved.
void FamilyUnlinkSpouse(int32_t personId, int32_t familyId) {
  if (personId < 1 || !LoadFamily(gFamilyRec, familyId)) return;
  int32_t husband = GetLong(gFamilyRec, TAG_HUSBAND);
  int32_t wife = GetLong(gFamilyRec, TAG_WIFE);
  bool isHusband = husband && SameId(husband, personId);
  bool isWife = wife && SameId(wife, personId);
  if (!isHusband && !isWife) return; // clearing both slots would orphan the real partners
  // Someone standing in both slots has no other partner, so nobody else is unlinked.
  int32_t other = isHusband ? (isWife ? 0 : wife) : husband;
  // Both slots are emptied and stored before the people change. If the family is dissolved below,
  // FamilyDissolve then finds no partners and does not unlink them a second time.
  RecSetLong(gFamilyRec, TAG_HUSBAND, 0);
  RecSetLong(gFamilyRec, TAG_WIFE, 0);
  StoreFamily(gFamilyRec, familyId);
  if (other) GiveOwnFamilyIfAlone(other, PersonRemoveSpouseFamily(other, familyId));
  int16_t left = PersonRemoveSpouseFamily(personId, familyId);
  // A new family made for the other partner goes through gFamilyRec, so this one must be read
  // again.
  if (!LoadFamily(gFamilyRec, familyId)) return;
  bool hasChildren = LinkChildPresent(static_cast<ChildLink>(GetLong(gFamilyRec, TAG_CHILDREN)), 0);
  if (left > 0 && !hasChildren) {
    FamilyDissolve(familyId);
    return;
  }
  int16_t sex = PersonGetSex(personId);
  LoadFamily(gFamilyRec, familyId);
  RecSetLong(gFamilyRec, sex == 2 ? TAG_WIFE : TAG_HUSBAND, PersonIdOf(personId));
  DropUnmarriedItem(gFamilyRec);
  StoreFamily(gFamilyRec, familyId);
  // The link was removed above and now returns in the first free slot, so the family moves to the
  // end: unlinking in 4 from a list of 4, 7, 9 leaves 7, 9, 4.
  if (LoadPerson(gPersonRec, personId)) {
    LinkAddId(gPersonRec, familyId, TAG_SPOUSES, LINK_MAX_SPOUSES);
    StorePerson(gPersonRec, personId);
  }
}

// Partners and children are copied before FamilyDelete, as the record is gone when the partners
// are unlinked. Each partner left without a family receives a new one.
void FamilyDissolve(int32_t familyId) {
  if (!LoadFamily(gFamilyRec, familyId)) return;
  int32_t husband = GetLong(gFamilyRec, TAG_HUSBAND);
  int32_t wife = GetLong(gFamilyRec, TAG_WIFE);
  ChildLink children[LINK_MAX_CHILDREN];
  int16_t count = ChildLinks(gFamilyRec, children);
  for (int16_t i = 0; i < count; ++i)
    PersonRemoveParentFamily(PersonIdOf(static_cast<int32_t>(children[i])), familyId);
  FamilyDelete(familyId);
  if (husband) GiveOwnFamilyIfAlone(husband, PersonRemoveSpouseFamily(husband, familyId));
  // One person in both slots is handled once.
  if (wife && !SameId(wife, husband))
    GiveOwnFamilyIfAlone(wife, PersonRemoveSpouseFamily(wife, familyId));
  // A home setting that still holds this number moves to the lowest family in the list, or to a
  // new one without partners when there is none.
  if (SettingsHomeFamily() == familyId) {
    int32_t lowest = 0;
    ListScan(REC_FAMILY, &lowest, nullptr, nullptr, nullptr, nullptr, nullptr);
    SettingsSetHomeFamily(lowest > 0 ? lowest : FamilyNew(0, 0));
    StoreSaveSettings();
  }
}

// Drops families where the person has no partner and the first child slot is empty, and answers
// how many stay. With families 4, 7, 9 and index 2, pruning 4 stores 7, 9, 0 and index 1, so 9
// stays preferred.
int16_t PersonPruneEmptyFamilies(int32_t personId) {
  if (personId < 1 || !LoadPerson(gPersonRec, personId)) return 0;
  int32_t families[LINK_MAX_SPOUSES];
  int16_t count = RangeCopy(gPersonRec, TAG_SPOUSES, LINK_MAX_SPOUSES, families);
  int16_t pref = GetShort(gPersonRec, TAG_PREF_SPOUSE);
  // Remembered by id, because the indexes shift when families are dropped.
  int32_t preferred = (pref >= 0 && pref < count) ? families[pref] : 0;
  int32_t kept[LINK_MAX_SPOUSES];
  int16_t keptCount = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (!LoadFamily(gFamilyRec, families[i])) continue; // a link to nothing is dropped
    int32_t husband = GetLong(gFamilyRec, TAG_HUSBAND);
    int32_t wife = GetLong(gFamilyRec, TAG_WIFE);
    bool hasOther = (husband && !SameId(husband, personId)) || (wife && !SameId(wife, personId));
    // The raw value is tested, so a recorded no-children marker also keeps the family.
    if (hasOther || GetLong(gFamilyRec, TAG_CHILDREN) != 0) {
      kept[keptCount++] = families[i];
      continue;
    }
    // With the partner slots emptied first, FamilyDissolve finds nobody to unlink and does not
    // make the person a new family in place of the one being pruned.
    RecSetLong(gFamilyRec, TAG_HUSBAND, 0);
    RecSetLong(gFamilyRec, TAG_WIFE, 0);
    StoreFamily(gFamilyRec, families[i]);
    FamilyDissolve(families[i]);
  }
  if (!LoadPerson(gPersonRec, personId)) return keptCount;
  RangeStore(gPersonRec, kept, keptCount, TAG_SPOUSES, count);
  // The preferred family keeps its preference when it stays.
  int16_t newPref = 0;
  for (int16_t i = 0; i < keptCount; ++i)
    if (kept[i] == preferred) newPref = i;
  RecSetShort(gPersonRec, TAG_PREF_SPOUSE, newPref);
  StorePerson(gPersonRec, personId);
  return keptCount;
}
