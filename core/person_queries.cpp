// Sex, changed dates, deceased and marked tests, and stepping through marked people and
// existing records.
#include "core/person_queries.h"

#include "core/date_format.h"
#include "core/date_today.h"
#include "core/item_block.h"
#include "core/person_links.h"
#include "core/person_links_internal.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/services/card.h"
#include "core/services/definitions.h"
#include "core/services/messages.h"
#include "core/settings_block.h"

#include <string>

using namespace links;

namespace {

constexpr int16_t MSG_NO_MARKED = 24;
constexpr int16_t MSG_ONLY_MARKED_CARD = 25;
constexpr int16_t DIRECTION_FORWARD = 87;
// The year occupies the bits from 18 upwards, so shifting a DateValue right by this amount leaves
// the year alone.
constexpr int32_t DATE_YEAR_SHIFT = 18;

DateValue Today() {
  int16_t day = 0, month = 0, year = 0;
  DateTodayParts(&day, &month, &year);
  return DateMake(month, day, year, 0, nullptr);
}

constexpr size_t LIFE_DATES_MIN = 6;

// Reads from gPersonRec, so the person must already be loaded. A nonzero fullDates follows
// gDateStyle; zero gives the year only.
std::string FormatEvent(int16_t field, int16_t fullDates) {
  DateEntry date{};
  RecGetEvent(gPersonRec, field, &date, nullptr, nullptr, nullptr);
  char text[DATE_FORMAT_SIZE] = "";
  if (fullDates)
    DateFormat(text, &date, gDateStyle, 0);
  else
    DateFormatYear(text, &date);
  return text;
}

// One side of the life span: the event's date, or the substitute event's with its label.
std::string LifeSide(int16_t field, int32_t substituteOffset, int16_t fullDates) {
  std::string text = FormatEvent(field, fullDates);
  // The setting holds the field number of the substitute event; 0 or below means none is chosen.
  // The substitute is used only when the main event gives no text, so a birth date is never
  // replaced by it. With the label "Chr" and the year 1850 the side reads "Chr. 1850".
  int16_t substitute = SettingsGetShort(substituteOffset);
  if (!text.empty() || substitute <= 0) return text;
  text = FormatEvent(substitute, fullDates);
  if (text.empty()) return text;
  char label[DEF_LABEL_MAX + 1];
  DefGetFieldLabel(substitute, label, 4);
  return std::string(label) + ". " + text;
}

// The family this walk returned last and the person it stopped at.
int32_t gMarkedWalkFamily = 0;
int32_t gMarkedWalkStop = 0;

} // namespace

int16_t PersonGetSex(int32_t personId) {
  if (personId < 1 || !LoadPerson(gPersonRec, personId)) return 0;
  return GetShort(gPersonRec, TAG_SEX);
}

// Builds both sides from one loaded record and joins them with a dash. A person with only the
// birth year 1850 gives "(1850-)" with parentheses.
int16_t PersonLifeDatesText(int32_t personId, char* out, int16_t fullDates, int16_t parens,
                            int16_t spacedDash) {
  out[0] = 0;
  if (PersonIdOf(personId) == 0 || !LoadPerson(gPersonRec, personId)) return 0;
  std::string birth = LifeSide(FIELD_BIRTH, FS_OFF_SUBSTITUTE_BIRTH_EVENT, fullDates);
  std::string death = LifeSide(FIELD_DEATH, FS_OFF_SUBSTITUTE_DEATH_EVENT, fullDates);
  if (birth.empty() && death.empty()) return 0;
  // Without parentheses a missing side becomes four blanks, the width of a year, so 1850 alone
  // gives "1850-" and four blanks.
  if (!parens) {
    if (birth.empty()) birth = "    ";
    if (death.empty()) death = "    ";
  }
  std::string text = std::string(parens ? "(" : "") + birth + (spacedDash ? " - " : "-") + death +
                     (parens ? ")" : "");
  // Shorter texts are treated as empty: "(-85)" has 5 characters and is dropped, "(1850-)" has 7
  // and stays. out still holds the empty string set at the start.
  if (text.size() < LIFE_DATES_MIN) return 0;
  size_t n = text.size() < LIFE_DATES_SIZE ? text.size() : LIFE_DATES_SIZE - 1;
  text.copy(out, n);
  out[n] = 0;
  // The cast keeps characters above 127 positive in the result.
  return static_cast<unsigned char>(out[0]);
}

// Only the loaded record changes; the caller has to store it for the stamp to last.
void RecStampChanged(MemHandle rec) {
  RecSetLong(rec, TAG_CHANGED, static_cast<int32_t>(Today()));
}

// The return value is 0 in every case, so the answer must be read from value, which is cleared
// first and stays 0 when the person cannot be loaded.
int16_t PersonGetChangedDate(int32_t personId, DateValue* value) {
  *value = 0;
  if (personId < 1 || !LoadPerson(gPersonRec, personId)) return 0;
  auto v = static_cast<DateValue>(GetLong(gPersonRec, TAG_CHANGED));
  // A stored 1 is the imported marker rather than a date, so it is reported as 0.
  if (v != 1) *value = v;
  return 0;
}

// A missing partner has id 0 and contributes 0, so the other partner's date wins the comparison.
// Both lookups go through gPersonRec.
int16_t FamilyGetChangedDate(int32_t familyId, DateValue* value) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  DateValue h = 0, w = 0;
  PersonGetChangedDate(husband, &h);
  PersonGetChangedDate(wife, &w);
  *value = h > w ? h : w;
  return 0;
}

// A death event with a date or a place settles the question at once. Failing that, the age
// reckoned from the birth year is compared with the limit in the settings, so a blank death event
// does not by itself make a person deceased.
int16_t PersonIsDeceased(int32_t personId) {
  if (!LoadPerson(gPersonRec, personId)) return 0;
  DateValue birth = 0;
  for (int16_t i = 0; i < REC_MAX_EVENTS; ++i) {
    MemOwned item(RecGetItem(gPersonRec, static_cast<int16_t>(TAG_EVENTS + i)));
    // Events are expected to be stored without gaps: the first absent tag ends the search.
    if (!item) break;
    int16_t field = 0;
    ItemGetPart(item.get(), 0, sizeof field, &field);
    DateEntry date{};
    ItemGetDate(item.get(), 1, &date);
    if (field == FIELD_DEATH) {
      // An event edited and left blank stores its place as a lone NUL: that is no place.
      char place = 0;
      ItemGetPart(item.get(), 2, 1, &place);
      if (date.value != 0 || place != 0) return 1;
    } else if (field == FIELD_BIRTH) {
      // With several birth events the last one read decides the age.
      birth = date.value;
    }
  }
  // Without a birth year no age can be reckoned, so the person counts as living.
  if (birth < DATE_HAS_YEAR) return 0;
  int32_t age = static_cast<int32_t>(Today() >> DATE_YEAR_SHIFT) -
                static_cast<int32_t>(birth >> DATE_YEAR_SHIFT);
  // Years are subtracted without regard to month and day, and the age must exceed the limit. With
  // a limit of 110, someone born in 1900 counts as living throughout 2010 and as deceased from
  // 2011.
  return age > SettingsGetShort(FS_OFF_NOT_LIVING_AGE) ? 1 : 0;
}

int16_t FamilyHasDeceasedPartner(int32_t familyId) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  return (PersonIsDeceased(husband) || PersonIsDeceased(wife)) ? 1 : 0;
}

int32_t PersonCountMarked() {
  int32_t marked = 0;
  ListScan(REC_PERSON, nullptr, nullptr, nullptr, nullptr, &marked, nullptr);
  return marked;
}

int16_t FamilyHasMarkedPartner(int32_t familyId) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  return (IsMarked(husband) || IsMarked(wife)) ? 1 : 0;
}

int16_t RecHasAddress(MemHandle rec) {
  for (int16_t tag = TAG_ADDRESS_1; tag <= TAG_WEB_PAGE; ++tag)
    if (RecGetBytes(rec, tag, 1, nullptr) > 0) return 1;
  return 0;
}

// Working in gPersonRec2 keeps the person that a caller holds in gPersonRec. RangeFind answers a
// position, and 0 is a hit in the first place, hence the test against zero with >=.
int16_t PersonHasSpouseFamily(int32_t personId, int32_t familyId) {
  if (familyId < 1 || !LoadPerson(gPersonRec2, personId)) return 0;
  return RangeFind(gPersonRec2, familyId, TAG_SPOUSES, LINK_MAX_SPOUSES) >= 0 ? 1 : 0;
}

// The children are filled from the front and a zero link ends them. The first direct child
// decides; its link carries more than the id, so PersonIdOf strips it before the family lookup.
int32_t LinkFindDirectLineFamily(const CardCouple* couple) {
  for (ChildLink link : couple->children) {
    if (link == 0) break;
    if (LinkChildIsDirect(link))
      return PersonGetPreferredFamily(PersonIdOf(static_cast<int32_t>(link)));
  }
  return 0;
}

void PersonResetMarkedWalk() {
  gMarkedWalkFamily = 0;
  gMarkedWalkStop = 0;
}

// Continues from the person reached last if this card is the one the walk returned, otherwise from
// the card's husband, or its wife if there is none. The stop person is remembered so that a walk
// coming back to the same person is recognised.
int32_t PersonNextMarkedFamily(int32_t familyId, int16_t direction) {
  int16_t forward = direction == DIRECTION_FORWARD ? 1 : 0;
  int32_t start = 0;
  // Family 0 is excluded because a reset walk also holds 0, and a card without a number would
  // otherwise look like a continuation.
  if (familyId != 0 && familyId == gMarkedWalkFamily) {
    start = gMarkedWalkStop;
  } else {
    int32_t husband = 0, wife = 0;
    FamilyGetPartners(familyId, &husband, &wife);
    start = husband ? husband : wife;
    // A card without partners holds no marked person, so whoever the walk finds belongs to
    // another card; stopping at the highest (or first) person would refuse that person when
    // it is the only one marked.
    gMarkedWalkStop = start;
  }
  int32_t person = ListNextMarked(REC_PERSON, start, forward);
  int32_t family = person ? PersonGetPreferredFamily(person) : 0;
  // The next marked person may be the other partner on the same card. One further step is taken so
  // that the walk moves on to a different card.
  if (person && family == familyId) {
    person = ListNextMarked(REC_PERSON, person, forward);
    family = person ? PersonGetPreferredFamily(person) : 0;
  }
  // Position and family are updated only on success; arriving at the stop person again means no
  // other marked person was found.
  if (person && person != gMarkedWalkStop) {
    gMarkedWalkStop = person;
    gMarkedWalkFamily = family;
    return family;
  }
  MsgBoxShow(person ? MSG_ONLY_MARKED_CARD : MSG_NO_MARKED, 0);
  return 0;
}

int32_t RecFindNextId(int32_t start, int16_t direction, int16_t isPerson) {
  int16_t type = isPerson ? REC_PERSON : REC_FAMILY;
  int32_t highest = 0, used = 0;
  if (ListScan(type, nullptr, &highest, &used, nullptr, nullptr, nullptr) || used == 0) return 0;
  if (direction != 1 && direction != 2) return 0;
  // One past the highest number makes both directions work: with a highest number of 10, start
  // becomes 11, so going back tries 10 first and going forward wraps to 1.
  if (start == -1)
    start = highest + 1;
  else if (start > highest)
    start = highest;
  int32_t current = start;
  // The bound lets the search pass every number from 1 to the highest before giving up, so gaps
  // left by missing records cannot make it run forever. The start itself is tried after the
  // others, so a lone record finds itself.
  for (int32_t step = 0; step <= highest + 1; ++step) {
    if (direction == 1)
      current = current >= highest ? 1 : current + 1;
    else
      current = current <= 1 ? highest : current - 1;
    if (ListRecordExists(type, current)) return current;
  }
  return 0;
}
