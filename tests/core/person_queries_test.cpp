/*
 * Checks what can be asked about stored people and families: who counts as deceased, which life
 * dates are shown, when a record last changed, and which marked family or existing record comes
 * next. Today is fixed to 21 December 2026 for each test, because ages and changed dates depend on
 * it. SetEvent stores an event by way of the shared gPersonRec, and Life returns the life dates as
 * a string. Ids are given in order of creation, and the search tests rely on that.
 */
#include "core/date_format.h"
#include "core/date_today.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_items.h"
#include "core/services/card.h"
#include "tests/core/family_file_fixture.h"

#include <string>

class Queries : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    // The day comes first here, but DateMake takes the month first: this date is DateMake(12, 21,
    // 2026).
    DateTestSetToday(21, 12, 2026);
  }
  void TearDown() override {
    DateTestSetToday(0, 0, 0);
    FamilyFileTest::TearDown();
  }
  static void SetEvent(int32_t p, int16_t field, DateValue value, const char* place = nullptr) {
    ListReadRecord(REC_PERSON, gPersonRec, p);
    DateEntry date{};
    date.value = value;
    RecSetEvent(gPersonRec, field, &date, place, nullptr);
    // ListWriteRecord takes no id and writes to the list's current record. Reading with handle 0
    // makes p current without overwriting the event just set in the buffer.
    ListReadRecord(REC_PERSON, 0, p);
    ListWriteRecord(REC_PERSON, gPersonRec);
  }
  static std::string Life(int32_t p, int16_t full, int16_t parens, int16_t spaced = 0) {
    char out[LIFE_DATES_SIZE];
    PersonLifeDatesText(p, out, full, parens, spaced);
    return out;
  }
};

TEST_F(Queries, DeceasedByDeathEventOrByAgeAboveTheLimit) {
  // Only an age above the limit counts: by December 2026 a birth in January 1926 gives 100 and is
  // still living, one in January 1925 gives 101 and is not.
  SettingsSetShort(FS_OFF_NOT_LIVING_AGE, 100);
  struct Case {
    DateValue birth;
    DateValue death;
    const char* deathPlace;
    int16_t deceased;
  } cases[] = {
      {DateMake(1, 1, 1926, 0, nullptr), 0, nullptr, 0}, // 100 years
      {DateMake(1, 1, 1925, 0, nullptr), 0, nullptr, 1}, // 101 years
      {DateMake(5, 3, 0, 0, nullptr), 0, nullptr, 0},    // no year
      {DateMake(1, 1, 1990, 0, nullptr), 0, "Leeds", 1}, // a death place alone
      {0, DateMake(0, 0, 2001, 0, nullptr), nullptr, 1},
      {0, 0, nullptr, 0},
      {0, 0, "", 0}, // a death event with neither date nor place
  };
  for (const Case& c : cases) {
    int32_t p = Person(1);
    if (c.birth) SetEvent(p, FIELD_BIRTH, c.birth);
    // The test is on the pointer, so the case with the place "" does store a death event, while
    // nullptr stores none.
    if (c.death || c.deathPlace) SetEvent(p, FIELD_DEATH, c.death, c.deathPlace);
    EXPECT_EQ(PersonIsDeceased(p), c.deceased) << c.birth;
  }
  int32_t dead = Person(1);
  SetEvent(dead, FIELD_DEATH, DateMake(0, 0, 2001, 0, nullptr));
  int32_t f = FamilyNew(dead, Person(2));
  EXPECT_EQ(FamilyHasDeceasedPartner(f), 1);
  EXPECT_EQ(FamilyHasDeceasedPartner(FamilyNew(Person(1), 0)), 0);
}

TEST_F(Queries, LifeDatesInYearForm) {
  int32_t p = Person(1);
  EXPECT_EQ(Life(p, 0, 0), "");
  SetEvent(p, FIELD_BIRTH, DateMake(0, 0, 1900, 0, nullptr));
  // Without parentheses, four spaces stand in for the missing death year, so the text is as long
  // as one with both years. Within parentheses nothing is added.
  EXPECT_EQ(Life(p, 0, 0), "1900-    ");
  EXPECT_EQ(Life(p, 0, 1), "(1900-)");
  EXPECT_EQ(Life(p, 0, 1, 1), "(1900 - )");
  SetEvent(p, FIELD_DEATH, DateMake(0, 0, 1950, 0, nullptr));
  EXPECT_EQ(Life(p, 0, 1), "(1900-1950)");
  EXPECT_EQ(Life(0, 0, 1), "");
}

TEST_F(Queries, ChangedDatesAndMarks) {
  int32_t h = Person(1), w = Person(2);
  int32_t f = FamilyNew(h, w);
  DateValue v = 0;
  PersonGetChangedDate(h, &v);
  EXPECT_EQ(v, DateMake(12, 21, 2026, 0, nullptr));
  ListReadRecord(REC_PERSON, gPersonRec, w);
  // A changed value of 1 is a mark and not a date. It reads back as 0, and the family then takes
  // its date from the husband alone.
  RecSetLong(gPersonRec, TAG_CHANGED, 1); // imported
  ListWriteRecord(REC_PERSON, gPersonRec);
  PersonGetChangedDate(w, &v);
  EXPECT_EQ(v, 0u);
  FamilyGetChangedDate(f, &v);
  EXPECT_EQ(v, DateMake(12, 21, 2026, 0, nullptr));
  EXPECT_EQ(PersonCountMarked(), 0);
  EXPECT_EQ(FamilyHasMarkedPartner(f), 0);
  ListSetFlag(REC_PERSON, w, 1, 1);
  EXPECT_EQ(PersonCountMarked(), 1);
  EXPECT_EQ(FamilyHasMarkedPartner(f), 1);
  RecClear(gPersonRec);
  EXPECT_EQ(RecHasAddress(gPersonRec), 0);
  std::string phone = "555";
  RecSetString(gPersonRec, 86, phone.data());
  EXPECT_EQ(RecHasAddress(gPersonRec), 1);
  EXPECT_EQ(PersonHasSpouseFamily(h, f), 1);
  EXPECT_EQ(PersonHasSpouseFamily(h, f + 1), 0);
}

TEST_F(Queries, FamilyChangedDateIsTheLaterPartnersComparedUnsigned) {
  const DateValue older = DateMake(3, 4, 1990, 0, nullptr);
  const DateValue newer = DateMake(5, 6, 2020, 0, nullptr);
  // Compared as signed numbers, this value would lose to both other dates, and the cases holding
  // it would return the wrong partner's date.
  const DateValue high = 0x80000000u | newer; // negative when read as a signed number
  struct Case {
    DateValue husband, wife, family;
  } cases[] = {{older, newer, newer}, {newer, older, newer}, {high, newer, high},
               {older, high, high},   {1, older, older},     {0, 0, 0}};
  for (const Case& c : cases) {
    int32_t h = Person(1), w = Person(2);
    int32_t f = FamilyNew(h, w);
    for (auto [id, value] : {std::pair{h, c.husband}, std::pair{w, c.wife}}) {
      ListReadRecord(REC_PERSON, gPersonRec, id);
      RecSetLong(gPersonRec, TAG_CHANGED, static_cast<int32_t>(value));
      ListWriteRecord(REC_PERSON, gPersonRec);
    }
    // The 7 shows that the function writes its result even when neither partner has a date: the
    // last case must give 0.
    DateValue v = 7;
    FamilyGetChangedDate(f, &v);
    EXPECT_EQ(v, c.family) << c.husband << " " << c.wife;
  }
}

TEST_F(Queries, NextMarkedFamilySkipsTheCardsOwnPartners) {
  int32_t h = Person(1), w = Person(2);
  int32_t f = FamilyNew(h, w);
  MsgBoxTestReset();
  // Two messages tell the failures apart: 24 when nobody is marked, 25 when the only marked people
  // are the partners of the family the search starts from.
  EXPECT_EQ(PersonNextMarkedFamily(f, 87), 0);
  EXPECT_EQ(MsgBoxLastShown(), 24);
  ListSetFlag(REC_PERSON, h, 1, 1);
  ListSetFlag(REC_PERSON, w, 1, 1);
  MsgBoxTestReset();
  EXPECT_EQ(PersonNextMarkedFamily(f, 87), 0);
  EXPECT_EQ(MsgBoxLastShown(), 25);
  int32_t other = Person(1);
  int32_t g = FamilyNew(other, 0);
  ListSetFlag(REC_PERSON, other, 1, 1);
  EXPECT_EQ(PersonNextMarkedFamily(f, 87), g);
  // The marked partner of g is person 3, the highest, so the forward search wraps round to person
  // 1 and the first family.
  EXPECT_EQ(PersonNextMarkedFamily(g, 87), f);
}

TEST_F(Queries, NextMarkedFamilyFromACardWithoutPartnersReachesTheOnlyMarkedPerson) {
  int32_t first = Person(1);
  Person(2);
  int32_t last = Person(1);
  int32_t firstFamily = FamilyNew(first, 0);
  int32_t lastFamily = FamilyNew(last, 0);
  // This family gives the search no person to start from, so it must not skip either end of the
  // list: person 3 going forward, person 1 going backward.
  int32_t empty = FamilyNew(0, 0);
  ListSetFlag(REC_PERSON, last, 1, 1); // the highest person, forward
  EXPECT_EQ(PersonNextMarkedFamily(empty, 87), lastFamily);
  ListSetFlag(REC_PERSON, last, 1, 0);
  ListSetFlag(REC_PERSON, first, 1, 1); // person 1, backward
  EXPECT_EQ(PersonNextMarkedFamily(empty, 88), firstFamily);
  ListSetFlag(REC_PERSON, first, 1, 0);
  MsgBoxTestReset();
  EXPECT_EQ(PersonNextMarkedFamily(empty, 87), 0);
  EXPECT_EQ(MsgBoxLastShown(), 24);
}

TEST_F(Queries, FindNextIdWrapsAround) {
  EXPECT_EQ(RecFindNextId(1, 1, 1), 0); // empty list
  for (int i = 0; i < 6; ++i)
    Person(0);
  for (int32_t id : {1, 2, 4, 6}) {
    PersonUnlinkSpouses(id);
    PersonDelete(id);
  }
  // People 3 and 5 are left.
  EXPECT_EQ(RecFindNextId(-1, 2, 1), 5);
  EXPECT_EQ(RecFindNextId(-1, 1, 1), 3);
  EXPECT_EQ(RecFindNextId(3, 1, 1), 5);
  EXPECT_EQ(RecFindNextId(5, 1, 1), 3);
  EXPECT_EQ(RecFindNextId(3, 2, 1), 5);
  // Step 1 goes forward and step 2 backward, both wrapping at the ends. From -1 they give the
  // first or last person, but a backward search from 9, past the end, gives 3 and not 5.
  EXPECT_EQ(RecFindNextId(9, 2, 1), 3);
  EXPECT_EQ(RecFindNextId(3, 3, 1), 0);
  PersonDelete(3);
  // With one person left, the search wraps round and returns its own start instead of 0.
  EXPECT_EQ(RecFindNextId(5, 1, 1), 5);
}

TEST_F(Queries, DirectLineFamilyOfTheCouple) {
  int32_t c1 = Person(1), c2 = Person(1);
  int32_t f2 = FamilyNew(c2, 0);
  CardCouple couple{};
  couple.children[0] = static_cast<uint32_t>(c1);
  // The flag is stored in the same number as the child's id, so the search has to strip it before
  // looking up the family. Without the flag the result is 0, even though this child has a family.
  couple.children[1] = static_cast<uint32_t>(c2) | LINK_DIRECT;
  EXPECT_EQ(LinkFindDirectLineFamily(&couple), f2);
  couple.children[1] = static_cast<uint32_t>(c2);
  EXPECT_EQ(LinkFindDirectLineFamily(&couple), 0);
}

TEST_F(Queries, LifeDatesTakeTheSubstituteEventWithItsLabel) {
  RecClear(gDefRec);
  RecSetShort(gDefRec, DEF_TAG_KIND, DEF_EVENT);
  std::string abbrev = "bap";
  RecSetString(gDefRec, DEF_TAG_DATE_ABBREV, abbrev.data());
  ListReadRecord(REC_DEFINITION, 0, 30);
  ListWriteRecord(REC_DEFINITION, gDefRec);
  // Event 30 now stands in for a missing birth and puts its abbreviation before the year. A real
  // birth date takes precedence and carries no label, as the last check shows.
  SettingsSetShort(FS_OFF_SUBSTITUTE_BIRTH_EVENT, 30);
  int32_t p = Person(1);
  SetEvent(p, 30, DateMake(0, 0, 1801, 0, nullptr));
  EXPECT_EQ(Life(p, 0, 1), "(bap. 1801-)");
  SetEvent(p, FIELD_BIRTH, DateMake(0, 0, 1800, 0, nullptr));
  EXPECT_EQ(Life(p, 0, 1), "(1800-)");
}
