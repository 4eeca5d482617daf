// Soundex codes and keys, and the name normalising they start with.
#include "core/settings_block.h"
#include "platform/os_system.h"
#include "tools/name_index.h"
#include "tools/soundex.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// SoundexEncodeName rewrites its argument in upper case, so it gets a mutable copy of the literal.
// Five bytes hold a letter, three digits and the terminator.
std::string Code(const char* name) {
  std::string text = name;
  char out[5];
  SoundexFormatCode(SoundexEncodeName(text.data()), out);
  return out;
}

class SoundexTest : public testing::Test {
protected:
  // The two options live in the global settings block, so the prefix test would change the codes
  // in later tests if they were left set.
  void TearDown() override {
    SettingsSetShort(FS_OFF_INDEX_SKIP_PREFIXES, 0);
    SettingsSetShort(FS_OFF_INDEX_PREFIX_LETTERS, 0);
  }
};

TEST_F(SoundexTest, KnownSurnamesGetTheirCodes) {
  struct {
    const char* name;
    const char* code;
  } cases[] = {{"Smith", "S530"},       {"Pfister", "P236"},  {"Tymczak", "T522"},
               {"Lloyd", "L300"},       {"Ashcraft", "A226"}, {"smith", "S530"},
               {"Washington", "W252"},  {"Lee", "L000"},      {"O'Hara", "O600"},
               {"  Gutierrez", "G362"}, {"Jackson", "J250"}};
  // Neighbouring letters of one group give one digit, and this includes the first letter: in
  // Pfister the f shares P's group and is skipped, leaving s, t, r as 236. A vowel ends the run:
  // in Tymczak c and z give one 2, and the k after the a gives another.
  for (auto& c : cases)
    EXPECT_EQ(Code(c.name), c.code) << c.name;
}

// The bytes are Windows-1252 letters. A literal is split where the next letter could be read as
// another hex digit of the escape, as with the e after \xF1.
TEST_F(SoundexTest, AccentedLettersCodeAsTheirBaseLetters) {
  struct {
    const char* name;
    const char* code;
  } cases[] = {{"\xD1\xFA\xF1"
                "ez",
                "N520"},
               {"\xC7"
                "elik",
                "C420"},
               {"\xD8"
                "ster",
                "O236"},
               {"BENO\xCET", "B530"},
               {"\xCF"
                "DA",
                "I300"},
               {"\xC6"
                "lfric",
                "A416"}, // Æ is spelt out as AE
               {"\x8A"
                "ubi\xE6",
                "S100"},
               {"\xDF\xE9", "S000"},
               {"\x8E"
                "i\x9E"
                "ek",
                "Z220"},
               {"\xDD"
                "ves",
                "Y120"},
               {"\xD7\xF7"
                "Ab",
                "A100"}}; // signs are no letters
  for (auto& c : cases)
    EXPECT_EQ(Code(c.name), c.code) << c.name;
  // The text keeps its letters; only the code reads them as base letters.
  std::string text = "\xD1\xFA\xF1"
                     "ez";
  // Upper-casing works on accented letters too: FA becomes DA and F1 becomes D1, with no change to
  // plain U or N.
  SoundexEncodeName(text.data());
  EXPECT_EQ(text, "\xD1\xDA\xD1"
                  "EZ");
}

TEST_F(SoundexTest, HAndWSeparateEqualDigits) {
  // H between S and C: both code 2, yet the H keeps them apart.
  EXPECT_EQ(Code("Ashcraft"), "A226");
  // A261 is what would come out if s and c shared one 2 across the h, leaving room for the f as 1.
  EXPECT_NE(Code("Ashcraft"), "A261");
  EXPECT_EQ(Code("Bswc"), "B220"); // W separates as well
  EXPECT_EQ(Code("Bsc"), "B200");
}

// The packed code holds four ASCII characters with the letter in the high byte: 53 35 33 30 is
// S530.
TEST_F(SoundexTest, PackedCodeAndKey) {
  std::string text = "Smith";
  uint32_t code = SoundexEncodeName(text.data());
  EXPECT_EQ(code, 0x53353330u);
  EXPECT_EQ(SoundexIndexKey(code), 10072);
  EXPECT_STREQ(text.c_str(), "SMITH"); // upper-cased in place
  // Keys order codes by letter, then digits.
  EXPECT_LT(SoundexIndexKey(0x41363030), SoundexIndexKey(0x42303030));
  // S520 against S530: with the same letter, the digits decide the order.
  EXPECT_LT(SoundexIndexKey(0x53353230), SoundexIndexKey(0x53353330));
}

TEST_F(SoundexTest, NameWithoutLettersPacksAsZeroAndThreeZeros) {
  std::string text = "12345";
  EXPECT_EQ(SoundexEncodeName(text.data()), 0x00303030u);
  // Filled beforehand, so the empty result shows that the formatter wrote a terminator. The zero
  // in the letter's place ends the string before the three zeros.
  char out[5] = "xxxx";
  SoundexFormatCode(0x00303030u, out);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(SoundexIndexKey(0x00303030u), 0);
}

// With a limit of 4, "de" and "la" are dropped from the text as well as from the code, so Cruz
// gives C, then r as 6 and z as 2.
TEST_F(SoundexTest, PrefixOptionSkipsShortLeadingWords) {
  SettingsSetShort(FS_OFF_INDEX_SKIP_PREFIXES, 1);
  SettingsSetShort(FS_OFF_INDEX_PREFIX_LETTERS, 4);
  std::string text = "de la Cruz";
  char out[5];
  SoundexFormatCode(SoundexEncodeName(text.data()), out);
  EXPECT_STREQ(out, "C620");
  EXPECT_STREQ(text.c_str(), "CRUZ");
  // A short word with nothing after it is kept, otherwise the name would have no code at all.
  text = "de";
  SoundexFormatCode(SoundexEncodeName(text.data()), out);
  EXPECT_STREQ(text.c_str(), "DE");
  EXPECT_STREQ(out, "D000");
}

TEST_F(SoundexTest, LetterDigitsByGroup) {
  EXPECT_EQ(SoundexLetterDigit('B', 1), '1');
  EXPECT_EQ(SoundexLetterDigit('R', 1), '6');
  EXPECT_EQ(SoundexLetterDigit('H', 1), 0);
  EXPECT_EQ(SoundexLetterDigit('Q', 0), 'Q');
  // The beep counter is compared with a reading taken here, so beeps from earlier calls do not
  // matter.
  uint32_t beeps = OsBeepCount();
  EXPECT_EQ(SoundexLetterDigit('#', 1), 0);
  EXPECT_EQ(OsBeepCount(), beeps + 1);
}

TEST(NameNormalizeTest, DropsExpandsAndSplitsPrefixes) {
  struct {
    const char* in;
    // A word counts as a prefix when it is shorter than this limit: with 4, "van" goes but "Cruz"
    // stays, even with Santos after it. 0 turns the splitting off.
    int16_t letters;
    const char* out;
    const char* prefix;
  } cases[] = {
      {"van der Berg", 4, "Berg", "van der"},
      {"de la Cruz Santos", 4, "Cruz Santos", "de la"},
      {"de", 4, "de", ""},
      {"van der Berg", 0, "van der Berg", ""},
      {"  O'Brien (Jr)", 0, "OBrien Jr", ""},
      {"\"Smith\" / [x] <y> {z}", 0, "Smith  x y z", ""},
      {"\xC6"
       "sop",
       0, "AEsop", ""},
      {"\x9C"
       "uvre \xE6",
       0, "oeuvre ae", ""},
      {"\x8C"
       "DIPE",
       0, "OEDIPE", ""},
      {"\xC6  x", 0, "AEx", ""}, // blanks after a spelt-out code still lead
      // The Macintosh codes of the ligatures are other characters in Windows-1252.
      {"BENO\xCET \xCF"
       "DA \xAE \xBE",
       0,
       "BENO\xCET \xCF"
       "DA \xAE \xBE",
       ""},
      {"\x91"
       "Ann\x94",
       0, "Ann", ""},
      {"M\xFCller", 0, "M\xFCller", ""},
      {"( de Vries", 4, "Vries", "de"}, // the bracket counts as met: the blank stays, then goes
      {"( de Vries", 0, " de Vries", ""},
  };
  for (auto& c : cases) {
    // A fresh string for each case, so a prefix from the case before cannot pass for this one's.
    std::string prefix;
    EXPECT_EQ(IndexNormalizeText(c.in, c.letters, &prefix), c.out) << c.in;
    EXPECT_EQ(prefix, c.prefix) << c.in;
  }
}

// Five ligatures would need ten characters. The six bytes hold five and the terminator, so the
// third ligature is cut after its A.
TEST(NameNormalizeTest, SpeltOutCodesNeverOverrunTheBuffer) {
  char text[6] = "\xC6\xC6\xC6\xC6\xC6";
  IndexNormalizeName(text, sizeof text, 0, nullptr, 0);
  EXPECT_STREQ(text, "AEAEA");
  // Four bytes hold "van" and the terminator. Cutting the prefix must not change where the name
  // itself starts.
  char prefix[4];
  char name[32] = "van der Berg";
  IndexNormalizeName(name, sizeof name, 4, prefix, sizeof prefix);
  EXPECT_STREQ(name, "Berg");
  EXPECT_STREQ(prefix, "van");
  // The code comes from the whole name even when its text is cut to the buffer.
  char tight[] = "\xC6\xC6\xC6\xC6"
                 "b";
  // Spelt out, the name is AEAEAEAEB, but the buffer holds five characters and the B falls
  // outside. The 1 in A100 can come only from that B.
  char out[5];
  SoundexFormatCode(SoundexEncodeName(tight), out);
  EXPECT_STREQ(out, "A100");
  EXPECT_EQ(std::strlen(tight), 5u);
}

} // namespace
