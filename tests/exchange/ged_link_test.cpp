// The link step of the GEDCOM import: placeholders for people the file does not hold, source
// redirects and inline sources, citation marks in notes, and files whose references point at
// nothing, at themselves or across jumping levels.
#include "tests/exchange/ged_import_fixture.h"

#include "core/services/field_texts.h"
#include "editing/sources.h"

namespace {

const std::string kHead = "0 HEAD\n1 GEDC\n2 VERS 5.5\n1 CHAR ASCII\n";

class GedLinkTest : public GedImportTest {
protected:
  static std::string SourceMemo(int32_t source) {
    ListReadRecord(REC_SOURCE, gPersonRec2, source);
    int32_t memo = 0;
    RecGetLong(gPersonRec2, SOURCE_TAG_MEMO, &memo);
    return memo ? Text(memo) : "";
  }
};

TEST_F(GedLinkTest, MissingPeopleBecomePlaceholders) {
  std::string file = kHead + "0 @I1@ INDI\n1 NAME Dad /X/\n1 FAMS @F1@\n"
                             "0 @I2@ INDI\n1 NAME Solo /Y/\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I7@\n1 CHIL @I9@\n1 CHIL @I9@\n"
                             "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I9@\n0 TRLR\n";
  ASSERT_EQ(Import(file), 0);
  ExpectLinksConsistent();
  int32_t wife = FindPerson("Not in GEDCOM[I7]", ""), child = FindPerson("Not in GEDCOM[I9]", "");
  ASSERT_GT(wife, 0);
  ASSERT_GT(child, 0); // one placeholder however often it is named
  ListReadRecord(REC_PERSON, gPersonRec, wife);
  int16_t sex = 0;
  RecGetShort(gPersonRec, TAG_SEX, &sex);
  EXPECT_EQ(sex, 2);
  // The child placeholder is a child of both families and has a family of its own.
  ListReadRecord(REC_PERSON, gPersonRec, child);
  EXPECT_EQ(LongList(gPersonRec, TAG_PARENTS, 10).size(), 2u);
  std::vector<int32_t> own = LongList(gPersonRec, TAG_SPOUSES, 50);
  ASSERT_EQ(own.size(), 1u);
  ListReadRecord(REC_FAMILY, gFamilyRec, own[0]);
  EXPECT_EQ(Long(gFamilyRec, TAG_HUSBAND), child);
  // Solo had no FAMS: a family of his own made while resolving people, and F2.
  ListReadRecord(REC_PERSON, gPersonRec, FindPerson("Solo", "Y"));
  EXPECT_EQ(LongList(gPersonRec, TAG_SPOUSES, 50).size(), 2u);
}

TEST_F(GedLinkTest, TitleRedirectsAndInlineSources) {
  std::string file = kHead + "0 @I1@ INDI\n1 NAME A /B/\n"
                             "1 SOUR A plain text source\n2 TEXT second line\n"
                             "1 SOUR @T1@\n2 PAGE 12\n1 SOUR @S404@\n"
                             "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 QUAY 2\n"
                             "0 @S1@ SOUR\n1 TITL Census 1900\n"
                             "0 @T1@ SOUR\n1 TITL @S1@\n1 NOTE Household 5\n0 TRLR\n";
  ASSERT_EQ(Import(file), 0);
  std::vector<int32_t> sources = Ids(REC_SOURCE);
  // S1, the plain text source and the one for the missing S404; the redirect is gone.
  ASSERT_EQ(sources.size(), 3u);
  int32_t census = sources[0];
  ListReadRecord(REC_PERSON, gPersonRec, Ids(REC_PERSON)[0]);
  auto cites = FieldCites(gPersonRec, TAG_CITATIONS);
  ASSERT_EQ(cites.size(), 3u);
  EXPECT_EQ(SourceMemo(cites[0].first), "A plain text source\rsecond line");
  EXPECT_EQ(cites[1].first, census);
  EXPECT_EQ(cites[1].second, "Household 5 12");
  EXPECT_EQ(SourceMemo(cites[2].first), "S404");
  Event birth = GetEvent(gPersonRec, 10);
  ASSERT_EQ(birth.cites.size(), 1u);
  EXPECT_EQ(birth.cites[0], (std::pair<int32_t, std::string>{census, "[Q:2]"}));
}

TEST_F(GedLinkTest, NoteMarksBecomeCitations) {
  // Inline markers (0xAE n) of the program's earlier files and SOUR lines under notes.
  std::string file = kHead + "0 @I1@ INDI\n1 NAME A /B/\n1 NOTE Born here \xAE"
                             "1 and \xAE"
                             "7 there\n"
                             "2 SOUR @S1@\n3 PAGE 4\n1 OCCU Miller \xAE"
                             "1\n"
                             "0 @S1@ SOUR\n1 TITL Register\n0 TRLR\n";
  ASSERT_EQ(Import(file), 0);
  int32_t source = Ids(REC_SOURCE)[0];
  ListReadRecord(REC_PERSON, gPersonRec, Ids(REC_PERSON)[0]);
  std::string mark = std::string(1, static_cast<char>(MARK_OPEN)) + "s" + std::to_string(source);
  std::string close(1, static_cast<char>(MARK_CLOSE));
  EXPECT_EQ(NoteOf(gPersonRec),
            "Born here" + mark + close + " and there " + mark + " 4" + close + "\r");
  // A mark of that form written in the file itself is text, not a citation.
  ASSERT_EQ(Import(kHead + "0 @I1@ INDI\n1 NAME C /D/\n1 NOTE quoted \xABk12\xBB here\n0 TRLR\n"),
            0);
  ListReadRecord(REC_PERSON, gPersonRec, FindPerson("C", "D"));
  EXPECT_EQ(NoteOf(gPersonRec), "quoted \xABk12\xBB here");
  EXPECT_EQ(Ids(REC_SOURCE).size(), 1u);
  ListReadRecord(REC_PERSON, gPersonRec, FindPerson("A", "B"));
  int16_t kind = 0;
  MemHandle cites = 0;
  char fact[ITEM_TEXT_MAX] = "";
  RecGetFact(gPersonRec, FieldFindByTag(&kind, "OCCU"), fact, &cites);
  EXPECT_STREQ(fact, "Miller");
  auto list = Cites(cites);
  MemFree(cites);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, source);
}

// Files no program should write: none crashes, loops or leaves a link broken.
TEST_F(GedLinkTest, MalformedReferencesLeaveConsistentLinks) {
  const std::string cases[] = {
      // A family naming one person as both partners and as its own child.
      kHead + "0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n1 FAMC @F1@\n"
              "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 CHIL @I1@\n0 TRLR\n",
      // Pointers to nothing, empty pointers, a person listing a family that does not name it.
      kHead + "0 @I1@ INDI\n1 FAMS @F9@\n1 FAMC @F1@\n1 FAMS @F1@\n1 FAMS @F1@\n1 NOTE @N9@\n"
              "0 @I2@ INDI\n1 FAMS\n0 @F1@ FAM\n1 HUSB\n1 CHIL @@\n1 SOUR @S9@\n0 TRLR\n",
      // Levels that jump, a level-0 line inside a record, a cut last line.
      kHead + "0 @I1@ INDI\n3 NAME Deep /Down/\n1 BIRT\n5 DATE 1900\n1 FAMS @F1@\n"
              "0 @F1@ FAM\n2 HUSB @I1@\n1 CHIL @I1",
      // Records pointing at themselves.
      kHead + "0 @S1@ SOUR\n1 TITL @S1@\n0 @N1@ NOTE @N1@\n0 @I1@ INDI\n1 NOTE @N1@\n"
              "1 SOUR @S1@\n0 @F1@ FAM\n1 HUSB @F1@\n1 CHIL @F1@\n0 TRLR\n",
      // Two records with one cross-reference: the first is used.
      kHead + "0 @I1@ INDI\n1 NAME First /One/\n0 @I1@ INDI\n1 NAME Second /One/\n"
              "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n",
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file);
    ASSERT_EQ(Import(file), 0);
    ExpectLinksConsistent();
  }
  // Both have a family of their own; the named family went to the first.
  ListReadRecord(REC_PERSON, gPersonRec, FindPerson("First", "One"));
  EXPECT_EQ(LongList(gPersonRec, TAG_SPOUSES, 50).size(), 2u);
  ListReadRecord(REC_PERSON, gPersonRec, FindPerson("Second", "One"));
  EXPECT_EQ(LongList(gPersonRec, TAG_SPOUSES, 50).size(), 1u);
}

// A file written by a generator of its own, following the 5.5.1 grammar: every name, date,
// place and link arrives.
TEST_F(GedLinkTest, ThousandGeneratedPeopleArriveWhole) {
  constexpr int kPeople = 1000;
  std::string file =
      "0 HEAD\r\n1 SOUR Generator\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n"
      "1 CHAR UTF-8\r\n";
  char line[256];
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  auto dateOf = [&](int i) {
    static char d[32];
    std::snprintf(d, sizeof d, "%d %s %d", 1 + i % 28, months[i % 12], 1600 + i % 400);
    return std::string(d);
  };
  // Families f = 1..kPeople/4: partners 2f-1 and 2f; children the people from kPeople/2 on.
  for (int i = 1; i <= kPeople; ++i) {
    std::snprintf(line, sizeof line, "0 @P%d@ INDI\r\n1 NAME Given%d /Family%d/\r\n1 SEX %c\r\n", i,
                  i, i % 37, i % 2 ? 'M' : 'F');
    file += line;
    file += "1 BIRT\r\n2 DATE " + dateOf(i) + "\r\n2 PLAC Town" + std::to_string(i % 53) +
            ", County\r\n";
    if (i <= kPeople / 2) {
      std::snprintf(line, sizeof line, "1 FAMS @FAM%d@\r\n", (i + 1) / 2);
      file += line;
    } else {
      std::snprintf(line, sizeof line, "1 FAMC @FAM%d@\r\n", 1 + (i - kPeople / 2 - 1) / 2);
      file += line;
    }
  }
  for (int f = 1; f <= kPeople / 4; ++f) {
    std::snprintf(line, sizeof line,
                  "0 @FAM%d@ FAM\r\n1 HUSB @P%d@\r\n1 WIFE @P%d@\r\n1 CHIL @P%d@\r\n"
                  "1 CHIL @P%d@\r\n",
                  f, 2 * f - 1, 2 * f, kPeople / 2 + 2 * f - 1, kPeople / 2 + 2 * f);
    file += line;
  }
  file += "0 TRLR\r\n";
  ASSERT_EQ(Import(file), 0);
  ExpectLinksConsistent();
  // People arrive in file order at ids 1..kPeople.
  ASSERT_EQ(Ids(REC_PERSON).size(), static_cast<size_t>(kPeople));
  MemOwned family(MemAlloc(1000));
  for (int i = 1; i <= kPeople; ++i) {
    ASSERT_EQ(ListReadRecord(REC_PERSON, gPersonRec, i), 0);
    ASSERT_EQ(Str(gPersonRec, TAG_FIRST_NAME), "Given" + std::to_string(i));
    ASSERT_EQ(Str(gPersonRec, TAG_LAST_NAME), "Family" + std::to_string(i % 37));
    Event birth = GetEvent(gPersonRec, 10);
    ASSERT_EQ(birth.date, Parse(dateOf(i).c_str())) << i;
    ASSERT_EQ(birth.place, "Town" + std::to_string(i % 53) + ", County");
    int f = i <= kPeople / 2 ? (i + 1) / 2 : 1 + (i - kPeople / 2 - 1) / 2;
    std::vector<int32_t> families =
        LongList(gPersonRec, i <= kPeople / 2 ? TAG_PARENTS : TAG_SPOUSES, 50);
    std::vector<int32_t> linked =
        LongList(gPersonRec, i <= kPeople / 2 ? TAG_SPOUSES : TAG_PARENTS, 50);
    ASSERT_EQ(linked.size(), 1u) << i;
    ASSERT_EQ(ListReadRecord(REC_FAMILY, family.get(), linked[0]), 0);
    if (i <= kPeople / 2) {
      ASSERT_TRUE(families.empty());
      ASSERT_EQ(Long(family.get(), i % 2 ? TAG_HUSBAND : TAG_WIFE), i);
      ASSERT_EQ(LongList(family.get(), TAG_CHILDREN, 50),
                (std::vector<int32_t>{kPeople / 2 + 2 * f - 1, kPeople / 2 + 2 * f}));
    } else {
      ASSERT_EQ(Long(family.get(), TAG_HUSBAND), 2 * f - 1);
      ASSERT_EQ(Long(family.get(), TAG_WIFE), 2 * f);
    }
  }
}

} // namespace
