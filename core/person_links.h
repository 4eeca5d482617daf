// Links between people and families, kept consistent on both sides. Every change of a
// person's parent or spouse list, of a family's partners or of its child links goes through
// this module. Invariants kept by every operation:
//   1. family F is in person P's spouse list exactly when P is F's husband or wife;
//   2. F is in P's parent list exactly when a child link of F carries P;
//   3. every list is gap-free from its first tag;
//   4. no list holds the same id twice.
// Operations load records into the shared buffers (core/record_buffers.h); the buffer each
// one leaves loaded is stated where callers rely on it. Ids are record numbers, 0 = none.
#pragma once

#include "core/record_tags.h"
#include "platform/memory.h"

#include <cstdint>

struct CardCouple;

// Stamps the person (gPersonRec), writes it and puts it on the Recalls; 1 when skipped.
int16_t PersonTouch(int32_t personId);
// Touches the husband, then the wife.
void FamilyStampPartners(int32_t familyId);

// Creating and deleting. None of these touch links except as stated.
int32_t PersonNew(int16_t sex); // 0 after message 79 (too many people) or a failed write
void PersonDelete(int32_t personId);
// A new family with the given partners, added to each partner's spouse list; 0 when a
// partner does not exist or already has the maximum number of spouse families (nothing is
// written then).
int32_t FamilyNew(int32_t husbandId, int32_t wifeId);
void FamilyDelete(int32_t familyId);
int32_t PersonEnsureFamily(int32_t personId);
int32_t FamilyValidateId(int32_t familyId);

// Linking.
// Index of the child in the family, or -1: ids below 1, the family is full, or the person
// already has the maximum number of parent families (then neither side changes).
int16_t FamilyAddChild(int32_t familyId, int32_t personId);
int16_t FamilyAddChildLink(int32_t familyId, int32_t personId); // family side only
// Index of the child's link, or -1 when all 50 slots hold children or the id is 0.
int16_t FamilyRecAddChild(MemHandle familyRec, int32_t personId);
int16_t PersonAddParentFamily(int32_t personId, int32_t familyId); // person side only
int16_t LinkAddId(MemHandle rec, int32_t id, int16_t firstTag, int16_t maxCount);
// role 1 husband, 2 wife. The slot's previous holder is left to the caller. Answers 0, or 1
// for another role or a person with no free spouse slot (nothing changed then).
int16_t FamilySetPartner(int32_t familyId, int32_t personId, int16_t role);
int16_t FamilyCheckNewChild(int32_t familyId, int32_t personId); // 1 refuses
int16_t FamilyCheckPartnerSex(int32_t personId, int32_t familyId);
void PersonFixPartnerOrder(int32_t personId);
void FamilyFixChildrenPartnerOrder(int32_t familyId);

// Unlinking.
void FamilyRemoveChild(int32_t familyId, int32_t personId);           // family side only
int16_t PersonRemoveParentFamily(int32_t personId, int32_t familyId); // parent families left
int16_t PersonRemoveSpouseFamily(int32_t personId, int32_t familyId); // spouse families left
int16_t FamilyRemovePartner(int32_t familyId, int32_t personId);      // family side only
void FamilyUnlinkChildren(int32_t familyId);                          // children's side only
void PersonUnlinkParents(int32_t personId);
void PersonUnlinkSpouses(int32_t personId);
void FamilyUnlinkSpouse(int32_t personId, int32_t familyId);
void FamilyDissolve(int32_t familyId);
int16_t PersonPruneEmptyFamilies(int32_t personId);
// Moves child link `child` to stand before the link that was at `target`.
void FamilyMoveChild(int32_t familyId, int16_t target, int16_t child);

// Questions. Each loads the record it reads.
int32_t PersonGetSpouseFamily(int32_t personId, int16_t n);                   // gPersonRec
int32_t PersonGetPreferredFamily(int32_t personId);                           // gPersonRec
int16_t PersonFreeSpouseSlot(int32_t personId);                               // gPersonRec
int32_t PersonGetParentFamily(int32_t personId);                              // gPersonRec
int32_t PersonGetParents(int32_t personId, int32_t* father, int32_t* mother); // + gFamilyRec
int32_t PersonGetSpouse(int32_t personId, int16_t n);               // gPersonRec, gFamilyRec
int32_t PersonNextSpouseFamily(int32_t personId, int32_t familyId); // gPersonRec
int16_t FamilyGetPartners(int32_t familyId, int32_t* husband, int32_t* wife);        // gFamilyRec
int32_t FamilyGetSpouseOf(int32_t personId, int32_t familyId);                       // gFamilyRec
int32_t FamilyPickPartner(int32_t familyId, int16_t wantWife);                       // gFamilyRec
int32_t FamilyGetChild(int32_t familyId, int16_t n, int16_t* mark, int16_t* status); // gFamilyRec
int16_t FamilyIsEmpty(int32_t familyId, int16_t mode);                               // gFamilyRec
int16_t FamilyRecCountPartners(MemHandle familyRec);
// mode -2 marked children, -1 direct-line children, 0 all, n > 0 those with status n.
int16_t FamilyRecCountChildren(MemHandle familyRec, int16_t mode);
int16_t FamilyRecLoadChildren(MemHandle familyRec, CardCouple* couple);
int16_t PersonRecCountParents(MemHandle personRec, int16_t markedOnly); // gFamilyRec
int16_t PersonCountSpouses(int32_t personId);                           // gPersonRec, gFamilyRec
int16_t PersonRecCountSpouses(MemHandle personRec);                     // gFamilyRec
int16_t PersonCountChildren(int32_t personId);                          // gPersonRec, gFamilyRec
int16_t PersonRecCountChildren(MemHandle personRec);                    // gFamilyRec
int16_t PersonRecHasChildren(MemHandle personRec);                      // gFamilyRec
int32_t PersonRecLastHusband(MemHandle personRec);                      // gFamilyRec

// Child link values.
inline int16_t LinkChildStatus(ChildLink link) {
  return static_cast<int16_t>(link >> 28);
}
inline int16_t LinkChildIsDirect(ChildLink link) {
  return (link & LINK_DIRECT) ? 1 : 0;
}
inline bool LinkChildPresent(ChildLink link, int16_t slot) {
  return link != 0 && !(slot == 0 && link == LINK_NO_CHILDREN);
}
// Reduces the link to its person id; mark and status go to the pointers that are given.
void LinkSplitChild(ChildLink* link, int16_t* mark, int16_t* status);
// Keeps the person id and adds the mark and the status that are given and not 0.
void LinkJoinChild(ChildLink* link, const int16_t* mark, const int16_t* status);
