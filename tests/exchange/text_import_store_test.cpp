// The import fields and the people the text import makes: the field list a column chooses
// from, texts stored and joined within their fields' limits, and the run over the records
// (left-out records, marks, a family of one's own, nothing already stored touched).
#include "tests/exchange/text_import_fixture.h"

#include "core/item_block.h"
#include "core/person_links.h"
#include "core/record_items.h"
#include "core/services/messages.h"
#include "editing/definitions.h"
#include "platform/os_file.h"
#include "tools/name_index.h"
#include "ui/item_list.h"

#include <algorithm>

namespace {

// Follows imported text from the choice of a field to the stored people. TextInStore builds the
// field list on top of the open family file, and its tests put texts straight into gPersonRec and
// read them back from there. TextInImport adds Run, which reads a sheet, leaves out chosen records
// and imports the rest, so its tests look at the stored persons and families. gPersonRec is shared
// by all of them, so a test clears it or reads a record into it before relying on what it holds.
class TextInStore : public TextImportTest {
protected:
  void SetUp() override {
    TextImportTest::SetUp();
    list = TextInBuildFieldMenu();
  }
  void TearDown() override {
    // The list goes before the base class frees the field catalogue and closes the file, the
    // reverse of the order in SetUp.
    ItemListFree(list);
    TextImportTest::TearDown();
  }
  // The code of the list's item with that text; 0 when there is none.
  int16_t Code(const std::string& text) const {
    char t[300];
    // List items count from 1. Looking a field up by its shown text keeps the tests free of item
    // positions.
    for (int16_t n = 1; n <= ItemListGetCount(list); ++n) {
      ItemListGetText(list, n, t, sizeof t);
      if (text == t) return TextInFieldCode(n);
    }
    // 0 is also the code of Ignore, so the failure is recorded here; otherwise a missing field
    // would pass as a column to leave out.
    ADD_FAILURE() << "no import field " << text;
    return 0;
  }
  ItemList list = 0;
};

TEST_F(TextInStore, TheFieldListNamesThePersonFieldsThenTheDefinitions) {
  std::vector<std::string> texts;
  char t[300];
  for (int16_t n = 1; n <= ItemListGetCount(list); ++n) {
    ItemListGetText(list, n, t, sizeof t);
    texts.emplace_back(t);
  }
  const std::vector<std::string> head = {"Ignore",
                                         "First Name",
                                         "Last Name",
                                         "Prefix Title",
                                         "Suffix Title",
                                         "User ID",
                                         "Sex",
                                         "Mailing Address",
                                         "Address Line 1",
                                         "Address Line 2",
                                         "Address Line 3",
                                         "Phone",
                                         "Fax",
                                         "e-mail",
                                         "URL"};
  // Has to stop the test when it fails: with a shorter list, the range taken next would run past
  // the end.
  ASSERT_GT(texts.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + head.size()), head);
  EXPECT_EQ(TextInFieldCode(1), 0);
  EXPECT_EQ(Code("Last Name"), TextInCode(TEXTIN_PERSON_TEXT, TAG_LAST_NAME));
  EXPECT_EQ(Code("Sex"), TextInCode(TEXTIN_SEX, 3));
  EXPECT_EQ(Code("URL"), TextInCode(TEXTIN_PERSON_TEXT, 89));
  EXPECT_EQ(Code("Birth Date"), TextInCode(TEXTIN_EVENT_DATE, FIELD_BIRTH));
  EXPECT_EQ(Code("Birth Place"), TextInCode(TEXTIN_EVENT_PLACE, FIELD_BIRTH));
  // Every event's date comes right before its place.
  auto date = std::find(texts.begin(), texts.end(), "Death Date");
  ASSERT_NE(date, texts.end());
  EXPECT_EQ(*(date + 1), "Death Place");
  // The iterator distance counts from 0 and list items from 1, hence the added 1.
  EXPECT_EQ(TextInFieldItem(Code("Death Date")), date - texts.begin() + 1);
  EXPECT_EQ(TextInFieldItem(TextInCode(TEXTIN_FACT, 4000)), 1); // not listed: Ignore
}

TEST_F(TextInStore, TextsAreStoredJoinedAndCutWithinTheirFields) {
  const std::string long80(80, 'a'), long300(300, 'b');
  struct Case {
    const char* what;
    int16_t code;
    std::vector<std::string> texts;
    std::string expected;
  };
  const int16_t last = TextInCode(TEXTIN_PERSON_TEXT, TAG_LAST_NAME);
  const int16_t address = TextInCode(TEXTIN_PERSON_TEXT, TAG_ADDRESS_1);
  const int16_t title = TextInCode(TEXTIN_PERSON_TEXT, TAG_PREFIX_TITLE);
  // The join ", " counts towards the limit. A last name holds 72 letters: "Lee" and the join take
  // 5, which leaves 67 of the 80. A prefix title holds 22: "Dr." and the join take 5, which leaves
  // 17. A field that is already full takes neither the join nor the new text.
  const Case cases[] = {
      {"two columns of one field", last, {"Lee", "Ray"}, "Lee, Ray"},
      {"a name is cut", last, {long80}, std::string(72, 'a')},
      {"the join stays within the name's limit",
       last,
       {"Lee", long80},
       "Lee, " + std::string(67, 'a')},
      {"a full name takes nothing more", last, {long80, "Ray"}, std::string(72, 'a')},
      {"a title", title, {"Dr.", long80}, "Dr., " + std::string(17, 'a')},
      {"an address line", address, {long300}, std::string(252, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the texts would be joined to those of the case before.
    RecClear(gPersonRec);
    for (const std::string& t : c.texts)
      TextInStoreField(gPersonRec, c.code, t.c_str());
    // The low 12 bits of these codes are the tag itself, so a case needs no separate tag.
    EXPECT_EQ(Str(gPersonRec, static_cast<int16_t>(c.code & 0x0FFF)), c.expected);
  }
}

TEST_F(TextInStore, SexTakesTheFirstLetter) {
  // Upper and lower case count alike. A first letter other than F or M, such as the W, is stored
  // as 0 and not guessed at.
  const std::pair<const char*, int16_t> cases[] = {{"Female", 2}, {"f", 2}, {"M", 1},
                                                   {"male", 1},   {"W", 0}, {"?", 0}};
  for (auto [text, sex] : cases) {
    SCOPED_TRACE(text);
    RecClear(gPersonRec);
    TextInStoreField(gPersonRec, TextInCode(TEXTIN_SEX, 3), text);
    // -1 is not among the expected values, so a getter that left the variable alone could not pass
    // for a stored 0.
    int16_t stored = -1;
    RecGetShort(gPersonRec, TAG_SEX, &stored);
    EXPECT_EQ(stored, sex);
  }
}

TEST_F(TextInStore, DateAndPlaceFillOneEventAndATextThatIsNoDateGoesToItsMemo) {
  DateEntry date{};
  char place[ITEM_TEXT_MAX], memo[ITEM_TEXT_MAX];
  RecClear(gPersonRec);
  TextInStoreField(gPersonRec, Code("Birth Date"), "12 Mar 1901");
  // Date and place come from separate columns in separate calls, so the place has to join the
  // event the date made and leave that date standing.
  TextInStoreField(gPersonRec, Code("Birth Place"), "Lund");
  TextInStoreField(gPersonRec, Code("Birth Place"), "Sweden");
  // Words that cannot be read as a date are kept in the memo, and a second such text is joined to
  // the first with ", " as in other fields.
  TextInStoreField(gPersonRec, Code("Death Date"), "sometime in spring");
  TextInStoreField(gPersonRec, Code("Death Date"), "after the war");
  TextInStoreField(gPersonRec, Code("Death Place"), std::string(600, 'p').c_str());
  ASSERT_EQ(RecGetEvent(gPersonRec, FIELD_BIRTH, &date, place, memo, nullptr), 0);
  EXPECT_NE(date.value, 0u);
  EXPECT_STREQ(place, "Lund, Sweden");
  EXPECT_STREQ(memo, "");
  // The answer is 1 here although the event exists: its date value is 0, while place and memo are
  // filled. So 1 must not be taken to mean that there is no event.
  ASSERT_EQ(RecGetEvent(gPersonRec, FIELD_DEATH, &date, place, memo, nullptr), 1);
  EXPECT_EQ(date.value, 0u);
  EXPECT_STREQ(memo, "sometime in spring, after the war");
  // The 600 letters are cut so that the closing NUL still fits in a buffer of ITEM_TEXT_MAX.
  EXPECT_EQ(std::string(place), std::string(ITEM_TEXT_MAX - 1, 'p'));
}

TEST_F(TextInStore, FactsAndNotesKeepTheirTexts) {
  RecClear(gPersonRec);
  TextInStoreField(gPersonRec, TextInCode(TEXTIN_FACT, DEF_ID_OCCUPATION),
                   std::string(300, 'f').c_str());
  char fact[ITEM_TEXT_MAX];
  RecGetFact(gPersonRec, DEF_ID_OCCUPATION, fact, nullptr);
  EXPECT_EQ(std::string(fact), std::string(252, 'f'));

  const int16_t note = TextInCode(TEXTIN_NOTE, DEF_ID_PERSON_NOTES);
  TextInStoreField(gPersonRec, note, "First line");
  TextInStoreField(gPersonRec, note, "Second line");
  // The person's record holds only the number of the note; the text itself is a REC_TEXT item of
  // its own.
  int32_t number = RecGetNoteId(gPersonRec, DEF_ID_PERSON_NOTES);
  ASSERT_GT(number, 0);
  char text[100] = "";
  ListReadText(REC_TEXT, number, text, 99);
  // Notes are joined with a CR, so each column starts a new line, where other fields use ", ".
  EXPECT_STREQ(text, "First line\rSecond line");
  // A note full to its limit keeps what it holds; more text does not cut it.
  std::string big(29995, 'n');
  // Replaces the text under the same number. 29995 letters, the joining CR and "0123" make 30000,
  // where the rest of the ten digits is cut off.
  ListWriteText(REC_TEXT, number, big.c_str(), 0);
  TextInStoreField(gPersonRec, note, "0123456789");
  // The added text goes into the item the person already has; a new number would leave the old
  // note without an owner.
  EXPECT_EQ(RecGetNoteId(gPersonRec, DEF_ID_PERSON_NOTES), number);
  std::vector<char> back(40000);
  ListReadText(REC_TEXT, number, back.data(), 39999);
  EXPECT_EQ(std::string(back.data()), big + "\r" + "0123");
}

class TextInImport : public TextInStore {
protected:
  // Gives back the number of people made and leaves the first new family in firstFamily. The
  // numbers in skip count from 0 and include a line of titles. Only EXPECT checks can be used
  // here, as ASSERT needs a function that returns void.
  int32_t Run(const std::string& bytes, std::vector<int16_t> codes, bool mark = true,
              std::vector<int32_t> skip = {}) {
    EXPECT_EQ(Read(bytes), 0);
    for (int32_t r : skip)
      TextInSetSkipped(gTextImport, r, true);
    int32_t first = 0;
    int32_t n = TextInImportRecords(gTextImport, codes.data(), static_cast<int16_t>(codes.size()),
                                    mark, &first);
    firstFamily = first;
    return n;
  }
  int32_t firstFamily = 0;
};

TEST_F(TextInImport, EachRecordKeptBecomesAPersonWithAFamilyOfItsOwn) {
  int16_t first = Code("First Name"), last = Code("Last Name"), sex = Code("Sex");
  // Records 0 (the titles) and 4 (Di) are left out, so three of the five become people, numbered 1
  // to 3 without gaps.
  EXPECT_EQ(Run("First\tLast\tSex\r\nAnn\tLee\tF\r\nBob\tRay\tM\r\nCy\tDoe\t\r\nDi\tMoe\tF\r\n",
                {first, last, sex}, true, {0, 4}),
            3);
  // The empty family of the new file gave way: the first new family is 1, the current one.
  EXPECT_EQ(firstFamily, 1);
  EXPECT_EQ(ListGetCurrent(REC_FAMILY), 1);
  EXPECT_EQ(Ids(REC_PERSON), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Ids(REC_FAMILY), (std::vector<int32_t>{1, 2, 3}));
  // The sex decides the place in the family: Ann with F is the wife, Bob with M the husband, and
  // Cy, whose sex is empty, is put down as husband too.
  const struct {
    int32_t person;
    const char* name;
    int32_t husband, wife;
  } expected[] = {{1, "Ann", 0, 1}, {2, "Bob", 2, 0}, {3, "Cy", 3, 0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    ListReadRecord(REC_PERSON, gPersonRec, e.person);
    EXPECT_EQ(Str(gPersonRec, TAG_FIRST_NAME), e.name);
    // Flag 1 is the mark asked for by the third argument of Run; a run with false leaves it off.
    EXPECT_TRUE(ListTestFlag(REC_PERSON, e.person, 1));
    int32_t husband = -1, wife = -1;
    // A person's number serves as the family's number here, because both run from 1 to 3 in step.
    FamilyGetPartners(e.person, &husband, &wife);
    EXPECT_EQ(husband, e.husband);
    EXPECT_EQ(wife, e.wife);
  }
}

TEST_F(TextInImport, PeopleAlreadyInTheFileStayAsTheyWere) {
  int32_t kept = PersonNew(1);
  ASSERT_EQ(kept, 1);
  ListReadRecord(REC_PERSON, gPersonRec, kept);
  char name[] = "Kept";
  RecSetString(gPersonRec, TAG_FIRST_NAME, name);
  ListWriteRecord(REC_PERSON, gPersonRec);
  ASSERT_GT(FamilyNew(kept, 0), 0);
  // Taken after FamilyNew, so the kept person's family is among those that must survive. Ids is
  // ascending, so back() is the highest number, and the import has to go on right after it.
  std::vector<int32_t> familiesBefore = Ids(REC_FAMILY);
  EXPECT_EQ(Run("Ann\r\n", {Code("First Name")}, false), 1);
  EXPECT_EQ(firstFamily, familiesBefore.back() + 1);
  for (int32_t f : familiesBefore)
    EXPECT_TRUE(ListRecordExists(REC_FAMILY, f)) << f;
  ListReadRecord(REC_PERSON, gPersonRec, kept);
  EXPECT_EQ(Str(gPersonRec, TAG_FIRST_NAME), "Kept");
  ListReadRecord(REC_PERSON, gPersonRec, 2);
  EXPECT_EQ(Str(gPersonRec, TAG_FIRST_NAME), "Ann");
  EXPECT_FALSE(ListTestFlag(REC_PERSON, 2, 1));
}

TEST_F(TextInImport, AFullDiskStopsTheRunSaysHowFarItGotAndKeepsWhatWasWritten) {
  MsgBoxTestReset(1);
  std::string sheet;
  for (int i = 0; i < 200; ++i)
    sheet += "Person" + std::to_string(i) + "\t" + std::string(200, 'x') + "\r\n";
  // Each of the 200 lines is over 200 bytes long, so the sheet has more than 40000 bytes against
  // the 20000 set below, and the run should stop partway.
  ASSERT_EQ(Read(sheet), 0);
  // The codes are looked up before the disk is made to fill, so only the import itself meets the
  // failure.
  const int16_t codes[] = {Code("First Name"), Code("Misc. Notes")};
  // Turns the simulation off however the test is left, so that later tests do not inherit a full
  // disk.
  struct FullDiskOff {
    ~FullDiskOff() { OsSimulateDiskFull(-1); }
  } off;
  OsSimulateDiskFull(20000);
  int32_t first = 0;
  int32_t written = TextInImportRecords(gTextImport, codes, 2, false, &first);
  OsSimulateDiskFull(-1);
  // The exact stopping point is left open; what counts is that some people were written, but not
  // all.
  EXPECT_GT(written, 0);
  EXPECT_LT(written, 200);
  EXPECT_EQ(MsgBoxLastShown(), 2608);
  // Every person the list knows after the stop must be readable with a name from the sheet, so
  // none may be left half made. rfind with position 0 tests only the start of the name.
  for (int32_t id : Ids(REC_PERSON)) {
    ListReadRecord(REC_PERSON, gPersonRec, id);
    EXPECT_EQ(Str(gPersonRec, TAG_FIRST_NAME).rfind("Person", 0), 0u) << id;
  }
  MsgBoxTestReset(1);
}

} // namespace
