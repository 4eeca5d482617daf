// The RTF head, the tab sets of each report kind, the font and colour words, and escaping.
#include "tests/output/out_capture.h"

#include "output/services/report_fields.h"

#include <gtest/gtest.h>

namespace {

class RtfWriter : public ::testing::Test {
protected:
  void SetUp() override {
    gRtfFont = 7;
    gRtfColors = 0;
  }
  void TearDown() override {
    gRtfFont = 0;
    gRtfColors = 0;
  }
};

const std::string kPage = "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440"
                          "\\margb1440\\gutter0\\endnhere";
const std::string kFooter = "{\\footer\\pard\\plain\\margl1440 \\qc\\f7\\fs20\\lang1033 Page "
                            "\\chpgn \r\\par }";

TEST_F(RtfWriter, HeadWithTitleWithoutColours) {
  std::string head = Capture(OUT_WORDPROC, [] { RtfWriteHeader("Person Sheet"); });
  EXPECT_EQ(head, "{\\rtf1\\ansi\\ansicpg1252 \\deff2\\deflang1033{\\fonttbl{\\f7\\fnil ;}}" +
                      kPage +
                      "{\\header\\pard\\plain\\margl1440\\qc\\f7\\fs24\\lang1033{\\b Person "
                      "Sheet}\r\\par}" +
                      kFooter);
}

TEST_F(RtfWriter, TitleLineBreaksBecomeLineWords) {
  std::string head =
      Capture(OUT_WORDPROC, [] { RtfWriteHeader(RtfText("Smith\r\nFamily").c_str()); });
  EXPECT_NE(head.find("{\\b Smith\\line Family}"), std::string::npos);
}

TEST_F(RtfWriter, EmptyTitleWritesNoHeaderButTheFooter) {
  std::string head = Capture(OUT_RTF_FILE, [] { RtfWriteHeader(""); });
  EXPECT_EQ(head.find("{\\header"), std::string::npos);
  EXPECT_EQ(head.substr(head.size() - kFooter.size()), kFooter);
}

TEST_F(RtfWriter, ColourTableHoldsEveryCodeUpTo98FourToALine) {
  gRtfColors = 1;
  std::string head = Capture(OUT_WORDPROC, [] { RtfWriteHeader(""); });
  size_t start = head.find("{\\colortbl ");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(start, head.find(kPage) + kPage.size());
  size_t end = head.find("}\r", start);
  std::string table = head.substr(start, end + 2 - start);
  EXPECT_EQ(table.rfind("{\\colortbl \\red0 \\green0 \\blue0 ;\\red0 \\green0 \\blue0 ;", 0), 0u);
  // Entry 11 is white, 22 grey, 98 the last of the picker colours.
  auto entry = [&](int n) {
    size_t pos = start + 11;
    for (int i = 0; i < n; ++i) {
      pos = table.find(';', pos - start) + start + 1;
      if (table[pos - start] == '\r') ++pos;
    }
    return table.substr(pos - start, table.find(';', pos - start) - (pos - start) + 1);
  };
  EXPECT_EQ(entry(11), "\\red255 \\green255 \\blue255 ;");
  EXPECT_EQ(entry(12), "\\red0 \\green0 \\blue0 ;");
  EXPECT_EQ(entry(22), "\\red127 \\green127 \\blue127 ;");
  EXPECT_EQ(entry(98), "\\red93 \\green146 \\blue146 ;");
  int entries = 0, lines = 0;
  for (char c : table) {
    entries += c == ';';
    lines += c == '\r';
  }
  EXPECT_EQ(entries, 99);
  EXPECT_EQ(lines, 24 + 1); // after every fourth entry, and after the closing brace
  EXPECT_EQ(table.substr(table.size() - 3), ";}\r");
}

TEST_F(RtfWriter, TabSetsByKind) {
  const struct {
    int16_t kind;
    const char* set;
  } cases[] = {
      {0, "\\f7\\fs20 "},
      {110, "\\pard\\plain\\sl240 \\tx1800\\tx3600\\tx4320\\tx5760 \\f7\\fs20 "},
      {112, "\\pard\\plain\\sl240 \\tx1800\\tx3600\\tx4320\\tx5760 \\f7\\fs20 "},
      {111, "\\pard\\plain\\sl240 \\tx1440\\tx3600\\tx4320\\tx5760 \\f7\\fs20 "},
      {145, "\\pard\\plain\\sl240 \\tx1440\\tx3600\\tx4320\\tx5760 \\f7\\fs20 "},
      {113, "\\pard\\plain\\sl240 \\tqr\\tx720\\tqr\\tx1530\\tx2160\\tx2880 \\f7\\fs20 "},
      {114, "\\pard\\plain\\sl240 \\tqr\\tx720\\tqr\\tx1530\\tx2160\\tx2880 \\f7\\fs20 "},
      {116, "\\pard\\plain\\sl240 \\tx720\\tx1440\\tx2160\\tx2880\\tx3600\\tx4320\\tx5040"
            "\\tx5760\\tx6480\\tx7200 \\f7\\fs20 "},
      {137, "\\pard\\plain\\sl240 \\tx900\\tx5040\\tx5760\\tx6480 \\f7\\fs20 "},
      {141, "\\pard\\plain\\sl240 \\tx4680\\tx6120 \\f7\\fs20 "},
      {148, "\\pard\\plain\\sl240 \\tx2160\\tx2880\\tx3600\\tx4320 \\f7\\fs20 "},
      {221, "\\pard\\sl240\\tx360\\tx4320\\tx5760\\tx6480 "},
      {117, ""},
      {146, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Capture(OUT_WORDPROC, [&] { RtfWriteTabSet(c.kind); }), c.set) << c.kind;
}

TEST_F(RtfWriter, FontIsWrittenOnlyWhenItChanges) {
  std::string bytes = Capture(OUT_WORDPROC, [] {
    RtfWriteTabSet(110);
    RtfSetFont(-1); // the report font is already current after a tab set
    RtfSetFont(3);
    RtfSetFont(3);
    RtfSetFont(-1);
  });
  EXPECT_EQ(bytes, "\\pard\\plain\\sl240 \\tx1800\\tx3600\\tx4320\\tx5760 \\f7\\fs20 \\f3\\fs20 "
                   "\\f7\\fs20 ");
}

TEST_F(RtfWriter, StyleCentringAndTrailerWords) {
  std::string bytes = Capture(OUT_RTF_FILE, [] {
    RtfSetStyle(1, 1);
    RtfSetStyle(2, 0);
    RtfSetStyle(4, 1);
    RtfSetStyle(4, 0);
    RtfSetStyle(8, 1);
    RtfSetStyle(8, 0);
    RtfSetStyle(16, 1);
    RtfSetCentered(1);
    RtfWriteTrailer();
  });
  EXPECT_EQ(bytes, "\\b \\i0 \\ul \\ulnone {\\fs16\\up6 }\\par\r\\qc }");
}

TEST(RtfEscape, EveryBraceAndBackslashIsEscaped) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a{b}c\\d", "a\\{b\\}c\\\\d"},
      // A backslash after a brace is escaped too: the text can never open a control word.
      {"{\\x", "\\{\\\\x"},
      {"{\\b evil}", "\\{\\\\b evil\\}"},
      {"\\\\", "\\\\\\\\"},
      {"plain \xE9t\xE9", "plain \xE9t\xE9"},
      // Control bytes and DEL show as boxes in a word processor; tab and line ends stay.
      {"a\x7F"
       "b\x01\x1B\tc\r\n",
       "ab\tc\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RtfEscape(c.text), c.escaped) << c.text;
    char buf[64];
    std::strcpy(buf, c.text);
    EXPECT_EQ(RtfEscapeText(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, c.escaped);
  }
}

TEST(RtfEscape, InPlaceStaysInsideItsBufferAndCutsWholeEscapes) {
  char buf[8] = "a{b}cd";
  EXPECT_EQ(RtfEscapeText(buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "a\\{b\\}c");
  char tight[6] = "abcd{";
  EXPECT_EQ(RtfEscapeText(tight, sizeof tight), 1);
  EXPECT_STREQ(tight, "abcd"); // never a lone backslash at the end
  char slashes[5] = "\\\\\\\\";
  EXPECT_EQ(RtfEscapeText(slashes, sizeof slashes), 1);
  EXPECT_STREQ(slashes, "\\\\\\\\");
}

} // namespace
