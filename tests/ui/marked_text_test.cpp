// The marked-text readers and writers: each code's effect on a style, numbered marks, the
// citation detail, cut marks that must not overrun the reader, stripping, angle brackets and
// the two writers of style marks.
#include "ui/marked_text.h"

#include "core/value_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// « and » written as [ and ] for readable cases.
std::string M(std::string s) {
  for (char& c : s) {
    if (c == '[') c = static_cast<char>(MARK_OPEN);
    if (c == ']') c = static_cast<char>(MARK_CLOSE);
  }
  return s;
}

TextStyle Base() {
  TextStyle s{};
  s.colour = TEXT_COLOUR_BLACK;
  s.pointSize = 10;
  return s;
}

std::string Strip(const std::string& text) {
  std::string s = text;
  s.resize(static_cast<size_t>(MarkStrip(s.data(), static_cast<int32_t>(s.size()))));
  return s;
}

} // namespace

TEST(MarkedText, EachCodeChangesTheRunningStyle) {
  struct {
    const char* mark;
    int16_t length, attributes, colour, font, points;
  } cases[] = {
      {"[b]", 3, 1, 117, 0, 10},    {"[b1]", 4, 1, 117, 0, 10},  {"[bx]", 4, 1, 117, 0, 10},
      {"[i]", 3, 2, 117, 0, 10},    {"[u]", 3, 4, 117, 0, 10},   {"[up6]", 5, 4, 117, 0, 10},
      {"[up0]", 5, 4, 117, 0, 10},  {"[c-5]", 5, 0, -5, 0, 10},  {"[c]", 3, 0, 0, 0, 10},
      {"[c 33x]", 7, 0, 33, 0, 10}, {"[p12]", 5, 0, 117, 0, 12}, {"[n3]", 4, 0, 117, 3, 10},
      {"[q]", 3, 0, 117, 0, 10},    {"[Z9]", 4, 0, 117, 0, 10},  {"[s12 x]", 7, 0, 117, 0, 10},
  };
  for (auto c : cases) {
    TextStyle s = Base();
    std::string m = M(c.mark) + "after";
    EXPECT_EQ(MarkParse(m.c_str(), &s, nullptr), c.length) << c.mark;
    EXPECT_EQ(s.attributes, c.attributes) << c.mark;
    EXPECT_EQ(s.colour, c.colour) << c.mark;
    EXPECT_EQ(s.fontNumber, c.font) << c.mark;
    EXPECT_EQ(s.pointSize, c.points) << c.mark;
  }
  // Off switches clear only their own bit.
  TextStyle s = Base();
  s.attributes = 7;
  std::string off = M("[b0]");
  MarkParse(off.c_str(), &s, nullptr);
  EXPECT_EQ(s.attributes, 6);
  // Without a style nothing is changed and the length is the same.
  EXPECT_EQ(MarkParse(off.c_str(), nullptr, nullptr), 4);
}

TEST(MarkedText, NumberedMarksYieldTheirNumberOrLiteral) {
  struct {
    const char* mark;
    int32_t number;
    const char* literal;
  } cases[] = {
      {"[s12 Parish register, page 4]", 12, nullptr},
      {"[s12]", 12, nullptr},
      {"[s0]", 0, nullptr},
      {"[s]", 0, nullptr},
      {"[k345]", 345, nullptr},
      {"[e3,5]", 0, "3,5"},
      {"[b]", 0, nullptr},
  };
  for (auto c : cases) {
    std::string m = M(c.mark);
    MarkValue v;
    v.number = 99;
    TextStyle s = Base();
    EXPECT_EQ(MarkParse(m.c_str(), &s, &v), static_cast<int16_t>(m.size())) << c.mark;
    EXPECT_EQ(v.number, c.number) << c.mark;
    if (c.literal) {
      EXPECT_STREQ(v.literal, c.literal) << c.mark;
    } else {
      EXPECT_EQ(v.literal, nullptr) << c.mark;
    }
    EXPECT_EQ(v.Yields(), c.number != 0 || c.literal) << c.mark;
  }
}

TEST(MarkedText, GetCodeReadsCodesValuesAndTheCitationDetail) {
  struct {
    const char* mark;
    char code;
    int32_t value;
    const char* detail;
  } cases[] = {
      {"[s12 Parish register, page 4]", 's', 12, "Parish register, page 4"},
      {"[s12]", 's', 12, ""},
      {"[b]", 'b', 1, ""},
      {"[b0]", 'b', 0, ""},
      {"[u1]", 'u', 1, ""},
      {"[c44]", 'c', 44, ""},
      {"[p12]", 'p', 0, ""},
      {"[k7]", 'k', 0, ""},
  };
  for (auto c : cases) {
    std::string m = M(c.mark);
    int16_t code = 0;
    int32_t value = -1;
    char detail[64] = "junk";
    EXPECT_EQ(MarkGetCode(m.c_str(), &code, &value, detail, sizeof detail),
              static_cast<int16_t>(m.size()));
    EXPECT_EQ(code, c.code) << c.mark;
    EXPECT_EQ(value, c.value) << c.mark;
    EXPECT_STREQ(detail, c.detail) << c.mark;
  }
  // The detail is cut to the caller's buffer.
  std::string m = M("[s3 a long citation detail]");
  char small[6];
  int32_t value = 0;
  MarkGetCode(m.c_str(), nullptr, &value, small, sizeof small);
  EXPECT_STREQ(small, "a lon");
  EXPECT_EQ(value, 3);
}

TEST(MarkedText, CutMarksEndAtTheNextMarkANulOrTheLongestLength) {
  // Before the next mark, and before the NUL.
  std::string twoMarks = M("[b[i]x");
  EXPECT_EQ(MarkParse(twoMarks.c_str(), nullptr, nullptr), 2);
  std::string cut = M("[s15 detail");
  MarkValue v;
  EXPECT_EQ(MarkParse(cut.c_str(), nullptr, &v), static_cast<int16_t>(cut.size()));
  EXPECT_EQ(v.number, 15);
  // A mark without a close from a file or a paste stops at its longest length.
  for (int extra : {0, 1, 5000}) {
    std::string huge = M("[e") + std::string(MARK_MAX_LENGTH + extra, 'x');
    MarkValue lit;
    EXPECT_EQ(MarkParse(huge.c_str(), nullptr, &lit), MARK_MAX_LENGTH);
    EXPECT_EQ(std::string(lit.literal).size(), static_cast<size_t>(MARK_MAX_LENGTH - 2));
    char detail[8];
    std::string hugeCite = M("[s1 ") + std::string(MARK_MAX_LENGTH + extra, 'y');
    EXPECT_EQ(MarkGetCode(hugeCite.c_str(), nullptr, nullptr, detail, sizeof detail),
              MARK_MAX_LENGTH);
  }
  // A close as the 1000th byte still belongs to the mark.
  std::string longest = M("[e") + std::string(MARK_MAX_LENGTH - 3, 'z') + M("]");
  EXPECT_EQ(MarkParse(longest.c_str(), nullptr, nullptr), MARK_MAX_LENGTH);
}

TEST(MarkedText, StripRemovesCompleteMarksOnly) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a [b]word[b0] after", "a word after"},
      {"x ] y", "x ] y"},
      {"x [ y", "x [ y"},
      {"[a [b] c", "[a  c"},
      {"[s12 a b c]text", "text"},
      {"", ""},
  };
  for (auto c : cases)
    EXPECT_EQ(Strip(M(c.in)), M(c.out)) << c.in;
  // Seven bytes of the two marks go; a NUL ends the text early.
  std::string s = M("a [b]word[b0] after");
  EXPECT_EQ(MarkStrip(s.data(), static_cast<int32_t>(s.size())),
            static_cast<int32_t>(s.size()) - 7);
  char withNul[] = "ab\0cd";
  EXPECT_EQ(MarkStrip(withNul, 5), 2);
}

TEST(MarkedText, StripCitesKeepsOtherMarksAndListsSourcesInOrder) {
  std::string s = M("Born[s12 Parish register, p. 4] in [b]Leeds[s7][b0].");
  MemHandle list = ValueListNew();
  int32_t n = MarkStripCites(s.data(), static_cast<int32_t>(s.size()), list);
  s.resize(static_cast<size_t>(n));
  EXPECT_EQ(s, M("Born in [b]Leeds[b0]."));
  ASSERT_EQ(ValueListCount(list), 2);
  int32_t id = 0;
  char text[64];
  ValueListGet(list, 0, &id, text, sizeof text);
  EXPECT_EQ(id, 12);
  EXPECT_STREQ(text, "Parish register, p. 4");
  ValueListGet(list, 1, &id, text, sizeof text);
  EXPECT_EQ(id, 7);
  EXPECT_STREQ(text, "");
  ValueListDelete(list, 0);
  MemFree(list);
  // Without a list, and with a citation that never closes.
  std::string open = M("a[s3 never closed");
  EXPECT_EQ(MarkStripCites(open.data(), static_cast<int32_t>(open.size()), 0),
            static_cast<int32_t>(open.size()));
}

TEST(MarkedText, OutsideTextHasItsDelimitersTurnedIntoAngleBrackets) {
  std::string typed = M("[b] is bold");
  EXPECT_EQ(MarkToAngleBrackets(typed.data(), 0), static_cast<int32_t>(typed.size()));
  EXPECT_EQ(typed, M("[b] is bold"));
  EXPECT_EQ(MarkToAngleBrackets(typed.data(), 1), 11);
  EXPECT_EQ(typed, "<b> is bold");
}

TEST(MarkedText, StyleDiffAndStyleChangeWriteTheMarksThatSwitch) {
  TextStyle boldRed = Base(), plain = Base();
  boldRed.attributes = 1;
  boldRed.colour = 28;
  char out[64];
  EXPECT_EQ(MarkStyleDiff(boldRed, plain, out, sizeof out), 10);
  EXPECT_EQ(std::string(out), M("[b0][c117]"));
  TextStyle all = Base();
  all.attributes = 7;
  all.pointSize = 20; // size and font are not compared
  MarkStyleDiff(plain, all, out, sizeof out);
  EXPECT_EQ(std::string(out), M("[b][i][u]"));
  EXPECT_EQ(MarkStyleDiff(plain, plain, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  char tiny[5];
  EXPECT_EQ(MarkStyleDiff(boldRed, plain, tiny, sizeof tiny), 4);
  EXPECT_EQ(std::string(tiny), M("[b0]"));

  struct {
    int16_t attributes, colour;
    FtextStyleSpec change;
    const char *start, *end;
  } cases[] = {
      {1, 117, {0, -1, -1, -1}, "[b0]", "[b]"}, {0, 117, {1, 1, -1, -1}, "[b][i]", "[b0][i0]"},
      {1, 117, {1, 0, 0, -1}, "", ""},          {4, 117, {-1, -1, 0, 28}, "[u0][c28]", "[u][c117]"},
      {0, 28, {-1, -1, -1, 28}, "", ""},
  };
  for (auto c : cases) {
    TextStyle s = Base();
    s.attributes = c.attributes;
    s.colour = c.colour;
    MarkStyleChange(out, sizeof out, s, c.change, 1);
    EXPECT_EQ(std::string(out), M(c.start));
    MarkStyleChange(out, sizeof out, s, c.change, 0);
    EXPECT_EQ(std::string(out), M(c.end));
  }
}
