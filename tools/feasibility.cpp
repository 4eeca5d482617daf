// The feasibility rules over a person's own dates, marriages, children and parents, and over
// an edited family. Each walk stops at the first empty tag of its range, as every reader of
// the ranges does; the earliest and latest dates are chosen among all non-zero dates, and a
// rule then needs the chosen date to have a year.
#include "tools/feasibility.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"

namespace {

constexpr int32_t FEAS_SETTINGS_BYTES = 12;
static_assert(sizeof(FeasibilitySettings) == FEAS_SETTINGS_BYTES);

int32_t gEditedFamily = 0; // the family a new child is about to join, used once

bool HasYear(DateValue d) {
  return d >= DATE_HAS_YEAR;
}

// The earliest or latest of the non-zero dates seen, with the record it came from.
struct Extreme {
  DateValue date = 0;
  int32_t id = 0;
  void Earliest(DateValue d, int32_t from) {
    if (d && (!date || d < date)) date = d, id = from;
  }
  void Latest(DateValue d, int32_t from) {
    if (d && (!date || d > date)) date = d, id = from;
  }
};

DateValue ItemDate(MemHandle item, int16_t part) {
  DateEntry entry{};
  ItemGetDate(item, part, &entry);
  return entry.value;
}

int16_t ItemField(MemHandle item) {
  int16_t field = 0;
  ItemGetPart(item, 0, 2, &field);
  return field;
}

// Calls f(field, date) for each event item of a person, from tag 1000 to the first absent.
template <typename F> void ForEachEvent(MemHandle rec, F f) {
  for (int32_t tag = TAG_EVENTS; tag < TAG_EVENTS + REC_MAX_EVENTS; ++tag) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(tag)));
    if (!item) break;
    f(ItemField(item.get()), ItemDate(item.get(), 1));
  }
}

DateValue CoupleDate(MemHandle familyRec, int16_t tag) {
  MemOwned item(RecGetItem(familyRec, tag));
  return item ? ItemDate(item.get(), 0) : 0;
}

int32_t GetLong(MemHandle rec, int16_t tag) {
  int32_t value = 0;
  RecGetLong(rec, tag, &value);
  return value;
}

bool ReadRecord(int16_t type, MemHandle rec, int32_t id) {
  return id > 0 && rec && ListRecordExists(type, id) && ListReadRecord(type, rec, id) == 0;
}

// The family's record: the edited one when it is that family, else read into gFamilyRec.
MemHandle LoadFamily(const FeasCheck& check, int32_t familyId) {
  if (check.familyRecord && familyId == check.editedFamilyId) return check.familyRecord;
  return ReadRecord(REC_FAMILY, gFamilyRec, familyId) ? gFamilyRec : 0;
}

struct PersonDates {
  DateValue birth = 0, death = 0;
};

PersonDates OwnDates(MemHandle rec) {
  PersonDates d;
  // The first Birth (Death) with a year counts; one without a year only until then.
  ForEachEvent(rec, [&](int16_t field, DateValue date) {
    if (field == FIELD_BIRTH && !HasYear(d.birth)) d.birth = date;
    if (field == FIELD_DEATH && !HasYear(d.death)) d.death = date;
  });
  return d;
}

// Marriages and children found through the person's spouse families.
struct AsPartner {
  Extreme firstMarriage, lastMarriage, lastEnd, firstChild, lastChild;
};

AsPartner Partnerships(const FeasCheck& check, MemHandle person) {
  AsPartner p;
  for (int16_t k = 0; k < LINK_MAX_SPOUSES; ++k) {
    int32_t familyId = GetLong(person, static_cast<int16_t>(TAG_SPOUSES + k));
    if (familyId <= 0) break;
    MemHandle family = LoadFamily(check, familyId);
    if (!family) continue;
    DateValue married = CoupleDate(family, TAG_MARRIAGE);
    p.firstMarriage.Earliest(married, familyId);
    p.lastMarriage.Latest(married, familyId);
    p.lastEnd.Latest(CoupleDate(family, TAG_COUPLE_END), familyId);
    std::vector<int32_t> children;
    for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
      int32_t child = static_cast<int32_t>(
          static_cast<uint32_t>(GetLong(family, static_cast<int16_t>(TAG_CHILDREN + c))) &
          LINK_ID_MASK);
      if (!child) break;
      children.push_back(child);
    }
    for (int32_t child : children) {
      if (!ReadRecord(REC_PERSON, gPersonRec2, child)) continue;
      ForEachEvent(gPersonRec2, [&](int16_t field, DateValue date) {
        if (field != FIELD_BIRTH) return;
        p.firstChild.Earliest(date, child);
        p.lastChild.Latest(date, child);
      });
    }
  }
  return p;
}

// The parents' marriages, births and deaths found through the person's parent families.
struct AsChild {
  Extreme parentsMarriage, firstParentBirth, lastParentBirth, firstParentDeath;
};

AsChild Parentage(const FeasCheck& check, MemHandle person) {
  std::vector<int32_t> families;
  for (int16_t k = 0; k < LINK_MAX_PARENTS; ++k) {
    int32_t familyId = GetLong(person, static_cast<int16_t>(TAG_PARENTS + k));
    if (familyId <= 0) {
      // The family a new child joins stands in for the first missing parent family.
      if (gEditedFamily) families.push_back(gEditedFamily);
      gEditedFamily = 0;
      break;
    }
    families.push_back(familyId);
  }
  AsChild a;
  for (int32_t familyId : families) {
    MemHandle family = LoadFamily(check, familyId);
    if (!family) continue;
    a.parentsMarriage.Earliest(CoupleDate(family, TAG_MARRIAGE), familyId);
    int32_t parents[] = {GetLong(family, TAG_HUSBAND), GetLong(family, TAG_WIFE)};
    for (int32_t parent : parents) {
      if (!ReadRecord(REC_PERSON, gPersonRec2, parent)) continue;
      ForEachEvent(gPersonRec2, [&](int16_t field, DateValue date) {
        if (field == FIELD_BIRTH) {
          a.firstParentBirth.Earliest(date, parent);
          a.lastParentBirth.Latest(date, parent);
        } else if (field == FIELD_DEATH) {
          a.firstParentDeath.Earliest(date, parent);
        }
      });
    }
  }
  return a;
}

int16_t Found(FeasCheck& check, int16_t problem) {
  check.problem = problem;
  return problem;
}

// Marks a rule found on the person as a parent: the child becomes the person concerned.
int16_t FoundAsParent(FeasCheck& check, int16_t problem, int32_t child) {
  check.otherPersonId = check.personId;
  check.personId = child;
  return Found(check, problem);
}

} // namespace

FeasibilitySettings FeasGetSettings() {
  return {SettingsGetShort(FS_OFF_FEASIBILITY),     SettingsGetShort(FS_OFF_FEASIBILITY + 2),
          SettingsGetShort(FS_OFF_FEASIBILITY + 4), SettingsGetShort(FS_OFF_FEASIBILITY + 6),
          SettingsGetShort(FS_OFF_FEASIBILITY + 8), SettingsGetShort(FS_OFF_FEASIBILITY + 10)};
}

void FeasSetSettings(const FeasibilitySettings& s) {
  const int16_t values[] = {s.flags,        s.notLivingAge, s.marriageAge,
                            s.minParentAge, s.maxParentAge, s.maxDeathAge};
  for (int32_t i = 0; i < 6; ++i)
    SettingsSetShort(FS_OFF_FEASIBILITY + 2 * i, values[i]);
}

int16_t FeasYearsBetween(DateValue earlier, DateValue later) {
  return static_cast<int16_t>(static_cast<int32_t>(later >> 18) -
                              static_cast<int32_t>(earlier >> 18));
}

void FeasSetEditedFamily(int32_t familyId) {
  gEditedFamily = familyId;
}

int16_t FeasCheckPerson(FeasCheck& check, int16_t mode) {
  if (check.familyRecord && !check.editedFamilyId) check.editedFamilyId = check.familyId;
  MemHandle person = check.personRecord;
  if (!check.loadedPersonId || !person) {
    if (!ReadRecord(REC_PERSON, gPersonRec, check.personId)) return 0;
    person = check.personRecord = gPersonRec;
  }
  const FeasibilitySettings s = FeasGetSettings();
  auto on = [&](int16_t bit) { return (s.flags & bit) != 0; };

  // Own dates.
  const PersonDates own = OwnDates(person);
  bool born = HasYear(own.birth), died = HasYear(own.death);
  if (mode != FEAS_MODE_MEMBER) {
    if (on(FEAS_BIRTH_AFTER_DEATH) && born && died && own.birth > own.death)
      return Found(check, FEAS_PROBLEM_BIRTH_AFTER_DEATH);
    if (on(FEAS_DEATH_AFTER_AGE) && born && died &&
        FeasYearsBetween(own.birth, own.death) > s.maxDeathAge)
      return Found(check, FEAS_PROBLEM_DEATH_AFTER_AGE);
  }

  // Marriages.
  const AsPartner p = Partnerships(check, person);
  if (on(FEAS_MARRIAGE_AFTER_DEATH) && died && HasYear(p.lastMarriage.date) &&
      p.lastMarriage.date > own.death) {
    check.familyId = p.lastMarriage.id;
    return Found(check, FEAS_PROBLEM_MARRIAGE_AFTER_DEATH);
  }
  if (on(FEAS_MARRIAGE_BEFORE_AGE) && born && HasYear(p.firstMarriage.date) &&
      FeasYearsBetween(own.birth, p.firstMarriage.date) < s.marriageAge) {
    check.familyId = p.firstMarriage.id;
    return Found(check, FEAS_PROBLEM_MARRIAGE_BEFORE_AGE);
  }
  if (on(FEAS_END_AFTER_DEATH) && died && HasYear(p.lastEnd.date) && p.lastEnd.date > own.death) {
    check.familyId = p.lastEnd.id;
    return Found(check, FEAS_PROBLEM_END_AFTER_DEATH);
  }

  // As a parent.
  if (mode != FEAS_MODE_MEMBER) {
    if (on(FEAS_CHILD_AFTER_DEATH) && died && HasYear(p.lastChild.date) &&
        p.lastChild.date > own.death)
      return FoundAsParent(check, FEAS_PROBLEM_CHILD_AFTER_DEATH, p.lastChild.id);
    if (on(FEAS_CHILD_BEFORE_AGE) && born && HasYear(p.firstChild.date) &&
        FeasYearsBetween(own.birth, p.firstChild.date) < s.minParentAge)
      return FoundAsParent(check, FEAS_PROBLEM_CHILD_BEFORE_AGE, p.firstChild.id);
    if (on(FEAS_CHILD_AFTER_AGE) && born && HasYear(p.lastChild.date) &&
        FeasYearsBetween(own.birth, p.lastChild.date) > s.maxParentAge)
      return FoundAsParent(check, FEAS_PROBLEM_CHILD_AFTER_AGE, p.lastChild.id);
  }

  // Parents.
  const AsChild a = Parentage(check, person);
  if (on(FEAS_CHILD_BEFORE_MARRIAGE) && born && HasYear(a.parentsMarriage.date) &&
      own.birth < a.parentsMarriage.date) {
    check.familyId = a.parentsMarriage.id;
    return Found(check, FEAS_PROBLEM_CHILD_BEFORE_MARRIAGE);
  }
  if (mode == FEAS_MODE_PERSON && born) {
    if (on(FEAS_CHILD_AFTER_DEATH) && HasYear(a.firstParentDeath.date) &&
        own.birth > a.firstParentDeath.date) {
      check.otherPersonId = a.firstParentDeath.id;
      return Found(check, FEAS_PROBLEM_CHILD_AFTER_DEATH);
    }
    if (on(FEAS_CHILD_BEFORE_AGE) && HasYear(a.lastParentBirth.date) &&
        FeasYearsBetween(a.lastParentBirth.date, own.birth) < s.minParentAge) {
      check.otherPersonId = a.lastParentBirth.id;
      return Found(check, FEAS_PROBLEM_CHILD_BEFORE_AGE);
    }
    if (on(FEAS_CHILD_AFTER_AGE) && HasYear(a.firstParentBirth.date) &&
        FeasYearsBetween(a.firstParentBirth.date, own.birth) > s.maxParentAge) {
      check.otherPersonId = a.firstParentBirth.id;
      return Found(check, FEAS_PROBLEM_CHILD_AFTER_AGE);
    }
  }
  return 0;
}

int16_t FeasCheckFamily(FeasCheck& check) {
  // The family stays in a buffer of its own (or the caller's edit buffer) while its members'
  // checks read their other families into the shared family buffer.
  MemOwned own;
  if (!check.familyRecord) {
    own = MemOwned(MemAlloc(1000));
    if (!own || !ReadRecord(REC_FAMILY, own.get(), check.familyId)) return 0;
    check.familyRecord = own.get();
  }
  check.editedFamilyId = check.familyId;
  MemHandle family = check.familyRecord;
  const FeasibilitySettings s = FeasGetSettings();
  int16_t problem = 0;

  DateValue married = CoupleDate(family, TAG_MARRIAGE), ended = CoupleDate(family, TAG_COUPLE_END);
  if ((s.flags & FEAS_MARRIAGE_AFTER_END) && ended && married && married > ended)
    problem = Found(check, FEAS_PROBLEM_MARRIAGE_AFTER_END);

  std::vector<int32_t> members = {GetLong(family, TAG_HUSBAND), GetLong(family, TAG_WIFE)};
  for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
    int32_t child = static_cast<int32_t>(
        static_cast<uint32_t>(GetLong(family, static_cast<int16_t>(TAG_CHILDREN + c))) &
        LINK_ID_MASK);
    if (!child) break;
    members.push_back(child);
  }
  const int32_t familyId = check.familyId;
  for (size_t i = 0; i < members.size() && !problem; ++i) {
    if (members[i] <= 0) continue;
    check.personId = members[i];
    check.loadedPersonId = 0;
    check.personRecord = 0;
    check.familyId = familyId;
    problem = FeasCheckPerson(check, FEAS_MODE_MEMBER);
  }
  if (!problem) check.familyId = familyId;
  if (own) check.familyRecord = 0;
  return problem;
}
