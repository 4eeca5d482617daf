/*
 * Checks how stored name parts are joined into display text and how text typed as one line is
 * split back into parts. Each test builds people and families through the fixture, then compares
 * what the name functions write into a caller's buffer. Full and Couple wrap those calls so an
 * expectation can compare strings directly. The married-name tests work on the shared gPersonRec,
 * so the woman's record must be read into it before the call.
 */
#include "core/person_names.h"
#include "core/person_queries.h"
#include "tests/core/family_file_fixture.h"

#include <string>

using Names = FamilyFileTest;

namespace {

// emptyMode picks the text when there is no name: with 1 an unnamed person gives "UNNAMED" and id
// 0 an empty text, with 0 the unnamed person gives an empty text, and with -1 id 0 gives "None".
std::string Full(int32_t id, int16_t married = 0, int16_t emptyMode = 1) {
  char out[NAME_TEXT_SIZE];
  PersonGetFullName(id, out, married, emptyMode);
  return out;
}

std::string Couple(int32_t f, int16_t full, int16_t plain) {
  char out[COUPLE_TEXT_SIZE];
  FamilyCoupleNames(f, out, full, plain);
  return out;
}

} // namespace

TEST_F(Names, FullNameJoinsThePartsThatArePresent) {
  int32_t p = Person(1, "", "Smith");
  FamilyFileTest::SetText(p, TAG_PREFIX_TITLE, "Dr.");
  EXPECT_EQ(Full(p), "Dr. Smith");
  FamilyFileTest::SetText(p, TAG_FIRST_NAME, "John");
  FamilyFileTest::SetText(p, TAG_SUFFIX_TITLE, "Jr.");
  EXPECT_EQ(Full(p), "Dr. John Smith Jr.");
  char out[NAME_TEXT_SIZE];
  EXPECT_EQ(PersonGetFullName(p, out, 0, 0), 1); // the sex
  EXPECT_EQ(Full(0, 0, -1), "None");
  EXPECT_EQ(Full(0, 0, 1), "");
  EXPECT_EQ(Full(Person(0)), "UNNAMED");
  EXPECT_EQ(Full(Person(0), 0, 0), "");
}

TEST_F(Names, FirstLastAndSortNames) {
  int32_t p = Person(2, "Ann", "Lee");
  FamilyFileTest::SetText(p, TAG_SUFFIX_TITLE, "III");
  char out[NAME_TEXT_SIZE];
  EXPECT_EQ(PersonGetSortName(p, out), 2);
  EXPECT_STREQ(out, "Lee, Ann III");
  int32_t q = Person(0, "Bo", "");
  PersonGetSortName(q, out);
  EXPECT_STREQ(out, ", Bo");
  PersonGetFirstName(Person(0), out);
  EXPECT_STREQ(out, "UNNAMED");
  PersonGetFirstName(0, out);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(PersonGetLastName(q, out), 0);
  // This person has sex 2, so the 1 is not the sex that PersonGetSortName returns but tells that a
  // last name was found.
  EXPECT_EQ(PersonGetLastName(p, out), 1);
  EXPECT_STREQ(out, "Lee");
}

TEST_F(Names, MarriedNameFollowsTheLastHusband) {
  int32_t w = Person(2, "Mary", "Brown");
  char out[NAME_PART_MAX + 1];
  ListReadRecord(REC_PERSON, gPersonRec, w);
  PersonRecMarriedName(gPersonRec, out);
  EXPECT_STREQ(out, "Brown"); // no spouse family
  FamilyNew(Person(1, "Al", "Smith"), w);
  int32_t nameless = Person(1, "Cy", "");
  int32_t second = FamilyNew(nameless, w);
  // The married name is worked out from the record in the buffer, not from her id, so the record
  // is read again once both marriages exist.
  ListReadRecord(REC_PERSON, gPersonRec, w);
  PersonRecMarriedName(gPersonRec, out);
  EXPECT_STREQ(out, "Brown"); // the last husband has no last name
  // The second marriage stays her last and only its husband changes. The link is cleared on both
  // sides before Dan goes in, so the result becomes Jones and never falls back to Smith from the
  // first marriage.
  FamilySetPartner(second, 0, 1);
  PersonRemoveSpouseFamily(nameless, second);
  FamilySetPartner(second, Person(1, "Dan", "Jones"), 1);
  ListReadRecord(REC_PERSON, gPersonRec, w);
  PersonRecMarriedName(gPersonRec, out);
  EXPECT_STREQ(out, "Jones");
  EXPECT_EQ(Full(w, 1), "Mary Jones");
}

TEST_F(Names, MarriedNameKeepsTheCallersUnsavedChanges) {
  int32_t w = Person(2, "Mary", "Brown");
  FamilyNew(Person(1, "Al", "Smith"), w);
  ListReadRecord(REC_PERSON, gPersonRec, w);
  std::string edited = "Maria";
  // The new first name exists only in the buffer. Finding the married name needs the husband's
  // data too, and that lookup must not overwrite the buffer.
  RecSetString(gPersonRec, TAG_FIRST_NAME, edited.data());
  char out[NAME_PART_MAX + 1];
  PersonRecMarriedName(gPersonRec, out);
  EXPECT_STREQ(out, "Smith");
  char first[NAME_PART_MAX + 1];
  RecGetString(gPersonRec, TAG_FIRST_NAME, first, NAME_PART_MAX);
  EXPECT_STREQ(first, "Maria");
  // Her record is still the list's current one, so writing it saves her, not her husband.
  EXPECT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
  EXPECT_EQ(Full(w), "Maria Brown");
  // Had the write gone to the husband's record, this would read "Maria Brown".
  EXPECT_EQ(Full(Long(REC_FAMILY, 1, TAG_HUSBAND)), "Al Smith");
}

TEST_F(Names, CoupleTexts) {
  int32_t h = Person(1, "John", "Smith"), w = Person(2, "Mary", "Brown");
  int32_t f = FamilyNew(h, w);
  EXPECT_EQ(Couple(f, 1, 1), "John Smith & Mary Brown");
  EXPECT_EQ(Couple(f, 1, 0), "John Smith && Mary Brown");
  EXPECT_EQ(Couple(f, 0, 1), "John & Mary");
  EXPECT_EQ(Couple(FamilyNew(0, w), 1, 1), "Mary Brown");
  EXPECT_EQ(Couple(FamilyNew(h, 0), 1, 1), "John Smith");
  EXPECT_EQ(Couple(FamilyNew(0, 0), 1, 1), "UNKNOWN");
  char out[COUPLE_TEXT_SIZE];
  // The short form writes the husband's last name once, after both first names. A lone partner
  // gets the full name, and an empty family gives an empty text where FamilyCoupleNames gives
  // "UNKNOWN".
  FamilyCoupleShortName(f, out);
  EXPECT_STREQ(out, "John & Mary Smith");
  FamilyCoupleShortName(FamilyNew(0, w), out);
  EXPECT_STREQ(out, "Mary Brown");
  FamilyCoupleShortName(FamilyNew(0, 0), out);
  EXPECT_STREQ(out, "");
}

TEST_F(Names, NameTypedAsOneText) {
  SettingsSetLong(FS_OFF_NAME_INITIAL_CAPS, 1);
  int32_t p = Person(1);
  PersonSetNameFromText(p, "john  /smith", 0);
  char out[NAME_TEXT_SIZE];
  EXPECT_EQ(Full(p), "John Smith");
  SettingsSetLong(FS_OFF_NAME_UPPER_SURNAME, 1);
  // The capitals keep the "Mc" prefix as it is and raise only the rest of the last name.
  PersonSetNameFromText(p, "ann/mcdonald", 0);
  EXPECT_EQ(Full(p), "Ann McDONALD");
  // A closing slash (the GEDCOM form) ends the last name.
  int32_t other = Person(2);
  PersonSetNameFromText(other, "jane /doe/", 0);
  EXPECT_EQ(Full(other), "Jane DOE");
  int32_t child = Person(0);
  // The text has no slash, so the last name comes from the person in the third argument.
  PersonSetNameFromText(child, "eve", p);
  EXPECT_EQ(Full(child), "Eve McDONALD");
  SettingsSetLong(FS_OFF_NAME_INITIAL_CAPS, 0);
  // With no slash and no person to take it from, the last name is emptied, so the earlier McDONALD
  // is gone.
  PersonSetNameFromText(child, "bo", 0);
  PersonGetSortName(child, out);
  EXPECT_STREQ(out, ", bo");
}

TEST_F(Names, AppendFieldText) {
  RecClear(gPersonRec);
  RecAppendFieldText(gPersonRec, TAG_USER_ID, "a");
  RecAppendFieldText(gPersonRec, TAG_USER_ID, "b");
  char out[50];
  RecGetString(gPersonRec, TAG_USER_ID, out, 40);
  EXPECT_STREQ(out, "a/b");
  // Appending must keep a long text whole: 150 characters, the slash and "c" make 152.
  std::string longId(150, 'i');
  RecSetString(gPersonRec, TAG_USER_ID, longId.data());
  RecAppendFieldText(gPersonRec, TAG_USER_ID, "c");
  char whole[200];
  RecGetString(gPersonRec, TAG_USER_ID, whole, 190);
  EXPECT_EQ(std::string(whole), longId + "/c");
}
