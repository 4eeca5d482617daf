/*
 * Checks two ways of putting names into capitals, in place and with the length unchanged. Both
 * treat "Mc" at the start of a word specially and leave the same letters alone inside a word.
 */
#include "core/str_names.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(StrNames, InitialCapsStartsWordsAfterSeparatorsAndMc) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"mcdonald o'brien-smith", "McDonald O'brien-Smith"},
      {"john (jack) [x] {y} \"z\"", "John (Jack) [X] {Y} \"Z\""},
      {"  leading blanks", "  Leading Blanks"},
      {"mary\x96jane \x97"
       "ann",
       "Mary\x96Jane \x97"
       "Ann"},
      {"mu\xF1oz", "Mu\xF1oz"}, // N tilde is a letter, not a dash
      {"\xE9lise", "\xC9lise"}, // the program's own table
      {"mcmc", "McMc"},
      {"mc", "Mc"},
      {"emcee", "Emcee"},
      {"", ""},
  };
  // An apostrophe does not start a word, hence "O'brien". In "mcmc" the letter raised after the
  // first "Mc" begins a second one.
  for (const Case& c : cases) {
    char text[64];
    std::strcpy(text, c.in);
    StrInitialCaps(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

TEST(StrNames, UpperCaseNameKeepsTheSmallCOfALeadingMc) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"mcdonald", "McDONALD"}, {"McDonald", "McDONALD"},
      {"smith", "SMITH"},       {"van mcbride", "VAN McBRIDE"},
      {"(mcx)", "(McX)"},       {"\x93mcx", "\x93McX"},
      {"tomcat", "TOMCAT"},     {"s\xE9vign\xE9", "S\xC9VIGN\xC9"},
  };
  // An opening bracket or quote counts as a word start, so "(mcx)" keeps its small c, while the
  // "mc" inside "tomcat" is raised.
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    EXPECT_EQ(StrUpperCaseName(text), static_cast<int16_t>(std::strlen(c.out))) << c.in;
    EXPECT_STREQ(text, c.out) << c.in;
  }
}
