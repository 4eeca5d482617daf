// A GEDCOM file imported into the user's open family file, then shown on the family card: the
// couple, their parents, children and marriage as the card reads them from the new records.
#include "shell/card_couple.h"

#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "exchange/charsets.h"
#include "exchange/ged_analyze.h"
#include "exchange/ged_import.h"
#include "exchange/ged_tag_map.h"
#include "shell/card_elements.h"
#include "shell/card_layout.h"
#include "shell/nav_history.h"
#include "tests/core/family_file_fixture.h"
#include "tools/name_index.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Runs GEDCOM text through the real importer and checks what the card then holds. Each test starts
// with a newly created family file, opened in the store, and a card already laid out. Import puts
// the text on disk, takes it through the importer and rebuilds the index; CardBuildCouple then
// fills a CardCouple and the element texts that CardGetElementText reads. The store and the card
// elements are shared state, so the file must be open before Import, and each build must come
// before the reads that check it.
class GedImportCard : public FamilyFileTest {
protected:
  void SetUp() override {
    gNavLastMatch = 0;
    folder_ = TestFolder();
    PathSplit(spec_, (folder_ + "/card.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
    MsgBoxTestReset();
    CardLayoutElements(WinRect{0, 0, 640, 420}, 480);
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp fails, so the store may not be open here.
    if (StoreIsOpen()) StoreCloseFamilyFile();
  }
  void Import(const std::string& bytes) {
    std::string path = folder_ + "/in.ged";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes, so the importer finds the whole text on disk.
    std::fclose(f);
    PathSpec spec;
    PathSplit(spec, path.c_str());
    ASSERT_EQ(GedInOpen(spec), 0);
    ASSERT_EQ(GedInAnalyze(), 0);
    GedInCreateTypes();
    FieldCatalogueBuild();
    ASSERT_EQ(GedInImport(), 0);
    GedInClose();
    CharsetConvert(nullptr, CHARSET_OFF);
    IndexRebuild();
  }
  // Uses the program's own parser and current gDateStyle, so the expected text follows the date
  // style in force.
  static std::string Formatted(const char* date) {
    DateEntry entry{};
    DateParseText(date, &entry, 0, 0);
    char out[DATE_FORMAT_SIZE];
    DateFormat(out, &entry, gDateStyle, 0);
    return out;
  }
  std::string folder_;
  PathSpec spec_;
};

TEST_F(GedImportCard, TheCardShowsTheImportedFamily) {
  // I1 links the two families, as husband in F1 and child in F0. F0 also lists I5, which has no
  // INDI record.
  Import("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F0@\n"
         "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 FAMC @F1@\n"
         "0 @I4@ INDI\n1 NAME Adam /Smith/\n1 SEX M\n1 FAMS @F0@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 12 JUN 1925\n"
         "2 PLAC Boston\n0 @F0@ FAM\n1 HUSB @I4@\n1 CHIL @I1@\n1 CHIL @I5@\n0 TRLR\n");
  int32_t family = GedInFirstFamily();
  ASSERT_GT(family, 0);
  CardCouple c{};
  ASSERT_EQ(CardBuildCouple(&c, family, 1), &c);
  EXPECT_EQ(CardGetElementText(10), "John Smith");
  EXPECT_EQ(CardGetElementText(30), "Mary Jones");
  EXPECT_EQ(CardGetElementText(12), "Adam Smith");
  EXPECT_EQ(CardGetElementText(50), "Tom");
  EXPECT_EQ(c.childCount, 1);
  EXPECT_EQ(CardGetElementText(25), Formatted("12 Jun 1925") + "  Boston");
  // John's parents' family shows the placeholder for the child the file does not hold.
  ASSERT_EQ(CardBuildCouple(&c, c.husbandParents, 1), &c);
  // John and the absent I5 both count; John comes first, so I5 lands in element 51, one after the
  // first child's 50.
  EXPECT_EQ(c.childCount, 2);
  EXPECT_EQ(CardGetElementText(51), "Not in GEDCOM[I5]");
}

} // namespace
