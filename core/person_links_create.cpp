// Creating and deleting person and family records, touching people, and choosing a family
// that exists when the one asked for does not.
#include "core/mem_dup.h"
#include "core/person_links.h"
#include "core/person_links_internal.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/services/history.h"
#include "core/services/messages.h"
#include "core/services/name_index.h"
#include "core/settings_block.h"
#include "core/value_list.h"

using namespace links;

namespace {

constexpr int16_t MSG_TOO_MANY_PEOPLE = 79;

int32_t FirstFree(int16_t type) {
  return ListFirstFree(type);
}

// Whether the person exists and has a free spouse slot; no partner at all fits too.
bool CanTakeSpouse(int32_t personId) {
  if (personId < 1) return true;
  if (!LoadPerson(gPersonRec, personId)) return false; // a missing person cannot list it
  return RangeCount(gPersonRec, TAG_SPOUSES, LINK_MAX_SPOUSES) < LINK_MAX_SPOUSES;
}

// Adds the family to the partner's spouse families; false when the partner could not be
// written. before (when given) receives the partner's record as it was, for an undo.
bool AddSpouseFamily(int32_t personId, int32_t familyId, MemOwned* before) {
  if (!LoadPerson(gPersonRec, personId)) return false;
  if (before) before->reset(MemDupHandle(gPersonRec, 0));
  LinkAddId(gPersonRec, familyId, TAG_SPOUSES, LINK_MAX_SPOUSES);
  RecStampChanged(gPersonRec);
  return StorePerson(gPersonRec, personId) == 0;
}

} // namespace

int16_t PersonTouch(int32_t personId) {
  if (!LoadPerson(gPersonRec, personId)) return 1;
  RecStampChanged(gPersonRec);
  StorePerson(gPersonRec, personId);
  NavPushRecall(personId);
  return 0;
}

void FamilyStampPartners(int32_t familyId) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  PersonTouch(husband);
  PersonTouch(wife);
}

int32_t PersonNew(int16_t sex) {
  int32_t id = FirstFree(REC_PERSON);
  if (id < 1) return 0;
  if (id > PERSON_MAX_ID) {
    MsgBoxShow(MSG_TOO_MANY_PEOPLE, PERSON_MAX_ID);
    return 0;
  }
  // The person list itself holds fewer numbers than ids may reach.
  if (id > LIST_MAX_SLOTS) {
    MsgBoxShow(MSG_TOO_MANY_PEOPLE, LIST_MAX_SLOTS);
    return 0;
  }
  RecClear(gPersonRec);
  RecSetShort(gPersonRec, TAG_SEX, sex);
  if (SettingsGetShort(FS_OFF_SHOW_SOURCE_CITATIONS) &&
      SettingsGetLong(FS_OFF_AUTOMATIC_SOURCE) > 0) {
    MemOwned list(ValueListNew());
    if (list) {
      ValueListInsert(list.get(), -1, SettingsGetLong(FS_OFF_AUTOMATIC_SOURCE), "");
      ValueListStore(gPersonRec, TAG_CITATIONS, list.get(), VALUE_LIST_IN_FIELD);
    }
  }
  RecStampChanged(gPersonRec);
  if (StorePerson(gPersonRec, id)) return 0;
  return id;
}

void PersonDelete(int32_t personId) {
  personId = PersonIdOf(personId);
  if (personId < 1) return;
  if (LoadPerson(gPersonRec, personId)) DeleteNoteTexts(gPersonRec);
  ListDeleteRecord(REC_PERSON, personId);
  IndexUpdatePerson(personId);
  NavForgetRecall(personId);
}

int32_t FamilyNew(int32_t husbandId, int32_t wifeId) {
  husbandId = husbandId > 0 ? PersonIdOf(husbandId) : 0;
  wifeId = wifeId > 0 ? PersonIdOf(wifeId) : 0;
  // A partner that is missing or has no free spouse slot would be named by a family it does
  // not list.
  if (!CanTakeSpouse(husbandId) || !CanTakeSpouse(wifeId)) return 0;
  int32_t id = FirstFree(REC_FAMILY);
  if (id < 1) return 0;
  RecClear(gFamilyRec);
  RecSetLong(gFamilyRec, TAG_HUSBAND, husbandId);
  RecSetLong(gFamilyRec, TAG_WIFE, wifeId);
  if (StoreFamily(gFamilyRec, id)) return 0;
  // A family whose partners cannot all list it (a full disk) is taken back: a new family
  // either exists with both links or not at all.
  MemOwned husbandBefore;
  if (husbandId && !AddSpouseFamily(husbandId, id, &husbandBefore)) {
    ListDeleteRecord(REC_FAMILY, id);
    return 0;
  }
  if (wifeId && !AddSpouseFamily(wifeId, id, nullptr)) {
    // The husband's own earlier record fits the blocks his rewrite has just freed.
    if (husbandBefore && StorePerson(husbandBefore.get(), husbandId) == 0) {
      ListDeleteRecord(REC_FAMILY, id);
    } else {
      // He keeps the family: it stays, as his alone.
      RecSetLong(gFamilyRec, TAG_WIFE, 0);
      StoreFamily(gFamilyRec, id);
    }
    return 0;
  }
  if (wifeId) IndexUpdatePerson(wifeId);
  return id;
}

void FamilyDelete(int32_t familyId) {
  if (!LoadFamily(gFamilyRec, familyId)) return;
  DeleteNoteTexts(gFamilyRec);
  ListDeleteRecord(REC_FAMILY, familyId);
  NavForgetFamily(familyId);
  if (SettingsHomeFamily() == familyId) {
    SettingsSetHomeFamily(FamilyValidateId(familyId));
    StoreSaveSettings();
  }
}

int32_t PersonEnsureFamily(int32_t personId) {
  if (personId < 1 || !LoadPerson(gPersonRec, personId)) return 0;
  if (GetLong(gPersonRec, TAG_SPOUSES) != 0) return 0;
  bool female = GetShort(gPersonRec, TAG_SEX) == 2;
  return female ? FamilyNew(0, personId) : FamilyNew(personId, 0);
}

int32_t FamilyValidateId(int32_t familyId) {
  auto exists = [](int32_t id) { return id > 0 && ListRecordExists(REC_FAMILY, id) != 0; };
  if (exists(familyId)) return familyId;
  int32_t back = NavFamilyBack();
  if (exists(back)) return back;
  int32_t home = SettingsHomeFamily();
  if (exists(home)) return home;
  int32_t lowest = 0;
  ListScan(REC_FAMILY, &lowest, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (lowest < 1) lowest = FamilyNew(0, 0);
  SettingsSetHomeFamily(lowest);
  StoreSaveSettings();
  return lowest;
}
